#include "ui/KxSplash.h"

#include "ui/KxBitmap.h"
#include "ui/KxResources.h"
#include "ui/KxToolkitWindows.h"
#include "ui/UiIds.h"

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>

#include <cstdlib>

// Last: Xlib's macros clash with names in the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {
// One colour channel of 8 bits put into the visual's mask.
unsigned long Channel(unsigned char value, unsigned long mask)
{
    if (mask == 0)
        return 0;
    int shift = 0;
    while (!(mask >> shift & 1))
        ++shift;
    int bits = 0;
    while (mask >> (shift + bits) & 1)
        ++bits;
    const unsigned long scaled = bits >= 8 ? static_cast<unsigned long>(value) << (bits - 8) : value >> (8 - bits);
    return scaled << shift & mask;
}

// Makes the picture the background of the window in the X server: the
// server itself paints it whenever the window is mapped or uncovered, also
// while this program's only user-interface thread is busy with the start.
// The toolkit paints the same picture over it when it gets to it. False when
// the window is not an X window (another display system) or the server
// refuses.
bool SetServerBackground(wxWindow* window, const wxImage& image)
{
    using GetWidgetWindow = void* (*)(void*);
    using Realize = void (*)(void*);
    using GetDisplay = void* (*)(void*);
    using GetXDisplay = Display* (*)(void*);
    using GetXid = ::Window (*)(void*);
    using GetType = unsigned long (*)();
    using IsA = int (*)(void*, unsigned long);
    static const auto realize = KxToolkitFunction<Realize>("gtk_widget_realize");
    static const auto widgetWindow = KxToolkitFunction<GetWidgetWindow>("gtk_widget_get_window");
    static const auto windowDisplay = KxToolkitFunction<GetDisplay>("gdk_window_get_display");
    static const auto x11WindowType = KxToolkitFunction<GetType>("gdk_x11_window_get_type");
    static const auto isA = KxToolkitFunction<IsA>("g_type_check_instance_is_a");
    static const auto xDisplay = KxToolkitFunction<GetXDisplay>("gdk_x11_display_get_xdisplay");
    static const auto xid = KxToolkitFunction<GetXid>("gdk_x11_window_get_xid");
    static const auto getAttributes = KxToolkitFunction<decltype(&XGetWindowAttributes)>("XGetWindowAttributes");
    static const auto createPixmap = KxToolkitFunction<decltype(&XCreatePixmap)>("XCreatePixmap");
    static const auto freePixmap = KxToolkitFunction<decltype(&XFreePixmap)>("XFreePixmap");
    static const auto createImage = KxToolkitFunction<decltype(&XCreateImage)>("XCreateImage");
    static const auto createGc = KxToolkitFunction<decltype(&XCreateGC)>("XCreateGC");
    static const auto freeGc = KxToolkitFunction<decltype(&XFreeGC)>("XFreeGC");
    static const auto putImage = KxToolkitFunction<decltype(&XPutImage)>("XPutImage");
    static const auto setBackground =
        KxToolkitFunction<decltype(&XSetWindowBackgroundPixmap)>("XSetWindowBackgroundPixmap");
    static const auto clearWindow = KxToolkitFunction<decltype(&XClearWindow)>("XClearWindow");
    static const auto flush = KxToolkitFunction<decltype(&XFlush)>("XFlush");
    if (!realize || !widgetWindow || !windowDisplay || !x11WindowType || !isA || !xDisplay || !xid ||
        !getAttributes || !createPixmap || !freePixmap || !createImage || !createGc || !freeGc || !putImage ||
        !setBackground || !clearWindow || !flush || !window->GetHandle() || !image.IsOk())
        return false;
    realize(window->GetHandle());
    void* surface = widgetWindow(window->GetHandle());
    if (!surface || !isA(surface, x11WindowType()))
        return false;
    Display* display = xDisplay(windowDisplay(surface));
    const ::Window target = xid(surface);
    XWindowAttributes attributes;
    if (!display || !target || !getAttributes(display, target, &attributes) || !attributes.visual ||
        (attributes.visual->c_class != TrueColor && attributes.visual->c_class != DirectColor))
        return false;
    const int width = image.GetWidth(), height = image.GetHeight();
    char* data = static_cast<char*>(std::calloc(static_cast<size_t>(width) * height, 4));
    if (!data)
        return false;
    XImage* pixels = createImage(display, attributes.visual, static_cast<unsigned>(attributes.depth), ZPixmap, 0,
                                 data, static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
    if (!pixels)
    {
        std::free(data);
        return false;
    }
    if (pixels->bits_per_pixel != 32 && pixels->bits_per_pixel != 24 && pixels->bits_per_pixel != 16)
    {
        pixels->f.destroy_image(pixels);
        return false;
    }
    const Visual& visual = *attributes.visual;
    // A visual with an alpha channel shows the picture opaque.
    const unsigned long depthMask = attributes.depth >= 32 ? ~0UL : (1UL << attributes.depth) - 1;
    const unsigned long alpha = depthMask & ~(visual.red_mask | visual.green_mask | visual.blue_mask);
    const unsigned char* rgb = image.GetData();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x, rgb += 3)
            pixels->f.put_pixel(pixels, x, y,
                                Channel(rgb[0], visual.red_mask) | Channel(rgb[1], visual.green_mask) |
                                    Channel(rgb[2], visual.blue_mask) | alpha);
    const Pixmap pixmap = createPixmap(display, target, static_cast<unsigned>(width), static_cast<unsigned>(height),
                                       static_cast<unsigned>(attributes.depth));
    GC gc = createGc(display, pixmap, 0, nullptr);
    putImage(display, pixmap, gc, pixels, 0, 0, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height));
    freeGc(display, gc);
    pixels->f.destroy_image(pixels);
    setBackground(display, target, pixmap);
    // The server keeps the picture as long as the window has it.
    freePixmap(display, pixmap);
    clearWindow(display, target);
    flush(display);
    return true;
}
} // namespace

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
    using SetTypeHint = void (*)(void*, int);
    static const auto setTypeHint = KxToolkitFunction<SetTypeHint>("gtk_window_set_type_hint");
    constexpr int splashScreenHint = 4; // GDK_WINDOW_TYPE_HINT_SPLASHSCREEN
    if (setTypeHint && GetHandle())
        setTypeHint(GetHandle(), splashScreenHint);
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
    SetServerBackground(m_splash, m_picture.ConvertToImage());
    m_splash->Show();
    m_splash->GetSplashWindow()->SetFocus();
    m_splash->Raise();
    // The requests to show it leave for the server now, not when this
    // thread next waits for events.
    using GetDefault = void* (*)();
    using Flush = void (*)(void*);
    static const auto defaultDisplay = KxToolkitFunction<GetDefault>("gdk_display_get_default");
    static const auto flush = KxToolkitFunction<Flush>("gdk_display_flush");
    if (defaultDisplay && flush && defaultDisplay())
        flush(defaultDisplay());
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
