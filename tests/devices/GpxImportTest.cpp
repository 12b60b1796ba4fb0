// GPX reading and the cutting of tracks into flights.
#include "core/xml/KxXMLParser.h"
#include "devices/GpxImport.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {
// Drives track analysis and GPX reading with tracks built in memory, so no file or device is
// needed. Track() turns a list of speeds into a flight, AnalyseFlights or SplitTrack cuts it, and
// Describe() turns the result into strings that compare in one step. The reading tests hand text
// to a CKxXMLParser that feeds a CGpxImport, then look at the tracks the reader gathered. Limits
// are passed as taxi speed first, then take-off and landing speed, 3 and 40 knots throughout.
constexpr int kNoTime = 1000;

// A track with one fix per minute from 10:00, moving north at the given
// speeds in knots (from the previous fix), with the speeds in the file or
// left for the analysis to compute. Fixes may be given other minutes
// (from 10:00, negative before) or no time.
std::unique_ptr<CDeviceImportFlight> Track(const std::vector<int>& knots, bool computed = false,
                                           const std::vector<std::pair<int, int>>& retime = {})
{
    // Speeds sit at the fix that ends each leg, so the first entry only shifts the starting
    // latitude. With {0, 5, 60} the fixes are at 10:00, 10:01 and 10:02, and the last lies 60/3600
    // degrees, one nautical mile, north of the second.
    auto flight = std::make_unique<CDeviceImportFlight>();
    double latitude = 47.0;
    for (size_t i = 0; i < knots.size(); ++i)
    {
        // Builds on the previous latitude, so the position stays true to the listed speeds even
        // for a fix whose time is changed below. Only the clock of such a fix is wrong, not its
        // place.
        latitude += knots[i] / 3600.0; // a minute at n knots: n/60 NM
        auto* p = new CGpsPos(latitude, 8.0);
        p->Time = COleDateTime(2024, 5, 1, 10, 0, 0) + COleDateTimeSpan(0, 0, static_cast<int>(i), 0);
        // Runs after the regular time is set and overrides it for listed indexes only. The pair
        // {4, -30} puts the fifth fix at 09:30, while {5, kNoTime} leaves the sixth with a
        // default-constructed time. No case may use minute 1000 as a real offset.
        for (const auto& [index, minute] : retime)
            if (index == static_cast<int>(i))
                p->Time = minute == kNoTime ? COleDateTime()
                                            : COleDateTime(2024, 5, 1, 10, 0, 0) + COleDateTimeSpan(0, 0, minute, 0);
        // A speed of 0 on every fix is what makes the analysis work speeds out from positions and
        // times. One nonzero value would switch that off for the whole track.
        p->Speed = computed ? 0 : knots[i];
        flight->AddPosition(p);
    }
    return flight;
}

std::string Hm(const COleDateTime& t)
{
    // Five characters and the terminator need 6 bytes. Seconds are dropped, which is enough
    // because Track() places fixes on whole minutes.
    char text[8];
    std::snprintf(text, sizeof text, "%02d:%02d", t.GetHour(), t.GetMinute());
    return text;
}

// "off/take-off/landing/on/landings" of each flight, in list order.
std::vector<std::string> Describe(const ImportFlightList& flights)
{
    // Keeps the order of the list, so comparing the result also checks how the analysis sorted the
    // flights. A list left without flights gives an empty vector.
    std::vector<std::string> out;
    for (const auto& f : flights)
        out.push_back(Hm(f->GetOffBlockTime()) + "/" + Hm(f->GetTakeOffTime()) + "/" + Hm(f->GetLandingTime()) + "/" +
                      Hm(f->GetOnBlockTime()) + "/" + std::to_string(f->GetLandings()));
    return out;
}
} // namespace

// Each case can be traced by taking the index in the speed list as the minute. For "one flight", 5
// at index 1 is the first above 3 (off-block), 60 at index 3 the first above 40 (take-off), 10 at
// index 6 the first no longer above 40 (landing) and 0 at index 8 the first no longer above 3
// (on-block), giving 10:01/10:03/10:06/10:08.
TEST(GpxSplit, TracksIntoFlights)
{
    struct Case
    {
        const char* name;
        std::vector<std::vector<int>> tracks;
        int taxi, toLa;
        std::vector<std::string> expected;
        // The two defaulted members come last so that plain cases can leave them out. The retime
        // list is applied to every track of a case.
        bool computed = false;
        std::vector<std::pair<int, int>> retime = {};
    };
    // In "two stops before the next flight" the aircraft stands at 10:04 and again at 10:06. The
    // first flight ends at 10:04 and the second begins with the taxi at 10:05, so the short stop
    // at 10:06 belongs to the second. In "ends while fast" the last fix, 10:03, has to serve as
    // landing and on-block alike, and still counts as a landing.
    const Case cases[] = {
        {"taxi only", {{0, 5, 10, 5, 0}}, 3, 40, {}},
        {"never moves", {{0, 0, 0}}, 3, 40, {}},
        {"one flight", {{0, 5, 10, 60, 80, 60, 10, 5, 0}}, 3, 40, {"10:01/10:03/10:06/10:08/1"}},
        {"two flights, stop and taxi between",
         {{0, 5, 60, 80, 10, 0, 0, 5, 60, 10, 0}},
         3,
         40,
         {"10:07/10:08/10:09/10:10/1", "10:01/10:02/10:04/10:05/1"}},
        {"full stop without taxi",
         {{0, 60, 80, 0, 0, 60, 0}},
         3,
         40,
         {"10:05/10:05/10:06/10:06/1", "10:01/10:01/10:03/10:03/1"}},
        {"two stops before the next flight: on-block at the last stop but one",
         {{0, 5, 60, 10, 0, 5, 0, 5, 60, 10, 0}},
         3,
         40,
         {"10:05/10:08/10:09/10:10/1", "10:01/10:02/10:03/10:04/1"}},
        // One landing per touchdown: a touch-and-go and the full stop.
        {"touch-and-go", {{0, 5, 60, 10, 60, 5, 0}}, 3, 40, {"10:01/10:02/10:05/10:06/2"}},
        {"two touch-and-goes", {{0, 5, 60, 10, 60, 10, 60, 10, 0}}, 3, 40, {"10:01/10:02/10:07/10:08/3"}},
        {"touch-and-go, track ends while fast", {{0, 5, 60, 10, 60}}, 3, 40, {"10:01/10:02/10:04/10:04/2"}},
        // A fix back in time or without time mid-flight neither cuts the
        // flight nor drops a part of it.
        {"fix back in time",
         {{0, 5, 60, 80, 0, 80, 60, 10, 5, 0}},
         3,
         40,
         {"10:01/10:02/10:07/10:09/1"},
         false,
         {{4, -30}}},
        {"fix without time",
         {{0, 5, 60, 80, 0, 80, 60, 10, 5, 0}},
         3,
         40,
         {"10:01/10:02/10:07/10:09/1"},
         false,
         {{4, kNoTime}}},
        {"computed speeds, fix back in time",
         {{0, 0, 10, 80, 80, 80, 80, 10, 0, 0}},
         3,
         40,
         {"10:02/10:03/10:07/10:08/1"},
         true,
         {{5, -60}}},
        {"computed speeds, fix without time",
         {{0, 0, 10, 80, 80, 80, 80, 10, 0, 0}},
         3,
         40,
         {"10:02/10:03/10:07/10:08/1"},
         true,
         {{5, kNoTime}}},
        {"computed speeds, first fix far ahead in time",
         {{0, 0, 10, 80, 80, 80, 80, 10, 0, 0}},
         3,
         40,
         {"10:02/10:03/10:07/10:08/1"},
         true,
         {{0, 90}}},
        {"ends while fast", {{0, 5, 60, 80}}, 3, 40, {"10:01/10:02/10:03/10:03/1"}},
        {"thresholds are strict", {{3, 4, 40, 41, 40, 3}}, 3, 40, {"10:01/10:03/10:04/10:05/1"}},
        {"sorted latest first",
         {{0, 5, 60, 5, 0}, {0, 0, 0, 0, 0, 0, 0, 5, 60, 5, 0}, {0, 0, 0, 5, 60, 5, 0}},
         3,
         40,
         {"10:07/10:08/10:09/10:10/1", "10:03/10:04/10:05/10:06/1", "10:01/10:02/10:03/10:04/1"}},
    };
    for (const Case& c : cases)
    {
        // The list is both input and output: AnalyseFlights replaces one track by several flights,
        // or removes it when it holds none. "taxi only" goes in with one track and must come out
        // empty, yet the call still returns true.
        ImportFlightList flights;
        for (const auto& t : c.tracks)
            flights.push_back(Track(t, c.computed, c.retime));
        ASSERT_TRUE(AnalyseFlights(flights, c.taxi, c.toLa)) << c.name;
        EXPECT_EQ(Describe(flights), c.expected) << c.name;
        for (const auto& f : flights)
        {
            // Positions kept lie within the block time.
            ASSERT_FALSE(f->GetPositions().empty()) << c.name;
            // Fixes before off-block and after on-block must be trimmed away, not merely ignored
            // for the times. For "one flight" the fix at 10:00 is gone and the track starts at
            // 10:01.
            EXPECT_EQ(f->GetPositions().front()->GetTime(), f->GetOffBlockTime()) << c.name;
            EXPECT_EQ(f->GetPositions().back()->GetTime(), f->GetOnBlockTime()) << c.name;
            EXPECT_EQ(f->GetDate(), f->GetOffBlockTime()) << c.name;
        }
    }
}

TEST(GpxSplit, RunningTotalFollowsCutsAndTrims)
{
    // The same speeds as the case with two flights and a stop between them, here cut by a single
    // direct call, so the part after the cut can be seen before anything analyses it.
    auto flight = Track({0, 5, 60, 80, 10, 0, 0, 5, 60, 10, 0});
    int total = flight->GetPositionCount();
    std::unique_ptr<CDeviceImportFlight> rest;
    // The total is passed by reference and adjusted by the call, so it must hold the track's count
    // beforehand. The part behind the cut comes back in rest, which stays null if there is no
    // further flight.
    flight->SplitTrack(total, rest, 3, 40);
    ASSERT_TRUE(rest);
    // Kept 10:01-10:05 (5), rest holds 10:07-10:10 copied (4 of 11 - 7 = 4).
    EXPECT_EQ(flight->GetPositionCount(), 5);
    // Of the 11 fixes, 5 stay and 4 go to rest. The two at 10:00 and 10:06 belong to neither
    // flight and are dropped.
    EXPECT_EQ(rest->GetPositionCount(), 4);
    // The total covers only what the first flight kept: the 4 fixes in rest are not included, so
    // 11 becomes 5.
    EXPECT_EQ(total, 5);
}

TEST(GpxSplit, SpeedsComputedOnlyWhenTheTrackHasNone)
{
    // 0.02 degrees of latitude per minute = 1.2 NM/min = 72 knots.
    auto flight = std::make_unique<CDeviceImportFlight>();
    // The step to 47.0004 is 0.024 NM in a minute, about 1.4 knots, so 10:02 is still below the
    // taxi limit. The next step of 0.0196 degrees is about 70 knots and passes both limits at
    // once.
    const double lats[] = {47.0, 47.0, 47.0004, 47.02, 47.04, 47.0404, 47.0404};
    for (int i = 0; i < 7; ++i)
    {
        auto* p = new CGpsPos(lats[i], 8.0);
        p->Time = COleDateTime(2024, 5, 1, 10, i, 0);
        flight->AddPosition(p);
    }
    // Must match the number of fixes added above, since SplitTrack corrects this count instead of
    // starting a new one.
    int total = 7;
    std::unique_ptr<CDeviceImportFlight> rest;
    flight->SplitTrack(total, rest, 3, 40);
    EXPECT_FALSE(rest);
    ASSERT_TRUE(flight->IsValid());
    EXPECT_EQ(Hm(flight->GetOffBlockTime()), "10:03"); // 0.0196 deg in a minute: fast at once
    EXPECT_EQ(Hm(flight->GetOnBlockTime()), "10:05"); // 0.0004 deg a minute: 1 kt

    // One point with a speed: nothing is computed, the rest stays at 0.
    auto partial = Track({0, 0, 0, 0});
    // The fix at 10:01 is now the only fast one. Had speeds been computed, the unmoving positions
    // would have turned it into 0 and no landing would be found.
    partial->GetPositions()[1]->SetSpeed(50);
    total = 4;
    partial->SplitTrack(total, rest, 3, 40);
    // The track is trimmed to 10:01 and 10:02, so the last fix is the one after the fast one,
    // still with the speed of 0 it was given.
    EXPECT_EQ(partial->GetPositions().back()->GetSpeed(), 0);
    EXPECT_EQ(partial->GetLandings(), 1);
}

TEST(GpxRead, TracksPointsAndValues)
{
    // The waypoint must not become a track point, and the two segments of the first track must
    // join into one list of three points. The second track has a point with neither time, height
    // nor speed, which is accepted.
    const std::string gpx = R"(<?xml version="1.0" encoding="UTF-8"?>
<gpx version="1.1" creator="test" xmlns="http://www.topografix.com/GPX/1/1">
 <wpt lat="1" lon="2"><name>x</name></wpt>
 <trk><name>A</name>
  <trkseg>
   <trkpt lat="47.5" lon="-8.25"><ele>-12.7</ele><time>2024-05-01T10:00:00Z</time><speed>10</speed></trkpt>
  </trkseg>
  <trkseg>
   <trkpt lat="47.6" lon="8.3"><ele>430</ele><time>2024-05-01T10:00:05.500Z</time><speed>0</speed></trkpt>
   <trkpt lat="47.7" lon="8.4"><ele></ele><time>2024-05-01T12:00:00+02:00</time></trkpt>
  </trkseg>
 </trk>
 <trk><trkseg><trkpt lat="1" lon="1"/></trkseg></trk>
</gpx>)";
    CGpxImport reader;
    CKxXMLParser parser(&reader);
    ASSERT_TRUE(parser.ParseBytes(gpx)) << parser.GetErrorText();
    ASSERT_EQ(reader.GetTracks().size(), 2u);
    const auto& points = reader.GetTracks()[0]->GetPositions();
    ASSERT_EQ(points.size(), 3u);
    EXPECT_DOUBLE_EQ(points[0]->GetLatitude(), 47.5);
    EXPECT_DOUBLE_EQ(points[0]->GetLongitude(), -8.25);
    EXPECT_EQ(points[0]->GetSpeed(), 19); // 10 m/s = 19.43 kt
    // Cut toward zero: -12.7 gives -12, where rounding would give -13.
    EXPECT_EQ(points[0]->GetAltitude(), -12);
    EXPECT_EQ(points[1]->GetSpeed(), 0);
    // The fraction of a second is dropped, so 5.5 seconds are stored as 5.
    EXPECT_EQ(points[1]->GetTime(), COleDateTime(2024, 5, 1, 10, 0, 5));
    // An empty height element counts as 0 and does not fail the file, unlike an empty time
    // element.
    EXPECT_EQ(points[2]->GetAltitude(), 0);
    // Times are stored as UTC: 12:00 at an offset of +02:00 is 10:00.
    EXPECT_EQ(points[2]->GetTime(), COleDateTime(2024, 5, 1, 10, 0, 0));
    EXPECT_EQ(reader.GetTracks()[1]->GetPositionCount(), 1);

    // Numbers of any length stay within the integer range.
    const std::string huge(120, '9');
    // This text has no segment element, so it also shows that a point directly inside a track is
    // taken.
    CGpxImport big;
    CKxXMLParser bigParser(&big);
    ASSERT_TRUE(bigParser.ParseBytes("<gpx><trk><trkpt lat=\"1\" lon=\"1\"><speed>" + huge + "</speed><ele>-" + huge +
                                     "</ele></trkpt></trk></gpx>"));
    // A plain conversion of such a value to int would be undefined in C++, so the reader has to
    // limit it first: up to INT_MAX for the speed, down to INT_MIN for the height.
    EXPECT_EQ(big.GetTracks()[0]->GetPositions()[0]->GetSpeed(), INT_MAX);
    EXPECT_EQ(big.GetTracks()[0]->GetPositions()[0]->GetAltitude(), INT_MIN);
    EXPECT_EQ(reader.GetTracks()[1]->GetPositions()[0]->GetTime(), COleDateTime());
}

TEST(GpxRead, BadPointsFailTheParse)
{
    // Covers a missing and an unreadable coordinate, a negative speed, a height that is no number,
    // and an empty and an unreadable time. Each point is otherwise complete, so only that one
    // defect can cause the failure.
    const char* bad[] = {
        R"(<trkpt lon="8"/>)",
        R"(<trkpt lat="x" lon="8"/>)",
        R"(<trkpt lat="47" lon="8"><speed>-1</speed></trkpt>)",
        R"(<trkpt lat="47" lon="8"><ele>high</ele></trkpt>)",
        R"(<trkpt lat="47" lon="8"><time></time></trkpt>)",
        R"(<trkpt lat="47" lon="8"><time>yesterday</time></trkpt>)",
    };
    for (const char* point : bad)
    {
        CGpxImport reader;
        CKxXMLParser parser(&reader);
        // One bad point fails the whole parse; it is not skipped. Only a point with readable
        // coordinates outside the globe's range is left out quietly.
        EXPECT_FALSE(parser.ParseBytes(std::string("<gpx><trk><trkseg>") + point + "</trkseg></trk></gpx>")) << point;
    }
}

// A GPX file is XML: an "&" that begins no reference fails it with a text
// naming the line, the element and the piece, as every XML file of the
// program does.
TEST(GpxRead, AnAmpersandThatBeginsNoReferenceFailsTheFileByItsLine)
{
    const std::string gpx = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gpx version=\"1.1\">\n"
                            " <trk><name>Tom & Jerry</name>\n"
                            "  <trkseg><trkpt lat=\"47\" lon=\"8\"/></trkseg></trk>\n</gpx>";
    CGpxImport reader;
    CKxXMLParser parser(&reader);
    parser.SetSkipMarkup(true);
    EXPECT_FALSE(parser.ParseBytes(gpx));
    // Only the beginning is compared, so the message may go on with further advice. The quoted
    // piece runs from the ampersand to the end of the element's text.
    EXPECT_TRUE(parser.GetErrorText().StartsWith(
        wxString::FromUTF8("Zeile 3, Element \u201ename\u201c: \u201e& Jerry\u201c ist kein g\u00fcltiger Verweis")))
        << parser.GetErrorText();
}

TEST(ImportFlight, TimeCandidatesBlockMinutesAndValidity)
{
    CDeviceImportFlight flight;
    CGpsPos a, b, c;
    // The first two fixes share the clock minute 10:00 and the third falls in 10:01, although a
    // and b are 35 seconds apart and b and c only 30. What counts is the minute, not the distance.
    a.Time = COleDateTime(2024, 5, 1, 10, 0, 5);
    b.Time = COleDateTime(2024, 5, 1, 10, 0, 40);
    c.Time = COleDateTime(2024, 5, 1, 10, 1, 10);
    EXPECT_EQ(flight.GetTimeCandidates(0), nullptr);
    for (CGpsPos* p : {&a, &b, &c})
    {
        flight.AddTimeCandidate(0, p);
        flight.AddTimeCandidate(1, p);
    }
    flight.AddTimeCandidate(2, &a);
    // Within one minute, list 0 keeps the first fix and list 1 the last, so a stands for 10:00
    // here and b in the next check. The lists hold the pointers they were given, hence the
    // comparison with addresses of locals.
    EXPECT_EQ(*flight.GetTimeCandidates(0), (CDeviceImportFlight::CandidateList{&a, &c}));
    EXPECT_EQ(*flight.GetTimeCandidates(1), (CDeviceImportFlight::CandidateList{&b, &c}));
    // A single candidate leaves nothing to choose from, so the list is reported as absent, just
    // like one that was never filled.
    EXPECT_EQ(flight.GetTimeCandidates(2), nullptr);

    EXPECT_FALSE(flight.IsValid());
    const COleDateTime day(2024, 5, 1, 0, 0, 0);
    flight.SetValues(day, "HB-ABC", COleDateTime(2024, 5, 1, 23, 50, 0), COleDateTime(2024, 5, 1, 23, 55, 0),
                     COleDateTime(2024, 5, 2, 0, 10, 0), COleDateTime(2024, 5, 2, 0, 20, 0), 1, CGpsAirfield(),
                     CGpsAirfield());
    // The times carry their dates, so midnight needs no special case: 23:50 to 00:20 is 30
    // minutes, and 23:55 to 00:10 is 15.
    EXPECT_EQ(flight.GetBlockMinutes(), 30);
    EXPECT_EQ(flight.GetFlightMinutes(), 15);
    EXPECT_TRUE(flight.IsValid());
    flight.SetOnBlockTime(COleDateTime::Null());
    EXPECT_FALSE(flight.IsValid());
    flight.SetOffBlockTime(COleDateTime(2024, 5, 1, 10, 0, 59));
    flight.SetOnBlockTime(COleDateTime(2024, 5, 1, 10, 1, 0));
    // Only one second has passed, but the clock minute changes from 10:00 to 10:01, and that
    // counts as a full block minute.
    EXPECT_EQ(flight.GetBlockMinutes(), 1);

    // One sample or position is not enough to store.
    flight.AddAltitude(100);
    flight.AddPosition(new CGpsPos(47, 8));
    EXPECT_FALSE(flight.HasAltitudes());
    EXPECT_FALSE(flight.HasPositions());
}

TEST(ImportFlight, AirfieldsFromFirstAndLastFix)
{
    CDeviceImportFlight flight;
    EXPECT_FALSE(flight.GetDepartureAirfield().IsValid());
    auto* first = new CGpsPos(47.1, 8.1); // no time: not valid
    auto* last = new CGpsPos(47.2, 8.2);
    last->Time = COleDateTime(2024, 5, 1, 10, 0, 0);
    flight.AddPosition(first);
    flight.AddPosition(last);
    // The first fix has coordinates but no time, which makes it invalid as a departure. The
    // analysis does not move on to the next fix in its place.
    EXPECT_FALSE(flight.GetDepartureAirfield().IsValid());
    EXPECT_DOUBLE_EQ(flight.GetArrivalAirfield().GetLatitude(), 47.2);
    // A fix supplies only coordinates, so the airfield taken from it has no name yet.
    EXPECT_TRUE(flight.GetArrivalAirfield().GetName().empty());

    CGpsAirfield named;
    // A name made of dashes is a placeholder and is stored as empty; real names only lose the
    // blanks around them.
    named.SetName("----");
    EXPECT_TRUE(named.GetName().empty());
    named.SetName("  LSZH ");
    EXPECT_EQ(named.GetName(), "LSZH");
}

TEST(GpxRead, FilesAsLoggersWriteThem)
{
    // Valid XML that loggers write: comments, processing instructions, a
    // document type declaration, single quotes; a point off the globe is
    // left out.
    struct Case
    {
        const char* name;
        const char* head;
        const char* points;
        size_t count;
    };
    // The count is what remains after reading. The commented-out point would make 3 in the first
    // case. In the document type, the quoted ">" must not end the declaration early. Of the four
    // points in the last case only -90/180 stays, since the limits themselves are allowed.
    const Case cases[] = {
        {"comments and instructions",
         "<?xml version='1.0' encoding='UTF-8'?>\n<!-- logger 1.2 --><?xml-stylesheet href=\"a.xsl\"?>",
         "<trkpt lat=\"47.1\" lon=\"8.1\"><!-- <trkpt lat=\"1\" lon=\"1\"/> "
         "--><time>2024-05-01T10:00:00Z</time></trkpt>"
         "<trkpt lat=\"47.2\" lon=\"8.2\"><time>2024-05-01T10:01:00Z</time></trkpt>",
         2},
        {"single quotes", "<?xml version='1.0'?>",
         "<trkpt lat='47.1' lon='8.1'><time>2024-05-01T10:00:00Z</time></trkpt>"
         "<trkpt lon='8.2' lat=\"47.2\"/>",
         2},
        {"document type",
         "<?xml version=\"1.0\"?><!DOCTYPE gpx PUBLIC \"-//x//GPX 1.1//EN\" 'gpx.dtd' [ <!ATTLIST gpx a CDATA '>'> ]>",
         "<trkpt lat=\"47.1\" lon=\"8.1\"/><trkpt lat=\"47.2\" lon=\"8.2\"/>", 2},
        {"points off the globe", "",
         "<trkpt lat=\"91\" lon=\"8\"><time>2024-05-01T10:00:00Z</time></trkpt><trkpt lat=\"47\" lon=\"-180.5\"/>"
         "<trkpt lat=\"-90\" lon=\"180\"/><trkpt lat=\"-90.0001\" lon=\"8\"/>",
         1},
    };
    for (const Case& c : cases)
    {
        CGpxImport reader;
        CKxXMLParser parser(&reader);
        parser.SetSkipMarkup(true);
        const std::string gpx =
            std::string(c.head) + "<gpx version='1.1'><trk><trkseg>" + c.points + "</trkseg></trk></gpx>";
        ASSERT_TRUE(parser.ParseBytes(gpx)) << c.name << ": " << parser.GetErrorText();
        ASSERT_EQ(reader.GetTracks().size(), 1u) << c.name;
        EXPECT_EQ(reader.GetTracks()[0]->GetPositions().size(), c.count) << c.name;
        // The count alone would not show that the right points were dropped, so the kept ones are
        // checked against the limits too.
        for (const auto& p : reader.GetTracks()[0]->GetPositions())
            EXPECT_TRUE(p->GetLatitude() >= -90 && p->GetLatitude() <= 90 && p->GetLongitude() >= -180 &&
                        p->GetLongitude() <= 180)
                << c.name;
    }

    // Entities are never expanded: a declaration of one fails the file, as
    // does a comment cut off.
    for (const char* bad : {"<!DOCTYPE gpx [<!ENTITY a \"aaaa\">]><gpx>&a;</gpx>", "<gpx><!-- open</gpx>"})
    {
        CGpxImport reader;
        CKxXMLParser parser(&reader);
        parser.SetSkipMarkup(true);
        EXPECT_FALSE(parser.ParseBytes(bad)) << bad;
    }
    // Without the setting, comments and CDATA are read as XML reads them.
    CGpxImport reader;
    CKxXMLParser parser(&reader);
    EXPECT_TRUE(parser.ParseBytes("<gpx><!-- x --><![CDATA[x]]></gpx>")) << parser.GetErrorText();
}
