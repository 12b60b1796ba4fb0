// The shipped layouts printed to PDF from one logbook of two years and read
// back with pdftotext: rows, page carries and grand totals compared with the
// list's own sum row and carried totals, for all years and one year alone;
// the aircraft log with brought-forward values, a pilot's cost account.
#include "PrintFixture.h"

#include "core/db/KxDb.h"
#include "core/text/KxFormat.h"
#include "core/text/Translator.h"
#include "model/QuillavenDoc.h"
#include "ui/KxListCtrl.h"
#include "ui/UiServices.h"
#include "views/ReportPrinting.h"
#include "views/ViewAircraft.h"
#include "views/ViewAircraftLog.h"
#include "views/ViewAirfield.h"
#include "views/ViewNote.h"
#include "views/ViewPerson.h"
#include "views/ViewType.h"
#include "views/ViewCost.h"
#include "views/ViewLog.h"

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/cmndata.h>
#include <wx/frame.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <type_traits>

namespace {

// Splits at line feeds and drops them. A last line without one still counts, and an empty text
// gives no lines.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Splits at runs of white space, so the padding between pdftotext's columns vanishes, and empty
// cells with it: a row with a blank in the middle gives one word fewer. The form feed at a page
// change counts as white space too, so it does not stick to the first word of a page.
std::vector<std::string> Words(const std::string& line)
{
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

// The values of the first (or last) line that begins with a label.
std::vector<std::string> Row(const std::string& text, const std::string& label, bool last)
{
    // The label is compared word by word from the start of the line: "Summe" finds "Summe 12:30 4"
    // and gives 12:30 and 4, but it does not find a line that starts with "Gesamtsumme". With last
    // set, a later match overwrites the earlier one; without it, the search stops at the second
    // match. No match gives an empty result.
    std::vector<std::string> found;
    bool any = false;
    for (const std::string& line : Lines(text))
    {
        std::vector<std::string> words = Words(line);
        const std::vector<std::string> labelWords = Words(label);
        if (words.size() < labelWords.size() || !std::equal(labelWords.begin(), labelWords.end(), words.begin()))
            continue;
        if (any && !last)
            break;
        found.assign(words.begin() + static_cast<long>(labelWords.size()), words.end());
        any = true;
    }
    return found;
}

// The line that holds a text.
std::string LineWith(const std::string& text, const std::string& part)
{
    // Takes the first match from the top, so the text has to be one that no earlier line holds. No
    // match gives an empty string, and a check that something is absent from it would succeed.
    for (const std::string& line : Lines(text))
        if (line.find(part) != std::string::npos)
            return line;
    return std::string();
}

std::string First(const std::string& line)
{
    const std::vector<std::string> words = Words(line);
    return words.empty() ? std::string() : words.front();
}

// One blank between the words brings a printed row and a computed one into the same form, so they
// compare as one string and a failure shows the whole row.
std::string Join(const std::vector<std::string>& v)
{
    std::string s;
    for (const std::string& w : v)
        s += (s.empty() ? "" : " ") + w;
    return s;
}

// A printed or listed duration ("108:25") or count in minutes or units; an
// empty cell is 0.
long Amount(const std::string& text)
{
    // With a colon the part before it counts 60: "108:25" gives 108 * 60 + 25 = 6505. Without one
    // the number stands as it is, so durations and counts can go through the same comparison. Text
    // that does not begin with a number makes stol throw, which fails the test.
    const size_t colon = text.find(':');
    if (colon == std::string::npos)
        return text.empty() ? 0 : std::stol(text);
    return std::stol(text.substr(0, colon)) * 60 + std::stol(text.substr(colon + 1));
}

// The printed values are the non-empty texts in column order.
std::string Expected(const std::vector<CString>& texts)
{
    // Empty texts are left out because Row cannot see blank cells either: "12:30", "" and "4" give
    // "12:30 4".
    std::vector<std::string> v;
    for (const CString& t : texts)
        if (!t.empty())
            v.push_back(std::string(t.utf8_str()));
    return Join(v);
}
} // namespace

class CPrintViewLog : public CViewLog
{
public:
    using CViewLog::CViewLog;
    // An empty name falls back to the layout the view would choose itself.
    CString GetLayout() const override { return layout.empty() ? CViewLog::GetLayout() : layout; }
    wxString layout;
};

class PrintedLogbookTest : public PrintFixture
{
protected:
    void SetUp() override
    {
        PrintFixture::SetUp();
        BuildLogbook();
    }

    // Starts from the fixture's Flight and puts in its own year. The year also ends the comment,
    // as in "block 2022", so that the same kind of flight can be told apart by year in a print of
    // both.
    LogValues At(int year, int month, int day, const char* comment)
    {
        LogValues v = Flight(month, day);
        v.date = COleDateTime(year, month, day, 0, 0, 0);
        v.comment = wxString::FromUTF8(comment) + wxString::Format(" %d", year);
        return v;
    }
    // 1899-12-30 is day zero of COleDateTime, so the value holds a time of day alone. Flight
    // duration and flight time get the same minutes.
    static void Times(LogValues& v, int hour, int minute, int minutes)
    {
        v.times = true;
        v.takeOff = COleDateTime(1899, 12, 30, hour, minute, 0);
        v.flightDuration = v.flightTime = minutes;
    }
    // Leaves take-off and flight time as they are. The arrival is not set but follows from the
    // duration: 9:50 and 80 minutes give 11:10.
    static void Block(LogValues& v, int hour, int minute, int minutes)
    {
        v.block = true;
        v.offBlock = COleDateTime(1899, 12, 30, hour, minute, 0);
        v.blockDuration = minutes;
    }

    // Two years of flights of every kind the layouts print, and offsets.
    void BuildLogbook()
    {
        const long twinType = AddType("PA34", 0);
        const long crewType = AddType("A320", 0);
        const long simType = AddType("FNPT II", 8);
        Exec(wxString::Format("UPDATE Type SET Class=1 WHERE Id IN (%ld,%ld)", twinType, crewType));
        Exec(wxString::Format("UPDATE Type SET Crew=1 WHERE Id=%ld", crewType));
        // Class and crew were written by SQL, beside the document, so its types are read again
        // before aircraft refer to them.
        doc->GetTypeData()->Requery();
        const long twin = AddAircraft("D-GTWO", twinType);
        const long airliner = AddAircraft("D-AIPX", crewType);
        const long simulator = AddAircraft("FNPT-1", simType);
        doc->GetAircraftData()->Requery();
        // The offsets are the figures from before the first stored flight. They enter the sums and
        // the flight numbers, so the tests below that do not set their own depend on them.
        Configure("HasBlockTime=1,HasRatingNight=1,HasRatingIfr=1,LogType=0,IsSimulatorFlightTime=0,"
                  "QuillavenViewSumType=0,OffsetFlightNumber=20,OffsetBlockTime=600,OffsetFlightTime=540,"
                  "OffsetLandings=40,OffsetLandingsNight=5,OffsetFlightTimeNight=120,OffsetFlightTimeIfr=90,"
                  "OffsetPIC=480,OffsetSIC=30,OffsetDualRcv=60,OffsetInstructor=15,OffsetSingleEngineLand=500,"
                  "OffsetMultiEngineLand=20,OffsetCrossCountry=200");
        // Nine flights a year, the same in both, each standing for a case of its own. The tests
        // find rows by the word in the comment, such as "block" or "notimes", so these words have
        // to stay as they are.
        for (int year : {2022, 2023})
        {
            LogValues v = At(year, 3, 1, "block");
            v.fromId = fra;
            v.toId = muc;
            Times(v, 10, 0, 60);
            Block(v, 9, 50, 80);
            Store(v);
            v = At(year, 3, 2, "takeoff");
            v.fromId = v.toId = fra;
            v.flightAs = 2;
            Times(v, 14, 0, 45);
            Store(v);
            v = At(year, 3, 3, "notimes");
            // Times is not called here: the flight has 50 minutes but no recorded take-off, and
            // the tests expect its row to show no 00:00.
            v.flightTime = v.flightDuration = 50;
            Store(v);
            v = At(year, 3, 4, "night");
            v.fromId = muc;
            v.toId = fra;
            Times(v, 18, 0, 90);
            Block(v, 17, 45, 110);
            v.night = v.ifr = true;
            v.nightTime = 40;
            // Three landings, two of them at night, leave one day landing, which keeps the day and
            // night columns different.
            v.landings = 3;
            v.nightLandings = 2;
            v.ifrTime = 30;
            v.approaches[0] = 2;
            v.approaches[2] = 1;
            Store(v);
            v = At(year, 3, 5, "sim");
            v.aircraftId = simulator;
            Times(v, 8, 0, 60);
            Block(v, 8, 0, 60);
            Store(v);
            v = At(year, 3, 6, "crew");
            v.aircraftId = airliner;
            v.coPilotId = bert;
            v.flightAs = 1;
            Times(v, 7, 0, 80);
            Block(v, 6, 45, 95);
            Store(v);
            v = At(year, 3, 7, "twin");
            v.aircraftId = twin;
            Times(v, 12, 0, 40);
            Store(v);
            v = At(year, 3, 8, "teach");
            v.flightAs = 4;
            Times(v, 15, 0, 55);
            Store(v);
            v = At(year, 3, 9, "winch");
            v.aircraftId = glider;
            Times(v, 11, 0, 20);
            Store(v);
        }
        // Enough flights in the first year for a second logbook page.
        for (int i = 0; i < 10; ++i)
        {
            // The dates run from 1 to 10 April. With the nine flights above they make 19 in 2022,
            // and a later test counts on that: the first flight of 2023 has to get number 20 + 19
            // + 1 = 40. A flight added to 2022 moves this number.
            LogValues v = At(2022, 4, 1 + i, "filler");
            Times(v, 9, 0, 30);
            Store(v);
        }
        LogValues v = At(2023, 6, 30, "midnight");
        // 23:05 plus 100 minutes ends at 00:45 on the next day.
        Times(v, 23, 5, 100);
        Store(v);
    }

    // The layout is set before InitialUpdate and the year after it. Year -1 stands for all years.
    // The view is a child of the shared frame, and the tests destroy it when they are done with
    // it.
    CPrintViewLog* NewView(const char* layout, int year)
    {
        auto* view = new CPrintViewLog(frame);
        view->layout = layout;
        view->InitialUpdate();
        view->SetYear(year);
        return view;
    }

    std::string Print(CQuillavenView* view, const std::string& name) { return PrintText(view, name); }
};

TEST_F(PrintedLogbookTest, LogbooksAgreeWithTheListTotalByTotal)
{
    // Each layout's summed columns in print order: the list's total index
    // of the value, or -1 for a column the list has no sum of (checked by
    // the carry from year to year), -2 for day landings.
    struct Case
    {
        const char* layout;
        const char* settings;
        std::vector<int> columns;
    };
    // The entries follow the printed values from left to right. A summed column added to a layout
    // needs its entry at the same place here, or the values after it are held against the wrong
    // totals.
    const Case cases[] = {
        {"LogJARLandscape", "LogType=0,IsSimulatorFlightTime=0", {-1, -1, -1, 5, -2, 12, 10, 7, 27, 28, 31, 30}},
        {"LogJAROldLandscape", "LogType=0,IsSimulatorFlightTime=1", {5, -2, 12, 10, 7, 27, 28, 31, 30}},
        {"LogFARLandscape", "LogType=1,IsSimulatorFlightTime=1", {-1, 11, 13, 16, 26, 10, 7, 31, 27, 28, 6}},
        {"LogFAROldLandscape", "LogType=1,IsSimulatorFlightTime=0", {11, 13, 16, 26, 10, 7, 31, 27, 6}},
    };
    for (const Case& c : cases)
    {
        // Done before the view is made, so that the list and the print work under the same
        // settings.
        Configure(c.settings);
        std::map<int, std::string> grand;
        // The order matters: 2022 has to be printed before 2023, whose carry is compared with
        // grand[2022]. The print of all years is kept under -1 and must end on the same totals as
        // 2023 alone, because that one starts with the offsets and the flights of 2022.
        for (int year : {-1, 2022, 2023})
        {
            const std::string what = std::string(c.layout) + " " + std::to_string(year);
            CPrintViewLog* view = NewView(c.layout, year);
            const std::string text = Print(view, c.layout + std::to_string(year));
            const std::map<int, CString> list = ListSumRow(view);
            // The grand total is the list's sum row (with its carried totals).
            std::vector<CString> expected;
            // Turns false at a column without a list total. The row can then not be compared as
            // one string and is checked value by value.
            bool known = true;
            for (int total : c.columns)
            {
                if (total == -2)
                {
                    // Day landings are worked out from two totals, all landings (11) less night
                    // landings (12). From the offsets alone that is 40 - 5 = 35.
                    long all = 0, night = 0;
                    list.at(11).ToLong(&all);
                    list.at(12).ToLong(&night);
                    expected.push_back(IntToText(static_cast<int>(all - night), false));
                }
                else if (total >= 0)
                    expected.push_back(list.at(total));
                else
                    known = false;
            }
            const std::vector<std::string> printed = Row(text, "Gesamtsumme", true);
            if (known)
            {
                EXPECT_EQ(Join(printed), Expected(expected)) << what;
            }
            else
            {
                // Every column of the fixture has a total: the known ones
                // stand at their places.
                ASSERT_EQ(printed.size(), c.columns.size()) << what << ": " << Join(printed);
                // i walks the printed values and k the expected ones, which have no entry for -1,
                // so k moves on only where a total is known. In LogJARLandscape the value at i = 3
                // is the first one compared, with expected[0], the list's total 5.
                for (size_t i = 0, k = 0; i < c.columns.size(); ++i)
                    if (c.columns[i] != -1)
                    {
                        EXPECT_EQ(printed[i], std::string(expected[k++].utf8_str())) << what << " column " << i;
                    }
            }
            grand[year] = Join(printed);
            // A year alone carries everything before it, column by column.
            if (year == 2023)
            {
                // The first line with the label is the carry onto the year's first page; later
                // ones would carry from page to page. As the whole row is compared, this also
                // covers the columns the list has no total for.
                EXPECT_EQ(Join(Row(text, "Übertrag", false)), grand[2022]) << what;
            }

            // Rows: departure and arrival, times not recorded, over midnight.
            const std::string block = LineWith(text, "block " + std::to_string(year == -1 ? 2022 : year));
            // The JAR layouts print block times where a flight has them: 09:50, and 80 minutes
            // later 11:10, while the take-off at 10:00 must not appear. A flight without block
            // times falls back to take-off and landing, 14:00 and 14:45.
            if (std::string(c.layout).find("JAR") != std::string::npos)
            {
                EXPECT_NE(block.find("09:50"), std::string::npos) << what << ": " << block;
                EXPECT_NE(block.find("11:10"), std::string::npos) << what << ": " << block;
                EXPECT_EQ(block.find("10:00"), std::string::npos) << what << ": " << block;
                const std::string takeoff = LineWith(text, "takeoff " + std::to_string(year == -1 ? 2022 : year));
                EXPECT_NE(takeoff.find("14:00"), std::string::npos) << what << ": " << takeoff;
                EXPECT_NE(takeoff.find("14:45"), std::string::npos) << what << ": " << takeoff;
                // The flight over midnight is in June 2023, so a print of 2022 alone has no such
                // row.
                if (year != 2022)
                {
                    const std::string midnight = LineWith(text, "midnight");
                    EXPECT_NE(midnight.find("23:05"), std::string::npos) << what << ": " << midnight;
                    EXPECT_NE(midnight.find("00:45"), std::string::npos) << what << ": " << midnight;
                }
            }
            const std::string none = LineWith(text, "notimes " + std::to_string(year == -1 ? 2023 : year));
            // The row has to be found first: in an empty line the next check would succeed without
            // having looked at anything.
            ASSERT_FALSE(none.empty()) << what;
            EXPECT_EQ(none.find("00:00"), std::string::npos) << what << ": " << none;
            // A simulator session counts only where the settings say.
            const std::string sim = LineWith(text, "sim " + std::to_string(year == -1 ? 2022 : year));
            // The session lasts 60 minutes, so 01:00 is the sign that it counts. It runs from
            // 08:00 to 09:00, and neither time can be mistaken for that.
            const bool simCounts = std::string(c.settings).find("IsSimulatorFlightTime=1") != std::string::npos;
            EXPECT_EQ(sim.find("01:00") != std::string::npos, simCounts) << what << ": " << sim;
            view->Destroy();
        }
        // All years end where the last year alone ends.
        EXPECT_EQ(grand[-1], grand[2023]) << c.layout;
    }
}

// Every previous-flight figure the pilot can enter starts the columns that
// sum it, in every flight-log layout: the carry onto a year's first page
// and the grand total read back against the list's sum row, which adds the
// same figures on the screen. Single-pilot time by engines has no column
// on the screen: the previous single-engine time (land, sea, motorglider,
// ultralight) is SP SE, the multi-engine time (land, sea) is SP ME or, for
// the flights of a multi-pilot crew, Multi-pilot.
TEST_F(PrintedLogbookTest, PreviousFlightsStartEverySumOfEveryLogLayout)
{
    // No two figures are equal, so a figure added to the wrong column shows up as a difference.
    // They replace the offsets set in BuildLogbook, whose flights stay and are added on top.
    Configure("OffsetFlightNumber=7,OffsetWinchLaunchs=3,OffsetAerotows=4,OffsetSelfLaunchs=5,OffsetBlockTime=9001,"
              "OffsetFlightTime=8002,OffsetFlightTimeIfr=303,OffsetFlightTimeIfrAct=104,OffsetFlightTimeIfrSim=105,"
              "OffsetFlightTimeNight=406,OffsetLandings=707,OffsetLandingsNight=38,OffsetSingleEngineLand=5880,"
              "OffsetMultiEngineLand=611,OffsetSingleEngineSea=112,OffsetMultiEngineSea=213,OffsetUltralight=314,"
              "OffsetMotorGlider=415,OffsetGlider=516,OffsetJet=17,OffsetSimulator=118,OffsetCrossCountry=2019,"
              "OffsetDualRcv=1020,OffsetSolo=221,OffsetPIC=6022,OffsetSIC=523,OffsetDual=24,OffsetInstructor=325");
    // A flight of each class that counts as single-pilot time by engines.
    struct Kind
    {
        const char* type;
        int category, classCode;
        const char* tail;
    };
    const Kind kinds[] = {{"HK36 Super Dimona", 5, 0, "D-KDIM"},
                          {"C42", 6, 0, "D-MULA"},
                          {"Husky floats", 1, 0, "D-ESEA"},
                          {"Twin Otter floats", 1, 1, "C-FDHC"}};
    int day = 10;
    for (const Kind& k : kinds)
    {
        const long type = AddType(k.type, k.category);
        Exec(wxString::Format("UPDATE Type SET Class=%d WHERE Id=%ld", k.classCode, type));
        doc->GetTypeData()->Requery();
        const long aircraft = AddAircraft(k.tail, type);
        doc->GetAircraftData()->Requery();
        // The flights go into 2022 so that the carry onto 2023 contains them. day has already
        // moved on when the next lines use it: the flight of 10 May gets 35 + 11 = 46 minutes of
        // flight and 50 + 11 = 61 on the block, the next one 47 and 62. The different lengths help
        // to tell the classes apart.
        LogValues v = At(2022, 5, day++, "kind");
        v.aircraftId = aircraft;
        Times(v, 10, 0, 35 + day);
        Block(v, 9, 50, 50 + day);
        Store(v);
    }
    // A check: the printed columns added up equal the sum-row totals
    // added up (a total below 0 is taken away).
    struct Check
    {
        // Both sides are added up first because printed columns and list totals do not pair off
        // one to one. {{1, 2}, {16, 18}} asks that the printed values at places 1 and 2 together
        // equal totals 16 and 18 together; {{4}, {11, -12}} takes the night landings from all
        // landings.
        std::vector<int> printed, totals;
    };
    struct Case
    {
        const char* layout;
        const char* settings;
        const char* carried; // the label of the carried row, or none
        const char* total;
        std::vector<Check> checks;
    };
    // Places count from 0 in the values Row returns. LogFARLandscape begins at place 1 because the
    // list has no total for its first summed column. The two layouts without a carried label are
    // checked on their total row alone.
    const Case cases[] = {
        {"LogJARLandscape",
         "LogType=0,IsSimulatorFlightTime=0",
         "Übertrag",
         "Gesamtsumme",
         {{{0}, {13, 17, 21, 22}},
          {{1, 2}, {16, 18}},
          {{3}, {5}},
          {{4}, {11, -12}},
          {{5}, {12}},
          {{6}, {10}},
          {{7}, {7}},
          {{8}, {27}},
          {{9}, {28}},
          {{10}, {31}},
          {{11}, {30}}}},
        {"LogJAROldLandscape",
         "LogType=0,IsSimulatorFlightTime=1",
         "Übertrag",
         "Gesamtsumme",
         {{{0}, {5}}, {{1}, {11, -12}}, {{2}, {12}}, {{3}, {10}}, {{4}, {7}}, {{5}, {27}}, {{6}, {28}}, {{7}, {31}},
          {{8}, {30}}}},
        {"LogFARLandscape",
         "LogType=1,IsSimulatorFlightTime=1",
         "Übertrag",
         "Gesamtsumme",
         {{{1}, {11}}, {{2}, {13}}, {{3}, {16}}, {{4}, {26}}, {{5}, {10}}, {{6}, {7}}, {{7}, {31}}, {{8}, {27}},
          {{9}, {28}}, {{10}, {6}}}},
        {"LogFAROldLandscape",
         "LogType=1,IsSimulatorFlightTime=0",
         "Übertrag",
         "Gesamtsumme",
         {{{0}, {11}}, {{1}, {13}}, {{2}, {16}}, {{3}, {26}}, {{4}, {10}}, {{5}, {7}}, {{6}, {31}}, {{7}, {27}},
          {{8}, {6}}}},
        {"LogLandscape", "LogType=0,IsSimulatorFlightTime=0", nullptr, "Summe",
         {{{0}, {6}}, {{1}, {11}}, {{2}, {5}}, {{3}, {10}}, {{4}, {7}}}},
        {"Log", "LogType=1,IsSimulatorFlightTime=1", nullptr, "Summe", {{{0}, {6}}, {{1}, {11}}}},
    };
    const auto agree = [](const std::vector<std::string>& printed, const std::map<int, CString>& list,
                          const Check& check, const std::string& what) {
        long left = 0, right = 0;
        std::string columns;
        for (int p : check.printed)
        {
            // A blank cell would make the row shorter, so the place is checked before it is read.
            // A failed ASSERT leaves just this lambda, and the test goes on with the next check.
            ASSERT_LT(static_cast<size_t>(p), printed.size()) << what << ": " << Join(printed);
            left += Amount(printed[static_cast<size_t>(p)]);
            columns += printed[static_cast<size_t>(p)] + " ";
        }
        for (int t : check.totals)
        {
            ASSERT_TRUE(list.count(std::abs(t))) << what << ": no list total " << t;
            // The minus belongs to the sum and not to the index, so the lookup uses the absolute
            // value. For {11, -12} the offsets alone give 707 - 38 = 669.
            right += (t < 0 ? -1 : 1) * Amount(std::string(list.at(std::abs(t)).utf8_str()));
        }
        EXPECT_EQ(left, right) << what << ", printed " << columns << "against list totals of " << check.totals.front();
    };
    for (const Case& c : cases)
    {
        Configure(c.settings);
        // The list of 2022 shows the figures and the flights before 2023.
        CPrintViewLog* before = NewView(c.layout, 2022);
        // Read from the list without printing, and kept after the view is gone: the print of 2023
        // has to begin with these sums.
        const std::map<int, CString> upTo2022 = ListSumRow(before);
        before->Destroy();
        for (int year : {-1, 2023})
        {
            const std::string what = std::string(c.layout) + " " + std::to_string(year);
            CPrintViewLog* view = NewView(c.layout, year);
            const std::string text = Print(view, "previous" + std::string(c.layout) + std::to_string(year));
            const std::map<int, CString> list = ListSumRow(view);
            const std::vector<std::string> total = Row(text, c.total, true);
            for (const Check& check : c.checks)
                agree(total, list, check, what + " " + c.total);
            // The carry is checked for 2023 alone, the year that has flights before it. The first
            // line with the label is the one on the year's first page.
            if (c.carried && year == 2023)
            {
                const std::vector<std::string> carried = Row(text, c.carried, false);
                for (const Check& check : c.checks)
                    agree(carried, upTo2022, check, what + " " + c.carried);
            }
            view->Destroy();
        }
    }
}

namespace {
// The words of a PDF as pdftotext -bbox places them, in points.
struct PdfWord
{
    int page;
    double xMin, yMin, xMax, yMax;
    std::string text;
};

std::vector<PdfWord> PdfWords(const wxString& path, double& pageWidth)
{
    // Error messages go into the same text. They match neither pattern, so a failed run gives an
    // empty result, which the caller asserts against.
    const std::string html = Capture("pdftotext -bbox '" + std::string(path.utf8_str()) + "' - 2>&1");
    static const std::regex pageTag("<page width=\"([0-9.]+)\"");
    static const std::regex wordTag(
        "<word xMin=\"([0-9.-]+)\" yMin=\"([0-9.-]+)\" xMax=\"([0-9.-]+)\" yMax=\"([0-9.-]+)\">([^<]*)</word>");
    std::vector<PdfWord> words;
    int page = 0;
    pageWidth = 0;
    std::istringstream in(html);
    // pdftotext writes each page and word tag on a line of its own, so one match a line is enough.
    for (std::string line; std::getline(in, line);)
    {
        std::smatch m;
        if (std::regex_search(line, m, pageTag))
        {
            ++page;
            // Overwritten at each page: the caller gets the width of the last page and holds the
            // words of all pages against it, which needs pages of equal width.
            pageWidth = std::stod(m[1]);
        }
        else if (std::regex_search(line, m, wordTag))
            words.push_back({page, std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4]), m[5]});
    }
    return words;
}

bool HasWord(const std::vector<PdfWord>& words, const std::string& text)
{
    // Compares whole words. A heading broken inside a word comes out in two pieces and is not
    // found; a break at a hyphen is expected as such, with "Multi-" and "pilot" as two words.
    return std::any_of(words.begin(), words.end(), [&](const PdfWord& w) { return w.text == text; });
}

// The smallest font size a PDF's pages and forms set their text in (points
// on the paper, read from the content streams: text matrix times font size).
double SmallestFontSize(const wxString& path)
{
    // Unpacks each stream and skips those that zlib cannot read. Tm sets the scale, taken as the
    // length of the matrix's first two numbers so that turned text counts as well, Tf sets the
    // font size, and each Tj or TJ records their product: a scale of 0.5 with a 12 pt font gives
    // 6. The script stands in double quotes on the command line, so it must hold no double quote,
    // dollar sign or backtick.
    const std::string script =
        "import re, sys, zlib, math\n"
        "data = open(sys.argv[1], 'rb').read()\n"
        "sizes = []\n"
        "for m in re.finditer(rb'stream\\r?\\n(.*?)\\r?\\nendstream', data, re.S):\n"
        "    try:\n"
        "        text = zlib.decompress(m.group(1)).decode('latin-1')\n"
        "    except Exception:\n"
        "        continue\n"
        "    scale, font = 1.0, 1.0\n"
        "    for t in re.finditer(r'([-0-9.]+) ([-0-9.]+) [-0-9.]+ [-0-9.]+ [-0-9.]+ [-0-9.]+ Tm|([-0-9.]+) Tf|(T[Jj])', text):\n"
        "        if t.group(1):\n"
        "            scale = math.hypot(float(t.group(1)), float(t.group(2)))\n"
        "        elif t.group(3):\n"
        "            font = float(t.group(3))\n"
        "        else:\n"
        "            sizes.append(scale * font)\n"
        "print(min(sizes) if sizes else 0)\n";
    // A PDF without text gives 0. If Python fails, its message takes the place of the number and
    // stod throws.
    return std::stod(Capture("python3 -c \"" + script + "\" '" + std::string(path.utf8_str()) + "' 2>&1"));
}
} // namespace

// Every list prints readable on A4: no text smaller than 6 pt, no word past
// the page's margins, a long remark or note cut at its cell's edge with
// "…" (also in the PDF's text), headings and a type's name whole, and the
// airfields' coordinates as the list shows them.
TEST_F(PrintedLogbookTest, PrintsAreReadableAndStayInsideTheMargins)
{
    struct Restore
    {
        // Read when restore is constructed, before the paper is changed below. The destructor also
        // runs when an ASSERT leaves the test early, so the next test finds the old paper and
        // German again.
        wxPaperSize paper = QvPrintData().GetPaperId();
        ~Restore()
        {
            QvPrintData().SetPaperId(paper);
            CTranslator::SetLanguage(CTranslator::German);
        }
    } restore;
    QvPrintData().SetPaperId(wxPAPER_A4);
    const long dimonaType = AddType("HK36 Super Dimona", 5);
    doc->GetTypeData()->Requery();
    const long dimona = AddAircraft("D-KDIM", dimonaType);
    doc->GetAircraftData()->Requery();
    CString remark;
    // 12 times 54 characters make 648, far more than a cell can show. The "Ende" put behind them
    // is the mark: if it turns up in the PDF, the text was not cut.
    for (int i = 0; i < 12; ++i)
        remark << "Platzrunden bei Seitenwind aus Westen mit Fluglehrer, ";
    LogValues v = At(2023, 7, 1, "");
    v.aircraftId = dimona;
    v.comment = remark + "Ende";
    Times(v, 10, 0, 75);
    Store(v);
    Exec("INSERT INTO Comment(IsChanged,Comment) VALUES(1,'" + remark + "Ende')");
    doc->GetNoteData()->Requery();
    Exec(wxString::Format("UPDATE Airfield SET Comment='%s' WHERE Id=%ld", remark, fra));
    doc->GetAirfieldData()->Requery();

    struct Case
    {
        const char* layout; // of the flight log; empty: the view's own
        // A function and not a finished view, so that the view is built inside the loop, once the
        // language of the case is set.
        std::function<CQuillavenView*()> make;
        std::vector<const char*> words; // shown whole
        bool english = false;
    };
    const auto log = [this](const char* layout) { return [this, layout]() -> CQuillavenView* { return NewView(layout, -1); }; };
    // The null pointer passed in carries nothing but the type of the view and is never followed.
    // The function returned makes a new view of that type when it is called.
    const auto own = [this](auto* view) {
        return [this, view]() -> CQuillavenView* {
            auto* v = new std::remove_pointer_t<decltype(view)>(frame);
            v->InitialUpdate();
            return v;
        };
    };
    const Case cases[] = {
        {"LogJARLandscape", log("LogJARLandscape"), {"Mehrpilot", "Lehrer", "HK36", "Super", "Dimona"}},
        {"LogFARLandscape", log("LogFARLandscape"), {"Überland", "Instrument", "Dimona"}},
        {"LogJARLandscape", log("LogJARLandscape"), {"Multi-", "pilot", "Instructor", "Registration"}, true},
        {"LogFARLandscape", log("LogFARLandscape"), {"Cross-", "country", "Instrument"}, true},
        {"LogJAROldLandscape", log("LogJAROldLandscape"), {"Lehrer", "Dimona"}},
        {"LogFAROldLandscape", log("LogFAROldLandscape"), {"Überland", "Instrument"}},
        {"Log", log("Log"), {"Dimona"}},
        {"LogLandscape", log("LogLandscape"), {"Dimona"}},
        {"Airfield", own(static_cast<CViewAirfield*>(nullptr)), {}},
        {"Note",
         [this]() -> CQuillavenView* {
             // Built by hand because the notes need a tab selected and an update before they are
             // printed.
             auto* notes = new CViewNote(frame);
             notes->InitialUpdate();
             notes->SelectTab(1);
             notes->OnUpdate();
             return notes;
         },
         {}},
        {"Person", own(static_cast<CViewPerson*>(nullptr)), {"Kabinenpersonal"}},
        {"Aircraft", own(static_cast<CViewAircraft*>(nullptr)), {}},
        {"Type", own(static_cast<CViewType*>(nullptr)), {}},
    };
    Configure("LicenceType=2");
    for (const Case& c : cases)
    {
        // Comes before make, so the view is already built in the language whose headings the case
        // expects.
        CTranslator::SetLanguage(c.english ? CTranslator::English : CTranslator::German);
        CQuillavenView* view = c.make();
        const wxString pdf = out + "/readable" + c.layout + (c.english ? "en" : "") + ".pdf";
        wxString error;
        ASSERT_TRUE(view->DoPrint(2, error, false, pdf)) << c.layout << ": " << error;
        double width = 0;
        const std::vector<PdfWord> words = PdfWords(pdf, width);
        ASSERT_FALSE(words.empty()) << c.layout;
        // A PDF in which no text was found gives 0 and fails here too. The 0.01 leaves room for
        // rounding in the stored numbers.
        EXPECT_GE(SmallestFontSize(pdf), 6 - 0.01) << c.layout;
        // 10 mm in points: 10 * 72 / 25.4 = 28.35. With half a point of leeway a word may start at
        // 27.85 at the earliest; on A4 landscape, 841.89 points wide, it has to end by about
        // 814.04.
        const double margin = 10 * 72 / 25.4;
        for (const PdfWord& w : words)
        {
            EXPECT_GE(w.xMin, margin - 0.5) << c.layout << " page " << w.page << ": " << w.text;
            EXPECT_LE(w.xMax, width - margin + 0.5) << c.layout << " page " << w.page << ": " << w.text;
        }
        for (const char* word : c.words)
            EXPECT_TRUE(HasWord(words, word)) << c.layout << ": " << word;
        // The remark and the note are cut: their end is not in the PDF.
        EXPECT_FALSE(std::any_of(words.begin(), words.end(),
                                 [](const PdfWord& w) { return w.text.find("Ende") != std::string::npos; }))
            << c.layout;
        CTranslator::SetLanguage(CTranslator::German);
        if (std::string(c.layout) == "Airfield")
        {
            // Frankfurt's coordinates as the list's cells show them.
            CViewAirfield* airfields = static_cast<CViewAirfield*>(view);
            const int row = doc->GetAirfieldData()->IndexOf(doc->GetAirfieldData()->GetById(fra));
            const std::string text = PdfText(pdf);
            const std::string line = LineWith(text, "Frankfurt");
            // The two coordinate columns are looked up by their ids, 3 and 4, and not by their
            // place in the list.
            for (int column = 0; column < view->GetList()->GetColumnCount(); ++column)
                if (view->GetList()->GetColumnId(column) == 3 || view->GetList()->GetColumnId(column) == 4)
                {
                    const std::string cell(airfields->GetCellText(row, column).utf8_str());
                    // An empty text is found in any line, so an empty cell would prove nothing
                    // below.
                    ASSERT_FALSE(cell.empty());
                    EXPECT_NE(line.find(cell), std::string::npos) << cell << " in " << line;
                }
        }
        view->Destroy();
    }
}

TEST_F(PrintedLogbookTest, ListLayoutsPrintTheListsNumbersAndCells)
{
    for (const char* layout : {"Log", "LogLandscape"})
    {
        // A single year is the harder case: its numbers and totals have to take in the offsets and
        // the flights of 2022, which have no rows here.
        CPrintViewLog* view = NewView(layout, 2023);
        const std::string text = Print(view, layout);
        // The first row continues the numbering of the earlier year.
        const CString first = view->GetLogList().GetCellText(0, 0);
        EXPECT_EQ(first, "40") << layout; // 20 offset + 19 flights of 2022 + 1
        // (The portrait list has no remarks: rows are found by their date.)
        const std::string block = LineWith(text, "01.03.2023");
        // The flight number is the first word of a row in both layouts. 1 March is the "block"
        // flight, the first of 2023.
        EXPECT_EQ(First(block), "40") << layout << ": " << block;
        const std::string none = LineWith(text, "03.03.2023");
        ASSERT_FALSE(none.empty()) << layout;
        EXPECT_EQ(none.find("00:00"), std::string::npos) << layout << ": " << none;
        // The total is the list's sum row.
        const std::map<int, CString> list = ListSumRow(view);
        const std::vector<std::string> total = Row(text, "Summe", true);
        // LogLandscape prints further sums after these, so the row needs at least two values.
        // Totals 6 and 11 come first in both layouts.
        ASSERT_GE(total.size(), 2u) << layout;
        EXPECT_EQ(total[0], std::string(list.at(6).utf8_str())) << layout;
        EXPECT_EQ(total[1], std::string(list.at(11).utf8_str())) << layout;
        view->Destroy();
    }
    // A heading is not broken inside a word.
    CPrintViewLog* view = NewView("LogJARLandscape", -1);
    const std::string text = Print(view, "headings");
    // A break inside the word would leave two pieces in the text, and the search would fail.
    EXPECT_NE(text.find("Kennzeichen"), std::string::npos);
    view->Destroy();
}

TEST_F(PrintedLogbookTest, AircraftLogCarriesBroughtForwardValuesAndEarlierYears)
{
    Configure("ActiveModules=1");
    // 120 flights, 6000 minutes and 100 landings are brought forward. The flight numbers and sums
    // checked below start from them.
    Exec(wxString::Format("UPDATE Aircraft SET HasLog=1,FlightTimeInputType=1,OffsetFlightNumber=120,"
                          "OffsetFlightTime=6000,OffsetLandings=100 WHERE Id=%ld",
                          sep));
    doc->GetAircraftData()->Requery();
    const auto row = [this](const char* time, int minutes, int landings, int flags, const char* comment) {
        Exec(wxString::Format("INSERT INTO AircraftLog(IsChanged,Flags,AircraftId,TakeOffTime,FlightTime,Landings,"
                              "CrewCount,PaxCount,Comment) VALUES(1,%d,%ld,'%s',%d,%d,1,0,'%s')",
                              flags, sep, time, minutes, landings, comment));
    };
    // The fourth value holds the flags. Here 1 goes with a recorded time of day, 8 with a remark
    // that has neither minutes nor landings, and 0 with a flight of which only the date is known.
    row("2022-05-01 10:00:00", 60, 2, 1, "early");
    row("2022-06-01 00:00:00", 0, 0, 8, "remark");
    row("2023-03-01 23:05:00", 100, 1, 1, "late");
    row("2023-04-01 00:00:00", 45, 3, 0, "untimed");
    for (const char* layout : {"AircraftLog", "AircraftLogJARLandscape"})
        for (int year : {-1, 2023})
        {
            const std::string what = std::string(layout) + " " + std::to_string(year);
            // A local class cannot use the loop's variable, so the view gets a member of the same
            // name. It is filled before InitialUpdate, as in NewView.
            struct CTestView : CViewAircraftLog
            {
                using CViewAircraftLog::CViewAircraftLog;
                CString GetLayout() const override { return layout; }
                CString layout;
            };
            auto* view = new CTestView(frame);
            view->layout = layout;
            view->InitialUpdate();
            view->SetYear(year);
            const std::string text = Print(view, what);
            EXPECT_NE(text.find("D-EABC"), std::string::npos) << what;
            EXPECT_NE(text.find("C172"), std::string::npos) << what;
            // The printed total is the list's: flight time and landings.
            const std::vector<CString>& sums = view->GetSumTexts();
            ASSERT_GE(sums.size(), 3u);
            // The figures entered add up to 6000 + 60 + 100 + 45 = 6205 minutes, or 103:25, and to
            // 100 + 2 + 1 + 3 = 106 landings. The comparison itself is with the list's texts, so
            // it also covers how they are formatted.
            const std::string expected = Expected({sums[1], sums[2]});
            EXPECT_EQ(Join(Row(text, std::string(layout) == "AircraftLog" ? "Summe" : "Gesamtsumme", true)), expected)
                << what;
            // Numbers follow the list's; times only where recorded.
            const std::string late = LineWith(text, "01.03.2023");
            // With all years the remark takes a number as well: 121 for the early flight, 122 for
            // the remark, 123 for this one. For 2023 alone only the 120 and the early flight come
            // before it, which makes it 122.
            EXPECT_EQ(First(late), std::string(year == -1 ? "123" : "122")) << what << ": " << late;
            EXPECT_NE(late.find("23:05"), std::string::npos) << what;
            EXPECT_NE(late.find("00:45"), std::string::npos) << what;
            const std::string untimed = LineWith(text, "01.04.2023");
            ASSERT_FALSE(untimed.empty()) << what;
            EXPECT_EQ(untimed.find("00:00"), std::string::npos) << what << ": " << untimed;
            view->Destroy();
        }
}

TEST_F(PrintedLogbookTest, PilotAccountPrintsTheListsSignsAndBalance)
{
    Exec(wxString::Format("UPDATE Person SET Flags=1 WHERE Id=%ld", anna));
    const auto cost = [this](int type, int value, const char* comment) {
        Exec(wxString::Format("INSERT INTO Cost(IsChanged,CostType,CostDate,CostValue,Comment) "
                              "VALUES(1,%d,'2024-03-01',%d,'%s')",
                              type, value, comment));
        // Links the cost to the pilot. It has to follow its own insert directly, while the new row
        // is still the last one in the table.
        Exec(wxString::Format("INSERT INTO CostPerson(CostId,Pos,PersonId) VALUES(%ld,0,%ld)", LastId("Cost"), anna));
    };
    cost(0, -3000, "expense");
    cost(4, 4500, "flight");
    cost(2, 2000, "deposit");
    doc->GetCostData()->Requery();
    // Mode 2 is the account of one pilot and is given a person; the other two get -1 instead.
    for (int mode : {2, 1, 0})
    {
        auto* view = new CViewCost(frame);
        view->InitialUpdate();
        doc->GetCostData()->SetMode(mode, mode == 2 ? anna : -1);
        // The mode changes after InitialUpdate, so the view has to be refreshed before its sums
        // are read and printed.
        view->Refresh(false);
        const std::string text = Print(view, "cost" + std::to_string(mode));
        std::vector<std::string> total = Row(text, "Summe", true);
        // The balance and both sums as the list's sum row shows them.
        const std::string sumRow = std::string(view->GetSumText(0).utf8_str()) + " " +
                                   std::string(view->GetSumText(1).utf8_str()) + " " +
                                   std::string(view->GetSumText(2).utf8_str());
        // Row cuts off the label, while the first sum text of the list begins with it, so "Summe"
        // is put back. Words and Join even out the double blanks that an empty sum text leaves.
        EXPECT_EQ("Summe " + Join(total), Join(Words(sumRow))) << mode;
        if (mode == 2)
        {
            // Seen from the pilot: his expense is a plus, his flight a minus.
            const std::vector<std::string> expense = Words(LineWith(text, "expense"));
            const std::vector<std::string> flight = Words(LineWith(text, "flight"));
            // Whole words are compared, so "-30,00" would not match: the stored -3000 has to come
            // out as 30,00.
            EXPECT_NE(std::find(expense.begin(), expense.end(), "30,00"), expense.end());
            EXPECT_NE(std::find(flight.begin(), flight.end(), "45,00"), flight.end());
            EXPECT_NE(text.find("Guthaben"), std::string::npos); // 50,00 in, 45,00 out
        }
        view->Destroy();
    }
}

// Every list prints in every sort order its columns offer: an order names
// the columns of the tables its layout joins without doubt.
TEST_F(PrintedLogbookTest, EveryListPrintsInEverySortOrderItOffers)
{
    Configure("ActiveModules=1");
    Exec(wxString::Format("UPDATE Aircraft SET HasLog=1 WHERE Id=%ld", sep));
    doc->GetAircraftData()->Requery();
    // Both rows have the same take-off time, and "beta" goes in first. Neither the time nor the
    // order of entry gives the order that the end of this test asks for, so the sort by remarks
    // has to.
    for (const char* comment : {"beta", "alpha"})
        Exec(wxString::Format("INSERT INTO AircraftLog(IsChanged,Flags,AircraftId,TakeOffTime,FlightTime,Landings,"
                              "CrewCount,PaxCount,Comment) VALUES(1,1,%ld,'2023-05-01 10:00:00',60,1,1,0,'%s')",
                              sep, comment));
    // The views are made together as children of the frame, and the loop destroys each of them
    // after its prints.
    const std::vector<CQuillavenView*> views = {
        new CViewLog(frame),      new CViewAircraftLog(frame), new CViewAircraft(frame), new CViewType(frame),
        new CViewAirfield(frame), new CViewPerson(frame),      new CViewCost(frame),     new CViewNote(frame)};
    for (CQuillavenView* view : views)
    {
        view->InitialUpdate();
        const std::string name(view->GetTitle().utf8_str());
        int orders = 0;
        for (int column = 0; column < view->GetList()->GetColumnCount(); ++column)
            for (bool ascending : {true, false})
            {
                // False means that the column offers no such order; it is passed over and not
                // counted.
                if (!view->SortByColumn(column, ascending))
                    continue;
                ++orders;
                const std::string what = name + " column " + std::to_string(column) + (ascending ? " up" : " down");
                // The same file is written again for the next order. What counts here is that the
                // print succeeds; the text is not read.
                const wxString pdf = out + "/sorted.pdf";
                wxString error;
                EXPECT_TRUE(view->DoPrint(2, error, false, pdf)) << what << ": " << error;
            }
        // Without this check a view that refused to sort by any column would pass with nothing
        // printed.
        EXPECT_GT(orders, 0) << name;
        view->Destroy();
    }
    // The aircraft log sorted by its remarks prints them in that order.
    auto* log = new CViewAircraftLog(frame);
    log->InitialUpdate();
    for (int column = 0; column < log->GetList()->GetColumnCount(); ++column)
        if (log->GetList()->GetColumnId(column) == 10)
        {
            // Id 10 is the column of the remarks. Sorted upwards it has to put "alpha" above
            // "beta" in the print.
            ASSERT_TRUE(log->SortByColumn(column, true));
        }
    const std::string text = Print(log, "remarks");
    ASSERT_NE(text.find("alpha"), std::string::npos) << text;
    EXPECT_LT(text.find("alpha"), text.find("beta")) << text;
    log->Destroy();
}
