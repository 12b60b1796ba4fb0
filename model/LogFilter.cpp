/*
 * Selects flights by a saved set of criteria, in two forms that have to agree: an SQL condition
 * for the Log query and a test of one entry in memory. SetValues brings the editor's input into a
 * normal form, which Equals, Save and both forms of the filter then work on. The approach and
 * passenger-count criteria also depend on the settings of the filter's logbook, so they can be
 * stored and still have no effect. Reading ties the column order of the collection's SELECT to the
 * indexes in Read. A new criterion therefore has to be added in all these places together.
 */
#include "model/LogFilter.h"
#include "model/TypeFilter.h"

#include "core/db/KxDb.h"
#include "model/Aircraft.h"
#include "model/Log.h"
#include "model/LogCommon.h"
#include "model/QuillavenDoc.h"
#include "model/Settings.h"
#include "model/Type.h"
#include "platform/Seams.h"

namespace {
// The settings of the logbook the filter is for.
const CSettings* SettingsOf(const CDbFilterEntry& filter)
{
    // Null without a logbook; the callers test for it and then treat the settings-dependent
    // options as off.
    CQuillavenDoc* doc = filter.GetLogbook();
    return doc ? doc->GetSettings() : nullptr;
}

// 100 km in whole nautical miles.
constexpr int Over100kmMiles = 54;

CString DateLiteral(const COleDateTime& date) { return CKxDbHelper::Format(date, false); }
} // namespace

// Sets the values that mean "no restriction": -1 for choices and ids, 0 for the date selection, an
// empty comment, and 0 to 999 for the passenger count. UsesPaxRange and IsActive test for exactly
// these values, so a changed default has to be changed there too.
void CLogFilter::Reset()
{
    CDbFilterEntry::Reset();
    DateSelect = 0;
    DateSelectCount = 0;
    DateSelectCountUnit = 0;
    DateFrom = COleDateTime();
    DateTo = COleDateTime();
    TypeOfFlight = -1;
    FlightAs = -1;
    PilotFlying = -1;
    CrewId = -1;
    AircraftId = -1;
    TypeId = -1;
    Category = -1;
    Class = -1;
    Engine = -1;
    Weight = -1;
    Operation = -1;
    Approaches = -1;
    PassengerId = -1;
    PaxFrom = 0;
    PaxTo = 999;
    Comment.clear();
    AirfieldFromId = -1;
    AirfieldToId = -1;
    TakeOffType = -1;
}

// The indexes are the positions in the SELECT of CLogFilterData::Load, from Id at 0 to TakeOffType
// at 25. A column inserted in the middle there shifts all later indexes here.
void CLogFilter::Read(CKxDbRecordset* rs)
{
    rs->FillValueLong(0, Id, 0);
    rs->FillValueString(1, Name);
    rs->FillValueInt(2, DateSelect, 0);
    rs->FillValueInt(3, DateSelectCount, 0);
    rs->FillValueInt(4, DateSelectCountUnit, 0);
    rs->FillValueDateTime(5, DateFrom);
    rs->FillValueDateTime(6, DateTo);
    rs->FillValueInt(7, TypeOfFlight, 0);
    rs->FillValueInt(8, FlightAs, 0);
    rs->FillValueInt(9, PilotFlying, 0);
    rs->FillValueLong(10, CrewId, -1);
    rs->FillValueLong(11, AircraftId, -1);
    rs->FillValueLong(12, TypeId, -1);
    rs->FillValueInt(13, Category, 0);
    rs->FillValueInt(14, Class, 0);
    rs->FillValueInt(15, Engine, 0);
    rs->FillValueInt(16, Weight, 0);
    rs->FillValueInt(17, Operation, 0);
    rs->FillValueInt(18, Approaches, 0);
    rs->FillValueLong(19, PassengerId, -1);
    rs->FillValueInt(20, PaxFrom, 0);
    rs->FillValueInt(21, PaxTo, 0);
    rs->FillValueString(22, Comment);
    rs->FillValueLong(23, AirfieldFromId, -1);
    rs->FillValueLong(24, AirfieldToId, -1);
    rs->FillValueInt(25, TakeOffType, -1);
}

bool CLogFilter::Save(CKxDbConnection* connection)
{
    // Count and unit have a meaning only for the relative period (selection 1), so other
    // selections store NULL. They are built as text because the statement must take either a
    // number or the word NULL, hence %s and not %d.
    const CString count = DateSelect == 1 ? CKxDbHelper::FormatInt(DateSelectCount, -1) : CString("NULL");
    const CString unit = DateSelect == 1 ? CKxDbHelper::FormatInt(DateSelectCountUnit, -1) : CString("NULL");
    CString sql;
    // A negative Id marks a filter that has no row yet. Both statements take the same 25 values in
    // the same order, and the UPDATE adds the Id at the end; the format string, the column list
    // and the arguments have to be changed together.
    if (Id < 0)
        sql = wxString::Format(
            "INSERT INTO LogFilter (Name,DateSelect,DateSelectCount,DateSelectCountUnit,DateFrom,DateTo,TypeOfFlight,"
            "FlightAs,PilotFlying,CrewId,AircraftId,TypeId,Category,Class,Engine,Weight,Operation,Approaches,"
            "PassengerId,PaxFrom,PaxTo,Comment,AirfieldFromId,AirfieldToId,TakeOffType) VALUES(%s,%d,%s,%s,%s,%s,%d,"
            "%d,%d,%s,%s,%s,%d,%d,%d,%d,%d,%d,%s,%d,%d,%s,%s,%s,%s)",
            CKxDbHelper::FormatString(Name, false), DateSelect, count, unit, CKxDbHelper::Format(DateFrom, true),
            CKxDbHelper::Format(DateTo, true), TypeOfFlight, FlightAs, PilotFlying, CKxDbHelper::FormatLong(CrewId, -1),
            CKxDbHelper::FormatLong(AircraftId, -1), CKxDbHelper::FormatLong(TypeId, -1), Category, Class, Engine,
            Weight, Operation, Approaches, CKxDbHelper::FormatLong(PassengerId, -1), PaxFrom, PaxTo,
            CKxDbHelper::FormatString(Comment, true), CKxDbHelper::FormatLong(AirfieldFromId, -1),
            CKxDbHelper::FormatLong(AirfieldToId, -1), CKxDbHelper::FormatInt(TakeOffType, -1));
    else
        sql = wxString::Format(
            "UPDATE LogFilter SET Name=%s,DateSelect=%d,DateSelectCount=%s,DateSelectCountUnit=%s,DateFrom=%s,"
            "DateTo=%s,TypeOfFlight=%d,FlightAs=%d,PilotFlying=%d,CrewId=%s,AircraftId=%s,TypeId=%s,Category=%d,"
            "Class=%d,Engine=%d,Weight=%d,Operation=%d,Approaches=%d,PassengerId=%s,PaxFrom=%d,PaxTo=%d,Comment=%s,"
            "AirfieldFromId=%s,AirfieldToId=%s,TakeOffType=%s WHERE Id=%ld",
            CKxDbHelper::FormatString(Name, false), DateSelect, count, unit, CKxDbHelper::Format(DateFrom, true),
            CKxDbHelper::Format(DateTo, true), TypeOfFlight, FlightAs, PilotFlying, CKxDbHelper::FormatLong(CrewId, -1),
            CKxDbHelper::FormatLong(AircraftId, -1), CKxDbHelper::FormatLong(TypeId, -1), Category, Class, Engine,
            Weight, Operation, Approaches, CKxDbHelper::FormatLong(PassengerId, -1), PaxFrom, PaxTo,
            CKxDbHelper::FormatString(Comment, true), CKxDbHelper::FormatLong(AirfieldFromId, -1),
            CKxDbHelper::FormatLong(AirfieldToId, -1), CKxDbHelper::FormatInt(TakeOffType, -1), Id);
    CKxDbCommand cmd(connection, sql);
    return cmd.Execute();
}

// The copy is allocated with new and handed to the caller as a plain pointer. It takes over the
// whole object, not just the criteria that Equals compares.
CDbFilterEntry* CLogFilter::Clone()
{
    auto* filter = new CLogFilter();
    filter->CopyFrom(this);
    return filter;
}

// The cast is unchecked: other must really be a CLogFilter, as it must in Equals.
CDbFilterEntry* CLogFilter::CopyFrom(const CDbFilterEntry* other)
{
    *this = *static_cast<const CLogFilter*>(other);
    return this;
}

// Compares the criteria alone; Id and Name are left out, so two filters with different names can
// be equal. It compares fields even where the date selection does not use them, which works
// because SetValues resets those to fixed values.
bool CLogFilter::Equals(const CDbFilterEntry* other) const
{
    const auto* o = static_cast<const CLogFilter*>(other);
    return DateSelect == o->DateSelect && DateSelectCount == o->DateSelectCount &&
           DateSelectCountUnit == o->DateSelectCountUnit && DateFrom == o->DateFrom && DateTo == o->DateTo &&
           TypeOfFlight == o->TypeOfFlight && FlightAs == o->FlightAs && PilotFlying == o->PilotFlying &&
           CrewId == o->CrewId && AircraftId == o->AircraftId && TypeId == o->TypeId && Category == o->Category &&
           Class == o->Class && Engine == o->Engine && Weight == o->Weight && Operation == o->Operation &&
           Approaches == o->Approaches && PassengerId == o->PassengerId && PaxFrom == o->PaxFrom && PaxTo == o->PaxTo &&
           Comment == o->Comment && AirfieldFromId == o->AirfieldFromId && AirfieldToId == o->AirfieldToId &&
           TakeOffType == o->TakeOffType;
}

void CLogFilter::SetValues(int dateSelect, int count, int unit, const COleDateTime& dateFrom,
                           const COleDateTime& dateTo, int typeOfFlight, int flightAs, int pilotFlying, long crewId,
                           long aircraftId, long typeId, int category, int cls, int engine, int weight, int operation,
                           int approaches, long passengerId, int paxFrom, int paxTo, const CString& comment,
                           long airfieldFromId, long airfieldToId, int takeOffType)
{
    DateSelect = dateSelect;
    // Values that the chosen selection does not use are cleared, so that leftovers from the editor
    // do not make two equivalent filters differ in Equals.
    DateSelectCount = dateSelect == 1 ? count : 0;
    DateSelectCountUnit = dateSelect == 1 ? unit : 0;
    // Selections 2 and 3 work with whole days and drop the time; selection 4 works to the minute
    // and drops the seconds, so 10:15:42 becomes 10:15:00. Other selections have no start date.
    if (dateSelect == 2 || dateSelect == 3)
        DateFrom = dateFrom.GetDatePart();
    else if (dateSelect == 4)
        DateFrom = QvLog::AtTime(dateFrom, dateFrom.GetHour(), dateFrom.GetMinute());
    else
        DateFrom = COleDateTime::Null();
    // Selection 3 is open-ended, so unlike the start date it gets no end date here. For selection
    // 2 the end is kept as midnight of the last day; the end of that day is added when the filter
    // is applied.
    if (dateSelect == 2)
        DateTo = dateTo.GetDatePart();
    else if (dateSelect == 4)
        DateTo = QvLog::AtTime(dateTo, dateTo.GetHour(), dateTo.GetMinute());
    else
        DateTo = COleDateTime::Null();
    TypeOfFlight = typeOfFlight;
    FlightAs = flightAs;
    PilotFlying = pilotFlying;
    CrewId = crewId;
    AircraftId = aircraftId;
    TypeId = typeId;
    Category = category;
    Class = cls;
    Engine = engine;
    Weight = weight;
    Operation = operation;
    Approaches = approaches;
    PassengerId = passengerId;
    PaxFrom = paxFrom;
    PaxTo = paxTo;
    Comment = comment;
    AirfieldFromId = airfieldFromId;
    AirfieldToId = airfieldToId;
    TakeOffType = takeOffType;
}

// Counts back from today in UTC: unit 0 means days, unit 1 calendar months. A count of 0 or less,
// or another unit, gives today. The result is at midnight, so flights of the start day are
// included.
COleDateTime CLogFilter::GetRelativeStartDate(int count, int unit)
{
    const COleDateTime today = KxNowUtc().GetDatePart();
    if (count <= 0)
        return today;
    if (unit == 0)
        return today - COleDateTimeSpan(count, 0, 0, 0);
    if (unit != 1)
        return today;
    // Whole years and remaining months are taken off separately. From 15 February 2024 with a
    // count of 14, the year becomes 2023 and the month 0; the correction below turns that into
    // month 12 of 2022, giving 15 December 2022.
    int year = today.GetYear() - count / 12;
    int month = today.GetMonth() - count % 12;
    if (month < 1)
    {
        month += 12;
        --year;
    }
    // From 31 May with a count of 3 the target is February, which has no day 31, so the period
    // starts on 1 March.
    const int day = today.GetDay();
    if (day <= KxDaysInMonth(year, month))
        return COleDateTime(year, month, day, 0, 0, 0);
    // The target month lacks the day: the first of the month after it.
    if (++month > 12)
    {
        month = 1;
        ++year;
    }
    return COleDateTime(year, month, 1, 0, 0, 0);
}

// The stored choice counts only when the settings include the IFR rating. GetWhere, Matches and
// IsActive all ask here, so a filter saved with the rating on does not silently hide flights after
// it is turned off.
bool CLogFilter::UsesApproaches() const
{
    const CSettings* settings = SettingsOf(*this);
    return Approaches != -1 && settings && settings->HasRatingIfr();
}

// 0 to 999 is the full range and means no criterion. Testing for it matters because entries
// without a stored count would fail even the widest range.
bool CLogFilter::UsesPaxRange() const
{
    const CSettings* settings = SettingsOf(*this);
    return (PaxFrom > 0 || PaxTo < 999) && settings && settings->IsCommercial();
}

// PilotFlying is missing from the list on purpose of the logic: GetWhere and Matches look at it
// only when FlightAs is set, so on its own it restricts nothing.
bool CLogFilter::IsActive() const
{
    return DateSelect >= 1 || TypeOfFlight != -1 || FlightAs != -1 || CrewId != -1 || AircraftId != -1 ||
           TypeId != -1 || Category != -1 || Class != -1 || Engine != -1 || Weight != -1 || Operation != -1 ||
           UsesApproaches() || PassengerId != -1 || UsesPaxRange() || !Comment.empty() || AirfieldFromId != -1 ||
           AirfieldToId != -1 || TakeOffType != -1;
}

// Builds the condition from the criteria that are set, joined by AND; alternatives within one
// criterion stand in their own parentheses so that the OR does not reach beyond it. The query that
// uses it must offer the tables Log, Aircraft and Type, since columns of all three can appear. Any
// change here needs the same change in Matches.
CString CLogFilter::GetWhere()
{
    CString where;
    switch (DateSelect)
    {
    // The start date is worked out each time the condition is built, so the period moves along
    // with the current day.
    case 1:
        AppendAnd(where, "TakeOffTime>=" + DateLiteral(GetRelativeStartDate(DateSelectCount, DateSelectCountUnit)));
        break;
    // DateTo is a midnight, so comparing with it directly would lose the flights of the last day;
    // EndOfDay extends it to 23:59:59.
    case 2:
        AppendAnd(where, "TakeOffTime>=" + DateLiteral(DateFrom) +
                             " AND TakeOffTime<=" + DateLiteral(QvLog::EndOfDay(DateTo)));
        break;
    case 3: AppendAnd(where, "TakeOffTime>=" + DateLiteral(DateFrom)); break;
    case 4:
    {
        // The flag bits are tested by integer division and MOD. With block as 2, Flags 3 gives
        // 3\2=1, and 1 MOD 2=1, so the bit is set; Flags 5 gives 5\2=2, and 2 MOD 2=0, so it is
        // not. Entries with neither kind of time have no minute to compare, so the last branch
        // widens the limits to whole days.
        const CString from = DateLiteral(DateFrom);
        const CString to = DateLiteral(DateTo);
        AppendAnd(where, wxString::Format("(((Log.Flags\\%d) MOD 2=1 AND Log.OffBlockTime>=", CLog::FlagBlock) + from +
                             " AND Log.OffBlockTime<=" + to +
                             wxString::Format(") OR ((Log.Flags\\%d) MOD 2=1 AND Log.TakeOffTime>=", CLog::FlagTimes) +
                             from + " AND Log.TakeOffTime<=" + to +
                             wxString::Format(") OR ((Log.Flags\\%d) MOD 2<>1 AND (Log.Flags\\%d) MOD 2<>1 AND "
                                              "Log.TakeOffTime>=",
                                              CLog::FlagBlock, CLog::FlagTimes) +
                             DateLiteral(QvLog::AtTime(DateFrom, 0, 0)) +
                             " AND Log.TakeOffTime<=" + DateLiteral(QvLog::EndOfDay(DateTo)) + "))");
        break;
    }
    default: break;
    }

    switch (TypeOfFlight)
    {
    case 0: AppendAnd(where, "AirfieldFromId<>AirfieldToId"); break;
    // Either the flag on the entry or the stored distance is enough. The distance is in whole
    // nautical miles and the comparison is strict, so it counts from 55.
    case 1:
        AppendAnd(where,
                  wxString::Format("AirfieldFromId<>AirfieldToId AND (IsOver100km=1 OR Distance>%d)", Over100kmMiles));
        break;
    case 2: AppendAnd(where, "AirfieldFromId=AirfieldToId"); break;
    case 3: AppendAnd(where, "FlightTimeIfr>0"); break;
    case 4: AppendAnd(where, "FlightTimeNight>0"); break;
    default: break;
    }

    if (FlightAs != -1)
    {
        // Function 0 stands for a group: it also finds 4 and, when the settings count student solo
        // flights this way, 2 and 3 with the pilot flying. The other functions match just
        // themselves.
        if (FlightAs != 0)
            AppendAnd(where, wxString::Format("FlightAs=%d", FlightAs));
        else if (SettingsOf(*this) && SettingsOf(*this)->IsStudentSoloPIC())
            AppendAnd(where, wxString::Format("(FlightAs=%d OR FlightAs=%d OR ((FlightAs=%d OR FlightAs=%d) AND "
                                              "IsPilotFlying=1))",
                                              0, 4, 2, 3));
        else
            AppendAnd(where, wxString::Format("(FlightAs=%d OR FlightAs=%d)", 0, 4));
        // Narrows the function chosen above. With function 0, the student setting on and
        // PilotFlying 2, entries of function 2 or 3 drop out, because they would need
        // IsPilotFlying to be both 1 and 0.
        if (PilotFlying == 1)
            AppendAnd(where, "IsPilotFlying=1");
        else if (PilotFlying == 2)
            AppendAnd(where, "IsPilotFlying=0");
    }
    // The person may be in either crew column.
    if (CrewId != -1)
        AppendAnd(where, wxString::Format("(PilotId=%ld OR CoPilotId=%ld)", CrewId, CrewId));
    if (AircraftId != -1)
        AppendAnd(where, wxString::Format("AircraftId=%ld", AircraftId));
    if (TypeId != -1)
        AppendAnd(where, wxString::Format("Aircraft.TypeId=%ld", TypeId));
    AppendTypeClassWhere(where, "Type", Category, Class, Engine, Weight, Operation);
    if (UsesApproaches())
    {
        // The position in the array is the stored value of Approaches, so the order must not
        // change. 0 to 5 ask for one kind, 6 for any kind except ILS and LOC, 7 for any kind at
        // all and 8 for none.
        static const char* const conditions[] = {
            "ApproachesIls>0",
            "ApproachesLoc>0",
            "ApproachesVor>0",
            "ApproachesNdb>0",
            "ApproachesGps>0",
            "ApproachesPar>0",
            "(ApproachesVor>0 OR ApproachesNdb>0 OR ApproachesGps>0 OR ApproachesPar>0)",
            "(ApproachesIls>0 OR ApproachesLoc>0 OR ApproachesVor>0 OR ApproachesNdb>0 OR ApproachesGps>0 OR "
            "ApproachesPar>0)",
            "(ApproachesIls=0 AND ApproachesLoc=0 AND ApproachesVor=0 AND ApproachesNdb=0 AND ApproachesGps=0 AND "
            "ApproachesPar=0)",
        };
        if (Approaches >= 0 && Approaches <= 8)
            AppendAnd(where, conditions[Approaches]);
    }
    // EXISTS tests for a passenger row without joining LogPax, so a flight is not repeated for its
    // several passengers.
    if (PassengerId != -1)
        AppendAnd(where, wxString::Format("EXISTS(SELECT 1 FROM LogPax WHERE LogPax.LogId=Log.Id AND PersonId=%ld)",
                                          PassengerId));
    if (UsesPaxRange())
        AppendAnd(where, wxString::Format("Pax BETWEEN %d AND %d", PaxFrom, PaxTo));
    if (!Comment.empty())
        AppendAnd(where, QvLog::LikeContains("Log.Comment", Comment));
    if (AirfieldFromId != -1)
        AppendAnd(where, wxString::Format("AirfieldFromId=%ld", AirfieldFromId));
    if (AirfieldToId != -1)
        AppendAnd(where, wxString::Format("AirfieldToId=%ld", AirfieldToId));
    // The launch method is restricted to types of category 4 or 5, so an equal TakeOffType value
    // on an entry of another category does not match. Matches makes the same restriction through
    // IsGlider.
    if (TakeOffType != -1)
        AppendAnd(where,
                  wxString::Format("(Type.Category=%d OR Type.Category=%d) AND TakeOffType=%d", 4, 5, TakeOffType));
    return where;
}

// Tests one loaded entry against the same criteria as GetWhere and returns at the first that
// fails. If the two differ, an entry could be listed by the query and rejected here, or the other
// way round. The aircraft and type come from the entry's document, while the settings come from
// the filter's logbook.
bool CLogFilter::Matches(CDbEntryBase* record)
{
    auto* entry = static_cast<CLog*>(record);
    CQuillavenDoc* doc = entry->GetDocument();
    const COleDateTime& takeOff = entry->GetTakeOffTime();

    // 1. Period. Selection 4 takes an entry by its off-block time (block
    // times), by its take-off time (take-off and landing times), either one
    // when it has both, and by its day when it has neither, as the SQL
    // condition does.
    switch (DateSelect)
    {
    case 1:
        if (!(takeOff >= GetRelativeStartDate(DateSelectCount, DateSelectCountUnit)))
            return false;
        break;
    case 2:
        if (!(takeOff >= DateFrom && takeOff <= QvLog::EndOfDay(DateTo)))
            return false;
        break;
    case 3:
        if (!(takeOff >= DateFrom))
            return false;
        break;
    case 4:
    {
        const bool block = entry->HasBlockTimes();
        const bool times = entry->HasTakeOffLandingTimes();
        const COleDateTime& offBlock = entry->GetOffBlockTime();
        // With both kinds of times one hit is enough: for a period starting at 10:00, an entry off
        // block at 9:50 and taking off at 10:05 is inside through its take-off time.
        const bool inside =
            (block && offBlock >= DateFrom && offBlock <= DateTo) ||
            (times && takeOff >= DateFrom && takeOff <= DateTo) ||
            (!block && !times && takeOff >= QvLog::AtTime(DateFrom, 0, 0) && takeOff <= QvLog::EndOfDay(DateTo));
        if (!inside)
            return false;
        break;
    }
    default: break;
    }

    // 2. Kind of flight. A missing airfield is NULL in the database, which
    // never compares equal or unequal.
    const long from = entry->GetAirfieldFromId();
    const long to = entry->GetAirfieldToId();
    // Without this test two missing airfields, both -1, would compare equal and pass as a flight
    // back to its starting point.
    const bool bothAirfields = from >= 0 && to >= 0;
    switch (TypeOfFlight)
    {
    case 0:
        if (!(bothAirfields && from != to))
            return false;
        break;
    case 1:
        if (!(bothAirfields && from != to && (entry->GetIsOver100km() || entry->GetDistance() > Over100kmMiles)))
            return false;
        break;
    case 2:
        if (!(bothAirfields && from == to))
            return false;
        break;
    case 3:
        if (!entry->IsIfr())
            return false;
        break;
    case 4:
        if (!entry->IsNight())
            return false;
        break;
    default: break;
    }

    // 3. Function on board.
    if (FlightAs != -1)
    {
        const int as = entry->GetFlightAs();
        bool ok;
        if (FlightAs != 0)
            ok = as == FlightAs;
        else if (SettingsOf(*this) && SettingsOf(*this)->IsStudentSoloPIC())
            ok = as == 0 || as == 4 || ((as == 2 || as == 3) && entry->GetIsPilotFlying());
        else
            ok = as == 0 || as == 4;
        // Can only turn a match into a rejection: ok is tested first, so an entry of the wrong
        // function is not let back in by the pilot-flying choice.
        if (ok && PilotFlying == 1)
            ok = entry->GetIsPilotFlying();
        else if (ok && PilotFlying == 2)
            ok = !entry->GetIsPilotFlying();
        if (!ok)
            return false;
    }

    // 4. and 5. Crew and aircraft.
    if (CrewId != -1 && entry->GetPilotId() != CrewId && entry->GetCoPilotId() != CrewId)
        return false;
    if (AircraftId != -1 && entry->GetAircraftId() != AircraftId)
        return false;

    // 6., 7. and 14. The aircraft's type.
    const bool typeCriteria =
        Category != -1 || Class != -1 || Engine != -1 || Weight != -1 || Operation != -1 || TakeOffType != -1;
    // The look-ups are made only when a criterion needs them. TakeOffType is among those because
    // it also demands a glider type. An entry whose aircraft or type cannot be found fails here,
    // since nothing can confirm the criterion.
    if (TypeId != -1 || typeCriteria)
    {
        auto* aircraft =
            doc ? static_cast<CAircraft*>(doc->GetAircraftData()->GetById(entry->GetAircraftId())) : nullptr;
        if (!aircraft)
            return false;
        if (TypeId != -1 && aircraft->GetTypeId() != TypeId)
            return false;
        if (typeCriteria)
        {
            // doc needs no test of its own: without a document aircraft would be null and the
            // method would have returned already.
            auto* type = static_cast<CType*>(doc->GetTypeData()->GetById(aircraft->GetTypeId()));
            if (!type)
                return false;
            if (!MatchesTypeClass(*type, Category, Class, Engine, Weight, Operation))
                return false;
            if (TakeOffType != -1 && !type->IsGlider())
                return false;
        }
    }

    // 8. Approaches.
    if (UsesApproaches())
    {
        // The kinds 0 to 5 have to stand in the order of the first six conditions in GetWhere. A
        // choice outside 0 to 8 leaves ok true, just as GetWhere then adds no condition.
        const auto count = [entry](int kind) { return entry->GetApproaches(kind); };
        bool ok = true;
        if (Approaches >= 0 && Approaches <= 5)
            ok = count(Approaches) > 0;
        else if (Approaches == 6)
            ok = count(2) > 0 || count(3) > 0 || count(4) > 0 || count(5) > 0;
        else if (Approaches == 7)
            ok = count(0) > 0 || count(1) > 0 || count(2) > 0 || count(3) > 0 || count(4) > 0 || count(5) > 0;
        else if (Approaches == 8)
            ok = count(0) == 0 && count(1) == 0 && count(2) == 0 && count(3) == 0 && count(4) == 0 && count(5) == 0;
        if (!ok)
            return false;
    }

    // 9. and 10. Passengers. Only commercial entries store a passenger count
    // (NULL otherwise), so only they can lie in a range.
    if (PassengerId != -1 && !entry->IsPassenger(PassengerId))
        return false;
    // Both ends of the range belong to it, as with BETWEEN in GetWhere: 2 to 4 accepts 2, 3 and 4.
    if (UsesPaxRange() && !(entry->IsCommercial() && entry->GetPax() >= PaxFrom && entry->GetPax() <= PaxTo))
        return false;

    // 11. Comment: the text as typed, letter case ignored.
    if (!Comment.empty() && !QvLog::ContainsNoCase(entry->GetComment(), Comment))
        return false;

    // 12., 13. and 14. Airfields and launch method.
    if (AirfieldFromId != -1 && from != AirfieldFromId)
        return false;
    if (AirfieldToId != -1 && to != AirfieldToId)
        return false;
    // Completes the launch-method criterion; the type was already checked to be a glider above, so
    // only the entry's own value is left to compare.
    if (TakeOffType != -1 && entry->GetTakeOffType() != TakeOffType)
        return false;
    return true;
}

CLogFilterData::CLogFilterData(CKxDbConnection* connection) : CDbFilterData(connection, "LogFilter") {}

// Lists the columns by name instead of using a star, because Read takes them by position; the
// order here is therefore part of the contract with Read and does not depend on the table's own
// column order.
void CLogFilterData::Load()
{
    LoadWith("SELECT Id,Name,DateSelect,DateSelectCount,DateSelectCountUnit,DateFrom,DateTo,TypeOfFlight,FlightAs,"
             "PilotFlying,CrewId,AircraftId,TypeId,Category,Class,Engine,Weight,Operation,Approaches,PassengerId,"
             "PaxFrom,PaxTo,Comment,AirfieldFromId,AirfieldToId,TakeOffType FROM LogFilter");
}
