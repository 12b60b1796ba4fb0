// The exchange-file import against real logbooks: the round trip through
// our own export, broken files, duplicate rules, stops and a killed import.
#include "ExchangeFixture.h"

#include "airfields/Coordinate.h"
#include "../core/LocaleScope.h"

#include "core/text/KxFormat.h"
#include "core/base/KxProgress.h"
#include "model/Cost.h"
#include "model/Event.h"
#include "model/Note.h"
#include "support/Capture.h"
#include "support/SmallDisk.h"
#include "support/TempDir.h"

#include <climits>
#include <cstdlib>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace {
const char* const kHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// Wraps a body in the root element the import accepts. The uuid names the source of the file:
// calls that leave it out give files of one and the same source, while a test that wants a fresh
// source passes another uuid. The body goes in as it stands, without escaping, so a test can hand
// over broken markup.
std::string Root(const std::string& body, const std::string& uuid = "11111111-2222-3333-4444-555555555555")
{
    return std::string(kHeader) + "<quillaven version=\"2.0\" creator=\"Hand\" uuid=\"" + uuid +
           "\" mod=\"2024-05-01T08:00:00Z\">" + body + "</quillaven>";
}

// Builds a flight of 60 minutes and one landing from Frankfurt to Muenchen. The times are
// ready-made attributes with their leading blank, and extra is ready-made elements; both may be
// empty. Several helpers below search this text for exact pieces, such as the flight time, the
// landings or the tail number, so a change of spelling here makes those searches fail.
std::string LogItem(int id, const std::string& date, const std::string& times, const std::string& extra,
                    const std::string& pilot = "Anna Pilot")
{
    return "<item id=\"" + std::to_string(id) + "\" date=\"" + date + "\"" + times +
           "><aircraft>D-EABC</aircraft><type>C172</type><pic>" + pilot +
           "</pic><from name=\"Frankfurt\" icao=\"EDDF\"/><to name=\"Muenchen\" icao=\"EDDM\"/>"
           "<flighttime>60</flighttime><landings>1</landings>" +
           extra + "</item>";
}
// Swaps the first D-EABC in an item for another tail number; 6 is the length of the text replaced,
// and the new one may be longer or shorter. The item must hold D-EABC: a failed find gives npos,
// and replace throws on that.
std::string WithAircraft(std::string item, const std::string& tailNumber)
{
    item.replace(item.find("D-EABC"), 6, tailNumber);
    return item;
}

// Looks at the file through a connection of its own, opened read-only, so the answer comes from
// what is on disk and not from anything the program holds in memory. SQLite keeps
// application-defined functions per connection, which is why they are registered on this handle
// too.
std::string IntegrityCheck(const std::string& file)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    KxDbRegisterFunctions(db);
    sqlite3_stmt* st = nullptr;
    std::string result = "<failed>";
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        result = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    // The statement goes before the connection, since sqlite3_close refuses to close while a
    // statement is still open. Finalizing a null statement does nothing, so the path where the
    // prepare failed needs no case of its own.
    sqlite3_finalize(st);
    sqlite3_close(db);
    return result;
}
} // namespace

// Fills a logbook with values that are hard to carry, exports it and imports the file three times
// into an empty target. The first run creates all but the aircraft log, the second adds that once
// the aircraft keeps one, and the third must find nothing to do. The tables of both files are then
// compared as they are stored.
TEST_F(ExchangeFixture, RoundTripThroughOurExportReproducesEveryRowAndAgainChangesNothing)
{
    Configure("IsCostActive=1,ActiveModules=1");
    Exec(wxString::Format("UPDATE Aircraft SET HasLog=1 WHERE Id=%ld", sep));
    const long odd = AddPerson("O''Brien");
    // Inside the SQL literal two apostrophes stand for one, so the stored name begins with
    // O'Brien. The rest of the name covers letters of two bytes in UTF-8 and one character beyond
    // the basic plane, which takes four bytes there and two units in UTF-16.
    Exec(wxString(L"UPDATE Person SET Name='O''Brien Ōtake 𝄞 Ærø' WHERE Id=") + wxString::Format("%ld", odd));
    const long krakow = AddAirfield("Krakow", "EPKK", "KRK", 50.077731, 19.784836);
    Exec(wxString(L"UPDATE Airfield SET Name='Kraków Balice' WHERE Id=") + wxString::Format("%ld", krakow));
    // As the editors store them: empty comments as empty texts, and no
    // person separator inside a name (the import turns it into ",").
    Exec("UPDATE Airfield SET Comment='' WHERE Comment IS NULL");
    Exec("UPDATE Person SET Name='Bert Copilot' WHERE Name='Bert; Copilot'");
    // The statements above changed rows by SQL, past the lists in memory. The lists are read again
    // or emptied before flights are stored and exported, so that the file is not written from the
    // old names.
    doc->GetPersonData()->Requery();
    doc->GetAircraftData()->Requery();
    doc->GetAirfieldData()->FreeAll();
    doc->GetPersonData()->FreeAll();

    // The two arguments are the month and the day: Flight(6, 1) is dated 1 June 2024, as its
    // take-off below shows. Each flight here gets a day of its own, because flights without times
    // are matched by date, airfields and flight time.
    LogValues first = Flight(6, 1);
    first.times = first.block = true;
    first.takeOff = COleDateTime(2024, 6, 1, 10, 0, 0);
    first.offBlock = COleDateTime(2024, 6, 1, 9, 50, 0);
    first.coPilotId = bert;
    first.passengers = {carl, odd};
    first.fromId = fra;
    first.toId = krakow;
    first.costInputType = 2;
    first.costPersonId = anna;
    // Amounts are whole hundredths, so 12000 per hour is 120.00. The cost belongs to the flight
    // and travels inside its item, which is why the counts further down show two cost items and
    // not three.
    first.perHour = 12000;
    first.comment = L"It's \"quoted\" & Ōtake 𝄞";
    Store(first);
    LogValues summary = Flight(6, 2);
    summary.summary = true;
    summary.flightTime = 600;
    summary.landings = 20;
    Store(summary);
    LogValues glider = Flight(6, 3);
    glider.aircraftId = this->glider;
    glider.takeOffType = 1;
    glider.fromId = nowhere;
    glider.toId = nowhere;
    Store(glider);
    LogValues airline = Flight(6, 4);
    airline.commercial = true;
    airline.times = true;
    airline.takeOff = COleDateTime(2024, 6, 4, 22, 0, 0);
    airline.fromId = muc;
    airline.toId = fra;
    airline.ifr = airline.night = true;
    airline.ifrTime = 50;
    airline.ifrAct = 30;
    airline.nightTime = 40;
    airline.nightLandings = 1;
    airline.approaches[0] = 2;
    airline.approaches[3] = 1;
    airline.pax = 3;
    Store(airline);
    // As an older logbook or an earlier import holds them: a meter reading
    // "to" of 0, and a take-off at the minute of the landing.
    LogValues meter = Flight(6, 9);
    meter.fromId = fra;
    meter.toId = muc;
    const long meterId = Store(meter)->GetId();
    LogValues sameMinute = Flight(6, 10);
    sameMinute.fromId = fra;
    sameMinute.toId = fra;
    const long sameMinuteId = Store(sameMinute)->GetId();
    Exec(wxString::Format("UPDATE Log SET Flags=Flags|4,HobbsFrom=5000,HobbsTo=NULL WHERE Id=%ld", meterId));
    Exec(wxString::Format("UPDATE Log SET Flags=Flags|1,TakeOffTime='2024-06-10 10:00:00',FlightDuration=0 "
                          "WHERE Id=%ld",
                          sameMinuteId));
    // Store had already made records for the two flights that were then rewritten by SQL. Emptying
    // the list makes the export take them from the table, with the missing meter reading and the
    // flight duration of 0.
    doc->GetLogData()->FreeAll();
    // A remark an older logbook holds with characters an XML file cannot
    // carry: the file has blanks in their place.
    LogValues control = Flight(6, 11);
    control.fromId = muc;
    control.toId = fra;
    // The form feed and the escape character are the two that XML 1.0 cannot hold, not even as a
    // reference. The hex escape ends at the blank after it; a letter from a to f in that place
    // would be read as part of the number.
    control.comment = L"Rollweg\fA\x1b Piste";
    Store(control);

    // The pattern for every record added here: the unique_ptr owns it until Add has succeeded, and
    // only then lets go, since the list now holds it. If Add fails, ASSERT leaves the test and the
    // pointer still frees the record. Releasing before the check would leak it, and not releasing
    // at all would delete it twice.
    auto shared = std::make_unique<CCost>();
    shared->SetValues(COleDateTime(2024, 6, 5, 0, 0, 0), CCost::TypeShared, {anna, bert}, -4550, "Hangar 'B'");
    ASSERT_TRUE(doc->GetCostData()->Add(shared.get()));
    shared.release();
    auto payment = std::make_unique<CCost>();
    payment->SetValues(COleDateTime(2024, 6, 6, 0, 0, 0), CCost::TypePayment, {}, 10000, CString());
    ASSERT_TRUE(doc->GetCostData()->Add(payment.get()));
    payment.release();
    auto aircraftLog = std::make_unique<CAircraftLog>();
    // After the date come the aircraft, the pilot, the departure and the destination, then the
    // time, 75 minutes of flight, 2 landings, a crew of 1 and 2 passengers. The remark added next
    // gives -1 for the pilot and both airfields, as it names none, and 0 for the numbers.
    aircraftLog->SetValues(false, true, false, -1, COleDateTime(2024, 6, 7, 0, 0, 0), sep, anna, fra, muc,
                           COleDateTime(2024, 6, 7, 8, 15, 0), 75, 2, 1, 2, "Oil checked, 'ok'");
    ASSERT_TRUE(doc->GetAircraftLogData()->Add(aircraftLog.get()));
    aircraftLog.release();
    auto remark = std::make_unique<CAircraftLog>();
    remark->SetValues(true, false, false, -1, COleDateTime(2024, 6, 8, 0, 0, 0), sep, -1, -1, -1,
                      COleDateTime(2024, 6, 8, 0, 0, 0), 0, 0, 0, 0, L"Annual inspection, 'Ōtake'");
    ASSERT_TRUE(doc->GetAircraftLogData()->Add(remark.get()));
    remark.release();
    auto reminder = std::make_unique<CDbEvent>();
    reminder->SetValues("Medical 'class 2'", COleDateTime(2025, 3, 1, 0, 0, 0), true, 14);
    ASSERT_TRUE(doc->GetEventData()->Add(reminder.get()));
    reminder.release();
    auto plain = std::make_unique<CDbEvent>();
    plain->SetValues("SEP check", COleDateTime(2026, 1, 15, 0, 0, 0), false, 0);
    ASSERT_TRUE(doc->GetEventData()->Add(plain.get()));
    plain.release();
    auto note = std::make_unique<CNote>();
    // DEL and a C1 control are characters XML carries: they come back as
    // they stand.
    note->SetComment(L"Ōtake's note\nsecond line 𝄞 \x85\x7f");
    ASSERT_TRUE(doc->GetNoteData()->Add(note.get()));
    note.release();

    const std::string file = dir.File("Export.xml");
    const std::vector<KxXmlReplacement> replaced = ExportTo(doc.get(), file);
    const std::string source = std::string(path.utf8_str());
    // The file is well-formed XML to an independent reader, and the export
    // names the value it wrote otherwise than the logbook holds it.
    ASSERT_EQ(std::system("command -v xmllint >/dev/null 2>&1"), 0)
        << "needs the xmllint program (Debian package libxml2-utils, scripts/setup.sh)";
    // The output of xmllint and its exit code are captured as one text. Exactly "rc=0" and a line
    // break means that it printed nothing and accepted the file; any complaint comes before that
    // line and shows up in the failure.
    EXPECT_EQ("rc=0\n", Capture("xmllint --noout '" + file + "' 2>&1; echo rc=$?"));
    // One replacement is expected, that of the remark with the two control characters. It also
    // shows that the DEL and the C1 control in the note count as carried, since a replacement of
    // those would make a second entry. The attribute is empty because the remark is the text of an
    // element.
    ASSERT_EQ(1u, replaced.size());
    EXPECT_EQ("log", replaced[0].section);
    EXPECT_EQ("note", replaced[0].element);
    EXPECT_EQ("", replaced[0].attribute);
    // The entry is named by the flight's date first, written with the same formatting function as
    // the program uses, so the check holds under whatever date format is in force.
    EXPECT_TRUE(replaced[0].entry.StartsWith(FormatDate(control.date, CString()))) << replaced[0].entry;

    auto target = NewLogbook("Target.mdb");
    CKxDbCommand::ExecuteDirect(target->GetConnection(), "UPDATE Settings SET IsCostActive=1,ActiveModules=1");
    // The settings were changed by SQL, so the target's settings object has to be loaded again.
    // Otherwise the import would go by the values read when the logbook was opened.
    target->GetSettings()->Load(target->GetConnection());
    CImportOptions options = AllKinds();
    CString error;
    // The second argument is the path of a file when the third is true, and the XML text itself
    // when it is false, as in most tests below. The options go in with the kinds to import and
    // come back with the counts.
    ASSERT_TRUE(Import(target.get(), file, true, options, error)) << error;
    // The three numbers of a kind are items read, new and changed. Seven flights were stored
    // above: the first, the summary, the glider, the airline, the meter, the same-minute and the
    // control flight. The aircraft log reads 2 and adds none, because the aircraft just created
    // has its log switched off.
    EXPECT_EQ("log:7/7/0 aircraftlog:2/0/0 costs:2/2/0 aircrafts:2/2/0 types:2/2/0 airfields:4/4/0 persons:5/5/0 "
              "events:2/2/0 notes:1/1/0",
              Counts(options));
    // The new aircraft keeps no aircraft log until the pilot switches it on.
    EXPECT_TRUE(options.AircraftLogSkipped);
    CKxDbCommand::ExecuteDirect(target->GetConnection(), "UPDATE Aircraft SET HasLog=1 WHERE TailNumber='D-EABC'");
    target->GetAircraftData()->FreeAll();
    // The same file once more: now the two aircraft-log entries go in, while the seven flights are
    // recognised and count neither as new nor as changed.
    CImportOptions second = AllKinds();
    ASSERT_TRUE(Import(target.get(), file, true, second, error)) << error;
    EXPECT_EQ(2, second.Counts[KindAircraftLog].New);
    EXPECT_EQ(0, second.Counts[KindLog].New + second.Counts[KindLog].Changed);

    // What the file carries: the remark with blanks.
    auto expected = Dump(source);
    // Brings the expected rows to what the file carried: each form feed and escape character
    // becomes a blank, just as the export wrote it. The inner loop searches from the start again
    // after each replacement and ends because every pass removes one.
    for (std::string& row : expected["Log"])
        for (const char* unheld : {"\f", "\x1b"})
            for (size_t at = row.find(unheld); at != std::string::npos; at = row.find(unheld))
                row[at] = ' ';
    const auto actual = Dump(dir.File("Target.mdb"));
    for (const auto& [table, rows] : expected)
        EXPECT_EQ(rows, actual.at(table)) << table;

    CImportOptions third = AllKinds();
    // The strongest check of the matching: an import that rewrote equal rows, or failed to
    // recognise one, would show a count here even if the tables looked right afterwards. The dump
    // that follows covers the whole logbook in one comparison.
    ASSERT_TRUE(Import(target.get(), file, true, third, error)) << error;
    EXPECT_FALSE(third.HasNewOrChanged()) << Counts(third);
    EXPECT_EQ(expected, Dump(dir.File("Target.mdb")));
    // The target is destroyed when the test returns. The program's current document is a plain
    // pointer, so it is set back to the fixture's document, which outlives the test body.
    QvApp::SetDocument(doc.get());
}

// Rows that the logbook holds although an editor's check across values
// would refuse them today (an earlier import, an older logbook, a night
// landing typed with 00:00), and rows the editors store that the export
// left short: our own export brings each back equal, into a logbook of
// either regulation, and a second import changes nothing.
TEST_F(ExchangeFixture, RowsAnEditorWouldRefuseComeBackEqualIntoEitherRegulation)
{
    // Sources and targets are crossed: one source logbook is exported once, and the file goes into
    // a target of each log type. The rows are written through the record classes here and not by
    // SQL, so a case describes a flight in the same terms as an editor would.
    Configure("LogType=0,ActiveModules=1,IsCostActive=1");
    Exec(wxString::Format("UPDATE Aircraft SET HasLog=1 WHERE Id=%ld", sep));
    // As the editors store them (see the round trip above).
    Exec("UPDATE Airfield SET Comment='' WHERE Comment IS NULL");
    Exec("UPDATE Person SET Name='Bert Copilot' WHERE Name='Bert; Copilot'");
    doc->GetAircraftData()->Requery();
    doc->GetPersonData()->Requery();
    doc->GetAirfieldData()->FreeAll();
    doc->GetPersonData()->FreeAll();
    struct Case
    {
        const char* what;
        // Turns a plain flight from Frankfurt to Muenchen into the case. It runs after the
        // airfields have been set, so a case can replace them, as the summary entries do with -1
        // for none.
        std::function<void(LogValues&)> set;
    };
    const Case cases[] = {
        {"flight time above the block time",
         [](LogValues& v) {
             // A plain flight has 60 minutes, so a block time of 30 is shorter than the flight it
             // should contain. The next case does the same with the time from take-off to landing.
             v.block = true;
             v.blockDuration = 30;
         }},
        {"flight time above take-off to landing",
         [](LogValues& v) {
             v.times = true;
             v.flightDuration = 30;
         }},
        {"night time above the flight time",
         [](LogValues& v) {
             v.night = true;
             v.nightTime = 90;
             v.nightLandings = 1;
         }},
        {"night time above the flight time, within the block time (EASA)",
         [](LogValues& v) {
             // The order of the three times matters here: a flight time of 60, a night time of 70
             // and a block time of 80. The night time passes the flight time but not the block
             // time, which separates this case from the one above with 90 against 60.
             v.block = v.night = true;
             v.blockDuration = 80;
             v.nightTime = 70;
         }},
        {"IFR time above the flight time, actual above IFR",
         [](LogValues& v) {
             // Two limits are passed at once: 90 minutes of IFR in a flight of 60, and 100 actual
             // minutes within those 90. The simulated 5 come on top.
             v.ifr = true;
             v.ifrTime = 90;
             v.ifrAct = 100;
             v.ifrSim = 5;
         }},
        {"a date after today", [](LogValues& v) { v.date = COleDateTime(2099, 1, 1, 0, 0, 0); }},
        {"counter readings backwards",
         [](LogValues& v) {
             v.counter = true;
             v.hobbsFrom = 500;
             v.hobbsTo = 100;
         }},
        {"counter readings equal",
         [](LogValues& v) {
             v.counter = true;
             v.hobbsFrom = v.hobbsTo = 100;
         }},
        {"no times and flight time 0", [](LogValues& v) { v.flightTime = 0; }},
        {"a flight of a day and more", [](LogValues& v) { v.flightTime = 1500; }},
        {"a night landing with 0:00 night time",
         [](LogValues& v) {
             v.night = true;
             v.nightTime = 0;
             v.nightLandings = 1;
         }},
        {"approaches with IFR time 0",
         [this](LogValues& v) {
             v.commercial = v.ifr = true;
             v.approaches[0] = 2;
             v.approaches[4] = 1;
             v.pax = 4;
             v.fromId = muc;
         }},
        {"approaches of a private IFR flight",
         [](LogValues& v) {
             v.ifr = true;
             v.ifrTime = 30;
             v.approaches[2] = 2;
         }},
        {"approaches of a summary entry",
         [](LogValues& v) {
             // A summary entry stands for many flights and names no route, so both airfields are
             // cleared to -1 after the loop had set them.
             v.summary = v.ifr = true;
             v.fromId = v.toId = -1;
             v.ifrTime = 30;
             v.approaches[1] = 3;
         }},
        {"passengers of a commercial summary entry",
         [](LogValues& v) {
             v.summary = v.commercial = true;
             v.fromId = v.toId = -1;
             v.pax = 5;
         }},
        {"a launch kept after the type stopped being a glider",
         [this](LogValues& v) {
             // The launch is stored while the type still counts as a glider. The category is
             // changed only after all rows are in, further down, which leaves this row with a
             // launch that its type no longer offers.
             v.aircraftId = glider;
             v.takeOffType = 1;
         }},
        {"a flight cost charged to nobody",
         [](LogValues& v) {
             v.costInputType = 2;
             v.perHour = 12000;
         }},
        {"a discount threshold without a discount price",
         [this](LogValues& v) {
             v.costInputType = 2;
             v.costPersonId = anna;
             v.perHour = 12000;
             v.discountFrom = 30;
         }},
        // Values within their columns, beyond the editors' limits of a
        // single field (an older version, an earlier import).
        {"approaches above the editor's 99, up to the column's 255",
         [](LogValues& v) {
             // 255 is the most that one byte holds and 100 the first value past the editor's 99,
             // so the two ends of the range between the editor and the column are both covered, in
             // the first and in the last of the approaches set.
             v.ifr = true;
             v.ifrTime = 30;
             v.approaches[0] = 255;
             v.approaches[5] = 100;
         }},
        {"passengers of a commercial flight above the editor's 999",
         [this](LogValues& v) {
             v.commercial = true;
             v.pax = 1000;
             v.fromId = muc;
         }},
        {"passengers of a commercial flight, the column's largest value",
         [this](LogValues& v) {
             v.commercial = true;
             v.pax = INT_MAX;
             v.fromId = muc;
         }},
        {"a flight time above 999:59", [](LogValues& v) { v.flightTime = 60000; }},
        {"a summary entry of the column's largest flight time",
         [](LogValues& v) {
             v.summary = true;
             v.fromId = v.toId = -1;
             // The loop gives the 29 cases the days 1 to 29 of March, so the 30th is not taken by
             // another flight. A case added at the end would be given that day as well.
             v.date = COleDateTime(2024, 3, 30, 0, 0, 0);
             v.flightTime = INT_MAX;
         }},
        {"IFR, actual and simulated IFR time above 999:59",
         [](LogValues& v) {
             v.ifr = true;
             // The editors' 999:59 is 59999 minutes. All four times lie above it, and they still
             // nest: 120000 actual and 65000 simulated are each within 190000 of IFR, and that is
             // within the 200000 of the flight, so this case tests the size of the values and
             // nothing else.
             v.flightTime = 200000;
             v.ifrTime = 190000;
             v.ifrAct = 120000;
             v.ifrSim = 65000;
         }},
        {"night time above 999:59, landings and night landings 255",
         [](LogValues& v) {
             v.night = true;
             v.flightTime = 61000;
             // 60000 minutes are 1000:00, the first value past 999:59. It stays below the flight
             // time of 61000, and the night landings equal the landings, so the row breaks no
             // other rule than the limits of single fields.
             v.nightTime = 60000;
             v.landings = v.nightLandings = 255;
         }},
        // Texts keep their blanks and line breaks, at their ends too.
        {"a remark ending in a line break", [](LogValues& v) { v.comment = "Remark\n"; }},
        {"a remark of lines with blanks, tabs and CR LF at its ends",
         [](LogValues& v) { v.comment = L"  two\r\n lines \u00e4 \U0001F600\t\r\n"; }},
        {"a remark of a line break alone", [](LogValues& v) { v.comment = "\n"; }},
        {"a remark of a blank alone", [](LogValues& v) { v.comment = " "; }},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        // The day is the case's index plus 1, which keeps flights without times apart: they are
        // matched by date, airfields and flight time, and two equal ones would count as one entry.
        // The list can therefore not grow past 31 cases without another month.
        LogValues v = Flight(3, static_cast<int>(i) + 1);
        v.fromId = fra;
        v.toId = muc;
        cases[i].set(v);
        ASSERT_TRUE(Store(v)) << cases[i].what;
    }
    // The aircraft log: a remark dated ahead (the remark dialog takes it),
    // an entry whose flight time passes its landing time of day (one fed
    // from a long flight), one of 0 without times, two with times whose
    // take-off and landing are the same time of day (0 and 24 hours).
    // Crew, passengers, landings and flight times beyond the aircraft-log
    // editor's limits, within their columns: a crew of 0 and above 4,
    // landings above 255, flight times above 999:59.
    const auto addAircraftLog = [&](bool remark, bool times, const COleDateTime& date, int flightTime, int landings = 1,
                                    int crew = 1, int pax = 0) {
        // A remark carries no pilot, airfield or number. An entry is given 9:00 on its date as its
        // landing, and its take-off follows from the flight time, which is how the calls below
        // reach take-offs on an earlier day.
        auto row = std::make_unique<CAircraftLog>();
        if (remark)
            row->SetValues(true, false, false, -1, date, sep, -1, -1, -1, date, 0, 0, 0, 0, "Ahead");
        else
            row->SetValues(false, times, false, -1, date, sep, anna, fra, muc, date + COleDateTimeSpan(0, 9, 0, 0),
                           flightTime, landings, crew, pax, "Entry");
        // A failed ASSERT leaves this lambda and not the test, so the calls after it still run.
        // The row count checked after the export then shows that an entry is missing.
        ASSERT_TRUE(doc->GetAircraftLogData()->Add(row.get()));
        row.release();
    };
    addAircraftLog(true, false, COleDateTime(2099, 2, 1, 0, 0, 0), 0);
    // 1500 minutes are 25 hours. Counted back from a landing at 9:00 on 20 March, the take-off
    // falls at 8:00 on the day before, so the time of day alone does not tell how long the flight
    // was.
    addAircraftLog(false, true, COleDateTime(2024, 3, 20, 0, 0, 0), 1500);
    addAircraftLog(false, false, COleDateTime(2024, 3, 21, 0, 0, 0), 0);
    addAircraftLog(false, false, COleDateTime(2024, 3, 22, 0, 0, 0), 60, 1, 0);
    addAircraftLog(false, false, COleDateTime(2024, 3, 23, 0, 0, 0), 60, 1, 5, 255);
    // A crew of 255 is the largest value of its column, as the refusal of 256 in a later test
    // shows. Landings of the aircraft log are held in a wider column: 256 on the next line and
    // INT_MAX after it must both come back.
    addAircraftLog(false, false, COleDateTime(2024, 3, 24, 0, 0, 0), 60, 1, 255);
    addAircraftLog(false, false, COleDateTime(2024, 3, 25, 0, 0, 0), 60, 256);
    addAircraftLog(false, false, COleDateTime(2024, 3, 26, 0, 0, 0), INT_MAX, INT_MAX);
    addAircraftLog(false, true, COleDateTime(2024, 3, 27, 0, 0, 0), 60000);
    // This entry and the next land at the same time of day as they take off, once after 0 minutes
    // and once after 1440, a full day. Only the stored flight time tells them apart, so an import
    // that worked it out from the two times would make them equal.
    addAircraftLog(false, true, COleDateTime(2024, 3, 28, 0, 0, 0), 0);
    addAircraftLog(false, true, COleDateTime(2024, 3, 29, 0, 0, 0), 1440);
    auto oil = std::make_unique<CAircraftLog>();
    // The text begins with a blank, ends in a line break and holds a CR LF inside. XML turns a raw
    // CR LF into a single line break on reading, so the CR comes back only if the file carries it
    // as a reference.
    oil->SetValues(false, false, false, -1, COleDateTime(2024, 3, 22, 0, 0, 0), sep, anna, fra, muc,
                   COleDateTime(2024, 3, 22, 9, 0, 0), 60, 1, 1, 0, " Oil\r\nchecked\n");
    ASSERT_TRUE(doc->GetAircraftLogData()->Add(oil.get()));
    oil.release();
    // Notes, a cost and an event whose texts begin or end in blanks and
    // line breaks, or are nothing else.
    for (const wchar_t* text : {L"  starts with two blanks", L"\n", L"ends in a line break\r\n", L" \t "})
    {
        auto note = std::make_unique<CNote>();
        note->SetComment(text);
        ASSERT_TRUE(doc->GetNoteData()->Add(note.get()));
        note.release();
    }
    auto cost = std::make_unique<CCost>();
    cost->SetValues(COleDateTime(2024, 3, 23, 0, 0, 0), CCost::TypePayment, {}, 5000, "ends in a blank ");
    ASSERT_TRUE(doc->GetCostData()->Add(cost.get()));
    cost.release();
    auto event = std::make_unique<CDbEvent>();
    event->SetValues(" Medical ", COleDateTime(2025, 3, 1, 0, 0, 0), false, 0);
    ASSERT_TRUE(doc->GetEventData()->Add(event.get()));
    event.release();
    // The eleven calls of addAircraftLog and the oil entry. Whoever adds or removes one has to
    // change this number, which is compared with the source and with the new entries of each
    // target.
    const size_t aircraftLogRows = 12;
    // Done last on purpose: all flights are stored by now, so the change of category reaches the
    // glider flight as a finished row. The list of types is emptied after it, as the change went
    // past it by SQL.
    Exec(wxString::Format("UPDATE Type SET Category=0 WHERE Id=%ld", gliderType));
    doc->GetTypeData()->FreeAll();

    const std::string file = dir.File("Export.xml");
    ExportTo(doc.get(), file);
    // The source is dumped once, before any import runs, and serves as the measure for both
    // targets. The two size checks make sure that every case really became a row; otherwise a case
    // that was lost early would pass unseen.
    const auto expected = Dump(std::string(path.utf8_str()));
    ASSERT_EQ(std::size(cases), expected.at("Log").size());
    ASSERT_EQ(aircraftLogRows, expected.at("AircraftLog").size());
    for (int logType : {0, 1})
    {
        SCOPED_TRACE(logType == 0 ? "into an EASA logbook" : "into a FAR logbook");
        const std::string name = "Target" + std::to_string(logType) + ".mdb";
        auto target = NewLogbook(name);
        CKxDbCommand::ExecuteDirect(target->GetConnection(),
                                    wxString::Format("UPDATE Settings SET LogType=%d,IsCostActive=1", logType));
        target->GetSettings()->Load(target->GetConnection());
        CImportOptions options = AllKinds();
        CString error;
        // The result is kept and not asserted, so that the comparison of rows below still runs
        // after a failure and tells which rows are lacking. The later imports are joined to it
        // with && and do not start once one has failed.
        bool ok = Import(target.get(), file, true, options, error);
        EXPECT_TRUE(ok) << error;
        // The new aircraft keeps a log once the pilot switches it on.
        CKxDbCommand::ExecuteDirect(target->GetConnection(), "UPDATE Aircraft SET HasLog=1 WHERE TailNumber='D-EABC'");
        target->GetAircraftData()->FreeAll();
        CImportOptions second = AllKinds();
        ok = ok && Import(target.get(), file, true, second, error);
        EXPECT_TRUE(ok) << error;
        // All twelve entries arrive with the second import, since the first one skipped them for
        // an aircraft without a log. A number below twelve means that an entry was refused or
        // taken for another.
        EXPECT_EQ(static_cast<int>(aircraftLogRows), second.Counts[KindAircraftLog].New);
        // Row by row, each table as the logbook file holds it.
        const auto actual = Dump(dir.File(name));
        for (const auto& [table, rows] : expected)
        {
            const std::vector<std::string>& got = actual.at(table);
            EXPECT_EQ(rows.size(), got.size()) << table;
            // Each expected row is searched on its own, whatever its place, and a missing one is
            // printed whole. Comparing the two lists at once would say that they differ, but bury
            // the row in question among all the others.
            for (const std::string& row : rows)
                EXPECT_NE(got.end(), std::find(got.begin(), got.end(), row)) << table << " lacks the row " << row;
        }
        CImportOptions third = AllKinds();
        EXPECT_TRUE(ok && Import(target.get(), file, true, third, error)) << error;
        EXPECT_FALSE(third.HasNewOrChanged()) << Counts(third);
    }
    QvApp::SetDocument(doc.get());
}

// The cabin-crew role is written whenever a person holds it, whatever the
// licence: export then import keeps every person as stored, and importing a
// logbook's own export into itself changes nothing.
TEST_F(ExchangeFixture, CabinRoleSurvivesTheRoundTripUnderAPrivateLicence)
{
    // States what the test rests on. If the fixture's settings ever changed to a commercial
    // licence, the cabin role would be a matter of course and the round trip would prove nothing,
    // so the test stops here.
    ASSERT_FALSE(doc->GetSettings()->IsCommercial());
    // Both roles are set as bits of one number and written by SQL, past the person editor. The
    // list of persons is emptied and read again below, so that the export sees the changed flags.
    Exec(wxString::Format("UPDATE Person SET Flags=%d WHERE Id=%ld", CPerson::RoleCabinCrew | CPerson::RolePassenger,
                          carl));
    // No person separator inside a name (the import turns it into ",").
    Exec("UPDATE Person SET Name='Bert Copilot' WHERE Name='Bert; Copilot'");
    doc->GetPersonData()->FreeAll();
    doc->GetPersonData()->Requery();
    LogValues airline = Flight(6, 4);
    airline.commercial = true;
    airline.times = true;
    airline.takeOff = COleDateTime(2024, 6, 4, 22, 0, 0);
    airline.passengers = {carl};
    airline.fromId = muc;
    airline.toId = fra;
    Store(airline);

    const std::string file = dir.File("Export.xml");
    ExportTo(doc.get(), file);
    auto target = NewLogbook("Target.mdb");
    CImportOptions options = AllKinds();
    CString error;
    ASSERT_TRUE(Import(target.get(), file, true, options, error)) << error;
    EXPECT_EQ(Dump(std::string(path.utf8_str()))["Person"], Dump(dir.File("Target.mdb"))["Person"]);
    // The order of these two lines matters: the current document is switched back first, and only
    // then is the target destroyed. The other way round, the program would point to a document
    // that no longer exists.
    QvApp::SetDocument(doc.get());
    target.reset();

    // The file goes back into the logbook it was exported from. Only the persons are held to
    // account here; a role dropped on the way out would make carl differ from the file and count
    // as changed.
    CImportOptions itself = AllKinds();
    ASSERT_TRUE(Import(doc.get(), file, true, itself, error)) << error;
    EXPECT_EQ(0, itself.Counts[KindPerson].New + itself.Counts[KindPerson].Changed) << Counts(itself);
}

// Goes through three stages that a file can fail at: the check of its text without a logbook, the
// length of its source id, and single items during an import. After each refusal that could have
// touched the logbook, its total number of rows must be the one taken at the start.
TEST_F(ExchangeFixture, BrokenFilesGiveAClearMessageAndLoseNothing)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        // The test searches for this piece anywhere in the message, so that the wording around it
        // can change without breaking the case.
        const char* message; // part of the message
    };
    // The file cut off ends after 200 bytes. Declaration and root tag take 149 of them, so the
    // text breaks off 51 bytes into the item, within the end tag of the aircraft. The empty file
    // gets the same message as one with a foreign root, not the one about its form.
    const Case cases[] = {
        {"not this program's file", std::string(kHeader) + "<other/>", "does not belong to Quillaven"},
        {"wrong version",
         std::string(kHeader) + "<quillaven version=\"2.00\" creator=\"x\" uuid=\"u\" "
                                "mod=\"2024-05-01T08:00:00Z\"/>",
         "version of the XML file is not correct"},
        {"root without mod", std::string(kHeader) + "<quillaven version=\"2.0\" creator=\"x\" uuid=\"u\"/>",
         "not well-formed"},
        {"cut off", Root(LogItem(1, "2024-05-01", "", "")).substr(0, 200), "not well-formed"},
        {"empty", "", "does not belong to Quillaven"},
    };
    const long before = TotalRows(std::string(path.utf8_str()));
    for (const Case& c : cases)
    {
        CQuillavenImportInfo check(0, nullptr, nullptr);
        CString error;
        EXPECT_FALSE(check.ParseBytes(c.bytes, error)) << c.what;
        EXPECT_NE(wxNOT_FOUND, error.Find(c.message)) << c.what << ": " << error;
    }
    // A source id longer than the logbook keeps is refused by name, in the
    // check of the file and in the import, and stores nothing.
    const std::string longUuid(37, 'u');
    {
        // The usual text form of a UUID has 32 hex digits and 4 hyphens, 36 characters in all, so
        // 37 is the first length that does not fit. The body is empty here to show that the id
        // alone is enough for the refusal.
        CQuillavenImportInfo check(0, nullptr, nullptr);
        CString error;
        EXPECT_FALSE(check.ParseBytes(Root("", longUuid), error));
        EXPECT_EQ("File id (uuid): at most 36 characters; the file has 37.", error);
        CImportOptions options = AllKinds();
        // The file holds a sound flight this time. It must not be stored either, since the source
        // id is judged before any item is.
        EXPECT_FALSE(Import(doc.get(), Root("<log>" + LogItem(1, "2024-05-01", "", "") + "</log>", longUuid), false,
                            options, error));
        EXPECT_EQ("File id (uuid): at most 36 characters; the file has 37.", error);
        EXPECT_EQ(before, TotalRows(std::string(path.utf8_str())));
    }
    // In import mode a bad item stops with the parser's text naming it.
    const struct
    {
        const char* what;
        std::string item;
        const char* message;
    } items[] = {
        {"id with letters", "<log><item id=\"1x\" date=\"2024-05-01\"><aircraft>D-EABC</aircraft></item></log>",
         "Number of the entry (id): \"1x\" is not a number."},
        {"bad boolean", "<log>" + LogItem(1, "2024-05-01", "", "<extended>maybe</extended>") + "</log>",
         "X-Country > 100km: \"maybe\" is neither yes nor no"},
        {"no pilot",
         "<log>" + LogItem(1, "2024-05-01", "", "").replace(LogItem(1, "2024-05-01", "", "").find("<pic>"), 20, "") +
             "</log>",
         "Pilot (PIC) is missing."},
    };
    // Each of these files is well-formed and has a sound source id, so it gets as far as its one
    // item. The refusal has to name the value as the pilot knows it, such as "Pilot (PIC)", and
    // what the file holds there.
    for (const auto& c : items)
    {
        CImportOptions options = AllKinds();
        CString error;
        EXPECT_FALSE(Import(doc.get(), Root(c.item), false, options, error)) << c.what;
        EXPECT_NE(wxNOT_FOUND, error.Find(c.message)) << c.what << ": " << error;
        EXPECT_EQ(before, TotalRows(std::string(path.utf8_str()))) << c.what;
    }
}

// Values a file written by hand may hold are stored whole, as the file gives
// them: a "-" after the digits makes the number negative, a character
// reference of any code point stores its character, and a text of several
// lines written as they are (no reference in it) keeps every line.
TEST_F(ExchangeFixture, ValuesAreStoredAsTheFileGivesThem)
{
    Configure("IsCostActive=1");
    // Two ways to write one character are mixed on purpose: &#128512; in decimal and &#x1F600; in
    // hex are the same code point, and &#8364; is the euro sign. The last note has one CR LF and
    // one plain line break, both written raw.
    const std::string body =
        "<airfields><item name=\"Kapstadt\" icao=\"FACT\"><pos lat=\"33.9-\" lon=\"18.6\"/></item></airfields>"
        "<persons><item name=\"Zo&#8364;\"/></persons>"
        "<costs><item id=\"7\" type=\"1\" date=\"2024-05-02\"><value>12345-</value>"
        "<note>Hangar\nand fuel</note></item></costs>"
        "<notes><item id=\"8\">Smile &#128512; for &#8364;5 &#x1F600;</item>"
        "<item id=\"9\">first line\r\nsecond line\nlast line</item></notes>";
    CImportOptions options = AllKinds();
    CString error;
    ASSERT_TRUE(Import(doc.get(), Root(body, "uuid-values"), false, options, error)) << error;
    const std::string file = std::string(path.utf8_str());
    // The minus behind the digits has moved to the front: "33.9-" is stored as -33.9, and the cost
    // of "12345-" as -12345 in the check that follows.
    EXPECT_EQ("-33.9", StoredText(file, "SELECT Latitude FROM Airfield WHERE IcaoCode='FACT'"));
    EXPECT_EQ("-12345", StoredText(file, "SELECT CostValue FROM Cost WHERE ForeignId=7"));
    // The literal is split after \xAC because a hex escape takes every hex digit that follows it,
    // and the 5 of the text would be swallowed. The two emoji are compared as their four bytes of
    // UTF-8.
    EXPECT_EQ("Smile \xF0\x9F\x98\x80 for \xE2\x82\xAC"
              "5 \xF0\x9F\x98\x80",
              StoredText(file, "SELECT Comment FROM Comment WHERE ForeignId=8"));
    // The CR LF of the file has become a single line break, as XML prescribes for raw line ends,
    // and the three lines are all there.
    EXPECT_EQ("first line\nsecond line\nlast line", StoredText(file, "SELECT Comment FROM Comment WHERE ForeignId=9"));
    EXPECT_EQ("Hangar\nand fuel", StoredText(file, "SELECT Comment FROM Cost WHERE ForeignId=7"));
    EXPECT_EQ("1", StoredText(file, "SELECT COUNT(*) FROM Person WHERE Name='Zo\xE2\x82\xAC'"));
}

// A note, a flight's note and an aircraft's comment of megabytes are stored
// whole, every character as the file gives it (references resolved,
// quotes, characters beyond the basic plane, line breaks); a file that
// changes the note rewrites it whole, and the same file again changes
// nothing.
TEST_F(ExchangeFixture, LongNotesAreStoredWhole)
{
    // The piece as the file writes it and, below, as the logbook must hold it: &amp; becomes &,
    // and &#8364; becomes the three bytes of the euro sign. The literals are split after \xB6
    // because the e that follows is a hex digit.
    const std::string piece = "Platzrunden mit Fluglehrer, B\xC3\xB6"
                              "en &amp; Querwind aus West; Pilot's \xF0\x9F\x98\x80 &#8364;5\n";
    const std::string text = "Platzrunden mit Fluglehrer, B\xC3\xB6"
                             "en & Querwind aus West; Pilot's \xF0\x9F\x98\x80 \xE2\x82\xAC"
                             "5\n";
    std::string inFile, expected;
    // One stored piece has 73 bytes, so 40000 of them make 2,920,000 bytes; in the file a piece
    // has 81, as its two references are longer. The pieces put references, quotes and characters
    // of several bytes at ever new offsets, so a reader that works in blocks meets them at its
    // block ends.
    for (int i = 0; i < 40000; ++i)
    {
        inFile += piece;
        expected += text;
    }
    // Only the text of the note item varies between the steps. The source id, the item ids and the
    // two other long notes stay the same, so a change counted in a step can come from that note
    // alone.
    const auto file = [&](const std::string& note) {
        return Root("<aircrafts><item name=\"D-EABC\"><type>C172</type><note>" + inFile +
                        "</note></item></aircrafts><log>" +
                        LogItem(1, "2024-05-01", "", "<note>" + inFile + "</note>") + "</log><notes><item id=\"3\">" +
                        note + "</item></notes>",
                    "uuid-long-notes");
    };
    const std::string logbook = std::string(path.utf8_str());
    struct Step
    {
        const char* what;
        std::string note; // in the file
        std::string stored; // the note as the logbook holds it afterwards
        int newNotes, changedNotes;
    };
    // The steps build on each other in one logbook: the second needs the note of the first, and
    // the third repeats the second. Appending "Ende" puts the difference in the last four bytes of
    // almost 3 MB, where a comparison of the beginnings alone would miss it.
    const Step steps[] = {
        {"the first import", inFile, expected, 1, 0},
        {"the note changed at its end", inFile + "Ende", expected + "Ende", 0, 1},
        {"the same file again", inFile + "Ende", expected + "Ende", 0, 0},
    };
    for (const Step& step : steps)
    {
        CImportOptions options = AllKinds();
        CString error;
        ASSERT_TRUE(Import(doc.get(), file(step.note), false, options, error)) << step.what << ": " << error;
        EXPECT_EQ(step.newNotes, options.Counts[KindNote].New) << step.what;
        EXPECT_EQ(step.changedNotes, options.Counts[KindNote].Changed) << step.what;
        const std::string note = StoredText(logbook, "SELECT Comment FROM Comment WHERE ForeignId=3");
        EXPECT_EQ(step.stored.size(), note.size()) << step.what;
        // The texts are compared inside EXPECT_TRUE, after their sizes, so that a failure prints
        // two numbers and the step, and not megabytes of text. The two notes below are checked in
        // the same way.
        EXPECT_TRUE(note == step.stored) << step.what;
        const std::string flightNote = StoredText(logbook, "SELECT Comment FROM Log WHERE ForeignId=1");
        EXPECT_EQ(expected.size(), flightNote.size()) << step.what;
        EXPECT_TRUE(flightNote == expected) << step.what;
        const std::string aircraftNote = StoredText(logbook, "SELECT Comment FROM Aircraft WHERE TailNumber='D-EABC'");
        EXPECT_EQ(expected.size(), aircraftNote.size()) << step.what;
        EXPECT_TRUE(aircraftNote == expected) << step.what;
        // Counts the notes in the table: the changed note must have replaced its row and not
        // joined it as a second one.
        EXPECT_EQ("1", StoredText(logbook, "SELECT COUNT(*) FROM Comment")) << step.what;
    }
}

// Stores three flights by hand and lets files describe them again. The key depends on what a
// flight has: its take-off time, without that its off-block time, and without both its date,
// airfields and flight time. Equal values leave the row as it is but for its mark, other values
// rewrite it, and two rows with one key stop the import.
TEST_F(ExchangeFixture, DuplicateRules)
{
    Configure("IsCostActive=1");
    // Stored by hand (no ForeignId): a flight with times, one with block
    // times only, one with neither, a cost and an event.
    LogValues timed = Flight(5, 1);
    timed.times = true;
    timed.takeOff = COleDateTime(2024, 5, 1, 10, 0, 0);
    timed.fromId = fra;
    timed.toId = muc;
    Store(timed);
    LogValues block = Flight(5, 2);
    block.block = true;
    block.offBlock = COleDateTime(2024, 5, 2, 9, 0, 0);
    block.blockDuration = 70;
    block.fromId = fra;
    block.toId = muc;
    Store(block);
    LogValues bare = Flight(5, 3);
    bare.fromId = fra;
    bare.toId = muc;
    Store(bare);
    // Taken after the three flights are in, so the check at the end counts just what the files
    // added.
    const long storedLogs = Count("SELECT COUNT(*) FROM Log");

    struct Case
    {
        const char* what;
        std::string body;
        int logNew, logChanged;
        bool ok;
    };
    // The cases run in this order on one logbook, and the second changes what the first found.
    // Where a case alters an item, LogItem appears twice with equal arguments: once as the text to
    // change and once to find the place. Just two cases expect a new flight: the one with 61
    // minutes instead of 60, and the one dated 4 May.
    const Case cases[] = {
        {"same take-off time, same values: found, only marked",
         "<log>" + LogItem(7, "2024-05-01", " takeoff=\"10:00\" landing=\"11:00\"", "") + "</log>", 0, 0, true},
        {"same take-off time, other landings: rewritten",
         "<log>" +
             LogItem(7, "2024-05-01", " takeoff=\"10:00\" landing=\"11:00\"", "")
                 .replace(LogItem(7, "2024-05-01", " takeoff=\"10:00\" landing=\"11:00\"", "").find("<landings>1"), 11,
                          "<landings>3") +
             "</log>",
         0, 1, true},
        {"block times only: matched by off-block time",
         "<log>" + LogItem(8, "2024-05-02", " off=\"09:00\" on=\"10:10\"", "") + "</log>", 0, 0, true},
        {"neither: matched by date, airfields and flight time", "<log>" + LogItem(9, "2024-05-03", "", "") + "</log>",
         0, 0, true},
        {"neither, other flight time: new",
         "<log>" +
             LogItem(10, "2024-05-03", "", "").replace(LogItem(10, "2024-05-03", "", "").find(">60<"), 4, ">61<") +
             "</log>",
         1, 0, true},
        {"pilot name in other letter case is the same person",
         "<log>" + LogItem(11, "2024-05-04", "", "", "ANNA PILOT") + "</log>", 1, 0, true},
    };
    for (const Case& c : cases)
    {
        CImportOptions options = AllKinds();
        CString error;
        EXPECT_EQ(c.ok, Import(doc.get(), Root(c.body), false, options, error)) << c.what << ": " << error;
        EXPECT_EQ(c.logNew, options.Counts[KindLog].New) << c.what;
        EXPECT_EQ(c.logChanged, options.Counts[KindLog].Changed) << c.what;
        // Each case comes from another source, so earlier ForeignIds are cleared.
        Exec("UPDATE Settings SET ForeignUUId=NULL");
        // The uuid was cleared by SQL, so the settings in memory have to follow. Without this the
        // next file would still look like one from the same source and could be matched by its id.
        doc->GetSettings()->Load(Connection());
    }
    // The number of persons stays at the fixture's four: "ANNA PILOT" was found as Anna Pilot and
    // made no fifth. The flights grew by the two that the cases expect as new.
    EXPECT_EQ(4, Count("SELECT COUNT(*) FROM Person"));
    EXPECT_EQ(storedLogs + 2, Count("SELECT COUNT(*) FROM Log"));

    // Two rows with the same take-off time: the item is ambiguous and stops.
    Store(timed);
    // The flight stored again a moment ago has the take-off time of the first, 10:00 on 1 May. The
    // item could mean either of them, and the import refuses to pick one.
    CImportOptions options = AllKinds();
    CString error;
    EXPECT_FALSE(Import(doc.get(),
                        Root("<log>" + LogItem(7, "2024-05-01", " takeoff=\"10:00\" landing=\"11:00\"", "") + "</log>"),
                        false, options, error));
    EXPECT_NE(wxNOT_FOUND, error.Find("more than one")) << error;
}

// A second master-data item or event with a key of an earlier one in the
// same file (letter case ignored, as the logbook compares them) is refused
// by name, as a second entry with one id is: it would silently rewrite the
// first, and every entry that names it would take the second's values. The
// first item stays stored as the file gives it.
TEST_F(ExchangeFixture, ASecondItemWithOneKeyIsRefusedByName)
{
    // The texts of the messages are given apart from the state of the logbook: reason and entry
    // describe the second item, while the query looks for the first one with a value that only it
    // has, such as the type C172 or the latitude 50. If the second had overwritten it, the count
    // would be 0.
    struct Case
    {
        const char* what;
        std::string body;
        const char* reason;
        const char* entry;
        const char* firstStored; // SQL counting the first item as stored: 1
    };
    const Case cases[] = {
        {"an aircraft twice, as C172 and as B737",
         "<aircrafts><item name=\"D-EDUP\"><type>C172</type></item><item name=\"D-EDUP\"><type>B737</type></item>"
         "</aircrafts><log>" +
             WithAircraft(LogItem(1, "2024-06-01", "", ""), "D-EDUP") + "</log>",
         "Tail number: \"D-EDUP\" is already held by an earlier item of this file.", "Aircraft: D-EDUP",
         "SELECT COUNT(*) FROM Aircraft a JOIN Type t ON t.Id=a.TypeId WHERE a.TailNumber='D-EDUP' AND t.Name='C172'"},
        {"an aircraft twice in other letter case",
         "<aircrafts><item name=\"D-ECAS\"><type>C172</type></item><item name=\"d-ecas\"><type>C172</type></item>"
         "</aircrafts>",
         "Tail number: \"d-ecas\" is already held by an earlier item of this file.", "Aircraft: d-ecas",
         "SELECT COUNT(*) FROM Aircraft WHERE TailNumber='D-ECAS'"},
        {"a type twice",
         "<types><item name=\"Dup1\"><category>0</category></item><item name=\"DUP1\"><category>1</category>"
         "</item></types>",
         "Type: \"DUP1\" is already held by an earlier item of this file.", "Types: DUP1",
         "SELECT COUNT(*) FROM Type WHERE Name='Dup1' AND Category=0"},
        {"an airfield twice",
         "<airfields><item name=\"Dupfeld\"><pos lat=\"50\" lon=\"8\"/></item><item name=\"dupfeld\"><pos "
         "lat=\"51\" lon=\"9\"/></item></airfields>",
         "Name: \"dupfeld\" is already held by an earlier item of this file.", "Airfields: dupfeld",
         "SELECT COUNT(*) FROM Airfield WHERE Name='Dupfeld' AND Latitude=50"},
        {"two airfields of one ICAO code",
         "<airfields><item name=\"Icaofeld\" icao=\"EDQQ\"/><item name=\"Anderfeld\" icao=\"edqq\"/></airfields>",
         "ICAO code: \"edqq\" is already held by an earlier item of this file.", "Airfields: Anderfeld",
         "SELECT COUNT(*) FROM Airfield WHERE Name='Icaofeld' AND IcaoCode='EDQQ'"},
        {"two airfields of one IATA code",
         "<airfields><item name=\"Iatafeld\" iata=\"QQX\"/><item name=\"Zweitfeld\" iata=\"QQX\"/></airfields>",
         "IATA code: \"QQX\" is already held by an earlier item of this file.", "Airfields: Zweitfeld",
         "SELECT COUNT(*) FROM Airfield WHERE Name='Iatafeld' AND IataCode='QQX'"},
        {"a person twice",
         "<persons><item name=\"Dora Dup\"><instructor>1</instructor></item><item name=\"DORA DUP\"><student>1"
         "</student></item></persons>",
         "Name: \"DORA DUP\" is already held by an earlier item of this file.", "Persons: DORA DUP",
         "SELECT COUNT(*) FROM Person WHERE Name='Dora Dup' AND Flags<>0"},
        // An event is found by its text as well.
        {"two events of one text",
         "<events><item id=\"1\" event=\"Medical\">2025-01-01</item><item id=\"2\" event=\"Medical\">2026-03-01"
         "</item></events>",
         "Event: \"Medical\" is already held by an earlier item of this file.", "Events: 03/01/2026 Medical",
         "SELECT COUNT(*) FROM Event WHERE Event='Medical' AND EventDate LIKE '2025-01-01%'"},
    };
    const std::string file = std::string(path.utf8_str());
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        // Taken anew for each case, as every file leaves its first item behind. The total may grow
        // by one row alone, which also means that the first item brings nothing else along; the
        // type C172 of the aircraft is already in the logbook.
        const long rows = TotalRows(file);
        CImportOptions options = AllKinds();
        CString error;
        EXPECT_FALSE(Import(doc.get(), Root(c.body, "uuid-dup-" + std::to_string(i)), false, options, error));
        EXPECT_NE(wxNOT_FOUND, error.Find(c.reason)) << error;
        // The message must begin with the refused entry, named as the list shows it, and StoppedAt
        // must hold that same name without the text around it. For events the name starts with the
        // date in US order: 03/01/2026 is the first of March.
        EXPECT_TRUE(error.StartsWith(wxString("The item \"") + c.entry + "\" was refused")) << error;
        EXPECT_EQ(wxString(c.entry), options.StoppedAt);
        EXPECT_EQ(1, Count(c.firstStored));
        // Nothing of the second item, and no entry after it.
        EXPECT_EQ(rows + 1, TotalRows(file));
    }
}

// Shows both sides of the source id. Files with one uuid find their entries again by id even when
// the key values have changed; a file with another uuid first clears the ids kept in the logbook,
// since equal numbers from two sources do not mean equal entries.
TEST_F(ExchangeFixture, SameSourceMatchesByForeignIdAndAnotherSourceClearsThem)
{
    const std::string body = "<log>" + LogItem(41, "2024-05-01", " takeoff=\"10:00\" landing=\"11:00\"", "") +
                             "</log><notes><item id=\"5\">Note A</item></notes>"
                             "<events><item id=\"6\" event=\"Medical\">2025-01-01</item></events>";
    CImportOptions options = AllKinds();
    CString error;
    ASSERT_TRUE(Import(doc.get(), Root(body), false, options, error)) << error;
    EXPECT_EQ("41", Value("SELECT ForeignId FROM Log"));
    // The same source, the flight moved by an hour: found by its ForeignId.
    std::string moved = body;
    // Moves the flight from 10:00 to 11:00 and its landing from 11:00 to 12:00. After the first
    // step the text 11:00 occurs twice, so the second step searches for it together with the
    // attribute name, 14 characters in all. Without that it would hit the take-off again.
    moved.replace(moved.find("10:00"), 5, "11:00");
    moved.replace(moved.find("landing=\"11:00"), 14, "landing=\"12:00");
    CImportOptions again = AllKinds();
    ASSERT_TRUE(Import(doc.get(), Root(moved), false, again, error)) << error;
    // The take-off time no longer matches the stored one, so a search by time would have added a
    // second flight. Changed is 1 and the table still has one row: the id 41 has led to it.
    EXPECT_EQ(1, again.Counts[KindLog].Changed);
    EXPECT_EQ(1, Count("SELECT COUNT(*) FROM Log"));
    // Another source: ForeignIds cleared in Log, Comment and Event; its
    // event of the same text is found by the text.
    CImportOptions other = AllKinds();
    ASSERT_TRUE(Import(doc.get(),
                       Root("<events><item id=\"9\" event=\"MEDICAL\">2025-02-01</item></events>",
                            "99999999-2222-3333-4444-555555555555"),
                       false, other, error))
        << error;
    // The file of the other source has no flight and no note, and their ids are gone all the same:
    // the clearing covers the tables and not just the entries that the file names.
    EXPECT_EQ("<null>", Value("SELECT ForeignId FROM Log"));
    EXPECT_EQ("<null>", Value("SELECT ForeignId FROM Comment"));
    // "MEDICAL" finds "Medical" because letter case does not count, and the other date makes it a
    // change. The row then takes the id 9 of the new source.
    EXPECT_EQ(1, other.Counts[KindEvent].Changed);
    EXPECT_EQ(1, Count("SELECT COUNT(*) FROM Event"));
    EXPECT_EQ("9", Value("SELECT ForeignId FROM Event"));
}

// Two logbooks whose events share an id, imported in turn, events alone
// from the second: each file finds its own event by its text, never the
// other logbook's event by the id, and every row keeps its text and date.
TEST_F(ExchangeFixture, EventsOfTwoLogbooksSharingAnIdKeepTheirOwnRows)
{
    const std::string a = Root("<events><item id=\"5\" event=\"Checkride A\">2025-03-01</item></events>"
                               "<notes><item id=\"1\">Note A</item></notes>",
                               "aaaaaaaa-2222-3333-4444-555555555555");
    const std::string b = Root("<events><item id=\"5\" event=\"Seminar B\">2025-09-01</item></events>",
                               "bbbbbbbb-2222-3333-4444-555555555555");
    const struct
    {
        // A reference and not a copy, because the loop compares the address of this member with
        // that of a to learn which of the two files it has.
        const std::string& file;
        // Each file finds its event missing once. In the third and fourth run the ids in the
        // logbook belong to the other source, so the event can be found by its text alone, and it
        // must be.
        int newEvents;
    } runs[] = {{a, 1}, {b, 1}, {a, 0}, {b, 0}};
    for (size_t i = 0; i < std::size(runs); ++i)
    {
        SCOPED_TRACE(i);
        // The last two flags stand for events and notes. Events are on in every run, notes only
        // for file a, so file b changes the source of the logbook while it imports nothing but
        // events.
        CImportOptions options(false, false, false, false, false, false, false, true, &runs[i].file == &a, 0);
        CString error;
        ASSERT_TRUE(Import(doc.get(), runs[i].file, false, options, error)) << error;
        EXPECT_EQ(runs[i].newEvents, options.Counts[KindEvent].New);
        EXPECT_EQ(0, options.Counts[KindEvent].Changed);
        // The comparison i == 0 counts as 1 or 0: one event after the first run, two after each
        // later one. A third row would mean that an event was added again; a lost one would mean
        // that the shared id 5 had led to the wrong row.
        EXPECT_EQ(2 - (i == 0), Count("SELECT COUNT(*) FROM Event"));
        EXPECT_EQ("2025-03-01", Value("SELECT substr(EventDate,1,10) FROM Event WHERE Event='Checkride A'"));
    }
    EXPECT_EQ("2025-09-01", Value("SELECT substr(EventDate,1,10) FROM Event WHERE Event='Seminar B'"));
}

// Flights of an earlier import from the same source, whose passengers or
// cost bearer differ in the logbook from the file, are found and rewritten;
// the flights still equal are left alone.
TEST_F(ExchangeFixture, SameSourceRewritesFlightsWhosePassengersOrCostBearerDiffer)
{
    Configure("IsCostActive=1");
    const std::string cost = "<cost type=\"2\" name=\"Cora Bearer\" hourly=\"12000\"/>";
    // Three flights with the same passenger and the same cost bearer, who are both new to the
    // logbook. One will have its passenger changed, one its cost bearer, and flight 63 stays as it
    // is to show that equal flights are not rewritten along with the others.
    const std::string body =
        "<log>" + LogItem(61, "2024-07-01", " takeoff=\"10:00\" landing=\"11:00\"", "<person>Pia Pax</person>" + cost) +
        LogItem(62, "2024-07-02", " takeoff=\"10:00\" landing=\"11:00\"", "<person>Pia Pax</person>" + cost) +
        LogItem(63, "2024-07-03", " takeoff=\"10:00\" landing=\"11:00\"", "<person>Pia Pax</person>" + cost) + "</log>";
    CImportOptions options = AllKinds();
    CString error;
    ASSERT_TRUE(Import(doc.get(), Root(body), false, options, error)) << error;
    ASSERT_EQ(3, options.Counts[KindLog].New);
    // The ids of the two persons made by the first import, read now so that the checks after the
    // second one compare with them and not with the names.
    const CString pia = Value("SELECT Id FROM Person WHERE Name='Pia Pax'");
    const CString cora = Value("SELECT Id FROM Person WHERE Name='Cora Bearer'");
    // Changed behind the program's back: another passenger on 61, another
    // cost bearer on 62.
    Exec(wxString::Format("UPDATE LogPax SET PersonId=%ld WHERE LogId=(SELECT Id FROM Log WHERE ForeignId=61)", anna));
    Exec(wxString::Format("UPDATE CostPerson SET PersonId=%ld WHERE CostId=(SELECT CostId FROM Log WHERE "
                          "ForeignId=62)",
                          anna));
    // Both lists may still hold the flights and their costs with the old persons. They are
    // emptied, so that the comparison with the file meets what the tables now say.
    doc->GetLogData()->FreeAll();
    doc->GetCostData()->FreeAll();

    CImportOptions again = AllKinds();
    ASSERT_TRUE(Import(doc.get(), Root(body), false, again, error)) << error;
    EXPECT_EQ(0, again.Counts[KindLog].New);
    // Two of three: the passenger of 61 and the cost bearer of 62 differ, although every value in
    // the flight's own row is equal. Comparing the rows of Log alone would find no difference.
    EXPECT_EQ(2, again.Counts[KindLog].Changed);
    EXPECT_EQ(3, Count("SELECT COUNT(*) FROM Log"));
    // All three flights are checked, the untouched one as well: each must again have Pia Pax as
    // its passenger and Cora Bearer as the one who bears the cost.
    for (int foreignId : {61, 62, 63})
    {
        EXPECT_EQ(pia, Value(wxString::Format("SELECT PersonId FROM LogPax WHERE LogId=(SELECT Id FROM Log WHERE "
                                              "ForeignId=%d)",
                                              foreignId)))
            << foreignId;
        EXPECT_EQ(cora, Value(wxString::Format("SELECT PersonId FROM CostPerson WHERE CostId=(SELECT CostId FROM "
                                               "Log WHERE ForeignId=%d)",
                                               foreignId)))
            << foreignId;
    }
    CImportOptions third = AllKinds();
    ASSERT_TRUE(Import(doc.get(), Root(body), false, third, error)) << error;
    EXPECT_FALSE(third.HasNewOrChanged()) << Counts(third);
}

// Stops the import in several ways and looks each time at three things: what was stored before the
// fault, what the refused item had begun to add, and whether the counts handed back agree with the
// tables. The parts share one logbook, so later ones compare with a number taken just before or
// look for names of their own.
TEST_F(ExchangeFixture, AStopKeepsEarlierItemsAndNothingOfThePendingOne)
{
    // The second flight names a new person and a new aircraft, then a cost
    // of type 4 stops the import: the first flight stays, the second
    // flight's master data does not.
    const std::string body =
        "<log>" + LogItem(1, "2024-05-01", "", "") +
        WithAircraft(LogItem(2, "2024-05-02", "", "", "Neu Person"), "D-ENEW") +
        "</log><costs><item id=\"3\" type=\"4\" date=\"2024-05-01\"><value>5</value></item></costs>";
    CImportOptions options = AllKinds();
    CString error;
    EXPECT_FALSE(Import(doc.get(), Root(body), false, options, error));
    EXPECT_NE(wxNOT_FOUND, error.Find("The item \"Costs: ")) << error;
    EXPECT_NE(wxNOT_FOUND, error.Find("Cost type: 4 is the cost row of a flight")) << error;
    // Both flights were complete before the cost item was reached, so both are kept, and with the
    // second the aircraft D-ENEW that it brought in. Just the cost is missing; rows of cost type 4
    // are left out of the count because they belong to flights.
    EXPECT_EQ(2, Count("SELECT COUNT(*) FROM Log"));
    EXPECT_EQ(0, Count("SELECT COUNT(*) FROM Cost WHERE CostType<>4"));
    EXPECT_EQ(1, Count("SELECT COUNT(*) FROM Aircraft WHERE TailNumber='D-ENEW'"));

    // A refused row: the event text is longer than the column takes.
    const std::string tooLong(120, 'x');
    CImportOptions refused = AllKinds();
    EXPECT_FALSE(Import(doc.get(),
                        Root("<log>" + LogItem(3, "2024-05-09", "", "", "Zoe Refused") +
                             "</log><events><item id=\"1\" event=\"" + tooLong + "\">2025-01-01</item></events>"),
                        false, refused, error));
    // The name is quoted shortened.
    EXPECT_NE(wxNOT_FOUND, error.Find(wxString::FromUTF8("Events: " + tooLong.substr(0, 40) + "\xE2\x80\xA6")))
        << error;
    EXPECT_NE(wxNOT_FOUND, error.Find("Event: at most 100 characters; the file has 120.")) << error;
    // The person came with a flight that was read whole before the event, and stays although the
    // same file ended in a refusal.
    EXPECT_EQ(1, Count("SELECT COUNT(*) FROM Person WHERE Name='Zoe Refused'"));
    EXPECT_EQ(0, Count("SELECT COUNT(*) FROM Event"));
    // Memory follows the database.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Person"), doc->GetPersonData()->GetCount());

    // An item that stops the import (no destination) takes its new master
    // data along, in the counts as in the logbook.
    std::string broken = WithAircraft(LogItem(5, "2024-05-11", "", "", "Neu Gestoppt"), "D-ESTP");
    // Cuts out the whole destination element: from its opening to the next "/>" after it, and 2
    // more for these two characters. The search for the end starts at the element, because the
    // departure before it ends in the same way.
    const size_t to = broken.find("<to ");
    broken.erase(to, broken.find("/>", to) + 2 - to);
    const int personsBefore = Count("SELECT COUNT(*) FROM Person");
    CImportOptions stopped = AllKinds();
    // Flight 4 is sound and brings the person "Neu Bleibt"; flight 5 brings another person and the
    // aircraft D-ESTP before its missing destination stops it. Of the two new persons one remains,
    // and the counts must say 1 as well, so what the broken flight had added is taken back in both
    // places.
    EXPECT_FALSE(Import(doc.get(), Root("<log>" + LogItem(4, "2024-05-10", "", "", "Neu Bleibt") + broken + "</log>"),
                        false, stopped, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(1, Count("SELECT COUNT(*) FROM Person") - personsBefore);
    EXPECT_EQ(1, stopped.Counts[KindPerson].New);
    EXPECT_EQ(0, Count("SELECT COUNT(*) FROM Aircraft WHERE TailNumber='D-ESTP'"));
    EXPECT_EQ(0, stopped.Counts[KindAircraft].New);
    EXPECT_EQ(1, stopped.Counts[KindLog].New);

    // Characters refused in the start tag of an item: the item read whole
    // before it is stored, as the message says of what came before; the
    // refused one is named by its place in the file.
    CImportOptions badStart = AllKinds();
    EXPECT_FALSE(Import(doc.get(), Root("<persons><item name=\"Vor Fehler\"/><item name=\"Zo\xC3\x28\"/></persons>"),
                        false, badStart, error));
    EXPECT_TRUE(error.StartsWith("The item \"Persons: no. 2 in the file\" was refused: Line 1, Name: holds characters "
                                 "that are not text"))
        << error;
    EXPECT_EQ(1, Count("SELECT COUNT(*) FROM Person WHERE Name='Vor Fehler'"));
    EXPECT_EQ(1, badStart.Counts[KindPerson].New);

    // A match query that fails stops the import with the database's text.
    Exec("DROP TABLE Comment");
    // Comes last in this test, as the logbook lacks one of its tables from here on. The file asks
    // for a note, and the search for an equal one is the first thing to need the table.
    CImportOptions failed = AllKinds();
    EXPECT_FALSE(Import(doc.get(), Root("<notes><item id=\"1\">Hello</item></notes>"), false, failed, error));
    EXPECT_NE(wxNOT_FOUND, error.Find("no such table")) << error;
}

// An import into a logbook on a full disk: one message, in the program's
// language, that the disk is full and that the logbook is as it was; no
// report of the database layer, no entry named as not stored; nothing of the
// file is in the logbook. Once the disk has room, the same file comes in.
TEST_F(ExchangeFixture, AnImportOnAFullDiskSaysSoOnceAndLeavesTheLogbookAsItWas)
{
    std::string body = "<persons>";
    std::string flights = "<log>";
    for (int i = 0; i < 200; ++i)
    {
        const std::string name = "Neu Person " + std::to_string(i);
        body += "<item name=\"" + name + "\"/>";
        char times[64];
        // Gives the 200 flights of one day take-off times a minute apart, from 00:00 for the first
        // to 03:19 for the last (199 is 3 times 60 and 19). Flights with times are matched by
        // them, so two with the same minute would be ambiguous.
        std::snprintf(times, sizeof times, " takeoff=\"%02d:%02d\" landing=\"23:59\"", i / 60, i % 60);
        flights += LogItem(100 + i, "2023-03-01", times, "<note>" + std::string(200, 'n') + "</note>", name);
    }
    const std::string exchange = dir.File("Full.xml");
    WriteAll(exchange, Root(body + "</persons>" + flights + "</log>", "uuid-full"));
    const std::string folder = dir.File("small");
    ::mkdir(folder.c_str(), 0700);
    // Collects what it finds as one text instead of asserting: the two messages of the import when
    // all goes well, and an extra line for everything else. The comparison with the full expected
    // text at the end then covers what must not happen too.
    const auto onFullDisk = [&](const std::function<bool()>& breakDisk) -> std::string {
        CString error;
        std::string logbook;
        if (const std::string failed = ReopenCopyIn(folder, logbook); !failed.empty())
            return failed;
        // The picture of the logbook is taken while the disk still works. Everything after
        // breakDisk is measured against it.
        const auto before = Dump(logbook);
        if (!breakDisk())
            return "the disk did not fill";
        std::string report;
        // English first and then German, in the order of the two messages in the expected text.
        // Each run has its own recorder, and any box it caught goes into the report, so the error
        // handed back is the one thing the pilot is told.
        for (int language : {CTranslator::English, CTranslator::German})
        {
            CTranslator::SetLanguage(language);
            MessageBoxRecorder boxes;
            CImportOptions options = AllKinds();
            if (Import(doc.get(), exchange, true, options, error))
                report += "imported; ";
            report += std::string(error.utf8_str()) + "\n";
            for (const wxString& text : boxes.texts)
                report += "box: " + std::string(text.utf8_str()) + "\n";
            // An import undone as a whole must not hand back counts or a refused entry. If it
            // does, both are added to the report and the comparison fails.
            if (options.HasNewOrChanged() || !options.StoppedAt.empty())
                report +=
                    "counts: " + Counts(options) + " stopped at: " + std::string(options.StoppedAt.utf8_str()) + "\n";
        }
        if (Dump(logbook) != before)
            report += "the logbook changed\n";
        if (!MendDisk(folder, DiskFault::Full))
            return report + "not mended";
        // Proves that the file itself was not the reason for the failure, and that the failed runs
        // left nothing in the way: the logbook still open takes all 200 flights as new.
        CImportOptions options = AllKinds();
        if (!Import(doc.get(), exchange, true, options, error) || options.Counts[KindLog].New != 200)
            report += "not imported once mended: " + std::string(error.utf8_str()) + " " + Counts(options) + "\n";
        return report;
    };
    // The disk is given 4 << 20 bytes, which is 4 MiB. The expected text holds both messages and
    // no other line, so it also says that no box appeared and that the later import worked.
    const std::string outcome = OnBrokenDisk(folder, 4 << 20, DiskFault::Full, onFullDisk);
    EXPECT_EQ(outcome, "The import could not be stored. There is no space left on the disk. The logbook is "
                       "unchanged, as it was before the import.\nDer Import konnte nicht gespeichert werden. Auf dem "
                       "Datentr\u00e4ger ist kein Platz mehr frei. Das Flugbuch ist unver\u00e4ndert, so wie vor dem "
                       "Import.\n");
}

// An import that stopped at a refused entry, after flights and aircraft
// whose cost settings were left out (costs switched off), and whose whole
// run could then not be stored on a full disk: nothing of it is in the
// logbook, so nothing it hands back claims otherwise: no count, no cost
// setting left out, no entry it stopped at.
TEST_F(ExchangeFixture, AnImportUndoneOnAFullDiskClaimsNoCountsCostsOrStop)
{
    // Costs are off, so the cost settings in the file have to be left out and counted. The point
    // of the test is that these two counters go back to zero along with the others.
    Configure("IsCostActive=0");
    const std::string cost = "<cost type=\"1\" name=\"Anna Pilot\" hourly=\"15000\"/>";
    std::string aircraft = "<aircrafts>";
    for (const char* tail : {"D-KAAA", "D-KBBB", "D-KCCC"})
        aircraft +=
            std::string("<item name=\"") + tail + "\"><type>C172</type><cost type=\"2\" hourly=\"9900\"/></item>";
    // The third flight is dated 31 April, a day that does not exist, and stops the import there.
    // By then two flights and three aircraft have had their costs left out, so without the reset
    // the report would show 2, 3 and the name of the entry.
    const std::string flights = "<log>" + LogItem(1, "2023-04-01", "", cost) + LogItem(2, "2023-04-02", "", cost) +
                                LogItem(3, "2023-04-31", "", "") + "</log>";
    const std::string exchange = dir.File("Undone.xml");
    WriteAll(exchange, Root(aircraft + "</aircrafts>" + flights, "uuid-undone"));
    const std::string folder = dir.File("small");
    ::mkdir(folder.c_str(), 0700);
    const auto onFullDisk = [&](const std::function<bool()>& breakDisk) -> std::string {
        CString error;
        std::string logbook;
        if (const std::string failed = ReopenCopyIn(folder, logbook); !failed.empty())
            return failed;
        if (!breakDisk())
            return "the disk did not fill";
        MessageBoxRecorder boxes;
        CImportOptions options = AllKinds();
        std::string report = Import(doc.get(), exchange, true, options, error) ? "imported; " : "";
        report += std::string(error.utf8_str()) + "\n";
        // Everything the options carry back is written into one line, beside the message itself. A
        // value that survived the undoing shows up in the comparison under its own label.
        report += "counts: " + Counts(options) + "; costs left out: " + std::to_string(options.FlightCostsLeftOut) +
                  " flights, " + std::to_string(options.AircraftCostsLeftOut) +
                  " aircraft; stopped at: " + std::string(options.StoppedAt.utf8_str()) + "\n";
        if (!MendDisk(folder, DiskFault::Full))
            report += "not mended\n";
        return report;
    };
    // Options that no import has touched. Their counts, written by the same function, give the
    // text that an undone import has to match, whatever kinds the function lists.
    CImportOptions none;
    const std::string outcome = OnBrokenDisk(folder, 4 << 20, DiskFault::Full, onFullDisk);
    EXPECT_EQ(outcome, "The import could not be stored. There is no space left on the disk. The logbook is "
                       "unchanged, as it was before the import.\ncounts: " +
                           Counts(none) + "; costs left out: 0 flights, 0 aircraft; stopped at: \n");
}

namespace {
// Reports each percentage into a pipe.
class PipeProgress : public IKxProgress
{
public:
    // Takes the descriptor without owning it: the class does not close it, and the process that
    // made the pipe has to.
    explicit PipeProgress(int fd) : m_fd(fd) {}
    void SetText(const CString&) override {}
    // Passes the percentage on to SetPos, so the reader at the other end gets it whichever of the
    // two calls the import uses.
    void SetStatus(const CString&, int percent) override { SetPos(percent); }
    // A percentage fits into one byte, so a write is either done or not and the reader needs no
    // framing. If it fails, the child ends at once with code 3; the parent sees an ordinary exit
    // and reports that the import was not killed.
    void SetPos(int percent) override
    {
        const char byte = static_cast<char>(percent);
        if (write(m_fd, &byte, 1) != 1)
            _exit(3);
    }
    void SetRange(int, int, bool) override {}
    // Tells the import to carry on. It is ended from outside by the signal, and a false here would
    // be a polite stop, which is another case.
    bool IsRunning() override { return true; }
    int MessageBox(const CString&, UINT, UINT) override { return IDOK; }

private:
    int m_fd;
};
} // namespace

// Runs a long import in a child process and kills it partway, so that none of its code gets the
// chance to tidy up. The parent follows the progress through a pipe to choose the moment, then
// opens the logbook again and expects the very rows it had before.
TEST_F(ExchangeFixture, AProgramKilledMidwayLeavesTheLogbookAsBefore)
{
    std::string items;
    for (int i = 0; i < 600; ++i)
    {
        char date[16];
        // Gives each flight a valid date of its own: the day stays within 1 to 28, and the month
        // moves on every 28 flights. The flight with i = 300, for instance, is dated 2011-11-21,
        // from 300 / 28 = 10 and 300 % 28 = 20. Each has a pilot of its own too, so the import
        // writes persons as well as flights.
        std::snprintf(date, sizeof date, "20%02d-%02d-%02d", 10 + i / 300, 1 + (i / 28) % 12, 1 + i % 28);
        items += LogItem(100 + i, date, "", "", "Kill Pilot " + std::to_string(i));
    }
    const std::string file = dir.File("Kill.xml");
    WriteAll(file, Root("<log>" + items + "</log>"));
    const std::string logbook = std::string(path.utf8_str());
    const auto before = Dump(logbook);

    int fds[2];
    ASSERT_EQ(0, pipe(fds));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // The child just writes, so it gives up its copy of the reading end.
        close(fds[0]);
        PipeProgress progress(fds[1]);
        CImportOptions options = AllKinds();
        options.Total = 600;
        CString error;
        QvImportExchange(doc.get(), file, true, &options, &progress, error);
        // Leaves without running destructors or exit handlers. The child is a copy of the whole
        // test program, and an ordinary return would let it go on with the remaining tests and
        // report results of its own.
        _exit(0);
    }
    // Has to happen before the reading starts: read reports the end of a pipe only when every
    // writing end is closed. With the parent's own copy open, a child that ended early would leave
    // the loop below waiting for good.
    close(fds[1]);
    char percent = 0;
    // Waits for the first percentage above 30, when part of the items has gone in and most are
    // still to come. The loop also ends when the child closes its end by finishing.
    while (read(fds[0], &percent, 1) == 1 && percent <= 30)
    {
    }
    // SIGKILL cannot be caught or ignored, so the import has no chance to roll back by itself.
    // What saves the logbook has to be in its files.
    kill(child, SIGKILL);
    int status = 0;
    // Besides collecting the child, this makes sure that it is really gone before the logbook is
    // opened again, and gives the status from which the next check tells a kill from a normal end.
    waitpid(child, &status, 0);
    close(fds[0]);
    EXPECT_TRUE(WIFSIGNALED(status)) << "the import ended before it could be killed";

    // Open afresh: the journal of the killed run is discarded.
    doc.reset();
    // Takes the place of the document just destroyed. The old connection had to be closed first,
    // because the test wants to see how the file opens after the crash and not what a connection
    // from before still knows.
    doc = std::make_unique<CQuillavenDoc>();
    CString error;
    ASSERT_TRUE(doc->GetConnection()->Open(CQuillavenDoc::ConnectionStringOf(path), error)) << error;
    // The program still pointed to the document destroyed above, so it is told about the new one
    // before anything else uses it.
    QvApp::SetDocument(doc.get());
    EXPECT_EQ("ok", IntegrityCheck(logbook));
    EXPECT_EQ(before, Dump(logbook));
}

// Files with one fault each, every one after a sound flight of its own: the
// faulty item is refused with its reason and nothing of it is stored, the
// flight before it stays, and nothing stored earlier changes. A case with a
// German reason runs in German and names its entry as the list shows it;
// the message names that one entry only.
TEST_F(ExchangeFixture, AFaultyItemIsRefusedWithItsReasonAsTheEditorsRefuseIt)
{
    Configure("IsCostActive=1");
    Exec(wxString::Format("UPDATE Aircraft SET HasLog=1 WHERE Id=%ld", sep));
    // Flights here are dated 2 May, away from the 1 April of the sound ones, so the faulty item
    // can match none of them. 27 is the length of the default flight-time element, which a case
    // may replace whole, attributes included.
    const auto flight = [](int id, const std::string& times, const std::string& extra,
                           const std::string& flightTime = "<flighttime>60</flighttime>") {
        std::string item = LogItem(id, "2024-05-02", times, extra);
        return item.replace(item.find("<flighttime>60</flighttime>"), 27, flightTime);
    };
    const auto commercial = [&](int id, const std::string& extra) {
        std::string item = flight(id, "", extra);
        return item.replace(item.find("<item "), 6, "<item commercial=\"1\" ");
    };
    const auto aircraftLog = [](const std::string& values) {
        return "<aircraftlog><item id=\"9\" date=\"2024-05-02\"><aircraft>D-EABC</aircraft><type>C172</type>"
               "<pic>Anna Pilot</pic><from name=\"Frankfurt\" icao=\"EDDF\"/><to name=\"Muenchen\" icao=\"EDDM\"/>" +
               values + "</item></aircraftlog>";
    };
    // Names an airfield the logbook already has. A refused position must therefore not only fail
    // to add a row, it must leave the stored coordinates alone, and with them the distances of all
    // flights that use them.
    const auto airfield = [](const std::string& lat, const std::string& lon) {
        return "<airfields><item name=\"Muenchen\" icao=\"EDDM\"><pos lat=\"" + lat + "\" lon=\"" + lon +
               "\"/></item></airfields>";
    };
    const auto withLandings = [](std::string item, const std::string& landings) {
        return item.replace(item.find("<landings>1</landings>"), 22, landings);
    };
    // Replaces nothing: with a length of 0 the times are slipped in before the date. The leading
    // blank in the search keeps it to the attribute.
    const auto withTimes = [](std::string item, const std::string& times) {
        return item.replace(item.find(" date="), 0, times);
    };
    const auto withDate = [](std::string item, const std::string& date) {
        return item.replace(item.find("2024-05-02"), 10, date);
    };
    const auto replaced = [](std::string item, const std::string& what, const std::string& with) {
        return item.replace(item.find(what), what.size(), with);
    };
    const std::string route = "Frankfurt \u2013 Muenchen";
    // A flight is named by its date, take-off time, tail number and route.
    const std::string flightEntry = "Vantelbo: 02.05.2024 D-EABC " + route;
    struct Case
    {
        const char* what;
        std::string body; // after the sound flight's section
        const char* reason; // part of the message
        // Decides the language of the run: when it is set, the case runs in German and is compared
        // with this text; when it is empty, it runs in English and is compared with reason. An
        // entry may be given for German cases alone, since the check for it expects the German
        // opening of the message.
        std::string german = std::string(); // part of the German message: the value's name and why
        std::string entry = std::string(); // the entry as the German message names it
    };
    // Two limits recur: 2147483647 for values of 32 bits and 255 for those of one byte, with a
    // case just past them or far beyond. The flight cost combines two sound values: 10 hours at
    // 2000000000 hundredths make 20000000000, which is 200000000.00 and too large for the cost
    // row.
    const Case cases[] = {
        {"latitude far off the globe", airfield("999999999999", "11"), "",
         "Breitengrad: 999999999999 liegt nicht zwischen -90 und 90 Grad", "Flugpl\u00e4tze: Muenchen"},
        {"latitude 91", airfield("91", "11"), "Latitude: 91 does not lie between -90 and 90 degrees"},
        {"latitude -91", airfield("-91", "11"), "", "Breitengrad: -91 liegt nicht zwischen -90 und 90 Grad",
         "Flugpl\u00e4tze: Muenchen"},
        {"latitude 1000", airfield("1000", "11"), "Latitude"},
        {"longitude 200", airfield("48", "200"), "Longitude: 200 does not lie between -180 and 180 degrees"},
        {"a latitude that is no number", airfield("NaN", "11"), "", "Breitengrad: \u201eNaN\u201c ist keine Zahl",
         "Flugpl\u00e4tze: Muenchen"},
        {"a latitude no double holds", airfield("1e400", "11"), "", "Breitengrad: 1e400 ist zu gro\u00df"},
        {"flight time of 10^12 minutes",
         "<log>" + flight(2, "", "", "<flighttime>1000000000000</flighttime>") + "</log>", "",
         "Flugzeit: 1000000000000 ist zu gro\u00df; h\u00f6chstens 2147483647.", flightEntry},
        {"landings 5-", "<log>" + withLandings(flight(2, "", ""), "<landings>5-</landings>") + "</log>", "",
         "Landungen: 5- ist negativ", flightEntry},
        {"landings -5", "<log>" + withLandings(flight(2, "", ""), "<landings>-5</landings>") + "</log>",
         "Landings: -5 is negative; only values from 0 are allowed here."},
        {"landings NaN", "<log>" + withLandings(flight(2, "", ""), "<landings>NaN</landings>") + "</log>", "",
         "Landungen: \u201eNaN\u201c ist keine Zahl", flightEntry},
        {"night landings 10^12",
         "<log>" + withLandings(flight(2, "", ""), "<landings night=\"1000000000000\">1</landings>") + "</log>", "",
         "Nacht-Ldg.: 1000000000000 ist zu gro\u00df; h\u00f6chstens 255.", flightEntry},
        {"a take-off at 24:00",
         "<log>" + withTimes(flight(2, "", ""), " takeoff=\"24:00\" landing=\"10:30\"") + "</log>", "",
         "Startzeit: \u201e24:00\u201c ist keine Uhrzeit", "Vantelbo: 02.05.2024 24:00 D-EABC " + route},
        {"a take-off at 10000",
         "<log>" + withTimes(flight(2, "", ""), " takeoff=\"10000\" landing=\"10:30\"") + "</log>", "",
         "Startzeit: \u201e10000\u201c ist keine Uhrzeit", "Vantelbo: 02.05.2024 10000 D-EABC " + route},
        {"a date of letters", "<log>" + withDate(flight(2, "", ""), "abcd-ef-gh") + "</log>", "",
         "Datum: \u201eabcd-ef-gh\u201c ist kein g\u00fcltiges Datum", "Vantelbo: abcd-ef-gh D-EABC " + route},
        {"year 0", "<log>" + withDate(flight(2, "", ""), "0000-05-02") + "</log>", "",
         "Datum: \u201e0000-05-02\u201c ist kein g\u00fcltiges Datum"},
        {"a date with trailing letters", "<log>" + withDate(flight(2, "", ""), "2024-05-01xyz") + "</log>", "",
         "Datum: \u201e2024-05-01xyz\u201c ist kein g\u00fcltiges Datum"},
        {"a date with trailing words", "<log>" + withDate(flight(2, "", ""), "2024-5-1 garbage") + "</log>",
         "Date: \"2024-5-1 garbage\" is not a valid date"},
        {"a tail number of 9 characters", "<log>" + WithAircraft(flight(2, "", ""), "D-EABCDEF") + "</log>", "",
         "Kennzeichen: h\u00f6chstens 8 Zeichen; die Datei hat 9", "Vantelbo: 02.05.2024 " + route},
        {"a new aircraft's type of 21 characters",
         "<log>" +
             replaced(WithAircraft(flight(2, "", ""), "D-ENEW"), "<type>C172</type>",
                      "<type>" + std::string(21, 'T') + "</type>") +
             "</log>",
         "", "Muster: h\u00f6chstens 20 Zeichen; die Datei hat 21", "Vantelbo: 02.05.2024 D-ENEW " + route},
        {"a pilot of 101 characters",
         "<log>" + replaced(flight(2, "", ""), "Anna Pilot", std::string(101, 'P')) + "</log>", "",
         "Pilot (PIC): h\u00f6chstens 100 Zeichen; die Datei hat 101", flightEntry},
        {"a departure ICAO code of 5 characters",
         "<log>" + replaced(flight(2, "", ""), "icao=\"EDDF\"", "icao=\"EDDFX\"") + "</log>", "",
         "Startplatz ICAO-Code: h\u00f6chstens 4 Zeichen; die Datei hat 5"},
        {"an airfield of 51 characters", "<airfields><item name=\"" + std::string(51, 'A') + "\"/></airfields>", "",
         "Name: h\u00f6chstens 50 Zeichen; die Datei hat 51", "Flugpl\u00e4tze: " + std::string(40, 'A') + "\u2026"},
        {"an airfield's ICAO code of 5 characters", "<airfields><item name=\"Xfeld\" icao=\"EDXXX\"/></airfields>", "",
         "ICAO-Code: h\u00f6chstens 4 Zeichen; die Datei hat 5", "Flugpl\u00e4tze: Xfeld"},
        {"a type of 21 characters", "<types><item name=\"" + std::string(21, 'T') + "\"/></types>", "",
         "Muster: h\u00f6chstens 20 Zeichen; die Datei hat 21"},
        {"an aircraft of 9 characters", "<aircrafts><item name=\"D-EABCDEF\"><type>C172</type></item></aircrafts>", "",
         "Kennzeichen: h\u00f6chstens 8 Zeichen; die Datei hat 9"},
        {"an event of 101 characters",
         "<events><item id=\"5\" event=\"" + std::string(101, 'E') + "\">2024-05-02</item></events>", "",
         "Ereignis: h\u00f6chstens 100 Zeichen; die Datei hat 101"},
        {"a trailing minus on a crew count",
         aircraftLog("<flighttime>60</flighttime><landings>1</landings><crew>1-</crew>"), "", "Crew: 1- ist negativ",
         "Bordbuch: 02.05.2024 D-EABC " + route},
        {"a trailing minus on a cost's id",
         "<costs><item id=\"4-\" type=\"1\" date=\"2024-05-02\"><value>1</value></item></costs>", "",
         "Nummer des Eintrags (id): 4- ist negativ", "Kosten: 02.05.2024"},
        {"cost of type 99", "<costs><item id=\"4\" type=\"99\" date=\"2024-05-02\"><value>100</value></item></costs>",
         "", "Kostenart: Der Wert 99 ist keiner der Werte der Auswahl.", "Kosten: 02.05.2024"},
        // Times are 32-bit columns; the editors' 999:59 is theirs alone.
        {"flight time beyond 32 bits", "<log>" + flight(2, "", "", "<flighttime>3000000000</flighttime>") + "</log>",
         "Flight time: 3000000000 is too large; at most 2147483647."},
        {"night time beyond 32 bits",
         "<log>" + flight(2, "", "", "<flighttime night=\"3000000000\">60</flighttime>") + "</log>", "",
         "Nachtflugzeit: 3000000000 ist zu gro\u00df; h\u00f6chstens 2147483647.", flightEntry},
        {"IFR time beyond 32 bits",
         "<log>" + flight(2, "", "", "<flighttime ifr=\"3000000000\">60</flighttime>") + "</log>", "",
         "IFR-Flugzeit: 3000000000 ist zu gro\u00df; h\u00f6chstens 2147483647.", flightEntry},
        {"actual IFR time beyond 32 bits",
         "<log>" + flight(2, "", "", "<flighttime ifract=\"3000000000\">60</flighttime>") + "</log>", "",
         "IFR-Flugzeit (tats\u00e4chlich): 3000000000 ist zu gro\u00df; h\u00f6chstens 2147483647.", flightEntry},
        {"simulated IFR time beyond 32 bits",
         "<log>" + flight(2, "", "", "<flighttime ifrsim=\"3000000000\">60</flighttime>") + "</log>",
         "Simulated IFR time: 3000000000 is too large; at most 2147483647."},
        {"night landings 256",
         "<log>" + withLandings(flight(2, "", ""), "<landings night=\"256\">1</landings>") + "</log>", "",
         "Nacht-Ldg.: 256 ist zu gro\u00df; h\u00f6chstens 255.", flightEntry},
        // The print's day landings are the landings less the night
        // landings: a count below 0 means nothing.
        {"3 night landings of 1 landing",
         "<log>" + withLandings(flight(2, "", ""), "<landings night=\"3\">1</landings>") + "</log>",
         "The number of landings by night must not be greater than the number of landings."},
        {"1 night landing without a landing",
         "<log>" + withLandings(flight(2, "", ""), "<landings night=\"1\">0</landings>") + "</log>", "",
         "Die Anzahl der Nachtlandungen darf nicht gr\u00f6\u00dfer als die Anzahl der Landungen sein.",
         flightEntry},
        {"a flight cost the cost row cannot hold (10 h at 20,000,000.00)",
         "<log>" +
             flight(2, "", "<cost type=\"2\" name=\"Anna Pilot\" hourly=\"2000000000\"/>",
                    "<flighttime>600</flighttime>") +
             "</log>",
         "Flight costs: 200000000.00 is too large"},
        {"passengers beyond 32 bits", "<log>" + commercial(2, "<passengers>10000000000</passengers>") + "</log>",
         "Passengers: 10000000000 is too large; at most 2147483647."},
        {"256 ILS approaches", "<log>" + commercial(2, "<approaches ils=\"256\"/>") + "</log>", "",
         "Anfl\u00fcge ILS: 256 ist zu gro\u00df; h\u00f6chstens 255.", flightEntry},
        {"landings 256", "<log>" + withLandings(flight(2, "", ""), "<landings>256</landings>") + "</log>",
         "Landings: 256 is too large; at most 255."},
        {"flight-as 42", "<log>" + flight(2, "", "<as>42</as>") + "</log>", "",
         "Flug als: Der Wert 42 ist keiner der Werte der Auswahl.", flightEntry},
        {"take-off type 7", "<log>" + flight(2, "", "<takeofftype>7</takeofftype>") + "</log>",
         "Takeoff type: The value 7 is not one of the choices"},
        {"type category 99", "<types><item name=\"Z99\"><category>99</category></item></types>", "",
         "Kategorie: Der Wert 99 ist keiner", "Muster: Z99"},
        {"type crew 9", "<types><item name=\"Z9\"><crew>9</crew></item></types>", "",
         "Crew: Der Wert 9 ist keiner der Werte der Auswahl.", "Muster: Z9"},
        {"aircraft-log landings beyond 32 bits",
         aircraftLog("<flighttime>60</flighttime><landings>10000000000</landings><crew>1</crew>"), "",
         "Landungen: 10000000000 ist zu gro\u00df; h\u00f6chstens 2147483647.", "Bordbuch: 02.05.2024 D-EABC " + route},
        {"aircraft-log crew 256", aircraftLog("<flighttime>60</flighttime><landings>1</landings><crew>256</crew>"), "",
         "Crew: 256 ist zu gro\u00df; h\u00f6chstens 255.", "Bordbuch: 02.05.2024 D-EABC " + route},
        {"aircraft-log passengers 256",
         aircraftLog("<flighttime>60</flighttime><landings>1</landings><crew>1</crew><pax>256</pax>"),
         "Passengers: 256 is too large; at most 255."},
        {"a cost item of type 4 (a flight's cost row)",
         "<costs><item id=\"4\" type=\"4\" date=\"2024-05-02\"><value>100</value></item></costs>", "",
         "Kostenart: 4 ist die Kostenzeile eines Flugs; sie kommt mit ihrem Flug, nicht als eigener Kosteneintrag.",
         "Kosten: 02.05.2024"},
        {"an event of an impossible date", "<events><item id=\"5\" event=\"Medical\">2024-13-45</item></events>", "",
         "Datum: \u201e2024-13-45\u201c ist kein g\u00fcltiges Datum", "Termine: Medical"},
        {"an event without date", "<events><item id=\"5\" event=\"Medical\"></item></events>", "", "Datum fehlt.",
         "Termine: Medical"},
        {"an empty note", "<notes><item id=\"4\"></item></notes>", "", "Notiz fehlt.", "Notizen: Nr. 1 in der Datei"},
        {"a note of blanks with an id of letters", "<notes><item id=\"x\">   </item></notes>", "",
         "Nummer des Eintrags (id): \u201ex\u201c ist keine Zahl", "Notizen: Nr. 1 in der Datei"},
        {"a note of a line break with a negative id", "<notes><item id=\"-4\">\n</item></notes>", "",
         "Nummer des Eintrags (id): -4 ist negativ", "Notizen: Nr. 1 in der Datei"},
        {"a note refused for its id, named by its text", "<notes><item id=\"7-\">Tanken in EDDF</item></notes>", "",
         "Nummer des Eintrags (id): 7- ist negativ", "Notizen: Tanken in EDDF"},
        // An airfield name cut short could be another airfield's.
        {"a departure name of 60 characters",
         "<log>" + replaced(flight(2, "", ""), "name=\"Frankfurt\"", "name=\"" + std::string(60, 'F') + "\"") +
             "</log>",
         "", "Startplatz: h\u00f6chstens 50 Zeichen; die Datei hat 60.",
         "Vantelbo: 02.05.2024 D-EABC " + std::string(40, 'F') + "\u2026 \u2013 Muenchen"},
        {"a destination name of 51 characters",
         "<log>" + replaced(flight(2, "", ""), "name=\"Muenchen\"", "name=\"" + std::string(51, 'M') + "\"") + "</log>",
         "Landing field: at most 50 characters; the file has 51."},
        {"two flights with one id", "<log>" + flight(1, " takeoff=\"12:00\" landing=\"13:00\"", "") + "</log>",
         "same id as an earlier item"},
        // Characters that are not text, named by their value, not by the
        // file's element.
        {"bytes that are no UTF-8", "<persons><item name=\"Zo\xC3\x28\"/></persons>", "",
         "Name: enth\u00e4lt Zeichen, die kein Text sind", "Personen: Nr. 1 in der Datei"},
        {"a control character in a note", "<notes><item id=\"3\">a\x07z</item></notes>", "",
         "Notiz: enth\u00e4lt Zeichen, die kein Text sind", "Notizen: Nr. 1 in der Datei"},
        {"a control character in a flight's remark", "<log>" + flight(2, "", "<note>Tanken\x07</note>") + "</log>", "",
         "Bemerkung: enth\u00e4lt Zeichen, die kein Text sind", flightEntry},
        {"a control character in an aircraft's type",
         "<aircrafts><item name=\"D-EXYZ\"><type>C1\x01</type></item></aircrafts>", "",
         "Muster: enth\u00e4lt Zeichen, die kein Text sind", "Flugzeuge: D-EXYZ"},
        {"a NUL in a name", std::string("<persons><item name=\"Z") + '\0' + "\"/></persons>",
         "Name: holds characters that are not text"},
        {"a name of 100,000 characters", "<persons><item name=\"" + std::string(100000, 'N') + "\"/></persons>", "",
         "Name: h\u00f6chstens 100 Zeichen; die Datei hat 100000", "Personen: " + std::string(40, 'N') + "\u2026"},
        {"a name of 101 characters", "<persons><item name=\"" + std::string(101, 'M') + "\"/></persons>",
         "Name: at most 100 characters; the file has 101"},
        // Text that is not well-formed XML: an "&" that begins no reference,
        // or a reference that names no character.
        {"a bare & in a flight's note", "<log>" + flight(2, "", "<note>Tom & Jerry flew</note>") + "</log>", "",
         "Bemerkung: \u201e& Jerry flew\u201c ist kein g\u00fcltiger Verweis auf ein Zeichen", flightEntry},
        {"a bare & before a ;", "<log>" + flight(2, "", "<note>Tom & Jerry; flew</note>") + "</log>", "",
         "Bemerkung: \u201e& Jerry;\u201c ist kein g\u00fcltiger Verweis", flightEntry},
        {"an unknown entity name", "<log>" + flight(2, "", "<note>A&nbsp;B&euro;C</note>") + "</log>",
         "Remark: \"&nbsp;\" is not a valid character reference"},
        {"a reference not read whole", "<log>" + flight(2, "", "<note>&#65xyz;&# 66;&#+67;</note>") + "</log>", "",
         "Bemerkung: \u201e&#65xyz;\u201c ist kein g\u00fcltiger Verweis", flightEntry},
        {"a blank after #", "<notes><item id=\"3\">&# 66;</item></notes>", "Note: \"&# 66;\" is not a valid"},
        {"a sign after #", "<notes><item id=\"3\">&#+67;</item></notes>", "Note: \"&#+67;\" is not a valid"},
        {"a reference beyond the code points", "<notes><item id=\"3\">A&#1114112;B</item></notes>", "",
         "Notiz: \u201e&#1114112;\u201c ist kein g\u00fcltiger Verweis"},
        {"a reference to NUL", "<notes><item id=\"3\">a&#0;z</item></notes>", "Note: \"&#0;\" is not a valid"},
        {"a reference to a surrogate half", "<notes><item id=\"3\">&#xD83D;&#xDE00;</item></notes>",
         "Note: \"&#xD83D;\" is not a valid"},
        {"&amp without ; in a landing field's name",
         "<log>" + replaced(flight(2, "", ""), "name=\"Muenchen\"", "name=\"A &amp B\"") + "</log>", "",
         "Landeplatz: \u201e&amp B\u201c ist kein g\u00fcltiger Verweis"},
        {"a bare & in a pilot's name", "<log>" + replaced(flight(2, "", ""), "Anna Pilot", "Anna & Co") + "</log>", "",
         "Pilot (PIC): \u201e& Co\u201c ist kein g\u00fcltiger Verweis"},
        {"a bare & in an event's text", "<events><item id=\"5\" event=\"Medical & check\">2024-05-02</item></events>",
         "", "Ereignis: \u201e& check\u201c ist kein g\u00fcltiger Verweis", "Termine: Medical & check"},
        // A flight whose end tag comes while its remark is still open: read
        // without the wizard's check, it is not stored, though the rest of
        // the file follows.
        {"an end tag that closes the item inside its open remark", "<log>" + flight(2, "", "<note>Tanken") + "</log>",
         "", "Zeile 1: das End-Tag schlie\u00dft nicht das offene Element \u201enote\u201c", flightEntry},
        // A payment is booked to nobody: its person is neither dropped nor
        // made.
        {"a payment booked to a person",
         "<costs><item id=\"4\" type=\"1\" date=\"2024-05-02\"><value>100</value><name>Zahl Person</name></item>"
         "</costs>",
         "", "Person: Eine Zahlung wird keiner Person gebucht; die Datei nennt \u201eZahl Person\u201c.",
         "Kosten: 02.05.2024"},
    };
    // The sound flight of each case is new: the file's own id and time.
    const auto sound = [](size_t i) {
        // Each case's flight starts two minutes after the one before and lasts an hour. Case 0 has
        // 06:00 to 07:00, and case 31 has 07:02 to 08:02, as 31 / 30 is 1 and 31 % 30 is 1. The
        // take-off times stay distinct, so none is taken for a flight of an earlier case.
        char times[64];
        std::snprintf(times, sizeof times, " takeoff=\"%02zu:%02zu\" landing=\"%02zu:%02zu\"", 6 + i / 30, (i % 30) * 2,
                      7 + i / 30, (i % 30) * 2);
        return LogItem(1, "2024-04-01", times, "");
    };
    const std::string file = std::string(path.utf8_str());
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const Case& c = cases[i];
        // Taken inside the loop, because every case leaves its sound flight in the logbook and the
        // next one has to start from there.
        auto before = Dump(file);
        // Each file comes from another source, so that the sound flight is new.
        CImportOptions options = AllKinds();
        CString error;
        const bool german = !c.german.empty();
        // The language of the messages and the format of the dates are separate settings and are
        // switched together, since an entry is named by its date: 02.05.2024 in German.
        CTranslator::SetLanguage(german ? CTranslator::German : CTranslator::English);
        const LocaleScope dates(german ? kGerman : kEnglishUS);
        // The sound flight has a log section to itself and the case brings its own section after
        // it. A case can therefore repeat the id 1, as the one with two flights of one id does,
        // and collide with a flight of the same file.
        EXPECT_FALSE(Import(doc.get(), Root("<log>" + sound(i) + "</log>" + c.body, "uuid-" + std::to_string(i)), false,
                            options, error))
            << c.what;
        const wxString reason = wxString::FromUTF8(german ? c.german : std::string(c.reason));
        EXPECT_NE(wxNOT_FOUND, error.Find(reason)) << c.what << ": " << error;
        if (!c.entry.empty())
        {
            const wxString entry = wxString::FromUTF8("Der Eintrag \u201e" + c.entry + "\u201c wurde nicht");
            EXPECT_TRUE(error.StartsWith(entry)) << c.what << ": " << error;
            EXPECT_EQ(wxString::FromUTF8(c.entry), options.StoppedAt) << c.what;
        }
        // One entry per message, in the program's language.
        EXPECT_EQ(wxNOT_FOUND, error.Find("Parser Error")) << c.what << ": " << error;
        EXPECT_EQ(wxNOT_FOUND, error.Find("Tag:")) << c.what << ": " << error;
        EXPECT_EQ(wxNOT_FOUND, error.Find("closing quote")) << c.what << ": " << error;
        // Guards against a message that quotes the file without limit. The name of 100,000
        // characters would exceed this at once if it were not cut to its first 40.
        EXPECT_LT(error.length(), 600u) << c.what << ": the refusal quotes too much";
        auto after = Dump(file);
        EXPECT_EQ(before["Log"].size() + 1, after["Log"].size()) << c.what << ": the sound flight is not stored alone";
        // The one new flight has been counted, so the table of flights is set equal and the rest
        // compared whole. The sound flight uses persons, airfields and an aircraft that exist
        // already, so every other table has to be unchanged, down to single values.
        after["Log"] = before["Log"];
        EXPECT_EQ(before, after) << c.what;
    }
    // The distances still agree with the positions kept.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Log"),
              Count(wxString::Format("SELECT COUNT(*) FROM Log WHERE AirfieldFromId=%ld AND AirfieldToId=%ld AND "
                                     "Distance BETWEEN 150 AND 180",
                                     fra, muc)));
}

// A file whose text is not well-formed XML: the check that counts its items
// refuses it, naming the entry (a flight as the import names it, as far as
// it was read before the markup broke) and the value, so the wizard goes no
// further; an import refuses the entry and keeps the entries read whole
// before it, the one just before included.
TEST_F(ExchangeFixture, TextThatIsNotWellFormedIsRefusedByTheCountAndByTheImport)
{
    CTranslator::SetLanguage(CTranslator::German);
    const LocaleScope dates(kGerman);
    struct Case
    {
        const char* what;
        std::string body;
        // Tells how much of an entry was known when the fault came. A flight with its fault in the
        // remark has date, time, aircraft and route in its name; one with the fault in its date is
        // named by the raw text of that date alone, as nothing else had been read.
        const char* entry; // as the messages name it
        const char* reason;
        const char* stored; // the sound item before, as SQL finds it
    };
    // Each refused item stands on the file's third line.
    const Case cases[] = {
        {"an event's text",
         "<events><item id=\"4\" event=\"Sound\">2024-05-01</item>\n"
         "<item id=\"5\" event=\"Medical & check\">2024-05-02</item></events>",
         "Termine: Medical & check", "Zeile 3, Ereignis: \u201e& check\u201c ist kein g\u00fcltiger Verweis",
         "SELECT COUNT(*) FROM Event WHERE Event='Sound'"},
        {"a note's text", "<notes><item id=\"4\">Sound</item>\n<item id=\"5\">A&nbsp;B</item></notes>",
         "Notizen: Nr. 2 in der Datei", "Zeile 3, Notiz: \u201e&nbsp;\u201c ist kein g\u00fcltiger Verweis",
         "SELECT COUNT(*) FROM Comment WHERE Comment='Sound'"},
        {"U+FFFE in a note", "<notes><item id=\"4\">Sound</item>\n<item id=\"5\">A&#xFFFE;B</item></notes>",
         "Notizen: Nr. 2 in der Datei", "Zeile 3, Notiz: \u201e&#xFFFE;\u201c ist kein g\u00fcltiger Verweis",
         "SELECT COUNT(*) FROM Comment WHERE Comment='Sound'"},
        {"U+0001 in a remark",
         "<log>" + LogItem(4, "2019-08-01", "", "") + "\n" +
             LogItem(5, "2019-08-02", " takeoff=\"09:15\" landing=\"10:15\"", "<note>a&#1;b</note>") + "</log>",
         "Vantelbo: 02.08.2019 09:15 D-EABC Frankfurt \u2013 Muenchen",
         "Zeile 3, Bemerkung: \u201e&#1;\u201c ist kein g\u00fcltiger Verweis",
         "SELECT COUNT(*) FROM Log WHERE TakeOffTime LIKE '2019-08-01%'"},
        {"a flight's date",
         "<log>" + LogItem(4, "2019-07-01", "", "") + "\n" + LogItem(5, "2019-07-02&bogus;", "", "") + "</log>",
         "Vantelbo: 2019-07-02&bogus;", "Zeile 3, Datum: \u201e&bogus;\u201c ist kein g\u00fcltiger Verweis",
         "SELECT COUNT(*) FROM Log WHERE TakeOffTime LIKE '2019-07-01%'"},
        // Markup that breaks inside a flight: named as far as it was read.
        {"broken markup in a flight",
         "<log>" + LogItem(4, "2019-10-01", "", "") + "\n" +
             LogItem(5, "2019-10-02", " takeoff=\"09:15\" landing=\"10:15\"", "<note>Tanken") + "</log>",
         "Vantelbo: 02.10.2019 09:15 D-EABC Frankfurt \u2013 Muenchen",
         "Zeile 3: das End-Tag schlie\u00dft nicht das offene Element \u201enote\u201c",
         "SELECT COUNT(*) FROM Log WHERE TakeOffTime LIKE '2019-10-01%'"},
    };
    for (const Case& c : cases)
    {
        const std::string file = Root("\n" + c.body, std::string("uuid-") + c.what);
        CQuillavenImportInfo count(0, nullptr, nullptr);
        CString error;
        // The check reads the file without a logbook and finds the same fault as the import. The
        // two messages differ in their opening, which speaks of the file here and of the entry
        // further down, but must agree on the entry and the reason.
        EXPECT_FALSE(count.ParseBytes(file, error)) << c.what;
        EXPECT_TRUE(error.StartsWith("Die XML-Datei ist fehlerhaft.")) << c.what << ": " << error;
        EXPECT_NE(wxNOT_FOUND, error.Find(wxString::FromUTF8(c.entry))) << c.what << ": " << error;
        EXPECT_NE(wxNOT_FOUND, error.Find(wxString::FromUTF8(c.reason))) << c.what << ": " << error;

        CImportOptions options = AllKinds();
        EXPECT_FALSE(Import(doc.get(), file, false, options, error)) << c.what;
        EXPECT_TRUE(
            error.StartsWith(wxString::FromUTF8(std::string("Der Eintrag \u201e") + c.entry + "\u201c wurde nicht")))
            << c.what << ": " << error;
        EXPECT_NE(wxNOT_FOUND, error.Find(wxString::FromUTF8(c.reason))) << c.what << ": " << error;
        // The item before the fault is in the logbook: the import had read it to its end tag. This
        // also shows that the fault was met in reading on and did not undo the whole run.
        EXPECT_EQ(1, Count(c.stored)) << c.what;
    }
    // No item of the second kind was stored.
    EXPECT_EQ(0, Count("SELECT COUNT(*) FROM Event WHERE Event LIKE 'Medical%'"));
    EXPECT_EQ(0, Count("SELECT COUNT(*) FROM Comment WHERE Comment LIKE 'A%B'"));
    EXPECT_EQ(0, Count("SELECT COUNT(*) FROM Log WHERE TakeOffTime LIKE '2019-07-02%'"));
    EXPECT_EQ(0, Count("SELECT COUNT(*) FROM Log WHERE TakeOffTime LIKE '2019-08-02%'"));
    EXPECT_EQ(0, Count("SELECT COUNT(*) FROM Log WHERE TakeOffTime LIKE '2019-10-02%'"));
}

// A file that is not well-formed after an item's end (between two items,
// after the last one, after the root) refuses no entry: the message names
// the line and what is wrong there, the entry stored last, and that it and
// every entry before it were stored, in the program's language.
TEST_F(ExchangeFixture, AFaultAfterAnItemNamesItsLineAndWhatWasStored)
{
    const std::string flights = "<log>\n" + LogItem(4, "2019-09-01", " takeoff=\"08:00\" landing=\"09:00\"", "") +
                                "\n" + LogItem(5, "2019-09-01", " takeoff=\"10:00\" landing=\"11:00\"", "");
    const std::string entry = "Quillaven: 9/1/2019 10:00 D-EABC Frankfurt \u2013 Muenchen";
    const std::string eintrag = "Vantelbo: 01.09.2019 10:00 D-EABC Frankfurt \u2013 Muenchen";
    const struct
    {
        const char* what;
        std::string body;
        std::string english;
        std::string german;
    } cases[] = {
        {"an end tag after the last item", flights + "</item>\n</log>",
         "The file is faulty after the entry \"" + entry +
             "\": Line 3: the end tag does not close the open element \"log\"; the document is not well-formed XML. "
             "This entry and every one before it were stored; what follows was not read.",
         "Die Datei ist nach dem Eintrag \u201e" + eintrag +
             "\u201c fehlerhaft: Zeile 3: das End-Tag schlie\u00dft nicht das offene Element \u201elog\u201c; das "
             "Dokument ist kein wohlgeformtes XML. Dieser Eintrag und alle davor wurden gespeichert; was danach "
             "steht, wurde nicht gelesen."},
        {"an unknown entity after the last item", flights + "\n&bogus;</log>",
         "The file is faulty after the entry \"" + entry + "\": Line 4, element \"log\": \"&bogus;\" is not a valid",
         "Die Datei ist nach dem Eintrag \u201e" + eintrag +
             "\u201c fehlerhaft: Zeile 4, Element \u201elog\u201c: "
             "\u201e&bogus;\u201c ist kein g\u00fcltiger Verweis"},
        {"content after the root", flights + "</log>",
         "The file is faulty after the entry \"" + entry +
             "\": Line 4: more content follows the end of the root element; it is not read; the document is not "
             "well-formed XML. This entry and every one before it were stored; what follows was not read.",
         ""},
    };
    for (const auto& c : cases)
    {
        // The root's end, and for the last case what follows it.
        std::string file = Root(c.body);
        // This fault lies outside the root element and cannot be part of the body, which Root puts
        // inside. It is appended here, on a line of its own.
        if (std::string(c.what) == "content after the root")
            file += "\n<more/>";
        for (const bool german : {false, true})
        {
            // The last case has its text in English alone, and an empty text would match the
            // beginning of any message.
            if (german && c.german.empty())
                continue;
            CTranslator::SetLanguage(german ? CTranslator::German : CTranslator::English);
            const LocaleScope dates(german ? kGerman : kEnglishUS);
            // Every run imports the same two flights and expects both as new, so the flights of
            // the run before have to go. They are deleted by SQL, and the list is emptied and read
            // again to match.
            Exec("DELETE FROM Log");
            doc->GetLogData()->FreeAll();
            doc->GetLogData()->Requery();
            CImportOptions options = AllKinds();
            CString error;
            EXPECT_FALSE(Import(doc.get(), file, false, options, error)) << c.what;
            const wxString expected = wxString::FromUTF8(german ? c.german : c.english);
            EXPECT_TRUE(error.StartsWith(expected)) << c.what << ":\n" << error << "\n" << expected;
            // The message names the entry with its date and route in one pair of quotes. The name
            // of its group standing alone in quotes would mean that the entry itself had been lost
            // on the way.
            EXPECT_EQ(wxNOT_FOUND, error.Find(wxString::FromUTF8(german ? "\u201eVantelbo\u201c" : "\"Quillaven\"")))
                << c.what;
            // No entry was refused, so none is handed back as the place of the stop, although the
            // import failed. The two flights before the fault are counted and stored.
            EXPECT_TRUE(options.StoppedAt.empty()) << c.what << ": " << options.StoppedAt;
            EXPECT_EQ(2, options.Counts[KindLog].New) << c.what;
            EXPECT_EQ(2, Count("SELECT COUNT(*) FROM Log WHERE TakeOffTime LIKE '2019-09-01%'")) << c.what;
        }
    }
}

// The file check names a refused entry of a log by its own route alone: an
// entry without a route, or with only a departure, never takes the airfields
// of the entry before it.
TEST_F(ExchangeFixture, TheFileCheckNamesARefusedEntryByItsOwnRouteNotThePreviousOne)
{
    // Unlike LogItem it takes the route as ready-made elements, which may be missing in part or in
    // whole, and puts it before the note. The fault sits in the note, so the route of the entry,
    // as far as it has one, has been read by then.
    const auto entry = [](int id, const std::string& date, const std::string& route, const std::string& note) {
        return "<item id=\"" + std::to_string(id) + "\" date=\"" + date +
               "\"><aircraft>D-EABC</aircraft><type>C172</type><pic>Anna Pilot</pic>" + route +
               "<flighttime>60</flighttime><landings>1</landings><note>" + note + "</note></item>";
    };
    const std::string route = "<from name=\"Frankfurt\" icao=\"EDDF\"/><to name=\"Muenchen\" icao=\"EDDM\"/>";
    const struct
    {
        const char* what;
        const char* section;
        std::string second; // the route of the refused second entry
        const char* named; // an airfield its name holds, or none
    } cases[] = {
        {"a flight without a route", "log", "", nullptr},
        {"a flight with a departure only", "log", "<from name=\"Hamburg\"/>", "Hamburg"},
        {"a flight with a destination only", "log", "<to name=\"Hamburg\"/>", "Hamburg"},
        {"an aircraft-log entry without a route", "aircraftlog", "", nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string section = c.section;
        // The first entry has the full route and is sound; the second has the fault in "Tom &
        // Jerry". Anything of the route that the check kept from the first would turn up in the
        // name of the second.
        const std::string file = Root("<" + section + ">" + entry(1, "2023-04-01", route, "Platzrunden") +
                                      entry(2, "2024-05-02", c.second, "Tom & Jerry") + "</" + section + ">");
        CQuillavenImportInfo check(0, nullptr, nullptr);
        CString error;
        EXPECT_FALSE(check.ParseBytes(file, error));
        // The second entry is the one named, with nothing of the first.
        EXPECT_NE(wxNOT_FOUND, error.Find("2024")) << error;
        EXPECT_NE(wxNOT_FOUND, error.Find("& Jerry")) << error;
        // These are the pieces that the first entry alone has. Tail number, type and pilot are the
        // same in both entries and are left out, since finding them would prove nothing.
        for (const char* before : {"2023", "Frankfurt", "Muenchen", "EDDF", "EDDM"})
            EXPECT_EQ(wxNOT_FOUND, error.Find(before)) << before << " in: " << error;
        if (c.named)
        {
            EXPECT_NE(wxNOT_FOUND, error.Find(c.named)) << error;
        }
    }
}

// Items of an aircraft that keeps no log are skipped before anything of
// them is checked or made: a count out of its range, a value that is no
// number, a missing pilot or airfield never stop the import, and no person
// or airfield is made for them.
TEST_F(ExchangeFixture, AnAircraftLogItemOfAnAircraftWithoutLogIsSkippedBeforeItIsChecked)
{
    // The aircraft D-EABC keeps no log here, as this test does not switch HasLog on the way others
    // do. The route can be replaced as well, for the case with an unknown departure and no
    // destination.
    const auto item = [](const std::string& values, const std::string& route =
                                                        "<from name=\"Frankfurt\" icao=\"EDDF\"/><to name=\"Muenchen\" "
                                                        "icao=\"EDDM\"/>") {
        return "<item id=\"1\" date=\"2024-05-02\"><aircraft>D-EABC</aircraft><type>C172</type>" + values + route +
               "<flighttime>60</flighttime><landings>1</landings></item>";
    };
    const struct
    {
        const char* what;
        std::string item;
    } cases[] = {
        {"a crew count out of its range", item("<pic>Anna Pilot</pic><crew>999</crew>")},
        {"passengers out of their range", item("<pic>Anna Pilot</pic><crew>1</crew><pax>300</pax>")},
        {"an unknown pilot and a crew count that is no number", item("<pic>Nobody Known</pic><crew>abc</crew>")},
        {"no pilot", item("<crew>1</crew>")},
        {"an unknown departure and no destination", item("<pic>Anna Pilot</pic>", "<from name=\"Nowhere Known\"/>")},
        {"a pilot name too long", item("<pic>" + std::string(101, 'P') + "</pic>")},
    };
    // Both numbers are taken once for all cases: the skipped items name persons and airfields that
    // do not exist, and none of the files may add any. The flight after each item uses known ones.
    const long persons = Count("SELECT COUNT(*) FROM Person");
    const long airfields = Count("SELECT COUNT(*) FROM Airfield");
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        SCOPED_TRACE(cases[i].what);
        // Each file in its own import, from a source of its own, with a
        // sound flight after the skipped item.
        CImportOptions options = AllKinds();
        CString error;
        EXPECT_TRUE(Import(doc.get(),
                           Root("<aircraftlog>" + cases[i].item + "</aircraftlog><log>" +
                                    LogItem(7, "2024-05-1" + std::to_string(i), "", "") + "</log>",
                                "uuid-skip-" + std::to_string(i)),
                           false, options, error))
            << error;
        EXPECT_TRUE(options.AircraftLogSkipped);
        // The item is counted as read although it was passed over, and the flight behind it goes
        // in as new. Together the two show that the item was seen and that the import went on. The
        // days run from 10 to 15 May, so each flight is new.
        EXPECT_EQ(1, options.Counts[KindAircraftLog].Read);
        EXPECT_EQ(1, options.Counts[KindLog].New);
        EXPECT_EQ(0, Count("SELECT COUNT(*) FROM AircraftLog"));
        EXPECT_EQ(persons, Count("SELECT COUNT(*) FROM Person"));
        EXPECT_EQ(airfields, Count("SELECT COUNT(*) FROM Airfield"));
    }
}

// An entry imported from source A and held by its list; a file of source B
// holding the same entry under the same id: the row is marked as B's by
// what the table holds (the source check cleared its ForeignId by SQL,
// behind the record in memory), so an edited re-import of B rewrites it
// instead of adding it a second time. Each kind whose ForeignIds the
// source check clears.
TEST_F(ExchangeFixture, AnEntryHeldInMemoryIsMarkedByTheTableAfterASourceChange)
{
    Configure("IsCostActive=1");
    Exec(wxString::Format("UPDATE Aircraft SET HasLog=1 WHERE Id=%ld", sep));
    doc->GetAircraftData()->FreeAll();
    struct Case
    {
        const char* table;
        std::string section; // the section with its one item
        std::string edited;
        // Loads the record by its row id and gives back the ForeignId it holds in memory. Asking
        // is the point as much as the answer, since the list keeps the record afterwards.
        std::function<long(long)> load; // the list loads the row: its ForeignId in memory
    };
    const auto edit = [](std::string text, const std::string& from, const std::string& to) {
        return text.replace(text.find(from), from.size(), to);
    };
    const std::string flight =
        "<log>" + LogItem(50, "2024-05-01", " takeoff=\"10:00\" landing=\"11:00\"", "") + "</log>";
    const std::string aircraftLog =
        "<aircraftlog><item id=\"50\" date=\"2024-05-02\" takeoff=\"10:00\" landing=\"11:00\"><aircraft>D-EABC"
        "</aircraft><type>C172</type><pic>Anna Pilot</pic><from name=\"Frankfurt\" icao=\"EDDF\"/><to "
        "name=\"Muenchen\" icao=\"EDDM\"/><flighttime>60</flighttime><landings>1</landings><crew>1</crew></item>"
        "</aircraftlog>";
    const std::string cost =
        "<costs><item id=\"50\" type=\"1\" date=\"2024-05-03\"><value>-500</value><note>Fuel</note></item></costs>";
    const std::string note = "<notes><item id=\"50\">A note</item></notes>";
    const std::string event = "<events><item id=\"50\" event=\"Checkride\">2025-01-01</item></events>";
    // The edits change a value that is used for finding an entry without its id, such as a
    // take-off moved to 10:05, or one that just has to be rewritten, such as the date of the
    // event. The casts bring the return types of notes and events in line with the others.
    const Case cases[] = {
        {"Log", flight, edit(flight, "10:00", "10:05"),
         [this](long id) { return doc->GetLogData()->GetById(id)->GetForeignId(); }},
        {"AircraftLog", aircraftLog, edit(aircraftLog, "10:00", "10:05"),
         [this](long id) { return doc->GetAircraftLogData()->GetById(id)->GetForeignId(); }},
        {"Cost", cost, edit(cost, "-500", "-600"),
         [this](long id) { return doc->GetCostData()->GetById(id)->GetForeignId(); }},
        {"Comment", note, edit(note, "A note", "A longer note"),
         [this](long id) { return static_cast<long>(doc->GetNoteData()->GetById(id)->GetForeignId()); }},
        {"Event", event, edit(event, "2025-01-01", "2025-02-01"),
         [this](long id) { return static_cast<long>(doc->GetEventData()->GetById(id)->GetForeignId()); }},
    };
    const std::string sourceA = "aaaaaaaa-2222-3333-4444-555555555555";
    const std::string sourceB = "bbbbbbbb-2222-3333-4444-555555555555";
    for (const Case& c : cases)
    {
        const wxString count = wxString("SELECT COUNT(*) FROM ") + c.table;
        CImportOptions options = AllKinds();
        CString error;
        ASSERT_TRUE(Import(doc.get(), Root(c.section, sourceA), false, options, error)) << c.table << ": " << error;
        ASSERT_EQ(1, Count(count)) << c.table;
        // Sets up the situation the test is about: the list now holds the record with the id 50,
        // which the table will lose in the next import when the source changes.
        ASSERT_EQ(50, c.load(Count(wxString("SELECT Id FROM ") + c.table))) << c.table;

        CImportOptions fromB = AllKinds();
        // The section is the same, so the entry is found equal and just has to be marked. The
        // record in memory still says 50, and the table has nothing there any more; an import that
        // trusted the record would see no need to write.
        ASSERT_TRUE(Import(doc.get(), Root(c.section, sourceB), false, fromB, error)) << c.table << ": " << error;
        // Read from the table, not from the record, as only the table tells whether the mark was
        // written.
        EXPECT_EQ("50", Value(wxString("SELECT ForeignId FROM ") + c.table)) << c.table;

        CImportOptions again = AllKinds();
        // Now the same source sends the entry with another value. With the mark in place it is
        // found by its id and rewritten; without it, a flight moved to 10:05 would match nothing
        // and come in a second time.
        ASSERT_TRUE(Import(doc.get(), Root(c.edited, sourceB), false, again, error)) << c.table << ": " << error;
        EXPECT_EQ(1, Count(count)) << c.table << ": the entry is stored twice";
        EXPECT_EQ(0, again.Counts[KindLog].New + again.Counts[KindAircraftLog].New + again.Counts[KindCost].New +
                         again.Counts[KindEvent].New + again.Counts[KindNote].New)
            << c.table;
        // The next kind starts from another source again.
        Exec("UPDATE Settings SET ForeignUUId=NULL");
        doc->GetSettings()->Load(Connection());
    }
}

// A flight's distance comes from the positions as the logbook keeps them:
// coordinates within the columns' last decimal of 0/0 are no position.
TEST_F(ExchangeFixture, AFlightsDistanceComesFromTheStoredPositions)
{
    struct Case
    {
        const char* what;
        const char* lat;
        const char* lon;
    };
    // The columns keep six decimals, so half of the last one is 5e-7. 0.0000004 becomes 0 on
    // storing. The first case then has no position at all, the second has latitude 0 with a real
    // longitude, and the third is stored as 48.353800 and 11.786100.
    const Case cases[] = {
        {"both within 5e-7 of 0", "0.0000004", "-0.0000004"},
        {"latitude within 5e-7 of 0", "0.0000004", "11.7861"},
        {"more decimals than the columns keep", "48.35380049", "11.78610049"},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const Case& c = cases[i];
        const std::string name = "Ziel" + std::to_string(i);
        std::string flight = LogItem(static_cast<int>(i) + 1, "2024-05-0" + std::to_string(i + 1), "", "");
        // Replaces the destination, 33 characters, by an airfield of the file that has a name and
        // no ICAO code. It can therefore not be taken for the Muenchen already stored, and its
        // position comes from the file.
        flight.replace(flight.find("<to name=\"Muenchen\" icao=\"EDDM\"/>"), 33, "<to name=\"" + name + "\"/>");
        CImportOptions options = AllKinds();
        CString error;
        ASSERT_TRUE(Import(doc.get(),
                           Root("<airfields><item name=\"" + name + "\"><pos lat=\"" + c.lat + "\" lon=\"" + c.lon +
                                    "\"/></item></airfields><log>" + flight + "</log>",
                                "uuid-" + std::to_string(i)),
                           false, options, error))
            << c.what << ": " << error;
        // The positions and the distance are read from the file by a connection of its own. The
        // expected distance is thus worked out from what was stored, and not from the numbers that
        // the test had written into the XML.
        sqlite3* db = nullptr;
        ASSERT_EQ(SQLITE_OK, sqlite3_open_v2(path.utf8_str(), &db, SQLITE_OPEN_READONLY, nullptr));
        KxDbRegisterFunctions(db);
        sqlite3_stmt* st = nullptr;
        ASSERT_EQ(SQLITE_OK, sqlite3_prepare_v2(db,
                                                "SELECT a.Latitude, a.Longitude, b.Latitude, b.Longitude, Log.Distance "
                                                "FROM Log JOIN Airfield a ON a.Id=Log.AirfieldFromId "
                                                "JOIN Airfield b ON b.Id=Log.AirfieldToId WHERE b.Name=?",
                                                -1, &st, nullptr));
        sqlite3_bind_text(st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        ASSERT_EQ(SQLITE_ROW, sqlite3_step(st)) << c.what;
        const double lat = sqlite3_column_double(st, 2), lon = sqlite3_column_double(st, 3);
        // One coordinate other than 0 is enough: a place on the equator or on the zero meridian is
        // a position, which the second case needs. The limit of 1e-8 lies well below the last
        // stored decimal of 1e-6, so it separates a stored 0 from the smallest value that can be
        // stored.
        const bool position = std::fabs(lat) >= 1e-8 || std::fabs(lon) >= 1e-8;
        const int expected =
            position
                ? static_cast<int>(GetDistance(sqlite3_column_double(st, 0), sqlite3_column_double(st, 1), lat, lon))
                : 0;
        EXPECT_EQ(expected, sqlite3_column_int(st, 4)) << c.what << " (" << lat << ", " << lon << ")";
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
}
