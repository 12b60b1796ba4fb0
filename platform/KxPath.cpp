/*
 * Resolves a stored path against a folder by Unix rules, working on a copy with slashes; where
 * nothing is resolved, the caller's text comes back unchanged.
 */
#include "platform/KxPath.h"

#include <wx/filename.h>

wxString KxCombinePath(const wxString& folder, const wxString& path)
{
    if (path.empty())
        return path;
    wxString unixPath = path;
    unixPath.Replace("\\", "/");
    wxFileName name(unixPath, wxPATH_UNIX);
    if (name.IsAbsolute(wxPATH_UNIX))
        return path;
    if (!name.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE, folder, wxPATH_UNIX))
        return path;
    return name.GetFullPath(wxPATH_UNIX);
}
