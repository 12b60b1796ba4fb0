/*
 * Runs the two-page wizard and, on Finish, puts the chosen logbook in place. CarryOut acts on the
 * database page's Choice: it creates a file, copies one or takes one where it lies. Each way that
 * succeeds ends in Remember, which adds the path to the recent files and saves the configuration,
 * and only then does the wizard close.
 */
#include "settings/DlgWelcomeUSB.h"

#include "core/config/KxConfig.h"
#include "core/config/KxRecentFileList.h"
#include "core/text/Translator.h"
#include "model/QuillavenDoc.h"
#include "platform/Seams.h"
#include "settings/DlgWelcomePageLanguage.h"
#include "settings/DlgWelcomeUSBPageDatabase.h"
#include "settings/SettingsCommon.h"
#include "settings/SettingsHost.h"
#include "settings/SettingsIds.h"

#include <wx/filefn.h>
#include <wx/filename.h>

using namespace QvSet;

CDlgWelcomeUSB::CDlgWelcomeUSB(wxWindow* parent) : CWelcomeSheet(parent)
{
    m_language = new CDlgWelcomeUSBPageLanguage();
    m_database = new CDlgWelcomeUSBPageDatabase();
    AddPage(m_language, "Willkommen/Welcome",
            wxString::FromUTF8("Herzlich Willkommen bei Vantelbo!\nWelcome to Quillaven!"));
    AddPage(m_database, "Datenbank/Database", "Bitte legen Sie eine Datenbank fest.\nPlease specify a database.");
}

void CDlgWelcomeUSB::UpdateTexts()
{
    CWelcomeSheet::UpdateTexts();
    m_database->UpdateTexts();
}

namespace {
// Without a configuration or its list of recent files the path is not recorded, yet the wizard
// still ends as finished.
void Remember(const CString& path)
{
    CKxConfig* config = QvConfig();
    if (!config || !config->GetRecentFileList())
        return;
    config->GetRecentFileList()->Add(path);
    config->Save();
}
} // namespace

bool CDlgWelcomeUSB::CarryOut()
{
    CDlgWelcomeUSBPageDatabase& page = *m_database;
    switch (page.Choice)
    {
    case 0:
    {
        const CString path = page.GetNewDatabasePath();
        // The path is empty when there is no data folder; the test comes first so that
        // CreateDatabase is not called with it.
        if (path.empty() || !CQuillavenDoc::CreateDatabase(path))
        {
            KxMessageBox(wxString::Format(CTranslator::GetText(IDS_SET_DATABASE_COULD_NOT_BE_CREATED), path),
                         MB_OK | MB_ICONERROR);
            return false;
        }
        Remember(path);
        return true;
    }
    case 1:
    {
        const CString target = page.GetCopyTarget();
        const CString folder = wxFileName(target).GetPath();
        // The result is not looked at: if the folder is still missing, the copy below fails and
        // gives its own message.
        if (!wxDirExists(folder))
            wxMkdir(folder);
        // Never over a file of that name, also one that appeared after the check.
        if (wxFileExists(target))
        {
            KxMessageBox(wxString::Format(CTranslator::GetText(IDS_SET_FILE_ALREADY_EXISTS), target),
                         MB_OK | MB_ICONERROR);
            return false;
        }
        // The false forbids overwriting, which covers a file that appears between the check above
        // and the copy.
        if (!wxCopyFile(page.CopySource, target, false) || !wxFileExists(target))
        {
            KxMessageBox(wxString::Format(CTranslator::GetText(IDS_SET_FILE_COULD_NOT_BE_COPIED), page.CopySource),
                         MB_OK | MB_ICONERROR);
            return false;
        }
        Remember(target);
        return true;
    }
    // The path goes in as it stands; the tests for existence, drive and schema are in the page's
    // Validate.
    default: Remember(page.OpenPath); return true;
    }
}

void CDlgWelcomeUSB::OnFinish()
{
    if (CarryOut())
        EndDialog(IDOK);
}
