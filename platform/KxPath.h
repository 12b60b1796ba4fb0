// Paths the user stored (possibly on Windows), resolved on this system.
#pragma once

#include <wx/string.h>

// A path as the user stored it, resolved against a folder when relative:
// "\" counts as a separator too (paths stored on Windows), "." and ".."
// steps are resolved. An absolute or empty path is returned as it is.
wxString KxCombinePath(const wxString& folder, const wxString& path);
