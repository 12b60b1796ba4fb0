// The locks SQLite takes on a database file and its "-shm" belong to the
// database layer alone, out of reach of other code in the process.
//
// A classic POSIX record lock belongs to the process, and any close() of any
// descriptor the process has on that file drops all of them: a file dialog
// that opens the logbook's folder and sniffs each file's type drops the
// locks of the open logbook. Another SQLite client then takes itself for the
// last one: it folds the journal in and deletes the "-wal" and "-shm" the
// open connection still writes into, and what is stored afterwards is lost
// at a kill. Here every lock SQLite takes goes to one open file description
// of the layer's own per file (open-file-description locks): they conflict
// with other processes' locks as before, are shared by all connections of
// the process as before, and end only when SQLite unlocks or closes the file
// itself. A file system that refuses such locks keeps the classic ones.
#pragma once

// Puts SQLite's locking through the layer's own descriptions. Runs once,
// after the library's settings and before any connection opens; true when
// in place.
bool KxDbKeepLocksOwn();
