#pragma once

// Hands the heap's free pages back to the system (malloc_trim) on a thread
// of its own. A large export or print frees much memory when it ends; giving
// it back takes a while with a big heap, and the pilot need not wait for it.
// A call while one runs has it run once more when that one ends.
void QvGiveMemoryBackSoon();
