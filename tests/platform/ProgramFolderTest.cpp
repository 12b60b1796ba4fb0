/*
 * Checks the folder of the running program, with and without its closing slash, and the user data
 * folder, which follows XDG_DATA_HOME or else falls back to a path below HOME.
 */
#include "platform/ProgramFolder.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>

#include <cstdlib>
#include <string>

TEST(ProgramFolder, IsTheFolderOfTheRunningProgram)
{
    const wxString withSlash = GetProgramFolder(true);
    const wxString without = GetProgramFolder(false);
    EXPECT_TRUE(withSlash.EndsWith("/"));
    EXPECT_EQ(without + "/", withSlash);
    // Holds only while the test program itself is named platform_tests.
    EXPECT_TRUE(wxFileExists(withSlash + "platform_tests"));
}

TEST(ProgramFolder, UserDataFolderFollowsXdg)
{
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    // Copied, because setenv may invalidate the pointer getenv returned.
    const std::string saved = oldXdg ? oldXdg : "";
    const char* home = std::getenv("HOME");
    setenv("XDG_DATA_HOME", "/data/here", 1);
    EXPECT_EQ(GetUserDataFolder(), "/data/here/Quillaven");
    setenv("XDG_DATA_HOME", "relative/path", 1); // ignored, as the XDG rules say
    EXPECT_EQ(GetUserDataFolder(), wxString::FromUTF8(home ? home : "") + "/.local/share/Quillaven");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(GetUserDataFolder(), wxString::FromUTF8(home ? home : "") + "/.local/share/Quillaven");
    // If it was unset before, the unsetenv above already restored that.
    if (oldXdg)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
}
