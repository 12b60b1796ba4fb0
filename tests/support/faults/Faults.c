/* A library preloaded (LD_PRELOAD) into a program under test that gives it a
 * broken machine without any privilege: a disk that is full or
 * write-protected under one folder, and no network. Each fault is read from
 * the environment at every call, so a test can turn it on once the files it
 * needs are in place (setenv) or start a program with it on.
 *
 *   QV_FAULT_FOLDER=/abs/folder  QV_FAULT_ERRNO=ENOSPC | EROFS (or a number)
 *     (QV_FAULT_FOLDER may name several folders separated by ':', all
 *     broken alike: a home whose settings and cache folders fail together.)
 *     ENOSPC, a full disk: a write that makes a file under the folder longer
 *       (write, pwrite, writev, pwritev, copy_file_range, sendfile, fwrite,
 *       fputs, fputc, fprintf and the rest of stdio, what a stream still
 *       holds at fflush or fclose, fallocate, ftruncate growing it) fails
 *       with ENOSPC, as the disk would; overwriting a file in place works.
 *       statvfs shows no free block. Reading, opening, creating and removing
 *       work as on a full disk.
 *     QV_FAULT_ROOM=<bytes> (with ENOSPC): the disk is nearly full instead:
 *       it takes that many more bytes from the moment the value is set
 *       (each new value starts afresh); a write that makes a file longer by
 *       more than is left fails with ENOSPC and writes nothing. statvfs
 *       shows what is left.
 *     EROFS, a write-protected disk: every write and fsync of a file under
 *       the folder, and opening for writing, creating (mkstemp too),
 *       removing, renaming, linking, truncating, changing modes, owners or
 *       times and access(W_OK) under the folder fail with EROFS; statvfs
 *       shows ST_RDONLY.
 *     Any other number: every write and fsync of a file under the folder
 *       fails with it (a failing disk).
 *   QV_FAULT_WHEN=sync (with the two above)
 *     The fault shows only when a file open for writing under the folder is
 *     brought to disk: its fsync, fdatasync and close fail with the fault's
 *     errno (close still closes it), whatever the fault; every other call
 *     works and statvfs shows the disk as it is. So a disk answers that
 *     takes writes first and finds out later (a network file system, a disk
 *     of delayed allocation).
 *   QV_FAULT_WHEN=fsync | close | rename (with the two above)
 *     The same for one call alone: fsync and fdatasync, or close, of a file
 *     open for writing under the folder, or a rename (renameat, renameat2)
 *     into the folder, fails with the fault's errno; every other call works.
 *   QV_FAULT_FOLDER=/abs/folder  QV_FAULT_READ=EACCES | EIO (or a number)
 *     Files under the folder cannot be read (their folders still can):
 *     EACCES, no permission to read: opening a file for reading (open,
 *       openat, fopen) fails with EACCES, as the system would.
 *     Any other number, a disk that fails to read: opening works, and read,
 *       pread and readv of the file fail with it; fopen for reading fails
 *       with it at once (the C library reads a stream by calls of its own,
 *       out of this library's reach).
 *     Independent of QV_FAULT_ERRNO: both may be on at once.
 *   QV_FAULT_WHILE=/abs/file (with the faults of the disk above)
 *     The disk's faults hold only while that file exists: a test turns them
 *     on and off in a program that runs already, from outside.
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
#include <pthread.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdio_ext.h>
#include <stdlib.h>
#include <string.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/time.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>
#include <utime.h>
#include <wchar.h>

/* The C library's headers may make these macros; the functions are meant. */
#undef fwrite_unlocked
#undef fputc_unlocked
#undef fputs_unlocked
#undef putc
#undef putc_unlocked
#undef fflush_unlocked
#undef putwc

#define REAL(name) ((__typeof__(&name))dlsym(RTLD_NEXT, #name))

/* Whether the fault shows only at one kind of call (QV_FAULT_WHEN). */
static int AtSyncOnly(void)
{
    const char* when = getenv("QV_FAULT_WHEN");
    return when && (strcmp(when, "sync") == 0 || strcmp(when, "fsync") == 0 || strcmp(when, "close") == 0 ||
                    strcmp(when, "rename") == 0);
}

/* Whether QV_FAULT_WHEN names the call ("fsync", "close", "rename"); "sync"
 * names fsync and close. */
static int LateAt(const char* call)
{
    const char* when = getenv("QV_FAULT_WHEN");
    return when && (strcmp(when, call) == 0 || (strcmp(when, "sync") == 0 && strcmp(call, "rename") != 0));
}

/* Whether the disk's faults are switched off by a switch file that is not
 * there (QV_FAULT_WHILE). */
static int SwitchedOff(void)
{
    const char* file = getenv("QV_FAULT_WHILE");
    return file && *file && REAL(faccessat)(AT_FDCWD, file, F_OK, 0) != 0;
}

/* The errno the environment names, 0 when none is on. */
static int NamedFault(void)
{
    const char* folder = getenv("QV_FAULT_FOLDER");
    const char* number = getenv("QV_FAULT_ERRNO");
    if (!folder || !*folder || !number || !*number || SwitchedOff())
        return 0;
    if (strcmp(number, "ENOSPC") == 0)
        return ENOSPC;
    if (strcmp(number, "EROFS") == 0)
        return EROFS;
    return atoi(number);
}

/* The errno reading fails with (QV_FAULT_READ), 0 when none is on. */
static int ReadFaultNamed(void)
{
    /* Asked at every read: the variable mostly unset is looked up first. */
    const char* number = getenv("QV_FAULT_READ");
    if (!number || !*number)
        return 0;
    const char* folder = getenv("QV_FAULT_FOLDER");
    if (!folder || !*folder || SwitchedOff())
        return 0;
    if (strcmp(number, "EACCES") == 0)
        return EACCES;
    if (strcmp(number, "EIO") == 0)
        return EIO;
    return atoi(number);
}

/* The fault's errno, 0 when none is on (or it shows only at a sync). */
static int Fault(void) { return AtSyncOnly() ? 0 : NamedFault(); }

/* Whether the absolute, resolved path lies in the fault's folder (one of
 * its folders, when QV_FAULT_FOLDER lists several separated by ':'). */
static int InFolder(const char* path)
{
    const char* named = getenv("QV_FAULT_FOLDER");
    if (!named)
        return 0;
    while (*named)
    {
        const char* end = strchr(named, ':');
        const size_t length = end ? (size_t)(end - named) : strlen(named);
        char one[PATH_MAX], folder[PATH_MAX];
        if (length > 0 && length < sizeof one)
        {
            memcpy(one, named, length);
            one[length] = '\0';
            if (realpath(one, folder))
            {
                const size_t n = strlen(folder);
                if (strncmp(path, folder, n) == 0 &&
                    (path[n] == '\0' || path[n] == '/' || (n == 1 && folder[0] == '/')))
                    return 1;
            }
        }
        if (!end)
            break;
        named = end + 1;
    }
    return 0;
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

/* Whether the open file lies in the fault's folder. */
static int FdInFolder(int fd)
{
    char link[64], path[PATH_MAX];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, path, sizeof path - 1);
    if (n <= 0)
        return 0;
    path[n] = '\0';
    return InFolder(path);
}

/* The errno a write to the open file fails with, 0 when none. */
static int FaultOfFd(int fd)
{
    const int fault = Fault();
    return fault && fd >= 0 && FdInFolder(fd) ? fault : 0;
}

/* With QV_FAULT_WHEN=sync, the errno that bringing the file to disk fails
 * with when it is open for writing in the folder; else 0. */
static int LateFault(int fd, const char* call)
{
    const int fault = LateAt(call) ? NamedFault() : 0;
    if (!fault || fd < 0 || !FdInFolder(fd))
        return 0;
    const int flags = fcntl(fd, F_GETFL);
    return flags >= 0 && (flags & O_ACCMODE) != O_RDONLY ? fault : 0;
}

/* By how many bytes count bytes written at offset (-1: at the file's own
 * offset, or its end when it appends) make the file longer. */
static off64_t Growth(int fd, off64_t offset, size_t count)
{
    struct stat64 st;
    if (count == 0)
        return 0;
    if (fstat64(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return (off64_t)count;
    if (offset < 0)
    {
        const int flags = fcntl(fd, F_GETFL);
        if (flags < 0 || (flags & O_APPEND))
            return (off64_t)count;
        offset = lseek64(fd, 0, SEEK_CUR);
        if (offset < 0)
            return (off64_t)count;
    }
    const off64_t end = offset + (off64_t)count;
    return end > st.st_size ? end - st.st_size : 0;
}

/* The room of a nearly full disk (QV_FAULT_ROOM): what it has taken since
 * the value was set. */
static pthread_mutex_t g_roomLock = PTHREAD_MUTEX_INITIALIZER;
static char g_roomSet[64];
static long long g_roomTaken;

/* The bytes the disk still takes, -1 when it takes none at all. */
static long long RoomLeft(void)
{
    const char* room = getenv("QV_FAULT_ROOM");
    if (!room || !*room)
        return -1;
    pthread_mutex_lock(&g_roomLock);
    if (strncmp(room, g_roomSet, sizeof g_roomSet) != 0)
    {
        snprintf(g_roomSet, sizeof g_roomSet, "%s", room);
        g_roomTaken = 0;
    }
    const long long left = atoll(room) - g_roomTaken;
    pthread_mutex_unlock(&g_roomLock);
    return left > 0 ? left : 0;
}

/* Whether the disk takes bytes more; they are then taken. */
static int TakeRoom(off64_t bytes)
{
    if (bytes <= 0)
        return 1;
    const long long left = RoomLeft();
    if (left < bytes)
        return 0;
    pthread_mutex_lock(&g_roomLock);
    g_roomTaken += bytes;
    pthread_mutex_unlock(&g_roomLock);
    return 1;
}

/* The errno a write of count bytes at offset (as for Growth) fails with: a
 * full disk refuses only what makes the file longer than it has room for. */
static int FaultOfWrite(int fd, off64_t offset, size_t count)
{
    const int fault = FaultOfFd(fd);
    if (fault == ENOSPC && TakeRoom(Growth(fd, offset, count)))
        return 0;
    return fault;
}

static size_t LengthOf(const struct iovec* parts, int count)
{
    size_t length = 0;
    for (int i = 0; i < count; ++i)
        length += parts[i].iov_len;
    return length;
}

/* Returns the answer from the calling function, errno set, when the fault
 * expression gives one (not 0). */
#define FAIL_WITH(fault, answer)                                                                                       \
    do                                                                                                                 \
    {                                                                                                                  \
        const int fault_ = (fault);                                                                                    \
        if (fault_)                                                                                                    \
        {                                                                                                              \
            errno = fault_;                                                                                            \
            return answer;                                                                                             \
        }                                                                                                              \
    } while (0)

#define FAIL_WRITE(fd, offset, count) FAIL_WITH(FaultOfWrite(fd, offset, count), -1)

#define FAIL_FD(fd) FAIL_WITH(FaultOfFd(fd), -1)

#define FAIL_AT(dirfd, name, answer) FAIL_WITH(ProtectedAt(dirfd, name), answer)

/* The errno a read of the open file fails with (a failing disk), 0 when
 * none. */
static int ReadFaultOfFd(int fd)
{
    const int fault = ReadFaultNamed();
    struct stat64 st;
    return fault && fault != EACCES && fd >= 0 && fstat64(fd, &st) == 0 && S_ISREG(st.st_mode) && FdInFolder(fd)
               ? fault
               : 0;
}

#define FAIL_READ(fd) FAIL_WITH(ReadFaultOfFd(fd), -1)

ssize_t read(int fd, void* buffer, size_t count)
{
    FAIL_READ(fd);
    return REAL(read)(fd, buffer, count);
}

ssize_t pread(int fd, void* buffer, size_t count, off_t offset)
{
    FAIL_READ(fd);
    return REAL(pread)(fd, buffer, count, offset);
}

ssize_t pread64(int fd, void* buffer, size_t count, off64_t offset)
{
    FAIL_READ(fd);
    return REAL(pread64)(fd, buffer, count, offset);
}

ssize_t readv(int fd, const struct iovec* parts, int count)
{
    FAIL_READ(fd);
    return REAL(readv)(fd, parts, count);
}

ssize_t write(int fd, const void* buffer, size_t count)
{
    FAIL_WRITE(fd, -1, count);
    return REAL(write)(fd, buffer, count);
}

ssize_t pwrite(int fd, const void* buffer, size_t count, off_t offset)
{
    FAIL_WRITE(fd, offset, count);
    return REAL(pwrite)(fd, buffer, count, offset);
}

ssize_t pwrite64(int fd, const void* buffer, size_t count, off64_t offset)
{
    FAIL_WRITE(fd, offset, count);
    return REAL(pwrite64)(fd, buffer, count, offset);
}

ssize_t writev(int fd, const struct iovec* parts, int count)
{
    FAIL_WRITE(fd, -1, LengthOf(parts, count));
    return REAL(writev)(fd, parts, count);
}

ssize_t pwritev(int fd, const struct iovec* parts, int count, off_t offset)
{
    FAIL_WRITE(fd, offset, LengthOf(parts, count));
    return REAL(pwritev)(fd, parts, count, offset);
}

ssize_t pwritev64(int fd, const struct iovec* parts, int count, off64_t offset)
{
    FAIL_WRITE(fd, offset, LengthOf(parts, count));
    return REAL(pwritev64)(fd, parts, count, offset);
}

ssize_t pwritev2(int fd, const struct iovec* parts, int count, off_t offset, int flags)
{
    FAIL_WRITE(fd, offset, LengthOf(parts, count));
    return REAL(pwritev2)(fd, parts, count, offset, flags);
}

ssize_t pwritev64v2(int fd, const struct iovec* parts, int count, off64_t offset, int flags)
{
    FAIL_WRITE(fd, offset, LengthOf(parts, count));
    return REAL(pwritev64v2)(fd, parts, count, offset, flags);
}

/* The bytes a copy from in would take: count, or fewer where in ends. */
static size_t CopyLength(int in, const off64_t* offset, size_t count)
{
    struct stat64 st;
    const off64_t from = offset ? *offset : lseek64(in, 0, SEEK_CUR);
    if (from < 0 || fstat64(in, &st) != 0 || !S_ISREG(st.st_mode))
        return count;
    return from >= st.st_size ? 0 : count < (size_t)(st.st_size - from) ? count : (size_t)(st.st_size - from);
}

ssize_t copy_file_range(int in, off64_t* inOffset, int out, off64_t* outOffset, size_t count, unsigned int flags)
{
    FAIL_WRITE(out, outOffset ? *outOffset : -1, CopyLength(in, inOffset, count));
    return REAL(copy_file_range)(in, inOffset, out, outOffset, count, flags);
}

ssize_t sendfile(int out, int in, off_t* offset, size_t count)
{
    off64_t from = offset ? *offset : 0;
    FAIL_WRITE(out, -1, CopyLength(in, offset ? &from : NULL, count));
    return REAL(sendfile)(out, in, offset, count);
}

ssize_t sendfile64(int out, int in, off64_t* offset, size_t count)
{
    FAIL_WRITE(out, -1, CopyLength(in, offset, count));
    return REAL(sendfile64)(out, in, offset, count);
}

/* A disk that is write-protected or failing refuses to bring a file open
 * for writing to it; a full one has taken all it was given. */
static int SyncFault(int fd)
{
    const int late = LateFault(fd, "fsync");
    if (late)
        return late;
    const int fault = FaultOfFd(fd);
    const int flags = fault && fault != ENOSPC ? fcntl(fd, F_GETFL) : -1;
    return flags >= 0 && (flags & O_ACCMODE) != O_RDONLY ? fault : 0;
}

#define FAIL_SYNC(fd) FAIL_WITH(SyncFault(fd), -1)

int close(int fd)
{
    const int fault = LateFault(fd, "close");
    const int rc = REAL(close)(fd);
    if (!fault || rc != 0)
        return rc;
    errno = fault;
    return -1;
}

int fsync(int fd)
{
    FAIL_SYNC(fd);
    return REAL(fsync)(fd);
}

int fdatasync(int fd)
{
    FAIL_SYNC(fd);
    return REAL(fdatasync)(fd);
}

int sync_file_range(int fd, off64_t offset, off64_t count, unsigned int flags)
{
    FAIL_SYNC(fd);
    return REAL(sync_file_range)(fd, offset, count, flags);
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
    if (fault == ENOSPC && fstat(fd, &st) == 0 && TakeRoom(length - st.st_size))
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

static void MarkStreamFailed(FILE* stream)
{
#ifdef __GLIBC__
    stream->_flags |= 0x0020; /* _IO_ERR_SEEN: ferror() answers true */
#endif
}

/* By how many bytes more bytes written at the stream's position make its
 * file longer than the file on disk with what the stream's buffer already
 * holds (each of which was counted when it was written). */
static off64_t StreamGrowth(FILE* stream, size_t more)
{
    const int fd = fileno(stream);
    const int flags = fd >= 0 ? fcntl(fd, F_GETFL) : -1;
    struct stat64 st;
    const off64_t at = ftello64(stream);
    if (flags < 0 || (flags & O_APPEND) || fstat64(fd, &st) != 0 || !S_ISREG(st.st_mode) || at < 0)
        return (off64_t)more;
    const off64_t end = at + (off64_t)more, written = st.st_size > at ? st.st_size : at;
    return end > written ? end - written : 0;
}

/* Whether a regular file of the stream ends at or after its position (the
 * end of what it has written, with what its buffer still holds). */
static int StreamWithin(FILE* stream)
{
    const int fd = fileno(stream);
    const int flags = fd >= 0 ? fcntl(fd, F_GETFL) : -1;
    struct stat64 st;
    if (flags < 0 || (flags & O_APPEND) || fstat64(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return 0;
    const off64_t at = ftello64(stream);
    return at >= 0 && at <= st.st_size;
}

/* A stream in the folder that count more bytes would break (on a full disk,
 * only when they make the file longer than it has room for): its error flag
 * is set and errno names the fault. */
static int StreamFault(FILE* stream, size_t count)
{
    const int fault = stream && count > 0 ? FaultOfFd(fileno(stream)) : 0;
    if (!fault || (fault == ENOSPC && TakeRoom(StreamGrowth(stream, count))))
        return 0;
    MarkStreamFailed(stream);
    errno = fault;
    return fault;
}

/* What the stream's buffer still holds cannot reach a broken disk: it is
 * dropped, the stream marked failed and the fault answered. */
static int PendingFault(FILE* stream)
{
    if (!stream || __fpending(stream) == 0)
        return 0;
    const int fault = FaultOfFd(fileno(stream));
    if (!fault || (fault == ENOSPC && (StreamWithin(stream) || RoomLeft() >= 0)))
        return 0;
    __fpurge(stream);
    MarkStreamFailed(stream);
    errno = fault;
    return fault;
}

size_t fwrite(const void* buffer, size_t size, size_t count, FILE* stream)
{
    if (size > 0 && StreamFault(stream, size * count))
        return 0;
    return REAL(fwrite)(buffer, size, count, stream);
}

size_t fwrite_unlocked(const void* buffer, size_t size, size_t count, FILE* stream)
{
    if (size > 0 && StreamFault(stream, size * count))
        return 0;
    return REAL(fwrite_unlocked)(buffer, size, count, stream);
}

int fputs(const char* text, FILE* stream)
{
    if (StreamFault(stream, strlen(text)))
        return EOF;
    return REAL(fputs)(text, stream);
}

int fputs_unlocked(const char* text, FILE* stream)
{
    if (StreamFault(stream, strlen(text)))
        return EOF;
    return REAL(fputs_unlocked)(text, stream);
}

int fputc(int c, FILE* stream)
{
    if (StreamFault(stream, 1))
        return EOF;
    return REAL(fputc)(c, stream);
}

int fputc_unlocked(int c, FILE* stream)
{
    if (StreamFault(stream, 1))
        return EOF;
    return REAL(fputc_unlocked)(c, stream);
}

int putc(int c, FILE* stream)
{
    if (StreamFault(stream, 1))
        return EOF;
    return REAL(putc)(c, stream);
}

int putc_unlocked(int c, FILE* stream)
{
    if (StreamFault(stream, 1))
        return EOF;
    return REAL(putc_unlocked)(c, stream);
}

int _IO_putc(int c, FILE* stream);
int _IO_putc(int c, FILE* stream)
{
    if (StreamFault(stream, 1))
        return EOF;
    return REAL(_IO_putc)(c, stream);
}

/* Wide characters: at least a byte each in the file. */
int fputws(const wchar_t* text, FILE* stream)
{
    if (StreamFault(stream, wcslen(text)))
        return -1;
    return REAL(fputws)(text, stream);
}

wint_t fputwc(wchar_t c, FILE* stream)
{
    if (StreamFault(stream, 1))
        return WEOF;
    return REAL(fputwc)(c, stream);
}

wint_t putwc(wchar_t c, FILE* stream)
{
    if (StreamFault(stream, 1))
        return WEOF;
    return REAL(putwc)(c, stream);
}

/* The characters of a wide formatted text (a long one counts as long). */
static size_t WideFormattedLength(const wchar_t* format, va_list args)
{
    wchar_t text[4096];
    va_list copy;
    va_copy(copy, args);
    const int length = vswprintf(text, sizeof text / sizeof text[0], format, copy);
    va_end(copy);
    return length >= 0 ? (size_t)length : sizeof text / sizeof text[0];
}

static int WideFormattedFault(FILE* stream, const wchar_t* format, va_list args)
{
    return stream && FaultOfFd(fileno(stream)) && StreamFault(stream, WideFormattedLength(format, args));
}

int vfwprintf(FILE* stream, const wchar_t* format, va_list args)
{
    if (WideFormattedFault(stream, format, args))
        return -1;
    return REAL(vfwprintf)(stream, format, args);
}

int fwprintf(FILE* stream, const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    const int rc = WideFormattedFault(stream, format, args) ? -1 : REAL(vfwprintf)(stream, format, args);
    va_end(args);
    return rc;
}

int __vfwprintf_chk(FILE* stream, int flag, const wchar_t* format, va_list args);
int __vfwprintf_chk(FILE* stream, int flag, const wchar_t* format, va_list args)
{
    if (WideFormattedFault(stream, format, args))
        return -1;
    return REAL(__vfwprintf_chk)(stream, flag, format, args);
}

int __fwprintf_chk(FILE* stream, int flag, const wchar_t* format, ...);
int __fwprintf_chk(FILE* stream, int flag, const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    const int rc = WideFormattedFault(stream, format, args) ? -1 : REAL(__vfwprintf_chk)(stream, flag, format, args);
    va_end(args);
    return rc;
}

/* The length of the formatted text, for the fault of writing it. */
static size_t FormattedLength(const char* format, va_list args)
{
    va_list copy;
    va_copy(copy, args);
    const int length = vsnprintf(NULL, 0, format, copy);
    va_end(copy);
    return length > 0 ? (size_t)length : 0;
}

static int FormattedFault(FILE* stream, const char* format, va_list args)
{
    return stream && FaultOfFd(fileno(stream)) && StreamFault(stream, FormattedLength(format, args));
}

int vfprintf(FILE* stream, const char* format, va_list args)
{
    if (FormattedFault(stream, format, args))
        return -1;
    return REAL(vfprintf)(stream, format, args);
}

int fprintf(FILE* stream, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int rc = FormattedFault(stream, format, args) ? -1 : REAL(vfprintf)(stream, format, args);
    va_end(args);
    return rc;
}

int __vfprintf_chk(FILE* stream, int flag, const char* format, va_list args);
int __vfprintf_chk(FILE* stream, int flag, const char* format, va_list args)
{
    if (FormattedFault(stream, format, args))
        return -1;
    return REAL(__vfprintf_chk)(stream, flag, format, args);
}

int __fprintf_chk(FILE* stream, int flag, const char* format, ...);
int __fprintf_chk(FILE* stream, int flag, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int rc = FormattedFault(stream, format, args) ? -1 : REAL(__vfprintf_chk)(stream, flag, format, args);
    va_end(args);
    return rc;
}

static int FormattedFdFault(int fd, const char* format, va_list args)
{
    if (!FaultOfFd(fd))
        return 0;
    const int fault = FaultOfWrite(fd, -1, FormattedLength(format, args));
    if (fault)
        errno = fault;
    return fault;
}

int vdprintf(int fd, const char* format, va_list args)
{
    if (FormattedFdFault(fd, format, args))
        return -1;
    return REAL(vdprintf)(fd, format, args);
}

int dprintf(int fd, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int rc = FormattedFdFault(fd, format, args) ? -1 : REAL(vdprintf)(fd, format, args);
    va_end(args);
    return rc;
}

int __vdprintf_chk(int fd, int flag, const char* format, va_list args);
int __vdprintf_chk(int fd, int flag, const char* format, va_list args)
{
    if (FormattedFdFault(fd, format, args))
        return -1;
    return REAL(__vdprintf_chk)(fd, flag, format, args);
}

int __dprintf_chk(int fd, int flag, const char* format, ...);
int __dprintf_chk(int fd, int flag, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int rc = FormattedFdFault(fd, format, args) ? -1 : REAL(__vdprintf_chk)(fd, flag, format, args);
    va_end(args);
    return rc;
}

int fflush(FILE* stream)
{
    if (PendingFault(stream))
        return EOF;
    return REAL(fflush)(stream);
}

int fflush_unlocked(FILE* stream)
{
    if (PendingFault(stream))
        return EOF;
    return REAL(fflush_unlocked)(stream);
}

int fclose(FILE* stream)
{
    const int fault = PendingFault(stream);
    const int rc = REAL(fclose)(stream);
    if (!fault)
        return rc;
    errno = fault;
    return EOF;
}

/* Opening an existing file of the folder for reading where it cannot be
 * read (for EACCES). */
static int ReadOpenFault(int dirfd, const char* name, int flags)
{
    const int fault = ReadFaultNamed();
    char path[PATH_MAX];
    struct stat64 st;
    if (!fault || (flags & O_ACCMODE) == O_WRONLY || (flags & O_DIRECTORY) || !name ||
        !Resolve(dirfd, name, path) || !InFolder(path) || stat64(path, &st) != 0 || !S_ISREG(st.st_mode))
        return 0;
    return fault;
}

/* Opening: for writing, or creating a file that is not there. */
static int OpenFault(int dirfd, const char* name, int flags)
{
    const int readFault = ReadOpenFault(dirfd, name, flags);
    if (readFault == EACCES)
        return readFault;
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

/* A stream that reads a file that cannot be read fails at its opening. */
#define FAIL_READ_STREAM(path, mode) FAIL_WITH(ReadOpenFault(AT_FDCWD, path, strpbrk(mode, "r+") ? O_RDONLY : O_WRONLY), NULL)

FILE* fopen(const char* path, const char* mode)
{
    FAIL_READ_STREAM(path, mode);
    if (StreamModeWrites(mode))
        FAIL_AT(AT_FDCWD, path, NULL);
    return REAL(fopen)(path, mode);
}

FILE* fopen64(const char* path, const char* mode)
{
    FAIL_READ_STREAM(path, mode);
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

/* With QV_FAULT_WHEN=rename, the errno a rename onto the name fails with
 * when the name lies in the folder; else 0. */
static int RenameFault(int dirfd, const char* name)
{
    char path[PATH_MAX];
    return LateAt("rename") && name && Resolve(dirfd, name, path) && InFolder(path) ? NamedFault() : 0;
}

#define FAIL_RENAME(dirfd, name) FAIL_WITH(RenameFault(dirfd, name), -1)

int rename(const char* from, const char* to)
{
    FAIL_AT(AT_FDCWD, from, -1);
    FAIL_AT(AT_FDCWD, to, -1);
    FAIL_RENAME(AT_FDCWD, to);
    return REAL(rename)(from, to);
}

int renameat(int fromDir, const char* from, int toDir, const char* to)
{
    FAIL_AT(fromDir, from, -1);
    FAIL_AT(toDir, to, -1);
    FAIL_RENAME(toDir, to);
    return REAL(renameat)(fromDir, from, toDir, to);
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned int flags)
{
    FAIL_AT(fromDir, from, -1);
    FAIL_AT(toDir, to, -1);
    FAIL_RENAME(toDir, to);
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

int remove(const char* path)
{
    FAIL_AT(AT_FDCWD, path, -1);
    return REAL(remove)(path);
}

/* Temporary files: made by the C library without the open above. */
#define MAKE_TEMPORARY(name, ...)                                                                                      \
    do                                                                                                                 \
    {                                                                                                                  \
        FAIL_AT(AT_FDCWD, path, -1);                                                                                   \
        return REAL(name)(__VA_ARGS__);                                                                                \
    } while (0)

int mkstemp(char* path) { MAKE_TEMPORARY(mkstemp, path); }
int mkstemp64(char* path) { MAKE_TEMPORARY(mkstemp64, path); }
int mkostemp(char* path, int flags) { MAKE_TEMPORARY(mkostemp, path, flags); }
int mkostemp64(char* path, int flags) { MAKE_TEMPORARY(mkostemp64, path, flags); }
int mkstemps(char* path, int suffix) { MAKE_TEMPORARY(mkstemps, path, suffix); }
int mkstemps64(char* path, int suffix) { MAKE_TEMPORARY(mkstemps64, path, suffix); }
int mkostemps(char* path, int suffix, int flags) { MAKE_TEMPORARY(mkostemps, path, suffix, flags); }
int mkostemps64(char* path, int suffix, int flags) { MAKE_TEMPORARY(mkostemps64, path, suffix, flags); }

char* mkdtemp(char* path)
{
    FAIL_AT(AT_FDCWD, path, NULL);
    return REAL(mkdtemp)(path);
}

/* Modes, owners and times of an open file. */
static int ProtectedFd(int fd)
{
    const int fault = FaultOfFd(fd);
    return fault == EROFS ? fault : 0;
}

#define FAIL_PROTECTED_FD(fd)                                                                                          \
    do                                                                                                                 \
    {                                                                                                                  \
        if (ProtectedFd(fd))                                                                                           \
        {                                                                                                              \
            errno = EROFS;                                                                                             \
            return -1;                                                                                                 \
        }                                                                                                              \
    } while (0)

int fchmod(int fd, mode_t mode)
{
    FAIL_PROTECTED_FD(fd);
    return REAL(fchmod)(fd, mode);
}

int fchmodat(int dirfd, const char* path, mode_t mode, int flags)
{
    FAIL_AT(dirfd, path, -1);
    return REAL(fchmodat)(dirfd, path, mode, flags);
}

int fchown(int fd, uid_t owner, gid_t group)
{
    FAIL_PROTECTED_FD(fd);
    return REAL(fchown)(fd, owner, group);
}

int chown(const char* path, uid_t owner, gid_t group)
{
    FAIL_AT(AT_FDCWD, path, -1);
    return REAL(chown)(path, owner, group);
}

int lchown(const char* path, uid_t owner, gid_t group)
{
    FAIL_AT(AT_FDCWD, path, -1);
    return REAL(lchown)(path, owner, group);
}

int fchownat(int dirfd, const char* path, uid_t owner, gid_t group, int flags)
{
    FAIL_AT(dirfd, path, -1);
    return REAL(fchownat)(dirfd, path, owner, group, flags);
}

/* Whether a name was given: the C library declares some never null that
 * callers do pass null. */
__attribute__((noinline)) static int Given(const char* name) { return name != NULL; }

int utimensat(int dirfd, const char* path, const struct timespec times[2], int flags)
{
    /* Without a path, the times of the open file dirfd. */
    if (Given(path))
        FAIL_AT(dirfd, path, -1);
    else
        FAIL_PROTECTED_FD(dirfd);
    return REAL(utimensat)(dirfd, path, times, flags);
}

int futimens(int fd, const struct timespec times[2])
{
    FAIL_PROTECTED_FD(fd);
    return REAL(futimens)(fd, times);
}

int utimes(const char* path, const struct timeval times[2])
{
    FAIL_AT(AT_FDCWD, path, -1);
    return REAL(utimes)(path, times);
}

int lutimes(const char* path, const struct timeval times[2])
{
    FAIL_AT(AT_FDCWD, path, -1);
    return REAL(lutimes)(path, times);
}

int futimes(int fd, const struct timeval times[2])
{
    FAIL_PROTECTED_FD(fd);
    return REAL(futimes)(fd, times);
}

int utime(const char* path, const struct utimbuf* times)
{
    FAIL_AT(AT_FDCWD, path, -1);
    return REAL(utime)(path, times);
}

/* What statvfs shows of a disk in the folder. */
static void ShowDisk(int fault, struct statvfs* fs)
{
    if (fault == ENOSPC)
    {
        const long long left = RoomLeft();
        const unsigned long block = fs->f_frsize ? fs->f_frsize : fs->f_bsize;
        fs->f_bfree = fs->f_bavail = left > 0 && block ? (fsblkcnt_t)(left / (long long)block) : 0;
    }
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
