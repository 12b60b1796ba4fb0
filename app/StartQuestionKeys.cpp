#include "app/StartQuestionKeys.h"

#include "ui/KxToolkitWindows.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/modalhook.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {
using GetWindow = void* (*)(void*);

// The X server's time now, asked through a top-level window of the program
// that the toolkit has made on the server (the window itself when it has
// been, else the main window or the start picture); 0 when there is none or
// the toolkit does not run on X.
unsigned ServerTimeNow(wxWindow* window)
{
    using ServerTime = unsigned (*)(void*);
    static const auto getWindow = KxToolkitFunction<GetWindow>("gtk_widget_get_window");
    static const auto getDisplay = KxToolkitFunction<GetWindow>("gdk_window_get_display");
    static const auto serverTime = KxToolkitFunction<ServerTime>("gdk_x11_get_server_time");
    if (!getWindow || !getDisplay || !serverTime)
        return 0;
    std::vector<void*> tops;
    if (window && window->GetHandle())
        tops.push_back(window->GetHandle());
    if (wxWindow* main = wxTheApp ? wxTheApp->GetTopWindow() : nullptr; main && main->GetHandle())
        tops.push_back(main->GetHandle());
    for (void* top : KxToolkitTopLevels())
        tops.push_back(top);
    for (void* top : tops)
        if (KxToolkitIsA(top, "gtk_window_get_type"))
            if (void* surface = getWindow(top); surface && KxToolkitIsA(getDisplay(surface), "gdk_x11_display_get_type"))
                return serverTime(surface);
    return 0;
}

// A modal dialog of the start and the server's time when it was shown; 0
// for one opened from another one (the pilot's own) or where no time is known.
struct CShown
{
    wxDialog* dialog = nullptr;
    unsigned since = 0;
};
std::vector<CShown> g_shown;

// Called by the toolkit with every key before any window sees it; true
// drops it.
int DropTypedAhead(void*, void* keyEvent, void*)
{
    using EventTime = std::uint32_t (*)(const void*);
    static const auto eventTime = KxToolkitFunction<EventTime>("gdk_event_get_time");
    if (g_shown.empty() || g_shown.back().since == 0 || !eventTime)
        return 0;
    const std::uint32_t pressed = eventTime(keyEvent);
    // 0 is "now" (a key the program made itself); the server's clock
    // wraps after 49 days.
    return pressed != 0 && static_cast<std::int32_t>(pressed - g_shown.back().since) < 0;
}
} // namespace

class CStartQuestionKeys::CHook : public wxModalDialogHook
{
protected:
    int Enter(wxDialog* dialog) override
    {
        g_shown.push_back({dialog, g_shown.empty() ? ServerTimeNow(dialog) : 0});
        return wxID_NONE;
    }
    void Exit(wxDialog* dialog) override
    {
        const auto last = std::find_if(g_shown.rbegin(), g_shown.rend(),
                                       [dialog](const CShown& shown) { return shown.dialog == dialog; });
        if (last != g_shown.rend())
            g_shown.erase(std::next(last).base());
    }
};

CStartQuestionKeys::CStartQuestionKeys() : m_hook(std::make_unique<CHook>())
{
    using Install = unsigned (*)(int (*)(void*, void*, void*), void*);
    static const auto install = KxToolkitFunction<Install>("gtk_key_snooper_install");
    m_hook->Register();
    if (install)
        m_snooper = install(DropTypedAhead, nullptr);
}

CStartQuestionKeys::~CStartQuestionKeys()
{
    using Remove = void (*)(unsigned);
    static const auto remove = KxToolkitFunction<Remove>("gtk_key_snooper_remove");
    if (m_snooper != 0 && remove)
        remove(m_snooper);
    m_hook->Unregister();
    g_shown.clear();
}
