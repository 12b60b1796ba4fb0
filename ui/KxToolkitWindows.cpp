#include "ui/KxToolkitWindows.h"

#include <dlfcn.h>
#include <thread>

// Last: Xlib's macros clash with names in other headers.
#include <X11/Xlib.h>

void* KxToolkitSymbol(const char* name) { return ::dlsym(RTLD_DEFAULT, name); }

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
