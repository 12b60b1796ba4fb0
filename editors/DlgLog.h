// The flight-log editor: a wizard for a new entry typed by hand, a tabbed
// sheet otherwise, with the pages General, Times, Flight, Cost and Note.
// It fills the pages from the entry (or the presets and the entry a new
// one continues from), runs the checks that span pages, asks the
// plausibility questions and stores the entry through the log collection.
#pragma once

#include "editors/LogEntryState.h"
#include "ui/KxPropertySheet.h"

#include <memory>

class CQuillavenDoc;
class CLog;
class CAirfield;
class CDeviceImportFlight;
class CGpsAirfield;
class CDlgLogPageGeneral;
class CDlgLogPageTimes;
class CDlgLogPageFlight;
class CDlgLogPageCost;
class CDlgLogPageNote;

class CDlgLog : public CKxPropertySheet
{
public:
    // mode 0 new entry, 1 new sum entry, 2 change *entry.
    CDlgLog(wxWindow* parent, int mode, CQuillavenDoc* document, CLog** entry, CLog* templateEntry,
            CDeviceImportFlight* importedFlight);
    ~CDlgLog() override;

    bool IsNew() const { return m_mode == 0; }
    bool IsSummary() const { return m_summary; }
    bool IsCommercial() const { return m_commercial; }
    bool IsAirline() const { return m_airline; }
    bool ShowsIfr() const { return m_showIfr; }
    CQuillavenDoc* GetDocument() const { return m_document; }
    CDeviceImportFlight* GetImportedFlight() const { return m_importedFlight; }
    // The imported flight's departure or arrival airfield; null without an
    // imported flight.
    std::unique_ptr<CGpsAirfield> ImportedAirfield(bool departure) const;
    // The entry being changed, null for a new one.
    CLog* GetEntry() const { return m_mode == 2 ? *m_storedEntry : nullptr; }

    // The entry the pages edit together.
    CLogEntryState& Entry() { return m_entry; }
    CDlgLogPageGeneral* GetGeneralPage() const { return m_general; }
    CDlgLogPageTimes* GetTimesPage() const { return m_times; }
    CDlgLogPageFlight* GetFlightPage() const { return m_flight; }
    CDlgLogPageCost* GetCostPage() const { return m_cost; }
    CDlgLogPageNote* GetNotePage() const { return m_note; }
    // The sheet index of a page (QvLogPage), -1 when the page is not shown.
    int GetPageIndex(int page) const;

    // The pages' values as the store takes them.
    QvLogEntryInput CollectInput() const;
    void OnFinish() override;
    // The help topic's anchor of the active page.
    CString GetHelpAnchor() const;
    // The new-airfield question of the General page (with the airfield editor).
    CAirfield* AskNewAirfield(const CString& text, bool departure);
    // A new entry's counter start follows its aircraft: the end reading of
    // the aircraft's last entry that has start and end readings, else 0.
    void PresetCounterStart(long aircraftId);
    // The text of the last failed check (for the tests).
    const QvLogCheckFailure& GetLastFailure() const { return m_lastFailure; }

private:
    void FillFromEntry(CLog* entry);
    void FillNew();
    void OnHelp(wxCommandEvent& event);

    int m_mode;
    CQuillavenDoc* m_document;
    CLogEntryState m_entry;
    CLog** m_storedEntry;
    CLog* m_template;
    CDeviceImportFlight* m_importedFlight;
    bool m_summary = false;
    bool m_showIfr = false;
    bool m_commercial = false;
    bool m_airline = false;
    CDlgLogPageGeneral* m_general;
    CDlgLogPageTimes* m_times;
    CDlgLogPageFlight* m_flight;
    CDlgLogPageCost* m_cost;
    CDlgLogPageNote* m_note;
    // Pages that are not shown still hold their values.
    std::vector<std::unique_ptr<CKxPropertyPage>> m_hiddenPages;
    std::vector<int> m_pageKinds;
    QvLogCheckFailure m_lastFailure;
};

// Registers the flight-log editor and the person editor with the views.
void RegisterLogEditors();
