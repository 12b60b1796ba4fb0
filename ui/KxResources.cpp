/*
 * Finds numbered pictures on disk and hands them out as a path, raw bytes or a scaled bitmap.
 * Every lookup goes through KxFindPictureFile, which walks the list from Folders; a picture that
 * is not found comes back as an empty path, false or an invalid bitmap, with no message from here.
 */
#include "ui/KxResources.h"

#include <wx/filename.h>
#include <wx/icon.h>
#include <wx/image.h>
#include <wx/stdpaths.h>
#include <wx/toplevel.h>
#include <wx/wfstream.h>

#include <mutex>

namespace {
wxString g_override;

// Built anew for each lookup, so a changed override counts from the next one; earlier entries win.
std::vector<wxString> Folders()
{
    std::vector<wxString> folders;
    if (!g_override.empty())
        folders.push_back(g_override);
    const wxFileName exe(wxStandardPaths::Get().GetExecutablePath());
    folders.push_back(exe.GetPath() + "/res");
    folders.push_back(exe.GetPath() + "/../share/quillaven/res");
#ifdef QV_RES_SOURCE_DIR
    folders.push_back(QV_RES_SOURCE_DIR);
#endif
    return folders;
}
} // namespace

void KxEnsureImageHandlers()
{
    static std::once_flag once;
    std::call_once(once, [] { wxInitAllImageHandlers(); });
}

void KxSetResourceFolder(const wxString& folder) { g_override = folder; }

wxString KxFindPictureFile(int id)
{
    if (id <= 0)
        return wxString();
    static const char* const extensions[] = {"png", "jpg", "bmp", "ico"};
    for (const wxString& folder : Folders())
    {
        // Folder outranks extension: for id 12, an override's 12.ico is taken before a later
        // folder's 12.png.
        for (const char* ext : extensions)
        {
            const wxString path = wxString::Format("%s/pictures/%d.%s", folder, id, ext);
            if (wxFileName::FileExists(path))
                return path;
        }
    }
    return wxString();
}

bool KxReadPictureBytes(int id, std::vector<char>& bytes)
{
    bytes.clear();
    const wxString path = KxFindPictureFile(id);
    if (path.empty())
        return false;
    wxFFileInputStream in(path);
    if (!in.IsOk())
        return false;
    const wxFileOffset size = in.GetLength();
    if (size <= 0)
        return false;
    bytes.resize(static_cast<size_t>(size));
    in.Read(bytes.data(), bytes.size());
    // A short read counts as failure, and the buffer is emptied so that no partial picture
    // remains.
    if (in.LastRead() != bytes.size())
    {
        bytes.clear();
        return false;
    }
    return true;
}

wxBitmap KxLoadIcon(int id, int width, int height)
{
    const wxString path = KxFindPictureFile(id);
    if (path.empty())
        return wxBitmap();
    KxEnsureImageHandlers();
    wxImage image;
    {
        // Silences wxWidgets' log messages for this block only; the caller learns of a failed load
        // from the invalid bitmap.
        wxLogNull quiet;
        if (!image.LoadFile(path))
            return wxBitmap();
    }
    // Scales to exactly the requested size without keeping proportions: 32x16 asked as 16x16 is
    // squeezed in width.
    if (image.GetWidth() != width || image.GetHeight() != height)
        image.Rescale(width, height, wxIMAGE_QUALITY_HIGH);
    return wxBitmap(image);
}

void KxSetSmallIcon(wxTopLevelWindow* window, int id)
{
    const wxBitmap small = KxLoadIcon(id, 16, 16);
    if (!small.IsOk())
        return;
    wxIcon icon;
    icon.CopyFromBitmap(small);
    window->SetIcon(icon);
}
