// The first-start wizard of the edition that runs from a removable drive:
// the language, then the logbook on the drive (a new one, a copy of an
// existing one, or one already there), which it puts first in the list of
// recent files for the start-up to open.
#pragma once

#include "settings/DlgWelcome.h"

class CDlgWelcomeUSBPageDatabase;
// The language page is the installed edition's.
using CDlgWelcomeUSBPageLanguage = CDlgWelcomePageLanguage;

class CDlgWelcomeUSB : public CWelcomeSheet
{
public:
    explicit CDlgWelcomeUSB(wxWindow* parent);

    void UpdateTexts() override;
    void OnFinish() override;
    // Creates, copies or picks the logbook; false (after the message) when
    // that failed, the wizard then staying open.
    bool CarryOut();
    CDlgWelcomeUSBPageDatabase* GetDatabasePage() const { return m_database; }

private:
    CDlgWelcomeUSBPageLanguage* m_language;
    CDlgWelcomeUSBPageDatabase* m_database;
};
