#include "ui/KxToolTips.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/event.h>

#include <dlfcn.h>

namespace
{
// GTK's tip windows are windows of their own, not known to wx. They are
// found among GTK's top-level windows by their kind; the functions are
// looked up at run time, so the GTK headers stay out of the build.
struct GtkTips
{
    struct List
    {
        void* data;
        List* next;
        List* prev;
    };
    using ListToplevels = List* (*)();
    using FreeList = void (*)(List*);
    using IsMapped = int (*)(void*);
    using TypeHint = int (*)(void*);
    using Hide = void (*)(void*);

    ListToplevels listToplevels = reinterpret_cast<ListToplevels>(::dlsym(RTLD_DEFAULT, "gtk_window_list_toplevels"));
    FreeList freeList = reinterpret_cast<FreeList>(::dlsym(RTLD_DEFAULT, "g_list_free"));
    IsMapped isMapped = reinterpret_cast<IsMapped>(::dlsym(RTLD_DEFAULT, "gtk_widget_get_mapped"));
    TypeHint typeHint = reinterpret_cast<TypeHint>(::dlsym(RTLD_DEFAULT, "gtk_window_get_type_hint"));
    Hide hide = reinterpret_cast<Hide>(::dlsym(RTLD_DEFAULT, "gtk_widget_hide"));

    static constexpr int TooltipHint = 10; // GDK_WINDOW_TYPE_HINT_TOOLTIP

    // Calls visit for every tip window on the screen; answers how many.
    template <class Visit> int ForEachShown(Visit visit) const
    {
        if (!listToplevels || !freeList || !isMapped || !typeHint)
            return 0;
        int count = 0;
        List* windows = listToplevels();
        for (List* w = windows; w; w = w->next)
            if (w->data && typeHint(w->data) == TooltipHint && isMapped(w->data))
            {
                ++count;
                visit(w->data);
            }
        freeList(windows);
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
