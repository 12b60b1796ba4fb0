#include "AppFixture.h"

#include "core/base/AppLog.h"
#include "core/db/KxDbFiles.h"
#include "core/config/KxUserStore.h"
#include "platform/Seams.h"
#include "support/SmallDisk.h"

#include <cerrno>
#include <csignal>
#include <functional>
#include <regex>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/fileconf.h>
#include <wx/log.h>

class OpenDatabaseTest : public AppFixture
{
protected:
    CString Recorded(const char* key) { return config->GetString("General", key); }
    // The record as a fresh store reads it from the file.
    CString SavedRecord()
    {
        CKxConfig again;
        again.Init(CKxConfig::ModeFile, 0, false, ConfigPath());
        return again.GetString("General", "BackupFile");
    }
};

TEST(BackupPath, NameOfTheCopyBesideTheLogbook)
{
    const struct
    {
        const char* database;
        const char* backup;
    } cases[] = {
        {"/a/Logbook.mdb", "/a/Logbook.bak"},
        {"/a/LOGBOOK.MDB", "/a/LOGBOOK.bak"},
        {"/a/Logbook.accdb", "/a/Logbook.accdb.bak"},
        {"/a/Logbook", "/a/Logbook.bak"},
        {"/a.mdb/x", "/a.mdb/x.bak"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CQuillavenDoc::BackupPathOf(c.database), c.backup) << c.database;
}

TEST_F(OpenDatabaseTest, OpensWithBackupCopyAndClosesAgain)
{
    Seed(0, true, {"06/01/2021 10:00:00"});
    TempDir logDir;
    StartAppLog(wxString::FromUTF8(logDir.Path()));
    MessageBoxRecorder boxes;
    ASSERT_TRUE(doc->OpenDatabase(path, true));
    EXPECT_TRUE(boxes.texts.empty());
    EXPECT_EQ(doc->GetDatabasePath(), path);
    const wxString backup = wxString::FromUTF8(dir.File("Logbook.bak"));
    EXPECT_TRUE(wxFileExists(backup));
    EXPECT_EQ(ValueOn(backup, "SELECT COUNT(*) FROM Log"), "1");
    EXPECT_EQ(Recorded("BackupFile"), backup);
    EXPECT_EQ(SavedRecord(), backup); // saved at once
    CString copy, database;
    ASSERT_TRUE(CQuillavenDoc::ReadBackupRecord(copy, database));
    EXPECT_EQ(database, path);
    EXPECT_EQ(doc->GetLogData()->GetCount(), 1);
    EXPECT_EQ(doc->GetPersonData()->GetCount(), 1);

    // Opening the open file again closes it first and takes a new copy.
    ExecOn(path, {"INSERT INTO Person(Name,IsChanged,IsActive,Flags) VALUES('Second',1,1,1)"});
    ASSERT_TRUE(doc->OpenDatabase(path, true));
    EXPECT_EQ(ValueOn(backup, "SELECT COUNT(*) FROM Person"), "2");

    doc->CloseDatabase(true);
    EXPECT_FALSE(doc->GetConnection()->IsOpen());
    EXPECT_EQ(doc->GetLogData()->GetCount(), 0);
    EXPECT_EQ(SavedRecord(), "");
    EXPECT_FALSE(CQuillavenDoc::ReadBackupRecord(copy, database));
    StopAppLog();
    const std::string log = ReadBytes(wxString::FromUTF8(logDir.File("Quillaven.log")));
    EXPECT_NE(log.find("Database opened: " + std::string(path.utf8_str()) + "\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Database closed: " + std::string(path.utf8_str()) + "\r\n"), std::string::npos) << log;
}

// The first logbook of a run without its settings row gets the locale's
// currency, as every later one does.
TEST_F(OpenDatabaseTest, ALogbookWithoutSettingsTakesTheLocalesCurrencyAlsoFirst)
{
    Seed(0, true, {});
    ExecOn(path, {"DELETE FROM Settings"});
    KxSetLocaleProvider([] {
        KxLocale locale;
        locale.currencySymbol = "$";
        return locale;
    });
    ASSERT_TRUE(doc->OpenDatabase(path, true));
    KxSetLocaleProvider({});
    EXPECT_EQ(doc->GetSettings()->GetId(), -1);
    EXPECT_EQ(doc->GetSettings()->GetCurrencySymbol(), "$");
    doc->CloseDatabase(true);
}

TEST_F(OpenDatabaseTest, ClosingWithoutOpenLogbookKeepsTheRecord)
{
    config->SetString("General", "BackupFile", "/x/Old.bak");
    doc->CloseDatabase(true);
    EXPECT_EQ(Recorded("BackupFile"), "/x/Old.bak");
    EXPECT_EQ(SavedRecord(), ""); // nothing saved
    // An old record without the logbook's path: the copy's name with ".mdb".
    CString copy, database;
    ASSERT_TRUE(CQuillavenDoc::ReadBackupRecord(copy, database));
    EXPECT_EQ(database, "/x/Old.mdb");
}

TEST_F(OpenDatabaseTest, RefusalsBeforeClosingKeepTheOpenLogbook)
{
    Seed(0, true, {});
    ASSERT_TRUE(doc->OpenDatabase(path, false));
    MessageBoxRecorder boxes;
    EXPECT_FALSE(doc->OpenDatabase(wxString::FromUTF8(dir.File("Missing.mdb")), true));
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_TRUE(boxes.texts[0].Contains("does not exist")) << boxes.texts[0];
    EXPECT_EQ(doc->GetDatabasePath(), path);

    // A file without write permission is refused with one message, also
    // for the administrator, whom the system would let write it.
    const wxString locked = wxString::FromUTF8(dir.File("Locked.mdb"));
    ASSERT_TRUE(CQuillavenDoc::CreateDatabase(locked));
    ::chmod(locked.utf8_str(), 0444);
    EXPECT_FALSE(doc->OpenDatabase(locked, true));
    ASSERT_EQ(boxes.texts.size(), 2u);
    EXPECT_TRUE(boxes.texts[1].Contains("is read-only")) << boxes.texts[1];
    EXPECT_TRUE(boxes.texts[1].Contains("Move the file e.g. into the directory")) << boxes.texts[1];
    EXPECT_EQ(doc->GetDatabasePath(), path);
    EXPECT_FALSE(wxFileExists(wxString::FromUTF8(dir.File("Locked.bak"))));
}

TEST_F(OpenDatabaseTest, FailuresLeaveNoLogbookOpenAndNoRecord)
{
    const wxString noVersions = wxString::FromUTF8(dir.File("Empty.mdb"));
    wxString error;
    ASSERT_TRUE(KxDbCreateFile(noVersions, error));
    const wxString garbage = wxString::FromUTF8(dir.File("Garbage.mdb"));
    {
        std::ofstream(std::string(garbage.utf8_str())) << std::string(4096, 'x');
    }
    const wxString newer = wxString::FromUTF8(dir.File("Newer.mdb"));
    ASSERT_TRUE(CQuillavenDoc::CreateDatabase(newer));
    ExecOn(newer, {"INSERT INTO Versions(Version,ValidFrom) VALUES(37,#01/01/2030#)"});
    const wxString broken = wxString::FromUTF8(dir.File("Broken.mdb"));
    ASSERT_TRUE(CQuillavenDoc::CreateDatabase(broken));
    // The person list cannot be read: an error while loading.
    ExecOn(broken, {"DROP TABLE PersonFilter"});
    // Databases of other programs, in both journal modes.
    const std::string foreign = dir.File("Contacts.sqlite"), foreignWal = dir.File("Notes.db");
    ASSERT_EQ(std::system(("sqlite3 '" + foreign +
                           "' 'CREATE TABLE Contact(Name TEXT); INSERT INTO Contact VALUES(1);' && "
                           "sqlite3 '" +
                           foreignWal +
                           "' 'PRAGMA journal_mode=WAL; CREATE TABLE Note(T); INSERT INTO Note VALUES(2);' >/dev/null")
                              .c_str()),
              0)
        << "needs the sqlite3 program (scripts/setup.sh)";

    const struct
    {
        wxString file;
        const char* message;
        bool untouched; // refused before anything is written into or beside it
    } cases[] = {
        {noVersions, "is not a database of Quillaven", true},
        {garbage, "could not be opened", true},
        {newer, "greater than the version of the application", true},
        {broken, "could not be opened", false},
        {wxString::FromUTF8(foreign), "is not a database of Quillaven", true},
        {wxString::FromUTF8(foreignWal), "is not a database of Quillaven", true},
    };
    for (const auto& c : cases)
    {
        const wxString folder = wxFileName(c.file).GetPath();
        wxArrayString before;
        wxDir::GetAllFiles(folder, &before, "", wxDIR_FILES | wxDIR_HIDDEN);
        const std::string bytes = ReadBytes(c.file);
        MessageBoxRecorder boxes;
        EXPECT_FALSE(doc->OpenDatabase(c.file, true)) << c.file;
        ASSERT_FALSE(boxes.texts.empty()) << c.file;
        EXPECT_TRUE(boxes.texts.back().Contains(c.message)) << boxes.texts.back();
        EXPECT_FALSE(doc->GetConnection()->IsOpen()) << c.file;
        EXPECT_EQ(Recorded("BackupFile"), "") << c.file;
        EXPECT_EQ(SavedRecord(), "") << c.file;
        if (!c.untouched)
            continue;
        EXPECT_TRUE(ReadBytes(c.file) == bytes) << c.file;
        wxArrayString after;
        wxDir::GetAllFiles(folder, &after, "", wxDIR_FILES | wxDIR_HIDDEN);
        before.Sort();
        after.Sort();
        EXPECT_EQ(wxJoin(after, '\n'), wxJoin(before, '\n')) << c.file;
    }
}

TEST_F(OpenDatabaseTest, OlderLogbookDeclinedStaysUnchanged)
{
    ExecOn(path, {"DELETE FROM Versions"}); // an empty table counts as version 0
    const std::string before = ReadBytes(path);
    MessageBoxRecorder boxes(IDNO);
    EXPECT_FALSE(doc->OpenDatabase(path, true));
    // Nothing was written into or beside it.
    EXPECT_TRUE(ReadBytes(path) == before);
    EXPECT_FALSE(wxFileExists(CQuillavenDoc::BackupPathOf(path)));
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_TRUE(boxes.texts[0].Contains("has to be updated")) << boxes.texts[0];
    EXPECT_FALSE(doc->GetConnection()->IsOpen());
    EXPECT_EQ(Recorded("BackupFile"), "");
    EXPECT_EQ(ValueOn(path, "SELECT COUNT(*) FROM Versions"), "0");
}

TEST_F(OpenDatabaseTest, YearsOfTheListViewsAndTheAircraftLogModule)
{
    Seed(0, true, {"06/01/2019 10:00:00", "06/01/2023 10:00:00", "07/01/2023 10:00:00"});
    ExecOn(path,
           {"INSERT INTO AircraftLog(IsChanged,Flags,AircraftId,TakeOffTime,FlightTime,Landings,CrewCount,PaxCount) "
            "VALUES(1,0,1,#06/01/2022 10:00:00#,60,1,1,0)"});
    // All years last shown: everything read; module off: no aircraft log.
    ASSERT_TRUE(doc->OpenDatabase(path, false));
    EXPECT_EQ(doc->GetLogData()->GetCount(), 3);
    EXPECT_EQ(doc->GetAircraftLogData()->GetCount(), 0);

    // A single year last shown: the newest year that holds entries.
    config->SetInt("Views\\Log", "Year", 2019);
    config->SetInt("Views\\AircraftLog", "Year", 2019);
    ExecOn(path, {"UPDATE Settings SET ActiveModules=1"});
    ASSERT_TRUE(doc->OpenDatabase(path, false));
    EXPECT_EQ(doc->GetLogData()->GetYear(), 2023);
    EXPECT_EQ(doc->GetLogData()->GetCount(), 2);
    EXPECT_EQ(doc->GetAircraftLogData()->GetYear(), 2022);
    EXPECT_EQ(doc->GetAircraftLogData()->GetCount(), 1);
}

TEST_F(OpenDatabaseTest, RestoreGoesToTheLogbookTheCopyCameFrom)
{
    Seed(0, true, {"06/01/2021 10:00:00"});
    ASSERT_TRUE(doc->OpenDatabase(path, true));
    CString backup, database;
    ASSERT_TRUE(CQuillavenDoc::ReadBackupRecord(backup, database));
    doc->CloseDatabase(true);

    // A logbook that holds what the copy holds is replaced without a kept copy.
    CString error, kept;
    ASSERT_TRUE(CQuillavenDoc::RestoreBackup(backup, database, error, kept)) << error;
    EXPECT_TRUE(kept.empty()) << kept;
    EXPECT_EQ(ValueOn(path, "SELECT COUNT(*) FROM Log"), "1");
    // A missing copy or a target that cannot be written: reported, nothing changed.
    EXPECT_FALSE(CQuillavenDoc::RestoreBackup(backup + "x", database, error, kept));
    EXPECT_FALSE(error.empty());
    error.clear();
    EXPECT_FALSE(
        CQuillavenDoc::RestoreBackup(backup, wxString::FromUTF8(dir.File("no/such/Logbook.mdb")), error, kept));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ValueOn(path, "SELECT COUNT(*) FROM Log"), "1");
}

// The program killed after it saved entries: the restore offered at the next
// start puts the copy made at opening back, and the killed run's entries
// (still in the journal beside the file) are kept in a stamped file that the
// message names.
TEST_F(OpenDatabaseTest, RestoreAfterAKillKeepsTheReplacedLogbook)
{
    Seed(0, true, {"06/01/2021 10:00:00"});
    config->Save();
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0)
    {
        MessageBoxRecorder quiet;
        if (!doc->OpenDatabase(path, true))
            ::_exit(10);
        if (!CKxDbCommand::ExecuteDirect(doc->GetConnection(), "DELETE FROM Log") ||
            !CKxDbCommand::ExecuteDirect(
                doc->GetConnection(),
                "INSERT INTO Person(Name,IsChanged,IsActive,Flags) VALUES('Saved before the kill',1,1,1)"))
            ::_exit(11);
        ::raise(SIGKILL);
        ::_exit(12);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);

    // The next start reads the record the killed run left.
    CKxConfig next;
    next.Init(CKxConfig::ModeFile, 0, false, ConfigPath());
    CQuillavenApp::ConnectConfig(&next);
    CString backup, database;
    ASSERT_TRUE(CQuillavenDoc::ReadBackupRecord(backup, database));
    EXPECT_EQ(database, path);
    CString error, kept;
    ASSERT_TRUE(CQuillavenDoc::RestoreBackup(backup, database, error, kept)) << error;
    CQuillavenApp::ConnectConfig(config.get());

    EXPECT_EQ(ValueOn(path, "SELECT COUNT(*) FROM Log"), "1");
    EXPECT_EQ(ValueOn(path, "SELECT COUNT(*) FROM Person WHERE Name='Saved before the kill'"), "0");
    ASSERT_FALSE(kept.empty());
    EXPECT_TRUE(std::regex_match(std::string(kept.utf8_str()),
                                 std::regex(".*/Logbook_\\d{4}_\\d\\d_\\d\\d_\\d\\d_\\d\\d_\\d\\d\\.mdb")))
        << kept;
    EXPECT_EQ(ValueOn(kept, "SELECT COUNT(*) FROM Log"), "0");
    EXPECT_EQ(ValueOn(kept, "SELECT COUNT(*) FROM Person WHERE Name='Saved before the kill'"), "1");
    EXPECT_TRUE(CQuillavenDoc::RestoredText(kept).EndsWith("\n" + kept)) << CQuillavenDoc::RestoredText(kept);
}

// In the edition that runs from a removable drive the record of the copy is
// relative to the drive, so that it leads to the files wherever the drive is
// mounted.
TEST_F(OpenDatabaseTest, PortableRecordIsRelativeToTheDrive)
{
    CKxConfig portable;
    portable.Init(CKxConfig::ModeFile, 0, true, ConfigPath());
    CQuillavenApp::ConnectConfig(&portable);
    ASSERT_TRUE(doc->OpenDatabase(path, true));
    EXPECT_EQ(portable.GetString("General", "BackupFile"), "./Logbook.bak");
    EXPECT_EQ(portable.GetString("General", "BackupDatabase"), "./Logbook.mdb");
    CString backup, database;
    ASSERT_TRUE(CQuillavenDoc::ReadBackupRecord(backup, database));
    EXPECT_EQ(backup, wxString::FromUTF8(dir.File("Logbook.bak")));
    EXPECT_EQ(database, path);
    doc->CloseDatabase(true);
    CQuillavenApp::ConnectConfig(config.get());
}

// The program's end closes the logbook while the configuration's writes are
// held until the end: the cleared record of the copy taken at opening must
// still reach the settings file at once, or an end that follows (the
// program killed during the backup) would have the next start offer that
// old copy as a restore. What was read from the file stays loaded.
TEST_F(OpenDatabaseTest, TheEndsCloseWritesTheClearedRecordAtOnceWhileOtherWritesAreHeld)
{
    Seed(0, true, {"06/01/2021 10:00:00"});
    CKxUserStore::SetFile(wxString::FromUTF8(dir.File("user/Quillaven.conf")));
    config = std::make_unique<CKxConfig>();
    config->Init(CKxConfig::ModeRegistry, 0, false);
    CQuillavenApp::ConnectConfig(config.get());
    const auto onDisk = [&](const char* section, const char* key) {
        wxFileConfig file(wxString(), wxString(), wxString::FromUTF8(dir.File("user/Quillaven.conf")), wxString(),
                          wxCONFIG_USE_LOCAL_FILE);
        return file.Read(wxString("/Software/Belquix/Quillaven/") + section + "/" + key, "-");
    };
    ASSERT_TRUE(doc->OpenDatabase(path, true));
    const wxString backup = wxString::FromUTF8(dir.File("Logbook.bak"));
    EXPECT_EQ(onDisk("General", "BackupFile"), backup);

    CKxUserStore::HoldWrites();
    config->SetInt("Settings", "x", 10);
    doc->CloseDatabase(false, false);
    EXPECT_FALSE(doc->GetConnection()->IsOpen());
    EXPECT_EQ(doc->GetLogData()->GetCount(), 1) << "kept for the process's end";
    EXPECT_EQ(onDisk("General", "BackupFile"), "");
    CString copy, database;
    EXPECT_FALSE(CQuillavenDoc::ReadBackupRecord(copy, database));
    config->SetInt("Settings", "y", 20);
    EXPECT_EQ(onDisk("Settings", "y"), "-") << "still held";
    EXPECT_TRUE(CKxUserStore::ReleaseWrites());
    EXPECT_EQ(onDisk("Settings", "y"), "20");
    CQuillavenApp::ConnectConfig(nullptr);
    config.reset();
    CKxUserStore::SetFile(CString());
}

// A logbook opened on a full disk: its copy cannot be made beside it. The
// pilot is told, with the reason, and no copy is recorded that a restore
// could offer. Where the full disk keeps the logbook from opening too, that
// is said once, with the same reason, and no report of the database layer
// ("disk I/O error") stands for it.
TEST_F(OpenDatabaseTest, ACopyNotMadeOnAFullDiskIsSaid)
{
    const std::string folder = dir.File("small");
    ::mkdir(folder.c_str(), 0700);
    const auto onFullDisk = [&](const std::function<bool()>& breakDisk) -> std::string {
        const wxString logbook = wxString::FromUTF8(folder + "/Flights.mdb");
        if (!CQuillavenDoc::CreateDatabase(logbook))
            return "no logbook";
        if (!breakDisk())
            return "the disk did not fill";
        MessageBoxRecorder boxes;
        const bool opened = doc->OpenDatabase(logbook, true);
        std::string said = opened ? "opened\n" : "not opened\n";
        for (const wxString& text : boxes.texts)
            said += std::string(text.utf8_str()) + "\n--\n";
        if (!Recorded("BackupFile").empty())
            said += "a copy is recorded\n";
        return said;
    };
    const std::string outcome = OnBrokenDisk(folder, 2 << 20, DiskFault::Full, onFullDisk);
    const size_t said = outcome.find("The safety copy \"" + folder +
                                     "/Flights.bak\" of the logbook could not be made when it was opened. There is no "
                                     "space left on the disk. Should the program end unexpectedly, the logbook "
                                     "cannot be restored from this copy.\n--\n");
    EXPECT_NE(said, std::string::npos) << outcome;
    EXPECT_EQ(outcome.find("The safety copy", said + 1), std::string::npos) << "said twice: " << outcome;
    EXPECT_EQ(outcome.find("a copy is recorded"), std::string::npos) << outcome;
    EXPECT_TRUE(outcome.rfind("opened\n", 0) == 0 ||
                outcome.find("\n--\nThe database '" + folder +
                          "/Flights.mdb' could not be opened. There is no space left on the disk.\n--\n") !=
                    std::string::npos)
        << outcome;
    EXPECT_EQ(outcome.find("ADO ERROR"), std::string::npos) << outcome;
}

// The copy cannot be put in place (a folder stands under its name) in a
// folder whose name holds "%20": the notice names the copy whole, and the
// reason inside it speaks the program's language, the system's words after
// it.
TEST_F(OpenDatabaseTest, TheCopyNotMadeIsSaidWholeInTheProgramsLanguage)
{
    const std::string folder = dir.File("Flight%20Logs");
    ::mkdir(folder.c_str(), 0700);
    const std::string copy = folder + "/Flights.bak";
    ::mkdir(copy.c_str(), 0700);
    const wxString logbook = wxString::FromUTF8(folder + "/Flights.mdb");
    ASSERT_TRUE(CQuillavenDoc::CreateDatabase(logbook));
    const struct
    {
        int language;
        std::string said;
    } cases[] = {
        {CTranslator::English, "The safety copy \"" + copy + "\" of the logbook could not be made when it was opened. \"" +
                                   copy + "\" could not be replaced (the system says: %s). Should the "
                                          "program end unexpectedly, the logbook cannot be restored from this copy."},
        {CTranslator::German, "Beim Öffnen des Logbuchs konnte seine Sicherheitskopie „" + copy +
                                  "“ nicht angelegt werden. „" + copy +
                                  "“ konnte nicht ersetzt werden (das System meldet: %s). Endet das "
                                  "Programm unerwartet, lässt sich das Logbuch nicht aus dieser Kopie wiederherstellen."},
    };
    for (const auto& c : cases)
    {
        CTranslator::SetLanguage(c.language);
        MessageBoxRecorder boxes;
        EXPECT_TRUE(doc->OpenDatabase(logbook, true));
        ASSERT_EQ(1u, boxes.texts.size());
        // The system's words, as the system gives them in this language.
        std::string said = c.said;
        said.replace(said.find("%s"), 2, std::string(wxSysErrorMsgStr(EISDIR).utf8_str()));
        EXPECT_EQ(said, std::string(boxes.texts[0].utf8_str()));
        doc->CloseDatabase(true);
    }
}

// A copy of the logbook ended midway by a kill (at an opening, a revert or
// a restore) leaves a temporary file of the logbook's size beside the copy
// or the logbook: the next opening removes it, and nothing else.
TEST_F(OpenDatabaseTest, AnOpeningRemovesTheCopyThatAKillLeftHalfMade)
{
    const struct
    {
        const char* name;
        bool removed;
    } cases[] = {
        {"Logbook.bak.tmpAb12Cd", true},  // the copy at an opening
        {"Logbook.mdb.tmpXy34Zw", true},  // a restore or a revert
        {"Logbook.bak.tmp", false},
        {"Logbook.bak.tmpAb12C", false},
        {"Logbook.bak.tmpAb12Cd7", false},
        {"Logbook.bak.tmpAb-2Cd", false},
        {"Other.bak.tmpAb12Cd", false},
        {"Logbook.bak.tmpHeld01", false}, // a copy under way: a process has it open
    };
    for (const auto& c : cases)
        std::ofstream(dir.File(c.name)) << std::string(4096, 'x');
    const std::string folderNamed = dir.File("Logbook.bak.tmpFolder");
    ::mkdir(folderNamed.c_str(), 0700);
    std::ifstream held(dir.File("Logbook.bak.tmpHeld01"));
    ASSERT_TRUE(held.is_open());

    ASSERT_TRUE(doc->OpenDatabase(path, true));
    for (const auto& c : cases)
        EXPECT_EQ(c.removed, !wxFileExists(wxString::FromUTF8(dir.File(c.name)))) << c.name;
    EXPECT_TRUE(wxDirExists(wxString::FromUTF8(folderNamed)));
    doc->CloseDatabase(true);
}
