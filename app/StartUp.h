// Start-up and shut-down of the program. The single-instance hand-over
// (app/InstanceHandOver.h) has its members here; they live in
// app/InstanceHandOver.cpp.
#pragma once

#include "app/EndRequest.h"

#include <wx/string.h>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

class CKxConfig;
class CMainFrame;
class CQuillavenDoc;
class CQuillavenApp;
class wxSingleInstanceChecker;
class wxTimer;
class wxEventLoopSource;
class wxEventLoopSourceHandler;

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
    // The document, for the program's end to keep until the process ends.
    std::unique_ptr<CQuillavenDoc> TakeDocument() { return std::move(m_document); }
    // SIGTERM and SIGINT end the program the normal way, wherever the start
    // stands: a box or dialog open is cancelled, the start goes no further,
    // and a main window that stands closes (its logbook with it).
    void InstallSignalHandlers();

    CMainFrame* GetFrame() const { return m_frame; }

private:
    // The start's steps, in their order. A step that answers false ends
    // the program at once.
    void ReadCommandLine(int argc, wxChar** argv);
    // One instance per user: a second start hands its command line over and
    // ends (false); silent when the running instance does not answer.
    bool HandOverToRunningInstance(bool& silent, long& silentInstance);
    // The edition, the configuration, the language and the log.
    void OpenSettings(CQuillavenApp& app);
    // The start picture, at least 2.5 s, kept painted.
    void ShowStartPicture();
    // The views, dialogs and wizards of the folders above the main window.
    void RegisterWindows();
    // The document and the main window, on the screen beneath the picture.
    bool MakeMainWindow(CQuillavenApp& app);
    // Over the main window: the first-start wizard, the logbook named on the
    // command line, the restore offer after an unclean end, the most recent
    // logbook.
    bool RunFirstStart();
    bool OpenCommandLineLogbook();
    bool OfferRestore();
    bool OpenRecentLogbook();

    // The instance socket, watched by whatever event loop runs from the
    // start on (as the signal pipe): idle costs nothing.
    void ListenForOtherInstances();
    // Takes up a signal that came while the main window was being built.
    void WindowStands();
    void StopWatching();
    void AcceptOtherInstances();
    // Opens the logbook a second start handed over, once no modal window
    // (dialog, wizard, sheet, question, menu, preview) is open; until then
    // it waits.
    void OpenHandedOver();
    bool IsModalWindowOpen() const;

    wxString m_logbook; // named on the command line
    bool m_hFlag = false;
    // The logbooks the start tried to open and reported.
    std::vector<wxString> m_refused;
    // The start picture: shown until then at least; the main window was
    // drawn beneath it; taking it away (uncover) and closing it once its time
    // is up (the start's work reads ahead meanwhile).
    std::chrono::steady_clock::time_point m_splashUntil;
    bool m_splashDrawn = false;
    std::function<void()> m_uncover;
    std::function<void()> m_closeSplash;
    std::unique_ptr<wxSingleInstanceChecker> m_checker;
    std::unique_ptr<CKxConfig> m_config;
    std::unique_ptr<CQuillavenDoc> m_document;
    CMainFrame* m_frame = nullptr;
    int m_listenFd = -1;
    wxString m_handedOver;
    std::unique_ptr<wxTimer> m_handOverTimer;
    std::unique_ptr<wxEventLoopSourceHandler> m_listenHandler;
    std::unique_ptr<wxEventLoopSource> m_listenSource;
    // The end asked for by a signal: watched until the program's very end,
    // so that a box of its last work is ended too.
    CEndRequest m_end;
};
