// Opens each control of the toolkit in its main states and saves a PNG
// screenshot of each, so the look can be checked by eye:
//     xvfb-run -a -s "-screen 0 1280x1024x24" build/bin/ui_gallery [folder]
// With --pictures <folder> it draws the toolkit's own pictures (wizard
// header band, splash pictures, device pictures) into that folder instead;
// scripts/make_pictures.sh runs it for res/pictures.
#include "GalleryShot.h"

#include "platform/Seams.h"
#include "support/WindowPicture.h"
#include "ui/KxEvents.h"
#include "ui/KxHeaderCtrl.h"
#include "ui/KxListCtrl.h"
#include "ui/KxOutlookCtrl.h"
#include "ui/KxProgressDlg.h"
#include "ui/KxPropertySheet.h"
#include "ui/KxResources.h"
#include "ui/KxTabCtrl.h"
#include "ui/KxTheme.h"
#include "ui/KxToolBar.h"
#include "ui/UiIds.h"

#include <wx/app.h>
#include <wx/artprov.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/graphics.h>
#include <wx/image.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <chrono>
#include <thread>

// Inputs, icon buttons and labels (InputsGallery.cpp).
void GalleryInputs(const wxString& folder);

// Turns the event loop by hand until the deadline, since the pictures are taken inside OnInit,
// before the main loop runs. The clock is read only between turns, so a slow handler can make the
// wait longer than ms, and with ms of 0 usually no turn runs at all.
void Settle(int ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end)
    {
        wxTheApp->ProcessPendingEvents();
        // The true argument makes a nested call return quietly, where a plain Yield would assert
        // when a yield is already under way.
        wxTheApp->Yield(true);
        // Idle time deletes destroyed windows and runs the update-UI handlers.
        wxTheApp->ProcessIdle();
        // The pause keeps the wait from using a whole processor and gives the display server time
        // to answer; 150 ms come to at most about 15 turns.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Saves what the screen shows of the window.
void Shoot(wxWindow* window, const wxString& folder, const wxString& name)
{
    // The picture is taken from the screen, so a window lying above this one would end up in it.
    // The window has to be shown already; nothing here shows it.
    window->Raise();
    window->Refresh();
    window->Update();
    // Update paints at once, but the display server may still be working on it. The wait lets the
    // new content reach the screen before it is read back.
    Settle();
    SaveWindowPicture(window, folder + "/" + name + ".png");
}

namespace {

// Shows the frame while it is still empty, so a caller that adds children afterwards has to lay
// them out itself. The size covers the title bar and borders as well, which leaves the children a
// little less. The caller ends the frame with Destroy, not delete.
wxFrame* NewFrame(const wxString& title, const wxSize& size)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, title, wxPoint(20, 20), size);
    frame->Show();
    Settle(50);
    return frame;
}

void ToolBars(const wxString& folder)
{
    wxFrame* frame = NewFrame("Toolbar", wxSize(640, 60));
    auto* bar = new CKxToolBar;
    bar->Create(frame, IDC_TOOLBAR, true);
    // Hands the button back so that a call can go on to set one more state, such as the drop-down
    // arrow of "Print" or the disabled look of "Delete".
    auto add = [&](int id, const wxString& text, const wxArtID& art) {
        IKxToolBarButton* b = bar->AddButton(id, text, -1);
        b->SetIcon(wxArtProvider::GetBitmap(art, wxART_TOOLBAR, wxSize(24, 24)));
        return b;
    };
    add(100, "New", wxART_NEW);
    add(101, "Open", wxART_FILE_OPEN);
    bar->AddSeparator();
    add(102, "Print", wxART_PRINT)->SetDropDown(true);
    // AddButton returns the interface, and the concrete class is needed here to disable the
    // button. The static cast is not checked at run time, so it holds only as long as the bar
    // makes its buttons as CButton.
    auto* off = static_cast<CKxToolBar::CButton*>(add(103, "Delete", wxART_DELETE));
    off->Enable(false);
    add(104, "A long caption", wxART_HELP);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(bar, 1, wxEXPAND);
    frame->SetSizer(sizer);
    frame->Layout();
    Settle();
    Shoot(frame, folder, "toolbar");
    // The button's rectangle is read two lines below, so the layout is brought up to date first.
    bar->LayoutButtons();
    wxMouseEvent move(wxEVT_MOTION);
    move.SetPosition(wxPoint(bar->GetButton(0)->GetRect()->left + 10, 20));
    // The motion event goes straight to the bar's handler and the real pointer stays where it is.
    // The point lies 10 pixels inside the first button, so "New" is the one under the pointer. The
    // plain picture has to be taken before this.
    bar->GetEventHandler()->ProcessEvent(move);
    Shoot(frame, folder, "toolbar_hot");
    // Destroy only marks a top-level window for deletion, which idle time carries out. The wait
    // after it lets that happen before the next page opens its frame at the same place.
    frame->Destroy();
    Settle(100);
}

void TabStrips(const wxString& folder)
{
    wxFrame* frame = NewFrame("Tabs", wxSize(520, 70));
    auto* panel = new wxPanel(frame);
    // The first strip has five tabs, which leave 100 pixels each in its width of 500.
    auto* fits = new CKxTabCtrl;
    fits->Create(0, wxRect(5, 5, 500, 20), panel, IDC_TAB_STRIP);
    fits->AddTab("All flights", -1);
    fits->AddTab("Last 12 months", -2);
    for (int y = 2024; y <= 2026; ++y)
        fits->AddTab(wxString::Format("%d", y), y);
    fits->SelectTab(3, true);
    // The second strip has the same width but 39 tabs: two with text and the 37 years from 1990 to
    // 2026. That is under 13 pixels a tab, so they cannot all be seen at once.
    auto* over = new CKxTabCtrl;
    over->Create(0, wxRect(5, 35, 500, 20), panel, IDC_TAB_STRIP + 1);
    over->AddTab("All flights", -1);
    over->AddTab("Last 12 months", -2);
    // The count of two matches the two tabs added just above, ahead of the years; keep both in
    // step when a tab is added in front.
    over->SetFixedTabCount(2);
    for (int y = 1990; y <= 2026; ++y)
        over->AddTab(wxString::Format("%d", y), y);
    over->SelectTab(20, true);
    // The frame was shown before the panel existed. A new size event makes the frame stretch its
    // only child over the client area, which otherwise would wait for a real resize.
    frame->SendSizeEvent();
    Settle();
    Shoot(frame, folder, "tabs");
    frame->Destroy();
    Settle(100);
}

void Navigation(const wxString& folder)
{
    wxFrame* frame = NewFrame("Navigation", wxSize(200, 520));
    auto* bar = new CKxOutlookCtrl;
    // Without animation the bar is not caught halfway through a movement when the picture is
    // taken.
    bar->SetAnimate(false);
    bar->Create(frame, IDC_NAVIGATION_BAR, 180, true);
    // Builds a tree of three levels: folders, the items in them, and the commands in an item. Each
    // Add call returns the new node, to which the next level is added.
    IKxOutlookItem* logbook = bar->AddFolder("Logbook", 0, 1);
    IKxOutlookItem* entries = logbook->AddItem("Flights", 10);
    IKxOutlookItem* add = entries->AddCommand("&New flight", 501, -1);
    add->AddMenuButton("Options", 601, 0, 0);
    entries->AddCommand("Edit flight", 502, -1);
    entries->AddSeparator(-1);
    entries->AddCommand("Delete flight", 503, -1)->Enable(false);
    IKxOutlookItem* years = logbook->AddItem("Years", 11);
    // Command ids follow the year: 2019 gets 700 and 2026 gets 707, clear of the 501 to 503 and
    // 601 used above.
    for (int y = 2019; y <= 2026; ++y)
        years->AddCommand(wxString::Format("%d", y), 700 + y - 2019, -1);
    bar->AddFolder("Aircraft", 0, 2);
    bar->AddFolder("Airfields", 0, 3);
    bar->AddFolder("Persons", 0, 4)->Enable(false);
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    // With proportion 0 in a horizontal sizer the bar keeps its own width, and wxEXPAND stretches
    // it to the frame's height.
    sizer->Add(bar, 0, wxEXPAND);
    frame->SetSizer(sizer);
    frame->Layout();
    Settle();
    Shoot(frame, folder, "navigation");
    // Brings the items' rectangles up to date before one of them is used to place the pointer.
    bar->LayoutNow();
    // The search starts at the folder and reaches the command two levels below it, under
    // "Flights". The result is used without a null check, so id 501 has to stay in that folder.
    auto* item = static_cast<CKxOutlookCtrl::CItem*>(logbook->FindById(501));
    wxMouseEvent move(wxEVT_MOTION);
    move.SetPosition(wxPoint(item->GetRect().left + 25, item->GetRect().top + 5));
    bar->GetEventHandler()->ProcessEvent(move);
    Shoot(frame, folder, "navigation_hot");
    frame->Destroy();
    Settle(100);
}

void Lists(const wxString& folder)
{
    wxFrame* frame = NewFrame("List", wxSize(560, 300));
    // The list holds no texts of its own: it asks for each cell by row and column, and this
    // handler answers. It is bound before the list is made, so no early request goes unanswered.
    // Row 4 gives "05.03.2026" as its date and "1:14" as its time, from 4 % 3 and 10 + 4.
    frame->Bind(wxEVT_KX_NOTIFY, [](CKxNotifyEvent& e) {
        if (e.GetCode() == KXLN_GETDISPINFO)
            e.SetText(e.GetValue() == 0   ? wxString::Format("%02d.03.2026", e.GetIndex() + 1)
                      : e.GetValue() == 1 ? wxString("D-EFGH")
                      : e.GetValue() == 2 ? wxString("EDDF - EDDM")
                                          : wxString::Format("%d:%02d", e.GetIndex() % 3, 10 + e.GetIndex()));
        else if (e.GetCode() == KXLN_SORT)
            e.SetResult(1);
    });
    auto* list = new CKxListCtrl(frame, 100);
    CKxListCtrl::CColumnList columns;
    columns.Add(0, "Date", 0, 7, 80, -1);
    columns.Add(1, "Aircraft", 0, 8, 80, -1);
    columns.Add(2, "Route", 0, 8, 120, -1);
    columns.Add(3, "Time", 1, 64, 60, 1);
    columns.Add(4, "Landings", 1, 3, 60, 1);
    list->SetColumns(columns);
    // Only the number of rows is set. Rows 0 to 11 give dates from the 1st to the 12th and minutes
    // from 10 to 21, so both stay at two digits.
    list->SetItemCount(12);
    list->ShowSumHeader(true);
    // The sums are fixed texts, not calculated from the rows; changing the rows leaves them as
    // they are.
    list->SetSumText(0, "Total");
    list->SetSumText(1, "14:42");
    list->SetSumText(2, "12");
    list->GetHeader()->SetSortArrow(0, true);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(list, 1, wxEXPAND);
    frame->SetSizer(sizer);
    frame->Layout();
    Settle(300);
    Shoot(frame, folder, "list");
    frame->Destroy();
    Settle(100);
}

// Draws the dialog into a bitmap instead of photographing the screen, so no window is shown and no
// wait is needed. The 400 x 200 pixels are chosen here and not asked of the dialog.
void Progress(const wxString& folder)
{
    CKxProgressDlg progress(nullptr, nullptr, "Export to Excel", true);
    progress.SetStatus("Writing flights...", 40);
    wxBitmap bitmap(400, 200);
    {
        // The block ends the DC's life before the bitmap is saved, because a bitmap should not be
        // used while it is selected into a DC.
        wxMemoryDC dc(bitmap);
        progress.Draw(dc);
    }
    bitmap.SaveFile(folder + "/progress.png", wxBITMAP_TYPE_PNG);
}

// A sheet with two pages of the same content, used for both looks: the flag picks the title and,
// for the wizard, the header picture.
class GallerySheet : public CKxPropertySheet
{
public:
    GallerySheet(bool wizard) : CKxPropertySheet(wxString(wizard ? "New aircraft" : "Aircraft"), nullptr)
    {
        if (wizard)
            SetBackground(IDB_WIZARD_HEADER, 0, 0, 0);
        for (int i = 0; i < 2; ++i)
        {
            auto* page = new Page;
            AddPage(page, i ? "Details" : "Registration", "Enter the aircraft's registration and type.");
        }
    }
    void OnFinish() override { EndDialog(IDOK); }

private:
    class Page : public CKxPropertyPage
    {
    public:
        Page() : CKxPropertyPage(0, false) {}
        // Creates the page's controls here rather than in the constructor, so a page has no
        // content until this has run.
        bool OnInitDialog() override
        {
            // Two columns with 5 pixels between rows and 8 between columns. The notes field's 240
            // pixels set the width of the second column, and wxEXPAND widens the registration
            // field to match.
            auto* sizer = new wxFlexGridSizer(2, 5, 8);
            sizer->Add(new wxStaticText(this, wxID_ANY, "Registration"), 0, wxALIGN_CENTER_VERTICAL);
            sizer->Add(new wxTextCtrl(this, 3001, "D-EFGH"), 1, wxEXPAND);
            sizer->Add(new wxStaticText(this, wxID_ANY, "Notes"), 0);
            sizer->Add(new wxTextCtrl(this, 3002, "", wxDefaultPosition, wxSize(240, 80), wxTE_MULTILINE), 1, wxEXPAND);
            auto* outer = new wxBoxSizer(wxVERTICAL);
            outer->Add(sizer, 1, wxEXPAND | wxALL, 15);
            SetSizer(outer);
            return true;
        }
    };
};

void Sheets(const wxString& folder)
{
    for (bool wizard : {true, false})
    {
        // The sheet lives on the stack and is gone at the end of each turn, so it needs no Destroy
        // as the frames do.
        GallerySheet sheet(wizard);
        sheet.Build();
        sheet.Move(20, 20);
        // Show returns at once, so the code can go on to take the picture; a modal run would stay
        // here until someone closed the sheet.
        sheet.Show();
        Settle(200);
        Shoot(&sheet, folder, wizard ? "wizard" : "editor");
        sheet.Hide();
    }
}

// ---------------------------------------------------------------------------
// The toolkit's own pictures.

void DrawPictures(const wxString& folder)
{
    // The full flag creates missing parent folders too, and a folder that already exists is no
    // error.
    wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    // Wizard header band: 450 x 59, a soft sky gradient from top to bottom.
    // Every column is the same, so the band tiles across a header of any
    // width without a seam.
    {
        wxBitmap band(450, 59, 24);
        wxMemoryDC dc(band);
        // The gradient fills rows 0 to 57. Row 58, the last of the 59, is left for the darker line
        // drawn below.
        dc.GradientFillLinear(wxRect(0, 0, 450, 58), wxColour(255, 255, 255), wxColour(214, 228, 247), wxSOUTH);
        // Without the transparent pen the rectangle would get an outline, which on a height of one
        // pixel would hide the brush colour.
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(wxColour(180, 200, 232)));
        dc.DrawRectangle(0, 58, 450, 1);
        // Releases the bitmap from the DC, which has to come before its pixels are read.
        dc.SelectObject(wxNullBitmap);
        band.ConvertToImage().SaveFile(folder + "/350.bmp", wxBITMAP_TYPE_BMP);
    }
    // Splash pictures, 500 x 300: German (199) and English (244).
    for (int id : {IDR_SPLASH_GERMAN, IDR_SPLASH_ENGLISH})
    {
        wxBitmap splash(500, 300, 24);
        wxMemoryDC dc(splash);
        dc.GradientFillLinear(wxRect(0, 0, 500, 300), wxColour(40, 90, 160), wxColour(150, 195, 240), wxSOUTH);
        // The graphics context draws through the DC and gives smooth curves and translucent
        // colours, which the plain DC calls do not promise.
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
        gc->SetPen(wxPen(wxColour(255, 255, 255, 200), 3));
        wxGraphicsPath wing = gc->CreatePath();
        wing.MoveToPoint(60, 210);
        wing.AddCurveToPoint(170, 150, 330, 140, 440, 175);
        gc->StrokePath(wing);
        gc->SetBrush(wxBrush(wxColour(255, 255, 255)));
        gc->SetPen(*wxTRANSPARENT_PEN);
        wxGraphicsPath plane = gc->CreatePath();
        plane.MoveToPoint(360, 95);
        plane.AddLineToPoint(420, 80);
        plane.AddLineToPoint(430, 88);
        plane.AddLineToPoint(395, 100);
        plane.AddLineToPoint(410, 125);
        plane.AddLineToPoint(400, 127);
        plane.AddLineToPoint(380, 104);
        plane.AddLineToPoint(360, 110);
        plane.AddLineToPoint(352, 120);
        plane.AddLineToPoint(347, 119);
        plane.AddLineToPoint(352, 104);
        plane.CloseSubpath();
        gc->FillPath(plane);
        // Ends the graphics context, so that everything it drew has reached the bitmap before the
        // DC itself draws the texts over it.
        gc.reset();
        dc.SetTextForeground(*wxWHITE);
        dc.SetFont(wxFontInfo(34).Bold().Family(wxFONTFAMILY_SWISS));
        dc.DrawText(id == IDR_SPLASH_GERMAN ? "Vantelbo" : "Quillaven", 40, 60);
        dc.SetFont(wxFontInfo(13).Family(wxFONTFAMILY_SWISS));
        dc.DrawText(id == IDR_SPLASH_GERMAN ? wxString::FromUTF8("Das Flugbuch für Piloten") : "The pilot's logbook",
                    42, 112);
        dc.SetFont(wxFontInfo(10).Family(wxFONTFAMILY_SWISS));
        dc.DrawText(id == IDR_SPLASH_GERMAN ? "Wird gestartet..." : "Starting...", 42, 265);
        dc.SelectObject(wxNullBitmap);
        wxImage image = splash.ConvertToImage();
        image.SetOption(wxIMAGE_OPTION_QUALITY, 90);
        // The file is named after the resource id, so a changed id changes the file name with it.
        image.SaveFile(wxString::Format("%s/%d.jpg", folder, id), wxBITMAP_TYPE_JPEG);
    }
    // Header pictures of the flight-timer wizard, 32 x 32: the MacScan
    // (380) and the Oskar (381) device.
    for (int id : {380, 381})
    {
        wxImage image(32, 32);
        // InitAlpha starts with every pixel opaque, so the loops then clear all of them. What the
        // drawing does not touch stays transparent, such as the area around the device.
        image.InitAlpha();
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                image.SetAlpha(x, y, 0);
        wxBitmap bitmap(image);
        {
            wxMemoryDC dc(bitmap);
            // Declared after the DC and so destroyed before it: the drawing is finished first,
            // then the bitmap is released, and only then is it saved below the block.
            std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
            gc->SetPen(wxPen(wxColour(60, 60, 70), 1));
            gc->SetBrush(wxBrush(id == 380 ? wxColour(70, 130, 200) : wxColour(90, 160, 90)));
            gc->DrawRoundedRectangle(7, 2, 18, 28, 3);
            gc->SetBrush(wxBrush(wxColour(220, 235, 220)));
            gc->DrawRectangle(10, 6, 12, 9);
            gc->SetBrush(wxBrush(wxColour(240, 240, 240)));
            // Body and display are common to both devices; only the body colour and the keys
            // differ, one round key here and two small keys above a wide one in the other case.
            if (id == 380)
                gc->DrawEllipse(13, 19, 6, 6);
            else
            {
                gc->DrawRectangle(10, 19, 5, 4);
                gc->DrawRectangle(17, 19, 5, 4);
                gc->DrawRectangle(10, 24, 12, 3);
            }
        }
        bitmap.SaveFile(wxString::Format("%s/%d.png", folder, id), wxBITMAP_TYPE_PNG);
    }
    // Pictures of the flight-timer wizard's connection page, 160 x 80: the
    // device beside the computer's USB socket, the cable apart ("connect
    // the device": MacScan 376, Oskar 378) or plugged in ("the device is
    // connected": MacScan 377, Oskar 379).
    for (int id : {376, 377, 378, 379})
    {
        const bool oskar = id >= 378;
        // Odd ids show the plugged state and ids from 378 on the second device, so 377 is the
        // first device plugged in and 378 the second one apart. The numbering must keep this
        // pattern.
        const bool plugged = id % 2 == 1;
        wxImage image(160, 80);
        image.InitAlpha();
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 160; ++x)
                image.SetAlpha(x, y, 0);
        wxBitmap bitmap(image);
        {
            wxMemoryDC dc(bitmap);
            std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
            // The device.
            gc->SetPen(wxPen(wxColour(60, 60, 70), 1));
            gc->SetBrush(wxBrush(oskar ? wxColour(90, 160, 90) : wxColour(70, 130, 200)));
            gc->DrawRoundedRectangle(8, 10, 36, 60, 5);
            gc->SetBrush(wxBrush(wxColour(220, 235, 220)));
            gc->DrawRectangle(14, 18, 24, 18);
            gc->SetBrush(wxBrush(wxColour(240, 240, 240)));
            gc->DrawEllipse(20, 46, 12, 12);
            // The computer's socket.
            gc->SetBrush(wxBrush(wxColour(200, 200, 205)));
            gc->DrawRoundedRectangle(120, 22, 32, 36, 3);
            gc->SetBrush(wxBrush(wxColour(40, 40, 45)));
            gc->DrawRectangle(124, 34, 10, 12);
            // The cable, and its plug in the socket or apart from it.
            gc->SetPen(wxPen(wxColour(50, 50, 55), 3));
            // The plug is 22 wide. From 112 it reaches 134, the right edge of the socket's
            // opening; from 88 it ends at 110, which leaves a gap of 10 before the socket at 120.
            const double plugX = plugged ? 112 : 88;
            wxGraphicsPath cable = gc->CreatePath();
            cable.MoveToPoint(44, 62);
            cable.AddCurveToPoint(70, 74, 70, 40, plugX, 40);
            gc->StrokePath(cable);
            gc->SetPen(wxPen(wxColour(60, 60, 70), 1));
            gc->SetBrush(wxBrush(wxColour(170, 170, 175)));
            // Drawn after the socket and the cable, so that it covers the opening and the cable's
            // end. The cable arrives at height 40, the middle of the plug's 35 to 45.
            gc->DrawRectangle(plugX, 35, 22, 10);
            if (!plugged)
            {
                // An arrow: plug it in.
                gc->SetPen(wxPen(wxColour(200, 60, 40), 2));
                wxGraphicsPath arrow = gc->CreatePath();
                arrow.MoveToPoint(92, 58);
                arrow.AddLineToPoint(116, 58);
                // Moving the point starts a new part of the same path, so one stroke draws both
                // the shaft and the head.
                arrow.MoveToPoint(110, 53);
                arrow.AddLineToPoint(116, 58);
                arrow.AddLineToPoint(110, 63);
                gc->StrokePath(arrow);
            }
        }
        bitmap.SaveFile(wxString::Format("%s/%d.png", folder, id), wxBITMAP_TYPE_PNG);
    }
    // Header icon of the GPS-logger wizard, 32 x 32: a logger with a track.
    {
        wxImage image(32, 32);
        image.InitAlpha();
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                image.SetAlpha(x, y, 0);
        wxBitmap bitmap(image);
        {
            wxMemoryDC dc(bitmap);
            std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
            // The track is drawn first because it ends at (20, 20), inside the logger's body,
            // which then covers that end.
            gc->SetPen(wxPen(wxColour(200, 90, 40), 2));
            wxGraphicsPath track = gc->CreatePath();
            track.MoveToPoint(2, 28);
            track.AddCurveToPoint(8, 18, 14, 30, 20, 20);
            gc->StrokePath(track);
            gc->SetPen(wxPen(wxColour(60, 60, 70), 1));
            gc->SetBrush(wxBrush(wxColour(230, 170, 50)));
            gc->DrawRoundedRectangle(16, 2, 14, 22, 3);
            gc->SetBrush(wxBrush(wxColour(240, 240, 230)));
            gc->DrawRectangle(19, 5, 8, 7);
            gc->DrawEllipse(20, 15, 6, 6);
        }
        bitmap.SaveFile(folder + "/359.png", wxBITMAP_TYPE_PNG);
    }
    // The information icon of the info groups, 32 x 32: a white "i" on a
    // blue disc.
    {
        wxImage image(32, 32);
        image.InitAlpha();
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                image.SetAlpha(x, y, 0);
        wxBitmap bitmap(image);
        {
            wxMemoryDC dc(bitmap);
            std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
            gc->SetPen(wxPen(wxColour(30, 80, 160), 1));
            gc->SetBrush(wxBrush(wxColour(50, 110, 200)));
            // Half-pixel edges put the one pixel wide outline on whole pixels: around 1.5 it
            // covers 1 to 2. Disc, dot and stem share the centre x of 16, as in 1.5 + 29 / 2 and
            // 13.5 + 5 / 2.
            gc->DrawEllipse(1.5, 1.5, 29, 29);
            gc->SetPen(*wxTRANSPARENT_PEN);
            gc->SetBrush(wxBrush(wxColour(255, 255, 255)));
            gc->DrawEllipse(13.5, 6, 5, 5);
            gc->DrawRoundedRectangle(13.5, 13, 5, 13, 1.5);
        }
        bitmap.SaveFile(folder + "/303.png", wxBITMAP_TYPE_PNG);
    }
}
} // namespace

class GalleryApp : public wxApp
{
public:
    // Does all the work before the main loop starts. The base class's OnInit is not called, as its
    // command line parser would reject --pictures as an unknown option.
    bool OnInit() override
    {
        // wxImage saves a format only when its handler is registered, and JPEG is not there by
        // default, so this comes before any drawing.
        KxEnsureImageHandlers();
        CKxThemeManager::GetInstance().Load();
        KxSetMenuAnimation(false);
        wxString folder = "gallery";
        bool pictures = false;
        // The switch and the folder may come in either order, and the last folder given wins. With
        // no folder, both modes write to "gallery".
        for (int i = 1; i < argc; ++i)
        {
            if (argv[i] == "--pictures")
                pictures = true;
            else
                folder = argv[i];
        }
        if (pictures)
            DrawPictures(folder);
        else
            ShootAll(folder);
        // Events queued while drawing are done by now; the main loop ends at once.
        CallAfter([this] { ExitMainLoop(); });
        // True lets the main loop start, so the queued call can end it in the normal way; false
        // would count as a failed start.
        return true;
    }

    // Each page opens its own windows and removes them again, so the pages do not build on one
    // another. The folder has to exist before the first picture is saved.
    static void ShootAll(const wxString& folder)
    {
        wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        ToolBars(folder);
        TabStrips(folder);
        Navigation(folder);
        Lists(folder);
        Progress(folder);
        Sheets(folder);
        GalleryInputs(folder);
    }
};

wxIMPLEMENT_APP(GalleryApp);
