// The window tests of the editors need a GUI application object; a failed wx
// assertion fails the running test instead of opening a dialog.
#include <gtest/gtest.h>
#include <wx/app.h>

class CEditorsTestApp : public wxApp
{
public:
    CEditorsTestApp()
    {
        wxSetAssertHandler([](const wxString& file, int line, const wxString& func, const wxString& cond,
                              const wxString& msg) {
            ADD_FAILURE() << "wx assertion " << cond << " " << msg << " in " << func << " at " << file << ":" << line;
        });
    }
    bool OnInit() override { return true; }
};

wxIMPLEMENT_APP_NO_MAIN(CEditorsTestApp);
