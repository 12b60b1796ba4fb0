// The single-instance hand-over: one instance per user; a second start hands
// its command line to the first through a local socket in $XDG_RUNTIME_DIR
// and ends. The running instance's side (listening, taking the message,
// opening a handed-over logbook) belongs to the start (app/StartUp.h).
#pragma once

#include <wx/string.h>

#include <chrono>

// The socket the running instance listens on.
wxString QvInstanceSocketPath();
enum class QvHandOverResult
{
    Answered, // the running instance read the message and said so
    NoListener, // nobody listens (yet), or the instance closed unanswered
    NoAnswer, // connected or queued, but no answer came in time
    Ended // a signal asked this start to end while it waited
};
// Sends a message ("raise\n" or "open <path>\n") to the running instance
// and waits for its answer, all until the time given. A readable wakeFd
// (the signal pipe; -1 for none) ends the wait at once.
QvHandOverResult QvSendToRunningInstance(const wxString& message, std::chrono::steady_clock::time_point until,
                                         int wakeFd = -1);
// Waits the pause; false when a signal asked the program to end meanwhile.
bool PauseUnlessEnded(std::chrono::milliseconds pause, int wakeFd);
