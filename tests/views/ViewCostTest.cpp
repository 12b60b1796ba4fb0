// The cost list in a window (under Xvfb) on a real logbook: the account
// tables, the sum row with its balance, the mode a stored cost brings up,
// flight costs left alone, and a pilot tab that falls back.
#include "LogViewFixture.h"

#include "core/text/Translator.h"
#include "model/Cost.h"
#include "ui/KxHeaderCtrl.h"
#include "ui/KxListCtrl.h"
#include "ui/KxTabCtrl.h"
#include "ui/UiIds.h"
#include "ui/UiServices.h"
#include "views/EditorHost.h"
#include "views/ViewCost.h"
#include "views/ViewIds.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/menu.h>

#include <map>
#include <memory>
#include <string>

// Seeds costs by SQL, opens the cost view on them and compares rows, sums and balance texts; two
// plain tests check the account, sign and share rules without a window. Persons and costs go in
// before Open(), because the pilot tabs are built from them. Selecting a tab sets which costs are
// listed and from whose side they are seen, so one stored value can show as plus on one tab and
// minus on another. Values are stored in hundredths, so 4500 reads 45,00.
class ViewCostTest : public LogViewFixture
{
protected:
    void SetUp() override
    {
        LogViewFixture::SetUp();
        UiConfigAccess access;
        access.getInt = [this](const std::string& s, const std::string& k, int d) {
            auto it = config.find(s + "/" + k);
            return it == config.end() ? d : it->second;
        };
        access.setInt = [this](const std::string& s, const std::string& k, int v) { config[s + "/" + k] = v; };
        UiSetConfigAccess(access);
        // Flags=1 makes Anna and Bert crew members, without which their costs would bring up no
        // tab. The requery is needed because SQL bypasses the loaded persons.
        Exec(wxString::Format("UPDATE Person SET Flags=1 WHERE Id IN (%ld,%ld)", anna, bert));
        doc->GetPersonData()->Requery();
    }
    void TearDown() override
    {
        QvEditors() = CQvEditors();
        // The hooks capture this and write into config, so they are taken out while the map still
        // exists.
        UiSetConfigAccess(UiConfigAccess());
        // Stays null in a test that did not call Open().
        if (frame)
            frame->Destroy();
        // Destroy() merely schedules the frame for deletion. Running the pending events deletes it
        // and the view now, before the base teardown.
        wxTheApp->ProcessPendingEvents();
        LogViewFixture::TearDown();
    }
    void Open()
    {
        frame = new wxFrame(nullptr, wxID_ANY, "costs", wxDefaultPosition, wxSize(900, 500));
        view = new CViewCost(frame);
        frame->Show();
        view->InitialUpdate();
        wxTheApp->ProcessPendingEvents();
    }
    // Stores a cost and, for a person of 0 or more, a CostPerson row at Pos 0. That place matters
    // for shared costs, as the first pilot bears the rounding rest; tests add further pilots at
    // Pos 1 and 2.
    long AddCost(int type, int value, const char* date, long person = -1, const char* note = "")
    {
        Exec(wxString::Format(
            "INSERT INTO Cost(IsChanged,CostType,CostDate,CostValue,Comment) VALUES(1,%d,'%s',%d,'%s')", type, date,
            value, note));
        // Read before the second insert, which would otherwise change the last id.
        const long id = LastId("Cost");
        if (person >= 0)
            Exec(wxString::Format("INSERT INTO CostPerson(CostId,Pos,PersonId) VALUES(%ld,0,%ld)", id, person));
        return id;
    }
    // A pilot's tab carries the person's id as its own; -1 means that this person has no tab.
    int TabOf(long person)
    {
        IKxTabItem* tab = view->GetTabs()->FindTab(static_cast<int>(person));
        return tab ? view->GetTabs()->IndexOf(tab) : -1;
    }
    CString Cell(int row, int columnId)
    {
        for (int i = 0; i < view->GetList()->GetColumnCount(); ++i)
            if (view->GetList()->GetColumnId(i) == columnId)
                return view->GetCellText(row, i);
        // A missing column must not pass for an empty cell, which several tests expect as "".
        return "?";
    }

    std::map<std::string, int> config;
    wxFrame* frame = nullptr;
    CViewCost* view = nullptr;
};

TEST(CostAccounts, AccountPlusMinusAndTargetModeByModeAndType)
{
    // mode, type, value: account text (0 the person, -1 not listed), column, amount.
    const struct
    {
        // Mode 0 is the payments tab, 1 profit and loss, 2 a pilot's account; column 3 is plus and
        // 4 minus. The amount comes out without its sign, since the column carries it. On a
        // pilot's account types 0 and 4 swap sides: -3000 of type 0 is an expense the pilot paid,
        // so it stands as 3000 in plus, while types 2 and 3 keep their side.
        int mode, type, value, account, column, amount;
    } cases[] = {
        {0, 1, 1000, IDS_PROFIT_LOSS, 3, 1000},
        {0, 1, -1000, IDS_PROFIT_LOSS, 4, 1000},
        {0, 2, 500, 0, 3, 500},
        {0, 3, -900, IDS_ALL_PILOTS, 4, 900},
        {1, 0, 2000, 0, 3, 2000},
        {1, 0, -2000, 0, 4, 2000},
        {1, 4, 4500, 0, 3, 4500},
        {1, 1, -300, IDS_PAYMENTS, 4, 300},
        {2, 0, -3000, IDS_PROFIT_LOSS, 3, 3000},
        {2, 0, 3000, IDS_PROFIT_LOSS, 4, 3000},
        {2, 4, 4500, IDS_PROFIT_LOSS, 4, 4500},
        {2, 2, 700, IDS_PAYMENTS, 3, 700},
        {2, 3, -600, IDS_PAYMENTS, 4, 600},
        {0, 0, 100, -1, 3, 100},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " type " << c.type << " value " << c.value);
        EXPECT_EQ(QvCostAccountText(c.mode, c.type), c.account);
        int amount = 0;
        EXPECT_EQ(QvCostAmountColumn(c.mode, c.type, c.value, amount), c.column);
        EXPECT_EQ(amount, c.amount);
    }
    // The mode in which a stored cost is listed.
    const int targets[3][5] = {{1, 0, 0, 0, 0}, {1, 1, 0, 0, 1}, {2, 0, 2, 2, 2}};
    // The present mode is kept where it lists the type, otherwise one that does is chosen. Type 0
    // entered in mode 0, where its account is -1, leads to mode 1; type 1 entered in mode 2 leads
    // to mode 0.
    for (int mode = 0; mode < 3; ++mode)
        for (int type = 0; type < 5; ++type)
            EXPECT_EQ(QvCostTargetMode(mode, type), targets[mode][type]) << mode << "/" << type;
}

// The list sorts by date and note alone: account, in and out are neither in
// the sort menu nor do their headings take a click; the date is checked.
TEST_F(ViewCostTest, OnlyTheDateAndTheNoteAreOfferedToSortBy)
{
    Open();
    CKxListCtrl* list = view->GetList();
    // The menu is not attached to a window, so the test owns it and has to free it.
    std::unique_ptr<wxMenu> menu(list->BuildSortMenu());
    std::string offered; // column ids, the checked one starred
    // The item id minus KX_CMD_SORT_MENU is a column position, which GetColumnId turns into the id
    // compared below.
    for (const wxMenuItem* item : menu->GetMenuItems())
        offered +=
            std::to_string(list->GetColumnId(item->GetId() - KX_CMD_SORT_MENU)) + (item->IsChecked() ? "* " : " ");
    EXPECT_EQ("0* 1 ", offered);
    for (int i = 0; i < list->GetColumnCount(); ++i)
        EXPECT_EQ(list->GetColumnId(i) <= 1, list->GetHeader()->GetItem(i).sorts) << "column " << list->GetColumnId(i);
}

TEST_F(ViewCostTest, EmptyLogbookIsBalanced)
{
    Open();
    // Just the two fixed tabs: Anna and Bert are crew members, but without costs they get none.
    EXPECT_EQ(view->GetTabs()->GetTabCount(), 2);
    EXPECT_EQ(view->GetTabs()->GetSelectedIndex(), 0);
    EXPECT_EQ(view->GetList()->GetItemCount(), 0);
    EXPECT_EQ(view->GetSumText(0), CTranslator::GetText(IDS_TOTAL) + " (" + CTranslator::GetText(IDS_BALANCED) + ")");
    EXPECT_EQ(view->GetSumText(1), "0,00");
    EXPECT_EQ(view->GetSumText(2), "0,00");
}

TEST_F(ViewCostTest, PilotTabSeesExpensesAsPlusAndFlightsAsMinus)
{
    Exec("UPDATE Settings SET CurrencySymbol='EUR'");
    // The symbol was written by SQL, so the settings are loaded again before the view formats its
    // balance.
    doc->GetSettings()->Load(Connection());
    AddCost(CCost::TypePilotExpense, -3000, "2024-03-01", anna, "Sprit");
    AddCost(CCost::TypeFlight, 4500, "2024-03-02", anna, "EDDF-EDDM");
    // Without a person the payment appears on no pilot tab; it counts under profit and loss
    // further down.
    AddCost(CCost::TypePayment, 10000, "2024-03-03");
    Open();
    ASSERT_EQ(view->GetTabs()->GetTabCount(), 3); // Anna has costs, Bert none
    const int tab = TabOf(anna);
    ASSERT_EQ(tab, 2);
    // Called directly with the tab's index and person id in place of a click; the fixed tabs take
    // -1 as the person.
    view->TabChanged(tab, static_cast<int>(anna));
    ASSERT_EQ(view->GetList()->GetItemCount(), 2);
    // The expense of -3000 is to Anna's credit, the flight of 4500 to her debit: 30,00 - 45,00
    // leaves a debit of 15,00.
    EXPECT_EQ(Cell(0, 3), "30,00");
    EXPECT_EQ(Cell(0, 4), "");
    EXPECT_EQ(Cell(1, 3), "");
    EXPECT_EQ(Cell(1, 4), "45,00");
    EXPECT_EQ(Cell(1, 2), CTranslator::GetText(IDS_PROFIT_LOSS));
    EXPECT_EQ(view->GetSumText(0),
              CTranslator::GetText(IDS_TOTAL) + " (" + CTranslator::GetText(IDS_BALANCE_DEBIT) + " EUR 15,00)");
    EXPECT_EQ(view->GetViewType(), "2");

    // Profit and loss: the flight and the payment are proceeds, the expense a loss.
    view->TabChanged(1, -1);
    EXPECT_EQ(view->GetList()->GetItemCount(), 3);
    // The same rows from the other side: 45,00 + 100,00 = 145,00 in, 30,00 out, a profit of
    // 115,00.
    EXPECT_EQ(view->GetSumText(1), "145,00");
    EXPECT_EQ(view->GetSumText(2), "30,00");
    EXPECT_EQ(view->GetSumText(0),
              CTranslator::GetText(IDS_TOTAL) + " (" + CTranslator::GetText(IDS_BALANCE_PROFIT) + " EUR 115,00)");

    // Flight costs can be neither changed nor deleted here.
    view->GetList()->SelectItem(1);
    // By date, row 1 is the flight of 2 March. The command state goes by the selection and
    // CanDeleteEntry by the row passed, so both ways to a delete are covered.
    CQvCommandState state;
    view->UpdateCommand(ID_ENTRY_DELETE, state);
    EXPECT_FALSE(state.enabled);
    EXPECT_FALSE(view->CanDeleteEntry(1));
}

// Integer division gives the common share and the first pilot takes the remainder too. Division
// truncates towards zero, so the remainder has the value's sign: -1001 / 3 is -333 with -2 left,
// which makes the first share -335. With no pilots the whole value comes back instead of a
// division by zero.
TEST(CostShares, PartsAddUpToTheValueWithTheRestToTheFirst)
{
    const struct
    {
        long value, pilots, first, other;
    } cases[] = {
        {-10000, 2, -5000, -5000},
        {10001, 2, 5001, 5000},
        {-1001, 3, -335, -333},
        {1, 3, 1, 0},
        {-2, 3, -2, 0},
        {700, 1, 700, 700},
        {700, 0, 700, 700},
        {2147483647, 7, 306783379, 306783378},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.value << " among " << c.pilots);
        EXPECT_EQ(CCost::ShareOf(c.value, c.pilots, true), c.first);
        EXPECT_EQ(CCost::ShareOf(c.value, c.pilots, false), c.other);
        // Left out for zero pilots, where the formula would give 700 - 700 = 0 instead of the
        // value.
        if (c.pilots > 0)
        {
            EXPECT_EQ(c.first + (c.pilots - 1) * c.other, c.value);
        }
    }
}

// A payment shared among pilots shows each pilot his share, the pilots'
// accounts together hold the payment, and the stored value stays.
TEST_F(ViewCostTest, SharedPaymentShowsEachPilotHisShare)
{
    // SetUp made just Anna and Bert crew members; Carl needs the flag as well to get a tab.
    Exec(wxString::Format("UPDATE Person SET Flags=1 WHERE Id=%ld", carl));
    doc->GetPersonData()->Requery();
    const long hangar = AddCost(CCost::TypeShared, -10000, "2024-03-01", anna, "Hangar");
    Exec(wxString::Format("INSERT INTO CostPerson(CostId,Pos,PersonId) VALUES(%ld,1,%ld)", hangar, bert));
    // Bert stands at Pos 0 here, so he bears the rest: 10,01 among three is 3,35 for him and 3,33
    // each for Anna and Carl.
    const long fuel = AddCost(CCost::TypeShared, -1001, "2024-03-02", bert, "Fuel");
    Exec(wxString::Format("INSERT INTO CostPerson(CostId,Pos,PersonId) VALUES(%ld,1,%ld)", fuel, anna));
    Exec(wxString::Format("INSERT INTO CostPerson(CostId,Pos,PersonId) VALUES(%ld,2,%ld)", fuel, carl));
    // A shared cost with a single pilot goes to him whole: 6,00 in Carl's plus column, which is
    // why his second minus cell is empty.
    AddCost(CCost::TypeShared, 600, "2024-03-03", carl, "Credit");
    Open();

    const struct
    {
        long person;
        std::vector<std::string> minus;
        std::string plus, minusSum;
    } accounts[] = {
        {anna, {"50,00", "3,33"}, "0,00", "53,33"},
        {bert, {"50,00", "3,35"}, "0,00", "53,35"},
        {carl, {"3,33", ""}, "6,00", "3,33"},
    };
    long totalMinus = 0;
    for (const auto& a : accounts)
    {
        SCOPED_TRACE(testing::Message() << "person " << a.person);
        view->TabChanged(TabOf(a.person), static_cast<int>(a.person));
        // An assertion, because the loop below reads as many rows as the table has entries.
        ASSERT_EQ(view->GetList()->GetItemCount(), static_cast<int>(a.minus.size()));
        for (int row = 0; row < static_cast<int>(a.minus.size()); ++row)
            EXPECT_EQ(Cell(row, 4), wxString::FromUTF8(a.minus[static_cast<size_t>(row)].c_str())) << row;
        EXPECT_EQ(view->GetSumText(1), wxString::FromUTF8(a.plus.c_str()));
        EXPECT_EQ(view->GetSumText(2), wxString::FromUTF8(a.minusSum.c_str()));
        // Dropping the decimal comma turns "53,33" back into 5333 hundredths, so the accounts add
        // up without rounding: 5333 + 5335 + 333 = 11001.
        CString digits = view->GetSumText(2);
        digits.Replace(",", "");
        totalMinus += wxAtol(digits);
    }
    // The pilots' accounts together hold the payments; the payments account
    // and the stored rows keep the whole values.
    EXPECT_EQ(totalMinus, 10000 + 1001);
    view->TabChanged(0, -1);
    EXPECT_EQ(view->GetSumText(2), "110,01");
    // -10000 - 1001 + 600 = -10401: the shares are worked out for display and not written back.
    EXPECT_EQ(Value("SELECT SUM(CostValue) FROM Cost"), "-10401");
}

TEST_F(ViewCostTest, StoredCostBringsUpItsModeAndYear)
{
    AddCost(CCost::TypePayment, -1000, "2020-05-01");
    Open();
    view->SetYear(2020);
    // The chosen year goes through the configuration hook, so the year set here is found in
    // config.
    EXPECT_EQ(config["Views\\Cost/Year"], 2020);
    // A credit of type 0 dated 2018 typed while the payments tab of 2020 is shown.
    QvEditors().cost = [](wxWindow*, int mode, CQuillavenDoc* document, CCost** cost, long) {
        // The editor is told the mode of the tab shown, not the one the new cost will end up in.
        EXPECT_EQ(mode, 0);
        // AddOrUpdate hands the stored entry back as its base type; the cast below passes it to
        // the view, which takes mode, year and row from it.
        CDbEntryBase* entry = nullptr;
        bool written = false;
        const bool ok = document->GetCostData()->AddOrUpdate(&entry, &written, COleDateTime(2018, 4, 1, 0, 0, 0), 0,
                                                             {document->GetPersonData()->FindIdByName("Anna Pilot")},
                                                             2500, "Rundflug");
        *cost = static_cast<CCost*>(entry);
        return ok ? wxID_OK : wxID_CANCEL;
    };
    view->RunCommand(ID_COST_NEW_CREDIT);
    // Payments do not list type 0, so the view changes to mode 1, and to 2018 because the 2020
    // list would not contain the entry.
    EXPECT_EQ(doc->GetCostData()->GetMode(), 1);
    EXPECT_EQ(doc->GetCostData()->GetYear(), 2018);
    EXPECT_EQ(view->GetTabs()->GetSelectedIndex(), 1);
    // The payment of 2020 is outside the new year, so the credit stands alone and is selected.
    ASSERT_EQ(view->GetList()->GetItemCount(), 1);
    EXPECT_EQ(view->GetSelectedRow(), 0);
    EXPECT_EQ(Cell(0, 1), "Rundflug");
    EXPECT_EQ(view->GetSumText(1), "25,00");
}

TEST_F(ViewCostTest, DeleteAsksByKindAndPilotTabFallsBack)
{
    AddCost(CCost::TypeClaim, 5000, "2024-01-01", bert, "Einlage");
    AddCost(CCost::TypeClaim, -2000, "2024-01-02", bert, "Forderung");
    Open();
    view->TabChanged(TabOf(bert), static_cast<int>(bert));
    ASSERT_EQ(view->GetList()->GetItemCount(), 2);
    // Row 1 is the later claim, -2000; its negative sign is what makes the question speak of a
    // debit.
    view->GetList()->SelectItem(1);
    answers = {IDYES};
    view->OnDeleteEntry();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].Contains(CTranslator::GetText(IDS_DEBIT))) << asked[0];
    EXPECT_EQ(view->GetList()->GetItemCount(), 1);
    EXPECT_EQ(view->GetSelectedRow(), 0);
    // With the -2000 gone, the 5000 remains as 50,00 in plus.
    EXPECT_EQ(view->GetSumText(1), "50,00");

    // Bert is no crew member any more: the view goes back to the payments tab.
    Exec(wxString::Format("UPDATE Person SET Flags=8 WHERE Id=%ld", bert));
    doc->GetPersonData()->Requery();
    // Activating the view makes it check its tabs against the requeried persons. Bert's claim of
    // 5000 is still stored, but a cost alone does not keep a tab for someone outside the crew.
    view->Activate();
    EXPECT_EQ(doc->GetCostData()->GetMode(), 0);
    EXPECT_EQ(view->GetTabs()->GetSelectedIndex(), 0);
    EXPECT_EQ(view->GetTabs()->GetTabCount(), 2);
}
