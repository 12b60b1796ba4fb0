// The cost editor driven through its controls on a real logbook: the sign
// from credit or debit, the pilot created by name, the checks, the type
// list, and the remembered date with a fixed clock.
#include "views/LogViewFixture.h"

#include "core/text/Translator.h"
#include "editors/DlgCost.h"
#include "editors/EditorIds.h"
#include "model/Cost.h"
#include "ui/KxDateCtrl.h"
#include "ui/KxEdit.h"
#include "ui/UiServices.h"

#include <wx/app.h>
#include <wx/choice.h>
#include <wx/textctrl.h>

#include <map>

// The tests fill in CDlgCost through its controls and call Store directly, without showing the
// dialog modally, then check the Cost, Person and CostPerson tables. Settings go to a map in the
// fixture instead of the real configuration, so a test can both prepare and inspect what is
// remembered. The clock is fixed as well, since the remembered date depends on what today is.
// Messages of refused input are collected in asked.
class DlgCostTest : public LogViewFixture
{
protected:
    void SetUp() override
    {
        LogViewFixture::SetUp();
        // Today is 10 June 2024 for all tests. The two times are the same moment on clocks two
        // hours apart.
        SetNow(COleDateTime(2024, 6, 10, 9, 0, 0), COleDateTime(2024, 6, 10, 7, 0, 0));
        UiConfigAccess access;
        // Section and key are joined with a slash, giving for example Dialogs\Cost/Today. A
        // missing entry returns the caller's default, as a fresh configuration would.
        access.getString = [this](const std::string& s, const std::string& k, const CString& d) {
            auto it = config.find(s + "/" + k);
            return it == config.end() ? d : it->second;
        };
        access.setString = [this](const std::string& s, const std::string& k, const CString& v) {
            config[s + "/" + k] = v;
        };
        UiSetConfigAccess(access);
        // Flag 1 is also what the dialog gives to a newly created pilot, as the first test checks.
        // With it Anna can be offered as the pilot.
        Exec(wxString::Format("UPDATE Person SET Flags=1 WHERE Id=%ld", anna));
        doc->GetPersonData()->Requery();
    }
    void TearDown() override
    {
        // The access functions hold a pointer to this fixture, so they have to be removed before
        // it is destroyed.
        UiSetConfigAccess(UiConfigAccess());
        LogViewFixture::TearDown();
    }
    // SetSelection sends no event in wxWidgets, so the handler that a user's choice would trigger
    // is called by hand.
    static void ChooseType(CDlgCost& dialog, int type)
    {
        dialog.GetTypeList()->SetSelection(type);
        dialog.OnTypeChanged();
    }

    std::map<std::string, CString> config;
};

TEST_F(DlgCostTest, DebitIsStoredNegativeForANewPilot)
{
    CCost* cost = nullptr;
    // The 1 opens a new debit and -1 says that no pilot's tab is the starting point. A debit
    // begins with type 1, where the pilot field is disabled.
    CDlgCost dialog(nullptr, 1, doc.get(), &cost, -1);
    EXPECT_EQ(dialog.GetTypeList()->GetCount(), 3u);
    EXPECT_EQ(dialog.GetTypeList()->GetString(1), CTranslator::GetText(6235)); // debit texts
    EXPECT_EQ(dialog.GetTypeList()->GetSelection(), 1);
    EXPECT_FALSE(dialog.GetPilotCtrl()->IsEnabled());
    // Type 0 with no pilot tab takes the first crew member.
    ChooseType(dialog, 0);
    EXPECT_EQ(dialog.GetPilotCtrl()->GetValue(), "Anna Pilot");
    dialog.GetPilotCtrl()->SetValue("Emil Neu");
    // The amount is typed without a sign and with a decimal comma. It is stored in hundredths, and
    // the debit makes it negative: 45,00 becomes -4500.
    dialog.GetAmountCtrl()->SetValue("45,00");
    dialog.GetDateCtrl()->SetDate(wxDateTime(9, wxDateTime::Jun, 2024)); // yesterday
    ASSERT_TRUE(dialog.Store()) << (asked.empty() ? wxString() : asked[0]);
    ASSERT_NE(cost, nullptr);
    const CString id = wxString::Format("%ld", cost->GetId());
    EXPECT_EQ(Value("SELECT CostValue FROM Cost WHERE Id=" + id), "-4500");
    EXPECT_EQ(Value("SELECT CostType FROM Cost WHERE Id=" + id), "0");
    // The name was unknown, so storing the cost also created an active person, and the next check
    // shows that the cost is linked to that person.
    EXPECT_EQ(Value("SELECT Flags FROM Person WHERE Name='Emil Neu' AND IsActive<>0"), "1");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM CostPerson WHERE CostId=" + id +
                    " AND PersonId=(SELECT Id FROM Person WHERE Name='Emil Neu')"),
              1);
    // A cost for another day is remembered for the rest of today.
    EXPECT_EQ(config["Dialogs\\Cost/Today"], "20240610");
    EXPECT_EQ(config["Dialogs\\Cost/Date"], "20240609");

    // Reopened: the amount without sign, the remembered date untouched.
    CDlgCost again(nullptr, 2, doc.get(), &cost, -1);
    // The dialog is told nothing about credit here; it concludes debit from the stored negative
    // value.
    EXPECT_FALSE(again.IsCredit());
    EXPECT_EQ(again.GetAmountCtrl()->GetValue(), "45,00");
    EXPECT_EQ(again.GetPilotCtrl()->GetValue(), "Emil Neu");
    ASSERT_TRUE(again.Store());
    // Storing an edited cost leaves the memory alone; just new costs update it.
    EXPECT_EQ(config["Dialogs\\Cost/Date"], "20240609");
}

TEST_F(DlgCostTest, RememberedDateLastsForTheDay)
{
    const COleDateTime june10(2024, 6, 10, 0, 0, 0), june9(2024, 6, 9, 0, 0, 0), june11(2024, 6, 11, 0, 0, 0);
    // The arguments are today, the day of remembering and the remembered date. 9 June is offered
    // while it is still 10 June; on 11 June the memory has expired and today is used, as it is
    // when nothing was remembered.
    EXPECT_EQ(QvCostStartDate(june10, june10, june9), june9);
    EXPECT_EQ(QvCostStartDate(june11, june10, june9), june11);
    EXPECT_EQ(QvCostStartDate(june10, COleDateTime(), COleDateTime()), june10);

    config["Dialogs\\Cost/Today"] = "20240610";
    config["Dialogs\\Cost/Date"] = "20240609";
    CCost* cost = nullptr;
    // Mode 0 is a credit, and opening from Anna's tab selects type 0 with her name filled in.
    CDlgCost dialog(nullptr, 0, doc.get(), &cost, anna); // from Anna's tab
    EXPECT_EQ(dialog.GetDateCtrl()->GetDate(), wxDateTime(9, wxDateTime::Jun, 2024));
    EXPECT_EQ(dialog.GetTypeList()->GetSelection(), 0);
    EXPECT_EQ(dialog.GetTypeList()->GetString(0), CTranslator::GetText(6238)); // credit texts
    EXPECT_EQ(dialog.GetPilotCtrl()->GetValue(), "Anna Pilot");
    dialog.GetAmountCtrl()->SetValue("12,50");
    dialog.GetDateCtrl()->SetDate(wxDateTime(10, wxDateTime::Jun, 2024)); // today: forgotten
    ASSERT_TRUE(dialog.Store());
    // A credit keeps the positive sign: 12,50 becomes 1250.
    EXPECT_EQ(Value(wxString::Format("SELECT CostValue FROM Cost WHERE Id=%ld", cost->GetId())), "1250");
    // Storing with today's date clears both entries, so the next new cost starts with today again.
    EXPECT_EQ(config["Dialogs\\Cost/Today"], "");
    EXPECT_EQ(config["Dialogs\\Cost/Date"], "");
}

TEST_F(DlgCostTest, ChecksKeepTheDialogOpen)
{
    CTranslator::SetLanguage(CTranslator::German);
    // Each message names its field.
    const struct
    {
        const char* what;
        int type;
        const char* amount;
        const char* pilot;
        const char* message;
    } cases[] = {
        {"no amount", 1, "0,00", "", "Betrag: Bitte geben Sie einen Betrag ein."},
        {"an amount that cannot be read", 1, "1,2,3", "",
         "Betrag: Der Wert ist nicht g\u00fcltig. Bitte geben Sie einen g\u00fcltigen Wert ein."},
        {"no pilot", 2, "10,00", "", "Der Pilot darf nicht leer sein."},
        {"separator in a new name", 0, "10,00", "Bert; Neu",
         "Der Name darf das Trennzeichen f\u00fcr Personen ';' nicht enthalten."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        asked.clear();
        CCost* cost = nullptr;
        CDlgCost dialog(nullptr, 1, doc.get(), &cost, -1);
        // The type comes first because changing it can fill in the pilot, as type 0 does with the
        // first crew member; done later, it could overwrite the name under test.
        ChooseType(dialog, c.type);
        dialog.GetPilotCtrl()->SetValue(c.pilot);
        dialog.GetAmountCtrl()->SetValue(c.amount);
        EXPECT_FALSE(dialog.Store());
        EXPECT_EQ(cost, nullptr);
        // Exactly one message: the check that fails ends storing, with no further messages after
        // it.
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0], wxString::FromUTF8(c.message));
    }
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Cost"), 0);
    // A refused cost must not leave behind the person that it would have created.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Person WHERE Name='Bert; Neu'"), 0);

    // A shared cost lists the fourth type only when it has it.
    Exec("INSERT INTO Cost(IsChanged,CostType,CostDate,CostValue) VALUES(1,3,'2024-01-01',-900)");
    doc->GetCostData()->Requery();
    CCost* shared = doc->GetCostData()->GetById(LastId("Cost"));
    CDlgCost dialog(nullptr, 2, doc.get(), &shared, -1);
    // The ordinary list has three types; the fourth, with index 3, is added because this stored
    // cost already uses it.
    EXPECT_EQ(dialog.GetTypeList()->GetCount(), 4u);
    EXPECT_EQ(dialog.GetTypeList()->GetSelection(), 3);
}
