#include "ui/KxToolkitWindows.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <thread>
#include <vector>

#include <wx/toplevel.h>
#include <wx/window.h>

#include <gtk/gtk.h>

// Last: Xlib's macros clash with names in other headers.
#include <gdk/gdkx.h>
#include <X11/Xutil.h>

void KxFlushToolkitDisplay(bool sync)
{
    GdkDisplay* display = gdk_display_get_default();
    if (!display)
        return;
    if (sync)
        gdk_display_sync(display);
    else
        gdk_display_flush(display);
}

namespace {
// The window below (or at) root whose toolkit widget is the given one.
wxWindow* WindowOfWidget(wxWindow* root, GtkWidget* widget)
{
    if (root->GetHandle() == widget)
        return root;
    for (wxWindow* child : root->GetChildren())
        if (!child->IsTopLevel())
            if (wxWindow* found = WindowOfWidget(child, widget))
                return found;
    return nullptr;
}

// The display of the widget's window when it is an X display; null before
// the widget is realized and where the toolkit does not run on X.
GdkDisplay* XDisplayOf(GdkWindow* surface)
{
    GdkDisplay* display = surface ? gdk_window_get_display(surface) : nullptr;
    return display && GDK_IS_X11_DISPLAY(display) ? display : nullptr;
}
} // namespace

wxWindow* KxFocusIn(wxWindow* window)
{
    wxWindow* top = window ? wxGetTopLevelParent(window) : nullptr;
    if (!top || !top->GetHandle())
        return wxWindow::FindFocus();
    // A field made of several widgets (a list box's edit field, a text with
    // scroll bars) has the keys in a widget of its own inside the window.
    for (GtkWidget* widget = gtk_window_get_focus(GTK_WINDOW(top->GetHandle())); widget;
         widget = gtk_widget_get_parent(widget))
        if (wxWindow* found = WindowOfWidget(top, widget))
            return found;
    return nullptr;
}

std::vector<GtkWidget*> KxToolkitTopLevels()
{
    std::vector<GtkWidget*> windows;
    GList* list = gtk_window_list_toplevels();
    for (GList* node = list; node; node = node->next)
        if (node->data)
            windows.push_back(static_cast<GtkWidget*>(node->data));
    g_list_free(list);
    return windows;
}

namespace {
// What pick answers for each visible top-level window of the toolkit (the
// window itself, a part of it, or null for a window passed over), one scan
// for every question about the windows on the screen.
template <class Pick>
std::vector<GtkWidget*> ShownTopLevels(Pick pick)
{
    std::vector<GtkWidget*> found;
    for (GtkWidget* window : KxToolkitTopLevels())
        if (gtk_widget_get_visible(window))
            if (GtkWidget* part = pick(window))
                found.push_back(part);
    return found;
}

GtkWidget* IfModal(GtkWidget* window) { return gtk_window_get_modal(GTK_WINDOW(window)) ? window : nullptr; }

// The pop-up menu a window shows, when it is a menu's window.
GtkWidget* ShownMenuOf(GtkWidget* window)
{
    GtkWidget* menu = GTK_IS_BIN(window) ? gtk_bin_get_child(GTK_BIN(window)) : nullptr;
    return menu && GTK_IS_MENU(menu) && gtk_widget_get_visible(menu) ? menu : nullptr;
}
} // namespace

GtkWidget* KxInnermostModalToolkitWindow()
{
    const std::vector<GtkWidget*> open = ShownTopLevels(IfModal);
    for (GtkWidget* window : open)
        if (std::none_of(open.begin(), open.end(), [window](GtkWidget* other) {
                return gtk_window_get_transient_for(GTK_WINDOW(other)) == GTK_WINDOW(window);
            }))
            return window;
    return nullptr;
}

bool KxToolkitPopupMenuShown() { return !ShownTopLevels(ShownMenuOf).empty(); }

bool KxCloseToolkitPopupMenus()
{
    const std::vector<GtkWidget*> menus = ShownTopLevels(ShownMenuOf);
    for (GtkWidget* menu : menus)
        gtk_menu_shell_cancel(GTK_MENU_SHELL(menu));
    return !menus.empty();
}

bool KxToolkitGrabHeld() { return gtk_grab_get_current() != nullptr; }

bool KxCancelToolkitDialogs()
{
    const std::vector<GtkWidget*> dialogs =
        ShownTopLevels([](GtkWidget* window) { return GTK_IS_DIALOG(window) ? IfModal(window) : nullptr; });
    for (GtkWidget* dialog : dialogs)
        gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
    return !dialogs.empty();
}

std::uint32_t KxServerTimeNow(GtkWidget* window)
{
    // Asked through a top-level window only: GDK waits for the server's
    // answer to a property change, which only a window that listens for
    // such changes (a top-level one does) ever gets.
    if (!window || !GTK_IS_WINDOW(window))
        return GDK_CURRENT_TIME;
    GdkWindow* surface = gtk_widget_get_window(window);
    return XDisplayOf(surface) ? gdk_x11_get_server_time(surface) : GDK_CURRENT_TIME;
}

void KxPresentToolkitWindow(GtkWidget* window)
{
    // Presenting would also show a hidden window.
    if (!window || !GTK_IS_WINDOW(window) || !gtk_widget_get_visible(window))
        return;
    // On X the window manager weighs the request by its time: the server's
    // present time is newer than anything the pilot did in another window.
    gtk_window_present_with_time(GTK_WINDOW(window), KxServerTimeNow(window));
}

bool KxToolkitWindowOnScreen(GtkWidget* window)
{
    if (!window || !gtk_widget_get_mapped(window))
        return false;
    GdkWindow* surface = gtk_widget_get_window(window);
    GdkDisplay* display = XDisplayOf(surface);
    if (!display)
        return surface != nullptr;
    Display* xDisplay = gdk_x11_display_get_xdisplay(display);
    XWindowAttributes attributes{};
    return XGetWindowAttributes(xDisplay, gdk_x11_window_get_xid(surface), &attributes) != 0 &&
           attributes.map_state == IsViewable;
}

namespace {
// Whether the window manager of the window's screen says it knows the
// window state; true where the toolkit does not run on X. GDK reads the
// manager's announcement on the root window at most every few seconds:
// asked often, this costs no round trip to the server.
bool ManagerKnowsState(GtkWidget* window, const char* state)
{
    GdkWindow* surface = window ? gtk_widget_get_window(window) : nullptr;
    if (!XDisplayOf(surface))
        return true;
    return gdk_x11_screen_supports_net_wm_hint(gdk_window_get_screen(surface), gdk_atom_intern(state, FALSE)) !=
           FALSE;
}
} // namespace

bool KxManagerKeepsAbove(GtkWidget* window) { return ManagerKnowsState(window, "_NET_WM_STATE_ABOVE"); }

bool KxManagerMaximises(GtkWidget* window) { return ManagerKnowsState(window, "_NET_WM_STATE_MAXIMIZED_VERT"); }

void KxRaiseToolkitWindow(GtkWidget* window)
{
    if (!window)
        return;
    // The server's request alone: the toolkit's own raise also has the
    // window drawn anew each time, which the server does by itself where
    // the window was covered.
    GdkWindow* surface = gtk_widget_get_window(window);
    if (GdkDisplay* display = XDisplayOf(surface))
        XRaiseWindow(gdk_x11_display_get_xdisplay(display), gdk_x11_window_get_xid(surface));
}

void KxFocusToolkitWindow(GtkWidget* window)
{
    if (!KxToolkitWindowOnScreen(window))
        return;
    GdkWindow* surface = gtk_widget_get_window(window);
    GdkDisplay* display = XDisplayOf(surface);
    if (!display)
        return;
    // A window that went from the screen meanwhile makes the server refuse
    // the request: that answer is not a fault of the program.
    gdk_x11_display_error_trap_push(display);
    XSetInputFocus(gdk_x11_display_get_xdisplay(display), gdk_x11_window_get_xid(surface), RevertToParent, CurrentTime);
    gdk_x11_display_error_trap_pop_ignored(display);
}

void KxRenewToolkitOwner(GtkWidget* window, GtkWidget* owner)
{
    if (!window || !owner || !GTK_IS_WINDOW(window) || !GTK_IS_WINDOW(owner))
        return;
    gtk_window_set_transient_for(GTK_WINDOW(window), nullptr);
    gtk_window_set_transient_for(GTK_WINDOW(window), GTK_WINDOW(owner));
}

void KxStackToolkitWindowBelow(GtkWidget* window, GtkWidget* above)
{
    if (!window || !above)
        return;
    GdkWindow* surface = gtk_widget_get_window(window);
    GdkWindow* aboveSurface = gtk_widget_get_window(above);
    GdkDisplay* gdkDisplay = XDisplayOf(surface);
    if (!gdkDisplay || !aboveSurface)
        return;
    Display* display = gdk_x11_display_get_xdisplay(gdkDisplay);
    // The two windows are no siblings once the window manager has framed
    // them: Xlib then hands the request to the window manager, as the
    // conventions between clients and window managers want it.
    XWindowChanges changes{};
    changes.sibling = gdk_x11_window_get_xid(aboveSurface);
    changes.stack_mode = Below;
    XReconfigureWMWindow(display, gdk_x11_window_get_xid(surface), DefaultScreen(display), CWSibling | CWStackMode,
                         &changes);
    XFlush(display);
}

void KxPreloadToolkitPictureReader()
{
    std::thread([] {
        // A reader asked for by its type is loaded at once; no picture is
        // read, so the library's own memory stays unused until the toolkit
        // needs it. GdkPixbuf loads its readers under its own lock, so the
        // toolkit may ask for the same reader meanwhile.
        GError* error = nullptr;
        GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("svg", &error);
        if (error)
            g_error_free(error);
        if (!loader)
            return;
        error = nullptr;
        // Closed without data: the reader says so, which is of no interest.
        if (!gdk_pixbuf_loader_close(loader, &error) && error)
            g_error_free(error);
        g_object_unref(loader);
    }).detach();
}

namespace {
// GTK shows a button that the keyboard or a program activates as pressed
// for a quarter of a second and only then clicks it; a key release ends that
// press at once (GTK's own handling when the key is let go sooner). The
// chooser activates its accepting button this way for Enter and again once
// its own checks of a typed name are done: the pilot waited half a second
// for nothing.
void OnAcceptActivated(GtkButton* button, gpointer)
{
    GtkWidget* widget = GTK_WIDGET(button);
    if (!gtk_widget_get_realized(widget))
        return;
    GdkWindow* window = gtk_widget_get_window(widget);
    if (!window)
        return;
    GdkEvent* release = gdk_event_new(GDK_KEY_RELEASE);
    release->key.window = static_cast<GdkWindow*>(g_object_ref(window));
    release->key.send_event = TRUE;
    gtk_widget_event(widget, release);
    // Also lets go of the window.
    gdk_event_free(release);
}
} // namespace

void KxAnswerChooserAtOnce(GtkWidget* dialog)
{
    if (!dialog || !GTK_IS_DIALOG(dialog))
        return;
    // The accepting button (Save, Open).
    GtkWidget* button = gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
    if (button && GTK_IS_BUTTON(button))
        g_signal_connect(button, "activate", G_CALLBACK(OnAcceptActivated), nullptr);
}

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
} // namespace

bool KxSetServerBackground(GtkWidget* window, const unsigned char* rgb, int width, int height)
{
    if (!window || !rgb || width <= 0 || height <= 0)
        return false;
    gtk_widget_realize(window);
    GdkWindow* surface = gtk_widget_get_window(window);
    if (!surface || !GDK_IS_X11_WINDOW(surface))
        return false;
    Display* display = gdk_x11_display_get_xdisplay(gdk_window_get_display(surface));
    const ::Window target = gdk_x11_window_get_xid(surface);
    XWindowAttributes attributes;
    if (!display || !target || !XGetWindowAttributes(display, target, &attributes) || !attributes.visual ||
        (attributes.visual->c_class != TrueColor && attributes.visual->c_class != DirectColor))
        return false;
    char* data = static_cast<char*>(std::calloc(static_cast<size_t>(width) * height, 4));
    if (!data)
        return false;
    XImage* pixels = XCreateImage(display, attributes.visual, static_cast<unsigned>(attributes.depth), ZPixmap, 0, data,
                                  static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
    if (!pixels)
    {
        std::free(data);
        return false;
    }
    if (pixels->bits_per_pixel != 32 && pixels->bits_per_pixel != 24 && pixels->bits_per_pixel != 16)
    {
        XDestroyImage(pixels);
        return false;
    }
    const Visual& visual = *attributes.visual;
    // A visual with an alpha channel shows the picture opaque.
    const unsigned long depthMask = attributes.depth >= 32 ? ~0UL : (1UL << attributes.depth) - 1;
    const unsigned long alpha = depthMask & ~(visual.red_mask | visual.green_mask | visual.blue_mask);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x, rgb += 3)
            XPutPixel(pixels, x, y,
                      Channel(rgb[0], visual.red_mask) | Channel(rgb[1], visual.green_mask) |
                          Channel(rgb[2], visual.blue_mask) | alpha);
    const Pixmap pixmap = XCreatePixmap(display, target, static_cast<unsigned>(width), static_cast<unsigned>(height),
                                        static_cast<unsigned>(attributes.depth));
    GC gc = XCreateGC(display, pixmap, 0, nullptr);
    XPutImage(display, pixmap, gc, pixels, 0, 0, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XFreeGC(display, gc);
    XDestroyImage(pixels);
    XSetWindowBackgroundPixmap(display, target, pixmap);
    // The server keeps the picture as long as the window has it.
    XFreePixmap(display, pixmap);
    XClearWindow(display, target);
    XFlush(display);
    return true;
}

namespace {
// The widget and every widget inside it (also a container's own parts) that
// shows once the window is shown, but is not mapped yet.
void CollectUnmapped(GtkWidget* widget, std::vector<GtkWidget*>& out)
{
    if (!gtk_widget_get_visible(widget) || !gtk_widget_get_child_visible(widget))
        return;
    if (!gtk_widget_get_mapped(widget))
        out.push_back(widget);
    if (GTK_IS_CONTAINER(widget))
        gtk_container_forall(
            GTK_CONTAINER(widget),
            [](GtkWidget* child, gpointer list) {
                CollectUnmapped(child, *static_cast<std::vector<GtkWidget*>*>(list));
            },
            &out);
}
} // namespace

bool KxDrawBeforeShown(GtkWidget* window, int width, int height)
{
    if (!window || width <= 0 || height <= 0 || !GTK_IS_WINDOW(window) || gtk_widget_get_visible(window))
        return false;
    gtk_widget_realize(window);
    // Laid out at its size, as showing it would.
    gtk_widget_get_preferred_size(window, nullptr, nullptr);
    GtkAllocation place{0, 0, width, height};
    gtk_widget_size_allocate(window, &place);
    GtkWidget* inside = gtk_bin_get_child(GTK_BIN(window));
    if (!inside)
    {
        gtk_widget_queue_resize(window);
        return false;
    }
    // GTK draws only what it holds for mapped: what shows in the window
    // counts as mapped for this one drawing, though the server has mapped
    // nothing.
    std::vector<GtkWidget*> unmapped;
    CollectUnmapped(inside, unmapped);
    for (GtkWidget* widget : unmapped)
        gtk_widget_realize(widget);
    for (GtkWidget* widget : unmapped)
        gtk_widget_set_mapped(widget, TRUE);
    // In the screen's pixels, which a scaled desktop multiplies.
    const int scale = std::max(1, gtk_widget_get_scale_factor(window));
    width *= scale;
    height *= scale;
    // 0x00RRGGBB in native order.
    cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    bool drawn = false;
    std::vector<unsigned char> rgb;
    if (cairo_surface_status(picture) == CAIRO_STATUS_SUCCESS)
    {
        cairo_surface_set_device_scale(picture, scale, scale);
        // The window's own background, then what it holds at its place.
        cairo_t* cairo = cairo_create(picture);
        gtk_render_background(gtk_widget_get_style_context(window), cairo, 0, 0, width / scale, height / scale);
        GtkAllocation at{};
        gtk_widget_get_allocation(inside, &at);
        cairo_translate(cairo, at.x, at.y);
        gtk_widget_draw(inside, cairo);
        cairo_destroy(cairo);
        cairo_surface_flush(picture);
        const unsigned char* data = cairo_image_surface_get_data(picture);
        const int stride = cairo_image_surface_get_stride(picture);
        if (data && stride >= width * 4)
        {
            rgb.resize(static_cast<size_t>(width) * height * 3);
            unsigned char* out = rgb.data();
            for (int y = 0; y < height; ++y)
            {
                const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<size_t>(y) * stride);
                for (int x = 0; x < width; ++x)
                {
                    *out++ = static_cast<unsigned char>(row[x] >> 16);
                    *out++ = static_cast<unsigned char>(row[x] >> 8);
                    *out++ = static_cast<unsigned char>(row[x]);
                }
            }
            drawn = true;
        }
    }
    cairo_surface_destroy(picture);
    for (auto w = unmapped.rbegin(); w != unmapped.rend(); ++w)
        gtk_widget_set_mapped(*w, FALSE);
    // Showing lays the window out anew, as it would have without this.
    gtk_widget_queue_resize(window);
    return drawn && KxSetServerBackground(window, rgb.data(), width, height);
}
