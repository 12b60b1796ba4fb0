// The window tests need a GUI application object; the shared test main only
// runs wxInitializer, which creates the application registered here. A
// failed wx assertion fails the running test instead of opening a dialog.
#include <gtest/gtest.h>
#include <wx/app.h>

class CUiTestApp : public wxApp
{
public:
    CUiTestApp()
    {
        wxSetAssertHandler([](const wxString& file, int line, const wxString& func, const wxString& cond,
                              const wxString& msg) {
            ADD_FAILURE() << "wx assertion " << cond << " " << msg << " in " << func << " at " << file << ":" << line;
        });
    }
    bool OnInit() override { return true; }
};

wxIMPLEMENT_APP_NO_MAIN(CUiTestApp);
