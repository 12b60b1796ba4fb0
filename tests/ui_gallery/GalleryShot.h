// Helpers of the gallery program shared by its files.
#pragma once

#include <wx/string.h>

class wxWindow;

// Lets pending events, repaints and idle work run for a while.
void Settle(int ms = 150);
// Saves what the screen shows of the window as <folder>/<name>.png.
void Shoot(wxWindow* window, const wxString& folder, const wxString& name);
