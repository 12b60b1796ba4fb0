// The filter dialogs without windows: criteria turned into names and back,
// the pick lists, the airfield completion, the finishing rule, the list
// dialogs' checks and the save dialog.
#include "model/AircraftFilter.h"
#include "model/AircraftLogFilter.h"
#include "model/Airfield.h"
#include "model/CostFilter.h"
#include "model/LogFilter.h"
#include "model/Person.h"
#include "model/TypeFilter.h"
#include "settings/DlgAircraftFilter.h"
#include "settings/DlgAircraftLogFilter.h"
#include "settings/DlgAirfieldFilter.h"
#include "settings/DlgCostFilter.h"
#include "settings/DlgFilterSave.h"
#include "settings/DlgLogFilter.h"
#include "settings/DlgLogFilterPageAircraft.h"
#include "settings/DlgLogFilterPageExtras.h"
#include "settings/DlgLogFilterPageFlight.h"
#include "settings/DlgLogFilterPagePilot.h"
#include "settings/DlgPersonFilter.h"
#include "settings/DlgTypeFilter.h"
#include "settings/SettingsCommon.h"
#include "SettingsFixture.h"

#include <functional>

namespace {
// Fills the public fields of the filter dialogs' pages and calls StoreCriteria, Apply, Validate or
// SaveAs, with no window built, on a logbook made anew for each test. SetUp inserts a few known
// rows, and the tests name them by the ids that insertion order gives: type 1 is C172, person 2 is
// Bert Retired, airfield 3 is 1000 Lakes. A dialog takes its filter by pointer, turns the stored
// ids into names while it is constructed, and writes names back as ids into that same filter when
// it stores. Refusals are read from the fixture's message box recorder.
class FilterDialogsTest : public SettingsFixture
{
protected:
    void SetUp() override
    {
        // The base makes the document that OpenLogbook and Exec work on, so it has to come first.
        SettingsFixture::SetUp();
        OpenLogbook();
        // Gets id 1, which the aircraft below refers to as its TypeId. A row inserted ahead of
        // this one would shift the literal ids in the tests.
        Exec("INSERT INTO Type(Name,IsChanged,IsActive,Category,Class,Engine,Weight,Crew,Operation) "
             "VALUES('C172',0,1,0,0,0,0,0,0)");
        // An inactive type, id 2. ListFilterDialogs types its name in small letters and expects it
        // to be found all the same.
        Exec("INSERT INTO Type(Name,IsChanged,IsActive,Category,Class,Engine,Weight,Crew,Operation) "
             "VALUES('Old Type',0,0,0,0,0,0,0,0)");
        Exec("INSERT INTO Aircraft(TailNumber,IsChanged,IsActive,TypeId,CostInputType,CostPerHour,CostPerFlight,"
             "HasLog) VALUES('D-EAAA',0,1,1,0,0,0,0)");
        Exec("INSERT INTO Person(Name,IsChanged,IsActive,Flags) VALUES('Anna',0,1,9)");
        // Id 2, and inactive like the old type, so a lookup limited to active persons would miss
        // it.
        Exec("INSERT INTO Person(Name,IsChanged,IsActive,Flags) VALUES('Bert Retired',0,0,1)");
        Exec("INSERT INTO Airfield(Name,IsChanged,IsActive,IcaoCode,IataCode,Country) "
             "VALUES('Egelsbach',0,1,'EDFE',NULL,'DE')");
        // The doubled quote is SQL's way to write one, so the stored name is 100% Field's. It
        // holds a percent sign and a quote for the completion test, and has neither code, which
        // AirfieldCodeLabel must cope with.
        Exec("INSERT INTO Airfield(Name,IsChanged,IsActive,IcaoCode,IataCode,Country) "
             "VALUES('100% Field''s',0,1,NULL,NULL,'DE')");
        // Shares the start "100" with the row before, so that the country decides between them (DE
        // before FI), and a percent sign taken as a wildcard would match both.
        Exec("INSERT INTO Airfield(Name,IsChanged,IsActive,IcaoCode,IataCode,Country) "
             "VALUES('1000 Lakes',0,1,'EFAA',NULL,'FI')");
    }
};

TEST_F(FilterDialogsTest, LogFilterShowsNamesAndStoresIdsBack)
{
    // Ids in the filter appear as names on four different pages; storing untouched pages must then
    // give the same ids again.
    CLogFilter filter;
    filter.SetValues(4, 0, 0, COleDateTime(2024, 5, 1, 8, 30, 0), COleDateTime(2024, 5, 2, 17, 45, 0), 2, 0, 1, 1, 1, 1,
                     4, 0, 1, 2, 3, -1, 1, 0, 999, "Schulung", 1, 2, -1);
    CDlgLogFilter sheet(nullptr, doc.get(), &filter, false);
    CDlgLogFilterPageFlight* flight = sheet.GetFlightPage();
    EXPECT_EQ(flight->AircraftText, "D-EAAA");
    EXPECT_EQ(flight->TypeText, "C172");
    // The pages hold a time of day as minutes since midnight: 08:30 is 510 and 17:45 is 1065. The
    // date part stays apart from it.
    EXPECT_EQ(flight->TimeFrom, 8 * 60 + 30);
    EXPECT_EQ(flight->TimeTo, 17 * 60 + 45);
    EXPECT_EQ(flight->TypeOfFlight, 3);
    EXPECT_EQ(sheet.GetPilotPage()->CrewText, "Anna");
    EXPECT_EQ(sheet.GetAircraftPage()->ClassIndex, 1);
    EXPECT_EQ(sheet.GetExtrasPage()->PassengerText, "Anna");
    EXPECT_EQ(sheet.GetExtrasPage()->AirfieldFrom, "Egelsbach");
    EXPECT_EQ(sheet.GetExtrasPage()->AirfieldTo, "100% Field's");

    // The sheet writes into the very filter it was given, so a copy must be taken before
    // StoreCriteria to have something to compare with.
    CLogFilter before = filter;
    ASSERT_TRUE(sheet.StoreCriteria());
    EXPECT_TRUE(filter.Equals(&before));

    // Typed names: an inactive person is found, an unknown name and the
    // no-restriction entry give no criterion.
    sheet.GetPilotPage()->CrewText = "bert retired";
    // No aircraft row has this tail number. StoreCriteria still succeeds, because the crew and the
    // dates remain as criteria; the unknown name just becomes -1.
    sheet.GetFlightPage()->AircraftText = "D-EZZZ";
    sheet.GetFlightPage()->TypeText = QvSet::T(6148);
    ASSERT_TRUE(sheet.StoreCriteria());
    // "bert retired" finds "Bert Retired", so the comparison ignores letter case as well as the
    // active flag.
    EXPECT_EQ(filter.GetCrewId(), 2);
    EXPECT_EQ(filter.GetAircraftId(), -1);
    EXPECT_EQ(filter.GetTypeId(), -1);
    // The dates were not touched on the page, so replacing the names must leave 08:30 and 17:45 in
    // the filter.
    EXPECT_EQ(filter.GetDateFrom().GetHour(), 8);
    EXPECT_EQ(filter.GetDateTo().GetMinute(), 45);
}

TEST_F(FilterDialogsTest, ANewFilterIsAWizardAndNeedsACriterion)
{
    CLogFilter filter;
    CDlgLogFilter sheet(nullptr, doc.get(), &filter, true);
    EXPECT_TRUE(sheet.IsWizardMode());
    EXPECT_EQ(CFilterSheet::Caption(&filter, true), "New filter");
    // StoreCriteria on an untouched filter is refused, and so is Finish below. The two calls
    // together may show one box, so the refusal must not be reported twice.
    EXPECT_FALSE(sheet.StoreCriteria());
    sheet.OnFinish();
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], QvSet::T(5647));

    filter.SetName("Mine");
    // Puts 90 where the Flight page reads Count; the -1 values and the empty text stand for no
    // criterion. This single restriction makes the filter an existing one to be changed.
    filter.SetValues(1, 90, 0, COleDateTime(), COleDateTime(), -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0,
                     999, "", -1, -1, -1);
    CDlgLogFilter tabs(nullptr, doc.get(), &filter, false);
    EXPECT_FALSE(tabs.IsWizardMode());
    // The caption of an existing filter carries its name after the dash, whereas a new one has the
    // fixed text checked above.
    EXPECT_EQ(CFilterSheet::Caption(&filter, false), "Change filter - Mine");
    EXPECT_EQ(tabs.GetFlightPage()->Count, 90);
}

// A new filter belongs to no list yet; a criterion that counts only under
// the logbook's licence or rating finishes it alone all the same, and the
// filter chooses by it.
TEST_F(FilterDialogsTest, ACriterionOfTheLogbooksLicenceOrRatingAloneFinishesANewFilter)
{
    struct Case
    {
        const char* what;
        const char* settings;
        // Builds its dialog inside the call. The loop has changed and reloaded the settings by
        // then, so the dialog is constructed under the licence or rating of its own case.
        std::function<bool()> finish; // the dialog's Finish or OK on that one criterion
    };
    // The filters are declared outside the functions that fill them, since each dialog is gone
    // when its function returns and the conditions are read after the loop.
    CLogFilter approaches, pax;
    CPersonFilter cabin;
    const Case cases[] = {
        {"approach type, IFR rating", "HasRatingIfr=1",
         [&] {
             CDlgLogFilter sheet(nullptr, doc.get(), &approaches, true);
             sheet.GetExtrasPage()->Approaches = 0; // ILS
             return sheet.StoreCriteria();
         }},
        {"passenger count, commercial licence", "LicenceType=1",
         [&] {
             CDlgLogFilter sheet(nullptr, doc.get(), &pax, true);
             sheet.GetExtrasPage()->PaxFrom = 3;
             return sheet.StoreCriteria();
         }},
        {"cabin crew, airline licence", "LicenceType=2",
         [&] {
             CDlgPersonFilter dialog(nullptr, doc.get(), &cabin, true);
             dialog.CabinCrewIndex = 1; // cabin crew only
             return dialog.Apply();
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The changes add up from case to case: HasRatingIfr stays 1 after the first, while
        // LicenceType goes from 1 to 2.
        Exec(wxString("UPDATE Settings SET ") + c.settings);
        // The dialogs are given the document, whose settings are held in memory. Without this
        // reload the UPDATE would reach the file but not them.
        doc->GetSettings()->Load(Connection());
        boxes.texts.clear();
        EXPECT_TRUE(c.finish());
        // The text is indexed only when the expectation fails, that is when the list has an entry.
        EXPECT_TRUE(boxes.texts.empty()) << boxes.texts[0];
    }
    // Find gives wxNOT_FOUND for a missing text, so each line checks that the stored criterion
    // really reaches the SQL condition and is not merely accepted by the dialog.
    EXPECT_NE(wxNOT_FOUND, approaches.GetWhere().Find("Approach"));
    EXPECT_NE(wxNOT_FOUND, pax.GetWhere().Find("Pax"));
    EXPECT_NE(wxNOT_FOUND, cabin.GetWhere().Find("Flags"));
}

TEST_F(FilterDialogsTest, PilotFlyingFollowsTheRole)
{
    CLogFilter filter;
    CDlgLogFilter sheet(nullptr, doc.get(), &filter, true);
    CDlgLogFilterPagePilot* pilot = sheet.GetPilotPage();
    // A private pilot: no pilot-flying choice as pilot in command, solo
    // choices as a student.
    pilot->OnRoleChanged(0);
    // With a single entry in the list there is nothing to choose, and the value goes to -1 instead
    // of an index.
    EXPECT_EQ(pilot->PilotFlying, -1);
    EXPECT_EQ(pilot->PilotFlyingEntries(0).size(), 1u);
    pilot->OnRoleChanged(2);
    // Role 2 offers a choice again, so the value moves from -1 to the first entry.
    EXPECT_EQ(pilot->PilotFlying, 0);
    pilot->PilotFlying = 2;
    pilot->OnRoleChanged(3);
    // A choice already made survives a change between two roles that both offer one: 2 is set
    // under role 2 and is still 2 under role 3.
    EXPECT_EQ(pilot->PilotFlying, 2);
    EXPECT_EQ(pilot->PilotFlyingEntries(3)[1], QvSet::T(6154));
    pilot->OnRoleChanged(4);
    EXPECT_EQ(pilot->PilotFlying, -1);
    // PICus only where the rules know it.
    EXPECT_EQ(pilot->Roles().size(), 7u);
    // The page object stays the same and still lists 8 roles instead of 7 afterwards, so Roles
    // reads the document's settings at each call and keeps no list from construction.
    Exec("UPDATE Settings SET LogType=1");
    doc->GetSettings()->Load(Connection());
    EXPECT_EQ(pilot->Roles().size(), 8u);
}

TEST_F(FilterDialogsTest, CommentListCutsLinesAndDropsRepeats)
{
    Exec("CREATE TABLE Notes(Comment TEXT)");
    // The escapes are resolved by C++, so the stored text holds a real carriage return and line
    // feed, and one comment yields two lines.
    Exec("INSERT INTO Notes VALUES('Rundflug\r\nmit Gast')");
    Exec("INSERT INTO Notes VALUES('  \n\rSchulung\r')");
    Exec("INSERT INTO Notes VALUES('RUNDFLUG')");
    const std::vector<CString> lines = QvSet::BuildCommentList(Connection(), "SELECT Comment FROM Notes");
    // The three rows hold four texts: Rundflug, mit Gast, Schulung and RUNDFLUG. Blank lines are
    // dropped and blanks cut off, and the last text repeats the first apart from letter case,
    // which leaves three.
    ASSERT_EQ(lines.size(), 3u);
    // Sorting ignores letter case too. By character code the small "m" would come after "R" and
    // "S".
    EXPECT_EQ(lines[0], "mit Gast");
    EXPECT_EQ(lines[1], "Rundflug");
    EXPECT_EQ(lines[2], "Schulung");
}

TEST_F(FilterDialogsTest, AirfieldTextMatchesOnlyItselfInCompletion)
{
    const struct
    {
        const char* typed;
        // The id of the airfield offered while typing, or -1 for none.
        long completed;
        // The id found when the input is left, or -1. It needs the whole name or a code, so "Ege"
        // completes to 1 but does not resolve.
        long resolved;
    } cases[] = {
        {"Ege", 1, -1}, // a prefix completes
        {"100%", 2, -1}, // "%" is a letter, not a wildcard
        {"100", 2, -1}, // by country, then name: DE before FI
        {"10%0", -1, -1}, // as a wildcard it would find both
        {"100_", -1, -1}, // "_" likewise
        {"100% Field'", 2, -1}, // a quote does not break the statement
        {"edfe", -1, 1}, // an ICAO code resolves on leaving the input
        {"Egelsbach", 1, 1},    {"XYZ", -1, -1},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(QvSet::CompleteAirfield(doc.get(), wxString::FromUTF8(c.typed)), c.completed) << c.typed;
        EXPECT_EQ(QvSet::ResolveAirfield(doc.get(), wxString::FromUTF8(c.typed)), c.resolved) << c.typed;
    }
    EXPECT_EQ(QvSet::AirfieldCodeLabel(doc.get(), 1), "EDFE");
    // Airfield 2 has neither an ICAO nor an IATA code, so a fixed text stands in for the label.
    EXPECT_EQ(QvSet::AirfieldCodeLabel(doc.get(), 2), QvSet::T(6194));
}

TEST_F(FilterDialogsTest, AircraftLogFilterRoundTrip)
{
    CAircraftLogFilter filter;
    // Person 1 and airfield 3 must show as names, and the -1 at the end as an empty landing field.
    // The end date is left unset, and the round trip has to keep that as well.
    filter.SetValues(3, COleDateTime(2024, 1, 1, 0, 0, 0), COleDateTime(), 1, "Check", 3, -1);
    CDlgAircraftLogFilter sheet(nullptr, doc.get(), &filter, false);
    EXPECT_EQ(sheet.GetFlightPage()->PilotText, "Anna");
    EXPECT_EQ(sheet.GetFlightPage()->AirfieldFrom, "1000 Lakes");
    EXPECT_EQ(sheet.GetFlightPage()->AirfieldTo, "");
    CAircraftLogFilter before = filter;
    ASSERT_TRUE(sheet.StoreCriteria());
    EXPECT_TRUE(filter.Equals(&before));

    CAircraftLogFilter empty;
    CDlgAircraftLogFilter wizard(nullptr, doc.get(), &empty, true);
    EXPECT_TRUE(wizard.IsWizardMode());
    EXPECT_EQ(wizard.GetPageCount(), 1);
    EXPECT_FALSE(wizard.StoreCriteria());
}

TEST_F(FilterDialogsTest, ListFilterDialogs)
{
    // Aircraft: a typed inactive type is found; an unknown one gives -1.
    CAircraftFilter aircraft;
    CDlgAircraftFilter aircraftDialog(nullptr, doc.get(), &aircraft, true);
    // Finds type 2 although the letter case differs and the type is inactive.
    aircraftDialog.TypeText = "old type";
    ASSERT_TRUE(aircraftDialog.Apply());
    EXPECT_EQ(aircraft.GetTypeId(), 2);
    aircraftDialog.TypeText = "Nothing";
    // The type below is unknown and gives -1, so the category is what lets Apply succeed on this
    // new filter.
    aircraftDialog.Category = 9;
    ASSERT_TRUE(aircraftDialog.Apply());
    EXPECT_EQ(aircraft.GetTypeId(), -1);
    EXPECT_EQ(aircraft.GetCategory(), 9);
    // The list position and the stored category are different numbers: position 7 holds category
    // 9. Code that stores the position in place of the entry would pick another category.
    EXPECT_EQ(CDlgLogFilterPageAircraft::Categories[7], 9);

    // Every list on no restriction stays open with 5647.
    CTypeFilter type;
    CDlgTypeFilter typeDialog(nullptr, doc.get(), &type, true);
    EXPECT_FALSE(typeDialog.Apply());
    EXPECT_EQ(boxes.texts.back(), QvSet::T(5647));

    // Airfield: a country the table lacks opens on no restriction.
    CAirfieldFilter airfield;
    airfield.SetValues(1, "QQ");
    CDlgAirfieldFilter airfieldDialog(nullptr, doc.get(), &airfield, false);
    EXPECT_EQ(airfieldDialog.CountryIndex, 0);
    ASSERT_TRUE(airfieldDialog.Apply());
    EXPECT_EQ(airfield.GetCountry(), "");
    // Entry 0 of the list is "no restriction", so entry n of the country table sits at index n +
    // 1.
    airfieldDialog.CountryIndex = 1 + airfieldDialog.GetCountrys().FindIndexByCode("DE");
    ASSERT_TRUE(airfieldDialog.Apply());
    EXPECT_EQ(airfield.GetCountry(), "DE");

    // Person: without an ATPL the cabin-crew criterion is cleared.
    CPersonFilter person;
    person.SetValues(0, 1, -1, -1, -1, 0);
    CDlgPersonFilter personDialog(nullptr, doc.get(), &person, false);
    EXPECT_FALSE(personDialog.HasCabinCrewRow());
    ASSERT_TRUE(personDialog.Apply());
    // Apply clears a criterion whose row the dialog does not show, so no hidden restriction stays
    // in the filter, while the crew criterion beside it is kept.
    EXPECT_EQ(person.GetCabinCrew(), -1);
    EXPECT_EQ(person.GetCrew(), 1);
}

TEST_F(FilterDialogsTest, CostFilterRangesAndChecks)
{
    COleDateTime from, to;
    const COleDateTime jan31(2025, 1, 31, 0, 0, 0);
    const COleDateTime earliest(2020, 6, 1, 0, 0, 0);
    const struct
    {
        int select;
        COleDateTime from, to;
    } ranges[] = {
        {0, earliest, jan31},
        {1, COleDateTime(2025, 1, 1, 0, 0, 0), COleDateTime(2025, 1, 31, 0, 0, 0)},
        {2, COleDateTime(2024, 12, 1, 0, 0, 0), COleDateTime(2024, 12, 31, 0, 0, 0)},
        {3, COleDateTime(2025, 1, 1, 0, 0, 0), COleDateTime(2025, 12, 31, 0, 0, 0)},
        {4, COleDateTime(2024, 1, 1, 0, 0, 0), COleDateTime(2024, 12, 31, 0, 0, 0)},
    };
    for (const auto& r : ranges)
    {
        // With 31 January 2025 as today, choice 2 has to step back over the turn of the year to
        // December 2024, and choice 3 runs to the end of the year, past today. Choice 0 starts at
        // the earliest date handed in.
        CDlgCostFilter::RangeFor(r.select, jan31, earliest, from, to);
        EXPECT_EQ(from.m_dt, r.from.m_dt) << r.select;
        EXPECT_EQ(to.m_dt, r.to.m_dt) << r.select;
    }

    CCostFilter cost;
    CDlgCostFilter dialog(nullptr, doc.get(), &cost, true);
    // Choice 5 uses both dates, and 2 March lies after 1 March, so Apply refuses. Choice 6 below
    // accepts the same two dates because it looks at the first alone.
    dialog.DateSelect = 5;
    dialog.DateFrom = COleDateTime(2024, 3, 2, 0, 0, 0);
    dialog.DateTo = COleDateTime(2024, 3, 1, 0, 0, 0);
    EXPECT_FALSE(dialog.Apply());
    EXPECT_EQ(boxes.texts.back(), QvSet::T(5600));
    dialog.DateSelect = 6; // a begin date has no end
    ASSERT_TRUE(dialog.Apply());
    // Nine characters where eight are allowed. The limit is part of the message, which is why the
    // text is formatted with 8 for the comparison.
    dialog.AircraftText = "D-EABCDEF";
    EXPECT_FALSE(dialog.Apply());
    EXPECT_TRUE(boxes.texts.back().EndsWith(wxString::Format(QvSet::T(5507), 8))) << boxes.texts.back();
    // Blanks around a tail number are cut off before the lookup, so this finds aircraft 1.
    dialog.AircraftText = " D-EAAA ";
    ASSERT_TRUE(dialog.Apply());
    EXPECT_EQ(cost.GetAircraftId(), 1);
}

// A bad value in a filter's field names the field as its label does, in
// both languages: the times of a range with times, texts too long.
TEST_F(FilterDialogsTest, ABadValueNamesItsField)
{
    CLogFilter logFilter;
    // The sheets are built once, under the fixture's English, and are used for both languages. The
    // German round therefore passes only if the name of a field is looked up when the check runs.
    CDlgLogFilter logSheet(nullptr, doc.get(), &logFilter, true);
    CDlgLogFilterPageFlight* log = logSheet.GetFlightPage();
    CAircraftLogFilter aircraftLogFilter;
    CDlgAircraftLogFilter aircraftLogSheet(nullptr, doc.get(), &aircraftLogFilter, true);
    CDlgAircraftLogFilterPageFlight* aircraftLog = aircraftLogSheet.GetFlightPage();
    CCostFilter costFilter;
    CDlgCostFilter cost(nullptr, doc.get(), &costFilter, true);

    // Sets a complete date range, so that the given times are the first thing Validate can object
    // to; -1 stands for a time that is not valid, and 60 is 01:00. It is generic because the two
    // flight pages are different types.
    const auto badTimes = [](auto* page, int from, int to) {
        page->DateSelect = 4;
        page->DateFrom = COleDateTime(2024, 5, 1, 0, 0, 0);
        page->DateTo = COleDateTime(2024, 5, 2, 0, 0, 0);
        page->TimeFrom = from;
        page->TimeTo = to;
    };
    const struct
    {
        const char* what;
        std::function<bool()> check;
        const char* german;
        const char* english;
    } cases[] = {
        {"log filter, time from",
         [&] {
             badTimes(log, -1, 60);
             return log->Validate();
         },
         "Von: ", "From: "},
        {"log filter, time to",
         [&] {
             badTimes(log, 60, -1);
             return log->Validate();
         },
         "Bis: ", "To: "},
        {"log filter, tail number",
         [&] {
             // Good times come first here, as Validate stops at its first objection. The long tail
             // number stays on the page for the English round, where the time cases still pass
             // because times are checked before it.
             badTimes(log, 60, 120);
             log->AircraftText = "D-EABCDEF";
             return log->Validate();
         },
         "Kennzeichen: ", "Tail number: "},
        {"aircraft log filter, time from",
         [&] {
             badTimes(aircraftLog, -1, 60);
             return aircraftLog->Validate();
         },
         "Von: ", "From: "},
        {"aircraft log filter, time to",
         [&] {
             badTimes(aircraftLog, 60, -1);
             return aircraftLog->Validate();
         },
         "Bis: ", "To: "},
        {"cost filter, tail number",
         [&] {
             cost.DateSelect = 0;
             cost.AircraftText = "D-EABCDEF";
             return cost.Apply();
         },
         "Kennzeichen: ", "Tail number: "},
        // The passenger field's label follows the logbook's kind; a private
        // one's reads "Passenger".
        {"log filter, passenger",
         [&] {
             CDlgLogFilterPageExtras* extras = logSheet.GetExtrasPage();
             extras->PassengerText = wxString('x', 256);
             return extras->Validate();
         },
         "Passagier: ", "Passenger: "},
        {"aircraft log filter, takeoff field",
         [&] {
             badTimes(aircraftLog, 60, 120);
             aircraftLog->AirfieldFrom = wxString('x', 51);
             const bool valid = aircraftLog->Validate();
             aircraftLog->AirfieldFrom.clear(); // the other cases' check passes it
             return valid;
         },
         "Startplatz: ", "Takeoff field: "},
    };
    for (const int language : {CTranslator::German, CTranslator::English})
    {
        CTranslator::SetLanguage(language);
        for (const auto& c : cases)
        {
            SCOPED_TRACE(::testing::Message() << c.what << ", language " << language);
            boxes.texts.clear();
            EXPECT_FALSE(c.check());
            // One bad value gives one box, even where the page holds a second bad value left by an
            // earlier case.
            ASSERT_EQ(boxes.texts.size(), 1u);
            const wxString name = language == CTranslator::German ? c.german : c.english;
            EXPECT_TRUE(boxes.texts[0].StartsWith(name)) << boxes.texts[0];
            // The reason follows the name.
            EXPECT_GT(boxes.texts[0].length(), name.length() + 10) << boxes.texts[0];
        }
    }
}

TEST_F(FilterDialogsTest, SaveDialogStoresANamedCopyOnce)
{
    CLogFilterData* filters = doc->GetLogFilterData();
    filters->Load();
    CDbFilterEntry* first = new CLogFilter();
    static_cast<CLogFilter*>(first)->SetValues(1, 30, 0, COleDateTime(), COleDateTime(), -1, -1, -1, -1, -1, -1, -1, -1,
                                               -1, -1, -1, -1, -1, 0, 999, "", -1, -1, -1);
    ASSERT_TRUE(filters->Save(&first)); // the working filter, id -1
    CDbFilterEntry* working = first;
    // The dialog gets the address of the caller's pointer. After a successful SaveAs, working
    // points to the named entry with a real id, no longer to an unnamed filter with id -1.
    CDlgFilterSave dialog(nullptr, doc.get(), filters, &working);
    // The name is trimmed before it is tested, so blanks alone count as empty.
    EXPECT_FALSE(dialog.SaveAs("   "));
    EXPECT_EQ(boxes.texts.back(), QvSet::T(5596));
    ASSERT_TRUE(dialog.SaveAs("  Last month  "));
    EXPECT_EQ(working->GetName(), "Last month");
    EXPECT_GE(working->GetId(), 0);
    EXPECT_EQ(filters->GetCount(true), 1);
    EXPECT_EQ(Value("SELECT Name FROM LogFilter"), "Last month");

    // The same name in other letters is refused and changes nothing.
    CDbFilterEntry* next = new CLogFilter(*static_cast<CLogFilter*>(working));
    // The copy brings along the id and name of the stored filter. Both are reset so that Save
    // takes it as a new working filter and leaves "Last month" as it is.
    next->ResetId();
    next->SetName("");
    ASSERT_TRUE(filters->Save(&next));
    CDbFilterEntry* second = next;
    CDlgFilterSave again(nullptr, doc.get(), filters, &second);
    EXPECT_FALSE(again.SaveAs("LAST MONTH"));
    EXPECT_EQ(boxes.texts.back(), QvSet::T(5598));
    // A refused name must leave the caller's pointer on the working filter.
    EXPECT_EQ(second, next);
    // One row also shows that saving a working filter adds nothing to the table; a row comes with
    // a name.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM LogFilter"), 1);
}
} // namespace
