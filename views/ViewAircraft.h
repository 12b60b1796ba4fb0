// The list of aircraft: tail number, type, cost rates, aircraft-log mode
// and note; inactive aircraft grey. It keeps the aircraft log in step when
// an aircraft starts or stops keeping a log or moves its start date.
#pragma once

#include "platform/OleDateTime.h"
#include "views/TableView.h"

class CAircraft;
class CAircraftData;

// What the aircraft-log maintenance needs of an aircraft before and after
// the editor ran.
struct QvAircraftLogState
{
    bool active = false;
    bool hasLog = false;
    bool autoLog = false;
    COleDateTime autoLogDate = COleDateTime::Null();

    static QvAircraftLogState Of(const CAircraft& aircraft);
};

// Brings the aircraft-log rows of the aircraft in step with its new state
// (rows deleted, unlinked or made from flights) in one savepoint: on a
// failure nothing is applied and false is answered (the failure shown).
// listedChanged tells whether the aircraft-log list must rebuild its tabs.
bool QvSyncAircraftLog(CQuillavenDoc* document, long aircraftId, const QvAircraftLogState& before,
                       const QvAircraftLogState& after, bool& listedChanged);
// The aircraft-log list's aircraft after the aircraft left the active
// aircraft with a log: the first one by tail number, -1 when none.
long QvFirstLogAircraft(CQuillavenDoc* document);
// The number of aircraft-log rows of the aircraft.
long QvAircraftLogRows(CQuillavenDoc* document, long aircraftId);
// Whether the program was started with "/h".
bool QvHasHSwitch();

class CViewAircraft : public CQvTableView
{
public:
    explicit CViewAircraft(wxWindow* parent);

    wxString GetTitle() const override;
    void OnUpdate() override;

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
    std::string GetViewName() const override { return "Aircraft"; }
    CString GetDescription() override { return CString(); }
    bool GetRowColor(int row, wxColour& colour) override;
    int GetImageId() const { return QvHasHSwitch() ? 129 : 230; }
    // "HasCost": whether costs are switched on.
    bool GetReportParameter(const CString& name, bool& value) const;
    bool GetReportParameter(const wxString& name, QvReport::Value& value) override;

protected:
    bool HasEditor() const override;
    // The cells name the aircraft's type.
    DbTables GetWatchedTables() const override { return {DbTable::Aircraft, DbTable::Type, DbTable::Settings}; }

private:
    CAircraftData* Aircraft() const;
};
