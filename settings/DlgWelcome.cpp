#include "settings/DlgWelcome.h"

#include "platform/Seams.h"
#include "settings/DlgWelcomePageLanguage.h"
#include "settings/DlgWelcomePageOpen.h"
#include "settings/SettingsCommon.h"
#include "settings/SettingsHost.h"
#include "settings/SettingsIds.h"
#include "ui/UiIds.h"

#include <wx/button.h>

using namespace QvSet;

CWelcomeSheet::CWelcomeSheet(wxWindow* parent) : CKxPropertySheet(CString(), parent)
{
    SetBackground(IDB_WIZARD_HEADER, IDR_MAINFRAME_ICON, 0, 0);
    SetShowHelpButton(true);
}

bool CWelcomeSheet::BuildWindow()
{
    if (!Build())
        return false;
    SetTitle("Vantelbo/Quillaven");
    Bind(
        wxEVT_BUTTON, [](wxCommandEvent&) { QvShowHelp("FirstStepsStartAssi.htm", CString()); }, KX_ID_HELP);
    UpdateTexts();
    return true;
}

int CWelcomeSheet::DoModal()
{
    if (!BuildWindow() || (m_ended && m_ended()))
        return IDCANCEL;
    // A window manager that maps the main window after the wizard puts it
    // on top: the wizard comes to the front once it is on the screen.
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        event.Skip();
        if (event.IsShown())
            CallAfter([this] { Raise(); });
    });
    // What the loop handles before the wizard's own first event may be the
    // start's end (a close of the main window): checked once the loop runs.
    CallAfter([this] {
        if (m_ended && m_ended() && IsModal())
            EndDialog(IDCANCEL);
    });
    return ShowModal();
}

void CWelcomeSheet::OnFinish() { EndDialog(IDOK); }

void CWelcomeSheet::UpdateTexts()
{
    const struct
    {
        int id, text;
    } buttons[] = {
        {ID_WIZBACK, 6161}, {ID_WIZNEXT, 6162}, {ID_WIZFINISH, 6163}, {KX_ID_HELP, 6266}, {KX_ID_CANCEL, 6000}};
    for (const auto& b : buttons)
        if (wxButton* button = GetButton(b.id))
            button->SetLabel(T(b.text));
    if (GetButton(KX_ID_CANCEL))
        Layout();
}

CDlgWelcome::CDlgWelcome(wxWindow* parent) : CWelcomeSheet(parent)
{
    m_language = new CDlgWelcomePageLanguage();
    m_open = new CDlgWelcomePageOpen();
    AddPage(m_language, "Willkommen/Welcome",
            wxString::FromUTF8("Herzlich Willkommen bei Vantelbo!\nWelcome to Quillaven!"));
    AddPage(m_open, "Datenbank/Database", "Bitte legen Sie eine Datenbank fest.\nPlease specify a database.");
}

bool CDlgWelcome::IsNewDatabase() const { return m_open->NewDatabase; }

void CDlgWelcome::UpdateTexts()
{
    CWelcomeSheet::UpdateTexts();
    m_open->UpdateTexts();
}
