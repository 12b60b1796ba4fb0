#include "core/db/KxDbLocks.h"

#include <sqlite3.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <fcntl.h>
#include <iterator>
#include <limits>
#include <map>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {
using Fcntl = int (*)(int, int, ...);
using Close = int (*)(int);

// The system's calls, as SQLite had them before.
Fcntl g_fcntl = nullptr;
Close g_close = nullptr;

using FileKey = std::pair<dev_t, ino_t>;

// The layer's own description of one file and the byte ranges it holds
// locked (start to end, the end not included; disjoint).
struct Holder
{
    int fd = -1;
    std::map<off_t, off_t> ranges;
};

std::mutex g_mutex;
std::map<FileKey, Holder> g_holders;
std::atomic<size_t> g_holderCount{0};

constexpr off_t kToTheEnd = std::numeric_limits<off_t>::max();

// The range a lock names; false for a form SQLite does not use (relative to
// the current place or the end, or counted backwards), which goes to the
// system unchanged.
bool RangeOf(const struct flock& lock, off_t& start, off_t& end)
{
    if (lock.l_whence != SEEK_SET || lock.l_start < 0 || lock.l_len < 0)
        return false;
    start = lock.l_start;
    end = lock.l_len == 0 || lock.l_len > kToTheEnd - lock.l_start ? kToTheEnd : lock.l_start + lock.l_len;
    return true;
}

// Notes a range as locked (of any kind) or unlocked, as the kernel does for
// one description: a new lock replaces what it covers.
void Note(std::map<off_t, off_t>& ranges, off_t start, off_t end, bool locked)
{
    auto it = ranges.lower_bound(start);
    if (it != ranges.begin() && std::prev(it)->second > start)
        --it;
    std::vector<std::pair<off_t, off_t>> rest;
    while (it != ranges.end() && it->first < end)
    {
        if (it->first < start)
            rest.emplace_back(it->first, start);
        if (it->second > end)
            rest.emplace_back(end, it->second);
        it = ranges.erase(it);
    }
    ranges.insert(rest.begin(), rest.end());
    if (locked)
        ranges.emplace(start, end);
}

bool KeyOf(int fd, FileKey& key)
{
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0)
        return false;
    key = {st.st_dev, st.st_ino};
    return true;
}

// A new description of the file behind fd, for writing where the file
// allows it (a write lock needs it), else for reading; where /proc is not
// there, a duplicate of fd (its description lives on after SQLite closes
// fd).
int OwnDescription(int fd, const FileKey& key)
{
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    int own = ::open(link.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (own < 0)
        own = ::open(link.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    FileKey ownKey;
    if (own >= 0 && (!KeyOf(own, ownKey) || ownKey != key))
    {
        g_close(own);
        own = -1;
    }
    return own >= 0 ? own : g_fcntl(fd, F_DUPFD_CLOEXEC, 0);
}

void DropHolder(std::map<FileKey, Holder>::iterator it)
{
    g_close(it->second.fd);
    g_holders.erase(it);
    --g_holderCount;
}

int SetLock(int fd, int cmd, struct flock* lock)
{
    off_t start = 0, end = 0;
    FileKey key;
    if (!RangeOf(*lock, start, end) || !KeyOf(fd, key))
        return g_fcntl(fd, cmd, lock);
    std::lock_guard<std::mutex> guard(g_mutex);
    auto it = g_holders.find(key);
    if (it == g_holders.end())
    {
        // Nothing of the layer's is locked there: an unlock is the system's
        // (of a file system that keeps classic locks).
        if (lock->l_type == F_UNLCK)
            return g_fcntl(fd, cmd, lock);
        const int own = OwnDescription(fd, key);
        if (own < 0)
            return g_fcntl(fd, cmd, lock);
        it = g_holders.emplace(key, Holder{own, {}}).first;
        ++g_holderCount;
    }
    struct flock own = *lock;
    own.l_pid = 0;
    const int rc = g_fcntl(it->second.fd, cmd == F_SETLKW ? F_OFD_SETLKW : F_OFD_SETLK, &own);
    const int error = errno;
    if (rc == 0)
        Note(it->second.ranges, start, end, lock->l_type != F_UNLCK);
    if (it->second.ranges.empty())
        DropHolder(it);
    // A file system (or kernel) without such locks keeps the classic ones.
    if (rc != 0 && error == EINVAL)
        return g_fcntl(fd, cmd, lock);
    errno = error;
    return rc;
}

int TestLock(int fd, struct flock* lock)
{
    FileKey key;
    if (!KeyOf(fd, key))
        return g_fcntl(fd, F_GETLK, lock);
    std::lock_guard<std::mutex> guard(g_mutex);
    // Asked through the layer's description, its own locks are no conflict,
    // as a process's own classic locks are none.
    const auto it = g_holders.find(key);
    struct flock query = *lock;
    query.l_pid = 0;
    const int rc = g_fcntl(it == g_holders.end() ? fd : it->second.fd, F_OFD_GETLK, &query);
    if (rc != 0 && errno == EINVAL)
        return g_fcntl(fd, F_GETLK, lock);
    if (rc == 0)
        *lock = query;
    return rc;
}

int OwnFcntl(int fd, int cmd, ...)
{
    va_list args;
    va_start(args, cmd);
    void* arg = va_arg(args, void*);
    va_end(args);
    switch (cmd)
    {
    case F_SETLK:
    case F_SETLKW: return SetLock(fd, cmd, static_cast<struct flock*>(arg));
    case F_GETLK: return TestLock(fd, static_cast<struct flock*>(arg));
    default: return g_fcntl(fd, cmd, arg);
    }
}

// SQLite closes a descriptor of a file only when its own locks there may go
// (it keeps one open while another connection of the process holds a lock):
// as with classic locks, its close ends what the layer holds on that file.
int OwnClose(int fd)
{
    FileKey key;
    if (g_holderCount.load() > 0 && KeyOf(fd, key))
    {
        std::lock_guard<std::mutex> guard(g_mutex);
        const auto it = g_holders.find(key);
        if (it != g_holders.end())
            DropHolder(it);
    }
    return g_close(fd);
}
} // namespace

bool KxDbKeepLocksOwn()
{
    static const bool kept = [] {
        sqlite3_vfs* vfs = sqlite3_vfs_find("unix");
        if (!vfs || vfs->iVersion < 3 || !vfs->xGetSystemCall || !vfs->xSetSystemCall)
            return false;
        g_fcntl = reinterpret_cast<Fcntl>(vfs->xGetSystemCall(vfs, "fcntl"));
        g_close = reinterpret_cast<Close>(vfs->xGetSystemCall(vfs, "close"));
        if (!g_fcntl || !g_close)
            return false;
        // Every file layer of the unix family shares these calls.
        if (vfs->xSetSystemCall(vfs, "close", reinterpret_cast<sqlite3_syscall_ptr>(&OwnClose)) != SQLITE_OK)
            return false;
        if (vfs->xSetSystemCall(vfs, "fcntl", reinterpret_cast<sqlite3_syscall_ptr>(&OwnFcntl)) != SQLITE_OK)
        {
            vfs->xSetSystemCall(vfs, "close", reinterpret_cast<sqlite3_syscall_ptr>(g_close));
            return false;
        }
        return true;
    }();
    return kept;
}
