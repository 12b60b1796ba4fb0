#include "ui/KxToolTips.h"

#include "ui/KxToolkitWindows.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/event.h>

#include <gtk/gtk.h>

namespace {
// Calls visit for every tip window on the screen; answers how many. GTK's
// tip windows are windows of their own, not known to wx: they are found
// among GTK's top-level windows by their kind.
template <class Visit>
int ForEachTipShown(Visit visit)
{
    int count = 0;
    for (GtkWidget* window : KxToolkitTopLevels())
        if (gtk_window_get_type_hint(GTK_WINDOW(window)) == GDK_WINDOW_TYPE_HINT_TOOLTIP &&
            gtk_widget_get_mapped(window))
        {
            ++count;
            visit(window);
        }
    return count;
}

class CHideTipsFilter : public wxEventFilter
{
public:
    int FilterEvent(wxEvent& event) override
    {
        const wxEventType type = event.GetEventType();
        if (type == wxEVT_MENU_OPEN || type == wxEVT_INIT_DIALOG)
            KxHideToolTips();
        else if (type == wxEVT_SHOW && static_cast<wxShowEvent&>(event).IsShown() &&
                 dynamic_cast<wxDialog*>(event.GetEventObject()))
            KxHideToolTips();
        return Event_Skip;
    }
};
} // namespace

void KxHideToolTipsOnMenusAndDialogs()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    // Lives as long as the program: filters are never removed.
    wxEvtHandler::AddFilter(new CHideTipsFilter);
}

void KxHideToolTips()
{
    ForEachTipShown([](GtkWidget* window) { gtk_widget_hide(window); });
}

bool KxToolTipShown()
{
    return ForEachTipShown([](GtkWidget*) {}) > 0;
}
