#pragma once

// Hands the heap's free pages back to the system (malloc_trim) on a thread
// of its own. A large export or print frees much memory when it ends; giving
// it back takes a while with a big heap, and the pilot need not wait for it.
// A call while one runs has it run once more when that one ends.
void QvGiveMemoryBackSoon();

// While one of these lives, a give-back asked for waits until the last one
// ends: a trim beside a print or export holds the heap's lock against its
// allocations and hands back pages the work is about to take again.
class QvMemoryGiveBackHold
{
public:
    QvMemoryGiveBackHold();
    ~QvMemoryGiveBackHold();
    QvMemoryGiveBackHold(const QvMemoryGiveBackHold&) = delete;
    QvMemoryGiveBackHold& operator=(const QvMemoryGiveBackHold&) = delete;
};

// Lets the heap keep a few MiB of freed memory at its top instead of handing
// it back to the system at every free() that passes the default threshold
// (128 KiB): a store that allocates and frees a little each time (a
// database savepoint) would otherwise pay a trim per store. What stays is
// bounded by the threshold, and the give-back above returns it after large
// work. Called once at start.
void QvKeepHeapTop();
