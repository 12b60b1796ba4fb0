// What the flight-log editor does on Finish, on a real logbook without a
// window: the checks in their order, the plausibility questions, the
// persons typed by name and the rows stored; and the completion of times,
// cost proposals and typed names.
#include "views/LogViewFixture.h"

#include "core/text/Translator.h"
#include "editors/CostParameters.h"
#include "editors/EditorIds.h"
#include "editors/LogCompletion.h"
#include "editors/LogEntryState.h"
#include "editors/LogEntryStore.h"
#include "editors/LogTimes.h"
#include "support/SmallDisk.h"

#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <sys/stat.h>

class LogEntryStoreTest : public LogViewFixture
{
protected:
    void SetUp() override
    {
        LogViewFixture::SetUp();
        SetNow(COleDateTime(2024, 6, 10, 23, 30, 0), COleDateTime(2024, 6, 10, 21, 30, 0));
    }

    // A plain flight from Frankfurt to Munich in the C172 that passes every check.
    QvLogEntryInput Input()
    {
        QvLogEntryInput in;
        in.date = COleDateTime(2024, 6, 1, 0, 0, 0);
        in.tailNumber = "D-EABC";
        in.pilot = "Anna Pilot";
        in.fromText = "Frankfurt";
        in.toText = "Muenchen";
        in.from = doc->GetAirfieldData()->GetById(fra);
        in.to = doc->GetAirfieldData()->GetById(muc);
        in.flightTime = 90;
        return in;
    }
    CLogEntryStore::Result Finish(QvLogEntryInput in, QvLogCheckFailure& failure, CLog** entry = nullptr)
    {
        CLog* local = nullptr;
        CLogEntryStore store(doc.get());
        return store.Finish(in, entry ? entry : &local, failure);
    }
    // The person records the person collection holds in memory by that name.
    int Cached(const CString& name)
    {
        int found = 0;
        for (const auto& [id, record] : doc->GetPersonData()->GetCache())
            found += static_cast<const CPerson*>(record)->GetName() == name ? 1 : 0;
        return found;
    }
    static CString With(int id, const char* argument)
    {
        CString text = CTranslator::GetText(id);
        text.Replace("%1", argument);
        return text;
    }
};

TEST_F(LogEntryStoreTest, ChecksInOrderNameThePageTheControlAndStoreNothing)
{
    struct Case
    {
        const char* what;
        std::function<void(QvLogEntryInput&)> set;
        int page;
        int control;
        CString text;
    } cases[] = {
        {"tomorrow in UTC", [](QvLogEntryInput& in) { in.date = COleDateTime(2024, 6, 11, 0, 0, 0); }, QvPageGeneral,
         IDC_LOG_DATE, CTranslator::GetText(IDS_DATE_IN_FUTURE)},
        {"no tail number", [](QvLogEntryInput& in) { in.tailNumber = "  "; }, QvPageGeneral, IDC_LOG_TAILNUMBER,
         CTranslator::GetText(IDS_TAILNUMBER_EMPTY)},
        {"nine characters", [](QvLogEntryInput& in) { in.tailNumber = "D-EABCDEF"; }, QvPageGeneral, IDC_LOG_TAILNUMBER,
         With(IDS_TAILNUMBER_TOO_LONG, "8")},
        {"unknown aircraft", [](QvLogEntryInput& in) { in.tailNumber = "D-EXXX"; }, QvPageGeneral, IDC_LOG_TAILNUMBER,
         CString()},
        {"no pilot", [](QvLogEntryInput& in) { in.pilot.clear(); }, QvPageGeneral, IDC_LOG_PILOT,
         CTranslator::GetText(IDS_PILOT_EMPTY)},
        {"separator in the pilot", [](QvLogEntryInput& in) { in.pilot = "Bert; Copilot"; }, QvPageGeneral,
         IDC_LOG_PILOT, With(IDS_NAME_SEPARATOR, ";")},
        {"separator in the co-pilot", [](QvLogEntryInput& in) { in.coPilot = "A;B"; }, QvPageGeneral, IDC_LOG_COPILOT,
         With(IDS_NAME_SEPARATOR, ";")},
        {"no departure", [](QvLogEntryInput& in) { in.fromText.clear(); }, QvPageGeneral, IDC_LOG_FROM,
         CTranslator::GetText(IDS_FROM_EMPTY)},
        {"long arrival", [](QvLogEntryInput& in) { in.toText = CString('x', 51); }, QvPageGeneral, IDC_LOG_TO,
         With(IDS_AIRFIELD_TOO_LONG, "50")},
        {"unknown arrival", [](QvLogEntryInput& in) { in.to = nullptr; }, QvPageGeneral, IDC_LOG_TO, CString()},
        {"separator in the charge-to name",
         [](QvLogEntryInput& in) {
             in.costActive = true;
             in.costInputType = 2;
             in.chargeTo = "Anna; Bert";
         },
         QvPageCost, IDC_LOG_CHARGE_TO, With(IDS_NAME_SEPARATOR, ";")},
        {"a cost charged to nobody",
         [](QvLogEntryInput& in) {
             in.costActive = true;
             in.costInputType = 2;
             in.chargeTo = "  ";
         },
         QvPageCost, IDC_LOG_CHARGE_TO, CTranslator::GetText(IDS_CHARGE_TO_EMPTY)},
        // The first field missing is the first one named: the crew and the
        // route come before the person charged.
        {"no pilot, and a cost charged to nobody",
         [](QvLogEntryInput& in) {
             in.pilot.clear();
             in.costActive = true;
             in.costInputType = 2;
         },
         QvPageGeneral, IDC_LOG_PILOT, CTranslator::GetText(IDS_PILOT_EMPTY)},
        {"no arrival, and a cost by operating time charged to nobody",
         [](QvLogEntryInput& in) {
             in.toText.clear();
             in.costActive = true;
             in.costInputType = 1;
             in.counterMode = 1;
         },
         QvPageGeneral, IDC_LOG_TO, CTranslator::GetText(IDS_TO_EMPTY)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        QvLogEntryInput in = Input();
        c.set(in);
        QvLogCheckFailure failure;
        EXPECT_EQ(Finish(in, failure), CLogEntryStore::Failed);
        EXPECT_EQ(failure.page, c.page);
        EXPECT_EQ(failure.control, c.control);
        EXPECT_EQ(failure.text, c.text);
        EXPECT_EQ(Count("SELECT COUNT(*) FROM Log"), 0);
    }
    // Today's UTC date is accepted although the local date is the next day.
    QvLogEntryInput today = Input();
    today.date = COleDateTime(2024, 6, 10, 0, 0, 0);
    QvLogCheckFailure failure;
    EXPECT_EQ(Finish(today, failure), CLogEntryStore::Stored);
}

TEST_F(LogEntryStoreTest, OverlapNamesTheFieldOfTheRecordedTimes)
{
    QvLogEntryInput first = Input();
    first.times = true;
    first.takeOff = 600;
    first.flightDuration = 90;
    QvLogCheckFailure failure;
    ASSERT_EQ(Finish(first, failure), CLogEntryStore::Stored);
    QvLogEntryInput second = first;
    second.takeOff = 630;
    EXPECT_EQ(Finish(second, failure), CLogEntryStore::Failed);
    EXPECT_EQ(failure.page, QvPageTimes);
    EXPECT_EQ(failure.control, IDC_LOG_TAKEOFF);
    EXPECT_EQ(failure.text, CTranslator::GetText(IDS_OVERLAP));
    second.takeOff = 700;
    EXPECT_EQ(Finish(second, failure), CLogEntryStore::Stored);
}

TEST_F(LogEntryStoreTest, PlausibilityQuestions)
{
    const long turboType = AddType("TBM", 0);
    Exec(wxString::Format("UPDATE Type SET Engine=1 WHERE Id=%ld", turboType));
    AddAircraft("D-FTBM", turboType);
    // Frankfurt - Muenchen is about 161 NM.
    struct Case
    {
        const char* what;
        std::function<void(QvLogEntryInput&)> set;
        bool asked;
    } cases[] = {
        {"local, 180 min",
         [this](QvLogEntryInput& in) {
             in.to = in.from;
             in.toText = in.fromText;
             in.flightTime = 180;
         },
         false},
        {"local, 181 min",
         [this](QvLogEntryInput& in) {
             in.to = in.from;
             in.toText = in.fromText;
             in.flightTime = 181;
         },
         true},
        {"local glider, 181 min",
         [this](QvLogEntryInput& in) {
             in.to = in.from;
             in.toText = in.fromText;
             in.tailNumber = "D-1234";
             in.flightTime = 181;
         },
         false},
        {"sum entry",
         [](QvLogEntryInput& in) {
             in.summary = true;
             in.flightTime = 600;
         },
         false},
        {"piston at 322 kt", [](QvLogEntryInput& in) { in.flightTime = 30; }, true},
        {"piston at 193 kt", [](QvLogEntryInput& in) { in.flightTime = 50; }, false},
        {"turboprop at 276 kt",
         [](QvLogEntryInput& in) {
             in.tailNumber = "D-FTBM";
             in.flightTime = 35;
         },
         false},
        {"turboprop at 322 kt",
         [](QvLogEntryInput& in) {
             in.tailNumber = "D-FTBM";
             in.flightTime = 30;
         },
         true},
    };
    int day = 1;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        QvLogEntryInput in = Input();
        in.date = COleDateTime(2024, 5, day++, 0, 0, 0);
        c.set(in);
        asked.clear();
        answers = {IDYES};
        QvLogCheckFailure failure;
        const auto result = Finish(in, failure);
        EXPECT_EQ(result, c.asked ? CLogEntryStore::Correct : CLogEntryStore::Stored);
        EXPECT_EQ(asked.size(), c.asked ? 1u : 0u);
        answers.clear();
    }
    // The text shows the flight time; No stores the entry.
    QvLogEntryInput in = Input();
    in.to = in.from;
    in.toText = in.fromText;
    in.flightTime = 181;
    in.date = COleDateTime(2024, 4, 1, 0, 0, 0);
    asked.clear();
    answers = {IDNO};
    QvLogCheckFailure failure;
    EXPECT_EQ(Finish(in, failure), CLogEntryStore::Stored);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].Contains("03:01"));
}

TEST_F(LogEntryStoreTest, PersonsByNameAndTheStoredRows)
{
    Configure("IsCostActive=1,LicenceType=0");
    // Bert is loaded without the crew flag and becomes crew through a new entry.
    doc->GetPersonData()->GetById(bert);
    QvLogEntryInput in = Input();
    in.pilot = "Neu Pilotin";
    in.coPilot = "Carl Guest";
    in.persons = "Dora Guest;  ; Erik Gast";
    in.costActive = true;
    in.costInputType = 2;
    in.chargeTo = "Anna Pilot";
    in.perHour = 15000;
    in.perFlight = 1000;
    in.remark = "Rundflug";
    CLog* entry = nullptr;
    QvLogCheckFailure failure;
    ASSERT_EQ(Finish(in, failure, &entry), CLogEntryStore::Stored) << failure.text;
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(Value("SELECT Flags FROM Person WHERE Name='Neu Pilotin'"), "1"); // crew
    EXPECT_EQ(Value("SELECT Flags FROM Person WHERE Name='Erik Gast'"), "8"); // passenger
    EXPECT_EQ(Value("SELECT Flags FROM Person WHERE Name='Carl Guest'"), "0"); // found, not loaded: kept
    EXPECT_EQ(Count(wxString::Format("SELECT COUNT(*) FROM LogPax WHERE LogId=%ld", entry->GetId())), 2);
    EXPECT_EQ(Value(wxString::Format("SELECT Comment FROM Log WHERE Id=%ld", entry->GetId())), "Rundflug");
    EXPECT_EQ(Value(wxString::Format("SELECT Distance FROM Log WHERE Id=%ld", entry->GetId())), "161");
    // The flight cost: 10.00 + 150.00 x 1.5 h = 235.00, charged to Anna.
    EXPECT_EQ(Value(wxString::Format("SELECT Cost.CostValue FROM Cost INNER JOIN Log ON Log.CostId=Cost.Id WHERE "
                                     "Log.Id=%ld",
                                     entry->GetId())),
              "23500");
    EXPECT_EQ(Count(wxString::Format("SELECT CostPerson.PersonId FROM CostPerson INNER JOIN Log ON "
                                     "Log.CostId=CostPerson.CostId WHERE Log.Id=%ld",
                                     entry->GetId())),
              anna);

    // An airline entry: new persons are cabin crew.
    QvLogEntryInput airline = Input();
    airline.date = COleDateTime(2024, 6, 2, 0, 0, 0);
    airline.airline = airline.commercial = true;
    airline.persons = "Fiona Crew";
    airline.pax = 120;
    ASSERT_EQ(Finish(airline, failure), CLogEntryStore::Stored);
    EXPECT_EQ(Value("SELECT Flags FROM Person WHERE Name='Fiona Crew'"), "16");
    EXPECT_EQ(Value("SELECT Pax FROM Log WHERE Flags>=32"), "120");
}

// The cost basis is the one the Cost page offers: operating time where the
// entry keeps counter readings, block time where it keeps block times.
// One the entry cannot count is none, which asks for no person charged and
// stores no cost; an offered one needs the person charged.
TEST_F(LogEntryStoreTest, TheCostBasisOfferedIsTheOneCheckedAndStored)
{
    Configure("IsCostActive=1");
    struct Case
    {
        const char* what;
        int type, counterMode;
        bool block;
        const char* chargeTo;
        bool refused; // "Charge to" is asked for
        int stored; // CostInputType stored
    } cases[] = {
        {"operating time without counter readings", 1, 0, true, "", false, 0},
        {"operating time without counter readings, a name typed", 1, 0, false, "Anna Pilot", false, 0},
        {"operating time with counter readings, no name", 1, 1, false, "", true, 0},
        {"operating time with counter readings in h:min", 1, 3, false, "Anna Pilot", false, 1},
        {"block time without block times", 3, 0, false, "", false, 0},
        {"block time with block times, no name", 3, 0, true, "", true, 0},
        {"block time with block times", 3, 0, true, "Anna Pilot", false, 3},
        {"flight time, no name", 2, 0, false, "", true, 0},
        {"flight time", 2, 0, false, "Anna Pilot", false, 2},
        {"none", 0, 1, true, "", false, 0},
    };
    int day = 1;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        QvLogEntryInput in = Input();
        in.date = COleDateTime(2024, 5, day++, 0, 0, 0);
        in.costActive = true;
        in.costInputType = c.type;
        in.counterMode = c.counterMode;
        in.block = c.block;
        in.blockDuration = c.block ? 100 : 0;
        in.chargeTo = c.chargeTo;
        in.perHour = 18000;
        CLog* entry = nullptr;
        QvLogCheckFailure failure;
        const int before = Count("SELECT COUNT(*) FROM Log");
        if (c.refused)
        {
            EXPECT_EQ(Finish(in, failure, &entry), CLogEntryStore::Failed);
            EXPECT_EQ(failure.page, QvPageCost);
            EXPECT_EQ(failure.control, IDC_LOG_CHARGE_TO);
            EXPECT_EQ(failure.text, CTranslator::GetText(IDS_CHARGE_TO_EMPTY));
            EXPECT_EQ(Count("SELECT COUNT(*) FROM Log"), before);
            continue;
        }
        ASSERT_EQ(Finish(in, failure, &entry), CLogEntryStore::Stored) << failure.text;
        const CString row = wxString::Format("FROM Log WHERE Id=%ld", entry->GetId());
        EXPECT_EQ(Value("SELECT CostInputType " + row), wxString::Format("%d", c.stored));
        EXPECT_EQ(Value("SELECT IFNULL(CostPerHour,0) " + row), CString(c.stored ? "18000" : "0"));
        EXPECT_EQ(Count("SELECT COUNT(*) FROM Cost WHERE Id=(SELECT CostId " + row + ")"), c.stored ? 1 : 0);
    }
}

// A character an XML file cannot hold, pasted into a text of the editor, is
// stored as a blank, so that the entry's export comes back as stored; tab,
// line breaks and the characters from U+007F on that XML holds stay.
TEST_F(LogEntryStoreTest, CharactersAnXmlFileCannotHoldAreStoredAsBlanks)
{
    struct Case
    {
        const char* what;
        std::function<void(QvLogEntryInput&)> set;
        const char* sql;
        CString stored;
    } cases[] = {
        {"a form feed in the remark", [](QvLogEntryInput& in) { in.remark = L"Rollweg\fA"; },
         "SELECT Comment FROM Log", L"Rollweg A"},
        {"escape and NUL's neighbours in the remark", [](QvLogEntryInput& in) { in.remark = L"a\x1b\x01z"; },
         "SELECT Comment FROM Log", L"a  z"},
        {"characters XML holds", [](QvLogEntryInput& in) { in.remark = L"Zeile 1\nZeile\t2 \x7f\x85\x9f\u00e4"; },
         "SELECT Comment FROM Log", L"Zeile 1\nZeile\t2 \x7f\x85\x9f\u00e4"},
        {"a vertical tab in a new pilot's name", [](QvLogEntryInput& in) { in.pilot = L"Neu\vPilot"; },
         "SELECT Name FROM Person WHERE Id=(SELECT PilotId FROM Log)", L"Neu Pilot"},
        {"a control character in a passenger's name", [](QvLogEntryInput& in) { in.persons = L"Dora\x02Gast"; },
         "SELECT Name FROM Person WHERE Id=(SELECT PersonId FROM LogPax)", L"Dora Gast"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Exec("DELETE FROM LogPax");
        Exec("DELETE FROM Log");
        doc->GetLogData()->Requery();
        QvLogEntryInput in = Input();
        c.set(in);
        QvLogCheckFailure failure;
        ASSERT_EQ(Finish(in, failure), CLogEntryStore::Stored) << failure.text;
        EXPECT_EQ(c.stored, Value(c.sql));
    }
}

// Persons typed by name are created only with the entry: a refused entry
// (overlap), one the pilot goes back to correct (plausibility) and one the
// file refuses after the persons were written leave no person in the file or
// in the person list; the entry stored later creates each once.
TEST_F(LogEntryStoreTest, ARefusedOrCorrectedEntryCreatesNoPerson)
{
    Configure("IsCostActive=1");
    QvLogEntryInput first = Input();
    first.times = true;
    first.takeOff = 600;
    first.flightDuration = 90;
    QvLogCheckFailure failure;
    ASSERT_EQ(Finish(first, failure), CLogEntryStore::Stored);
    // Carl is loaded without the crew flag: a refused entry does not give it.
    doc->GetPersonData()->GetById(carl);
    const auto withNewNames = [&](QvLogEntryInput in) {
        in.pilot = "Nora Neu";
        in.coPilot = "Carl Guest";
        in.persons = "Paula Gast; Quirin Gast";
        in.costActive = true;
        in.costInputType = 2;
        in.chargeTo = "Rita Zahler";
        in.perHour = 10000;
        return in;
    };
    const CString newNames = "SELECT COUNT(*) FROM Person WHERE Name IN "
                             "('Nora Neu','Paula Gast','Quirin Gast','Rita Zahler')";
    const auto nothingLeft = [&](const char* what) {
        SCOPED_TRACE(what);
        EXPECT_EQ(Count(newNames), 0);
        for (const char* name : {"Nora Neu", "Paula Gast", "Quirin Gast", "Rita Zahler"})
            EXPECT_EQ(Cached(name), 0) << name;
        EXPECT_EQ(doc->GetPersonData()->FindIdByName("Nora Neu"), -1);
        EXPECT_EQ(Value(wxString::Format("SELECT Flags FROM Person WHERE Id=%ld", carl)), "0");
        EXPECT_FALSE(doc->GetPersonData()->GetById(carl)->IsCrew());
    };

    QvLogEntryInput overlapping = withNewNames(first);
    overlapping.takeOff = 630;
    EXPECT_EQ(Finish(overlapping, failure), CLogEntryStore::Failed);
    EXPECT_EQ(failure.text, CTranslator::GetText(IDS_OVERLAP));
    nothingLeft("overlap");

    QvLogEntryInput tooFast = withNewNames(Input());
    tooFast.date = COleDateTime(2024, 5, 2, 0, 0, 0);
    tooFast.flightTime = 30; // 322 kt in the C172
    answers = {IDYES};
    EXPECT_EQ(Finish(tooFast, failure), CLogEntryStore::Correct);
    answers.clear();
    nothingLeft("corrected");

    // The file refuses the flight itself once the persons and Carl's crew
    // flag are written: the file and the collections keep none of them.
    tooFast.flightTime = 60;
    Exec("CREATE TRIGGER RefuseFlights BEFORE INSERT ON Log BEGIN SELECT RAISE(ABORT, 'refused'); END");
    EXPECT_EQ(Finish(tooFast, failure), CLogEntryStore::Failed);
    EXPECT_TRUE(failure.text.StartsWith(CTranslator::GetText(IDS_ITEM_NOT_SAVED))) << failure.text;
    nothingLeft("refused by the file");
    Exec("DROP TRIGGER RefuseFlights");

    CLog* entry = nullptr;
    ASSERT_EQ(Finish(tooFast, failure, &entry), CLogEntryStore::Stored) << failure.text;
    EXPECT_EQ(Count(newNames), 4);
    for (const char* name : {"Nora Neu", "Paula Gast", "Quirin Gast", "Rita Zahler"})
        EXPECT_EQ(Cached(name), 1) << name;
    EXPECT_TRUE(doc->GetPersonData()->GetById(carl)->IsCrew());
}

// A new flight on a full disk or on a logbook another program has locked:
// the store fails with the reason named in the program's language after the
// editor's own text, nothing of it stays (not the new pilot either), and the
// same input is stored once the disk has room or the lock is gone.
TEST_F(LogEntryStoreTest, AFullDiskOrALockIsNamedAndNothingOfTheEntryStays)
{
    // The logbook copied into the folder and opened there; the store tried
    // while it is blocked and again once it is freed.
    const auto finishBlocked = [&](const std::string& folder, const std::function<bool(const std::string&)>& block,
                                   const std::function<bool()>& lift) -> std::string {
        CString error;
        doc->GetConnection()->Close();
        const std::string logbook = folder + "/Logbook.mdb";
        std::error_code copied;
        for (const char* side : {"", "-wal"})
            if (std::filesystem::exists(path.ToStdString() + side))
                std::filesystem::copy_file(path.ToStdString() + side, logbook + side, copied);
        if (copied)
            return "not copied: " + copied.message();
        if (!doc->GetConnection()->Open(
                "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + wxString::FromUTF8(logbook.c_str()) + ";", error))
            return "not opened: " + std::string(error.utf8_str());
        // The collections as this file holds them, not as the case before
        // in the same program left them.
        doc->GetPersonData()->Requery();
        doc->GetLogData()->Requery();
        if (!block(logbook))
            return "not blocked";
        CTranslator::SetLanguage(CTranslator::German);
        QvLogEntryInput in = Input();
        in.pilot = "Nora Neu";
        QvLogCheckFailure failure;
        CLog* entry = nullptr;
        CLogEntryStore store(doc.get());
        std::string report;
        if (store.Finish(in, &entry, failure) != CLogEntryStore::Failed)
            report += "stored while blocked; ";
        report += "text: " + std::string(failure.text.utf8_str()) + "; ";
        if (entry)
            report += "an entry is kept; ";
        if (!lift())
            report += "not freed; ";
        if (Count("SELECT COUNT(*) FROM Log") != 0 || Count("SELECT COUNT(*) FROM Person WHERE Name='Nora Neu'") != 0)
            report += "rows stayed; ";
        if (Cached("Nora Neu") != 0 || doc->GetLogData()->GetCount() != 0)
            report += "the collections kept rows; ";
        failure = QvLogCheckFailure();
        if (store.Finish(in, &entry, failure) != CLogEntryStore::Stored)
            report += "not stored once free: " + std::string(failure.text.utf8_str()) + "; ";
        else if (Count("SELECT COUNT(*) FROM Log") != 1 ||
                 Count("SELECT COUNT(*) FROM Person WHERE Name='Nora Neu'") != 1)
            report += "not stored once; ";
        return report;
    };
    const std::string text = "text: Der Eintrag konnte nicht gespeichert werden.\n\n";

    const std::string small = dir.File("small");
    ::mkdir(small.c_str(), 0700);
    EXPECT_EQ(OnBrokenDisk(small, 1 << 20, DiskFault::Full,
                           [&](const std::function<bool()>& breakDisk) {
                               return finishBlocked(
                                   small, [&](const std::string&) { return breakDisk(); },
                                   [&] { return MendDisk(small, DiskFault::Full); });
                           }),
              text + "Auf dem Datenträger ist kein Platz mehr frei.; ");

    const std::string locked = dir.File("locked");
    ::mkdir(locked.c_str(), 0700);
    sqlite3* other = nullptr;
    EXPECT_EQ(finishBlocked(
                  locked,
                  [&](const std::string& logbook) {
                      return sqlite3_open(logbook.c_str(), &other) == SQLITE_OK &&
                             sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
                  },
                  [&] { return sqlite3_close_v2(other) == SQLITE_OK; }),
              text + "Die Datei wird von einem anderen Programm gesperrt.; ");
}

TEST_F(LogEntryStoreTest, CrewFlagForALoadedPersonOfANewEntry)
{
    CPerson* carlRecord = doc->GetPersonData()->GetById(carl);
    ASSERT_FALSE(carlRecord->IsCrew());
    CLogEntryStore store(doc.get());
    EXPECT_EQ(store.ResolveCrew("carl guest", true), carl);
    EXPECT_EQ(Value(wxString::Format("SELECT Flags FROM Person WHERE Id=%ld", carl)), "1");
    // A changed entry leaves the person as it is.
    EXPECT_EQ(store.ResolveCrew("Dora Guest", false), dora);
    EXPECT_EQ(Value(wxString::Format("SELECT Flags FROM Person WHERE Id=%ld", dora)), "0");
}

TEST_F(LogEntryStoreTest, TimesCompletion)
{
    // Offsets S 10 and L 5.
    const auto make = [](int presetType) {
        CLogTimes t;
        t.times = t.block = true;
        t.presetType = presetType;
        t.offsetStart = 10;
        t.offsetLanding = 5;
        t.Preset();
        return t;
    };
    const auto show = [](const CLogTimes& t) {
        return wxString::Format("%d %d %d %d | %d %d", t.offBlock.minutes, t.takeOff.minutes, t.landing.minutes,
                                t.onBlock.minutes, t.flightTime.minutes, t.blockTime.minutes);
    };
    CLogTimes a = make(0);
    EXPECT_EQ(show(a), "0 10 10 15 | 0 15");
    a.offBlock.Set(480);
    a.OffBlockChanged(0);
    EXPECT_EQ(show(a), "480 490 490 495 | 0 15");
    a.landing.Set(540);
    a.LandingChanged(490);
    EXPECT_EQ(show(a), "480 490 540 545 | 50 65");

    CLogTimes b = make(1);
    EXPECT_EQ(show(b), "1430 0 0 5 | 0 15");
    b.takeOff.Set(490);
    b.TakeOffChanged(0);
    EXPECT_EQ(show(b), "480 490 490 495 | 0 15");

    // Over midnight.
    CLogTimes c;
    c.times = true;
    c.takeOff.Set(23 * 60 + 30);
    c.landing.Set(20);
    c.LandingChanged(0);
    EXPECT_EQ(c.flightTime.minutes, 50);

    // Block times only: the flight time and the IFR time follow the block time.
    CLogTimes d;
    d.block = true;
    int ifr = -1;
    d.setIfrTime = [&](int minutes) { ifr = minutes; };
    d.offBlock.Set(600);
    d.onBlock.Set(690);
    d.OnBlockChanged();
    EXPECT_EQ(d.flightTime.minutes, 90);
    EXPECT_EQ(ifr, 90);

    // EASA with both kinds: the IFR time follows the block time; FAR the flight time.
    for (int logType : {0, 1})
    {
        CLogTimes e = make(0);
        e.logType = logType;
        int followed = -1;
        e.setIfrTime = [&](int minutes) { followed = minutes; };
        e.offBlock.Set(600);
        e.OffBlockChanged(0);
        e.landing.Set(660);
        e.LandingChanged(610);
        EXPECT_EQ(followed, logType == 0 ? 65 : 50) << logType;
    }
}

// The editor's entry announces each completion of its times, in the order
// the pages that follow them must hear it: the IFR time, the night time,
// then the cost of the time that changed.
TEST_F(LogEntryStoreTest, EntryAnnouncesTheTimesCompletionsInOrder)
{
    const auto names = [](const std::vector<QvLogChange>& heard) {
        wxString text;
        for (const QvLogChange& c : heard)
        {
            static const char* const kNames[] = {"Date",       "Crew",       "Aircraft",  "Airfields", "IfrTime",
                                                 "NightBasis", "FlightTime", "BlockTime", "Landings",  "Counter"};
            text += wxString(text.empty() ? "" : " ") + kNames[static_cast<int>(c.field)];
            if (c.field == QvLogField::IfrTime)
                text += wxString::Format("(%d)", c.value);
        }
        return text;
    };
    struct Case
    {
        bool times, block;
        int logType;
        std::function<void(CLogTimes&)> change;
        const char* heard;
    };
    const Case cases[] = {
        // Take-off and landing only: the landing moves the flight time.
        {true, false, 0,
         [](CLogTimes& t) {
             t.landing.Set(700);
             t.LandingChanged(690);
         },
         "IfrTime(100) NightBasis FlightTime"},
        // Block times only: the block time, then the flight time it sets.
        {false, true, 0,
         [](CLogTimes& t) {
             t.onBlock.Set(690);
             t.OnBlockChanged();
         },
         "BlockTime IfrTime(90) NightBasis FlightTime"},
        // EASA with both kinds: the IFR time follows the block time.
        {true, true, 0,
         [](CLogTimes& t) {
             t.onBlock.Set(720);
             t.OnBlockChanged();
         },
         "BlockTime IfrTime(120) NightBasis"},
        // A typed flight time.
        {true, true, 1,
         [](CLogTimes& t) {
             t.flightTime.Set(45);
             t.FlightTimeChanged();
         },
         "IfrTime(45) NightBasis FlightTime"},
    };
    for (const Case& c : cases)
    {
        CLogEntryState entry(doc.get());
        entry.timing.times = c.times;
        entry.timing.block = c.block;
        entry.timing.logType = c.logType;
        entry.timing.offBlock.Set(600);
        entry.timing.takeOff.Set(600);
        entry.timing.landing.Set(690);
        entry.timing.onBlock.Set(600);
        std::vector<QvLogChange> first, second;
        entry.Listen([&](const QvLogChange& change) { first.push_back(change); });
        entry.Listen([&](const QvLogChange& change) {
            // The listeners hear each change in the order they started listening.
            EXPECT_EQ(first.size(), second.size() + 1);
            second.push_back(change);
        });
        c.change(entry.timing);
        EXPECT_EQ(names(first), c.heard);
        EXPECT_EQ(names(second), c.heard);
    }
}

TEST_F(LogEntryStoreTest, CostProposalFromTheAircraftsDiscount)
{
    // 150.00 per hour, 10.00 per flight, from 20:00 a year at 120.00.
    Exec(wxString::Format("UPDATE Aircraft SET CostInputType=2,CostPerHour=15000,CostPerFlight=1000,"
                          "DiscountFrom=1200,DiscountCostPerHour=12000 WHERE Id=%ld",
                          sep));
    doc->GetAircraftData()->Requery();
    CAircraft* aircraft = doc->GetAircraftData()->GetById(sep);
    const auto flown = [&](int minutes) {
        Exec("DELETE FROM Log");
        LogValues v = Flight(1);
        v.flightTime = minutes;
        Store(v);
    };
    struct Case
    {
        int flownBefore;
        int perHour, discountFrom, discountPrice, toDiscount, total;
    } cases[] = {
        {19 * 60 + 30, 15000, 30, 12000, 0, 14500},
        {20 * 60, 12000, 0, 0, 0, 13000},
        {10 * 60, 15000, 0, 0, 9 * 60, 16000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.flownBefore);
        flown(c.flownBefore);
        CCostParameters p;
        p.Compute(Connection(), aircraft, -1, COleDateTime(2024, 6, 1, 0, 0, 0), 0, 0, 0, 0, 0, 60);
        EXPECT_EQ(p.GetCostPerHour(), c.perHour);
        EXPECT_EQ(p.GetDiscountFrom(), c.discountFrom);
        EXPECT_EQ(p.GetDiscountCostPerHour(), c.discountPrice);
        EXPECT_EQ(p.GetMinutesToDiscount(), c.toDiscount);
        EXPECT_EQ(CLog::ComputeCost(2, 0, 60, 0, p.GetCostPerHour(), p.GetCostPerFlight(), p.GetDiscountFrom(),
                                    p.GetDiscountCostPerHour()),
                  c.total);
    }
    // A discount group counts the flights of every aircraft of the group.
    Exec("UPDATE Aircraft SET DiscountGroup='Club'");
    doc->GetAircraftData()->Requery();
    aircraft = doc->GetAircraftData()->GetById(sep);
    Exec("DELETE FROM Log");
    LogValues other = Flight(1);
    other.aircraftId = glider;
    other.flightTime = 20 * 60;
    Store(other);
    EXPECT_EQ(CCostParameters::GetMinutesFlownThisYear(Connection(), aircraft, -1, COleDateTime(2024, 6, 1, 0, 0, 0), 0,
                                                       0, 0, 0),
              1200);
    // Counter readings count only entries with readings, in minutes.
    Exec("UPDATE Aircraft SET CostInputType=1,DiscountGroup=NULL");
    Exec("UPDATE Log SET Flags=Flags+4,HobbsFrom=1000,HobbsTo=1120,AircraftId=" + wxString::Format("%ld", sep));
    doc->GetAircraftData()->Requery();
    aircraft = doc->GetAircraftData()->GetById(sep);
    EXPECT_EQ(CCostParameters::GetMinutesFlownThisYear(Connection(), aircraft, -1, COleDateTime(2024, 6, 1, 0, 0, 0), 0,
                                                       0, 0, 0),
              72);
}

TEST_F(LogEntryStoreTest, CompletionTakesTypedPatternCharactersLiterally)
{
    AddAirfield("O''Hare", "KORD", "ORD", 41.97, -87.9);
    AddAirfield("Ab_cd", "", "", 0, 0);
    AddAirfield("Abxcd", "", "", 0, 0);
    AddAirfield("100% Field", "", "", 0, 0);
    AddAirfield("1000 Field", "", "", 0, 0);
    const struct
    {
        const char* typed;
        const char* found; // null: none
    } airfields[] = {{"O'", "O'Hare"},       {"Ab_", "Ab_cd"},       {"Abx", "Abxcd"},
                     {"100%", "100% Field"}, {"Frank", "Frankfurt"}, {"frank", "Frankfurt"},
                     {"Zz", nullptr},        {"A_", nullptr},        {"10%", nullptr}};
    for (const auto& c : airfields)
    {
        CAirfield* found = QvFindAirfieldByPrefix(doc.get(), c.typed);
        EXPECT_EQ(found ? found->GetName() : CString("<none>"), c.found ? CString(c.found) : CString("<none>"))
            << c.typed;
    }

    // Persons: passengers for a private pilot.
    AddPerson("O''Brien");
    AddPerson("A_x");
    Exec("UPDATE Person SET Flags=8 WHERE Name IN ('O''Brien','A_x','Anna Pilot','Carl Guest','Dora Guest')");
    doc->GetPersonData()->Requery();
    const struct
    {
        const char* text;
        long start, end;
        const char* result; // null: nothing
        long selStart, selEnd;
    } persons[] = {
        {"Carl Guest; Do", 14, 14, "Carl Guest; Dora Guest", 14, 22},
        {"Carl Guest;Do", 13, 13, "Carl Guest;Dora Guest", 13, 21}, // nothing inserted before the typed name
        {"Carl Guest; Do ", 15, 15, nullptr, 0, 0},                  // a blank typed last
        {"carl", 4, 4, "carl Guest", 4, 10},                          // letter case kept as typed
        {"O'", 2, 2, "O'Brien", 2, 7},
        {"A_", 2, 2, "A_x", 2, 3},
        {"Ax", 2, 2, nullptr, 0, 0},
        {"A_n", 3, 3, nullptr, 0, 0},
        {"Bert", 4, 4, nullptr, 0, 0}, // not a passenger
    };
    for (const auto& c : persons)
    {
        QvCompletion result;
        const bool done = QvCompletePersonName(doc.get(), false, false, c.text, c.start, c.end, result);
        EXPECT_EQ(done, c.result != nullptr) << c.text;
        if (done && c.result)
        {
            EXPECT_EQ(result.text, c.result);
            EXPECT_EQ(result.selectionStart, c.selStart) << c.text;
            EXPECT_EQ(result.selectionEnd, c.selEnd) << c.text;
        }
    }

    // Remark lines: the first line not less than the typed one, case-sensitive.
    CRemarkLines lines;
    lines.Add("Check flight");
    lines.Add("Charter");
    QvCompletion result;
    EXPECT_TRUE(lines.Complete("First\r\nChe", 10, 10, result));
    EXPECT_EQ(result.text, "First\r\nCheck flight");
    EXPECT_EQ(result.selectionStart, 10);
    EXPECT_EQ(result.selectionEnd, 19);
    EXPECT_FALSE(lines.Complete("che", 3, 3, result));
    EXPECT_TRUE(lines.Complete("Ch", 2, 2, result)); // "Charter" comes first
    EXPECT_EQ(result.text, "Charter");
}
