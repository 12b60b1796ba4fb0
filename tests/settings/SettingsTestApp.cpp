// The settings and filter tests need a GUI application object for the
// window tests; a failed wx assertion fails the running test.
#include <gtest/gtest.h>
#include <wx/app.h>

class CSettingsTestApp : public wxApp
{
public:
    CSettingsTestApp()
    {
        wxSetAssertHandler([](const wxString& file, int line, const wxString& func, const wxString& cond,
                              const wxString& msg) {
            ADD_FAILURE() << "wx assertion " << cond << " " << msg << " in " << func << " at " << file << ":" << line;
        });
    }
    bool OnInit() override { return true; }
};

wxIMPLEMENT_APP_NO_MAIN(CSettingsTestApp);
