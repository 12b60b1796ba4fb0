// The flights' totals per year read on a worker thread, through a
// connection of its own that cannot write, for a list that shows its sums
// once they are there: the window's thread never scans every flight for
// them. What the worker read is kept (CLogTotals::Kept) only when nothing
// was written to the file between the start of the read and its end; a read
// that came too late is dropped, and its list asks again.
#pragma once

#include "platform/Types.h"

#include <cstddef>
#include <functional>

class CKxDbConnection;

namespace QvLogTotalsReader
{
// Whether the totals of this connection's file can be read beside it: the
// file keeps the write-ahead journal (a reader then holds off no write of
// the window's thread), no transaction is open, and no read of this
// opening of the file failed (the window's thread then reads as before and
// reports what fails).
bool CanReadBeside(CKxDbConnection* connection);

// Starts reading the totals per year of every flight, as
// CLogTotals::Read(connection, select, "") reads them, on a worker thread.
// done runs on the main thread once the read ended, whether its totals were
// kept or not. A read of the same select from the same state of the file
// goes on (this done runs after those of the lists that asked before); any
// other read is given up first (its dones never run). Main thread only.
void Start(CKxDbConnection* connection, const CString& select, std::function<void()> done);

// Gives up the read under way and waits for its thread to end; its done
// never runs. The read of the flights' aircraft beside the window
// (CLogData::PrepareSortByNameBeside) is given up with it. Called before
// the logbook file is closed. Main thread only.
void Stop();

// Whether a read is under way (its done has not run yet).
bool IsReading();
// Whether the read under way has ended: what it read waits for the main
// thread.
bool HasRead();

// The flights summed by one statement of a read (between two of them the
// worker looks whether it is to give up); the tests lower it. Gives the
// number before.
size_t SetFlightsPerPart(size_t flights);
} // namespace QvLogTotalsReader
