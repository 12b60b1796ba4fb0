// The dialogs' pages as the pilot sees them: every text broken into lines
// shows whole, checked on every page; and pictures of the windows for
// looking at by eye (cut labels, empty buttons, blank headers), saved as PNG
// files into the folder QV_SHOT_DIR names when it is set.
#pragma once

#include "ui/KxPropertySheet.h"
#include "support/WindowPicture.h"
#include "ui/UiTestSupport.h"

#include <gtest/gtest.h>
#include <wx/dcclient.h>
#include <wx/stattext.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

inline bool ShotsWanted() { return wxGetEnv("QV_SHOT_DIR", nullptr); }

// Every static text of the window shown in more than one line (wrapped at
// its width by the toolkit or by the program, or with lines of its own) is
// whole: measured with its font, each line fits its width and all lines its
// height, and the text lies inside each window that holds it.
inline void ExpectWrappedTextsWhole(wxWindow* window, const wxString& where)
{
    for (wxWindow* child : window->GetChildren())
    {
        if (child->IsTopLevel())
            continue;
        ExpectWrappedTextsWhole(child, where);
        auto* text = dynamic_cast<wxStaticText*>(child);
        if (!text || !text->IsShownOnScreen() || !text->GetLabelText().Contains('\n'))
            continue;
        const wxString label = text->GetLabelText();
        wxClientDC dc(text);
        dc.SetFont(text->GetFont());
        const wxSize need = dc.GetMultiLineTextExtent(label);
        const wxSize have = text->GetSize();
        EXPECT_LE(need.y, have.y) << where << ": " << wxSplit(label, '\n', '\0').size() << " lines need " << need.y
                                  << " pixels, the text has " << have.y << ":\n"
                                  << label;
        EXPECT_LE(need.x, have.x) << where << ": lines " << need.x << " pixels wide in " << have.x << ":\n" << label;
        for (wxWindow* holder = text->GetParent(); holder; holder = holder->GetParent())
        {
            EXPECT_TRUE(holder->GetScreenRect().Contains(text->GetScreenRect()))
                << where << ": the text leaves " << holder->GetClassInfo()->GetClassName() << ":\n"
                << label;
            if (holder->IsTopLevel())
                break;
        }
    }
}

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

// A dialog shown: its wrapped texts whole; its picture as name when wanted.
inline void ShootDialog(wxWindow& dialog, const wxString& name)
{
    dialog.Show();
    Pump();
    ExpectWrappedTextsWhole(&dialog, name);
    if (ShotsWanted())
        Shoot(&dialog, name);
    dialog.Hide();
}

// Every page of a sheet or wizard: its wrapped texts whole; pictures as
// name-0, name-1, ... when wanted.
inline void ShootPages(CKxPropertySheet& sheet, const wxString& name)
{
    sheet.Show();
    Pump();
    for (int i = 0; i < sheet.GetPageCount(); ++i)
    {
        sheet.SetActivePage(i);
        Pump();
        const wxString page = wxString::Format("%s-%d", name, i);
        ExpectWrappedTextsWhole(&sheet, page);
        if (ShotsWanted())
            Shoot(&sheet, page);
    }
    sheet.Hide();
}
