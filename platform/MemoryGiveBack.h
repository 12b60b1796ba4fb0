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
