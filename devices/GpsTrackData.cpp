#include "devices/GpsTrackData.h"

#include "core/KxDb.h"
#include "core/KxFormat.h"
#include "core/KxXMLFile.h"
#include "model/Airfield.h"
#include "devices/DeviceText.h"
#include "model/Log.h"
#include "model/QuillavenDoc.h"
#include "platform/Seams.h"

#include <ctime>

namespace
{
CString Span(const COleDateTime& t)
{
    return t.Format(VAR_DATEVALUEONLY) + wxString::Format(" %02i:%02i", t.GetHour(), t.GetMinute());
}
} // namespace

namespace GpsTrackData
{
int ImportTracks(CQuillavenDoc* document, CLog* entry, const ImportFlightList& tracks, CString& message)
{
    message.clear();
    COleDateTime from, to;
    const COleDateTime day = entry->GetFlightDate();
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
        to = COleDateTime(day.GetYear(), day.GetMonth(), day.GetDay(), 23, 59, 59);
    }

    CString spans;
    for (const auto& track : tracks)
    {
        if (!track->HasPositions())
            continue;
        int count = 0;
        try
        {
            CKxDbSavepoint savepoint(document->GetConnection());
            if (!savepoint.IsActive())
                return 0;
            CKxDbPreparedCommand insert(document->GetConnection(),
                                        "INSERT INTO LogGpsData(LogId,Pos,PosTime,Latitude,Longitude,Speed,Altitude) "
                                        "VALUES(?,?,?,?,?,?,?)");
            insert.BindLong(1, entry->GetId());
            for (const auto& p : track->GetPositions())
            {
                if (p->GetTime() < from || to < p->GetTime())
                    continue;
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
            KxMessageBox(error, MB_OK | MB_ICONERROR);
            return 0;
        }
        const auto& positions = track->GetPositions();
        if (!spans.empty())
            spans << "\n";
        spans << Span(positions.front()->GetTime()) << " - " << Span(positions.back()->GetTime());
    }
    if (tracks.empty())
        message = DeviceText("Die GPX-Datei enthält keinen GPS-Daten.", "The GPX file has no GPS data.");
    else
    {
        message = DeviceText("Die GPS-Daten der GPX-Datei passen nicht zum ausgewählten Flug.",
                       "The GPS data of this GPX file does not belong to the selected flight.");
        if (!spans.empty())
            message << "\n\n" << spans;
    }
    return 0;
}

bool DeleteFixes(CQuillavenDoc* document, CLog* entry)
{
    CKxDbSavepoint savepoint(document->GetConnection());
    if (!savepoint.IsActive())
        return false;
    CKxDbPreparedCommand remove(document->GetConnection(), "DELETE FROM LogGpsData WHERE LogId=?");
    remove.BindLong(1, entry->GetId());
    if (!remove.Execute())
        return false;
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

namespace GpsTrackData
{
bool WriteGpx(CQuillavenDoc* document, const CLog* entry, const CString& path)
{
    CAirfieldData* airfields = document->GetAirfieldData();
    const CAirfield* from =
        entry->GetAirfieldFromId() >= 0 ? static_cast<CAirfield*>(airfields->GetById(entry->GetAirfieldFromId())) : nullptr;
    const CAirfield* to =
        entry->GetAirfieldToId() >= 0 ? static_cast<CAirfield*>(airfields->GetById(entry->GetAirfieldToId())) : nullptr;
    const auto label = [](const CAirfield* a) {
        return a->GetIcaoCode().empty() ? a->GetName() : a->GetName() + " (" + a->GetIcaoCode() + ")";
    };
    const auto code = [](const CAirfield* a) { return a->GetIcaoCode().empty() ? a->GetName() : a->GetIcaoCode(); };

    CKxXMLFile xml(0, false, CKxXMLFile::FormatCompact | CKxXMLFile::FormatOmitEmpty);
    if (!xml.Open(path))
        return false;
    xml.StartElementWithFiveAttrs("gpx", "xmlns", "http://www.topografix.com/GPX/1/1", "creator",
                                  "Belquix " + DeviceText("Vantelbo", "Quillaven"), "version", "1.1", "xmlns:xsi",
                                  "http://www.w3.org/2001/XMLSchema-instance", "xsi:schemaLocation",
                                  "http://www.topografix.com/GPX/1/1 http://www.topografix.com/GPX/1/1/gpx.xsd");
    xml.StartElement("metadata");
    xml.StartElementWithOneAttr("link", "href", "https://www.belquix.example/");
    xml.WriteElement("text", "www.belquix.example");
    xml.EndElement();
    xml.WriteElement("time", FormatIsoDateTime(COleDateTime::FromUnixSeconds(static_cast<int64_t>(std::time(nullptr)))));
    xml.EndElement();
    if (from && to && from->HasPosition() && to->HasPosition())
    {
        bool waypointDone = false;
        // The same airfield twice is one waypoint.
        for (const CAirfield* a : {from, to})
        {
            if (a == to && to == from && a != nullptr && waypointDone)
                break;
            waypointDone = true;
            xml.StartElementWithTwoAttrs("wpt", "lat", DoubleToText(a->GetLatitude(), true), "lon",
                                         DoubleToText(a->GetLongitude(), true));
            xml.WriteElement("name", label(a));
            xml.EndElement();
        }
    }
    xml.StartElement("trk");
    CString name = entry->GetFlightDate().Format(VAR_DATEVALUEONLY);
    if (from && to)
        name << ", " << code(from) << " - " << code(to);
    xml.WriteElement("name", name);
    xml.StartElement("trkseg");
    CKxDbPreparedCommand select(document->GetConnection(),
                                "SELECT PosTime, Latitude, Longitude, Altitude FROM LogGpsData WHERE LogId=? ORDER BY Pos");
    select.BindLong(1, entry->GetId());
    try
    {
        for (CKxDbRecordset* rs = select.ExecuteWithResult(); rs->HasRecord(); rs->MoveNext())
        {
            COleDateTime time;
            double latitude = 0, longitude = 0;
            int altitude = 0;
            rs->FillValueDateTime(0, time);
            rs->FillValueDouble(1, latitude);
            rs->FillValueDouble(2, longitude);
            rs->FillValueInt(3, altitude, 0);
            xml.StartElementWithTwoAttrs("trkpt", "lat", DoubleToText(latitude, true), "lon",
                                         DoubleToText(longitude, true));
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
    xml.EndElement();
    xml.EndElement();
    xml.EndElement();
    return xml.Close();
}
} // namespace GpsTrackData
