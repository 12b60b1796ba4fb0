#include "views/ViewCost.h"

#include "core/db/KxDb.h"
#include "core/text/KxFormat.h"
#include "core/text/Translator.h"
#include "model/AppAccess.h"
#include "model/Cost.h"
#include "model/CostFilter.h"
#include "model/Person.h"
#include "model/QuillavenDoc.h"
#include "model/Settings.h"
#include "platform/Seams.h"
#include "ui/KxEvents.h"
#include "ui/KxHeaderCtrl.h"
#include "ui/KxInputs.h"
#include "ui/KxListCtrl.h"
#include "ui/KxTabCtrl.h"
#include "ui/UiIds.h"
#include "ui/UiServices.h"
#include "views/EditorHost.h"
#include "views/ViewIds.h"
#include "views/report/Report.h"

#include <wx/menu.h>

#include <cmath>
#include <wx/sizer.h>

int QvCostAccountText(int mode, int type)
{
    // Rows: modes 0-2; columns: types 0-4.
    static const int accounts[3][5] = {
        {-1, IDS_PROFIT_LOSS, 0, IDS_ALL_PILOTS, -1},
        {0, IDS_PAYMENTS, -1, -1, 0},
        {IDS_PROFIT_LOSS, -1, IDS_PAYMENTS, IDS_PAYMENTS, IDS_PROFIT_LOSS},
    };
    if (mode < 0 || mode > 2 || type < 0 || type > 4)
        return -1;
    return accounts[mode][type];
}

int QvCostAmountColumn(int mode, int type, int value, int& amount)
{
    constexpr int plus = 3;
    constexpr int minus = 4;
    const bool credit = value > 0;
    amount = credit ? value : -value;
    if (type == CCost::TypeFlight)
        // A flight is a proceed on profit and loss and a charge on the pilot.
        return mode == 2 ? minus : plus;
    if (type == CCost::TypePilotExpense && mode == 2)
        // Seen from the pilot's side.
        return credit ? minus : plus;
    return credit ? plus : minus;
}

int QvCostTargetMode(int mode, int type)
{
    if (type == CCost::TypePilotExpense && mode == 0)
        return 1;
    if (type == CCost::TypePayment && mode == 2)
        return 0;
    if ((type == CCost::TypeClaim || type == CCost::TypeShared) && mode == 1)
        return 0;
    return mode;
}

CString QvCostSumsSql(int mode, const CString& where)
{
    CString sql;
    if (mode != 2)
        sql = "SELECT (SELECT SUM(CostValue) FROM Cost WHERE CostValue>0<where>),"
              "(SELECT -1*SUM(CostValue) FROM Cost WHERE CostValue<=0<where>) FROM Settings";
    else
        // A pilot's expenses and flights are seen from his side.
        sql = wxString::Format(
            "SELECT (SELECT SUM(CostValue) FROM Cost WHERE CostValue>0 AND CostType NOT IN(%d,%d,%d)<where>),"
            "(SELECT -1*SUM(CostValue) FROM Cost WHERE CostValue<=0 AND CostType NOT IN(%d,%d,%d)<where>),"
            "(SELECT -1*SUM(CostValue) FROM Cost WHERE CostValue<=0 AND CostType IN(%d,%d)<where>),"
            "(SELECT SUM(CostValue) FROM Cost WHERE CostValue>0 AND CostType IN(%d,%d)<where>) FROM Settings",
            4, 0, CCost::TypeShared, 4, 0, CCost::TypeShared, 4, 0, 4, 0);
    sql.Replace("<where>", where.empty() ? CString() : " AND " + where);
    return sql;
}

CString QvCostSharesSql(long personId, const CString& where)
{
    CString sql = wxString::Format(
        "SELECT CostValue,(SELECT COUNT(*) FROM CostPerson WHERE CostPerson.CostId=Cost.Id),"
        "(SELECT MIN(Pos) FROM CostPerson WHERE CostPerson.CostId=Cost.Id),"
        "(SELECT MIN(Pos) FROM CostPerson WHERE CostPerson.CostId=Cost.Id AND CostPerson.PersonId=%ld) "
        "FROM Cost WHERE CostType=%d",
        personId, CCost::TypeShared);
    if (!where.empty())
        sql += " AND " + where;
    return sql;
}

CString QvCostBalanceText(int mode, long plus, long minus, const CString& currency)
{
    if (plus == minus)
        return CTranslator::GetText(IDS_BALANCED);
    const bool gain = plus > minus;
    const int label =
        mode == 1 ? (gain ? IDS_BALANCE_PROFIT : IDS_BALANCE_LOSS) : (gain ? IDS_BALANCE_CREDIT : IDS_BALANCE_DEBIT);
    const long difference = gain ? plus - minus : minus - plus;
    return CTranslator::GetText(label) + " " + currency + " " + FormatFixedPoint(static_cast<int>(difference), 2);
}

CViewCost::CViewCost(wxWindow* parent) : CQuillavenView(parent)
{
    m_tabs = new CKxTabCtrl();
    m_tabs->Create(0, wxRect(0, 0, 400, 22), this, IDC_VIEW_TABS);
    m_tabs->SetMinSize(wxSize(-1, 22));
    GetSizer()->Add(m_tabs, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 3);
    Bind(wxEVT_KX_NOTIFY, &CViewCost::OnTabNotify, this, IDC_VIEW_TABS);
    Bind(wxEVT_SHOW, &CViewCost::OnShowView, this);
}

CQuillavenDoc* CViewCost::Document() const { return QvApp::GetDocument(); }

CCostData* CViewCost::Costs() const { return Document()->GetCostData(); }

CDbDataFiltered* CViewCost::GetData() const { return Costs(); }

CDbFilterData* CViewCost::GetFilterData() const { return Document()->GetCostFilterData(); }

CCost* CViewCost::CostAt(int row) const
{
    return row >= 0 && row < Costs()->GetCount() ? Costs()->GetAt(row) : nullptr;
}

long CViewCost::TabPersonId() const { return Costs()->GetMode() == 2 ? Costs()->GetPersonId() : -1; }

CString CViewCost::PersonName(long id) const
{
    const CPerson* person = id >= 0 ? Document()->GetPersonData()->GetById(id) : nullptr;
    return person ? person->GetName() : CString();
}

wxString CViewCost::GetTitle() const { return CTranslator::GetPlainText(IDS_COST_TITLE); }

int CViewCost::GetYear() const { return Costs()->GetYear(); }

CString CViewCost::GetDescription()
{
    CString text;
    switch (Costs()->GetMode())
    {
    case 0: text = CTranslator::GetText(IDS_PAYMENTS); break;
    case 1: text = CTranslator::GetText(IDS_PROFIT_LOSS); break;
    default: text = PersonName(Costs()->GetPersonId()); break;
    }
    if (Costs()->GetYear() > 0)
        text << ", " << Costs()->GetYear();
    return text;
}

CString CViewCost::GetViewType() const { return wxString::Format("%d", Costs()->GetMode()); }

bool CViewCost::GetReportParameter(const wxString& name, QvReport::Value& value)
{
    if (name.CmpNoCase("ViewType") != 0)
        return CQuillavenView::GetReportParameter(name, value);
    value = QvReport::Value::Str(std::string(GetViewType().utf8_str()));
    return true;
}

void CViewCost::OnUpdate() { Refresh(true); }

void CViewCost::OnChange(const DbChange& change)
{
    // A first cost of a pilot, or a renamed pilot, changes the tabs.
    if (change.IsWrite())
        m_tabsStale = true;
    CQuillavenView::OnChange(change);
}

void CViewCost::Refresh(bool tabs)
{
    CKxListCtrl* list = GetList();
    try
    {
        if (tabs || m_tabsStale)
        {
            m_tabsStale = false;
            m_tabs->RemoveAllTabs();
            m_tabs->AddTab(CTranslator::GetText(IDS_PAYMENTS), -1);
            m_tabs->AddTab(CTranslator::GetText(IDS_PROFIT_LOSS), -1);
            m_tabs->SetFixedTabCount(2);
            const int mode = Costs()->GetMode();
            if (IsDatabaseOpen())
            {
                CKxDbCommand cmd(Document()->GetConnection());
                CKxDbRecordset* rs = cmd.ExecuteWithResultSql(wxString::Format(
                    // The persons with costs read once (no index on CostPerson.PersonId).
                    "SELECT Person.Id,Person.Name FROM Person WHERE IsActive=1 AND (Flags\\%d) MOD 2=1 AND "
                    "Person.Id IN (SELECT PersonId FROM CostPerson) ORDER BY Name",
                    1));
                for (; rs && rs->HasRecord(); rs->MoveNext())
                {
                    long id = -1;
                    CString name;
                    rs->FillValueLong(0, id, -1);
                    rs->FillValueString(1, name);
                    m_tabs->AddTab(name, static_cast<int>(id));
                    if (mode == 2 && id == Costs()->GetPersonId())
                        m_tabs->SelectTab(m_tabs->GetTabCount() - 1, true);
                }
            }
            if (mode == 0 || mode == 1)
                m_tabs->SelectTab(mode, true);
        }
        const bool hadColumns = list->GetColumnCount() > 0;
        const int amountWidth = list->GetTextExtent("999.999,99").x + 20;
        CKxListCtrl::CColumnList columns;
        columns.Add(0, CTranslator::GetText(IDS_DATE), 0, 7, list->GetTextExtent("99.99.9999").x + 20, -1);
        columns.Add(2, CTranslator::GetText(IDS_ACCOUNT), 0, 8,
                    list->GetTextExtent("ABCDEFGHIJKLMNOPQRSTUVWXYZ").x + 20, -1);
        columns.Add(3, CTranslator::GetText(IDS_PLUS), 1, 5, amountWidth, 1);
        columns.Add(4, CTranslator::GetText(IDS_MINUS), 1, 5, amountWidth, 1);
        columns.Add(1, CTranslator::GetText(IDS_NOTE), 0, 8, list->GetTextExtent(CString(35, 'X')).x + 20, -1);
        list->SetColumns(columns);
        if (hadColumns)
            list->UpdateSumHeader();
        else
        {
            list->GetHeader()->SetSortArrow(0, true);
            list->ShowSumHeader(true);
        }
        ShowRowCount(true);
        UpdateSums();
        list->Refresh(false);
    }
    catch (const CString& text)
    {
        ReportFailure(text);
    }
    CQuillavenView::OnUpdate();
}

void CViewCost::UpdateSums()
{
    long plus = 0;
    long minus = 0;
    if (IsDatabaseOpen())
    {
        const bool person = Costs()->GetMode() == 2;
        const CString sql = QvCostSumsSql(Costs()->GetMode(), Costs()->GetWhere());
        CKxDbCommand cmd(Document()->GetConnection());
        CKxDbRecordset* rs = cmd.ExecuteWithResultSql(sql);
        if (rs && rs->HasRecord())
        {
            long values[4] = {0, 0, 0, 0};
            for (int i = 0; i < (person ? 4 : 2); ++i)
                rs->FillValueLong(i, values[i], 0);
            plus = values[0] + values[2];
            minus = values[1] + values[3];
        }
        // Payments and credits shared among pilots count with the pilot's share.
        if (person)
        {
            CKxDbCommand shares(Document()->GetConnection());
            for (rs = shares.ExecuteWithResultSql(QvCostSharesSql(TabPersonId(), Costs()->GetWhere())); rs->HasRecord();
                 rs->MoveNext())
            {
                long value = 0, pilots = 0, firstPos = -1, ownPos = -2;
                rs->FillValueLong(0, value, 0);
                rs->FillValueLong(1, pilots, 0);
                rs->FillValueLong(2, firstPos, -1);
                rs->FillValueLong(3, ownPos, -2);
                if (ownPos < 0)
                    continue;
                const long share = CCost::ShareOf(value, pilots, ownPos == firstPos);
                (share > 0 ? plus : minus) += share > 0 ? share : -share;
            }
        }
    }
    CKxListCtrl* list = GetList();
    const CString balance =
        QvCostBalanceText(Costs()->GetMode(), plus, minus, Document()->GetSettings()->GetCurrencySymbol());
    m_sums[0] = CTranslator::GetText(IDS_TOTAL) + " (" + balance + ")";
    m_sums[1] = FormatFixedPoint(static_cast<int>(plus), 2);
    m_sums[2] = FormatFixedPoint(static_cast<int>(minus), 2);
    for (int i = 0; i < 3; ++i)
        list->SetSumText(i, m_sums[i]);
}

CString CViewCost::GetCellText(int row, int column)
{
    CCost* cost = CostAt(row);
    if (!cost)
        return CString();
    const int mode = Costs()->GetMode();
    switch (GetList()->GetColumnId(column))
    {
    case 0: return FormatDate(cost->GetDate(), GetShortDatePattern());
    case 1: return cost->GetComment();
    case 2: return AccountText(*cost, mode);
    case 3:
    case 4:
    {
        int amount = 0;
        return AmountOf(*cost, mode, GetList()->GetColumnId(column), amount) ? FormatFixedPoint(amount, 2) : CString();
    }
    default: return CString();
    }
}

CString CViewCost::AccountText(CCost& cost, int mode) const
{
    const int text = QvCostAccountText(mode, cost.GetType());
    if (text > 0)
        return CTranslator::GetText(text);
    return text == 0 ? PersonName(cost.GetFirstPersonId()) : CString();
}

bool CViewCost::AmountOf(CCost& cost, int mode, int column, int& amount) const
{
    amount = 0;
    int value = 0;
    // A pilot's account holds his share of a cost shared among pilots.
    const long stored = mode == 2 ? cost.GetShareOf(TabPersonId()) : cost.GetValue();
    if (QvCostAmountColumn(mode, cost.GetType(), static_cast<int>(stored), value) != column)
        return false;
    amount = value;
    return true;
}

void CViewCost::AddReportFunctions(QvReport::Context& context)
{
    // The printed account shows each cost as the list does, in the account
    // mode the layout is given ("ViewType").
    const auto costOf = [this](const QvReport::Value& id) -> CCost* {
        return id.kind == QvReport::Value::Null ? nullptr : Costs()->GetById(static_cast<long>(id.AsNumber()));
    };
    const auto modeOf = [](const QvReport::Value& mode) {
        return mode.kind == QvReport::Value::Null ? -1 : static_cast<int>(mode.AsNumber());
    };
    context.functions["costamount"] = [this, costOf, modeOf](const std::vector<QvReport::Value>& args,
                                                             QvReport::Value& out, std::string&) {
        if (args.size() != 3)
            return false;
        CCost* cost = costOf(args[0]);
        int amount = 0;
        out = cost && AmountOf(*cost, modeOf(args[1]), static_cast<int>(args[2].AsNumber()), amount)
                  ? QvReport::Value::Num(amount)
                  : QvReport::Value();
        return true;
    };
    context.functions["costaccount"] = [this, costOf, modeOf](const std::vector<QvReport::Value>& args,
                                                              QvReport::Value& out, std::string&) {
        if (args.size() != 2)
            return false;
        CCost* cost = costOf(args[0]);
        out = QvReport::Value::Str(cost ? std::string(AccountText(*cost, modeOf(args[1])).utf8_str()) : std::string());
        return true;
    };
    context.functions["costbalance"] = [this, modeOf](const std::vector<QvReport::Value>& args, QvReport::Value& out,
                                                      std::string&) {
        if (args.size() != 3)
            return false;
        const CString text =
            QvCostBalanceText(modeOf(args[0]), std::lround(args[1].AsNumber()), std::lround(args[2].AsNumber()),
                              Document()->GetSettings()->GetCurrencySymbol());
        out = QvReport::Value::Str(std::string(text.utf8_str()));
        return true;
    };
}

bool CViewCost::SortOrder(int columnId, bool ascending, CString& orderBy) const
{
    return OrderOf(columnId, ascending, orderBy);
}

bool CViewCost::OrderOf(int id, bool ascending, CString& orderBy)
{
    switch (id)
    {
    case 0: orderBy = ascending ? "CostDate,Id" : "CostDate DESC,Id DESC"; return true;
    case 1: orderBy = ascending ? "Comment,CostDate,Id" : "Comment DESC,CostDate ASC,Id ASC"; return true;
    default: return false;
    }
}

bool CViewCost::GetContextMenu(wxMenu& menu)
{
    AppendCommands(menu, {ID_COST_NEW_CREDIT, ID_ENTRY_NEW, ID_ENTRY_EDIT, ID_ENTRY_DELETE});
    return true;
}

bool CViewCost::UpdateCommand(int id, CQvCommandState& state)
{
    const bool editor = static_cast<bool>(QvEditors().cost);
    const int row = GetSelectedRow();
    const CCost* cost = CostAt(row);
    switch (id)
    {
    case ID_COST_NEW_CREDIT:
    case ID_ENTRY_NEW:
        state.enabled = IsDatabaseOpen() && editor;
        state.text = CTranslator::GetText(id == ID_ENTRY_NEW ? IDS_COST_NEW_DEBIT : IDS_COST_NEW_CREDIT);
        return true;
    case ID_ENTRY_EDIT:
        state.enabled = cost && !cost->IsFlightCost() && editor;
        state.text = CTranslator::GetText(!cost ? IDS_COST_EDIT
                                                : (cost->IsIncome() ? IDS_COST_EDIT_CREDIT : IDS_COST_EDIT_DEBIT));
        return true;
    case ID_ENTRY_DELETE:
        state.enabled = cost && CanDeleteEntry(row);
        state.text = CTranslator::GetText(!cost ? IDS_COST_DELETE
                                                : (cost->IsIncome() ? IDS_COST_DELETE_CREDIT : IDS_COST_DELETE_DEBIT));
        return true;
    default: return CQuillavenView::UpdateCommand(id, state);
    }
}

bool CViewCost::RunCommand(int id)
{
    if (id != ID_COST_NEW_CREDIT)
        return CQuillavenView::RunCommand(id);
    if (!IsDatabaseOpen() || !QvEditors().cost)
        KxBeep(KX_BEEP_ERROR);
    else
    {
        try
        {
            NewCost(true);
        }
        catch (const CString& text)
        {
            ReportFailure(text);
        }
    }
    GetList()->SetFocus();
    return true;
}

CDbEntryBase* CViewCost::NewEntry(int)
{
    NewCost(false);
    return nullptr;
}

void CViewCost::NewCost(bool credit)
{
    if (!QvEditors().cost)
    {
        KxBeep(KX_BEEP_ERROR);
        return;
    }
    CCost* cost = nullptr;
    if (QvEditors().cost(this, credit ? 0 : 1, Document(), &cost, TabPersonId()) != wxID_OK || !cost)
        return;
    ShowStoredCost(cost, true, GetSelectedRow());
}

CDbEntryBase* CViewCost::EditEntry(int row)
{
    CCost* cost = CostAt(row);
    if (!cost || cost->IsFlightCost() || !QvEditors().cost)
        return nullptr;
    if (QvEditors().cost(this, 2, Document(), &cost, TabPersonId()) != wxID_OK || !cost)
        return nullptr;
    ShowStoredCost(cost, false, row);
    return nullptr;
}

void CViewCost::ShowStoredCost(CCost* cost, bool isNew, int oldRow)
{
    CCostData* costs = Costs();
    const long id = cost->GetId();
    const int year = cost->GetDate().GetYear();
    const int mode = costs->GetMode();
    const int target = QvCostTargetMode(mode, cost->GetType());
    // Read now: a change of year or mode reads the list anew and frees the
    // record.
    const long firstPerson = cost->GetFirstPersonId();
    if (target == mode && (costs->GetYear() == -1 || costs->GetYear() == year))
    {
        GetList()->SetItemCount(costs->GetCount());
        UpdateSums();
    }
    else
    {
        if (costs->GetYear() != -1 && costs->GetYear() != year)
            costs->SetYear(year);
        if (target != mode)
            costs->SetMode(target, -1);
        const bool hasTab = m_tabs->FindTab(static_cast<int>(firstPerson)) != nullptr;
        Deselect();
        Refresh(!hasTab);
    }
    cost = costs->GetById(id);
    const int row = cost ? costs->IndexOf(cost) : -1;
    if (row >= 0)
        GetList()->SelectItem(row);
    else
        Deselect();
    if (row != oldRow)
        GetList()->Refresh(false);
    if (!isNew)
        UpdateSums();
}

bool CViewCost::CanDeleteEntry(int row)
{
    const CCost* cost = CostAt(row);
    return cost && !cost->IsFlightCost();
}

void CViewCost::DeleteEntry(int row)
{
    CCost* cost = CostAt(row);
    if (!cost || cost->IsFlightCost())
        return;
    CString question = CTranslator::GetText(IDS_COST_DELETE_QUESTION);
    question.Replace("%1", CTranslator::GetText(cost->IsIncome() ? IDS_CREDIT : IDS_DEBIT));
    question.Replace("%2", cost->GetDescription());
    const CString caption =
        CTranslator::GetPlainText(cost->IsIncome() ? IDS_COST_DELETE_CREDIT : IDS_COST_DELETE_DEBIT);
    if (KxMessageBox(question, MB_YESNO | MB_ICONQUESTION, 0, caption) != IDYES)
        return;
    FinishDelete(Costs()->Delete(cost), row);
    UpdateSums();
}

void CViewCost::SetYear(int year)
{
    if (!ChangeYear(Costs(), year))
        return;
    Refresh(false);
}

void CViewCost::TabChanged(int index, int id)
{
    try
    {
        Costs()->SetMode(index == 0 ? 0 : (index == 1 ? 1 : 2), index > 1 ? id : -1);
        if (IQvMainWindow* main = QvGetMainWindow())
        {
            main->RefreshYearList();
            if (Costs()->GetYear() > 0 && !main->IsYearListed(Costs()->GetYear()))
                Costs()->SetYear(-1);
        }
    }
    catch (const CString& text)
    {
        ReportFailure(text);
        return;
    }
    Deselect();
    Refresh(false);
}

void CViewCost::OnTabNotify(CKxNotifyEvent& event)
{
    if (event.GetCode() == KXTN_SELECTED)
        TabChanged(event.GetIndex(), event.GetValue());
    event.SetResult(0);
}

void CViewCost::Activate()
{
    try
    {
        if (Costs()->GetMode() == 2)
        {
            const CPerson* person = Document()->GetPersonData()->GetById(Costs()->GetPersonId());
            if (!person || !person->IsCrew())
                Costs()->SetMode(0, -1);
        }
    }
    catch (const CString& text)
    {
        ReportFailure(text);
        return;
    }
    Refresh(true);
}

void CViewCost::OnShowView(wxShowEvent& event)
{
    event.Skip();
    if (event.IsShown() && GetList()->GetColumnCount() > 0)
        Activate();
}

void RegisterCostView()
{
    QvRegistry().views[ID_FOLDER_COST] = [](wxWindow* parent) -> IQvView* {
        auto* view = new CViewCost(parent);
        // Made hidden: the main window shows one view at a time, and each
        // reads its list when it is first shown.
        view->Hide();
        view->InitialUpdate();
        return view;
    };
}
