// The type and aircraft editors in windows (under Xvfb) on a real logbook:
// page by page to Finish or OK through real events, the rows checked with
// SQL, the remembered choices and the checks.
#include "views/TableViewFixture.h"

#include "core/text/Translator.h"
#include "editors/DlgAircraft.h"
#include "editors/DlgType.h"
#include "editors/TableEditors.h"
#include "ui/KxEdit.h"
#include "ui/UiIds.h"
#include "views/EditorHost.h"

#include <wx/checkbox.h>
#include <wx/stattext.h>
#include <wx/choice.h>
#include <wx/textctrl.h>

namespace {
// wxChoice::SetSelection changes the entry without sending an event, so the handler that reacts to
// a user's choice would never run. The event is therefore built by hand and sent through
// ProcessEvent, which returns only after the handlers have run. The window must really be a
// wxChoice, since the cast is not checked.
void Choose(wxWindow* window, int index)
{
    auto* choice = static_cast<wxChoice*>(window);
    choice->SetSelection(index);
    wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
    event.SetEventObject(choice);
    event.SetInt(index);
    choice->GetEventHandler()->ProcessEvent(event);
}

// Like a choice, a wxCheckBox sends nothing when SetValue is called from code, so the click event
// follows by hand. The box is set to the given value rather than toggled, so the result does not
// depend on its earlier state.
void Click(wxWindow* window, bool value)
{
    auto* box = static_cast<wxCheckBox*>(window);
    box->SetValue(value);
    wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
    event.SetEventObject(box);
    // Handlers that ask the event itself through IsChecked read this integer, so it has to agree
    // with the box.
    event.SetInt(value ? 1 : 0);
    box->GetEventHandler()->ProcessEvent(event);
}

} // namespace

class TypeAircraftEditorTest : public TableViewFixture
{
protected:
    // QvEditors outlives a single test, and a hook installed by a test may capture the fixture.
    // Putting back a default object first ensures that no later test calls into a fixture that is
    // gone.
    void TearDown() override
    {
        QvEditors() = CQvEditors();
        TableViewFixture::TearDown();
    }
};

TEST_F(TypeAircraftEditorTest, NewTypeStartsFromTheLastOneAndStoresTheGyroplaneAsNine)
{
    // A null pointer together with mode 0 asks for a new type. The sheet fills the pointer through
    // its address on Finish, which is why it is checked only after the sheet's scope has ended.
    CType* type = nullptr;
    {
        CDlgType sheet(nullptr, 0, doc.get(), &type, CString(), CString());
        ASSERT_TRUE(sheet.BuildSheet());
        EXPECT_TRUE(sheet.IsWizardMode());
        EXPECT_TRUE(sheet.GetActiveBox()->GetValue());
        // A fresh configuration: Airplane Land ... Private.
        auto* category = static_cast<CKxComboBox*>(sheet.GetPage(0)->FindWindow(1229));
        // The category list carries the stored number as item data, separate from the list
        // position. Comparisons with the database must use the item data, while the operation list
        // below is compared by position.
        EXPECT_EQ(category->GetSelectedItemData(), 0);
        EXPECT_EQ(static_cast<wxChoice*>(sheet.GetPage(0)->FindWindow(1237))->GetSelection(), 6);
        // Gyroplane stands after Ultralight, at list position 7.
        EXPECT_EQ(category->GetString(7), CTranslator::GetText(6368));
        // This is a list position, not a category number: entry 7 carries item data 9, and 9 is
        // what the row must hold.
        category->SetSelection(7);
        TypeInto(sheet.GetPage(0)->FindWindow(1227), "MTOsport");
        Choose(sheet.GetPage(0)->FindWindow(1237), 3);
        sheet.GetActiveBox()->SetValue(false);
        sheet.HandleCommand(ID_WIZFINISH);
        EXPECT_EQ(sheet.GetReturnCode(), IDOK);
    }
    ASSERT_NE(type, nullptr);
    // The category is 9 from the item data, the operation is 3 as chosen by position, and the
    // cleared active box gives 0.
    EXPECT_EQ(Value("SELECT Category || ',' || Operation || ',' || IsActive FROM Type WHERE Name='MTOsport'"), "9,3,0");
    // The remembered choice is the stored number 9 and not position 7, so it stays valid if the
    // list order differs.
    EXPECT_EQ(ints["Dialogs\\Type/Category"], 9);

    // The next new type starts with those values; changing never writes them.
    CType* next = nullptr;
    CDlgType again(nullptr, 0, doc.get(), &next, CString(), CString());
    ASSERT_TRUE(again.BuildSheet());
    EXPECT_EQ(static_cast<CKxComboBox*>(again.GetPage(0)->FindWindow(1229))->GetSelectedItemData(), 9);
    EXPECT_EQ(static_cast<wxChoice*>(again.GetPage(0)->FindWindow(1237))->GetSelection(), 3);
}

// Each name is typed into a sheet of its own. Refused names must keep the sheet from returning
// IDOK and raise exactly one message; a text of -1 marks the name that has to be accepted.
TEST_F(TypeAircraftEditorTest, TypeNameChecks)
{
    // The first name has 21 letters, one more than the 20 allowed.
    const struct
    {
        const char* name;
        int text; // the message's text number, 0 for the "please enter" message
        bool change;
    } cases[] = {
        {"ABCDEFGHIJKLMNOPQRSTU", 5507, false},
        {"ASK21", 5546, false},
        {"", 0, false},
        {"C172", -1, true}, // a changed type keeps its own name
    };
    for (const auto& c : cases)
    {
        // A new type runs as a wizard and ends with ID_WIZFINISH, while changing an existing one
        // uses mode 1 and ends with KX_ID_OK. Both the pointer and the command must fit the mode.
        CType* type = c.change ? doc->GetTypeData()->GetById(sepType) : nullptr;
        CDlgType sheet(nullptr, c.change ? 1 : 0, doc.get(), &type, CString(), CString());
        ASSERT_TRUE(sheet.BuildSheet());
        TypeInto(sheet.GetPage(0)->FindWindow(1227), c.name);
        // Cleared just before the command, so that the count below covers only messages raised by
        // finishing.
        asked.clear();
        sheet.HandleCommand(c.change ? KX_ID_OK : ID_WIZFINISH);
        if (c.text < 0)
        {
            EXPECT_EQ(sheet.GetReturnCode(), IDOK) << c.name;
            continue;
        }
        EXPECT_NE(sheet.GetReturnCode(), IDOK) << c.name;
        ASSERT_EQ(asked.size(), 1u) << c.name;
        // For the empty name neither branch applies: there only the refusal and the single message
        // are checked, not the wording.
        if (c.text == 5507)
        {
            // Led by the name field's label ("Muster" in German).
            EXPECT_EQ(asked[0], "Muster: " + wxString::Format(CTranslator::GetText(5507), 20));
        }
        else if (c.text)
        {
            EXPECT_EQ(asked[0], CTranslator::GetText(c.text));
        }
    }
}

// With a name passed in, the name field is locked, and the registration decides the preset values
// on the general page.
TEST_F(TypeAircraftEditorTest, PresetFromARegistrationAndAFixedName)
{
    CType* type = nullptr;
    CDlgType sheet(nullptr, 0, doc.get(), &type, "Discus", "D-1111");
    ASSERT_TRUE(sheet.BuildSheet());
    EXPECT_FALSE(sheet.GetPage(0)->FindWindow(1227)->IsEnabled());
    // ClassifyRegistration returns its results through these references. Taking the expected
    // values from it, instead of writing them as numbers, keeps the test right when the
    // classification rules change. Operation starts at 6, the same default a fresh type sheet
    // shows.
    int category = 0, cls = 0, engine = 0, weight = 0, crew = 0, operation = 6;
    CType::ClassifyRegistration("D-1111", category, cls, engine, weight, crew, operation);
    EXPECT_EQ(sheet.GetGeneralPage()->category, category);
    EXPECT_EQ(sheet.GetGeneralPage()->engine, engine);
}

TEST_F(TypeAircraftEditorTest, NewAircraftWithCostsLogAndAnUnknownType)
{
    // Costs and the log each add a page, which gives four in all, with costs at index 1 and the
    // log at index 2. The page indexes below depend on this setting.
    Configure("IsCostActive=1,ActiveModules=1,FlightTimeInputType=1");
    // The type editor answers as the user would: the type is stored.
    QvEditors().type = [this](wxWindow*, CQuillavenDoc*, CType** type, const CString& name, const CString&) {
        bool written = false;
        return doc->GetTypeData()->AddOrUpdate(type, &written, name, true, 0, 0, 0, 0, 0, 6, CString()) ? wxID_OK
                                                                                                        : wxID_CANCEL;
    };
    CAircraft* aircraft = nullptr;
    CDlgAircraft sheet(nullptr, false, doc.get(), &aircraft, CString());
    ASSERT_TRUE(sheet.BuildSheet());
    ASSERT_EQ(sheet.GetPageCount(), 4);
    TypeInto(sheet.GetPage(0)->FindWindow(1255), "D-EFGH");
    TypeInto(sheet.GetPage(0)->FindWindow(1257), "PA28");
    sheet.HandleCommand(ID_WIZNEXT);
    Choose(sheet.GetPage(1)->FindWindow(1259), 2);
    TypeInto(sheet.GetPage(1)->FindWindow(1261), "150,00");
    Click(sheet.GetPage(1)->FindWindow(1703), true);
    TypeInto(sheet.GetPage(1)->FindWindow(1706), "10:00");
    TypeInto(sheet.GetPage(1)->FindWindow(1266), "120,00");
    TypeInto(sheet.GetPage(1)->FindWindow(1704), "Club");
    sheet.HandleCommand(ID_WIZNEXT);
    Click(sheet.GetPage(2)->FindWindow(1787), true);
    // Settings in decimal hours: the aircraft's "Decimal" entry.
    EXPECT_EQ(static_cast<wxChoice*>(sheet.GetPage(2)->FindWindow(1799))->GetSelection(), 2);
    Click(sheet.GetPage(2)->FindWindow(1788), true);
    TypeInto(sheet.GetPage(2)->FindWindow(1793), "42");
    // PA28 is not a known type, so finishing asks whether to create it. The answer must be queued
    // before the command, because the question comes up while HandleCommand is running.
    answers = {IDYES}; // create the type
    sheet.HandleCommand(ID_WIZFINISH);
    ASSERT_EQ(sheet.GetReturnCode(), IDOK) << (asked.empty() ? wxString() : asked.back());
    ASSERT_NE(aircraft, nullptr);
    // Amounts are stored in hundredths and durations in minutes: "150,00" becomes 15000, "120,00"
    // becomes 12000 and "10:00" becomes 600.
    EXPECT_EQ(Value("SELECT Type.Name || ',' || CostInputType || ',' || CostPerHour || ',' || DiscountFrom || ',' || "
                    "DiscountCostPerHour || ',' || DiscountGroup || ',' || HasLog || ',' || FlightTimeInputType || "
                    "',' || OffsetFlightNumber FROM Aircraft INNER JOIN Type ON Type.Id=Aircraft.TypeId WHERE "
                    "TailNumber='D-EFGH'"),
              "PA28,2,15000,600,12000,Club,1,2,42");
    EXPECT_EQ(ints["Dialogs\\Aircraft/CostInputType"], 2);
}

// Each row breaks one field of the cost page and expects a single message led by that field's
// label. The last row shows that cost type 0 accepts a zero hourly price.
TEST_F(TypeAircraftEditorTest, CostPageChecks)
{
    Configure("IsCostActive=1");
    // The expected texts below are written out in German, so the language has to be set before any
    // sheet is built.
    CTranslator::SetLanguage(CTranslator::German);
    // Each message names its field.
    const struct
    {
        int type;
        const char *perHour, *from, *price;
        bool reduced;
        const char* text;
        // The control number of the field concerned, printed when the message differs so that the
        // failing row can be recognised.
        int focus;
        // The default lets most rows leave this out; an empty string means the field is not
        // touched.
        const char* perFlight = "";
    } cases[] = {
        {2, "0", "", "", false, "Stundenpreis: Bitte geben Sie einen Betrag ein.", 1261},
        {2, "1,2,3", "", "", false,
         "Stundenpreis: Der Wert ist nicht g\u00fcltig. Bitte geben Sie einen g\u00fcltigen Wert ein.", 1261},
        {2, "100", "", "", false,
         "Kosten je Flug: Der Wert ist nicht g\u00fcltig. Bitte geben Sie einen g\u00fcltigen Wert ein.", 1263,
         "1,2,3"},
        {2, "100", "0:00", "50", true, "Rabatt ab: Bitte geben Sie eine Dauer ein.", 1706},
        {2, "100", "5:0x", "50", true,
         "Rabatt ab: Der Wert ist nicht g\u00fcltig. Bitte geben Sie einen g\u00fcltigen Wert ein.", 1706},
        {2, "100", "5:00", "0", true, "Rabattpreis: Bitte geben Sie einen Betrag ein.", 1266},
        {2, "100", "5:00", "1,2,3", true,
         "Rabattpreis: Der Wert ist nicht g\u00fcltig. Bitte geben Sie einen g\u00fcltigen Wert ein.", 1266},
        {0, "0", "", "", false, nullptr, 0},
    };
    for (const auto& c : cases)
    {
        CAircraft* aircraft = nullptr;
        CDlgAircraft sheet(nullptr, false, doc.get(), &aircraft, CString());
        ASSERT_TRUE(sheet.BuildSheet());
        TypeInto(sheet.GetPage(0)->FindWindow(1255), "D-ETST");
        TypeInto(sheet.GetPage(0)->FindWindow(1257), "C172");
        CKxPropertyPage* cost = sheet.GetPage(1);
        Choose(cost->FindWindow(1259), c.type);
        TypeInto(cost->FindWindow(1261), c.perHour);
        if (*c.perFlight)
            TypeInto(cost->FindWindow(1263), c.perFlight);
        if (c.reduced)
        {
            // The discount box is ticked before its two fields are filled, in the order a user
            // would follow.
            Click(cost->FindWindow(1703), true);
            TypeInto(cost->FindWindow(1706), c.from);
            TypeInto(cost->FindWindow(1266), c.price);
        }
        asked.clear();
        sheet.HandleCommand(ID_WIZFINISH);
        if (!c.text)
        {
            EXPECT_EQ(sheet.GetReturnCode(), IDOK);
            continue;
        }
        EXPECT_NE(sheet.GetReturnCode(), IDOK);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0], wxString::FromUTF8(c.text)) << c.focus;
        // No Next command was sent, so index 1 shows that the failed check itself brought the cost
        // page forward.
        EXPECT_EQ(sheet.GetActiveIndex(), 1);
    }
}

// A cost basis the logbook does not record (operating time without counter
// readings, block time without block times) stays on offer, so the
// aircraft keeps it for a logbook that does, with a note under the list
// that says why its flights are charged nothing by it here.
TEST_F(TypeAircraftEditorTest, ACostBasisTheLogbookDoesNotRecordSaysSo)
{
    CTranslator::SetLanguage(CTranslator::English);
    const char* const operating = "This logbook does not record 'Operating time'";
    const char* const block = "This logbook does not record 'Block time'";
    const struct
    {
        // Basis 1 depends on HobbsInputType being other than 0, and basis 3 on HasBlockTime being
        // 1. With HobbsInputType=0 and HasBlockTime=1, basis 1 gets the note but 2 and 3 do not.
        // Basis 0 needs neither.
        const char* settings;
        int type;
        const char* note; // the start of the note, none when null
    } cases[] = {
        {"IsCostActive=1,HobbsInputType=0,HasBlockTime=1", 1, operating},
        {"IsCostActive=1,HobbsInputType=0,HasBlockTime=1", 2, nullptr},
        {"IsCostActive=1,HobbsInputType=0,HasBlockTime=1", 3, nullptr},
        {"IsCostActive=1,HobbsInputType=1,HasBlockTime=0", 1, nullptr},
        {"IsCostActive=1,HobbsInputType=3,HasBlockTime=0", 3, block},
        {"IsCostActive=1,HobbsInputType=1,HasBlockTime=0", 0, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.settings) + " type " + std::to_string(c.type));
        Configure(c.settings);
        CAircraft* aircraft = nullptr;
        CDlgAircraft sheet(nullptr, false, doc.get(), &aircraft, CString());
        ASSERT_TRUE(sheet.BuildSheet());
        CKxPropertyPage* cost = sheet.GetPage(1);
        ASSERT_EQ(static_cast<wxChoice*>(cost->FindWindow(1259))->GetCount(), 4u) << "every basis is offered";
        Choose(cost->FindWindow(1259), c.type);
        wxWindow* note = cost->FindWindow(1711);
        ASSERT_NE(note, nullptr);
        // IsShown reports the control's own flag, not whether its page is visible, so this works
        // although the cost page was never opened.
        EXPECT_EQ(note->IsShown(), c.note != nullptr);
        wxString shown = static_cast<wxStaticText*>(note)->GetLabel();
        // The label may be wrapped to fit the page. Turning line breaks into spaces lets the start
        // be compared whatever the wrapping.
        shown.Replace("\n", " ");
        if (c.note)
        {
            EXPECT_TRUE(shown.StartsWith(c.note)) << shown;
        }
    }
    // The language is global to the program, so it is set back for the tests that follow.
    CTranslator::SetLanguage(CTranslator::German);
}

// Ticking either of the boxes 1788 and 1846 must clear the other. Both directions are tried,
// beginning with 1788 already ticked.
TEST_F(TypeAircraftEditorTest, GpsTrackingAndAutomaticEntriesExcludeEachOther)
{
    // Costs are not switched on here, so the log page moves up to index 1.
    Configure("ActiveModules=3");
    CAircraft* aircraft = doc->GetAircraftData()->GetById(sep);
    CDlgAircraft sheet(nullptr, true, doc.get(), &aircraft, CString());
    ASSERT_TRUE(sheet.BuildSheet());
    CKxPropertyPage* log = sheet.GetPage(1);
    Click(log->FindWindow(1787), true);
    Click(log->FindWindow(1788), true);
    Click(log->FindWindow(1846), true);
    EXPECT_FALSE(static_cast<wxCheckBox*>(log->FindWindow(1788))->GetValue());
    Click(log->FindWindow(1788), true);
    EXPECT_FALSE(static_cast<wxCheckBox*>(log->FindWindow(1846))->GetValue());
    EXPECT_FALSE(log->FindWindow(1958)->IsEnabled());
}

TEST_F(TypeAircraftEditorTest, SwitchingTheLogOffAsksWithTheNumberOfRows)
{
    Configure("ActiveModules=1");
    KeepAircraftLog(sep, "01/01/2024");
    Store(Flight(3));
    Store(Flight(4));
    // Confirms that the two stored flights really produced log rows, since the number in the
    // question is checked against them.
    ASSERT_EQ(Count(wxString::Format("SELECT COUNT(*) FROM AircraftLog WHERE AircraftId=%ld", sep)), 2);
    // The order matters: No leaves the log and its two rows in place for the second round, whereas
    // Yes first would leave nothing to ask about.
    for (int answer : {IDNO, IDYES})
    {
        CAircraft* aircraft = doc->GetAircraftData()->GetById(sep);
        CDlgAircraft sheet(nullptr, true, doc.get(), &aircraft, CString());
        ASSERT_TRUE(sheet.BuildSheet());
        Click(sheet.GetPage(1)->FindWindow(1787), false);
        asked.clear();
        answers = {answer};
        sheet.HandleCommand(KX_ID_OK);
        ASSERT_EQ(asked.size(), 1u);
        // The spaces around the digit keep a number such as 12 or 20 from matching.
        EXPECT_TRUE(asked[0].Contains(" 2 ")) << asked[0];
        // Declining must keep the sheet from finishing as well as leave HasLog at 1; agreeing
        // closes it with IDOK and stores 0.
        EXPECT_EQ(sheet.GetReturnCode() == IDOK, answer == IDYES);
        EXPECT_EQ(Value(wxString::Format("SELECT HasLog FROM Aircraft WHERE Id=%ld", sep)),
                  answer == IDYES ? "0" : "1");
    }
}

// A stored value the lists do not offer (from another program version) stays
// as it is when the type is changed, instead of becoming -1.
TEST_F(TypeAircraftEditorTest, StoredValuesTheListsDoNotOfferAreKept)
{
    Exec("INSERT INTO Type(Name,IsChanged,IsActive,Category,Class,Engine,Weight,Crew,Operation,Comment) "
         "VALUES('Exot',1,1,12,7,9,8,5,11,'')");
    // The row was inserted past the type data, so that has to be read again before GetById can
    // find it.
    doc->GetTypeData()->Requery();
    CType* type = doc->GetTypeData()->GetById(LastId("Type"));
    ASSERT_NE(type, nullptr);
    {
        CDlgType sheet(nullptr, 1, doc.get(), &type, CString(), CString());
        ASSERT_TRUE(sheet.BuildSheet());
        // Only the comment is edited. This gives the save a real change to write, while the six
        // odd numbers must come through the sheet untouched.
        TypeInto(sheet.GetPage(1)->FindWindow(1994), "changed");
        asked.clear();
        sheet.HandleCommand(KX_ID_OK);
        ASSERT_EQ(sheet.GetReturnCode(), IDOK) << (asked.empty() ? wxString() : asked.back());
    }
    // Reading the row back with SQL checks what was stored, not what the object in memory still
    // holds.
    EXPECT_EQ(Value(wxString::Format("SELECT Category || ',' || Class || ',' || Engine || ',' || Weight || ',' || "
                                     "Crew || ',' || Operation || ',' || Comment FROM Type WHERE Id=%ld",
                                     type->GetId())),
              "12,7,9,8,5,11,changed");
}
