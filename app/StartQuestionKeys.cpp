#include "app/StartQuestionKeys.h"

#include "ui/KxToolkitWindows.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/modalhook.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include <gtk/gtk.h>

namespace {
// The X server's time now, asked through a top-level window of the program
// that the toolkit has made on the server (the window itself when it has
// been, else the main window or the start picture); 0 when there is none or
// the toolkit does not run on X.
std::uint32_t ServerTimeNow(wxWindow* window)
{
    std::vector<GtkWidget*> tops;
    if (window && window->GetHandle())
        tops.push_back(window->GetHandle());
    if (wxWindow* main = wxTheApp ? wxTheApp->GetTopWindow() : nullptr; main && main->GetHandle())
        tops.push_back(main->GetHandle());
    for (GtkWidget* top : KxToolkitTopLevels())
        tops.push_back(top);
    for (GtkWidget* top : tops)
        if (const std::uint32_t now = KxServerTimeNow(top); now != GDK_CURRENT_TIME)
            return now;
    return GDK_CURRENT_TIME;
}

// A modal dialog of the start and the server's time when it was shown; 0
// for one opened from another one (the pilot's own) or where no time is known.
struct CShown
{
    wxDialog* dialog = nullptr;
    std::uint32_t since = 0;
};
std::vector<CShown> g_shown;

// Called by the toolkit with every key before any window sees it; true
// drops it.
gint DropTypedAhead(GtkWidget*, GdkEventKey* key, gpointer)
{
    if (g_shown.empty() || g_shown.back().since == 0)
        return FALSE;
    const std::uint32_t pressed = key->time;
    // 0 is "now" (a key the program made itself); the server's clock
    // wraps after 49 days.
    return pressed != GDK_CURRENT_TIME && static_cast<std::int32_t>(pressed - g_shown.back().since) < 0;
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

// GTK 3 marks its key snoopers as outdated, yet keeps them: they remain its
// one way to see every key before any window does.
CStartQuestionKeys::CStartQuestionKeys() : m_hook(std::make_unique<CHook>())
{
    m_hook->Register();
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    m_snooper = gtk_key_snooper_install(DropTypedAhead, nullptr);
    G_GNUC_END_IGNORE_DEPRECATIONS
}

CStartQuestionKeys::~CStartQuestionKeys()
{
    if (m_snooper != 0)
    {
        G_GNUC_BEGIN_IGNORE_DEPRECATIONS
        gtk_key_snooper_remove(m_snooper);
        G_GNUC_END_IGNORE_DEPRECATIONS
    }
    m_hook->Unregister();
    g_shown.clear();
}
