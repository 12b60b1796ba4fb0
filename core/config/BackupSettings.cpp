/*
 * Names backup archives, picks the configuration section for their settings and removes partial
 * archives. RemoveLeftoverArchives accepts the name shapes that GetBackupFileName builds, followed
 * by a six-character ending, so a change to one needs the same change in the other.
 */
#include "core/config/BackupSettings.h"

#include "core/config/KxConfig.h"
#include "platform/Seams.h"

#include <wx/filename.h>

#include <cctype>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

CString GetBackupFileName(const CString& databasePath, const CString& folder, int fileNameType,
                          const COleDateTime& moment)
{
    CString name = folder;
    if (!name.EndsWith("/"))
        name += "/";
    name += wxFileName(databasePath).GetName();
    // Type 1 adds the date and type 2 the date and time; any other type gives the bare name, the
    // same for each backup.
    if (fileNameType == 1 || fileNameType == 2)
        name += wxString::Format("_%04d_%02d_%02d", moment.GetYear(), moment.GetMonth(), moment.GetDay());
    if (fileNameType == 2)
        name += wxString::Format("_%02d_%02d_%02d", moment.GetHour(), moment.GetMinute(), moment.GetSecond());
    return name + ".zip";
}

CString GetBackupFileName(const CString& databasePath, const CString& folder, int fileNameType)
{
    return GetBackupFileName(databasePath, folder, fileNameType, KxNowLocal());
}

std::string GetBackupConfigSection(bool portable)
{
    // The portable form has a section per machine name, so computers sharing one store keep
    // separate settings.
    return portable ? "Backup\\Computers\\" + CKxConfig::GetMachineName() : std::string("Backup");
}

std::vector<wxString> RemoveLeftoverArchives(const wxString& folder, const CString& databasePath)
{
    std::vector<wxString> removed;
    const std::string stem(wxFileName(databasePath).GetName().utf8_str());
    // An empty stem would match the start of every name in the folder.
    if (stem.empty())
        return removed;
    DIR* dir = ::opendir(folder.utf8_str());
    if (!dir)
        return removed;
    auto isDigits = [](const std::string& text, size_t at, size_t count) {
        for (size_t i = at; i < at + count; ++i)
            if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i])))
                return false;
        return true;
    };
    while (const dirent* entry = ::readdir(dir))
    {
        const std::string name = entry->d_name;
        // <stem>[_yyyy_MM_dd[_HH_mm_ss]].zip.XXXXXX
        if (name.size() < stem.size() + 11 || name.compare(0, stem.size(), stem) != 0)
            continue;
        const std::string rest = name.substr(stem.size());
        const size_t zip = rest.rfind(".zip.");
        // ".zip." and six characters make 11, so nothing may follow them.
        if (zip == std::string::npos || rest.size() != zip + 11)
            continue;
        bool temporary = true;
        for (size_t i = zip + 5; i < rest.size(); ++i)
            temporary = temporary && std::isalnum(static_cast<unsigned char>(rest[i]));
        const std::string stamp = rest.substr(0, zip);
        // "_yyyy_MM_dd" is 11 characters long; "_HH_mm_ss" brings it to 20.
        const bool date = stamp.size() >= 11 && stamp[0] == '_' && isDigits(stamp, 1, 4) && stamp[5] == '_' &&
                          isDigits(stamp, 6, 2) && stamp[8] == '_' && isDigits(stamp, 9, 2);
        const bool dateTime = date && stamp.size() == 20 && stamp[11] == '_' && isDigits(stamp, 12, 2) &&
                              stamp[14] == '_' && isDigits(stamp, 15, 2) && stamp[17] == '_' && isDigits(stamp, 18, 2);
        // Other text before ".zip." may belong to another database: with the stem "log",
        // "log_old.zip.a1B2c3" leaves "_old" and is kept.
        if (!temporary || !(stamp.empty() || (date && stamp.size() == 11) || dateTime))
            continue;
        const std::string path = std::string(folder.utf8_str()) + "/" + name;
        struct stat st
        {
        };
        // lstat does not follow links, so a link is not removed.
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(path.c_str()) == 0)
            removed.push_back(wxString::FromUTF8(name.c_str()));
    }
    ::closedir(dir);
    return removed;
}
