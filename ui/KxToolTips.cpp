#include "ui/KxToolTips.h"

#include "ui/KxToolkitWindows.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/event.h>

namespace {
// GTK's tip windows are windows of their own, not known to wx. They are
// found among GTK's top-level windows by their kind.
struct GtkTips
{
    using IsMapped = int (*)(void*);
    using TypeHint = int (*)(void*);
    using Hide = void (*)(void*);

    IsMapped isMapped = KxToolkitFunction<IsMapped>("gtk_widget_get_mapped");
    TypeHint typeHint = KxToolkitFunction<TypeHint>("gtk_window_get_type_hint");
    Hide hide = KxToolkitFunction<Hide>("gtk_widget_hide");

    static constexpr int TooltipHint = 10; // GDK_WINDOW_TYPE_HINT_TOOLTIP

    // Calls visit for every tip window on the screen; answers how many.
    template <class Visit>
    int ForEachShown(Visit visit) const
    {
        if (!isMapped || !typeHint)
            return 0;
        int count = 0;
        for (void* window : KxToolkitTopLevels())
            if (typeHint(window) == TooltipHint && isMapped(window))
            {
                ++count;
                visit(window);
            }
        return count;
    }
};

const GtkTips& Tips()
{
    static const GtkTips tips;
    return tips;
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
    const GtkTips& tips = Tips();
    if (tips.hide)
        tips.ForEachShown([&tips](void* window) { tips.hide(window); });
}

bool KxToolTipShown()
{
    return Tips().ForEachShown([](void*) {}) > 0;
}
