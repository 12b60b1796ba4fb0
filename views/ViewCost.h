// The cost list as a three-account bookkeeping: a tab for the payments
// account, one for profit and loss and one per pilot with costs; each row
// shows the counter account and the amount in or out, a sum row the plus
// and minus totals and the balance.
#pragma once

#include "model/DbBase.h"
#include "views/QuillavenView.h"

class CCost;
class CCostData;
class CKxNotifyEvent;
class CKxTabCtrl;
class CQuillavenDoc;

// The counter account of a cost type in an account mode: a text number,
// 0 for the cost's person, -1 when the type is not listed in the mode.
int QvCostAccountText(int mode, int type);
// The column of a cost's amount in a mode (3 plus, 4 minus) and the amount
// shown there (hundredths, without sign).
int QvCostAmountColumn(int mode, int type, int value, int& amount);
// The mode that shows a stored cost of that type, starting from a mode.
int QvCostTargetMode(int mode, int type);
// The one statement of the sum row over the collection's WHERE text: plus
// and minus (modes 0, 1), or four parts to add up (mode 2).
CString QvCostSumsSql(int mode, const CString& where);
// The costs shared among pilots in a pilot's account, one row each: value,
// number of pilots, the first pilot's position and the pilot's own (NULL
// when he is not among them).
CString QvCostSharesSql(long personId, const CString& where);
// "Balanced", or the label, the currency and the difference.
CString QvCostBalanceText(int mode, long plus, long minus, const CString& currency);

class CViewCost : public CQuillavenView
{
public:
    explicit CViewCost(wxWindow* parent);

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
    std::string GetViewName() const override { return "Cost"; }
    CString GetDescription() override;
    // "ViewType": the account mode as text.
    bool GetReportParameter(const wxString& name, QvReport::Value& value) override;

    // CostAmount(Id, ViewType, 3 or 4): the amount of a cost in the Plus (3)
    // or Minus (4) column of an account mode, null where the list shows
    // none; CostAccount(Id, ViewType): the counter account;
    // CostBalance(ViewType, plus, minus): the balance text of the sum row.
    void AddReportFunctions(QvReport::Context& context) override;
    // What the list shows of a cost in an account mode: the counter account,
    // and the amount (hundredths, no sign) when the column (3 plus, 4 minus)
    // is the one the cost shows in. The list and the print both ask here.
    CString AccountText(CCost& cost, int mode) const;
    bool AmountOf(CCost& cost, int mode, int column, int& amount) const;

    // The report parameter "ViewType": the account mode.
    CString GetViewType() const;
    CKxTabCtrl* GetTabs() const { return m_tabs; }
    void NewCost(bool credit);
    void UpdateSums();
    // The sum row's texts: 0 the total with the balance, 1 plus, 2 minus.
    const CString& GetSumText(int index) const { return m_sums[index]; }
    // The strip's choice of a tab.
    void TabChanged(int index, int id);
    // A pilot tab whose person is gone or no longer crew falls back to the
    // payments tab; the list is then read again with its tabs.
    void Activate();
    // The full refresh (hint 0: tabs rebuilt) or the list only (hint -1).
    void Refresh(bool tabs);

protected:
    // The tabs follow the costs and the persons.
    DbTables GetWatchedTables() const override { return {DbTable::Cost, DbTable::Person, DbTable::Settings}; }
    void OnChange(const DbChange& change) override;

private:
    CQuillavenDoc* Document() const;
    CCostData* Costs() const;
    CCost* CostAt(int row) const;
    long TabPersonId() const;
    CString PersonName(long id) const;
    void OnTabNotify(CKxNotifyEvent& event);
    void OnShowView(wxShowEvent& event);
    // After the editor stored the cost: mode, year, tabs, list, selection.
    void ShowStoredCost(CCost* cost, bool isNew, int oldRow);

    CKxTabCtrl* m_tabs = nullptr;
    // A cost or person was written since the tabs were built.
    bool m_tabsStale = false;
    CString m_sums[3];
};

// Registers the cost view for its navigation folder.
void RegisterCostView();
