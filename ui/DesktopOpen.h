#pragma once

#include <wx/string.h>

#include <functional>

// Opens a file or address with the desktop's program for it (xdg-open),
// without waiting for that program. The opener is started by posix_spawn:
// a fork of a large program would leave every page of its memory to be
// copied or faulted back on its next write, which a close after an export
// then pays for. Falls back to the toolkit's own way when xdg-open cannot be
// started. True when an opener was started.
bool QvOpenWithDesktop(const wxString& pathOrAddress);

// Starts the desktop's opener (xdg-open) on the file or address, as above,
// without any fallback. The opener is waited for on a thread of its own;
// once it has ended, ended (when given) is called on that thread with
// whether it handed the file over (its status 0). Nothing of the caller is
// touched after this returns but what ended holds. False when the opener
// could not be started; ended is then never called.
bool QvStartDesktopOpener(const wxString& pathOrAddress, std::function<void(bool handedOver)> ended);
