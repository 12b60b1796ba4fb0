// The window tests need a GUI application object; the shared test main only
// runs wxInitializer, which creates the application registered here.
#include <wx/app.h>

class CUiTestApp : public wxApp
{
public:
    bool OnInit() override { return true; }
};

wxIMPLEMENT_APP_NO_MAIN(CUiTestApp);
