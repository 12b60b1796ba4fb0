/*
 * Checks the folders a U3 stick announces through environment variables, first with none given,
 * then with usable and overlong values. The flag passed to each getter decides whether the path
 * ends in a slash.
 */
#include "platform/KxU3.h"
#include "platform/ProgramFolder.h"
#include "support/EnvScope.h"

#include <gtest/gtest.h>
#include <wx/filename.h>

#include <cstdlib>
#include <string>

TEST(U3, FoldersFromTheEnvironmentWithTheirFallbacks)
{
    const wxString program = GetProgramFolder(false);
    wxFileName data = wxFileName::DirName(program + "/../Data");
    // The expected path is resolved too, since the getter returns it without dots: a program in
    // /opt/app gives /opt/Data.
    data.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    {
        EnvScope a("U3_APP_DATA_PATH", nullptr), d("U3_DEVICE_DOCUMENT_PATH", nullptr), h("U3_HOST_EXEC_PATH", nullptr),
            av("U3_IS_DEVICE_AVAILABLE", nullptr);
        EXPECT_FALSE(IsU3DeviceAvailable());
        EXPECT_EQ(GetU3AppDataPath(false), program);
        EXPECT_EQ(GetU3HostExecPath(true), program + "/");
        EXPECT_EQ(GetU3DeviceDocumentPath(true), data.GetPath() + "/");
        EXPECT_FALSE(GetU3DeviceDocumentPath(true).Contains(".."));
    }
    {
        const std::string tooLong = "/" + std::string(300, 'x');
        EnvScope a("U3_APP_DATA_PATH", "/media/u3/app/"), d("U3_DEVICE_DOCUMENT_PATH", "/media/u3/docs"),
            h("U3_HOST_EXEC_PATH", tooLong.c_str()), av("U3_IS_DEVICE_AVAILABLE", "");
        EXPECT_TRUE(IsU3DeviceAvailable());
        // The closing slash follows the flag, not the variable: it is removed here and added to
        // the documents path below.
        EXPECT_EQ(GetU3AppDataPath(false), "/media/u3/app");
        EXPECT_EQ(GetU3AppDataPath(true), "/media/u3/app/");
        EXPECT_EQ(GetU3DeviceDocumentPath(true), "/media/u3/docs/");
        EXPECT_EQ(GetU3HostExecPath(false), program); // too long: the program's folder
    }
}
