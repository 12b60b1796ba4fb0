#include "ui/KxSplash.h"

#include "ui/KxBitmap.h"
#include "ui/KxResources.h"
#include "ui/UiIds.h"

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>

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
    : wxSplashScreen(picture, wxSPLASH_CENTRE_ON_SCREEN | wxSPLASH_NO_TIMEOUT, 0, nullptr, wxID_ANY, wxDefaultPosition,
                     wxDefaultSize, wxBORDER_NONE | wxFRAME_NO_TASKBAR | wxSTAY_ON_TOP)
{
    Bind(wxEVT_CLOSE_WINDOW, &CKxSplash::OnClose, this);
    // Clicks on the picture do nothing.
    if (wxWindow* window = GetSplashWindow())
    {
        window->Bind(wxEVT_LEFT_DOWN, [](wxMouseEvent&) {});
        window->Bind(wxEVT_RIGHT_DOWN, [](wxMouseEvent&) {});
        window->Bind(wxEVT_CHAR, [](wxKeyEvent&) {});
    }
}

CKxSplash::~CKxSplash() = default;

int CKxSplash::FilterEvent(wxEvent&) { return Event_Skip; }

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
    m_splash->Show();
    m_splash->Raise();
    KeepPainted();
    return true;
}

void CKxSplashThread::KeepPainted()
{
    if (!m_splash)
        return;
    m_splash->Update();
    if (wxTheApp)
        wxTheApp->SafeYieldFor(nullptr, wxEVT_CATEGORY_UI);
}

void CKxSplashThread::CloseSplash()
{
    // When the window never came into existence there is nothing to wait for.
    if (m_splash)
    {
        m_splash->SetClosing();
        m_splash->Close(true);
        m_splash = nullptr;
    }
    delete this;
}

CKxSplashThread* CKxSplashThread::GetActive() { return g_activeSplash; }

void CKxSplashThread::CloseActive()
{
    if (g_activeSplash)
        g_activeSplash->CloseSplash();
}
