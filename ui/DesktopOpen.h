#pragma once

#include <wx/string.h>

// Opens a file or address with the desktop's program for it (xdg-open),
// without waiting for that program. The opener is started by posix_spawn:
// a fork of a large program would leave every page of its memory to be
// copied or faulted back on its next write, which a close after an export
// then pays for. Falls back to the toolkit's own way when xdg-open cannot be
// started. True when an opener was started.
bool QvOpenWithDesktop(const wxString& pathOrAddress);
