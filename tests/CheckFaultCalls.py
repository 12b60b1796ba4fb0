#!/usr/bin/env python3
"""The fault library (tests/support/faults/Faults.c) knows every call by which
the program changes a file or looks at its network: a call it does not know
would slip past a broken disk. Reads with nm the calls that the program's
libraries need, and those of the system libraries that do file work for
them (SQLite, libzip, wxWidgets' base, the C++ library, found with ldd in a
program that links them), and fails with each such call the fault library
does not define.

    CheckFaultCalls.py <nm> <faults library> <program> <library file> ...
"""

import re
import subprocess
import sys

# The C library's calls that change a file, its folder or its metadata, or
# tell of the disk or the network.
CHANGING = set(
    """
    write pwrite pwrite64 writev pwritev pwritev64 pwritev2 pwritev64v2
    open open64 openat openat64 __open_2 __open64_2 __openat_2 __openat64_2 creat creat64
    fopen fopen64 freopen freopen64 tmpfile tmpfile64
    fwrite fwrite_unlocked fputs fputs_unlocked fputc fputc_unlocked putc putc_unlocked _IO_putc
    fputws fputws_unlocked fputwc fputwc_unlocked putwc putwc_unlocked
    fprintf vfprintf __fprintf_chk __vfprintf_chk dprintf vdprintf __dprintf_chk __vdprintf_chk
    fwprintf vfwprintf __fwprintf_chk __vfwprintf_chk
    fflush fflush_unlocked fclose fcloseall
    mkstemp mkstemp64 mkostemp mkostemp64 mkstemps mkstemps64 mkostemps mkostemps64 mkdtemp
    remove rename renameat renameat2 unlink unlinkat rmdir mkdir mkdirat
    link linkat symlink symlinkat
    truncate truncate64 ftruncate ftruncate64 fallocate fallocate64 posix_fallocate posix_fallocate64
    copy_file_range sendfile sendfile64 splice
    fsync fdatasync sync_file_range
    chmod fchmod fchmodat chown fchown lchown fchownat utime utimes lutimes futimes futimens utimensat
    access faccessat euidaccess eaccess statvfs statvfs64 fstatvfs fstatvfs64 getifaddrs
    """.split()
)

# The system libraries that write the program's files for it.
FILE_WORK = re.compile(r"/lib(sqlite3|zip|wx_baseu[^/]*|stdc\+\+)\.so[^/]*$")


def symbols(nm, path, defined):
    shared = path.endswith(".so") or ".so." in path
    args = [nm, "-D" if shared else "-g", "--defined-only" if defined else "-u", path]
    out = subprocess.run(args, check=True, capture_output=True, text=True).stdout
    names = set()
    for line in out.splitlines():
        fields = line.split()
        if len(fields) >= 2 and not line.endswith(":"):
            names.add(fields[-1].split("@")[0])
    return names


def main(argv):
    if len(argv) < 4:
        print("usage: CheckFaultCalls.py <nm> <faults library> <program> <library file> ...", file=sys.stderr)
        return 2
    nm, faults, program = argv[1:4]
    linked = subprocess.run(["ldd", program], check=True, capture_output=True, text=True).stdout
    system = sorted({m.group(1) for m in re.finditer(r"=> (\S+)", linked) if FILE_WORK.search(m.group(1))})
    if len(system) < 4:
        print(f"The system libraries of file work were not all found in {program}: {system}")
        return 1
    known = symbols(nm, faults, True)
    missing = {}
    for path in argv[4:] + system:
        for name in symbols(nm, path, False) & CHANGING - known:
            missing.setdefault(name, []).append(path)
    if missing:
        print("Calls that change files or tell of the disk or network, unknown to the fault library:")
        for name in sorted(missing):
            print(f"{name} (needed by {', '.join(missing[name])})")
        return 1
    print(f"The fault library knows every such call of {len(argv) - 4} libraries and {len(system)} system libraries.")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
