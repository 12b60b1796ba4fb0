// What the main window and the start-up take from the application object:
// the edition, the folders and the country table.
#pragma once

#include "platform/ProgramFolder.h"

#include <wx/string.h>

class wxWindow;

// Default folder of logbook files: the user's documents folder.
wxString GetDatabaseFolder();
// The program's private temporary folder (mode 0700), created when missing.
wxString GetTempFolder();
// Fills the country table again in the program language.
void RefillCountries();
// Shows the print-setup dialog with the orientation (1 portrait, 2
// landscape); answers the chosen one, or 0 on Cancel.
int RunPrintSetup(wxWindow* parent, int orientation);
