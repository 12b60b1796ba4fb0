// The person list: name, one column per role and the note; inactive
// persons in grey. A person still used by the logbook cannot be deleted.
#pragma once

#include "model/DbBase.h"
#include "views/QuillavenView.h"

class CPerson;
class CPersonData;
class CQuillavenDoc;

class CViewPerson : public CQuillavenView
{
public:
    explicit CViewPerson(wxWindow* parent);

    // IQvView.
    wxString GetTitle() const override;
    void OnUpdate() override;
    bool UpdateCommand(int id, CQvCommandState& state) override;

    // CQuillavenView.
    bool SortOrder(int columnId, bool ascending, CString& orderBy) const override;
    // The order of the rows sorted by a column, by the column's id; false
    // for a column the list does not sort by.
    static bool OrderOf(int columnId, bool ascending, CString& orderBy);
    bool GetContextMenu(wxMenu& menu) override;
    CDbEntryBase* NewEntry(int row) override;
    CDbEntryBase* EditEntry(int row) override;
    bool CanDeleteEntry(int row) override;
    void DeleteEntry(int row) override;
    CString GetCellText(int row, int column) override;
    CDbDataFiltered* GetData() const override;
    CDbFilterData* GetFilterData() const override;
    std::string GetViewName() const override { return "Person"; }
    CString GetDescription() override { return CString(); }
    bool GetRowColor(int row, wxColour& colour) override;
    // "IsAirline": whether the licence is an airline one (cabin crew column).
    bool GetReportParameter(const wxString& name, QvReport::Value& value) override;

    // Whether the person is referred to by a flight, a passenger list, a
    // cost or an aircraft-log entry.
    static bool IsPersonUsed(CQuillavenDoc* document, long personId);

private:
    CQuillavenDoc* Document() const;
    CPersonData* Persons() const;
    CPerson* PersonAt(int row) const;
    CDbEntryBase* RunEditor(int edit, CPerson* person);
};

// Registers the person view for its navigation folder.
void RegisterPersonView();
