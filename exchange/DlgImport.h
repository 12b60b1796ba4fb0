// The import wizard: an exchange file (mode 0: File, Select, progress and
// Status pages) or the GPS tracking service (mode 1: Login, progress and
// Status pages). The import runs on the progress page's worker; the views
// are refreshed on the main thread after it.
#pragma once

#include "core/base/KxProgress.h"
#include "exchange/GpsTracking.h"
#include "exchange/ImportInfo.h"
#include "model/QuillavenDoc.h"
#include "ui/KxDialog.h"
#include "ui/KxPropertyPageProgress.h"
#include "ui/KxPropertySheet.h"

class wxCheckBox;
class wxRadioButton;
class wxStaticText;
class wxTextCtrl;
class CIconButton;
class CKxComboBox;
class CKxConfig;
class CLabel;
class IKxSecretStore;

class CKxInternetConnection;

// Where the wizard keeps its settings and, when given, the internet
// connection the tracking service is asked through (null: the document's).
void QvSetExchangeServices(CKxConfig* config, IKxSecretStore* secrets, CKxInternetConnection* connection = nullptr);
// Fills the main window's import entry: 32798 opens mode 0, 32888 mode 1.
void QvRegisterExchange(CKxConfig* config, IKxSecretStore* secrets);

class CDlgImportPageFile : public CKxPropertyPage
{
public:
    CDlgImportPageFile();
    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool Validate() override;
    bool DoDataExchange(bool save) override;
    void OnChangePath();
    void OnBrowse();

    CString Path;
    wxTextCtrl* PathEdit = nullptr;
    CIconButton* BrowseButton = nullptr;
};

class CDlgImportPageSelect : public CKxPropertyPage
{
public:
    CDlgImportPageSelect();
    bool OnInitDialog() override;
    bool OnSetActive() override;
    void OnKindClicked();
    void UpdateButtons();

    CString AnalysedPath;
    int Counts[KindCount] = {};
    // The file's aircraft-log entries by the tail number they name.
    std::map<CString, int> AircraftLogEntries;
    int Selected[KindCount] = {};
    wxTextCtrl* CreatorEdit = nullptr;
    wxCheckBox* Boxes[KindCount] = {};
};

class CDlgImportPageLogin : public CKxPropertyPage
{
public:
    CDlgImportPageLogin();
    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool DoDataExchange(bool save) override;
    bool Validate() override;
    void FillAircraft();
    void RefreshDomain();
    void UpdateButtons();
    void OnChangeDomain();

    int AircraftCount = 0;
    CLabel* DomainLabel = nullptr;
    CString Domain;
    CString User;
    CString Password;
    int ImportMode = -1;
    CKxComboBox* AircraftCombo = nullptr;
    wxTextCtrl* UserEdit = nullptr;
    wxTextCtrl* PasswordEdit = nullptr;
    wxRadioButton* ModeLog = nullptr;
    wxRadioButton* ModeAircraftLog = nullptr;
    long AircraftId = -1;
};

class CDlgImportPageStatus : public CKxPropertyPage
{
public:
    CDlgImportPageStatus();
    bool OnInitDialog() override;
    bool OnSetActive() override;
    // What the import left out of the file, and what brings it; empty when
    // nothing.
    CString LeftOut() const;

    CImportOptions Options;
    bool Cancelled = false;
    // The import stopped at a refused entry or an error.
    bool Failed = false;
    wxStaticText* Info = nullptr;
    wxStaticText* Labels[KindCount] = {};
    wxTextCtrl* NewEdits[KindCount] = {};
    wxTextCtrl* ChangedEdits[KindCount] = {};
};

class CDlgDomain : public CKxDialog
{
public:
    explicit CDlgDomain(wxWindow* parent);
    // Checks and stores the address; false keeps the dialog open.
    bool OnOK();

    wxTextCtrl* Edit = nullptr;
};

class CDlgImport : public CKxPropertySheet, public IKxProgressObserver
{
public:
    CDlgImport(wxWindow* parent, int mode);
    ~CDlgImport() override;

    bool IsLastPage() const override;
    bool CanCancel() override;
    void OnFinish() override;
    void OnProgressDone(int status) override;

    // Builds the sheet, its pages and (mode 1) the check box.
    bool Create();
    // Puts the save-credentials box at the sheet's bottom left.
    void PlaceSaveCredentials();

    int Mode;
    CDlgImportPageFile* FilePage = nullptr;
    CDlgImportPageSelect* SelectPage = nullptr;
    CDlgImportPageLogin* LoginPage = nullptr;
    CKxPropertyPageProgress* ProgressPage = nullptr;
    CDlgImportPageStatus* StatusPage = nullptr;
    wxCheckBox* SaveCredentialsButton = nullptr;
    bool Busy = false;
    CString ErrorText;
    CString InfoText;
    CGpsTrackingSettings Settings;

private:
    // The document is busy (the views read nothing) while the task runs.
    std::unique_ptr<CQuillavenDoc::CBusyScope> m_busy;

    static bool ImportFileTask(CKxPropertyPageProgress* page, IKxProgressObserver* observer);
    static bool ImportWebServiceTask(CKxPropertyPageProgress* page, IKxProgressObserver* observer);
    static bool RunFileImport(CKxPropertyPageProgress* page, CDlgImport* wizard);
    static bool RunServiceImport(CKxPropertyPageProgress* page, CDlgImport* wizard);
    CString Caption() const;
    int ProgressIndex() const { return Mode == 0 ? 2 : 1; }
    int StatusIndex() const { return Mode == 0 ? 3 : 2; }
};
