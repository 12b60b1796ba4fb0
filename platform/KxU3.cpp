/*
 * Answers folder questions from environment variables, with a fallback derived from the program's
 * folder. Each path, whatever its source, passes through the same step that settles its trailing
 * slash.
 */
#include "platform/KxU3.h"

#include "platform/ProgramFolder.h"

#include <wx/filename.h>

#include <cstdlib>
#include <cstring>

namespace {
// Paths of the platform fit in 260 characters; a longer value is not taken.
constexpr size_t kMaxPath = 260;

wxString WithSlash(wxString path, bool withSlash)
{
    // The length test keeps the root "/" whole; "/data//" becomes "/data" and gets one slash back
    // if asked for.
    while (path.length() > 1 && path.EndsWith("/"))
        path.RemoveLast();
    if (withSlash && !path.EndsWith("/"))
        path += "/";
    return path;
}

bool FromEnvironment(const char* name, wxString& value)
{
    const char* text = std::getenv(name);
    // A value of 260 bytes or more counts as missing, and the caller's string stays untouched for
    // the fallback.
    if (!text || std::strlen(text) >= kMaxPath)
        return false;
    value = wxString::FromUTF8(text);
    return true;
}
} // namespace

bool IsU3DeviceAvailable() { return std::getenv("U3_IS_DEVICE_AVAILABLE") != nullptr; }

wxString GetU3AppDataPath(bool withBackslash)
{
    wxString path;
    if (!FromEnvironment("U3_APP_DATA_PATH", path))
        path = GetProgramFolder(false);
    return WithSlash(path, withBackslash);
}

wxString GetU3DeviceDocumentPath(bool withBackslash)
{
    wxString path;
    if (!FromEnvironment("U3_DEVICE_DOCUMENT_PATH", path))
    {
        // With the program in "/opt/app/", "/opt/app/../Data/" is reduced to "/opt/Data".
        wxFileName data = wxFileName::DirName(GetProgramFolder(true) + "../Data/");
        data.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
        path = data.GetPath();
    }
    return WithSlash(path, withBackslash);
}

wxString GetU3HostExecPath(bool withBackslash)
{
    wxString path;
    if (!FromEnvironment("U3_HOST_EXEC_PATH", path))
        path = GetProgramFolder(false);
    return WithSlash(path, withBackslash);
}
