// Pictures of windows for looking at by eye (cut labels, empty buttons,
// blank headers): saved as PNG files into the folder QV_SHOT_DIR names.
// Tests that take them are skipped when it is not set.
#pragma once

#include "ui/KxPropertySheet.h"
#include "support/WindowPicture.h"
#include "ui/UiTestSupport.h"

#include <wx/utils.h>

inline bool ShotsWanted() { return wxGetEnv("QV_SHOT_DIR", nullptr); }

inline void Shoot(wxWindow* window, const wxString& name)
{
    wxString folder;
    wxGetEnv("QV_SHOT_DIR", &folder);
    window->Raise();
    window->Refresh();
    window->Update();
    Pump(150);
    SaveWindowPicture(window, folder + "/" + name + ".png");
}

// Every page of a sheet or wizard, as name-0, name-1, ...
inline void ShootPages(CKxPropertySheet& sheet, const wxString& name)
{
    sheet.Show();
    Pump(100);
    for (int i = 0; i < sheet.GetPageCount(); ++i)
    {
        sheet.SetActivePage(i);
        Shoot(&sheet, wxString::Format("%s-%d", name, i));
    }
    sheet.Hide();
}
