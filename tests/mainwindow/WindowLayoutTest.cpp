// The layout of the program's windows: every window on a 1024x768 screen
// with a window manager, in German and in English, lies with its frame on
// the screen, and every control of every page, the buttons that close or go
// on among them, inside the window where the pilot can reach it; a unit or a
// "..." button stands beside its field.
#include "views/TableViewFixture.h"

#include "app/DlgAbout.h"
#include "app/Programs.h"
#include "core/config/KxConfig.h"
#include "core/text/Translator.h"
#include "devices/DlgFlightTimer.h"
#include "devices/DlgGpsLogger.h"
#include "editors/DlgAircraft.h"
#include "editors/DlgAircraftLog.h"
#include "editors/DlgAirfield.h"
#include "editors/DlgCost.h"
#include "editors/DlgEvent.h"
#include "editors/DlgLog.h"
#include "editors/DlgNote.h"
#include "editors/DlgPerson.h"
#include "editors/DlgSelectPerson.h"
#include "editors/DlgType.h"
#include "editors/EditorIds.h"
#include "editors/RecordSheet.h"
#include "devices/DeviceIds.h"
#include "model/ModelStringIds.h"
#include "exchange/DlgImport.h"
#include "platform/LocaleInfo.h"
#include "settings/DlgAircraftFilter.h"
#include "settings/DlgAircraftLogFilter.h"
#include "settings/DlgAirfieldFilter.h"
#include "settings/DlgCostFilter.h"
#include "settings/DlgFilterSave.h"
#include "settings/DlgLogFilter.h"
#include "settings/DlgPersonFilter.h"
#include "settings/DlgSettings.h"
#include "settings/DlgTypeFilter.h"
#include "settings/DlgWelcome.h"
#include "settings/DlgWelcomeUSB.h"
#include "support/Capture.h"
#include "support/OwnDisplay.h"
#include "support/TempDir.h"
#include "ui/DlgDate.h"
#include "ui/KxPropertySheet.h"
#include "views/DlgAirfieldWebUpdate.h"

#include <wx/app.h>
#include <wx/display.h>
#include <wx/scrolwin.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <sstream>
#include <thread>
#include <vector>

#include <gtk/gtk.h>

// Last: Xlib's macros clash with names in the headers above.
#include <gdk/gdkx.h>

namespace {
// The X window of a top-level window; 0 before it is made on the server or
// where the toolkit does not run on X.
unsigned long XWindowOf(wxWindow& window)
{
    GdkWindow* gdk = window.GetHandle() ? gtk_widget_get_window(window.GetHandle()) : nullptr;
    return gdk && GDK_IS_X11_WINDOW(gdk) ? gdk_x11_window_get_xid(gdk) : 0;
}

// Whether the X server shows the window (it and all its parents mapped).
bool Viewable(unsigned long xid)
{
    return Capture("timeout 10 xwininfo -id " + std::to_string(xid) + " 2>/dev/null").find("IsViewable") !=
           std::string::npos;
}

// The window's place on the screen with the frame the window manager gave
// it, as the X server and the manager tell it (xwininfo, xprop); false
// until the window is shown and framed.
bool OuterRect(unsigned long xid, wxRect& outer)
{
    const std::string id = std::to_string(xid);
    const std::string info = Capture("timeout 10 xwininfo -id " + id + " 2>/dev/null");
    const std::string extents = Capture("timeout 10 xprop -id " + id + " _NET_FRAME_EXTENTS 2>/dev/null");
    int x = 0, y = 0, width = 0, height = 0, left = 0, right = 0, top = 0, bottom = 0;
    const auto number = [&info](const char* label, int& value) {
        const size_t at = info.find(label);
        return at != std::string::npos && std::sscanf(info.c_str() + at + std::strlen(label), "%d", &value) == 1;
    };
    const size_t equals = extents.find(" = ");
    if (info.find("IsViewable") == std::string::npos || !number("Absolute upper-left X:", x) ||
        !number("Absolute upper-left Y:", y) || !number("Width:", width) || !number("Height:", height) ||
        equals == std::string::npos ||
        std::sscanf(extents.c_str() + equals, " = %d, %d, %d, %d", &left, &right, &top, &bottom) != 4)
        return false;
    outer = wxRect(x - left, y - top, width + left + right, height + top + bottom);
    return true;
}

// The longest wait for a window to show, to settle or to go: generous, as
// the machine may be loaded.
constexpr std::chrono::seconds kWaitLimit(30);
// A layout is done when what it places stays the same over this many
// checks in a row, each after every pending event was handled.
constexpr int kSteadyChecks = 5;

// Handles the pending events until the condition holds; false when it still
// does not once the limit has passed.
bool PumpUntil(const std::function<bool()>& holds)
{
    const auto until = std::chrono::steady_clock::now() + kWaitLimit;
    for (;;)
    {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->Yield(true);
        if (holds())
            return true;
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Handles the pending events until the places read gives (false while
// there are none yet) stay the same over consecutive checks; false when
// they keep changing or never come within the limit.
bool PumpUntilSteady(const std::function<bool(std::vector<wxRect>&)>& read)
{
    std::vector<wxRect> last;
    int same = 0;
    return PumpUntil([&] {
        std::vector<wxRect> now;
        if (!read(now))
        {
            same = 0;
            last.clear();
            return false;
        }
        same = !last.empty() && now == last ? same + 1 : 0;
        last = std::move(now);
        return same + 1 >= kSteadyChecks;
    });
}

bool InsideScrolling(wxWindow* window, wxWindow* top)
{
    for (wxWindow* w = window->GetParent(); w && w != top; w = w->GetParent())
        if (dynamic_cast<wxScrollHelperBase*>(w))
            return true;
    return false;
}

// The controls shown that stick out of a window they sit in, up to the top
// window's inside: one line each.
void ControlsOutside(wxWindow* parent, wxWindow* top, std::ostringstream& out)
{
    for (wxWindow* child : parent->GetChildren())
    {
        if (child->IsTopLevel() || !child->IsShownOnScreen())
            continue;
        ControlsOutside(child, top, out);
        // A group's box is a frame drawn round its controls, which are
        // looked at themselves.
        if (!dynamic_cast<wxControl*>(child) || dynamic_cast<wxStaticBox*>(child) || InsideScrolling(child, top))
            continue;
        const wxRect own = child->GetScreenRect();
        for (wxWindow* around = child->GetParent(); around; around = around->GetParent())
        {
            const wxRect inside(around->ClientToScreen(wxPoint(0, 0)), around->GetClientSize());
            if (!inside.Contains(own))
            {
                wxString label = child->GetLabel();
                out << "  " << wxString(child->GetClassInfo()->GetClassName()).utf8_string() << " \"" << label.utf8_string() << "\" at "
                    << own.x << "," << own.y << " " << own.width << "x" << own.height << " outside "
                    << wxString(around->GetClassInfo()->GetClassName()).utf8_string() << " " << inside.x << "," << inside.y << " "
                    << inside.width << "x" << inside.height << "\n";
                break;
            }
            if (around == top)
                break;
        }
    }
}

// What does not fit of the window once it shows with its frame and its
// layout is done; empty when all fits.
std::string Misfits(wxTopLevelWindow& window, const wxRect& screen)
{
    std::ostringstream out;
    const unsigned long xid = XWindowOf(window);
    wxRect outer;
    // The frame, the window and the page it shows, in place.
    if (!PumpUntil([&] { return xid && OuterRect(xid, outer); }))
        return "never shown with a frame\n";
    // The window and the page it shows in their places (a page may have
    // grown the window, which the manager may then have moved).
    const bool settled = PumpUntilSteady([&](std::vector<wxRect>& places) {
        places = {window.GetScreenRect()};
        if (auto* sheet = dynamic_cast<CKxPropertySheet*>(&window))
            if (CKxPropertyPage* page = sheet->GetActivePage())
                places.push_back(page->GetScreenRect());
        return true;
    });
    if (!settled)
        return "its layout never settled within the time limit\n";
    // The frame where the layout left it.
    if (!OuterRect(xid, outer))
        return "lost its frame\n";
    if (!screen.Contains(outer))
        out << "  the window " << outer.x << "," << outer.y << " " << outer.width << "x" << outer.height
            << " is not on the screen " << screen.width << "x" << screen.height << "\n";
    ControlsOutside(&window, &window, out);
    return out.str();
}
} // namespace

class WindowLayout : public TableViewFixture
{
protected:
    void SetUp() override
    {
        TableViewFixture::SetUp();
        config.Init(CKxConfig::ModeFile, 0, false, wxString::FromUTF8(configDir.File("q.config")));
        // Every page and field the settings can show.
        Configure(wxString::Format("HasBlockTime=1,HasTakeOffAndLandingTime=1,IsCostActive=1,HasRatingNight=1,"
                                   "HasRatingIfr=1,ActiveModules=%d",
                                   doc->GetSettings()->GetActiveModules() | CQuillavenDoc::ModuleAircraftLog |
                                       CQuillavenDoc::ModuleGpsTracking));
        KeepAircraftLog(sep, "2020-01-01");
    }

    // Shows the window, every page of a sheet in turn, and notes what does
    // not fit under its name.
    void Check(wxTopLevelWindow& window, const std::string& name)
    {
        window.Show();
        auto* sheet = dynamic_cast<CKxPropertySheet*>(&window);
        const int pages = sheet ? sheet->GetPageCount() : 1;
        for (int page = 0; page < pages; ++page)
        {
            if (sheet)
            {
                sheet->SetActivePage(page);
                const bool shown = PumpUntil([sheet] {
                    CKxPropertyPage* active = sheet->GetActivePage();
                    return active && active->IsShownOnScreen();
                });
                if (!shown)
                {
                    report << name << " page " << page + 1 << ": never shown within the time limit\n";
                    continue;
                }
            }
            const std::string misfits = Misfits(window, screen);
            if (!misfits.empty())
                report << name << (sheet ? " page " + std::to_string(page + 1) : std::string()) << ":\n" << misfits;
        }
        window.Hide();
    }

    wxRect screen;
    std::ostringstream report;
    TempDir configDir;
    CKxConfig config;
};

TEST_F(WindowLayout, EveryWindowFitsASmallScreenInBothLanguages)
{
    if (RanOnOwnDisplay(std::string(), true, "1024x768x24"))
        return;
    screen = wxDisplay(0u).GetClientArea();
    ASSERT_EQ(wxRect(0, 0, 1024, 768), wxDisplay(0u).GetGeometry()) << "not the small screen";
    LogValues values;
    values.aircraftId = sep;
    values.pilotId = anna;
    values.fromId = fra;
    values.toId = muc;
    CLog* stored = Store(values);
    ASSERT_NE(nullptr, stored);
    const KxLocaleProvider previous = KxGetLocaleProvider();
    for (int language : {CTranslator::German, CTranslator::English})
    {
        CTranslator::SetLanguage(language);
        const int lcid = language == CTranslator::German ? 1031 : 1033;
        KxSetLocaleProvider([lcid] { return KxLocaleForId(lcid); });
        const std::string tag = language == CTranslator::German ? " (de)" : " (en)";
        const auto sheet = [&](CKxPropertySheet& s, const std::string& name) {
            if (s.Build())
                Check(s, name + tag);
            else
                report << name << tag << ": not built\n";
        };
        const auto dialog = [&](wxTopLevelWindow& d, const std::string& name) { Check(d, name + tag); };

        for (int mode : {0, 1, 2})
        {
            CDlgSettings s(nullptr, doc.get(), mode);
            sheet(s, "settings " + std::to_string(mode));
        }
        {
            CDlgWelcome s(nullptr);
            sheet(s, "welcome");
        }
        {
            CDlgWelcomeUSB s(nullptr);
            sheet(s, "welcome from a drive");
        }
        for (int mode : {0, 1})
        {
            CLog* entry = mode ? stored : nullptr;
            CDlgLog s(nullptr, mode, doc.get(), &entry, nullptr, nullptr);
            sheet(s, "flight " + std::to_string(mode));
        }
        {
            CAircraftLog* entry = nullptr;
            CDlgAircraftLog s(nullptr, doc.get(), sep, &entry, nullptr);
            sheet(s, "aircraft log");
            CDlgAircraftLogComment d(nullptr, doc.get(), sep, &entry);
            dialog(d, "aircraft log remark");
        }
        for (bool edit : {false, true})
        {
            CAircraft* aircraft = edit ? doc->GetAircraftData()->GetById(sep) : nullptr;
            CDlgAircraft s(nullptr, edit, doc.get(), &aircraft, edit ? "D-EABC" : "D-EFGH");
            if (s.BuildSheet())
                Check(s, std::string("aircraft ") + (edit ? "1" : "0") + tag);
        }
        for (int mode : {0, 1})
        {
            CType* type = mode ? doc->GetTypeData()->GetById(sepType) : nullptr;
            CDlgType s(nullptr, mode, doc.get(), &type, CString(), CString());
            if (s.BuildSheet())
                Check(s, "type " + std::to_string(mode) + tag);
        }
        for (int mode : {0, 1})
        {
            CAirfield* airfield = mode ? doc->GetAirfieldData()->GetById(fra) : nullptr;
            CDlgAirfield s(nullptr, mode, doc.get(), &airfield, mode ? "" : "EDDF");
            if (s.BuildSheet())
                Check(s, "airfield " + std::to_string(mode) + tag);
        }
        {
            CDbEvent* event = nullptr;
            CDlgEvent s(nullptr, 0, doc.get(), &event);
            sheet(s, "event");
        }
        {
            CCost* cost = nullptr;
            CDlgCost d(nullptr, 0, doc.get(), &cost, -1);
            dialog(d, "cost");
        }
        {
            CPerson* person = nullptr;
            CDlgPerson d(nullptr, 0, doc.get(), &person, CString(), false, false);
            dialog(d, "person");
        }
        {
            CNote* note = nullptr;
            CDlgNote d(nullptr, 0, doc.get(), &note);
            dialog(d, "note");
        }
        {
            CString persons = "Anna Pilot";
            CDlgSelectPerson d(nullptr, doc.get(), &persons, false, false);
            dialog(d, "person choice");
        }
        for (bool isNew : {true, false})
        {
            const std::string which = isNew ? " new" : "";
            CLogFilter log;
            CDlgLogFilter logSheet(nullptr, doc.get(), &log, isNew);
            sheet(logSheet, "flight filter" + which);
            CAircraftLogFilter aircraftLog;
            CDlgAircraftLogFilter aircraftLogSheet(nullptr, doc.get(), &aircraftLog, isNew);
            sheet(aircraftLogSheet, "aircraft log filter" + which);
            const auto list = [&](CListFilterDialog& d, const std::string& name) {
                if (d.BuildWindow())
                    dialog(d, name + which);
                else
                    report << name << which << tag << ": not built\n";
            };
            CAircraftFilter aircraft;
            CDlgAircraftFilter aircraftDialog(nullptr, doc.get(), &aircraft, isNew);
            list(aircraftDialog, "aircraft filter");
            CTypeFilter type;
            CDlgTypeFilter typeDialog(nullptr, doc.get(), &type, isNew);
            list(typeDialog, "type filter");
            CAirfieldFilter airfield;
            CDlgAirfieldFilter airfieldDialog(nullptr, doc.get(), &airfield, isNew);
            list(airfieldDialog, "airfield filter");
            CPersonFilter person;
            CDlgPersonFilter personDialog(nullptr, doc.get(), &person, isNew);
            list(personDialog, "person filter");
            CCostFilter cost;
            CDlgCostFilter costDialog(nullptr, doc.get(), &cost, isNew);
            list(costDialog, "cost filter");
        }
        {
            CDbFilterEntry* working = new CLogFilter();
            CDlgFilterSave d(nullptr, doc.get(), doc->GetLogFilterData(), &working);
            if (d.BuildWindow())
                dialog(d, "filter save");
            delete working;
        }
        for (int mode : {0, 1})
        {
            CDlgImport s(nullptr, mode);
            if (s.Create())
                Check(s, "import " + std::to_string(mode) + tag);
        }
        {
            CDlgDomain d(nullptr);
            dialog(d, "tracking address");
        }
        {
            CDlgGpsLogger s(nullptr, &config);
            if (s.Start())
                Check(s, "GPS logger" + tag);
        }
        for (int device : {0, 1})
        {
            CDlgFlightTimer s(nullptr, device, &config);
            if (s.Start())
                Check(s, "flight timer " + std::to_string(device) + tag);
        }
        {
            CDlgPrograms d(nullptr, config);
            dialog(d, "programs");
        }
        {
            CDlgAbout d(nullptr);
            dialog(d, "about");
        }
        {
            CDlgAirfieldWebUpdate one(nullptr, config, true, true);
            dialog(one, "airfield update");
            CDlgAirfieldsWebUpdate all(nullptr, config);
            dialog(all, "airfields update");
        }
        {
            CDlgDate d(nullptr, COleDateTime(2024, 6, 1, 0, 0, 0));
            dialog(d, "date");
        }
    }
    CTranslator::SetLanguage(CTranslator::German);
    KxSetLocaleProvider(previous);
    EXPECT_EQ("", report.str());
}

// A unit (or the "..." button of a file) stands right after its field, on
// its line, however wide the column of the field is for the lists in it.
TEST_F(WindowLayout, UnitsAndButtonsStandBesideTheirFields)
{
    struct Case
    {
        const char* what;
        std::function<wxTopLevelWindow*()> open;
        int field;
        std::function<wxWindow*(wxWindow&)> beside;
    };
    const auto byId = [](int id) { return [id](wxWindow& w) { return w.FindWindow(id); }; };
    // The static text of that label among the field's siblings.
    const auto byLabel = [](int fieldId, std::function<wxString()> label) {
        return [fieldId, label](wxWindow& w) -> wxWindow* {
            wxWindow* field = w.FindWindow(fieldId);
            for (wxWindow* sibling : field ? field->GetParent()->GetChildren() : wxWindowList())
                if (dynamic_cast<wxStaticText*>(sibling) && sibling->GetLabel() == label())
                    return sibling;
            return nullptr;
        };
    };
    const auto perFlight = [this] {
        return doc->GetSettings()->GetCurrencySymbol() + "/" + CTranslator::GetText(IDS_UNIT_FLIGHT);
    };
    CAircraft* aircraft = nullptr;
    CLog* entry = nullptr;
    const Case cases[] = {
        {"aircraft cost per flight", [&] { return new CDlgAircraft(nullptr, false, doc.get(), &aircraft, "D-EFGH"); },
         1263, byLabel(1263, perFlight)},
        {"flight cost per flight", [&] { return new CDlgLog(nullptr, 0, doc.get(), &entry, nullptr, nullptr); },
         IDC_LOG_COST_PER_FLIGHT, byId(IDC_LOG_COST_PER_FLIGHT + 1)},
        {"GPS logger taxi speed", [&] { return new CDlgGpsLogger(nullptr, &config); }, IDC_GPX_TAXI, byId(2107)},
        {"program file", [&] { return new CDlgPrograms(nullptr, config); }, 1162, byId(1163)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        wxTopLevelWindow* window = c.open();
        auto* sheet = dynamic_cast<CKxPropertySheet*>(window);
        if (auto* record = dynamic_cast<CQvRecordSheet*>(window))
        {
            ASSERT_TRUE(record->BuildSheet());
        }
        else if (sheet)
        {
            ASSERT_TRUE(sheet->Build());
        }
        window->Show();
        // Turns to the pages in order until one shows the field.
        const auto pageShown = [sheet] {
            CKxPropertyPage* active = sheet->GetActivePage();
            return active && active->IsShownOnScreen();
        };
        const auto fieldShown = [&] {
            wxWindow* w = window->FindWindow(c.field);
            return w && w->IsShownOnScreen();
        };
        for (int page = 0; sheet && !fieldShown() && page < sheet->GetPageCount(); ++page)
        {
            sheet->SetActivePage(page);
            ASSERT_TRUE(PumpUntil(pageShown)) << "page " << page + 1 << " never shown within the time limit";
        }
        wxWindow* field = window->FindWindow(c.field);
        wxWindow* beside = field ? c.beside(*window) : nullptr;
        ASSERT_NE(nullptr, field);
        ASSERT_NE(nullptr, beside);
        ASSERT_TRUE(field->IsShownOnScreen() && beside->IsShownOnScreen());
        // The window shown on the screen, then the field with its
        // neighbour in their places.
        const unsigned long xid = XWindowOf(*window);
        ASSERT_TRUE(PumpUntil([xid] { return xid && Viewable(xid); }))
            << "the window was not shown within the time limit";
        ASSERT_TRUE(PumpUntilSteady([&](std::vector<wxRect>& places) {
            places = {window->GetScreenRect(), field->GetScreenRect(), beside->GetScreenRect()};
            return true;
        })) << "the layout never settled within the time limit";
        const wxRect f = field->GetScreenRect(), b = beside->GetScreenRect();
        const int gap = b.x - f.GetRight() - 1;
        EXPECT_TRUE(gap >= 0 && gap <= 12) << gap << " pixels between the field and what belongs to it";
        EXPECT_TRUE(b.y < f.GetBottom() && b.GetBottom() > f.y) << "not on the field's line";
        window->Destroy();
        // Gone (a window is deleted once the events are idle) before the
        // next one opens.
        ASSERT_TRUE(PumpUntil([window] { return !wxPendingDelete.Member(window); }))
            << "the window was not deleted within the time limit";
    }
}
