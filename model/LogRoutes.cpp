// The two values of flight-log entries derived from their airfields: the
// route text of each entry's flight cost and the stored distance. The
// document recomputes them for one airfield (after it was renamed or moved)
// or for all entries (schema upgrade).
#include "airfields/Coordinate.h"
#include "core/db/KxDb.h"
#include "model/Airfield.h"
#include "model/Cost.h"
#include "model/Log.h"
#include "model/LogCommon.h"
#include "model/QuillavenDoc.h"

bool CQuillavenDoc::UpdateCostComments(long airfieldId)
{
    CKxDbConnection* connection = GetConnection();
    // The route text is compared with the cost row's own comment, so a cost
    // whose text is already right is not written again.
    CString sql = "SELECT Log.CostId,Log.AirfieldFromId,Log.AirfieldToId,Cost.Comment FROM Log INNER JOIN Cost ON "
                  "Log.CostId=Cost.Id";
    if (airfieldId >= 0)
        sql << wxString::Format(" WHERE (Log.AirfieldFromId=%ld OR Log.AirfieldToId=%ld)", airfieldId, airfieldId);
    CKxDbCommand cmd(connection, sql);
    CKxDbRecordset* rs = cmd.ExecuteWithResult();

    CCostData* costs = GetCostData();
    // One transaction for the whole pass; every write that succeeded before
    // a failure stays.
    CKxDbSavepoint savepoint(connection);
    bool ok = true;
    for (; ok && rs->HasRecord(); rs->MoveNext())
    {
        long costId = 0;
        long fromId = 0;
        long toId = 0;
        CString stored;
        rs->FillValueLong(0, costId, 0);
        rs->FillValueLong(1, fromId, -1);
        rs->FillValueLong(2, toId, -1);
        rs->FillValueString(3, stored);
        const CString route =
            CCost::BuildFlightComment(QvLog::FindAirfield(this, fromId), QvLog::FindAirfield(this, toId));
        auto* cost = static_cast<CCost*>(costs->FindCached(costId));
        if ((cost ? cost->GetComment() : stored) == route)
            continue;
        if (cost)
        {
            cost->SetComment(route);
            ok = costs->Update(cost);
        }
        else
        {
            ok = CKxDbCommand::ExecuteDirect(connection,
                                             wxString::Format("UPDATE Cost SET Comment=%s WHERE Id=%ld",
                                                              CKxDbHelper::FormatString(route, false), costId));
        }
    }
    if (savepoint.IsActive() && !savepoint.Release())
        ok = false;
    return ok;
}

bool CQuillavenDoc::UpdateLogDistances(long airfieldId)
{
    CKxDbConnection* connection = GetConnection();
    CAirfield* given = airfieldId >= 0 ? QvLog::FindAirfield(this, airfieldId) : nullptr;
    CString sql = "SELECT Id, AirfieldFromId, AirfieldToId, Distance FROM Log";
    if (airfieldId >= 0)
        sql << wxString::Format(" WHERE AirfieldFromId=%ld OR AirfieldToId=%ld", airfieldId, airfieldId);
    CKxDbCommand cmd(connection, sql);
    CKxDbRecordset* rs = cmd.ExecuteWithResult();

    CLogData* logs = GetLogData();
    CKxDbSavepoint savepoint(connection);
    // A failed write does not end the pass, but the pass then answers false.
    bool ok = true;
    for (; rs->HasRecord(); rs->MoveNext())
    {
        long id = 0;
        long fromId = 0;
        long toId = 0;
        int stored = 0;
        rs->FillValueLong(0, id, 0);
        rs->FillValueLong(1, fromId, -1);
        rs->FillValueLong(2, toId, -1);
        rs->FillValueInt(3, stored, 0);
        // A row of an airfield without position that has no distance
        // cannot change.
        if (given && !given->HasPosition() && stored <= 0)
            continue;
        CAirfield* from = QvLog::FindAirfield(this, fromId);
        CAirfield* to = QvLog::FindAirfield(this, toId);
        int distance = 0;
        if (from && to && from->HasPosition() && to->HasPosition())
            distance = static_cast<int>(
                GetDistance(from->GetLatitude(), from->GetLongitude(), to->GetLatitude(), to->GetLongitude()));
        if (distance == stored)
            continue;
        // An entry the list holds is stored through it, so that the list
        // stays in step; the others are written directly.
        bool written = false;
        if (auto* entry = static_cast<CLog*>(logs->FindCached(id)))
        {
            entry->SetDistance(distance);
            written = logs->Update(entry);
        }
        else
        {
            written = CKxDbCommand::ExecuteDirect(
                connection, wxString::Format("UPDATE Log SET distance=%d WHERE Id=%ld", distance, id));
        }
        if (!written)
            ok = false;
    }
    if (savepoint.IsActive() && !savepoint.Release())
        ok = false;
    return ok;
}
