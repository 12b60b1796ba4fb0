// The command line of the desktop's program for a file type, as
// CKxFileTypes finds it, for a window that asks often (a menu's command
// state): looked up through GIO on a thread of its own, once and again only
// after GIO told that the desktop's association files changed. No program is
// run for it; the asking thread waits only when asked before the first
// look-up ended.
#pragma once

#include "platform/Types.h"

class CKxFileTypeProgram
{
public:
    // Starts the look-up of the type (".kml") now, unless one runs or the
    // association files did not change since the last answer.
    static void LookUp(const CString& extension);
    // The "Exec" command line of the type's default program, empty when it
    // has none. Answers from the last look-up that ended, and starts another
    // when the association files changed since (its answer counts from the
    // next asking on).
    static CString GetCommand(const CString& extension);
};
