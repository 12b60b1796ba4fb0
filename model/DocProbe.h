// What a file offered as a logbook is, found without changing it.
#pragma once

#include "platform/Types.h"

enum class QvFileKind
{
    Logbook, // a database with the table Versions
    NotLogbook, // a database without it
    Unreadable // no database that opens (errorText says why)
};

// Reads the file without writing a byte into or beside it; version is the
// highest schema version its table Versions holds (0 when empty).
QvFileKind QvProbeLogbookFile(const CString& path, int& version, CString& errorText);
