// Whole-file operations on database files. A database file is copied or
// moved only while no connection has it open; SQLite's side files ("-wal",
// "-shm", "-journal") belong to the file beside them and are removed when
// that file is replaced or deleted, so a stale journal is never applied to
// another database.
#pragma once

#include <wx/string.h>

// Creates a new, empty database file (SQLite header, no tables). An existing
// file is only accepted when it is empty (a placeholder made for this).
bool KxDbCreateFile(const wxString& path, wxString& errorText);

// Removes "-wal", "-shm" and "-journal" beside the path.
void KxDbRemoveSideFiles(const wxString& path);

// Deletes the file and its side files; true when none of them is left.
bool KxDbDeleteFile(const wxString& path);

// Writes the changes a "-wal" beside a closed database file still holds
// into the file; true when the file alone holds all its data (the side
// files are gone once nobody has the file open). systemError, when given,
// says why it failed as an errno value (EBUSY: another program has the file
// open; ENOSPC: the disk is full).
bool KxDbFoldInJournal(const wxString& path, wxString& errorText, int* systemError = nullptr);

// Copies a closed database file: pending changes of a left-over "-wal" are
// first written into it, then the copy is written under a temporary name
// beside the target and renamed over it. A target that is a symbolic link
// stays one: the file it leads to is replaced. A failure leaves the target as
// it was.
bool KxDbCopyClosedFile(const wxString& from, const wxString& to, wxString& errorText);

// Moves a closed database file onto another path, replacing what is there
// (with its side files; through a symbolic link, the file it leads to). A
// failure leaves the target as it was.
bool KxDbReplaceFile(const wxString& from, const wxString& to, wxString& errorText);
