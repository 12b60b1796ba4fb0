// The flight-log list: one row per entry of the document's log collection,
// columns by the settings and the types in the logbook, a sum row with the
// carried-forward totals, the year selection and the flight-log editor.
#pragma once

#include "views/LogList.h"
#include "model/DbBase.h"
#include "views/QuillavenView.h"

#include <wx/timer.h>

#include <memory>

class wxImageList;
class CLog;
class CLogData;
class CQuillavenDoc;

class CViewLog : public CQuillavenView
{
public:
    explicit CViewLog(wxWindow* parent);
    ~CViewLog() override;

    // IQvView.
    wxString GetTitle() const override;
    void OnUpdate() override;
    bool HasYears() const override { return true; }
    int GetYear() const override;
    void SetYear(int year) override;
    bool UpdateCommand(int id, CQvCommandState& state) override;
    bool RunCommand(int id) override;

    // CQuillavenView.
    bool SortOrder(int columnId, bool ascending, CString& orderBy) const override;
    bool GetContextMenu(wxMenu& menu) override;
    CDbEntryBase* NewEntry(int row) override;
    CDbEntryBase* EditEntry(int row) override;
    bool CanDeleteEntry(int) override { return true; }
    void DeleteEntry(int row) override;
    CString GetCellText(int row, int column) override;
    QvCellValue GetCellValue(int row, int column) override;
    void GetRowValues(int row, int columns, std::vector<QvCellValue>& cells) override;
    // Sums and carried totals follow the year and the filter, not the order.
    bool OrderMovesOnlyRows() const override { return true; }
    CDbDataFiltered* GetData() const override;
    CDbFilterData* GetFilterData() const override;
    std::string GetViewName() const override { return "Log"; }
    CString GetDescription() override;
    int GetItemImage(int row) override;
    CString GetLayout() const override;
    bool GetReportParameter(const wxString& name, QvReport::Value& value) override;
    void BeginReportParameters() override;
    void EndReportParameters() override;
    // {Time}: the column of the time base; {TotalTime}: the list's total
    // time of a flight (block time under JAR/EASA rules, else flight time);
    // {Total0} .. {Total36}: a flight's share of each carried total.
    bool GetReportQueryTerm(const std::string& name, std::string& sql) const override;
    CString GetReportCarryCondition() const override;
    // ListNumber(Id, RowNumber): the list's number of the printed row.
    void AddReportFunctions(QvReport::Context& context) override;

    void NewLogEntry(int row, bool summary);
    void ComputeCarriedTotals(bool full) { m_logList.ComputeCarriedTotals(full); }
    // The sum row; totals that would need every flight read are read
    // beside the window, and the row shows them when they are there.
    void UpdateSums();
    // Whether the sum row waits for its totals.
    bool SumsWaiting() const { return m_sumsWaiting; }
    CLogList& GetLogList() { return m_logList; }

    // Whether the flight-data commands may act on the selected entry.
    bool CanShowAltitudeChart(int source);
    // Runs the height chart of the selected entry (mode 0 samples, 1 GPS data).
    void ShowAltitudeChart(int mode);
    bool CanShowGoogleEarth();

protected:
    // The columns follow the types, the cells the aircraft, airfields and
    // persons, the row images the settings.
    DbTables GetWatchedTables() const override
    {
        return {DbTable::Log, DbTable::Type, DbTable::Aircraft, DbTable::Airfield, DbTable::Person, DbTable::Settings};
    }

private:
    CQuillavenDoc* Document() const;
    CLogData* Logs() const;
    // After an entry was stored by the editor: the filter question, the
    // year, the refresh and the selection (the year list follows the
    // notices). False when the user kept the filter that hides the entry.
    bool ShowStoredEntry(CLog*& entry, bool isNew, int oldRow);

    // The sum row's totals were read beside the window: the carried totals
    // that waited for them, and the sums.
    void TotalsRead();
    // Carried totals that wait for the read beside the window are read on
    // this thread at once (a print or an export needs them now).
    void SettleCarriedTotals();

    // Builds the row images for the switches of the Oskar import and GPS
    // data (anew when they changed; none when both are off).
    void CreateRowImages();
    // Widens the number column until the largest number it shows fits
    // beside the row picture.
    void FitNumberColumn();

    CLogList m_logList;
    // While a print asks for parameters: the full totals were computed for
    // it, and the totals of the list to restore.
    bool m_reportTotals = false;
    std::array<int64_t, CLogList::TotalCount> m_savedTotals{};
    std::vector<QvLogColumn> m_columns;
    // Counts the sum row's requests: a read beside the window that ends
    // after a later request shows nothing.
    unsigned m_sumsAsked = 0;
    bool m_sumsWaiting = false;
    // The carried totals waited for the read since the list last showed
    // them: the list is drawn again when they come.
    bool m_carriedWaited = false;
    // Takes the totals read once the document is no longer busy.
    wxTimer m_totalsRetry;
    std::unique_ptr<wxImageList> m_rowImages;
    // The switches the row images were made for: Oskar, GPS data.
    std::pair<bool, bool> m_rowImagesFor{false, false};
};

// Registers the flight-log view for its navigation folder.
void RegisterLogViews();
