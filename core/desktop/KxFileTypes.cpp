/*
 * Goes from a file extension to a MIME type, from there to the desktop's default program, and from
 * a desktop file id to its command line. The type comes from the glob lists in the XDG data
 * folders, with a small built-in table behind them; the default program comes from GIO. The id
 * that GIO reports can be handed on to the search for a desktop file, which walks the same data
 * folders in the same order. Nothing is cached, so each question reads its sources again, and an
 * empty result means that nothing was found.
 */
#include "core/desktop/KxFileTypes.h"

#include "core/base/KxFileUtil.h"

#include <gio/gio.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <vector>

namespace {
// XDG data folders, the user's first.
std::vector<std::string> DataDirs()
{
    std::vector<std::string> dirs;
    std::string home = KxEnv("XDG_DATA_HOME");
    // A relative path is ignored here and in the list below, since it would depend on the working
    // directory.
    dirs.push_back((!home.empty() && home[0] == '/') ? home : KxHomeFolder() + "/.local/share");
    std::string system = KxEnv("XDG_DATA_DIRS");
    if (system.empty())
        system = "/usr/local/share:/usr/share";
    std::stringstream ss(system);
    std::string d;
    while (std::getline(ss, d, ':'))
        if (!d.empty() && d[0] == '/')
            dirs.push_back(d);
    return dirs;
}

std::string Lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// A desktop file id names applications/<id>; a "-" in the id may stand for
// a sub folder.
std::string FindDesktopFile(const std::string& id)
{
    // The id is appended to a folder path, so one that could lead out of applications/ finds
    // nothing.
    if (id.empty() || id.find("..") != std::string::npos || id[0] == '/')
        return std::string();
    for (const std::string& dir : DataDirs())
    {
        std::string path = dir + "/applications/" + id;
        struct stat st;
        if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            return path;
        std::string nested = id;
        // Dashes turn into slashes from the left and stay turned: "a-b-c.desktop" is tried as
        // "a/b-c.desktop", then "a/b/c.desktop". All forms are tried in one folder before the
        // next, so the user's own folder wins.
        for (size_t p = nested.find('-'); p != std::string::npos; p = nested.find('-', p + 1))
        {
            nested[p] = '/';
            path = dir + "/applications/" + nested;
            if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
                return path;
        }
    }
    return std::string();
}
} // namespace

std::string CKxFileTypes::MimeTypeOf(const std::string& extension)
{
    std::string ext = Lower(extension);
    if (!ext.empty() && ext[0] == '.')
        ext.erase(0, 1);
    if (ext.empty())
        return std::string();
    const std::string glob = "*." + ext;
    // The shared MIME database: lines "weight:type:glob[:flags]".
    int bestWeight = -1;
    std::string best;
    for (const std::string& dir : DataDirs())
    {
        std::ifstream in(dir + "/mime/globs2");
        std::string line;
        while (std::getline(in, line))
        {
            if (line.empty() || line[0] == '#')
                continue;
            size_t a = line.find(':');
            size_t b = a == std::string::npos ? a : line.find(':', a + 1);
            if (b == std::string::npos)
                continue;
            size_t c = line.find(':', b + 1);
            // In "50:application/pdf:*.pdf" a is 2 and b is 18; without a third colon the pattern
            // runs to the end of the line.
            std::string pattern = line.substr(b + 1, c == std::string::npos ? std::string::npos : c - b - 1);
            // A pattern flagged "cs" is compared as written with the lower-cased glob, so "*.C"
            // does not match here.
            bool caseSensitive = c != std::string::npos && line.find("cs", c) != std::string::npos;
            if ((caseSensitive ? pattern : Lower(pattern)) != glob)
                continue;
            int weight = std::atoi(line.substr(0, a).c_str());
            // At equal weight the earlier line stays; starting from -1 lets a weight of 0 count.
            if (weight > bestWeight)
            {
                bestWeight = weight;
                best = line.substr(a + 1, b - a - 1);
            }
        }
        // The first folder with a match decides, even if a later one holds a higher weight.
        if (!best.empty())
            break;
    }
    if (best.empty())
    {
        // The types the program asks for, should the database be missing.
        static const struct
        {
            const char* ext;
            const char* mime;
        } kKnown[] = {
            {"kml", "application/vnd.google-earth.kml+xml"},
            {"kmz", "application/vnd.google-earth.kmz"},
            {"gpx", "application/gpx+xml"},
            {"xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
            {"ods", "application/vnd.oasis.opendocument.spreadsheet"},
            {"pdf", "application/pdf"},
            {"txt", "text/plain"},
        };
        for (const auto& k : kKnown)
            if (ext == k.ext)
                best = k.mime;
    }
    return best;
}

// The desktop's default program for a MIME type, asked of GIO: it reads the
// same association files as xdg-mime (mimeapps.list of the desktops,
// defaults.list, mimeinfo.cache) inside the process, without a program run
// for the question. Empty when the type has none.
CKxFileTypes::DesktopProgram CKxFileTypes::DefaultProgramOf(const std::string& mime)
{
    // A MIME type is plain ASCII "type/subtype"; anything else is not asked.
    if (mime.empty() || mime[0] == '-' || mime.find('/') == std::string::npos ||
        mime.find_first_of(" \t\r\n") != std::string::npos)
        return DesktopProgram();
    gchar* type = g_content_type_from_mime_type(mime.c_str());
    GAppInfo* info = g_app_info_get_default_for_type(type ? type : mime.c_str(), FALSE);
    g_free(type);
    DesktopProgram program;
    if (info)
    {
        // Both strings belong to info and may be null, so they are copied before the reference is
        // released.
        if (const char* id = g_app_info_get_id(info))
            program.id = id;
        if (const char* command = g_app_info_get_commandline(info))
            program.command = command;
        g_object_unref(info);
    }
    return program;
}

CString CKxFileTypes::GetMimeType(const CString& extension)
{
    return wxString::FromUTF8(MimeTypeOf(std::string(extension.utf8_str())));
}

CString CKxFileTypes::GetDefaultApplication(const CString& mimeType)
{
    return wxString::FromUTF8(DefaultProgramOf(std::string(mimeType.utf8_str())).id);
}

CString CKxFileTypes::GetApplicationCommand(const CString& desktopId)
{
    std::string path = FindDesktopFile(std::string(desktopId.utf8_str()));
    if (path.empty())
        return CString();
    std::ifstream in(path);
    std::string line;
    bool inEntry = false;
    while (std::getline(in, line))
    {
        // With a carriage return left on, the group header would not compare equal.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && line[0] == '[')
        {
            // Other groups, such as desktop actions, can have an Exec line of their own, which
            // must not be taken.
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        // The match is at the line's start only, so "TryExec=" is passed over; field codes such as
        // %f stay in the result.
        if (inEntry && line.rfind("Exec=", 0) == 0)
            return wxString::FromUTF8(line.substr(5));
    }
    return CString();
}
