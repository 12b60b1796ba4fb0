#!/usr/bin/env python3
"""The layer rule at link time: no built library needs a symbol that only a
library of its own rank or above defines.

    CheckLinkLayers.py <nm> <rank>:<name>:<library file> ...

Reads each library's undefined and defined symbols with nm (static archives
as they are, shared libraries by their dynamic table) and fails with a list
of the symbols a library takes from above, one line per library and symbol.

    CheckLinkLayers.py --sqlite <owner> <nm> <rank>:<name>:<library file> ...

Fails when a library other than the owner (the database layer) needs an
SQLite symbol, however it came to call it (an include or a declaration of
its own).
"""

import subprocess
import sys

# nm's letters of a definition that another object file can link against.
GLOBAL_DEFINED = set("TDBRVWGSuiIp")


def read_symbols(nm, path):
    """Answers (defined, undefined) demangled names of one library file."""
    args = [nm, "-C"]
    if path.endswith(".so") or ".so." in path:
        args.append("-D")
    args.append(path)
    out = subprocess.run(args, check=True, capture_output=True, text=True).stdout
    defined, undefined = set(), set()
    for line in out.splitlines():
        # "<value> <type> <name>", the value blank for undefined symbols;
        # member headers ("File.o:") and blank lines carry no symbol.
        fields = line.lstrip() if line.startswith(" ") else line.partition(" ")[2]
        kind, _, name = fields.partition(" ")
        if len(kind) != 1 or not name:
            continue
        if kind == "U":
            undefined.add(name)
        elif kind in GLOBAL_DEFINED:
            defined.add(name)
    return defined, undefined


def check_sqlite(owner, libraries):
    """Fails when a library but the owner needs a symbol of SQLite."""
    faults = [
        f"{name} needs {symbol}"
        for _, name, _, undefined in libraries
        if name != owner
        for symbol in sorted(undefined)
        if symbol.startswith("sqlite3")
    ]
    if faults:
        print(f"SQLite symbols needed outside the database layer ({owner}):")
        print("\n".join(faults))
        return 1
    print(f"Of the {len(libraries)} libraries only {owner} needs SQLite symbols.")
    return 0


def main(argv):
    sqlite_owner = None
    if len(argv) > 2 and argv[1] == "--sqlite":
        sqlite_owner = argv[2]
        argv = argv[:1] + argv[3:]
    if len(argv) < 3:
        print("usage: CheckLinkLayers.py [--sqlite <owner>] <nm> <rank>:<name>:<file> ...", file=sys.stderr)
        return 2
    nm = argv[1]
    libraries = []
    for entry in argv[2:]:
        rank, name, path = entry.split(":", 2)
        defined, undefined = read_symbols(nm, path)
        libraries.append((int(rank), name, defined, undefined - defined))
    if sqlite_owner:
        return check_sqlite(sqlite_owner, libraries)

    definers = {}
    for rank, name, defined, _ in libraries:
        for symbol in defined:
            definers.setdefault(symbol, []).append((rank, name))

    faults = []
    for rank, name, _, undefined in libraries:
        for symbol in sorted(undefined):
            found = definers.get(symbol)
            # Defined nowhere of ours: a system library's symbol.
            if not found or any(r < rank for r, _ in found):
                continue
            above = ", ".join(sorted(n for _, n in found))
            faults.append(f"{name} needs {symbol} (defined only in {above})")

    if faults:
        print("Symbols of a library of the same or a higher layer needed:")
        print("\n".join(faults))
        return 1
    print(f"Each of the {len(libraries)} libraries needs only symbols of lower layers.")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
