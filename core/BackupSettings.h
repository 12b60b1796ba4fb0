// What the automatic backup and its settings page share: the configuration
// section of the backup settings and the name of a backup archive.
#pragma once

#include "platform/OleDateTime.h"
#include "platform/Types.h"

#include <string>

// The archive for a logbook: the folder, one "/", the logbook's file name
// without its extension, for type 1 or 2 "_yyyy_MM_dd" of the moment, for
// type 2 also "_HH_mm_ss", then ".zip". Any other type counts as 0.
CString GetBackupFileName(const CString& databasePath, const CString& folder, int fileNameType,
                          const COleDateTime& moment);
// The same at the local time of now.
CString GetBackupFileName(const CString& databasePath, const CString& folder, int fileNameType);
// "Backup"; for a program that runs from a removable drive one section per
// computer: "Backup\Computers\" followed by the computer's name.
std::string GetBackupConfigSection(bool portable);
