// The folders that the smart-drive platform hands a program in environment
// variables. Where a variable is missing, the program's own folder stands in
// (the document folder: "Data" beside the program's folder).
#pragma once

#include <wx/string.h>

// The variable "U3_IS_DEVICE_AVAILABLE" exists (any value).
bool IsU3DeviceAvailable();
// "U3_APP_DATA_PATH", else the program's folder.
wxString GetU3AppDataPath(bool withBackslash);
// "U3_DEVICE_DOCUMENT_PATH", else the folder "Data" beside the program's folder.
wxString GetU3DeviceDocumentPath(bool withBackslash);
// "U3_HOST_EXEC_PATH", else the program's folder.
wxString GetU3HostExecPath(bool withBackslash);
