#include "AppFixture.h"

#include "app/AutoBackup.h"
#include "bridge/KxZipper.h"
#include "core/AppLog.h"
#include "core/BackupSettings.h"

#include <wx/dir.h>
#include <wx/filefn.h>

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
    for (const auto& c : cases)
        EXPECT_EQ(GetBackupFileName("/logs/Flights.mdb", c.folder, c.type, moment), c.archive) << c.folder << c.type;
    EXPECT_EQ(GetBackupConfigSection(false), "Backup");
    EXPECT_EQ(GetBackupConfigSection(true), "Backup\\Computers\\" + CKxConfig::GetMachineName());
}

class AutoBackupTest : public AppFixture
{
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        backupFolder = wxString::FromUTF8(dir.File("backups"));
        ::mkdir(backupFolder.utf8_str(), 0700);
        StartAppLog(wxString::FromUTF8(logDir.Path()));
    }
    void TearDown() override
    {
        StopAppLog();
        AppFixture::TearDown();
    }
    void Configure(bool on, const wxString& folder, int type)
    {
        config->SetBool("Backup", "IsAutomatic", on);
        config->SetString("Backup", "Directory", folder);
        config->SetInt("Backup", "FilenameType", type);
    }
    // The log's lines without their time stamps.
    std::vector<std::string> LogLines()
    {
        std::vector<std::string> lines;
        const std::string text = ReadBytes(wxString::FromUTF8(logDir.File("Quillaven.log")));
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
    Configure(true, backupFolder + "/", 1);
    MessageBoxRecorder boxes;
    CheckAutomaticBackup(path);
    CheckAutomaticBackup(path);
    EXPECT_TRUE(boxes.texts.empty());
    const wxString archive = GetBackupFileName(path, backupFolder, 1);
    ASSERT_TRUE(wxFileExists(archive)) << archive;

    TempDir unpacked;
    ASSERT_TRUE(QuillavenBridge::CKxZipper::UnZip(archive.ToStdWstring(), wxString::FromUTF8(unpacked.Path()).ToStdWstring()));
    wxArrayString files;
    wxDir::GetAllFiles(wxString::FromUTF8(unpacked.Path()), &files, "*.mdb");
    EXPECT_EQ(files.size(), 2u);
    EXPECT_EQ(ValueOn(wxString::FromUTF8(unpacked.File("Logbook.mdb")), "SELECT COUNT(*) FROM Log"), "1");

    const std::vector<std::string> expected = {
        "Automatic backup", "BackupPath: " + std::string(archive.utf8_str()), "ZIP file created",
        "Database file written to ZIP file", "ZIP file closed"};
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
    EXPECT_TRUE(LogLines().empty());

    const wxString gone = backupFolder + "/deleted";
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

TEST_F(AutoBackupTest, ZipFailuresAreLoggedAndShown)
{
    Configure(true, backupFolder, 0);
    MessageBoxRecorder boxes;
    // The logbook file is gone: it cannot be added.
    CheckAutomaticBackup(wxString::FromUTF8(dir.File("Gone.mdb")));
    // Not a zip file where the archive should be: it cannot be opened.
    { std::ofstream(dir.File("backups/Logbook.zip")) << "not a zip"; }
    CheckAutomaticBackup(path);
    ASSERT_EQ(boxes.texts.size(), 2u);
    EXPECT_EQ(boxes.texts[0], CTranslator::GetText(5655));   // "The backup could not be created."
    const std::vector<std::string> lines = LogLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Backup failed due to zipping error"), 2);
    EXPECT_EQ(ReadBytes(backupFolder + "/Logbook.zip"), "not a zip");
}
