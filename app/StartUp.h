// Start-up and shut-down of the program, and the single-instance hand-over:
// one instance per user; a second start hands its command line to the first
// through a local socket in $XDG_RUNTIME_DIR and ends.
#pragma once

#include <wx/string.h>

#include <memory>

class CKxConfig;
class CMainFrame;
class CQuillavenDoc;
class CQuillavenApp;
class wxSingleInstanceChecker;
class wxTimer;

// The socket the running instance listens on.
wxString QvInstanceSocketPath();
// Sends a message ("raise\n" or "open <path>\n") to the running instance;
// false when none listens.
bool QvSendToRunningInstance(const wxString& message);

class CQuillavenStart
{
public:
    CQuillavenStart();
    ~CQuillavenStart();

    // The start-up sequence; false ends the program at once. exitCode is
    // then the process's status.
    bool InitInstance(CQuillavenApp& app, int argc, wxChar** argv, int& exitCode);
    // The shut-down after the main window has closed; answers the exit code.
    int ExitInstance();
    // SIGTERM and SIGINT close the main window the normal way.
    void InstallSignalHandlers();

    CMainFrame* GetFrame() const { return m_frame; }

private:
    void ListenForOtherInstances();
    void PollOtherInstances();

    std::unique_ptr<wxSingleInstanceChecker> m_checker;
    std::unique_ptr<CKxConfig> m_config;
    std::unique_ptr<CQuillavenDoc> m_document;
    CMainFrame* m_frame = nullptr;
    int m_listenFd = -1;
    std::unique_ptr<wxTimer> m_pollTimer;
};
