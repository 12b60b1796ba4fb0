// The desktop toolkit's (GTK's) own top-level windows, also those wx does not
// know of: tip windows and GTK's own dialogs such as the print dialog.
#pragma once

#include <cstdint>
#include <vector>

class wxWindow;
// GTK's widget, as wx hands it out (wxWindow::GetHandle()). Declared here as
// wx declares it, so that this header stays free of the GTK headers.
typedef struct _GtkWidget GtkWidget;

// Every top-level window of the toolkit.
std::vector<GtkWidget*> KxToolkitTopLevels();

// The modal window that holds the keys: a visible modal window of the
// toolkit (a question, a dialog, the print dialog) that no other visible
// modal window stands on; null when none is open.
GtkWidget* KxInnermostModalToolkitWindow();

// Whether a pop-up menu of the toolkit (a wx pop-up menu, a drop-down
// list's) is on the screen: each shows in a window of its own.
bool KxToolkitPopupMenuShown();

// Closes the pop-up menus on the screen as Escape does; their loops end once
// the event that runs now has been handled. True when one was open.
bool KxCloseToolkitPopupMenus();

// Whether a window of the toolkit holds its grab (the toolkit's own dialogs,
// the print dialog, hold one while they are up).
bool KxToolkitGrabHeld();

// Answers the toolkit's own modal dialogs (the print dialog), which run a
// loop that wx does not know of, with Cancel. True when one was open.
bool KxCancelToolkitDialogs();

// The program's window that has the keys in the top-level window of the given
// one, as the toolkit's window says (its focus widget): a window opened from
// a pop-up menu is asked itself, where wx names the window that showed the
// menu for as long as the menu's command runs. Null when no window of the
// program has them; wx's own answer for no window or one whose toolkit window
// is not made yet.
wxWindow* KxFocusIn(wxWindow* window);

// Sends the toolkit's requests to the server now (flush), or also waits
// until the server has handled them and its answers are in (sync); nothing
// without a display.
void KxFlushToolkitDisplay(bool sync);

// The X server's time now, asked through the toolkit's top-level window (a
// round trip to the server): newer than anything the pilot did so far in any
// window. 0 (GDK_CURRENT_TIME) for a widget that is no top-level window or
// not made on the server yet, and where the toolkit does not run on X.
std::uint32_t KxServerTimeNow(GtkWidget* window);

// Raises the toolkit's window and gives it the keys, as a request of this
// moment that the window manager honours.
void KxPresentToolkitWindow(GtkWidget* window);

// Whether the window manager shows the toolkit's window on the screen (on X:
// the window is viewable); where the toolkit does not run on X, whether the
// toolkit has mapped it.
bool KxToolkitWindowOnScreen(GtkWidget* window);

// Whether the toolkit's window is on a display where a window manager keeps
// a window above the others when the window asks for it (the start
// picture's "stay on top"). False on X without a window manager (or with
// one that knows no such state): the server stacks the windows as their
// programs map and raise them, and gives the keys to no window by itself.
// True where the toolkit does not run on X.
bool KxManagerKeepsAbove(GtkWidget* window);

// Whether a window manager maximises the toolkit's window when asked to
// (on X: it says it knows the maximised state). False on X without a window
// manager, where the toolkit only notes a window it was asked to maximise
// as maximised and leaves its size. True where the toolkit does not run on X.
bool KxManagerMaximises(GtkWidget* window);

// Raises the toolkit's window over the other windows of the screen, as a
// request about stacking alone (no keys). Does nothing before it is
// realized or where the toolkit does not run on X.
void KxRaiseToolkitWindow(GtkWidget* window);

// Gives the toolkit's window, which is on the screen, the keys as a request
// about focus alone (not raised). Meant for X without a window manager,
// where nobody else hands out the keys; does nothing where the toolkit does
// not run on X or the window is not on the screen.
void KxFocusToolkitWindow(GtkWidget* window);

// Tells the window manager again that the toolkit's window belongs to its
// owner (the hint is taken away and set anew). A manager that met the
// window before its owner was on the screen knew no owner for it and let
// the owner come over it at the next click.
void KxRenewToolkitOwner(GtkWidget* window, GtkWidget* owner);

// Puts the toolkit's window right under the other one (a dialog over it) as
// a request about stacking alone: a window manager asked to raise a window
// makes it active (xfwm4 does), which would take the keys from the dialog.
// Does nothing where the toolkit does not run on X.
void KxStackToolkitWindowBelow(GtkWidget* window, GtkWidget* above);

// Loads the toolkit's SVG picture reader on a thread of its own. GTK colours
// its small symbols (a drop-down's arrow, a tab row's arrows) through that
// reader, a large library it loads the first time a window shows one: the
// first editor would wait for it. Started while the splash shows, the
// loading runs beside the start's own work.
void KxPreloadToolkitPictureReader();

// The accepting button (Save, Open) of the toolkit's file or folder chooser
// answers at once when Enter activates it, instead of after GTK's quarter
// second of showing it pressed; after the chooser's own checks of a typed
// name it would show it so a second time. Everything else stays the
// chooser's own: a folder's name opens the folder, a typed path leads to its
// folder, an existing file is asked about. Does nothing for a window that is
// no dialog of the toolkit.
void KxAnswerChooserAtOnce(GtkWidget* dialog);

// Makes the picture (rows of 8-bit red, green and blue, width by height) the
// background of the toolkit's window in the X server: the server itself
// paints it whenever the window is mapped or uncovered, also while this
// program's only user-interface thread is busy. The toolkit paints over it
// when it gets to it. Realizes the window. False when the window is not an X
// window (another display system) or the server refuses.
bool KxSetServerBackground(GtkWidget* window, const unsigned char* rgb, int width, int height);

// Draws the toolkit's top-level window, not shown yet, as it looks at the
// size of its inside given, and makes that picture its background in the X
// server: mapped, the window shows drawn at once, not what lay beneath it
// until the toolkit's first painting. False where that cannot be done; the
// window then comes as it would without.
bool KxDrawBeforeShown(GtkWidget* window, int width, int height);
