// The program: the application object runs the start-up, the main window's
// event loop and the shut-down.
#include "app/StartUp.h"

#include <wx/app.h>

class CQuillavenProgram : public wxApp
{
public:
    bool OnInit() override
    {
        m_start.InstallSignalHandlers();
        int exitCode = 0;
        if (!m_start.InitInstance(argc, argv, exitCode))
        {
            // Another instance took over, or the start was refused: end
            // with that status and without a window.
            m_ended = true;
            m_exitCode = exitCode;
        }
        return true;
    }
    int OnExit() override { return m_start.ExitInstance(); }
    int OnRun() override
    {
        if (m_ended)
            return m_exitCode;
        const int result = wxApp::OnRun();
        return m_exitCode ? m_exitCode : result;
    }

private:
    CQuillavenStart m_start;
    int m_exitCode = 0;
    bool m_ended = false;
};

wxIMPLEMENT_APP(CQuillavenProgram);
