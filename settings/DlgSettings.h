// The settings sheet: every option of the logbook (the Settings row) and of
// the installation (the configuration store) on nine pages. Mode 0 is the
// assistant that creates a new logbook, mode 1 a logbook without settings
// row (both wizards), mode 2 the ordinary tabbed sheet. The sheet loads the
// page values when it is constructed and stores them in OnFinish.
#pragma once

#include "ui/KxPropertySheet.h"

#include <memory>
#include <utility>
#include <vector>

class CQuillavenDoc;
class CDbEvent;
class CDlgSettingsPageDatabase;
class CDlgSettingsPageMedical;
class CDlgSettingsPageOwner;
class CDlgSettingsPageLog;
class CDlgSettingsPageView;
class CDlgSettingsPageFormat;
class CDlgSettingsPageOffset;
class CDlgSettingsPageBackup;
class CDlgSettingsPageUpdate;

class CDlgSettings : public CKxPropertySheet
{
public:
    CDlgSettings(wxWindow* parent, CQuillavenDoc* document, int mode);
    ~CDlgSettings() override;

    int GetMode() const { return m_mode; }
    CQuillavenDoc* GetDocument() const { return m_document; }

    bool OnPageChanging(int from, int to) override;
    bool CanCancel() override;
    void OnFinish() override;
    // The stores of OnFinish; false (after the message) when one failed,
    // memory then holding what the database holds.
    bool StoreValues();
    void OnHelp();

    // Queries of the Offsets page on the current page values.
    bool IsFlightTimeDecimal() const;
    bool UsesNight() const;
    bool UsesIfr() const;
    bool UsesGlider() const;
    bool UsesPicUs() const;

    CDlgSettingsPageDatabase* GetDatabasePage() const { return m_database; }
    CDlgSettingsPageMedical* GetMedicalPage() const { return m_medical; }
    CDlgSettingsPageOwner* GetOwnerPage() const { return m_owner; }
    CDlgSettingsPageLog* GetLogPage() const { return m_log; }
    CDlgSettingsPageView* GetViewPage() const { return m_view; }
    CDlgSettingsPageFormat* GetFormatPage() const { return m_format; }
    CDlgSettingsPageOffset* GetOffsetPage() const { return m_offset; }
    CDlgSettingsPageBackup* GetBackupPage() const { return m_backup; }
    CDlgSettingsPageUpdate* GetUpdatePage() const { return m_update; }
    // The path of the logbook the assistant created (mode 0), else empty.
    const CString& GetCreatedPath() const { return m_createdPath; }

    // Builds the window with its texts (caption, wizard buttons, help).
    bool BuildWindow();
    int DoModal();

private:
    void LoadValues();
    bool StoreRowAndData(CString& failure);
    // The logbook's event "Medical" (letter case ignored), or null.
    CDbEvent* ExistingMedicalEvent() const;
    void StoreConfiguration();
    void Own(CKxPropertyPage* page);

    CQuillavenDoc* m_document;
    int m_mode;
    CString m_createdPath;
    std::vector<std::pair<CKxPropertyPage*, CString>> m_anchors;
    // The pages the sheet did not take over (not shown in this mode).
    std::vector<std::unique_ptr<CKxPropertyPage>> m_unused;
    CDlgSettingsPageDatabase* m_database;
    CDlgSettingsPageMedical* m_medical;
    CDlgSettingsPageOwner* m_owner;
    CDlgSettingsPageLog* m_log;
    CDlgSettingsPageView* m_view;
    CDlgSettingsPageFormat* m_format;
    CDlgSettingsPageOffset* m_offset;
    CDlgSettingsPageBackup* m_backup;
    CDlgSettingsPageUpdate* m_update;
};

// The sheet of a page, or null (a page outside a settings sheet).
CDlgSettings* SettingsSheetOf(const CKxPropertyPage* page);
