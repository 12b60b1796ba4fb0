// Small replaceable seams between the program and its surroundings: message
// boxes, the main thread, the user's locale and the clock. Core and model
// code call these, so it runs in tests without a display; the window layer
// installs handlers that show real boxes and post to its event loop.
#pragma once

#include "platform/OleDateTime.h"

#include <wx/string.h>
#include <functional>

// Message-box style flags and answers, with the values the program's
// callers have always used.
constexpr long MB_OK = 0x0;
constexpr long MB_OKCANCEL = 0x1;
constexpr long MB_ABORTRETRYIGNORE = 0x2;
constexpr long MB_YESNOCANCEL = 0x3;
constexpr long MB_YESNO = 0x4;
constexpr long MB_RETRYCANCEL = 0x5;
constexpr long MB_ICONERROR = 0x10;
constexpr long MB_ICONSTOP = MB_ICONERROR;
constexpr long MB_ICONQUESTION = 0x20;
constexpr long MB_ICONWARNING = 0x30;
constexpr long MB_ICONEXCLAMATION = MB_ICONWARNING;
constexpr long MB_ICONINFORMATION = 0x40;
constexpr long MB_DEFBUTTON1 = 0x0;
constexpr long MB_DEFBUTTON2 = 0x100;
constexpr long MB_DEFBUTTON3 = 0x200;
// Escape and the window's close answer "Yes" instead of "No": for a
// question whose "Yes" leaves the data as they were (back to the editor to
// correct them) and whose "No" stores. Without it they answer "No", or
// "Cancel" where the box has one.
constexpr long MB_ESCAPEYES = 0x1000000;
constexpr long MB_TYPEMASK = 0xF;
constexpr long MB_ICONMASK = 0xF0;
constexpr long MB_DEFMASK = 0xF00;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

using KxMessageBoxHandler =
    std::function<int(const wxString& text, const wxString& caption, long style, unsigned helpId)>;

// Shows a message box through the installed handler and answers the button
// pressed. Safe to call from any thread: the window layer's handler runs the
// box on the main thread and waits for it.
int KxMessageBox(const wxString& text, long style = MB_OK, unsigned helpId = 0, const wxString& caption = wxString());
// Installs a handler; an empty one restores the default, which writes the
// text to standard error and answers the default button.
void KxSetMessageBoxHandler(KxMessageBoxHandler handler);
// The button a box of this style answers when nobody is there to press one.
int KxDefaultButton(long style);

using KxMainThreadPoster = std::function<bool(std::function<void()> task)>;

// Queues the task to run later on the main thread, through the installed
// poster; false (and the task never runs) when none is installed or the
// poster has no event loop to post to. Safe to call from any thread.
bool KxPostToMainThread(std::function<void()> task);
// Installs a poster; an empty one removes it.
void KxSetMainThreadPoster(KxMainThreadPoster poster);

// The user's locale as the formatting code needs it. Date and time patterns
// use the Windows picture letters (d, M, y, H, h, m, s).
struct KxLocale
{
    wxString shortDate = "dd.MM.yyyy";
    wxString longDate = "dddd, d. MMMM yyyy";
    wxString timeFormat = "HH:mm:ss";
    wxString decimalSep = ",";
    wxString thousandSep = ".";
    wxString currencySymbol = wxString::FromUTF8("\xE2\x82\xAC");
    int currencyDigits = 2;
    // Windows locale id: 1031 German, 1033 English (US), 2057 English (UK) ...
    int lcid = 1031;
};

using KxLocaleProvider = std::function<KxLocale()>;
// The current user locale: the installed provider's answer, else the
// desktop's, read once and again whenever the locale variables change.
KxLocale KxGetLocale();
void KxSetLocaleProvider(KxLocaleProvider provider);
// The installed provider (empty when the desktop's locale is read), so that
// a temporary switch can put it back.
KxLocaleProvider KxGetLocaleProvider();
// What the desktop says (LC_ALL, LC_* and LANG), read without changing the
// process locale.
KxLocale KxReadDesktopLocale();
// Forgets the desktop locale read before: the next KxGetLocale reads it anew
// (after the desktop's regional settings changed).
void KxRenewDesktopLocale();

using KxClock = std::function<COleDateTime()>;
COleDateTime KxNowLocal();
COleDateTime KxNowUtc();
// The moment in UTC with its milliseconds (a date keeps whole seconds): the
// system's clock, or the installed UTC clock's moment with none.
SYSTEMTIME KxNowUtcStamp();
// Empty functions restore the system clock.
void KxSetClock(KxClock local, KxClock utc);

// Whether a signal (SIGTERM, SIGINT, SIGHUP) asked the program to end:
// nobody may be at the screen then (a logout, a shutdown), so no box may
// wait for an answer; what it would say goes to the error output or the
// log. Set once by the program's signal handler and never cleared (a test
// may clear it). Safe from any thread, and the setter from a signal handler.
bool KxEndingOnSignal();
void KxSetEndingOnSignal(bool ending = true);
