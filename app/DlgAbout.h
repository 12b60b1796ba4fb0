// Dialog 100: program name and version, legal notice, mail and web links.
#pragma once

#include <wx/dialog.h>

class CDlgAbout : public wxDialog
{
public:
    explicit CDlgAbout(wxWindow* parent);

    // The texts the box shows, from the build constants and the language.
    static wxString ProductLine();
    static wxString LegalLine();
    static wxString WebAddress();
    static const char* MailAddress();
};
