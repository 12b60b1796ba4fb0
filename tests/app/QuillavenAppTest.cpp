/*
 * Checks the static helpers of CQuillavenApp that choose folders and connect the configuration
 * store. Folder results depend on environment variables, so EnvScope points these into a fresh
 * TempDir for each check. ConnectConfig sets the global g_pConfig, which the translator, the UI
 * helpers and CQuillavenDoc then read, so the tests that connect a local store detach it again
 * with nullptr before it goes out of scope.
 */
#include "app/QuillavenApp.h"
#include "core/config/AppConfig.h"
#include "core/config/KxConfig.h"
#include "core/text/Translator.h"
#include "model/QuillavenDoc.h"
#include "platform/ProgramFolder.h"
#include "support/EnvScope.h"
#include "support/TempDir.h"
#include "ui/UiServices.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>

namespace {
// A path that cannot be examined gives 0, so a missing folder fails the comparison with 0700
// instead of passing by chance.
unsigned ModeOf(const wxString& path)
{
    struct stat st
    {
    };
    return ::stat(path.utf8_str(), &st) == 0 ? (st.st_mode & 0777) : 0;
}
} // namespace

TEST(QuillavenApp, TemporaryFolderIsPrivateAndMadeOnFirstUse)
{
    TempDir dir;
    const wxString cache = wxString::FromUTF8(dir.File("cache"));
    EnvScope xdg("XDG_CACHE_HOME", dir.File("cache"));
    const wxString folder = CQuillavenApp::TempFolderOf(false);
    EXPECT_EQ(folder, cache + "/Belquix");
    EXPECT_TRUE(wxDirExists(folder));
    EXPECT_EQ(ModeOf(folder), 0700u);
    EXPECT_EQ(CQuillavenApp::TempFolderOf(false), folder); // second call: the same folder

    // Smart drive: the host program folder's "temp".
    EnvScope host("U3_HOST_EXEC_PATH", dir.Path() + "/");
    EXPECT_EQ(CQuillavenApp::TempFolderOf(true), wxString::FromUTF8(dir.File("temp")));

    // A folder that cannot be made: its parent.
    {
        // A plain file stands where a folder is needed, so no "temp" can be made below it and the
        // file's own path is expected back.
        std::FILE* f = std::fopen(dir.File("plainfile").c_str(), "w");
        std::fclose(f);
    }
    EnvScope blocked("U3_HOST_EXEC_PATH", dir.File("plainfile"));
    EXPECT_EQ(CQuillavenApp::TempFolderOf(true), wxString::FromUTF8(dir.File("plainfile")));
}

TEST(QuillavenApp, DatabaseFolderPerEdition)
{
    TempDir dir;
    CKxConfig config;
    config.Init(CKxConfig::ModeFile, 0, false, wxString::FromUTF8(dir.File("Quillaven.config")));
    CQuillavenApp::ConnectConfig(&config);

    wxFileName data = wxFileName::DirName(GetProgramFolder(true) + "../Data/");
    // The expected path must lose its "../" first, because the comparison is by text.
    data.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    EXPECT_EQ(CQuillavenApp::DatabaseFolderOf(true, false, false), data.GetPath());

    {
        EnvScope docs("U3_DEVICE_DOCUMENT_PATH", dir.Path());
        CTranslator::SetLanguage(1);
        EXPECT_EQ(CQuillavenApp::DatabaseFolderOf(true, true, true), wxString::FromUTF8(dir.Path()) + "/Quillaven/");
        CTranslator::SetLanguage(0);
        EXPECT_EQ(CQuillavenApp::DatabaseFolderOf(true, true, false), wxString::FromUTF8(dir.Path()) + "/Vantelbo");
    }

    // The stored folder ends in a slash; the last argument decides whether the result keeps it,
    // giving "/logbooks" for false and "/logbooks/" for true.
    config.SetString("RecentDirectories", "Database", "/logbooks/");
    EXPECT_EQ(CQuillavenApp::DatabaseFolderOf(false, false, false), "/logbooks");
    EXPECT_EQ(CQuillavenApp::DatabaseFolderOf(false, false, true), "/logbooks/");
    CQuillavenApp::ConnectConfig(nullptr);
    EXPECT_EQ(g_pConfig, nullptr);
}

TEST(QuillavenApp, ConfigurationReachesTranslatorToolkitAndDocument)
{
    TempDir dir;
    CKxConfig config;
    config.Init(CKxConfig::ModeFile, 0, false, wxString::FromUTF8(dir.File("Quillaven.config")));
    config.SetInt("Settings", "Language", 1);
    config.SetBool("Dialogs\\Settings", "IsCostActive", true);
    config.SetInt("Columns", "Width", 77);

    CQuillavenApp::ConnectConfig(&config);
    EXPECT_EQ(g_pConfig, &config);
    CTranslator::LoadLanguage();
    EXPECT_EQ(CTranslator::GetLanguage(), 1);
    // Setting the language also writes it to the connected store, so the 1 saved above reads back
    // as 0.
    CTranslator::SetLanguage(0);
    EXPECT_EQ(config.GetInt("Settings", "Language", -1), 0);
    EXPECT_EQ(UiConfigGetInt("Columns", "Width", 0), 77);
    {
        CQuillavenDoc doc; // no logbook open: the switch comes from the store
        EXPECT_TRUE(doc.IsCostActive());
        EXPECT_FALSE(doc.IsAircraftLogActive());
    }

    // Without a store the caller's default comes back, here 0 instead of the stored 77.
    CQuillavenApp::ConnectConfig(nullptr);
    EXPECT_EQ(UiConfigGetInt("Columns", "Width", 0), 0);
    CQuillavenDoc doc;
    EXPECT_FALSE(doc.IsCostActive());
}
