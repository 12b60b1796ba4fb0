// What the screen shows of a window's inside, saved as a PNG file: the
// pictures taken for looking at by eye (the tests' shots and the gallery).
#pragma once

#include <wx/bitmap.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/window.h>

inline bool SaveWindowPicture(wxWindow* window, const wxString& path)
{
    const wxSize size = window->GetClientSize();
    if (size.x <= 0 || size.y <= 0)
        return false;
    wxBitmap bitmap(size.x, size.y);
    {
        wxMemoryDC mem(bitmap);
        wxClientDC client(window);
        mem.Blit(0, 0, size.x, size.y, &client, 0, 0);
    }
    return bitmap.SaveFile(path, wxBITMAP_TYPE_PNG);
}
