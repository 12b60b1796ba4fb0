/* A library preloaded (LD_PRELOAD) into a program under test that gives it a
 * broken machine without any privilege: a disk that is full or
 * write-protected under one folder, and no network. Each fault is read from
 * the environment at every call, so a test can turn it on once the files it
 * needs are in place (setenv) or start a program with it on.
 *
 *   QV_FAULT_FOLDER=/abs/folder  QV_FAULT_ERRNO=ENOSPC | EROFS (or a number)
 *     ENOSPC, a full disk: every write to a file under the folder (write,
 *       pwrite, writev, pwritev, fallocate, ftruncate growing it, fwrite,
 *       fputs, fputc) fails with ENOSPC; statvfs shows no free block.
 *       Reading, opening and removing work as on a full disk.
 *     EROFS, a write-protected disk: the above, and opening for writing,
 *       creating, removing, renaming, linking, truncating, changing modes
 *       and access(W_OK) under the folder fail with EROFS; statvfs shows
 *       ST_RDONLY.
 *   QV_FAULT_NO_NETWORK=1
 *     getifaddrs shows every interface but the loopback one as down.
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <limits.h>
#include <net/if.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

#define REAL(name) ((__typeof__(&name))dlsym(RTLD_NEXT, #name))

/* The fault's errno, 0 when none is on. */
static int Fault(void)
{
    const char* folder = getenv("QV_FAULT_FOLDER");
    const char* number = getenv("QV_FAULT_ERRNO");
    if (!folder || !*folder || !number || !*number)
        return 0;
    if (strcmp(number, "ENOSPC") == 0)
        return ENOSPC;
    if (strcmp(number, "EROFS") == 0)
        return EROFS;
    return atoi(number);
}

/* Whether the absolute, resolved path lies in the fault's folder. */
static int InFolder(const char* path)
{
    const char* named = getenv("QV_FAULT_FOLDER");
    char folder[PATH_MAX];
    if (!named || !realpath(named, folder))
        return 0;
    const size_t n = strlen(folder);
    return strncmp(path, folder, n) == 0 && (path[n] == '\0' || path[n] == '/' || (n == 1 && folder[0] == '/'));
}

/* The path of a name as seen from a folder (dirfd, AT_FDCWD): its folder
 * resolved, its last part as it stands (it need not exist). */
static int Resolve(int dirfd, const char* name, char* out)
{
    char whole[2 * PATH_MAX];
    if (name[0] == '/')
        snprintf(whole, sizeof whole, "%s", name);
    else
    {
        char base[PATH_MAX];
        if (dirfd == AT_FDCWD)
        {
            if (!getcwd(base, sizeof base))
                return 0;
        }
        else
        {
            char link[64];
            snprintf(link, sizeof link, "/proc/self/fd/%d", dirfd);
            const ssize_t n = readlink(link, base, sizeof base - 1);
            if (n <= 0)
                return 0;
            base[n] = '\0';
        }
        snprintf(whole, sizeof whole, "%s/%s", base, name);
    }
    size_t length = strlen(whole);
    while (length > 1 && whole[length - 1] == '/')
        whole[--length] = '\0';
    char* slash = strrchr(whole, '/');
    char parent[PATH_MAX];
    const char* last = slash + 1;
    *slash = '\0';
    if (!realpath(*whole ? whole : "/", parent))
    {
        /* The folder does not exist (yet): the name as written. */
        *slash = '/';
        if (strlen(whole) >= PATH_MAX)
            return 0;
        memcpy(out, whole, strlen(whole) + 1);
        return 1;
    }
    if (strcmp(last, ".") == 0 || strcmp(last, "..") == 0)
    {
        char again[2 * PATH_MAX];
        snprintf(again, sizeof again, "%s/%s", parent, last);
        return realpath(again, out) != NULL;
    }
    const size_t head = strlen(parent), tail = strlen(last);
    const int root = strcmp(parent, "/") == 0;
    if (head + tail + 2 > PATH_MAX)
        return 0;
    memcpy(out, parent, head);
    if (!root)
        out[head] = '/';
    memcpy(out + head + (root ? 0 : 1), last, tail + 1);
    return 1;
}

/* The errno a change to the name fails with: the fault on a write-protected
 * disk when the name lies in its folder, else 0. */
static int ProtectedAt(int dirfd, const char* name)
{
    char path[PATH_MAX];
    return Fault() == EROFS && name && Resolve(dirfd, name, path) && InFolder(path) ? EROFS : 0;
}

/* The errno a write to the open file fails with, 0 when none. */
static int FaultOfFd(int fd)
{
    const int fault = Fault();
    if (!fault || fd < 0)
        return 0;
    char link[64], path[PATH_MAX];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, path, sizeof path - 1);
    if (n <= 0)
        return 0;
    path[n] = '\0';
    return InFolder(path) ? fault : 0;
}

#define FAIL_FD(fd)                                                                                                    \
    do                                                                                                                 \
    {                                                                                                                  \
        const int fault_ = FaultOfFd(fd);                                                                              \
        if (fault_)                                                                                                    \
        {                                                                                                              \
            errno = fault_;                                                                                            \
            return -1;                                                                                                 \
        }                                                                                                              \
    } while (0)

#define FAIL_AT(dirfd, name, answer)                                                                                   \
    do                                                                                                                 \
    {                                                                                                                  \
        const int fault_ = ProtectedAt(dirfd, name);                                                                   \
        if (fault_)                                                                                                    \
        {                                                                                                              \
            errno = fault_;                                                                                            \
            return answer;                                                                                             \
        }                                                                                                              \
    } while (0)

ssize_t write(int fd, const void* buffer, size_t count)
{
    if (count > 0)
        FAIL_FD(fd);
    return REAL(write)(fd, buffer, count);
}

ssize_t pwrite(int fd, const void* buffer, size_t count, off_t offset)
{
    if (count > 0)
        FAIL_FD(fd);
    return REAL(pwrite)(fd, buffer, count, offset);
}

ssize_t pwrite64(int fd, const void* buffer, size_t count, off64_t offset)
{
    if (count > 0)
        FAIL_FD(fd);
    return REAL(pwrite64)(fd, buffer, count, offset);
}

ssize_t writev(int fd, const struct iovec* parts, int count)
{
    FAIL_FD(fd);
    return REAL(writev)(fd, parts, count);
}

ssize_t pwritev(int fd, const struct iovec* parts, int count, off_t offset)
{
    FAIL_FD(fd);
    return REAL(pwritev)(fd, parts, count, offset);
}

ssize_t pwritev64(int fd, const struct iovec* parts, int count, off64_t offset)
{
    FAIL_FD(fd);
    return REAL(pwritev64)(fd, parts, count, offset);
}

int fallocate(int fd, int mode, off_t offset, off_t length)
{
    FAIL_FD(fd);
    return REAL(fallocate)(fd, mode, offset, length);
}

int fallocate64(int fd, int mode, off64_t offset, off64_t length)
{
    FAIL_FD(fd);
    return REAL(fallocate64)(fd, mode, offset, length);
}

int posix_fallocate(int fd, off_t offset, off_t length)
{
    const int fault = FaultOfFd(fd);
    return fault ? fault : REAL(posix_fallocate)(fd, offset, length);
}

int posix_fallocate64(int fd, off64_t offset, off64_t length)
{
    const int fault = FaultOfFd(fd);
    return fault ? fault : REAL(posix_fallocate64)(fd, offset, length);
}

/* A full disk refuses to make a file longer; a write-protected one refuses
 * any change. */
static int TruncateFault(int fd, off64_t length)
{
    const int fault = FaultOfFd(fd);
    struct stat st;
    if (fault == ENOSPC && fstat(fd, &st) == 0 && length <= st.st_size)
        return 0;
    return fault;
}

int ftruncate(int fd, off_t length)
{
    const int fault = TruncateFault(fd, length);
    if (fault)
    {
        errno = fault;
        return -1;
    }
    return REAL(ftruncate)(fd, length);
}

int ftruncate64(int fd, off64_t length)
{
    const int fault = TruncateFault(fd, length);
    if (fault)
    {
        errno = fault;
        return -1;
    }
    return REAL(ftruncate64)(fd, length);
}

/* A stream in the folder: its error flag is set and errno names the fault. */
static int StreamFault(FILE* stream)
{
    const int fault = stream ? FaultOfFd(fileno(stream)) : 0;
    if (fault)
    {
#ifdef __GLIBC__
        stream->_flags |= 0x0020; /* _IO_ERR_SEEN: ferror() answers true */
#endif
        errno = fault;
    }
    return fault;
}

size_t fwrite(const void* buffer, size_t size, size_t count, FILE* stream)
{
    if (size > 0 && count > 0 && StreamFault(stream))
        return 0;
    return REAL(fwrite)(buffer, size, count, stream);
}

int fputs(const char* text, FILE* stream)
{
    if (*text && StreamFault(stream))
        return EOF;
    return REAL(fputs)(text, stream);
}

int fputc(int c, FILE* stream)
{
    if (StreamFault(stream))
        return EOF;
    return REAL(fputc)(c, stream);
}

/* Opening: for writing, or creating a file that is not there. */
static int OpenFault(int dirfd, const char* name, int flags)
{
    if ((flags & (O_WRONLY | O_RDWR | O_TRUNC)) == 0 &&
        ((flags & O_CREAT) == 0 || REAL(faccessat)(dirfd, name, F_OK, 0) == 0))
        return 0;
    return ProtectedAt(dirfd, name);
}

static mode_t ModeOf(int flags, va_list args)
{
    return (flags & (O_CREAT | O_TMPFILE)) ? (mode_t)va_arg(args, int) : 0;
}

#define OPEN_AT(name, dirfd, path, flags)                                                                              \
    do                                                                                                                 \
    {                                                                                                                  \
        va_list args;                                                                                                  \
        va_start(args, flags);                                                                                         \
        const mode_t mode = ModeOf(flags, args);                                                                       \
        va_end(args);                                                                                                  \
        const int fault = OpenFault(dirfd, path, flags);                                                               \
        if (fault)                                                                                                     \
        {                                                                                                              \
            errno = fault;                                                                                             \
            return -1;                                                                                                 \
        }                                                                                                              \
        return REAL(name)(dirfd, path, flags, mode);                                                                   \
    } while (0)

#define OPEN(name, path, flags)                                                                                        \
    do                                                                                                                 \
    {                                                                                                                  \
        va_list args;                                                                                                  \
        va_start(args, flags);                                                                                         \
        const mode_t mode = ModeOf(flags, args);                                                                       \
        va_end(args);                                                                                                  \
        const int fault = OpenFault(AT_FDCWD, path, flags);                                                            \
        if (fault)                                                                                                     \
        {                                                                                                              \
            errno = fault;                                                                                             \
            return -1;                                                                                                 \
        }                                                                                                              \
        return REAL(name)(path, flags, mode);                                                                          \
    } while (0)

int open(const char* path, int flags, ...) { OPEN(open, path, flags); }
int open64(const char* path, int flags, ...) { OPEN(open64, path, flags); }
int openat(int dirfd, const char* path, int flags, ...) { OPEN_AT(openat, dirfd, path, flags); }
int openat64(int dirfd, const char* path, int flags, ...) { OPEN_AT(openat64, dirfd, path, flags); }

int __open_2(const char* path, int flags);
int __open_2(const char* path, int flags)
{
    const int fault = OpenFault(AT_FDCWD, path, flags);
    if (fault)
    {
        errno = fault;
        return -1;
    }
    return REAL(__open_2)(path, flags);
}

int __open64_2(const char* path, int flags);
int __open64_2(const char* path, int flags)
{
    const int fault = OpenFault(AT_FDCWD, path, flags);
    if (fault)
    {
        errno = fault;
        return -1;
    }
    return REAL(__open64_2)(path, flags);
}

int creat(const char* path, mode_t mode)
{
    FAIL_AT(AT_FDCWD, path, -1);
    return REAL(creat)(path, mode);
}

int creat64(const char* path, mode_t mode)
{
    FAIL_AT(AT_FDCWD, path, -1);
    return REAL(creat64)(path, mode);
}

static int StreamModeWrites(const char* mode) { return strpbrk(mode, "wa+") != NULL; }

FILE* fopen(const char* path, const char* mode)
{
    if (StreamModeWrites(mode))
        FAIL_AT(AT_FDCWD, path, NULL);
    return REAL(fopen)(path, mode);
}

FILE* fopen64(const char* path, const char* mode)
{
    if (StreamModeWrites(mode))
        FAIL_AT(AT_FDCWD, path, NULL);
    return REAL(fopen64)(path, mode);
}

int mkdir(const char* path, mode_t mode)
{
    FAIL_AT(AT_FDCWD, path, -1);
    return REAL(mkdir)(path, mode);
}

int mkdirat(int dirfd, const char* path, mode_t mode)
{
    FAIL_AT(dirfd, path, -1);
    return REAL(mkdirat)(dirfd, path, mode);
}

int rmdir(const char* path)
{
    FAIL_AT(AT_FDCWD, path, -1);
    return REAL(rmdir)(path);
}

int unlink(const char* path)
{
    FAIL_AT(AT_FDCWD, path, -1);
    return REAL(unlink)(path);
}

int unlinkat(int dirfd, const char* path, int flags)
{
    FAIL_AT(dirfd, path, -1);
    return REAL(unlinkat)(dirfd, path, flags);
}

int rename(const char* from, const char* to)
{
    FAIL_AT(AT_FDCWD, from, -1);
    FAIL_AT(AT_FDCWD, to, -1);
    return REAL(rename)(from, to);
}

int renameat(int fromDir, const char* from, int toDir, const char* to)
{
    FAIL_AT(fromDir, from, -1);
    FAIL_AT(toDir, to, -1);
    return REAL(renameat)(fromDir, from, toDir, to);
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned int flags)
{
    FAIL_AT(fromDir, from, -1);
    FAIL_AT(toDir, to, -1);
    return REAL(renameat2)(fromDir, from, toDir, to, flags);
}

int link(const char* from, const char* to)
{
    FAIL_AT(AT_FDCWD, to, -1);
    return REAL(link)(from, to);
}

int linkat(int fromDir, const char* from, int toDir, const char* to, int flags)
{
    FAIL_AT(toDir, to, -1);
    return REAL(linkat)(fromDir, from, toDir, to, flags);
}

int symlink(const char* target, const char* path)
{
    FAIL_AT(AT_FDCWD, path, -1);
    return REAL(symlink)(target, path);
}

int symlinkat(const char* target, int dirfd, const char* path)
{
    FAIL_AT(dirfd, path, -1);
    return REAL(symlinkat)(target, dirfd, path);
}

int truncate(const char* path, off_t length)
{
    FAIL_AT(AT_FDCWD, path, -1);
    return REAL(truncate)(path, length);
}

int truncate64(const char* path, off64_t length)
{
    FAIL_AT(AT_FDCWD, path, -1);
    return REAL(truncate64)(path, length);
}

int chmod(const char* path, mode_t mode)
{
    FAIL_AT(AT_FDCWD, path, -1);
    return REAL(chmod)(path, mode);
}

int access(const char* path, int how)
{
    if (how & W_OK)
        FAIL_AT(AT_FDCWD, path, -1);
    return REAL(access)(path, how);
}

int faccessat(int dirfd, const char* path, int how, int flags)
{
    if (how & W_OK)
        FAIL_AT(dirfd, path, -1);
    return REAL(faccessat)(dirfd, path, how, flags);
}

int euidaccess(const char* path, int how)
{
    if (how & W_OK)
        FAIL_AT(AT_FDCWD, path, -1);
    return REAL(euidaccess)(path, how);
}

int eaccess(const char* path, int how)
{
    if (how & W_OK)
        FAIL_AT(AT_FDCWD, path, -1);
    return REAL(eaccess)(path, how);
}

/* What statvfs shows of a disk in the folder. */
static void ShowDisk(int fault, struct statvfs* fs)
{
    if (fault == ENOSPC)
        fs->f_bfree = fs->f_bavail = 0;
    else if (fault == EROFS)
        fs->f_flag |= ST_RDONLY;
}

static int FaultOfPath(const char* path)
{
    char resolved[PATH_MAX];
    const int fault = Fault();
    return fault && path && realpath(path, resolved) && InFolder(resolved) ? fault : 0;
}

int statvfs(const char* path, struct statvfs* fs)
{
    const int rc = REAL(statvfs)(path, fs);
    if (rc == 0)
        ShowDisk(FaultOfPath(path), fs);
    return rc;
}

int statvfs64(const char* path, struct statvfs64* fs)
{
    const int rc = REAL(statvfs64)(path, fs);
    if (rc == 0)
        ShowDisk(FaultOfPath(path), (struct statvfs*)fs);
    return rc;
}

int fstatvfs(int fd, struct statvfs* fs)
{
    const int rc = REAL(fstatvfs)(fd, fs);
    if (rc == 0)
        ShowDisk(FaultOfFd(fd), fs);
    return rc;
}

int fstatvfs64(int fd, struct statvfs64* fs)
{
    const int rc = REAL(fstatvfs64)(fd, fs);
    if (rc == 0)
        ShowDisk(FaultOfFd(fd), (struct statvfs*)fs);
    return rc;
}

int getifaddrs(struct ifaddrs** list)
{
    const int rc = REAL(getifaddrs)(list);
    const char* off = getenv("QV_FAULT_NO_NETWORK");
    if (rc == 0 && off && strcmp(off, "1") == 0)
        for (struct ifaddrs* a = *list; a; a = a->ifa_next)
            if (!(a->ifa_flags & IFF_LOOPBACK))
                a->ifa_flags &= ~(unsigned)(IFF_UP | IFF_RUNNING);
    return rc;
}
