// What the automatic backup and its settings page share: the configuration
// section of the backup settings and the name of a backup archive.
#pragma once

#include "platform/OleDateTime.h"
#include "platform/Types.h"

#include <string>
#include <vector>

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

// Removes what backups of this logbook that were interrupted while their
// archive was written left in the folder: the zip writer's temporary files
// "<archive>.XXXXXX" (any archive name of the logbook, with or without date
// and time). Answers the names removed.
std::vector<wxString> RemoveLeftoverArchives(const wxString& folder, const CString& databasePath);
