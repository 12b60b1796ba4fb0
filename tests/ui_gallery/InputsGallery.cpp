// Gallery pages of the inputs, icon buttons and labels.
#include "ui/KxEdit.h"
#include "ui/KxIconButton.h"
#include "ui/KxInputs.h"
#include "ui/KxTheme.h"

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include "GalleryShot.h"

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <chrono>
#include <memory>
#include <thread>

namespace {

// Fills one row of the two-column grid. Each call has to add exactly two cells, or the captions
// and controls of all later rows would change sides.
void Row(wxWindow* parent, wxFlexGridSizer* grid, const wxString& caption, wxWindow* control)
{
    grid->Add(new wxStaticText(parent, wxID_ANY, caption), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(control, 0, wxEXPAND);
}

void Inputs(const wxString& folder)
{
    // Unlike the frames that are shown empty, this one is shown only once all its controls are in
    // place.
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Inputs", wxPoint(20, 20), wxSize(420, 330));
    auto* panel = new wxPanel(frame);
    auto* grid = new wxFlexGridSizer(2, 6, 10);
    // The second column takes the spare width, and with wxEXPAND in Row the controls grow with it
    // while the captions keep theirs.
    grid->AddGrowableCol(1);

    auto* cue = new CKxEdit(panel, 1);
    cue->SetCueText("Search for a registration");
    Row(panel, grid, "Edit with cue", cue);
    auto* filled = new CKxEdit(panel, 2);
    // The same cue text as above, but with a value set, so the two rows show the edit with and
    // without content.
    filled->SetCueText("Search for a registration");
    filled->SetValue("D-EABC");
    Row(panel, grid, "Edit with value", filled);

    auto* combo = new CKxComboBox(true);
    combo->Create(panel, 3);
    combo->AddItem(1, "Alpha");
    combo->AddItem(2, "Beta");
    // Selects by the number given to AddItem and not by position, so 2 means "Beta".
    combo->SelectItemData(2);
    Row(panel, grid, "Combo box", combo);

    // These controls are objects apart from the window that Create returns. The unique_ptrs keep
    // them alive to the end of the function, past the wait that lets the destroyed frame and its
    // windows go.
    auto num = std::make_unique<CKxNumCtrl>(2);
    num->SetValue(123456);
    Row(panel, grid, "Amount", num->Create(panel, 4));
    auto time = std::make_unique<CKxTimeCtrl>(23);
    time->SetTimeOfDay(-30);
    Row(panel, grid, "Time of day", time->Create(panel, 5));
    auto total = std::make_unique<CKxTimeCtrl>(9999);
    // 425 minutes, which is 7 hours and 5 minutes.
    total->SetMinutes(7 * 60 + 5);
    Row(panel, grid, "Total", total->Create(panel, 6));
    auto decimal = std::make_unique<CKxTimeCtrl>(99);
    // 90 minutes make a simple decimal value, 1.5 hours.
    decimal->SetMinutes(90);
    decimal->SetDecimal(true);
    Row(panel, grid, "Decimal hours", decimal->Create(panel, 7));
    auto lat = std::make_unique<CKxLatLonCtrl>(false);
    // 0.20575 degrees are 12.345 minutes, so the value has a fraction even when written in degrees
    // and minutes. The longitude below is negative, which by the usual convention means west.
    lat->SetValue(47.20575);
    Row(panel, grid, "Latitude", lat->Create(panel, 8));
    auto lon = std::make_unique<CKxLatLonCtrl>(true);
    lon->SetValue(-8.5);
    Row(panel, grid, "Longitude", lon->Create(panel, 9));

    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(grid, 1, wxEXPAND | wxALL, 10);
    panel->SetSizer(outer);
    frame->Show();
    frame->Layout();
    Settle();
    Shoot(frame, folder, "inputs");
    frame->Destroy();
    // Gives idle time the chance to delete the frame while the control objects above still exist.
    Settle(100);
}

void ButtonsAndLabels(const wxString& folder)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Icon buttons and labels", wxPoint(20, 20), wxSize(460, 330));
    auto* panel = new wxPanel(frame);

    // Themed buttons: with caption and icon, icon alone, disabled.
    auto* browse = new CIconButton(panel, 1, "&Browse...", wxPoint(10, 10), wxSize(110, 26));
    // The setters return the button itself, so they can be chained; the labels below work the same
    // way.
    browse->SetIcon(347).SetIconSize(12, 12);
    auto* alone = new CIconButton(panel, 2, "", wxPoint(130, 10), wxSize(30, 26));
    alone->SetIcon(347).SetIconSize(12, 12);
    auto* off = new CIconButton(panel, 3, "Actualize", wxPoint(170, 10), wxSize(110, 26));
    off->SetIcon(229).SetIconSize(12, 12);
    off->Disable();
    // The classic look.
    CKxThemeManager::GetInstance().Unload();
    // The theme is unloaded only while this button is built and is back before the frame is first
    // shown. The button therefore has to be created between the two calls to get its other look.
    auto* classic = new CIconButton(panel, 4, "&Classic", wxPoint(290, 10), wxSize(110, 26));
    classic->SetIcon(347).SetIconSize(12, 12);
    CKxThemeManager::GetInstance().Load();

    auto* link = new CLabel(panel, 10, "www.example.org", wxPoint(10, 50), wxSize(200, 20));
    link->SetLink(true, false).SetTextColor(wxColour(0, 0, 255)).SetFontUnderline(true).SetTransparent(true);
    auto* iconLabel = new CLabel(panel, 11, "Label with an icon", wxPoint(220, 44), wxSize(220, 34), SS_CENTERIMAGE);
    iconLabel->SetIcon(229).SetIconSize(32, 32).SetTransparent(true);
    auto* across =
        new CLabel(panel, 12, "Horizontal gradient", wxPoint(10, 90), wxSize(200, 30), SS_CENTER | SS_CENTERIMAGE);
    across->SetBkColor(wxColour(126, 166, 225), wxColour(255, 255, 255), CLabel::BackHorizontal);
    auto* down =
        new CLabel(panel, 13, "Vertical gradient", wxPoint(220, 90), wxSize(200, 30), SS_CENTER | SS_CENTERIMAGE);
    down->SetBkColor(wxColour(247, 192, 91), wxColour(255, 255, 255), CLabel::BackVertical);
    auto* raised =
        new CLabel(panel, 14, "3D text on a solid colour", wxPoint(10, 130), wxSize(200, 30), SS_CENTERIMAGE);
    raised->SetBkColor(wxColour(64, 96, 160)).SetTextColor(wxColour(255, 255, 255));
    raised->SetText3D(true, true).SetText3DColor(wxColour(0, 0, 0)).SetFontBold(true);
    auto* sunken =
        new CLabel(panel, 15, "Sunken with a border", wxPoint(220, 130), wxSize(200, 30), SS_CENTER | SS_CENTERIMAGE);
    sunken->SetSunken(true);
    // The field is taller than wide because text turned by 90 degrees runs along its height.
    auto* rotated = new CLabel(panel, 16, "Rotated", wxPoint(10, 170), wxSize(80, 120));
    rotated->SetRotationAngle(90, true).SetFontSize(14);
    // The text is much longer than the 320 pixels of the label, which forces it to wrap.
    auto* big = new CLabel(panel, 17, "Large italic text that wraps over more than one line of the label",
                           wxPoint(100, 170), wxSize(320, 60));
    big->SetFontSize(12).SetFontItalic(true);

    frame->Show();
    Settle();
    Shoot(frame, folder, "icon_buttons_labels");
    frame->Destroy();
    Settle(100);
}
} // namespace

// Stays outside the unnamed namespace because the gallery's main program calls it. That program
// declares it by hand and not through the shared header, so a changed signature has to be changed
// there too, or linking fails.
void GalleryInputs(const wxString& folder)
{
    Inputs(folder);
    ButtonsAndLabels(folder);
}
