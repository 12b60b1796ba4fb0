#include "ui/KxToolkitWindows.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <dlfcn.h>
#include <thread>
#include <vector>

#include <wx/toplevel.h>
#include <wx/window.h>

// Last: Xlib's macros clash with names in other headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

void* KxToolkitSymbol(const char* name) { return ::dlsym(RTLD_DEFAULT, name); }

void KxFlushToolkitDisplay(bool sync)
{
    using GetDefault = void* (*)();
    using Call = void (*)(void*);
    static const auto defaultDisplay = KxToolkitFunction<GetDefault>("gdk_display_get_default");
    static const auto flushDisplay = KxToolkitFunction<Call>("gdk_display_flush");
    static const auto syncDisplay = KxToolkitFunction<Call>("gdk_display_sync");
    const Call call = sync ? syncDisplay : flushDisplay;
    if (defaultDisplay && call && defaultDisplay())
        call(defaultDisplay());
}

namespace {
// The window below (or at) root whose toolkit widget is the given one.
wxWindow* WindowOfWidget(wxWindow* root, void* widget)
{
    if (root->GetHandle() == widget)
        return root;
    for (wxWindow* child : root->GetChildren())
        if (!child->IsTopLevel())
            if (wxWindow* found = WindowOfWidget(child, widget))
                return found;
    return nullptr;
}
} // namespace

wxWindow* KxFocusIn(wxWindow* window)
{
    wxWindow* top = window ? wxGetTopLevelParent(window) : nullptr;
    using Get = void* (*)(void*);
    static const auto getFocus = KxToolkitFunction<Get>("gtk_window_get_focus");
    static const auto getParent = KxToolkitFunction<Get>("gtk_widget_get_parent");
    if (!top || !top->GetHandle() || !getFocus || !getParent)
        return wxWindow::FindFocus();
    // A field made of several widgets (a list box's edit field, a text with
    // scroll bars) has the keys in a widget of its own inside the window.
    for (void* widget = getFocus(top->GetHandle()); widget; widget = getParent(widget))
        if (wxWindow* found = WindowOfWidget(top, widget))
            return found;
    return nullptr;
}

namespace {
// Whether the toolkit's object is of the type that the named function
// (gtk_entry_get_type, say) answers; false when either is not there.
bool IsOfType(void* instance, const char* typeFunction)
{
    using GetType = unsigned long (*)();
    using IsA = int (*)(void*, unsigned long);
    static const auto isA = KxToolkitFunction<IsA>("g_type_check_instance_is_a");
    const auto type = KxToolkitFunction<GetType>(typeFunction);
    return instance && isA && type && isA(instance, type());
}
} // namespace

std::vector<void*> KxToolkitTopLevels()
{
    // GLib's doubly linked list, as gtk_window_list_toplevels answers it.
    struct List
    {
        void* data;
        List* next;
        List* prev;
    };
    using ListToplevels = List* (*)();
    using FreeList = void (*)(List*);
    static const auto listToplevels = KxToolkitFunction<ListToplevels>("gtk_window_list_toplevels");
    static const auto freeList = KxToolkitFunction<FreeList>("g_list_free");
    std::vector<void*> windows;
    if (!listToplevels || !freeList)
        return windows;
    List* list = listToplevels();
    for (List* node = list; node; node = node->next)
        if (node->data)
            windows.push_back(node->data);
    freeList(list);
    return windows;
}

void KxPresentToolkitWindow(void* window)
{
    using GetWindow = void* (*)(void*);
    using ServerTime = unsigned (*)(void*);
    using Present = void (*)(void*, unsigned);
    static const auto getWindow = KxToolkitFunction<GetWindow>("gtk_widget_get_window");
    static const auto getDisplay = KxToolkitFunction<GetWindow>("gdk_window_get_display");
    static const auto serverTime = KxToolkitFunction<ServerTime>("gdk_x11_get_server_time");
    static const auto present = KxToolkitFunction<Present>("gtk_window_present_with_time");
    static const auto visible = KxToolkitFunction<int (*)(void*)>("gtk_widget_get_visible");
    // Presenting would also show a hidden window.
    if (!window || !getWindow || !present || !visible || !visible(window))
        return;
    void* surface = getWindow(window);
    unsigned now = 0; // GDK_CURRENT_TIME
    // On X the window manager weighs the request by its time: the server's
    // present time is newer than anything the pilot did in another window.
    if (surface && getDisplay && serverTime && IsOfType(getDisplay(surface), "gdk_x11_display_get_type"))
        now = serverTime(surface);
    present(window, now);
}

bool KxToolkitWindowOnScreen(void* window)
{
    using GetWindow = void* (*)(void*);
    using GetXid = unsigned long (*)(void*);
    using GetXDisplay = Display* (*)(void*);
    using GetAttributes = int (*)(Display*, Window, XWindowAttributes*);
    using IsMapped = int (*)(void*);
    static const auto getWindow = KxToolkitFunction<GetWindow>("gtk_widget_get_window");
    static const auto getDisplay = KxToolkitFunction<GetWindow>("gdk_window_get_display");
    static const auto getXid = KxToolkitFunction<GetXid>("gdk_x11_window_get_xid");
    static const auto getXDisplay = KxToolkitFunction<GetXDisplay>("gdk_x11_display_get_xdisplay");
    static const auto getAttributes = KxToolkitFunction<GetAttributes>("XGetWindowAttributes");
    static const auto isMapped = KxToolkitFunction<IsMapped>("gtk_widget_get_mapped");
    if (!window || !getWindow || !isMapped || !isMapped(window))
        return false;
    void* surface = getWindow(window);
    if (!surface || !getDisplay || !getXid || !getXDisplay || !getAttributes ||
        !IsOfType(getDisplay(surface), "gdk_x11_display_get_type"))
        return surface != nullptr;
    XWindowAttributes attributes{};
    return getAttributes(getXDisplay(getDisplay(surface)), getXid(surface), &attributes) != 0 &&
           attributes.map_state == IsViewable;
}

bool KxManagerKeepsAbove(void* window)
{
    using GetWindow = void* (*)(void*);
    using Intern = void* (*)(const char*);
    using Supports = int (*)(void*, void*);
    static const auto getWindow = KxToolkitFunction<GetWindow>("gtk_widget_get_window");
    static const auto getDisplay = KxToolkitFunction<GetWindow>("gdk_window_get_display");
    static const auto getScreen = KxToolkitFunction<GetWindow>("gdk_window_get_screen");
    static const auto intern = KxToolkitFunction<Intern>("gdk_atom_intern_static_string");
    static const auto supports = KxToolkitFunction<Supports>("gdk_x11_screen_supports_net_wm_hint");
    void* surface = window && getWindow ? getWindow(window) : nullptr;
    if (!surface || !getDisplay || !getScreen || !intern || !supports ||
        !IsOfType(getDisplay(surface), "gdk_x11_display_get_type"))
        return true;
    // GDK reads the manager's announcement on the root window at most every
    // few seconds: asked often, this costs no round trip to the server.
    return supports(getScreen(surface), intern("_NET_WM_STATE_ABOVE")) != 0;
}

void KxRaiseToolkitWindow(void* window)
{
    using GetWindow = void* (*)(void*);
    using GetXid = unsigned long (*)(void*);
    using GetXDisplay = Display* (*)(void*);
    using Raise = int (*)(Display*, Window);
    static const auto getWindow = KxToolkitFunction<GetWindow>("gtk_widget_get_window");
    static const auto getDisplay = KxToolkitFunction<GetWindow>("gdk_window_get_display");
    static const auto getXid = KxToolkitFunction<GetXid>("gdk_x11_window_get_xid");
    static const auto getXDisplay = KxToolkitFunction<GetXDisplay>("gdk_x11_display_get_xdisplay");
    static const auto raise = KxToolkitFunction<Raise>("XRaiseWindow");
    if (!window || !getWindow || !getDisplay || !getXid || !getXDisplay || !raise)
        return;
    // The server's request alone: the toolkit's own raise also has the
    // window drawn anew each time, which the server does by itself where
    // the window was covered.
    void* surface = getWindow(window);
    if (surface && IsOfType(getDisplay(surface), "gdk_x11_display_get_type"))
        raise(getXDisplay(getDisplay(surface)), getXid(surface));
}

void KxFocusToolkitWindow(void* window)
{
    using GetWindow = void* (*)(void*);
    using GetXid = unsigned long (*)(void*);
    using GetXDisplay = Display* (*)(void*);
    using SetFocus = int (*)(Display*, Window, int, Time);
    using Trap = void (*)(void*);
    static const auto getWindow = KxToolkitFunction<GetWindow>("gtk_widget_get_window");
    static const auto getDisplay = KxToolkitFunction<GetWindow>("gdk_window_get_display");
    static const auto getXid = KxToolkitFunction<GetXid>("gdk_x11_window_get_xid");
    static const auto getXDisplay = KxToolkitFunction<GetXDisplay>("gdk_x11_display_get_xdisplay");
    static const auto setFocus = KxToolkitFunction<SetFocus>("XSetInputFocus");
    static const auto trapPush = KxToolkitFunction<Trap>("gdk_x11_display_error_trap_push");
    static const auto trapPop = KxToolkitFunction<Trap>("gdk_x11_display_error_trap_pop_ignored");
    if (!KxToolkitWindowOnScreen(window) || !getWindow || !getDisplay || !getXid || !getXDisplay || !setFocus ||
        !trapPush || !trapPop)
        return;
    void* surface = getWindow(window);
    void* display = surface ? getDisplay(surface) : nullptr;
    if (!display || !IsOfType(display, "gdk_x11_display_get_type"))
        return;
    // A window that went from the screen meanwhile makes the server refuse
    // the request: that answer is not a fault of the program.
    trapPush(display);
    setFocus(getXDisplay(display), getXid(surface), RevertToParent, CurrentTime);
    trapPop(display);
}

void KxRenewToolkitOwner(void* window, void* owner)
{
    using SetTransient = void (*)(void*, void*);
    static const auto setTransient = KxToolkitFunction<SetTransient>("gtk_window_set_transient_for");
    if (!window || !owner || !setTransient)
        return;
    setTransient(window, nullptr);
    setTransient(window, owner);
}

void KxStackToolkitWindowBelow(void* window, void* above)
{
    using GetWindow = void* (*)(void*);
    using GetXid = unsigned long (*)(void*);
    using GetXDisplay = Display* (*)(void*);
    using Reconfigure = int (*)(Display*, Window, int, unsigned, XWindowChanges*);
    using Flush = int (*)(Display*);
    static const auto getWindow = KxToolkitFunction<GetWindow>("gtk_widget_get_window");
    static const auto getDisplay = KxToolkitFunction<GetWindow>("gdk_window_get_display");
    static const auto getXid = KxToolkitFunction<GetXid>("gdk_x11_window_get_xid");
    static const auto getXDisplay = KxToolkitFunction<GetXDisplay>("gdk_x11_display_get_xdisplay");
    static const auto reconfigure = KxToolkitFunction<Reconfigure>("XReconfigureWMWindow");
    static const auto flush = KxToolkitFunction<Flush>("XFlush");
    if (!window || !above || !getWindow || !getDisplay || !getXid || !getXDisplay || !reconfigure || !flush)
        return;
    void* surface = getWindow(window);
    void* aboveSurface = getWindow(above);
    if (!surface || !aboveSurface || !IsOfType(getDisplay(surface), "gdk_x11_display_get_type"))
        return;
    Display* display = getXDisplay(getDisplay(surface));
    // The two windows are no siblings once the window manager has framed
    // them: Xlib then hands the request to the window manager, as the
    // conventions between clients and window managers want it.
    XWindowChanges changes{};
    changes.sibling = getXid(aboveSurface);
    changes.stack_mode = Below;
    reconfigure(display, getXid(surface), DefaultScreen(display), CWSibling | CWStackMode, &changes);
    flush(display);
}

void KxPreloadToolkitPictureReader()
{
    using NewLoader = void* (*)(const char*, void**);
    using Close = int (*)(void*, void**);
    using Unref = void (*)(void*);
    using FreeError = void (*)(void*);
    const auto newLoader = KxToolkitFunction<NewLoader>("gdk_pixbuf_loader_new_with_type");
    const auto close = KxToolkitFunction<Close>("gdk_pixbuf_loader_close");
    const auto unref = KxToolkitFunction<Unref>("g_object_unref");
    const auto freeError = KxToolkitFunction<FreeError>("g_error_free");
    if (!newLoader || !close || !unref || !freeError)
        return;
    std::thread([=] {
        // A reader asked for by its type is loaded at once; no picture is
        // read, so the library's own memory stays unused until the toolkit
        // needs it. GdkPixbuf loads its readers under its own lock, so the
        // toolkit may ask for the same reader meanwhile.
        void* error = nullptr;
        void* loader = newLoader("svg", &error);
        if (error)
            freeError(error);
        if (!loader)
            return;
        error = nullptr;
        // Closed without data: the reader says so, which is of no interest.
        if (!close(loader, &error) && error)
            freeError(error);
        unref(loader);
    }).detach();
}

namespace {
// GDK's event type of a key release, and GTK's answer of a chooser's
// accepting button (Save, Open).
constexpr int kKeyRelease = 9;
constexpr int kResponseAccept = -3;

// The start every GDK event has: its type, its window and whether a program
// sent it.
struct EventStart
{
    int type;
    void* window;
    signed char sendEvent;
};

// GTK shows a button that the keyboard or a program activates as pressed
// for a quarter of a second and only then clicks it; a key release ends that
// press at once (GTK's own handling when the key is let go sooner). The
// chooser activates its accepting button this way for Enter and again once
// its own checks of a typed name are done: the pilot waited half a second
// for nothing.
void OnAcceptActivated(void* button, void*)
{
    using NewEvent = void* (*)(int);
    using FreeEvent = void (*)(void*);
    using GetWindow = void* (*)(void*);
    using Ref = void* (*)(void*);
    using IsRealized = int (*)(void*);
    using Deliver = int (*)(void*, void*);
    static const auto newEvent = KxToolkitFunction<NewEvent>("gdk_event_new");
    static const auto freeEvent = KxToolkitFunction<FreeEvent>("gdk_event_free");
    static const auto getWindow = KxToolkitFunction<GetWindow>("gtk_widget_get_window");
    static const auto ref = KxToolkitFunction<Ref>("g_object_ref");
    static const auto isRealized = KxToolkitFunction<IsRealized>("gtk_widget_get_realized");
    static const auto deliver = KxToolkitFunction<Deliver>("gtk_widget_event");
    if (!newEvent || !freeEvent || !getWindow || !ref || !isRealized || !deliver || !isRealized(button))
        return;
    void* window = getWindow(button);
    void* release = window ? newEvent(kKeyRelease) : nullptr;
    if (!release)
        return;
    auto* start = static_cast<EventStart*>(release);
    start->window = ref(window);
    start->sendEvent = 1;
    deliver(button, release);
    // Also lets go of the window.
    freeEvent(release);
}
} // namespace

void KxAnswerChooserAtOnce(void* dialog)
{
    using ButtonFor = void* (*)(void*, int);
    using Connect = unsigned long (*)(void*, const char*, void*, void*, void*, int);
    static const auto buttonFor = KxToolkitFunction<ButtonFor>("gtk_dialog_get_widget_for_response");
    static const auto connect = KxToolkitFunction<Connect>("g_signal_connect_data");
    if (!dialog || !buttonFor || !connect || !IsOfType(dialog, "gtk_dialog_get_type"))
        return;
    if (void* button = buttonFor(dialog, kResponseAccept); button && IsOfType(button, "gtk_button_get_type"))
        connect(button, "activate", reinterpret_cast<void*>(&OnAcceptActivated), nullptr, nullptr, 0);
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

bool KxSetServerBackground(void* window, const unsigned char* rgb, int width, int height)
{
    using GetWidgetWindow = void* (*)(void*);
    using Realize = void (*)(void*);
    using GetDisplay = void* (*)(void*);
    using GetXDisplay = Display* (*)(void*);
    using GetXid = ::Window (*)(void*);
    static const auto realize = KxToolkitFunction<Realize>("gtk_widget_realize");
    static const auto widgetWindow = KxToolkitFunction<GetWidgetWindow>("gtk_widget_get_window");
    static const auto windowDisplay = KxToolkitFunction<GetDisplay>("gdk_window_get_display");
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
    if (!realize || !widgetWindow || !windowDisplay || !xDisplay || !xid || !getAttributes || !createPixmap ||
        !freePixmap || !createImage || !createGc || !freeGc || !putImage || !setBackground || !clearWindow || !flush ||
        !window || !rgb || width <= 0 || height <= 0)
        return false;
    realize(window);
    void* surface = widgetWindow(window);
    if (!surface || !IsOfType(surface, "gdk_x11_window_get_type"))
        return false;
    Display* display = xDisplay(windowDisplay(surface));
    const ::Window target = xid(surface);
    XWindowAttributes attributes;
    if (!display || !target || !getAttributes(display, target, &attributes) || !attributes.visual ||
        (attributes.visual->c_class != TrueColor && attributes.visual->c_class != DirectColor))
        return false;
    char* data = static_cast<char*>(std::calloc(static_cast<size_t>(width) * height, 4));
    if (!data)
        return false;
    XImage* pixels = createImage(display, attributes.visual, static_cast<unsigned>(attributes.depth), ZPixmap, 0, data,
                                 static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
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

namespace {
// GTK's rectangle of a widget's place.
struct Allocation
{
    int x, y, width, height;
};

// The widget and every widget inside it (also a container's own parts) that
// shows once the window is shown, but is not mapped yet.
void CollectUnmapped(void* widget, std::vector<void*>& out)
{
    using Flag = int (*)(void*);
    using Callback = void (*)(void*, void*);
    using ForAll = void (*)(void*, Callback, void*);
    static const auto visible = KxToolkitFunction<Flag>("gtk_widget_get_visible");
    static const auto childVisible = KxToolkitFunction<Flag>("gtk_widget_get_child_visible");
    static const auto mapped = KxToolkitFunction<Flag>("gtk_widget_get_mapped");
    static const auto forAll = KxToolkitFunction<ForAll>("gtk_container_forall");
    if (!visible || !childVisible || !mapped || !forAll || !visible(widget) || !childVisible(widget))
        return;
    if (!mapped(widget))
        out.push_back(widget);
    if (IsOfType(widget, "gtk_container_get_type"))
        forAll(
            widget, [](void* child, void* list) { CollectUnmapped(child, *static_cast<std::vector<void*>*>(list)); },
            &out);
}
} // namespace

bool KxDrawBeforeShown(void* window, int width, int height)
{
    using Realize = void (*)(void*);
    using Flag = int (*)(void*);
    using PreferredSize = void (*)(void*, void*, void*);
    using SizeAllocate = void (*)(void*, Allocation*);
    using SetMapped = void (*)(void*, int);
    using Draw = void (*)(void*, void*);
    using QueueResize = void (*)(void*);
    using CreateSurface = void* (*)(int, int, int);
    using SurfaceCall = void (*)(void*);
    using SurfaceData = unsigned char* (*)(void*);
    using SurfaceInt = int (*)(void*);
    using CreateCairo = void* (*)(void*);
    static const auto realize = KxToolkitFunction<Realize>("gtk_widget_realize");
    static const auto visible = KxToolkitFunction<Flag>("gtk_widget_get_visible");
    static const auto preferredSize = KxToolkitFunction<PreferredSize>("gtk_widget_get_preferred_size");
    static const auto sizeAllocate = KxToolkitFunction<SizeAllocate>("gtk_widget_size_allocate");
    static const auto setMapped = KxToolkitFunction<SetMapped>("gtk_widget_set_mapped");
    static const auto draw = KxToolkitFunction<Draw>("gtk_widget_draw");
    static const auto queueResize = KxToolkitFunction<QueueResize>("gtk_widget_queue_resize");
    static const auto createSurface = KxToolkitFunction<CreateSurface>("cairo_image_surface_create");
    static const auto destroySurface = KxToolkitFunction<SurfaceCall>("cairo_surface_destroy");
    static const auto flushSurface = KxToolkitFunction<SurfaceCall>("cairo_surface_flush");
    static const auto surfaceData = KxToolkitFunction<SurfaceData>("cairo_image_surface_get_data");
    static const auto surfaceStride = KxToolkitFunction<SurfaceInt>("cairo_image_surface_get_stride");
    static const auto surfaceStatus = KxToolkitFunction<SurfaceInt>("cairo_surface_status");
    static const auto createCairo = KxToolkitFunction<CreateCairo>("cairo_create");
    static const auto destroyCairo = KxToolkitFunction<SurfaceCall>("cairo_destroy");
    static const auto translate = KxToolkitFunction<void (*)(void*, double, double)>("cairo_translate");
    static const auto getChild = KxToolkitFunction<void* (*)(void*)>("gtk_bin_get_child");
    static const auto getAllocation = KxToolkitFunction<void (*)(void*, Allocation*)>("gtk_widget_get_allocation");
    static const auto styleContext = KxToolkitFunction<void* (*)(void*)>("gtk_widget_get_style_context");
    static const auto renderBackground =
        KxToolkitFunction<void (*)(void*, void*, double, double, double, double)>("gtk_render_background");
    static const auto scaleFactor = KxToolkitFunction<int (*)(void*)>("gtk_widget_get_scale_factor");
    static const auto deviceScale =
        KxToolkitFunction<void (*)(void*, double, double)>("cairo_surface_set_device_scale");
    if (!translate || !getChild || !getAllocation || !styleContext || !renderBackground || !scaleFactor ||
        !deviceScale || !realize || !visible || !preferredSize || !sizeAllocate || !setMapped || !draw ||
        !queueResize || !createSurface || !destroySurface || !flushSurface || !surfaceData || !surfaceStride ||
        !surfaceStatus || !createCairo || !destroyCairo || !window || visible(window) || width <= 0 || height <= 0 ||
        !IsOfType(window, "gtk_window_get_type"))
        return false;
    realize(window);
    // Laid out at its size, as showing it would.
    preferredSize(window, nullptr, nullptr);
    Allocation place{0, 0, width, height};
    sizeAllocate(window, &place);
    void* inside = getChild(window);
    if (!inside)
    {
        queueResize(window);
        return false;
    }
    // GTK draws only what it holds for mapped: what shows in the window
    // counts as mapped for this one drawing, though the server has mapped
    // nothing.
    std::vector<void*> unmapped;
    CollectUnmapped(inside, unmapped);
    for (void* widget : unmapped)
        realize(widget);
    for (void* widget : unmapped)
        setMapped(widget, 1);
    constexpr int kFormatRgb24 = 1; // CAIRO_FORMAT_RGB24: 0x00RRGGBB in native order
    // In the screen's pixels, which a scaled desktop multiplies.
    const int scale = std::max(1, scaleFactor(window));
    width *= scale;
    height *= scale;
    void* picture = createSurface(kFormatRgb24, width, height);
    bool drawn = false;
    std::vector<unsigned char> rgb;
    if (surfaceStatus(picture) == 0)
    {
        deviceScale(picture, scale, scale);
        // The window's own background, then what it holds at its place.
        void* cairo = createCairo(picture);
        renderBackground(styleContext(window), cairo, 0, 0, width / scale, height / scale);
        Allocation at{};
        getAllocation(inside, &at);
        translate(cairo, at.x, at.y);
        draw(inside, cairo);
        destroyCairo(cairo);
        flushSurface(picture);
        const unsigned char* data = surfaceData(picture);
        const int stride = surfaceStride(picture);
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
    destroySurface(picture);
    for (auto w = unmapped.rbegin(); w != unmapped.rend(); ++w)
        setMapped(*w, 0);
    // Showing lays the window out anew, as it would have without this.
    queueResize(window);
    return drawn && KxSetServerBackground(window, rgb.data(), width, height);
}

bool KxToolkitIsA(void* instance, const char* typeFunction)
{
    using GetType = unsigned long (*)();
    using IsA = int (*)(void*, unsigned long);
    static const auto isA = KxToolkitFunction<IsA>("g_type_check_instance_is_a");
    const auto type = KxToolkitFunction<GetType>(typeFunction);
    return instance && isA && type && isA(instance, type());
}
