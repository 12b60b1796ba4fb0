#include "devices/GpsTrackData.h"

#include "core/KxDb.h"
#include "core/Translator.h"
#include "model/Log.h"
#include "model/QuillavenDoc.h"
#include "platform/Seams.h"

namespace
{
CString Text(const char* german, const char* english)
{
    return wxString::FromUTF8(CTranslator::GetLanguage() == CTranslator::English ? english : german);
}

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
        message = Text("Die GPX-Datei enthält keinen GPS-Daten.", "The GPX file has no GPS data.");
    else
    {
        message = Text("Die GPS-Daten der GPX-Datei passen nicht zum ausgewählten Flug.",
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
