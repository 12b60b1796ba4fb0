// Pictures referenced by resource id live as files in the program's "res"
// folder: res/pictures/<id>.png (or .jpg, .bmp). The folder is looked up
// beside the program, in its installed share folder, then in the source tree.
#pragma once

#include <wx/bitmap.h>
#include <wx/string.h>

#include <vector>

// Registers the image file handlers once.
void KxEnsureImageHandlers();
// Overrides the folder searched first (tests, portable installs).
void KxSetResourceFolder(const wxString& folder);
// The full path of picture id, or empty when there is none.
wxString KxFindPictureFile(int id);
// The bytes of picture id; false when it does not exist or cannot be read.
bool KxReadPictureBytes(int id, std::vector<char>& bytes);
// An icon resource at the given size; an invalid bitmap when id is 0 or missing.
wxBitmap KxLoadIcon(int id, int width, int height);

// Sets icon resource id as the small icon of the window's title bar (and
// task bar); nothing when the picture is missing.
class wxTopLevelWindow;
void KxSetSmallIcon(wxTopLevelWindow* window, int id);
