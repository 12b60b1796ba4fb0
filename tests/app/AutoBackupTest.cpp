/*
 * Runs CheckAutomaticBackup() on real logbook files and checks what it leaves behind: the ZIP
 * archive, the lines in the application log and the message boxes. The fixture adds a backup
 * folder and a running log to AppFixture. A test sets the options with Configure(), creates a
 * MessageBoxRecorder before the backup runs, and then reads the results back from disk and through
 * LogLines(). The two disk tests at the end pass their steps to OnBrokenDisk() as a function that
 * returns the message texts, and judge that text afterwards.
 */
#include "AppFixture.h"
#include "support/Capture.h"
#include "support/SmallDisk.h"

#include "app/AutoBackup.h"
#include "bridge/KxZipper.h"
#include "core/base/AppLog.h"
#include "core/config/BackupSettings.h"

#include <sqlite3.h>
#include <wx/dir.h>
#include <wx/filefn.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <regex>
#include <sys/stat.h>
#include <unistd.h>

TEST(BackupSettings, ArchiveNameAndSection)
{
    const COleDateTime moment(2024, 3, 7, 18, 5, 9);
    const struct
    {
        const char* folder;
        int type;
        const char* archive;
    } cases[] = {
        {"/backup", 0, "/backup/Flights.zip"},
        {"/backup/", 0, "/backup/Flights.zip"},
        {"/backup", 1, "/backup/Flights_2024_03_07.zip"},
        {"/backup", 2, "/backup/Flights_2024_03_07_18_05_09.zip"},
        {"/backup", 7, "/backup/Flights.zip"},
    };
    // Type 1 adds the date and type 2 the date and time, while the unknown type 7 falls back to
    // the plain name of type 0. A slash at the end of the folder is not doubled.
    for (const auto& c : cases)
        EXPECT_EQ(GetBackupFileName("/logs/Flights.mdb", c.folder, c.type, moment), c.archive) << c.folder << c.type;
    EXPECT_EQ(GetBackupConfigSection(false), "Backup");
    // This section depends on the computer the test runs on, so the expected text is built from
    // the machine name.
    EXPECT_EQ(GetBackupConfigSection(true), "Backup\\Computers\\" + CKxConfig::GetMachineName());
}

class AutoBackupTest : public AppFixture
{
protected:
    void SetUp() override
    {
        // The base comes first: it creates the logbook and the configuration store that
        // Configure() writes to. The log gets a folder of its own, apart from the logbook and the
        // archives.
        AppFixture::SetUp();
        backupFolder = wxString::FromUTF8(dir.File("backups"));
        ::mkdir(backupFolder.utf8_str(), 0700);
        StartAppLog(wxString::FromUTF8(logDir.Path()));
    }
    void TearDown() override
    {
        // Reverse order of SetUp(). The log stops while logDir still exists, as members are
        // destroyed only after TearDown().
        StopAppLog();
        AppFixture::TearDown();
    }
    void Configure(bool on, const wxString& folder, int type)
    {
        // Writes to the section that GetBackupConfigSection(false) names, in the store AppFixture
        // connected as the main one. That is how the settings reach CheckAutomaticBackup(), which
        // is given only the logbook's path.
        config->SetBool("Backup", "IsAutomatic", on);
        config->SetString("Backup", "Directory", folder);
        config->SetInt("Backup", "FilenameType", type);
    }
    // The log's lines without their time stamps.
    std::vector<std::string> LogLines()
    {
        std::vector<std::string> lines;
        // The log is still running at this point, so its lines must reach the file as they are
        // written and not only when it stops.
        const std::string text = ReadBytes(wxString::FromUTF8(logDir.File("Quillaven.log")));
        // Captures the text between stamp and line end: "03/07/24 18:05:09 ZIP file closed" gives
        // "ZIP file closed". Text that does not have this form is passed over without an error.
        std::regex line(R"(\d\d/\d\d/\d\d \d\d:\d\d:\d\d (.*)\r\n)");
        for (std::sregex_iterator it(text.begin(), text.end(), line), end; it != end; ++it)
            lines.push_back((*it)[1]);
        return lines;
    }
    TempDir logDir;
    wxString backupFolder;
};

TEST_F(AutoBackupTest, SameDayArchiveGrowsByOneEntryPerClose)
{
    Seed(0, true, {"06/01/2021 10:00:00"});
    // The folder is set with a slash at its end, while the expected name below is built without
    // one; both must lead to the same archive. Type 1 names it by date, so two backups on one day
    // share it.
    Configure(true, backupFolder + "/", 1);
    MessageBoxRecorder boxes;
    CheckAutomaticBackup(path);
    CheckAutomaticBackup(path);
    EXPECT_TRUE(boxes.texts.empty());
    const wxString archive = GetBackupFileName(path, backupFolder, 1);
    ASSERT_TRUE(wxFileExists(archive)) << archive;

    TempDir unpacked;
    ASSERT_TRUE(
        QuillavenBridge::CKxZipper::UnZip(archive.ToStdWstring(), wxString::FromUTF8(unpacked.Path()).ToStdWstring()));
    wxArrayString files;
    wxDir::GetAllFiles(wxString::FromUTF8(unpacked.Path()), &files, "*.mdb");
    // Two files mean that the second backup added an entry under another name and did not replace
    // the first.
    EXPECT_EQ(files.size(), 2u);
    EXPECT_EQ(ValueOn(wxString::FromUTF8(unpacked.File("Logbook.mdb")), "SELECT COUNT(*) FROM Log"), "1");

    const std::vector<std::string> expected = {"Automatic backup", "BackupPath: " + std::string(archive.utf8_str()),
                                               "ZIP file created", "Database file written to ZIP file",
                                               "ZIP file closed"};
    // Each backup logs the same five lines, including "ZIP file created" when the archive is
    // already there.
    std::vector<std::string> twice = expected;
    twice.insert(twice.end(), expected.begin(), expected.end());
    EXPECT_EQ(LogLines(), twice);
}

TEST_F(AutoBackupTest, SwitchedOffOrNoFolderMakesNoArchive)
{
    MessageBoxRecorder boxes;
    Configure(false, backupFolder, 0);
    CheckAutomaticBackup(path);
    EXPECT_TRUE(boxes.texts.empty());
    // When switched off, the backup does not even log its opening line.
    EXPECT_TRUE(LogLines().empty());

    const wxString gone = backupFolder + "/deleted";
    // A folder that is missing and one that was never set each give a message of their own, in
    // this order.
    for (const wxString& folder : {gone, wxString()})
    {
        Configure(true, folder, 0);
        CheckAutomaticBackup(path);
    }
    ASSERT_EQ(boxes.texts.size(), 2u);
    EXPECT_TRUE(boxes.texts[0].Contains(gone + "\n")) << boxes.texts[0];
    EXPECT_TRUE(boxes.texts[1].StartsWith("The directory for the backup does not exist")) << boxes.texts[1];
    EXPECT_FALSE(wxFileExists(backupFolder + "/Logbook.zip"));
}

TEST_F(AutoBackupTest, FailuresNameFolderAndReasonInTheProgramsLanguage)
{
    Configure(true, backupFolder, 0);
    MessageBoxRecorder boxes;
    // The logbook file is gone: it cannot be added.
    CheckAutomaticBackup(wxString::FromUTF8(dir.File("Gone.mdb")));
    // Not a zip file where the archive should be: it cannot be opened.
    {
        // The temporary stream is destroyed at the end of this statement, so the bytes are in the
        // file before the backup tries to open it.
        std::ofstream(dir.File("backups/Logbook.zip")) << "not a zip";
    }
    CheckAutomaticBackup(path);
    CTranslator::SetLanguage(0);
    CheckAutomaticBackup(path);
    ASSERT_EQ(boxes.texts.size(), 3u);
    // The first two messages came up in English. The search for the German word makes sure that no
    // text of the other language slips into the reason.
    for (size_t i = 0; i < 2; ++i)
    {
        EXPECT_TRUE(
            boxes.texts[i].StartsWith("The backup could not be created.\n\nFolder: " + backupFolder + "\nReason: "))
            << boxes.texts[i];
        EXPECT_FALSE(boxes.texts[i].Contains(wxString::FromUTF8("Datensicherung"))) << boxes.texts[i];
    }
    EXPECT_TRUE(boxes.texts[0].Contains("Gone.mdb")) << boxes.texts[0];
    EXPECT_TRUE(boxes.texts[1].Contains("Logbook.zip")) << boxes.texts[1];
    EXPECT_TRUE(
        boxes.texts[2].StartsWith(wxString::FromUTF8("Die Datensicherung konnte nicht erstellt werden.\n\nOrdner: ") +
                                  backupFolder + "\nGrund: "))
        << boxes.texts[2];
    const std::vector<std::string> lines = LogLines();
    // The log text does not follow the language: the third failure, reported in German, is logged
    // with the same English line.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Backup failed due to zipping error"), 3);
    EXPECT_EQ(ReadBytes(backupFolder + "/Logbook.zip"), "not a zip");
}

// A new logbook, data entered, a print read from it, the logbook closed: the
// archive holds the logbook as it was when closed (read back by the sqlite3
// program, table by table), and no side file is left beside it. The archive
// of an interrupted backup is removed; other files stay.
TEST_F(AutoBackupTest, ArchiveHoldsTheLogbookAsClosedAfterAPrint)
{
    ASSERT_EQ(std::system("command -v sqlite3 >/dev/null 2>&1"), 0) << "needs the sqlite3 program (scripts/setup.sh)";
    MessageBoxRecorder boxes;
    ASSERT_TRUE(doc->OpenDatabase(path, true));
    ASSERT_TRUE(doc->GetSettings()->Save(doc->GetConnection()));
    // A statement kept prepared, as a collection keeps its store statements.
    CKxDbPreparedCommand insert(doc->GetConnection(),
                                "INSERT INTO Person(Name,IsChanged,IsActive,Flags) VALUES(?,1,1,1)");
    insert.BindString(1, "Before the print", false);
    ASSERT_TRUE(insert.Execute());
    {
        // What a print, preview or PDF does: a read-only connection of its own.
        KxDbSession print;
        // This session ends with the block, so its connection is gone before the next row is
        // written.
        ASSERT_TRUE(print.Open(path, true));
        ASSERT_TRUE(print.RunNative("SELECT * FROM Person"));
    }
    insert.BindString(1, "After the print", false);
    ASSERT_TRUE(insert.Execute());
    // The prepared insert is still alive here and must not keep the database open. SQLite removes
    // the -wal and -shm files when the last connection closes properly, so their absence shows
    // that it did.
    doc->CloseDatabase(false);
    for (const char* side : {"-wal", "-shm"})
        EXPECT_FALSE(wxFileExists(path + side)) << side;

    // Leftovers carry an archive name of this logbook, a dot and six lower-case letters or digits.
    // Those with a date or time in the name go too, although the backup below runs with type 0.
    const std::string unfinished[] = {"Logbook.zip.a1b2c3", "Logbook_2024_03_07_18_05_09.zip.zz9x0q",
                                      "Logbook_2024_03_07.zip.000000"};
    // Each name misses the pattern in one way: a suffix of four characters, another logbook,
    // "notes" where a date belongs, and no archive name at all.
    const std::string kept[] = {"Logbook.zip.keep", "Other.zip.a1b2c3", "Logbook_notes.zip.a1b2c3", "Logbook.txt"};
    for (const std::string& name : unfinished)
        std::ofstream(dir.File("backups/" + name)) << "partial archive";
    for (const std::string& name : kept)
        std::ofstream(dir.File("backups/" + name)) << "the user's";

    Configure(true, backupFolder, 0);
    CheckAutomaticBackup(path);
    // The streamed front() is evaluated only if the check fails, and then there is at least one
    // text.
    EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front();
    for (const std::string& name : unfinished)
        EXPECT_FALSE(wxFileExists(wxString::FromUTF8(dir.File("backups/" + name)))) << name;
    for (const std::string& name : kept)
        EXPECT_TRUE(wxFileExists(wxString::FromUTF8(dir.File("backups/" + name)))) << name;

    TempDir unpacked;
    ASSERT_TRUE(QuillavenBridge::CKxZipper::UnZip((backupFolder + "/Logbook.zip").ToStdWstring(),
                                                  wxString::FromUTF8(unpacked.Path()).ToStdWstring()));
    const std::string copy = unpacked.File("Logbook.mdb");
    const std::string original(path.utf8_str());
    const std::string dumped = Capture("sqlite3 '" + copy + "' .dump");
    EXPECT_EQ(dumped, Capture("sqlite3 '" + original + "' .dump"));
    // Equal dumps alone would also result if both calls printed nothing. These rows prove that
    // there is content, including the entry made after the print.
    EXPECT_EQ(Capture("sqlite3 '" + copy + "' 'SELECT COUNT(*) FROM Settings; SELECT Name FROM Person ORDER BY Id;'"),
              "1\nBefore the print\nAfter the print\n");
}

// A logbook on a disk that filled up while the program ran: the journal
// beside it cannot be written into it at the backup. The backup fails and
// names the full disk, in the program's language; the logbook and its
// journal stay as they were.
TEST_F(AutoBackupTest, AFullDiskIsNamedAsTheReason)
{
    ::mkdir(dir.File("small").c_str(), 0700);
    // Fatal assertions need a function returning void, so a step that fails returns a short text
    // instead. The checks on the outcome then fail and print it.
    const auto onFullDisk = [&](const std::function<bool()>& breakDisk) -> std::string {
        const std::string logbook = dir.File("small/Logbook.mdb");
        if (!CQuillavenDoc::CreateDatabase(wxString::FromUTF8(logbook.c_str())))
            return "no logbook";
        // Entries saved into the journal and not yet into the file, as after a crash.
        sqlite3* raw = nullptr;
        if (sqlite3_open(logbook.c_str(), &raw) != SQLITE_OK)
            return "not opened";
        // Without this switch, closing the last connection would write the journal into the file
        // and delete it, leaving the backup nothing to do on the full disk.
        sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        // 300 rows of 1000 bytes make a journal of at least 300,000 bytes, yet stay below the 1000
        // pages at which SQLite by default writes it into the file by itself.
        const int rc = sqlite3_exec(raw,
                                    "PRAGMA journal_mode=WAL; CREATE TABLE Saved(B BLOB); WITH RECURSIVE n(i) AS "
                                    "(SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<300) "
                                    "INSERT INTO Saved SELECT randomblob(1000) FROM n;",
                                    nullptr, nullptr, nullptr);
        sqlite3_close(raw);
        if (rc != SQLITE_OK)
            return "no entries";
        const std::string journal = ReadBytes(wxString::FromUTF8((logbook + "-wal").c_str()));
        // The disk is filled only now, since creating the logbook and its journal needs room.
        if (journal.empty() || !breakDisk())
            return "the disk did not fill";
        // The backup folder lies outside the small disk, so the failure comes from the logbook's
        // side and not from writing the archive.
        Configure(true, backupFolder, 0);
        CTranslator::SetLanguage(CTranslator::German);
        MessageBoxRecorder boxes;
        CheckAutomaticBackup(wxString::FromUTF8(logbook.c_str()));
        if (boxes.texts.size() != 1)
            return "messages: " + std::to_string(boxes.texts.size());
        if (ReadBytes(wxString::FromUTF8((logbook + "-wal").c_str())) != journal)
            return "the journal changed";
        return std::string(boxes.texts[0].utf8_str());
    };
    const std::string outcome = OnBrokenDisk(dir.File("small"), 2 << 20, DiskFault::Full, onFullDisk);
    EXPECT_NE(outcome.find("Grund: Die Datenbank \""), std::string::npos) << outcome;
    EXPECT_NE(outcome.find("Auf dem Datenträger ist kein Platz mehr frei."), std::string::npos) << outcome;
    // A full disk must not be reported as a file in use by another program.
    EXPECT_EQ(outcome.find("anderen Programm"), std::string::npos) << outcome;
}

// A backup folder on a disk that is mounted read-only: the backup fails
// before any archive is begun and names the write-protected disk, in the
// program's language; the logbook stays as it was.
TEST_F(AutoBackupTest, AReadOnlyBackupDiskIsNamedAsTheReason)
{
    const std::string folder = dir.File("readonly");
    ::mkdir(folder.c_str(), 0700);
    const std::string before = ReadBytes(path);
    const auto onProtectedDisk = [&](const std::function<bool()>& breakDisk) -> std::string {
        if (!breakDisk())
            return std::string("not read-only: ") + std::strerror(errno);
        Configure(true, wxString::FromUTF8(folder.c_str()), 0);
        MessageBoxRecorder boxes;
        std::string texts;
        for (int language : {CTranslator::English, CTranslator::German})
        {
            CTranslator::SetLanguage(language);
            CheckAutomaticBackup(path);
        }
        // The mark after each message lets the checks below prove that the reason is its last
        // sentence, with nothing following it.
        for (const wxString& text : boxes.texts)
            texts += std::string(text.utf8_str()) + "\n--\n";
        return texts;
    };
    const std::string outcome = OnBrokenDisk(folder, 1 << 20, DiskFault::WriteProtected, onProtectedDisk);
    EXPECT_NE(outcome.find("Reason: The disk is write-protected.\n--\n"), std::string::npos) << outcome;
    EXPECT_NE(outcome.find("Grund: Der Datenträger ist schreibgeschützt.\n--\n"), std::string::npos) << outcome;
    EXPECT_EQ(ReadBytes(path), before);
}
