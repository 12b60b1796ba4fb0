/*
 * Stores the altitudes and GPS fixes of an imported flight under a log entry that already has an
 * id, and finds the entry that precedes a given off-block time. The rows and the entry's counts
 * are written within one savepoint, and on failure the counts in memory are put back to match.
 */
#include "devices/GpsFlightStore.h"

#include "core/db/KxDb.h"
#include "model/ImportFlight.h"
#include "model/Log.h"
#include "model/QuillavenDoc.h"
#include "model/Settings.h"
#include "platform/Seams.h"

namespace GpsFlightStore {
long FindTemplateEntryId(CQuillavenDoc* document, const COleDateTime& offBlock)
{
    CKxDbCommand cmd(document->GetConnection());
    // The nearest earlier entry comes first; equal off-block times are decided by the later
    // take-off, then the higher id. An entry at exactly offBlock is not taken, and without a match
    // the result is -1.
    CKxDbRecordset* rs =
        cmd.ExecuteWithResultSql("SELECT Id FROM Log WHERE OffBlockTime<" + CKxDbHelper::Format(offBlock, false) +
                                 " ORDER BY OffBlockTime DESC,TakeOffTime DESC,Id DESC");
    long id = -1;
    if (rs->HasRecord())
        rs->FillValueLong(0, id, -1);
    return id;
}

bool StoreFlightData(CQuillavenDoc* document, CLog* entry, const CDeviceImportFlight& flight, bool gpsWanted)
{
    // True means that nothing failed, which includes having nothing to store or no entry to store
    // it under.
    if (!entry || entry->GetId() == -1)
        return true;
    CKxDbConnection* connection = document->GetConnection();
    const bool altitudes = flight.HasAltitudes();
    // Fixes depend on the caller's wish and the setting; altitudes are stored regardless of both.
    const bool positions = gpsWanted && document->GetSettings()->IsGpsDataActive() && flight.HasPositions();
    if (!altitudes && !positions)
        return true;

    // Remembered because the entry object is changed before the database work is complete.
    const int oldAltitudes = entry->GetAltitudesCount();
    const int oldGps = entry->GetGpsDataCount();
    try
    {
        CKxDbSavepoint savepoint(connection);
        if (!savepoint.IsActive())
            return false;
        if (altitudes)
        {
            CKxDbPreparedCommand insert(connection, "INSERT INTO LogAltitudes(LogId,Pos,Altitude) VALUES(?,?,?)");
            insert.BindLong(1, entry->GetId());
            int pos = 0;
            for (int altitude : flight.GetAltitudes())
            {
                insert.BindLong(2, pos);
                insert.BindLong(3, altitude);
                // No count has been changed yet at this point, so there is nothing to restore.
                if (!insert.Execute())
                    return false;
                ++pos;
            }
            entry->SetAltitudesCount(pos);
        }
        if (positions)
        {
            const auto* offChoices = flight.GetTimeCandidates(0);
            const auto* onChoices = flight.GetTimeCandidates(1);
            // A cut is made only when there was more than one candidate to choose from. With one
            // or none, all fixes on that side are kept.
            const bool cutBefore = offChoices && offChoices->size() > 1;
            const bool cutAfter = onChoices && onChoices->size() > 1;
            CKxDbPreparedCommand insert(connection, "INSERT INTO LogGpsData(LogId,Pos,PosTime,Latitude,Longitude,"
                                                    "Speed,Altitude) VALUES(?,?,?,?,?,?,?)");
            insert.BindLong(1, entry->GetId());
            int pos = 0;
            for (const auto& p : flight.GetPositions())
            {
                // Fixes outside a block time the user picked are left out.
                if (cutBefore && p->GetTime() < flight.GetOffBlockTime())
                    continue;
                if (cutAfter && p->GetTime() > flight.GetOnBlockTime())
                    continue;
                // Pos counts only stored fixes: if the first two are cut, the third gets Pos 0, so
                // the numbers have no gaps.
                insert.BindLong(2, pos);
                insert.BindDate(3, p->GetTime(), false);
                insert.BindDouble(4, p->GetLatitude());
                insert.BindDouble(5, p->GetLongitude());
                insert.BindLong(6, p->GetSpeed());
                insert.BindLong(7, p->GetAltitude());
                if (!insert.Execute())
                {
                    // Only the altitude count can have changed so far; the GPS count is set after
                    // the loop.
                    entry->SetAltitudesCount(oldAltitudes);
                    return false;
                }
                ++pos;
            }
            if (pos > 0)
                entry->SetGpsDataCount(pos);
        }
        // Release comes last, after every insert and the update of the entry have succeeded.
        if (!document->GetLogData()->Update(entry) || !savepoint.Release())
        {
            entry->SetAltitudesCount(oldAltitudes);
            entry->SetGpsDataCount(oldGps);
            return false;
        }
        return true;
    }
    catch (const CString& error)
    {
        // The exception may come from any step, so both counts are restored. The savepoint object
        // was destroyed on leaving the try block, before the message box opens.
        entry->SetAltitudesCount(oldAltitudes);
        entry->SetGpsDataCount(oldGps);
        KxMessageBox(error, MB_OK | MB_ICONERROR);
        return false;
    }
}
} // namespace GpsFlightStore
