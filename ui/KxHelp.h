// Help: short HTML pages of our own in res/help/de and res/help/en, opened
// in the desktop's browser.
#pragma once

#include <wx/string.h>

// The page's full path in the program language ("index.htm" when file is
// empty), or empty when the page is missing.
wxString KxHelpPagePath(const wxString& file);
// Opens the page at the anchor (may be empty) with the desktop's opener,
// without waiting for it; false when there is no page or no opener could be
// started (said in a message). An opener that finds no browser is told in a
// message once it has ended.
bool KxShowHelp(const wxString& file, const wxString& anchor);
