/*
 * Moves the GPS fixes of one log entry between the LogGpsData table and the outside: in from
 * imported tracks, out as GPX or KML, or away altogether. Importing and deleting change the rows
 * and the entry's stored count inside one savepoint, and put the old count back in memory when the
 * update or the release returns false, so table and object stay in step. Both writers read the
 * rows in Pos order, the numbering given on import, and share the Airfields helper for titles and
 * waypoints.
 */
#include "devices/GpsTrackData.h"

#include "core/db/KxDb.h"
#include "core/text/KxFormat.h"
#include "core/xml/KxXMLFile.h"
#include "core/text/Translator.h"
#include "devices/DeviceIds.h"
#include "model/Airfield.h"
#include "model/Log.h"
#include "model/QuillavenDoc.h"
#include "platform/Seams.h"

#include <ctime>
#include <vector>

namespace {
// One end of a track's time span as shown in the message. Hours and minutes are padded to two
// digits, so five past nine reads 09:05.
CString Span(const COleDateTime& t)
{
    return t.Format(VAR_DATEVALUEONLY) + wxString::Format(" %02i:%02i", t.GetHour(), t.GetMinute());
}
} // namespace

namespace GpsTrackData {
// Tries the tracks in list order and stops at the first that yields a row; later tracks are not
// looked at. The message is filled only when every track was passed over, so a return of 0 with an
// empty message means that the database failed, not that nothing matched.
int ImportTracks(CQuillavenDoc* document, CLog* entry, const ImportFlightList& tracks, CString& message)
{
    message.clear();
    COleDateTime from, to;
    const COleDateTime day = entry->GetFlightDate();
    // Both ends belong to the window. With block times 10:00 and 11:30, fixes at exactly 10:00 and
    // 11:30 are kept and one at 11:31 is skipped by the comparison in the loop.
    if (entry->HasBlockTimes())
    {
        from = entry->GetOffBlockTime();
        to = entry->GetOnBlockTime();
    }
    else if (entry->HasTakeOffLandingTimes())
    {
        from = entry->GetTakeOffTime();
        to = entry->GetLandingTime();
    }
    else
    {
        from = day;
        // The last second of the day, because the comparison includes the upper end; midnight of
        // the next day would let in a fix of that day.
        to = COleDateTime(day.GetYear(), day.GetMonth(), day.GetDay(), 23, 59, 59);
    }

    CString spans;
    for (const auto& track : tracks)
    {
        // The span text further down takes front() and back() of the positions, which needs at
        // least one. When all tracks are skipped here, the message goes out without a list of
        // spans.
        if (!track->HasPositions())
            continue;
        int count = 0;
        try
        {
            // One savepoint per track. It must be declared inside the try block, so that leaving
            // the block by return or exception without Release undoes this track's rows.
            CKxDbSavepoint savepoint(document->GetConnection());
            if (!savepoint.IsActive())
                return 0;
            CKxDbPreparedCommand insert(document->GetConnection(),
                                        "INSERT INTO LogGpsData(LogId,Pos,PosTime,Latitude,Longitude,Speed,Altitude) "
                                        "VALUES(?,?,?,?,?,?,?)");
            // The entry id is the same for all rows and is bound once; the other six parameters
            // are bound anew for each fix.
            insert.BindLong(1, entry->GetId());
            for (const auto& p : track->GetPositions())
            {
                if (p->GetTime() < from || to < p->GetTime())
                    continue;
                // The row number counts stored fixes, not track points. If points 5 to 7 of a
                // track lie in the window they get Pos 0, 1 and 2, so the sequence starts at 0 and
                // has no gaps.
                insert.BindLong(2, count);
                insert.BindDate(3, p->GetTime(), false);
                insert.BindDouble(4, p->GetLatitude());
                insert.BindDouble(5, p->GetLongitude());
                insert.BindLong(6, p->GetSpeed());
                insert.BindLong(7, p->GetAltitude());
                // The first failure ends the import; the savepoint takes back
                // the rows written so far.
                if (!insert.Execute())
                    return 0;
                ++count;
            }
            if (count > 0)
            {
                // The savepoint covers the database but not the entry object. The old count is
                // kept so that it can be set back by hand when the entry cannot be written or the
                // savepoint not released.
                const int old = entry->GetGpsDataCount();
                entry->SetGpsDataCount(count);
                if (!document->GetLogData()->Update(entry) || !savepoint.Release())
                {
                    entry->SetGpsDataCount(old);
                    return 0;
                }
                return count;
            }
        }
        catch (const CString& error)
        {
            // The savepoint has already gone out of scope here, so it is not held open while the
            // message box waits for the user.
            KxMessageBox(error, MB_OK | MB_ICONERROR);
            return 0;
        }
        // Reached only when no fix of this track was inside the window. The span runs from the
        // first to the last point in track order; the times are not searched for the earliest and
        // latest.
        const auto& positions = track->GetPositions();
        if (!spans.empty())
            spans << "\n";
        spans << Span(positions.front()->GetTime()) << " - " << Span(positions.back()->GetTime());
    }
    // Nothing was stored. A file without any track gets its own text; otherwise the text is
    // followed by a blank line and one line per track span, so the user can compare them with the
    // entry's times.
    if (tracks.empty())
        message = CTranslator::GetText(IDS_DEV_GPX_FILE_HAS_NO_GPS);
    else
    {
        message = CTranslator::GetText(IDS_DEV_GPS_DATA_OF_THIS_GPX);
        if (!spans.empty())
            message << "\n\n" << spans;
    }
    return 0;
}

// Each early return leaves the savepoint unreleased, which brings the deleted rows back. Unlike
// ImportTracks it catches nothing, so an exception from the database layer reaches the caller.
bool DeleteFixes(CQuillavenDoc* document, CLog* entry)
{
    CKxDbSavepoint savepoint(document->GetConnection());
    if (!savepoint.IsActive())
        return false;
    CKxDbPreparedCommand remove(document->GetConnection(), "DELETE FROM LogGpsData WHERE LogId=?");
    remove.BindLong(1, entry->GetId());
    if (!remove.Execute())
        return false;
    // The count is set before Update because Update writes it with the entry; as on import, the
    // object must be reset by hand on failure.
    const int old = entry->GetGpsDataCount();
    entry->SetGpsDataCount(0);
    if (!document->GetLogData()->Update(entry) || !savepoint.Release())
    {
        entry->SetGpsDataCount(old);
        return false;
    }
    return true;
}
} // namespace GpsTrackData

namespace {
// The entry's departure and arrival airfield (null when not set), and how
// the two files name them.
struct Airfields
{
    // A negative id means that no airfield is set and is not looked up. The struct only borrows
    // the pointers and deletes nothing.
    Airfields(CQuillavenDoc* document, const CLog* entry)
    {
        CAirfieldData* airfields = document->GetAirfieldData();
        from = entry->GetAirfieldFromId() >= 0 ? static_cast<CAirfield*>(airfields->GetById(entry->GetAirfieldFromId()))
                                               : nullptr;
        to = entry->GetAirfieldToId() >= 0 ? static_cast<CAirfield*>(airfields->GetById(entry->GetAirfieldToId()))
                                           : nullptr;
    }
    // The long form for waypoints, such as "Hamburg (EDDH)", or the bare name when there is no
    // ICAO code. The pointer must not be null; Waypoints() hands out only airfields that are set.
    static CString Label(const CAirfield* a)
    {
        return a->GetIcaoCode().empty() ? a->GetName() : a->GetName() + " (" + a->GetIcaoCode() + ")";
    }
    static CString Code(const CAirfield* a) { return a->GetIcaoCode().empty() ? a->GetName() : a->GetIcaoCode(); }
    // The null tests come first because HasPosition is called through the pointers. This is the
    // common condition for the waypoints and for the straight line in the KML file.
    bool BothPlaced() const { return from && to && from->HasPosition() && to->HasPosition(); }
    // The track's name: flight date, and the route when both are set.
    CString TrackName(const CLog* entry) const
    {
        CString name = entry->GetFlightDate().Format(VAR_DATEVALUEONLY);
        // The route needs both airfields but not their positions, so a title can read "EDDH -
        // EDDF" after the date while the file has no waypoints.
        if (from && to)
            name << ", " << Code(from) << " - " << Code(to);
        return name;
    }
    // The placed ones, the same airfield once.
    std::vector<const CAirfield*> Waypoints() const
    {
        if (!BothPlaced())
            return {};
        // A flight that ends where it began gives one waypoint instead of two on top of each
        // other. The objects are compared by address, not by code or name.
        if (from == to)
            return {from};
        return {from, to};
    }

    const CAirfield* from = nullptr;
    const CAirfield* to = nullptr;
};
} // namespace

namespace GpsTrackData {
bool WriteGpx(CQuillavenDoc* document, const CLog* entry, const CString& path)
{
    const Airfields airfields(document, entry);
    CKxXMLFile xml(0, false, CKxXMLFile::FormatCompact | CKxXMLFile::FormatOmitEmpty);
    // The file is open before the rows are read, so a failing read has to discard it. WriteKml
    // goes the other way round and reads first.
    if (!xml.Open(path))
        return false;
    xml.StartElementWithFiveAttrs("gpx", "xmlns", "http://www.topografix.com/GPX/1/1", "creator",
                                  "Belquix " + CTranslator::GetText(IDS_DEV_QUILLAVEN), "version", "1.1", "xmlns:xsi",
                                  "http://www.w3.org/2001/XMLSchema-instance", "xsi:schemaLocation",
                                  "http://www.topografix.com/GPX/1/1 http://www.topografix.com/GPX/1/1/gpx.xsd");
    xml.StartElement("metadata");
    xml.StartElementWithOneAttr("link", "href", "https://www.belquix.example/");
    xml.WriteElement("text", "www.belquix.example");
    xml.EndElement();
    // The time of writing the file, not that of the flight; the flight's times stand in the track
    // points.
    xml.WriteElement("time",
                     FormatIsoDateTime(COleDateTime::FromUnixSeconds(static_cast<int64_t>(std::time(nullptr)))));
    xml.EndElement();
    // The GPX schema fixes the order of the children: metadata, then wpt, then trk.
    for (const CAirfield* a : airfields.Waypoints())
    {
        xml.StartElementWithTwoAttrs("wpt", "lat", DoubleToText(a->GetLatitude(), true), "lon",
                                     DoubleToText(a->GetLongitude(), true));
        xml.WriteElement("name", Airfields::Label(a));
        xml.EndElement();
    }
    xml.StartElement("trk");
    xml.WriteElement("name", airfields.TrackName(entry));
    xml.StartElement("trkseg");
    CKxDbPreparedCommand select(
        document->GetConnection(),
        "SELECT PosTime, Latitude, Longitude, Altitude FROM LogGpsData WHERE LogId=? ORDER BY Pos");
    select.BindLong(1, entry->GetId());
    try
    {
        for (CKxDbRecordset* rs = select.ExecuteWithResult(); rs->HasRecord(); rs->MoveNext())
        {
            COleDateTime time;
            double latitude = 0, longitude = 0;
            int altitude = 0;
            // The column numbers follow the SELECT list above and must change with it.
            rs->FillValueDateTime(0, time);
            rs->FillValueDouble(1, latitude);
            rs->FillValueDouble(2, longitude);
            rs->FillValueInt(3, altitude, 0);
            xml.StartElementWithTwoAttrs("trkpt", "lat", DoubleToText(latitude, true), "lon",
                                         DoubleToText(longitude, true));
            // Within trkpt the schema wants ele before time.
            xml.WriteElement("ele", IntToText(altitude, true));
            xml.WriteElement("time", FormatIsoDateTime(time));
            xml.EndElement();
        }
    }
    catch (const CString& error)
    {
        xml.Discard();
        KxMessageBox(error, MB_OK | MB_ICONERROR);
        return false;
    }
    // Closes trkseg, trk and gpx. An entry without fixes still gets this far, with a segment that
    // holds no points.
    xml.EndElement();
    xml.EndElement();
    xml.EndElement();
    return xml.Close();
}

bool WriteKml(CQuillavenDoc* document, const CLog* entry, const CString& path)
{
    const Airfields airfields(document, entry);
    // The track first: a failing read leaves no half-written file.
    CString coordinates;
    CKxDbPreparedCommand select(document->GetConnection(),
                                "SELECT Latitude, Longitude, Altitude FROM LogGpsData WHERE LogId=? ORDER BY Pos");
    select.BindLong(1, entry->GetId());
    try
    {
        for (CKxDbRecordset* rs = select.ExecuteWithResult(); rs->HasRecord(); rs->MoveNext())
        {
            double latitude = 0, longitude = 0;
            int altitude = 0;
            rs->FillValueDouble(0, latitude);
            rs->FillValueDouble(1, longitude);
            rs->FillValueInt(2, altitude, 0);
            if (!coordinates.empty())
                coordinates << " ";
            // KML puts longitude first, the reverse of the SELECT order. A fix at latitude 50,
            // longitude 8 and altitude 300 is written as 8, 50, 300, with commas inside the triple
            // and a blank between triples.
            coordinates << DoubleToText(longitude, true) << "," << DoubleToText(latitude, true) << ","
                        << IntToText(altitude, true);
        }
    }
    catch (const CString& error)
    {
        KxMessageBox(error, MB_OK | MB_ICONERROR);
        return false;
    }
    // Must be taken before the fallback line is added, since coordinates may no longer be empty
    // after it. It later selects the altitude mode.
    const bool track = !coordinates.empty();
    // Without fixes a straight line on the ground between the airfields.
    if (!track && airfields.BothPlaced())
        coordinates << DoubleToText(airfields.from->GetLongitude(), true) << ","
                    << DoubleToText(airfields.from->GetLatitude(), true) << ",0 "
                    << DoubleToText(airfields.to->GetLongitude(), true) << ","
                    << DoubleToText(airfields.to->GetLatitude(), true) << ",0";

    CKxXMLFile xml(0, false, CKxXMLFile::FormatCompact | CKxXMLFile::FormatOmitEmpty);
    if (!xml.Open(path))
        return false;
    // The KML 2.1 namespace: the track uses no element of a later version.
    xml.StartElementWithOneAttr("kml", "xmlns", "http://earth.google.com/kml/2.1");
    xml.StartElement("Document");
    xml.WriteElement("name", "Belquix " + CTranslator::GetText(IDS_DEV_QUILLAVEN));
    xml.WriteElement("open", "1");
    const char* icon = "https://maps.google.com/mapfiles/kml/shapes/airports.png";
    xml.StartElementWithOneAttr("Style", "id", "airfield_n");
    xml.StartElement("IconStyle");
    xml.StartElement("Icon");
    xml.WriteElement("href", icon);
    xml.EndElement();
    xml.EndElement();
    xml.EndElement();
    xml.StartElementWithOneAttr("Style", "id", "airfield_h");
    xml.StartElement("IconStyle");
    xml.WriteElement("scale", "1.2");
    xml.StartElement("Icon");
    xml.WriteElement("href", icon);
    xml.EndElement();
    xml.EndElement();
    xml.EndElement();
    xml.StartElementWithOneAttr("Style", "id", "line");
    xml.StartElement("LineStyle");
    // KML colours are ordered alpha, blue, green, red: 99 is 60 percent opacity (153 of 255), and
    // ff, ac, 59 give a light blue.
    xml.WriteElement("color", "99ffac59");
    xml.WriteElement("width", "6");
    xml.EndElement();
    xml.EndElement();
    // Joins the two airfield styles under one id, so a placemark names only "#airfield" and the
    // viewer switches to the larger icon on highlighting.
    xml.StartElementWithOneAttr("StyleMap", "id", "airfield");
    for (const char* key : {"normal", "highlight"})
    {
        xml.StartElement("Pair");
        xml.WriteElement("key", key);
        // The first letter is enough to tell the two keys apart; a further key would need a real
        // comparison.
        xml.WriteElement("styleUrl", CString(key[0] == 'n' ? "#airfield_n" : "#airfield_h"));
        xml.EndElement();
    }
    xml.EndElement();
    const auto waypoints = airfields.Waypoints();
    if (!waypoints.empty())
    {
        xml.StartElement("Folder");
        xml.WriteElement("name", CTranslator::GetText(IDS_DEV_WAYPOINTS));
        xml.WriteElement("open", "1");
        for (const CAirfield* a : waypoints)
        {
            xml.StartElement("Placemark");
            xml.WriteElement("name", Airfields::Label(a));
            xml.WriteElement("styleUrl", "#airfield");
            xml.StartElement("Point");
            xml.WriteElement("coordinates",
                             DoubleToText(a->GetLongitude(), true) + "," + DoubleToText(a->GetLatitude(), true));
            xml.EndElement();
            xml.EndElement();
        }
        xml.EndElement();
    }
    xml.StartElement("Folder");
    xml.WriteElement("name", CTranslator::GetText(IDS_DEV_ROUTES));
    xml.WriteElement("open", "1");
    xml.StartElement("Placemark");
    xml.WriteElement("name", airfields.TrackName(entry));
    xml.WriteElement("styleUrl", "#line");
    xml.StartElement("LineString");
    xml.WriteElement("tessellate", "1");
    // Recorded altitudes are heights above sea level. The fallback line has none and is laid on
    // the ground, where tessellate makes it follow the terrain.
    xml.WriteElement("altitudeMode", track ? "absolute" : "clampToGround");
    xml.WriteElement("coordinates", coordinates);
    // Closes LineString, Placemark, Folder, Document and kml, in that order.
    xml.EndElement();
    xml.EndElement();
    xml.EndElement();
    xml.EndElement();
    xml.EndElement();
    return xml.Close();
}
} // namespace GpsTrackData
