// Where the program and the user's data live.
#pragma once

#include <wx/string.h>

// The folder of the running program file, with a trailing "/" when asked for.
wxString GetProgramFolder(bool withBackslash);

// The user's data folder of this program: $XDG_DATA_HOME/Quillaven, or
// ~/.local/share/Quillaven (without a trailing "/"). Not created here.
wxString GetUserDataFolder();

// The portable edition (configuration beside the program on a removable
// drive), as the program's start found it; false until it is set.
bool IsPortableEdition();
void SetPortableEdition(bool portable);
