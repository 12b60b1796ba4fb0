// The application tests run with the program's own application object, so
// what asks for it (edition, printer settings, the progress window's popup)
// finds it; its start-up is left out. A failed wx assertion fails the
// running test instead of opening a dialog.
#include "app/QuillavenApp.h"

#include <gtest/gtest.h>
#include <wx/log.h>

namespace {
class CAppTestApp : public CQuillavenApp
{
public:
    CAppTestApp()
    {
        // Logged errors go to the test's output, never into a box at exit.
        delete wxLog::SetActiveTarget(new wxLogStderr);
        wxSetAssertHandler([](const wxString& file, int line, const wxString& func, const wxString& cond,
                              const wxString& msg) {
            ADD_FAILURE() << "wx assertion " << cond << " " << msg << " in " << func << " at " << file << ":" << line;
        });
    }
    bool OnInit() override { return true; }
};

wxAppConsole* CreateTestApp() { return new CAppTestApp; }
wxAppInitializer g_testApp(CreateTestApp);
} // namespace
