// The folder of the running program file, where the program's data files
// (report layouts, reference data) live beside it.
#pragma once

#include <wx/string.h>

// The folder of the program file; with a trailing separator when asked.
wxString GetProgramFolder(bool withSeparator);

// A path as the user stored it, resolved against a folder when relative:
// "\" counts as a separator too (paths stored on Windows), "." and ".."
// steps are resolved. An absolute or empty path is returned as it is.
wxString KxCombinePath(const wxString& folder, const wxString& path);
