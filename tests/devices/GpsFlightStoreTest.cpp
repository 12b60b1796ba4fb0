// Writing the altitude and GPS rows of an imported flight with its entry.
#include "devices/GpsFlightStore.h"
#include "devices/GpsTrackData.h"
#include "model/ImportFlight.h"
#include "model/LogFixture.h"
#include "support/Capture.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>

#include "core/xml/KxXMLParser.h"

namespace {
// Stores imported flights and tracks with a log entry, then checks the result from several sides:
// the table rows, the count columns of the entry, and the files exported from it. A test makes an
// entry through the fixture, builds fixes in memory whose times and heights follow from their
// index, and hands both to the storing or exporting code. The entry's block times matter
// throughout, because they decide which fixes are kept. Expected numbers are derived from the same
// formulas as the fixes, so a change to a helper here also changes the values expected further
// down.
class GpsFlightStoreTest : public LogFixture
{
protected:
    // A count column of the entry (NULL stands for 0).
    long Stored(const char* column, const CString& id)
    {
        // The column is read as text first, since that is how a NULL shows itself, as "<null>".
        // Only a column with a value is asked for again as a number.
        const CString v = Value(CString("SELECT ") + column + " FROM Log WHERE Id=" + id);
        return v == "<null>" ? 0 : Count(CString("SELECT ") + column + " FROM Log WHERE Id=" + id);
    }

    // An entry from Frankfurt to the airfield, with three fixes at 10:01,
    // 10:02 (altitude -12) and 10:03 when asked.
    CLog* RouteEntry(long toId, bool fixes);

    // The day and the time of day are passed apart. A time of day is given on 30 December 1899,
    // the zero day of COleDateTime, so it adds no days to the date.
    CLog* NewEntry(const COleDateTime& date, const COleDateTime& offBlock)
    {
        LogValues v;
        v.aircraftId = sep;
        v.pilotId = anna;
        v.date = date;
        v.block = true;
        v.offBlock = offBlock;
        CLog* entry = nullptr;
        bool written = false;
        // EXPECT and not ASSERT: the ASSERT macros of GoogleTest return without a value and do not
        // compile in a function that returns one. Callers have to check the pointer themselves.
        EXPECT_TRUE(v.AddOrUpdate(doc->GetLogData(), &entry, &written));
        return entry;
    }

    // Altitudes 100, 110, ... and one fix a minute from 10:00.
    static std::unique_ptr<CDeviceImportFlight> Flight(int samples, int fixes)
    {
        // The number of fixes has to be from 1 to 60, because the index serves as the minute and
        // the last block time is built from fixes - 1. With 4 fixes they lie at 10:00 to 10:03 and
        // the last time is 10:03, so no fix falls outside.
        auto flight = std::make_unique<CDeviceImportFlight>();
        for (int i = 0; i < samples; ++i)
            flight->AddAltitude(100 + 10 * i);
        for (int i = 0; i < fixes; ++i)
        {
            auto* p = new CGpsPos(50.0 + i * 0.001, 8.5);
            p->Time = COleDateTime(2024, 6, 1, 10, i, 0);
            p->Speed = 60;
            p->Altitude = 300 + i;
            flight->AddPosition(p);
        }
        flight->SetValues(COleDateTime(2024, 6, 1, 0, 0, 0), "", COleDateTime(2024, 6, 1, 10, 0, 0),
                          COleDateTime(2024, 6, 1, 10, 1, 0), COleDateTime(2024, 6, 1, 10, 5, 0),
                          COleDateTime(2024, 6, 1, 10, fixes - 1, 0), 1, CGpsAirfield(), CGpsAirfield());
        return flight;
    }
};
} // namespace

// Altitudes are stored whatever the switch says, while GPS rows need both the switch and the
// caller's wish. The rows in the tables and the counts kept in the entry have to agree in each
// case.
TEST_F(GpsFlightStoreTest, RowsAndCountsByModeAndSwitch)
{
    struct Case
    {
        bool gpsSwitch, wanted;
        int samples, fixes;
        long altitudes, gps;
    };
    const Case cases[] = {
        {true, true, 3, 4, 3, 4},
        {false, true, 3, 4, 3, 0}, // switch off in the settings
        {true, false, 3, 4, 3, 0}, // flight times only
        {true, true, 1, 1, 0, 0}, // one sample or fix is not stored
    };
    for (const Case& c : cases)
    {
        Configure(c.gpsSwitch ? "IsGpsDataActive=1" : "IsGpsDataActive=0");
        // Each case gets an entry of its own, so the counts by LogId do not mix with rows of the
        // cases before.
        CLog* entry = NewEntry(COleDateTime(2024, 6, 1, 0, 0, 0), COleDateTime(1899, 12, 30, 10, 0, 0));
        ASSERT_TRUE(entry);
        auto flight = Flight(c.samples, c.fixes);
        ASSERT_TRUE(GpsFlightStore::StoreFlightData(doc.get(), entry, *flight, c.wanted));
        const CString id = wxString::Format("%ld", entry->GetId());
        EXPECT_EQ(Count("SELECT COUNT(*) FROM LogAltitudes WHERE LogId=" + id), c.altitudes);
        EXPECT_EQ(Count("SELECT COUNT(*) FROM LogGpsData WHERE LogId=" + id), c.gps);
        EXPECT_EQ(Stored("AltitudesCount", id), c.altitudes);
        EXPECT_EQ(Stored("GpsDataCount", id), c.gps);
    }
    // No LogId is needed here: the three cases that store altitudes all have 100 + 10 * 2 = 120 at
    // Pos 2. Pos counts from 0.
    EXPECT_EQ(Value("SELECT Altitude FROM LogAltitudes WHERE Pos=2"), "120");
    // Only the first case stores GPS rows, so Pos 3 exists once, with altitude 300 + 3.
    EXPECT_EQ(Value("SELECT Altitude FROM LogGpsData WHERE Pos=3"), "303");
}

// The off-block time moves from the first fix to the second, and the stored rows have to follow
// the picked time, not the whole recording.
TEST_F(GpsFlightStoreTest, PickedBlockTimesLeaveOutFixesOutside)
{
    Configure("IsGpsDataActive=1");
    CLog* entry = NewEntry(COleDateTime(2024, 6, 1, 0, 0, 0), COleDateTime(1899, 12, 30, 10, 0, 0));
    auto flight = Flight(0, 6);
    const auto& fixes = flight->GetPositions();
    // Two candidates for the same kind of time, 10:00 and 10:01. The later one is then set as the
    // off-block time.
    flight->AddTimeCandidate(0, fixes[0].get());
    flight->AddTimeCandidate(0, fixes[1].get());
    flight->SetOffBlockTime(fixes[1]->GetTime());
    ASSERT_TRUE(GpsFlightStore::StoreFlightData(doc.get(), entry, *flight, true));
    const CString id = wxString::Format("%ld", entry->GetId());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM LogGpsData WHERE LogId=" + id), 5);
    // Of the six fixes from 10:00 to 10:05 the first is dropped. Pos is numbered after that, so
    // row 0 holds the fix of 10:01 with altitude 301 and there is no gap at the start.
    EXPECT_EQ(Value("SELECT Altitude FROM LogGpsData WHERE Pos=0 AND LogId=" + id), "301");
}

// The flight is stored completely or not at all: a clash in the GPS rows also has to take back the
// altitudes, which had no clash of their own.
TEST_F(GpsFlightStoreTest, FailedRowRollsBackTheWholeFlight)
{
    Configure("IsGpsDataActive=1");
    CLog* entry = NewEntry(COleDateTime(2024, 6, 1, 0, 0, 0), COleDateTime(1899, 12, 30, 10, 0, 0));
    const CString id = wxString::Format("%ld", entry->GetId());
    // A row already at Pos 2 makes the third GPS insert fail.
    Exec("INSERT INTO LogGpsData(LogId,Pos,PosTime,Latitude,Longitude,Speed,Altitude) VALUES(" + id +
         ",2,#2024-06-01 09:00:00#,1,1,0,0)");
    auto flight = Flight(3, 4);
    // The four fixes would go to Pos 0 to 3. Those at 0 and 1 find their places free, the one at 2
    // does not. Afterwards the single row left is the one planted above.
    EXPECT_FALSE(GpsFlightStore::StoreFlightData(doc.get(), entry, *flight, true));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM LogAltitudes WHERE LogId=" + id), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM LogGpsData WHERE LogId=" + id), 1);
    // The entry in memory has to stay at 0 as well, or it would announce rows that the database
    // does not hold.
    EXPECT_EQ(entry->GetAltitudesCount(), 0);
    EXPECT_EQ(entry->GetGpsDataCount(), 0);
    EXPECT_EQ(Stored("AltitudesCount", id), 0);
}

// The template for a new flight is looked up by its time. With entries off block at 08:00 and
// 14:00, a flight at 10:00 gets the first and one at 15:00 the second.
TEST_F(GpsFlightStoreTest, TemplateIsTheLatestEntryBefore)
{
    // Without an earlier entry the answer is -1, not 0 or an error.
    EXPECT_EQ(GpsFlightStore::FindTemplateEntryId(doc.get(), COleDateTime(2024, 6, 1, 10, 0, 0)), -1);
    CLog* early = NewEntry(COleDateTime(2024, 6, 1, 0, 0, 0), COleDateTime(1899, 12, 30, 8, 0, 0));
    CLog* late = NewEntry(COleDateTime(2024, 6, 1, 0, 0, 0), COleDateTime(1899, 12, 30, 14, 0, 0));
    ASSERT_TRUE(early && late);
    // Read only to show the stored time when the next check fails.
    const CString off = Value("SELECT OffBlockTime FROM Log WHERE Id=" + wxString::Format("%ld", early->GetId()));
    EXPECT_EQ(GpsFlightStore::FindTemplateEntryId(doc.get(), COleDateTime(2024, 6, 1, 10, 0, 0)), early->GetId())
        << off;
    // An entry of this helper lasts 80 minutes, so the late one is still on its way at 15:00. It
    // counts all the same, because its start lies before the time asked for.
    EXPECT_EQ(GpsFlightStore::FindTemplateEntryId(doc.get(), COleDateTime(2024, 6, 1, 15, 0, 0)), late->GetId());
}

namespace {
// A track of fixes at the given times of 1 June 2024.
std::unique_ptr<CDeviceImportFlight> TrackAt(std::initializer_list<std::array<int, 3>> times)
{
    // The track has fixes only: no altitude samples and no block times. That is enough for the
    // import into an existing entry, which brings its own time window.
    auto track = std::make_unique<CDeviceImportFlight>();
    int i = 0;
    for (const auto& t : times)
    {
        // The latitude grows by 0.01 from 50, so each fix can be told apart in the exported files.
        // Speed and altitude keep their defaults.
        auto* p = new CGpsPos(50 + 0.01 * i++, 8.5);
        p->Time = COleDateTime(2024, 6, 1, t[0], t[1], t[2]);
        track->AddPosition(p);
    }
    return track;
}

// Defined down here because it needs TrackAt, and inside the reopened unnamed namespace because
// the class belongs to it. A failed entry and a failed import both give null, so one check by the
// caller covers both.
CLog* GpsFlightStoreTest::RouteEntry(long toId, bool fixes)
{
    // The date stays at the default of LogValues. That all three fixes are accepted below shows
    // that it is the day TrackAt uses.
    LogValues v;
    v.aircraftId = sep;
    v.pilotId = anna;
    v.block = true;
    v.offBlock = COleDateTime(1899, 12, 30, 10, 0, 0);
    v.fromId = fra;
    v.toId = toId;
    CLog* entry = nullptr;
    bool written = false;
    if (!v.AddOrUpdate(doc->GetLogData(), &entry, &written))
        return nullptr;
    if (fixes)
    {
        ImportFlightList tracks;
        // The tests of the exports build or spell out the same three fixes again as their
        // expectation, so a change here has to be made there too. The odd five seconds show
        // whether seconds survive, the negative altitude whether the sign does.
        tracks.push_back(TrackAt({{{10, 1, 0}}, {{10, 2, 0}}, {{10, 3, 5}}}));
        tracks[0]->GetPositions()[1]->Altitude = -12;
        CString message;
        if (GpsTrackData::ImportTracks(doc.get(), entry, tracks, message) != 3)
            return nullptr;
    }
    return entry;
}
} // namespace

// Tracks are tried in order and the first with a fix inside the block time is taken. Tracks are
// not joined: the third would fit as well and would make the result 4 instead of 2.
TEST_F(GpsFlightStoreTest, GpxIntoEntryTakesTheFirstTrackInsideItsWindow)
{
    // Block 10:00-11:20.
    CLog* entry = NewEntry(COleDateTime(2024, 6, 1, 0, 0, 0), COleDateTime(1899, 12, 30, 10, 0, 0));
    const CString id = wxString::Format("%ld", entry->GetId());
    ImportFlightList tracks;
    tracks.push_back(TrackAt({{{7, 0, 0}}, {{8, 0, 0}}})); // outside
    // Both ends of the window belong to it: 10:00:00 and 11:20:00 are stored, one second earlier
    // or later is not.
    tracks.push_back(TrackAt({{{9, 59, 59}}, {{10, 0, 0}}, {{11, 20, 0}}, {{11, 20, 1}}})); // two inside
    tracks.push_back(TrackAt({{{10, 30, 0}}, {{10, 31, 0}}})); // never read
    CString message;
    EXPECT_EQ(GpsTrackData::ImportTracks(doc.get(), entry, tracks, message), 2);
    EXPECT_TRUE(message.empty());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM LogGpsData WHERE LogId=" + id), 2);
    EXPECT_EQ(Stored("GpsDataCount", id), 2);

    // Deleting has to clear the rows and set the count of the entry back, as the import sets both.
    EXPECT_TRUE(GpsTrackData::DeleteFixes(doc.get(), entry));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM LogGpsData WHERE LogId=" + id), 0);
    EXPECT_EQ(Stored("GpsDataCount", id), 0);

    // Nothing fits: the spans of the tracks are named.
    tracks.erase(tracks.begin() + 1, tracks.end());
    // Only the track from 07:00 to 08:00 is left. The result 0 comes with a message, so the caller
    // can tell the pilot what the file does contain.
    EXPECT_EQ(GpsTrackData::ImportTracks(doc.get(), entry, tracks, message), 0);
    EXPECT_NE(message.find("07:00 - "), wxString::npos) << message;
    tracks.clear();
    EXPECT_EQ(GpsTrackData::ImportTracks(doc.get(), entry, tracks, message), 0);
    EXPECT_FALSE(message.empty());
}

// The planted row holds Pos 1, so the first fix finds its place free and the second fails. The
// result is 0 and not 1, and the row already written is taken back.
TEST_F(GpsFlightStoreTest, GpxIntoEntryStopsAtTheFirstFailedRow)
{
    CLog* entry = NewEntry(COleDateTime(2024, 6, 1, 0, 0, 0), COleDateTime(1899, 12, 30, 10, 0, 0));
    const CString id = wxString::Format("%ld", entry->GetId());
    Exec("INSERT INTO LogGpsData(LogId,Pos,PosTime,Latitude,Longitude,Speed,Altitude) VALUES(" + id +
         ",1,#2024-06-01 09:00:00#,1,1,0,0)");
    ImportFlightList tracks;
    tracks.push_back(TrackAt({{{10, 1, 0}}, {{10, 2, 0}}, {{10, 3, 0}}}));
    CString message;
    EXPECT_EQ(GpsTrackData::ImportTracks(doc.get(), entry, tracks, message), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM LogGpsData WHERE LogId=" + id), 1);
    EXPECT_EQ(entry->GetGpsDataCount(), 0);
}

// The exported file is read three ways: as plain text, by a foreign program, and by the import of
// this program. The last has to give back the very fixes that were stored.
TEST_F(GpsFlightStoreTest, GpxExportReadsBackWithWaypoints)
{
    struct Case
    {
        bool sameAirfield;
        size_t waypoints;
    };
    // A flight that ends where it began names its airfield once, so there is one waypoint instead
    // of two.
    for (const Case c : {Case{false, 2}, Case{true, 1}})
    {
        CLog* entry = RouteEntry(c.sameAirfield ? fra : muc, true);
        ASSERT_TRUE(entry);
        ImportFlightList tracks;
        // The same fixes that RouteEntry stored, kept here as the values to compare with.
        tracks.push_back(TrackAt({{{10, 1, 0}}, {{10, 2, 0}}, {{10, 3, 5}}}));
        tracks[0]->GetPositions()[1]->Altitude = -12;

        const std::string path = dir.File("export.gpx");
        ASSERT_TRUE(GpsTrackData::WriteGpx(doc.get(), entry, wxString::FromUTF8(path)));
        std::ifstream in(path);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(text.find("<gpx xmlns=\"http://www.topografix.com/GPX/1/1\""), std::string::npos) << text;
        size_t waypoints = 0;
        // The search goes on one character after each hit, otherwise it would find the same
        // element forever.
        for (size_t at = text.find("<wpt "); at != std::string::npos; at = text.find("<wpt ", at + 1))
            ++waypoints;
        EXPECT_EQ(waypoints, c.waypoints);
        EXPECT_NE(text.find("EDDF"), std::string::npos);
        // An independent reader (gpsbabel) finds the same fixes and the
        // airfields as waypoints.
        const std::string quoted = "'" + path + "'";
        // With utc=0 the times are printed in UTC, independent of the machine's time zone. Error
        // output is merged in, so a failure of the tool shows up in the comparison, and carriage
        // returns are removed before it.
        const std::string track =
            Capture("gpsbabel -t -i gpx -f " + quoted + " -o unicsv,utc=0 -F - 2>&1 | tr -d '\\r'");
        std::string expected = "No,Latitude,Longitude,Altitude,Date,Time\n";
        for (size_t i = 0; i < 3; ++i)
        {
            const CGpsPos& fix = *tracks[0]->GetPositions()[i];
            // The second fix, for example, becomes
            // "2,50.010000,8.500000,-12.0,2024/06/01,10:02:00". The altitude is cast because %.1f
            // takes a double.
            expected +=
                wxString::Format("%zu,%.6f,%.6f,%.1f,%s\n", i + 1, fix.GetLatitude(), fix.GetLongitude(),
                                 static_cast<double>(fix.GetAltitude()), fix.GetTime().Format("%Y/%m/%d,%H:%M:%S"))
                    .ToStdString();
        }
        EXPECT_EQ(track, expected);
        const std::string points = Capture("gpsbabel -w -i gpx -f " + quoted + " -o unicsv -F - 2>&1 | tr -d '\\r'");
        std::string expectedPoints = "No,Latitude,Longitude,Name\n1,50.033300,8.570600,\"Frankfurt (EDDF)\"\n";
        if (!c.sameAirfield)
            expectedPoints += "2,48.353800,11.786100,\"Muenchen (EDDM)\"\n";
        EXPECT_EQ(points, expectedPoints);

        // The reader collects the tracks while the parser runs through the text, so it has to
        // exist before the parser and as long as it.
        CGpxImport reader;
        CKxXMLParser parser(&reader);
        ASSERT_TRUE(parser.ParseBytes(text)) << parser.GetErrorText();
        ASSERT_EQ(reader.GetTracks().size(), 1u);
        const auto& back = reader.GetTracks()[0]->GetPositions();
        ASSERT_EQ(back.size(), 3u);
        for (size_t i = 0; i < 3; ++i)
        {
            // The coordinates have to come back to within the last few bits of a double, so the
            // export may not round them to a fixed short form.
            EXPECT_DOUBLE_EQ(back[i]->GetLatitude(), tracks[0]->GetPositions()[i]->GetLatitude());
            EXPECT_EQ(back[i]->GetAltitude(), tracks[0]->GetPositions()[i]->GetAltitude());
            EXPECT_EQ(back[i]->GetTime(), tracks[0]->GetPositions()[i]->GetTime());
        }
    }
}

namespace {
// Element names and texts of a parsed document, for the KML checks.
class XmlCollector : public IKxXMLParserObserver
{
public:
    // Names are kept in document order, which lets the test take the first as the root element and
    // count the others.
    bool OnStartElement(CKxXMLParser* parser, const std::string& name) override
    {
        if (name == "kml")
            parser->GetAttributeRaw("xmlns", ns);
        names.push_back(name);
        return true;
    }
    std::string ns;
    std::vector<std::string> names;
};
} // namespace

// The line follows the fixes if there are any, otherwise it joins the two airfields on the ground.
// The line element exists in each case, even when nothing can be drawn.
TEST_F(GpsFlightStoreTest, KmlExportIsWellFormedWithTrackOrGroundLine)
{
    struct Case
    {
        bool fixes;
        long toId;
        const char* coordinates;
        const char* altitudeMode;
        size_t placemarks;
    };
    const Case cases[] = {
        // The fixes as longitude, latitude, altitude.
        {true, muc, "<coordinates>8.5,50.0,0 8.5,50.01,-12 8.5,50.02,0</coordinates>", "absolute", 3},
        // No fixes: a line at ground level from airfield to airfield.
        {false, muc, "<coordinates>8.5706,50.0333,0 11.7861,48.3538,0</coordinates>", "clampToGround", 3},
        // No fixes and no placed arrival: no waypoints, no coordinates.
        {false, nowhere, "", "clampToGround", 1},
    };
    for (const Case& c : cases)
    {
        // The number of placemarks is the line plus the airfields: 1 + 2 = 3. When the arrival has
        // no position the departure is left out too, and 1 remains.
        CLog* entry = RouteEntry(c.toId, c.fixes);
        ASSERT_TRUE(entry);
        const std::string path = dir.File("track.kml");
        ASSERT_TRUE(GpsTrackData::WriteKml(doc.get(), entry, wxString::FromUTF8(path)));
        std::ifstream in(path);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

        XmlCollector names;
        CKxXMLParser parser(&names);
        ASSERT_TRUE(parser.ParseBytes(text)) << parser.GetErrorText() << text;
        EXPECT_EQ(names.ns, "http://earth.google.com/kml/2.1");
        ASSERT_FALSE(names.names.empty());
        EXPECT_EQ(names.names[0], "kml");
        EXPECT_EQ(std::count(names.names.begin(), names.names.end(), "Placemark"), static_cast<long>(c.placemarks));
        EXPECT_EQ(std::count(names.names.begin(), names.names.end(), "LineString"), 1);
        // Where no coordinates are expected the element has to be missing altogether, not just be
        // empty.
        if (*c.coordinates)
            EXPECT_NE(text.find(c.coordinates), std::string::npos) << text;
        else
            EXPECT_EQ(text.find("<coordinates>"), std::string::npos) << text;
        EXPECT_NE(text.find(std::string("<altitudeMode>") + c.altitudeMode + "</altitudeMode>"), std::string::npos)
            << text;
        // An independent reader (Python's XML parser) sees the same placemarks and line.
        const std::string read =
            Capture("python3 -c \"import sys, xml.etree.ElementTree as T\n"
                    "n = {'k': 'http://earth.google.com/kml/2.1'}\n"
                    "r = T.parse(sys.argv[1]).getroot()\n"
                    "line = r.find('.//k:LineString', n)\n"
                    "print(len(r.findall('.//k:Placemark', n)), line.findtext('k:altitudeMode', '', n),"
                    " (line.findtext('k:coordinates', '', n) or '').strip())\" '" +
                    path + "' 2>&1");
        const std::string coordinates = std::string(c.coordinates);
        // The opening tag has 13 characters and the closing one 14, together 27. Cutting both off
        // leaves the bare numbers, such as "8.5706,50.0333,0 11.7861,48.3538,0".
        const std::string inner = coordinates.empty() ? "" : coordinates.substr(13, coordinates.size() - 27);
        EXPECT_EQ(read, std::to_string(c.placemarks) + " " + c.altitudeMode + " " + inner + "\n");
        // A converter pilots use reads the 2.1 file: the track's points and
        // the waypoints, and xmllint finds it well-formed.
        const std::string quoted = "'" + path + "'";
        // A well-formed file gives no output, so the exit code 0 is the whole text.
        EXPECT_EQ(Capture("xmllint --noout " + quoted + " 2>&1; echo $?"), "0\n");
        const std::string points = Capture("gpsbabel -t -i kml -f " + quoted + " -o unicsv -F - 2>&1 | tr -d '\\r'");
        if (c.fixes)
        {
            EXPECT_EQ(points, "No,Latitude,Longitude,Altitude\n1,50.000000,8.500000,0.0\n2,50.010000,8.500000,-12.0\n"
                              "3,50.020000,8.500000,0.0\n");
        }
        const std::string waypoints = Capture("gpsbabel -w -i kml -f " + quoted + " -o unicsv -F - 2>&1 | tr -d '\\r'");
        // The output has a header and one line for each airfield: 1 + 2 = 3, or the header alone.
        // That equals the number of placemarks, because the header stands in for the placemark of
        // the line.
        EXPECT_EQ(std::count(waypoints.begin(), waypoints.end(), '\n'), static_cast<long>(c.placemarks));
    }
}
