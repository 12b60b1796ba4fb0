/*
 * Finds its folders anew at each call: the program's from the link Linux keeps to the running
 * executable, the user's from environment variables and then the password database. When nothing
 * is found both build on the current folder ".". The portable flag is separate state, atomic so
 * that threads may share it.
 */
#include "platform/ProgramFolder.h"

#include <atomic>
#include <climits>
#include <cstdlib>
#include <pwd.h>
#include <string>
#include <unistd.h>

wxString GetProgramFolder(bool withBackslash)
{
    // readlink writes no closing zero but returns the length, so the string is cut to n below; on
    // failure n is -1 and the folder stays ".".
    std::string path(PATH_MAX + 1, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", path.data(), PATH_MAX);
    std::string folder = ".";
    if (n > 0)
    {
        path.resize(static_cast<size_t>(n));
        const size_t slash = path.find_last_of('/');
        // "/opt/q/prog" gives "/opt/q"; "/prog" gives an empty folder, which becomes "/" below
        // even when no trailing slash was asked for.
        if (slash != std::string::npos)
            folder = slash == 0 ? std::string() : path.substr(0, slash);
    }
    wxString out = wxString::FromUTF8(folder.c_str());
    if (withBackslash || out.empty())
        out += "/";
    return out;
}

wxString GetUserDataFolder()
{
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // The XDG rules ignore a relative path.
    if (xdg && xdg[0] == '/')
        return wxString::FromUTF8(xdg) + "/Quillaven";
    const char* home = std::getenv("HOME");
    std::string base = home && *home ? home : "";
    if (base.empty())
    {
        if (const passwd* pw = ::getpwuid(::getuid()))
            base = pw->pw_dir ? pw->pw_dir : "";
    }
    if (base.empty())
        base = ".";
    return wxString::FromUTF8(base.c_str()) + "/.local/share/Quillaven";
}

namespace {
std::atomic<bool> g_portable{false};
}

bool IsPortableEdition() { return g_portable; }
void SetPortableEdition(bool portable) { g_portable = portable; }
