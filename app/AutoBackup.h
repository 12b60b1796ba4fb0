// The automatic backup: when the user switched it on, the main window's
// close paths put the closed logbook file into a zip archive.
#pragma once

#include "platform/Types.h"

// Runs the backup of the (closed) logbook file when the backup settings ask
// for it; every failure is logged and shown, and the close goes on.
void CheckAutomaticBackup(const CString& databasePath);
