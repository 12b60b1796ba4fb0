// The list of aircraft types: name, the six classification texts and the
// note; inactive types grey; a type an aircraft uses cannot be deleted.
#pragma once

#include "views/TableView.h"

class CTypeData;

class CViewType : public CQvTableView
{
public:
    explicit CViewType(wxWindow* parent);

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
    std::string GetViewName() const override { return "Type"; }
    CString GetDescription() override { return CString(); }
    bool GetRowColor(int row, wxColour& colour) override;

protected:
    bool HasEditor() const override;

private:
    CTypeData* Types() const;
};
