// The aircraft log of one aircraft at a time: a tab per active aircraft
// with a log under the list, the year from the navigation bar, entry
// numbers and running totals, and a sum row with the carried values.
#pragma once

#include "views/TableView.h"

class CAircraftLog;
class CAircraftLogData;
class CKxTabCtrl;
class CKxNotifyEvent;

class CViewAircraftLog : public CQvTableView
{
public:
    explicit CViewAircraftLog(wxWindow* parent);

    wxString GetTitle() const override;
    // Rebuilds the tabs, then the list.
    void OnUpdate() override { RefreshList(true); }
    void RefreshList(bool rebuildTabs);
    bool HasYears() const override { return true; }
    int GetYear() const override;
    void SetYear(int year) override;
    bool UpdateCommand(int id, CQvCommandState& state) override;
    bool RunCommand(int id) override;

    bool SortOrder(int columnId, bool ascending, CString& orderBy) const override;
    // The order of the rows sorted by a column, by the column's id; false
    // for a column the list does not sort by.
    static bool OrderOf(int columnId, bool ascending, CString& orderBy);
    CDbEntryBase* NewEntry(int row) override;
    CDbEntryBase* EditEntry(int row) override;
    bool CanDeleteEntry(int row) override;
    void DeleteEntry(int row) override;
    CString GetCellText(int row, int column) override;
    CDbDataFiltered* GetData() const override;
    CDbFilterData* GetFilterData() const override;
    std::string GetViewName() const override { return "AircraftLog"; }
    CString GetDescription() override;
    CString GetLayout() const override;
    // The report's parameters; false while no aircraft is listed or the
    // name is not the view's own.
    bool GetReportParameter(const CString& name, CString& text, bool& flag, bool& isFlag);
    bool GetReportParameter(const wxString& name, QvReport::Value& value) override;
    // ListNumber(RowNumber): the list's number of the printed row.
    void AddReportFunctions(QvReport::Context& context) override;
    // The number column of a row: empty under a filter or another order.
    CString NumberText(int row);

    void NewItem(int row, bool remark);
    void ComputeCarriedTotals();
    void UpdateSums();
    // A tab was chosen: its aircraft is listed.
    void SelectAircraft(long aircraftId);
    CKxTabCtrl* GetTabs() const { return m_tabs; }
    int64_t GetCarriedCount() const { return m_carriedCount; }
    int64_t GetCarriedFlightTime() const { return m_carriedFlightTime; }
    int64_t GetCarriedLandings() const { return m_carriedLandings; }
    // The sum row's texts: caption, flight time, landings.
    const std::vector<CString>& GetSumTexts() const { return m_sums; }

protected:
    bool HasEditor() const override;
    // The tabs follow the aircraft with a log.
    DbTables GetWatchedTables() const override
    {
        return {DbTable::AircraftLog, DbTable::Aircraft, DbTable::Airfield, DbTable::Person, DbTable::Settings};
    }
    std::vector<int> ContextMenuItems() const override;

private:
    CAircraftLogData* Logs() const;
    void RebuildTabs();
    // The active aircraft with a log are not those of the tabs.
    bool TabsOutdated();
    void OnTabNotify(CKxNotifyEvent& event);
    // After the editor stored the entry: filter question, year, refresh,
    // selection.
    void ShowStored(CAircraftLog* entry, bool isNew, int oldRow);

    CKxTabCtrl* m_tabs = nullptr;
    // 64 bits wide: the rows' minutes and landings summed go beyond an int.
    int64_t m_carriedCount = 0;
    int64_t m_carriedFlightTime = 0;
    int64_t m_carriedLandings = 0;
    std::vector<CString> m_sums;
    CString m_datePattern;
};
