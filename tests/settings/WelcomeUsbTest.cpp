// The removable-drive welcome wizard's outcomes without windows: a new,
// copied or chosen logbook in the drive's data folder, first in the list of
// recent files; refusals and failures keep the wizard open.
#include "core/config/KxRecentFileList.h"
#include "settings/DlgWelcomeUSB.h"
#include "settings/DlgWelcomeUSBPageDatabase.h"
#include "SettingsFixture.h"

#include <wx/filefn.h>
#include <wx/filename.h>

#include <fstream>

namespace {
// The program path points into drive/bin of a temporary drive, and the data folder the tests
// expect is its sibling drive/Data. SetUp only remembers that path and does not create the folder.
class WelcomeUsbTest : public SettingsFixture
{
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        wxFileName::Mkdir(wxString::FromUTF8(dir.File("drive/bin")), 0700, wxPATH_MKDIR_FULL);
        QvSettingsHost().programPath = [this] { return wxString::FromUTF8(dir.File("drive/bin/quillaven")); };
        QvSettingsHost().isPortable = [] { return true; };
        data = wxString::FromUTF8(dir.File("drive/Data"));
    }

    // An empty list gives an empty string, so a test can check that nothing was recorded without
    // indexing past the end.
    CString First() { return config->GetRecentFileList()->GetSize() ? (*config->GetRecentFileList())[0] : CString(); }

    CString data;
};

TEST_F(WelcomeUsbTest, ANewLogbookIsCreatedInTheDataFolder)
{
    CDlgWelcomeUSB wizard(nullptr);
    CDlgWelcomeUSBPageDatabase* page = wizard.GetDatabasePage();
    EXPECT_EQ(CDlgWelcomeUSBPageDatabase::GetDataFolder(), data);
    // Blanks around the name are dropped and the missing extension is added, so the path ends in
    // Flights.mdb.
    page->FileName = " Flights ";
    ASSERT_TRUE(page->Validate());
    EXPECT_EQ(page->GetNewDatabasePath(), data + "/Flights.mdb");
    ASSERT_TRUE(wizard.CarryOut());
    EXPECT_TRUE(CQuillavenDoc::ReadSchemaVersion(data + "/Flights.mdb"));
    EXPECT_EQ(First(), data + "/Flights.mdb");
    // A second time the name is taken.
    page->FileName = "flights.MDB";
    // Where a file system ignores case, flights.MDB would be the file just created and this line
    // would fail.
    EXPECT_TRUE(page->Validate()); // another name on this file system
    page->FileName = "Flights.mdb";
    EXPECT_FALSE(page->Validate());
    EXPECT_TRUE(boxes.texts.back().StartsWith("The file \"")) << boxes.texts.back();
}

TEST_F(WelcomeUsbTest, ACopyNeverReplacesAFile)
{
    const CString source = wxString::FromUTF8(dir.File("home/Logbook.mdb"));
    wxFileName::Mkdir(wxString::FromUTF8(dir.File("home")), 0700, wxPATH_MKDIR_FULL);
    ASSERT_TRUE(CQuillavenDoc::CreateDatabase(source));
    CDlgWelcomeUSB wizard(nullptr);
    CDlgWelcomeUSBPageDatabase* page = wizard.GetDatabasePage();
    page->Choice = 1;
    page->CopySource = source;
    ASSERT_TRUE(page->Validate());
    // A file of that name appears after the check: it stays as it is.
    wxFileName::Mkdir(data, 0700, wxPATH_MKDIR_FULL);
    // The temporary stream closes at the end of the statement, so the four bytes are on disk
    // before the copy is tried. It creates no folders, hence the Mkdir before it.
    std::ofstream(std::string((data + "/Logbook.mdb").utf8_str())) << "mine";
    EXPECT_FALSE(wizard.CarryOut());
    EXPECT_EQ(wxFileName::GetSize(data + "/Logbook.mdb"), 4u);
    // A failed copy must not leave an entry in the recent files.
    EXPECT_EQ(First(), "");
    EXPECT_FALSE(page->Validate()); // now refused before copying
    wxRemoveFile(data + "/Logbook.mdb");
    // The failure leaves the wizard usable: once the name is free, the same choice and source
    // carry through.
    ASSERT_TRUE(wizard.CarryOut());
    EXPECT_TRUE(CQuillavenDoc::ReadSchemaVersion(data + "/Logbook.mdb"));
    EXPECT_EQ(First(), data + "/Logbook.mdb");
}

TEST_F(WelcomeUsbTest, ChecksOfCopyAndOpen)
{
    const CString text = wxString::FromUTF8(dir.File("note.txt"));
    std::ofstream(dir.File("note.txt")) << "not a logbook";
    // Choice 1 copies and 2 opens. The message is only a part of the expected text, which may also
    // name the file.
    const struct
    {
        int choice;
        CString path;
        const char* message;
    } cases[] = {
        {1, "", "Please enter a file."},
        {1, "/nowhere/Logbook.mdb", "The file \"/nowhere/Logbook.mdb\" does not exist."},
        {1, text, "is not a Quillaven database."},
        {2, "", "Please enter a file."},
        {2, text, "is not a Quillaven database."},
    };
    for (const auto& c : cases)
    {
        CDlgWelcomeUSB wizard(nullptr);
        CDlgWelcomeUSBPageDatabase* page = wizard.GetDatabasePage();
        page->Choice = c.choice;
        // Both fields get the path, so one table serves either choice.
        page->CopySource = page->OpenPath = c.path;
        EXPECT_FALSE(page->Validate()) << c.message;
        EXPECT_TRUE(boxes.texts.back().Contains(wxString::FromUTF8(c.message))) << boxes.texts.back();
    }
}
} // namespace
