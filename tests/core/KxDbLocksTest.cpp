// The locks of an open logbook stay with the database layer whatever other
// code of the process opens and closes, read from outside: /proc/locks, the
// sqlite3 program, a kill.
#include "core/db/KxDb.h"
#include "core/db/KxDbFiles.h"
#include "support/Capture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
wxString ConnectionString(const std::string& path)
{
    return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + wxString::FromUTF8(path.c_str()) +
           ";Jet OLEDB:Engine Type=5;";
}

// How many lines of /proc/locks name the file (any owner, any kind).
int LocksOn(const std::string& path)
{
    struct stat st
    {
    };
    if (::stat(path.c_str(), &st) != 0)
        return 0;
    char id[64];
    std::snprintf(id, sizeof id, " %02x:%02x:%lu ", major(st.st_dev), minor(st.st_dev),
                  static_cast<unsigned long>(st.st_ino));
    std::ifstream in("/proc/locks");
    int count = 0;
    for (std::string line; std::getline(in, line);)
        count += (line + " ").find(id) != std::string::npos;
    return count;
}

bool Exists(const std::string& path)
{
    struct stat st
    {
    };
    return ::stat(path.c_str(), &st) == 0;
}

std::string Sqlite3(const std::string& file, const std::string& sql)
{
    return Capture("sqlite3 '" + file + "' \"" + sql + "\" 2>&1");
}

// One byte through a pipe; false when the other end has gone.
bool Send(int fd) { return ::write(fd, "x", 1) == 1; }
bool Receive(int fd)
{
    char c = 0;
    return ::read(fd, &c, 1) == 1;
}

// The open logbook and its "-shm" opened and closed by code of the process
// that knows nothing of SQLite (a file dialog guessing each file's type),
// then the sqlite3 program opens the logbook, reads and quits: the layer's
// locks are still there, the journal stays beside the file, and a row stored
// afterwards survives a kill.
TEST(KxDbLocks, ForeignCloseKeepsTheLocksAndARowStoredAfterAnOutsideReadSurvivesAKill)
{
    ASSERT_EQ(std::system("command -v sqlite3 >/dev/null 2>&1"), 0) << "needs the sqlite3 program (scripts/setup.sh)";
    struct Case
    {
        const char* what;
        std::vector<const char*> opened; // suffixes of the files the foreign code opens
    };
    for (const Case& c : {Case{"the logbook", {""}}, Case{"its -shm", {"-shm"}}, Case{"both", {"", "-shm"}}})
    {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string file = dir.File("Logbook.mdb");
        wxString error;
        ASSERT_TRUE(KxDbCreateFile(wxString::FromUTF8(file.c_str()), error)) << error;
        int toChild[2], toParent[2];
        ASSERT_EQ(::pipe(toChild), 0);
        ASSERT_EQ(::pipe(toParent), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0)
        {
            // The running program: a failed step ends it with its own status.
            ::close(toChild[1]);
            ::close(toParent[0]);
            CKxDbConnection main;
            CString text;
            if (!main.Open(ConnectionString(file), text))
                ::_exit(10);
            if (!CKxDbCommand::ExecuteDirect(&main, "CREATE TABLE Flight(Id INTEGER PRIMARY KEY, Note TEXT)") ||
                !CKxDbCommand::ExecuteDirect(&main, "INSERT INTO Flight(Note) VALUES('before')"))
                ::_exit(11);
            for (const char* suffix : c.opened)
            {
                const int fd = ::open((file + suffix).c_str(), O_RDONLY | O_NOATIME | O_CLOEXEC);
                if (fd < 0)
                    ::_exit(12);
                char head[64];
                if (::read(fd, head, sizeof head) < 0)
                    ::_exit(13);
                ::close(fd);
            }
            if (!Send(toParent[1]) || !Receive(toChild[0]))
                ::_exit(14);
            if (!CKxDbCommand::ExecuteDirect(&main, "INSERT INTO Flight(Note) VALUES('after')"))
                ::_exit(15);
            Send(toParent[1]);
            // Waits for the kill.
            Receive(toChild[0]);
            ::_exit(16);
        }
        ::close(toChild[0]);
        ::close(toParent[1]);
        const bool ready = Receive(toParent[0]);
        std::string read, stored;
        int dbLocks = 0, shmLocks = 0;
        bool journal = false;
        if (ready)
        {
            read = Sqlite3(file, "SELECT group_concat(Note, '|') FROM Flight;");
            dbLocks = LocksOn(file);
            shmLocks = LocksOn(file + "-shm");
            journal = Exists(file + "-wal");
            if (Send(toChild[1]) && Receive(toParent[0]))
                stored = "yes";
        }
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ::close(toChild[1]);
        ::close(toParent[0]);
        ASSERT_TRUE(ready) << "step " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1) << " failed";
        EXPECT_EQ(read, "before\n");
        EXPECT_GT(dbLocks, 0) << "no lock left on the logbook";
        EXPECT_GT(shmLocks, 0) << "no lock left on its -shm";
        EXPECT_TRUE(journal) << "the -wal was deleted while the logbook was open";
        EXPECT_EQ(stored, "yes") << "step " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1) << " failed";
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        EXPECT_EQ(Sqlite3(file, "SELECT group_concat(Note, '|') FROM Flight;"), "before|after\n");
    }
}

// Connections of one process share their locks on a file as before: a
// reading connection (a print) that took the file's shared lock first and
// ended its read leaves nothing in the way of the main connection's commit,
// nor, once it is closed, of the main connection's clean close.
TEST(KxDbLocks, ConnectionsOfOneProcessShareTheirLocks)
{
    for (const char* journal : {"PRAGMA journal_mode=DELETE", "PRAGMA journal_mode=WAL"})
    {
        SCOPED_TRACE(journal);
        TempDir dir;
        const std::string file = dir.File("Logbook.mdb");
        wxString error;
        ASSERT_TRUE(KxDbCreateFile(wxString::FromUTF8(file.c_str()), error)) << error;
        const wxString path = wxString::FromUTF8(file.c_str());
        KxDbSession main, print;
        ASSERT_TRUE(main.Open(path));
        ASSERT_TRUE(main.RunNative(journal));
        ASSERT_TRUE(main.RunNative("CREATE TABLE Flight(Note TEXT)"));
        ASSERT_TRUE(main.RunNative("INSERT INTO Flight VALUES('one')"));
        ASSERT_TRUE(print.Open(path, true));
        EXPECT_TRUE(print.RunNative("BEGIN; SELECT count(*) FROM Flight;"));
        EXPECT_TRUE(main.RunNative("BEGIN; SELECT count(*) FROM Flight;"));
        EXPECT_TRUE(print.RunNative("COMMIT"));
        EXPECT_TRUE(main.RunNative("INSERT INTO Flight VALUES('two'); COMMIT;"));
        print.Close();
        EXPECT_TRUE(main.RunNative("INSERT INTO Flight VALUES('three')"));
        main.Close();
        for (const char* side : {"-wal", "-shm", "-journal"})
            EXPECT_FALSE(Exists(file + side)) << side;
        EXPECT_EQ(LocksOn(file), 0);
        EXPECT_EQ(Sqlite3(file, "SELECT group_concat(Note, '|') FROM Flight;"), "one|two|three\n");
    }
}
} // namespace
