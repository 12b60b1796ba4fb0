#include "ui/KxSplash.h"
#include "ui/KxMessageBox.h"

#include "ui/KxBitmap.h"
#include "ui/KxResources.h"
#include "ui/KxToolkitWindows.h"
#include "ui/UiIds.h"

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>

#include <utility>
#include <vector>

#include <gtk/gtk.h>

wxString KxChooseSplashPicture(const wxString& configured, bool english, int& resourceId)
{
    resourceId = english ? IDR_SPLASH_ENGLISH : IDR_SPLASH_GERMAN;
    if (configured.empty() || !wxFileName::FileExists(configured))
        return wxString();
    // A file that is not a readable picture counts as missing.
    KxEnsureImageHandlers();
    wxLogNull quiet;
    wxImage probe;
    if (!probe.LoadFile(configured) || !probe.IsOk())
        return wxString();
    return configured;
}

CKxSplash::CKxSplash(const wxBitmap& picture)
    : wxFrame(nullptr, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
              wxBORDER_NONE | wxFRAME_NO_TASKBAR | wxFRAME_TOOL_WINDOW | wxSTAY_ON_TOP),
      m_picture(picture)
{
    // Window managers place and stack it as a start-up picture.
    if (GetHandle())
        gtk_window_set_type_hint(GTK_WINDOW(GetHandle()), GDK_WINDOW_TYPE_HINT_SPLASHSCREEN);
    m_window = new wxWindow(this, wxID_ANY, wxDefaultPosition, picture.GetSize(), wxBORDER_NONE);
    m_window->SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_window->Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        wxPaintDC dc(m_window);
        dc.DrawBitmap(m_picture, 0, 0);
    });
    // Clicks and keys on the picture do nothing.
    m_window->Bind(wxEVT_LEFT_DOWN, [](wxMouseEvent&) {});
    m_window->Bind(wxEVT_RIGHT_DOWN, [](wxMouseEvent&) {});
    m_window->Bind(wxEVT_CHAR, [](wxKeyEvent&) {});
    SetClientSize(picture.GetSize());
    CentreOnScreen();
    Bind(wxEVT_CLOSE_WINDOW, &CKxSplash::OnClose, this);
}

CKxSplash::~CKxSplash() = default;

void CKxSplash::OnClose(wxCloseEvent& event)
{
    // Alt+F4 and the like are ignored; only CloseSplash closes the picture.
    if (!m_closing)
    {
        if (event.CanVeto())
            event.Veto();
        return;
    }
    event.Skip();
}

namespace {
CKxSplashThread* g_activeSplash = nullptr;
std::function<void()> g_closer;
// Set while the closer runs: its own close of the picture is the plain one.
bool g_closing = false;
} // namespace

CKxSplashThread::CKxSplashThread() = default;

CKxSplashThread::~CKxSplashThread()
{
    if (g_activeSplash == this)
        g_activeSplash = nullptr;
    if (m_splash)
    {
        m_splash->SetClosing();
        m_splash->Destroy();
    }
}

bool CKxSplashThread::SetPictureResource(int id)
{
    CKxGdiPlusBitmapResource picture;
    if (!picture.Load(id))
        return false;
    m_picture = wxBitmap(*picture.GetBitmap());
    return true;
}

bool CKxSplashThread::SetPictureFile(const wxString& path)
{
    CKxGdiPlusBitmap picture;
    if (!picture.Load(path))
        return false;
    m_picture = wxBitmap(*picture.GetBitmap());
    return true;
}

bool CKxSplashThread::Resume()
{
    if (m_splash || !m_picture.IsOk())
        return false;
    m_splash = new CKxSplash(m_picture);
    g_activeSplash = this;
    // The X server paints the picture from the moment the window is mapped,
    // before and while the start's work keeps this thread busy: it is set
    // while the window is still unmapped.
    const wxImage image = m_picture.ConvertToImage();
    KxSetServerBackground(m_splash->GetHandle(), image.GetData(), image.GetWidth(), image.GetHeight());
    m_splash->Show();
    m_splash->GetSplashWindow()->SetFocus();
    m_splash->Raise();
    // The requests to show it leave for the server now, not when this
    // thread next waits for events.
    KxFlushToolkitDisplay(false);
    KeepPainted();
    return true;
}

void CKxSplashThread::KeepPainted()
{
    if (!m_splash)
        return;
    KeepInFront();
    m_splash->Update();
    KxYieldWindowEvents();
}

void CKxSplashThread::KeepInFront(wxWindow* keysTo)
{
    if (!m_splash || KxManagerKeepsAbove(m_splash->GetHandle()))
        return;
    KxRaiseToolkitWindow(m_splash->GetHandle());
    if (keysTo)
        KxFocusToolkitWindow(keysTo->GetHandle());
    KxFlushToolkitDisplay(false);
}

namespace {
// Keys pressed while the picture had them wait in the toolkit's queue (the
// start lets only window events through while it works) and would be lost
// with the picture's window: they are handed to the given top-level window,
// where they are carried out as if typed there. A question the start shows
// next still drops them, as keys pressed before it showed.
void HandKeysOn(wxWindow* from, wxWindow* to)
{
    GdkWindow* fromSurface = from && from->GetHandle() ? gtk_widget_get_window(from->GetHandle()) : nullptr;
    GdkWindow* toSurface = to && to->GetHandle() ? gtk_widget_get_window(to->GetHandle()) : nullptr;
    if (!fromSurface || !toSurface)
        return;
    // Taking every event also reads what is still waiting at the server;
    // they go back in their order.
    std::vector<GdkEvent*> queued;
    while (GdkEvent* event = gdk_event_get())
        queued.push_back(event);
    for (GdkEvent* event : queued)
    {
        if ((event->type == GDK_KEY_PRESS || event->type == GDK_KEY_RELEASE) && event->any.window == fromSurface)
        {
            g_object_unref(event->any.window);
            event->any.window = GDK_WINDOW(g_object_ref(toSurface));
        }
        gdk_event_put(event);
        gdk_event_free(event);
    }
}
} // namespace

void CKxSplashThread::CloseSplash()
{
    // When the window never came into existence there is nothing to wait for.
    if (m_splash)
    {
        wxWindow* main = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
        if (main && main != m_splash && main->IsShown())
        {
            // The picture leaves the screen first, and the server has taken
            // it away when the keys are handed on: a key pressed until then
            // is among them, and none reaches the picture after them.
            m_splash->Hide();
            KxFlushToolkitDisplay(true);
            HandKeysOn(m_splash, main);
        }
        m_splash->SetClosing();
        m_splash->Close(true);
        m_splash = nullptr;
    }
    delete this;
}

CKxSplashThread* CKxSplashThread::GetActive() { return g_activeSplash; }

void CKxSplashThread::CloseActive()
{
    if (g_activeSplash && g_closer && !g_closing)
    {
        g_closing = true;
        // A copy: the closer may be replaced while it runs.
        const std::function<void()> closer = g_closer;
        closer();
        g_closing = false;
    }
    if (g_activeSplash)
        g_activeSplash->CloseSplash();
}

void CKxSplashThread::SetCloser(std::function<void()> closer) { g_closer = std::move(closer); }
