// Paths the user stored (possibly on Windows), resolved on this system.
#pragma once

#include <wx/string.h>

#include <vector>

// A path as the user stored it, resolved against a folder when relative:
// "\" counts as a separator too (paths stored on Windows), "." and ".."
// steps are resolved. An absolute or empty path is returned as it is.
wxString KxCombinePath(const wxString& folder, const wxString& path);

// The parts of a "/"-separated path as a reader of paths takes them: empty
// parts and "." left out, ".." taking back the part before it. For the
// toolkit's section paths and the settings file's alike.
template <class String> std::vector<String> KxPathParts(const String& path)
{
    std::vector<String> parts;
    String part;
    for (size_t i = 0; i <= path.length(); ++i)
    {
        if (i == path.length() || path[i] == '/')
        {
            if (part == "..")
            {
                if (!parts.empty())
                    parts.pop_back();
            }
            else if (!part.empty() && part != ".")
                parts.push_back(part);
            part.clear();
        }
        else
            part += path[i];
    }
    return parts;
}
