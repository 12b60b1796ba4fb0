// The editors walked by Tab with real keys (xdotool) under a window manager,
// on a display of the test's own: every stop in order, each read from the
// widget the toolkit gives the keys, until the walk is round.
#include "views/TableViewFixture.h"
#include "support/Capture.h"
#include "support/OwnDisplay.h"
#include "ui/UiTestSupport.h"

#include "editors/DlgAircraft.h"
#include "editors/DlgAircraftLog.h"
#include "editors/DlgCost.h"
#include "editors/DlgEvent.h"
#include "editors/DlgLog.h"
#include "editors/DlgType.h"
#include "editors/EditorIds.h"
#include "model/QuillavenDoc.h"
#include "model/Settings.h"
#include "ui/UiIds.h"
#include "views/ViewIds.h"

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include <gtk/gtk.h>

namespace {
// The widget of the window that the toolkit gives the keys; null for none.
GtkWidget* FocusWidget(wxWindow* window)
{
    return window->GetHandle() ? gtk_window_get_focus(GTK_WINDOW(window->GetHandle())) : nullptr;
}

bool Holds(wxWindow* window, GtkWidget* widget)
{
    GtkWidget* handle = window->GetHandle();
    return handle && (handle == widget || gtk_widget_is_ancestor(widget, handle));
}

// The innermost shown window below `parent` that is, or holds, the widget.
wxWindow* Holder(wxWindow* parent, GtkWidget* widget)
{
    for (wxWindow* child : parent->GetChildren())
        if (!child->IsTopLevel() && child->IsShown() && Holds(child, widget))
        {
            wxWindow* inner = Holder(child, widget);
            return inner ? inner : child;
        }
    return nullptr;
}

// A stop as the table names it: the control's id, or its kind where it has
// none of its own; a list box's arrow beside its field is "<id> arrow".
std::string Stop(wxWindow* window)
{
    GtkWidget* widget = FocusWidget(window);
    if (!widget)
        return "nothing";
    wxWindow* control = Holder(window, widget);
    if (!control)
        return "the window";
    // A part of a control (a date field's text) is named by the control.
    wxWindow* named = control;
    while (named->GetId() <= 0 && named->GetParent() && named->GetParent() != window)
        named = named->GetParent();
    std::string name = named->GetId() > 0 ? std::to_string(named->GetId())
                                          : std::string(wxString(control->GetClassInfo()->GetClassName()).utf8_str());
    if (dynamic_cast<wxComboBox*>(control) && !GTK_IS_ENTRY(widget))
        name += " arrow";
    return name;
}

std::vector<std::string> Stops(std::initializer_list<int> ids)
{
    std::vector<std::string> out;
    for (int id : ids)
        out.push_back(std::to_string(id));
    return out;
}

std::string Joined(const std::vector<std::string>& stops)
{
    std::string out;
    for (const std::string& s : stops)
        out += (out.empty() ? "" : ", ") + s;
    return out;
}

// Shows the window under that title and walks it by Tab from the first
// stop until the walk has as many stops as expected (the first again at
// the end): the stops met in order.
std::vector<std::string> WalkByTab(wxDialog& window, const std::string& title, const std::vector<std::string>& expected)
{
    window.SetTitle(title);
    window.Show();
    window.Raise();
    // The window gives its first field the keys once it is shown.
    PumpUntil([&] { return Stop(&window) == expected.front(); }, 30000);
    std::vector<std::string> walk{Stop(&window)};
    while (walk.size() < expected.size())
    {
        GtkWidget* before = FocusWidget(&window);
        // The first key once the window manager has made the window the
        // active one; it stays so on the display of its own.
        std::future<std::string> pressed =
            walk.size() == 1 ? PressKeysWhenActive(title, "Tab") : std::async(std::launch::async, [] {
                return Capture("timeout 30 xdotool key --clearmodifiers Tab 2>/dev/null");
            });
        const bool moved = PumpUntil(
            [&] {
                return pressed.wait_for(std::chrono::seconds(0)) == std::future_status::ready &&
                       FocusWidget(&window) != before;
            },
            60000);
        walk.push_back(moved ? Stop(&window) : "no move from " + walk.back());
        if (!moved)
            break;
    }
    window.Hide();
    return walk;
}
} // namespace

class KeyboardWalkTest : public TableViewFixture
{
};

// One stop per control: a list box with or without an edit field, a number
// field with arrows beside it; no stop on the sheet's header picture; the
// buttons after the fields and back to the first field.
TEST_F(KeyboardWalkTest, TabStopsOnEveryControlOnceInOrder)
{
    if (RanOnOwnDisplay(std::string(), true))
        return;
    Configure(wxString::Format("HasBlockTime=0,HasTakeOffAndLandingTime=1,IsCostActive=1,ActiveModules=%d",
                               doc->GetSettings()->GetActiveModules() | CQuillavenDoc::ModuleAircraftLog));
    KeepAircraftLog(sep, "2020-01-01");
    CLog* log = nullptr;
    CType* type = nullptr;
    CAircraft* aircraft = nullptr;
    CAircraftLog* aircraftLog = nullptr;
    CDbEvent* event = nullptr;
    CCost* cost = nullptr;
    using Window = std::unique_ptr<wxDialog>;
    // A sheet shown on that page, as Next shows it.
    const auto onPage = [](CKxPropertySheet* sheet, int page) {
        Window owner(sheet);
        sheet->Show();
        sheet->SetActivePage(page);
        return owner;
    };
    const auto flight = [&](int page) {
        auto* sheet = new CDlgLog(nullptr, 0, doc.get(), &log, nullptr, nullptr);
        sheet->Build();
        return onPage(sheet, page);
    };
    const auto aircraftSheet = [&](int page) {
        auto* sheet = new CDlgAircraft(nullptr, false, doc.get(), &aircraft, CString());
        sheet->BuildSheet();
        return onPage(sheet, page);
    };
    const struct
    {
        const char* editor;
        std::function<Window()> open;
        std::vector<std::string> stops;
    } walks[] = {
        {"type",
         [&] {
             auto* sheet = new CDlgType(nullptr, 0, doc.get(), &type, CString(), CString());
             sheet->BuildSheet();
             return onPage(sheet, 0);
         },
         // name, category (a list box without an edit field), class,
         // engine, weight, crew, operation, "Active" left of the buttons,
         // the buttons
         Stops({1227, 1229, 1231, 1233, 1235, 1238, 1237, 2008, KX_ID_CANCEL, ID_WIZNEXT, ID_WIZFINISH, 1227})},
        {"event",
         [&] {
             auto* sheet = new CDlgEvent(nullptr, 0, doc.get(), &event);
             sheet->Build();
             // The reminder ticked: its days field with the arrows.
             auto* notify = static_cast<wxCheckBox*>(sheet->FindWindow(IDC_EVENT_NOTIFY));
             notify->SetValue(true);
             wxCommandEvent ticked(wxEVT_CHECKBOX, IDC_EVENT_NOTIFY);
             ticked.SetEventObject(notify);
             ticked.SetInt(1);
             notify->HandleWindowEvent(ticked);
             return onPage(sheet, 0);
         },
         // text, date, reminder, days without their arrows
         Stops({IDC_EVENT_TEXT, IDC_EVENT_DATE, IDC_EVENT_NOTIFY, IDC_EVENT_DAYS, KX_ID_CANCEL, ID_WIZFINISH,
                IDC_EVENT_TEXT})},
        {"aircraft log",
         [&] {
             auto* sheet = new CDlgAircraftLog(nullptr, doc.get(), sep, &aircraftLog, nullptr);
             sheet->Build();
             return onPage(sheet, 0);
         },
         // date, pilot, crew and passengers without their arrows, from, to
         Stops({1266, IDC_LOG_PILOT, 1825, 1826, IDC_LOG_FROM, IDC_LOG_TO, KX_ID_CANCEL, ID_WIZNEXT, 1266})},
        {"flight general", [&] { return flight(0); },
         Stops({IDC_LOG_DATE, IDC_LOG_TAILNUMBER, IDC_LOG_PILOT, IDC_LOG_COPILOT, IDC_LOG_FUNCTION, IDC_LOG_FROM,
                IDC_LOG_TO, KX_ID_HELP, KX_ID_CANCEL, ID_WIZNEXT, IDC_LOG_DATE})},
        {"flight times", [&] { return flight(1); },
         Stops({IDC_LOG_TAKEOFF, IDC_LOG_LANDING, IDC_LOG_FLIGHTTIME, IDC_LOG_LANDINGS, KX_ID_HELP, KX_ID_CANCEL,
                ID_WIZBACK, ID_WIZNEXT, ID_WIZFINISH, IDC_LOG_TAKEOFF})},
        {"flight cost", [&] { return flight(2); },
         Stops({IDC_LOG_COST_TYPE, IDC_LOG_COST_TOTAL, KX_ID_HELP, KX_ID_CANCEL, ID_WIZBACK, ID_WIZNEXT, ID_WIZFINISH,
                IDC_LOG_COST_TYPE})},
        {"flight note", [&] { return flight(3); },
         Stops({IDC_LOG_PERSONS, IDC_LOG_PERSONS_BROWSE, IDC_LOG_REMARK, KX_ID_HELP, KX_ID_CANCEL, ID_WIZBACK,
                ID_WIZFINISH, IDC_LOG_PERSONS})},
        // tail number, type (a list box with an edit field)
        {"aircraft general", [&] { return aircraftSheet(0); },
         Stops({1255, 1257, 2008, KX_ID_CANCEL, ID_WIZNEXT, ID_WIZFINISH, 1255})},
        {"aircraft cost", [&] { return aircraftSheet(1); },
         Stops({1259, 2008, KX_ID_CANCEL, ID_WIZBACK, ID_WIZNEXT, ID_WIZFINISH, 1259})},
        // date, amount, type (a list box without an edit field), pilot (one
        // with), note
        // A list of entries after a field: its column header is no stop.
        {"flight-log list",
         [&] {
             Store(Flight());
             auto* host = new wxDialog(nullptr, wxID_ANY, "list", wxDefaultPosition, wxSize(700, 400),
                                       wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
             auto* field = new wxTextCtrl(host, 100);
             auto* view = new CViewLog(host);
             auto* sizer = new wxBoxSizer(wxVERTICAL);
             sizer->Add(field, 0, wxEXPAND);
             sizer->Add(view, 1, wxEXPAND);
             host->SetSizer(sizer);
             host->Show();
             view->InitialUpdate();
             field->SetFocus();
             return Window(host);
         },
         Stops({100, IDC_VIEW_LIST, 100})},
        {"cost", [&] { return Window(new CDlgCost(nullptr, 1, doc.get(), &cost, anna)); },
         Stops({IDC_COST_DATE, IDC_COST_AMOUNT, IDC_COST_TYPE, IDC_COST_PILOT, IDC_COST_NOTE, wxID_CANCEL, wxID_OK,
                IDC_COST_DATE})},
    };
    for (const auto& w : walks)
    {
        Window window = w.open();
        const std::vector<std::string> walk = WalkByTab(*window, std::string("walk ") + w.editor, w.stops);
        EXPECT_EQ(Joined(w.stops), Joined(walk)) << w.editor;
        window.reset();
        ::Pump(0);
    }
}
