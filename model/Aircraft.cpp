/*
 * Keeps aircraft records in step with the Aircraft table and exports them as XML. An edit enters
 * through CAircraftData::AddOrUpdate, which compares it with the record, takes it over with
 * SetValues and passes the record to Add or Update; CAircraft::Save builds the INSERT or UPDATE,
 * and CAircraft::Read fills a record from a row. Read depends on the column order given by
 * GetEntryColumns. The discount columns count only while DiscountFrom is not 0, the log columns
 * only while HasLog is set.
 */
#include "model/Aircraft.h"

#include "core/db/KxDb.h"
#include "core/text/KxFormat.h"
#include "core/xml/KxXMLFile.h"
#include "core/text/Translator.h"
#include "model/ModelStringIds.h"
#include "model/QuillavenDoc.h"
#include "model/Type.h"

#include <memory>

namespace {
// Put into the statement without quotes, so the database reads the SQL keyword and not a text of
// four letters.
const CString Null = "NULL";
}

// ---------------------------------------------------------------------------
// CAircraft

void CAircraft::Read(CKxDbRecordset* rs)
{
    // Read into a copy, so that a failed conversion leaves the record as it was.
    CAircraft row(*this);
    // The indexes are positions in the list of GetEntryColumns, from 0 for Id to 19 for Comment. A
    // column inserted in the middle of that list shifts every index after it.
    rs->FillValueLong(0, row.Id, 0);
    rs->FillValueString(1, row.TailNumber);
    rs->FillValueBool(2, row.IsChanged);
    rs->FillValueDateTime(3, row.LastSync);
    rs->FillValueBool(4, row.IsActive);
    rs->FillValueInt(5, row.TypeId, 0);
    rs->FillValueInt(6, row.CostInputType, 0);
    rs->FillValueInt(7, row.CostPerHour, 0);
    rs->FillValueInt(8, row.CostPerFlight, 0);
    rs->FillValueInt(9, row.DiscountFrom, 0);
    rs->FillValueInt(10, row.DiscountCostPerHour, 0);
    rs->FillValueString(11, row.DiscountGroup);
    rs->FillValueBool(12, row.HasLog);
    rs->FillValueInt(13, row.FlightTimeInputType, 0);
    rs->FillValueString(14, row.Imei);
    rs->FillValueDateTime(15, row.AutoLogDate);
    rs->FillValueInt(16, row.OffsetFlightNumber, 0);
    rs->FillValueInt(17, row.OffsetFlightTime, 0);
    rs->FillValueInt(18, row.OffsetLandings, 0);
    rs->FillValueString(19, row.Comment);
    *this = row;
}

// Prepares the optional columns as finished SQL fragments first, which is why both statements take
// them as %s while the plain numbers go in as %d. The result is that of Execute. A new column has
// to be added to both statements, at the same place in the column list and in the arguments.
bool CAircraft::Save(CKxDbConnection* connection)
{
    // The discount columns are NULL without a discount; the aircraft-log
    // settings are NULL without an aircraft log (offsets of 0 are written as
    // 0 when it has one).
    const bool discount = DiscountFrom != 0;
    const CString discountFrom = CKxDbHelper::FormatInt(DiscountFrom, 0);
    const CString discountCost = discount ? CKxDbHelper::FormatInt(DiscountCostPerHour, 0) : Null;
    const CString discountGroup = discount ? CKxDbHelper::FormatString(DiscountGroup, true) : Null;
    const CString inputType = HasLog ? IntToText(FlightTimeInputType, true) : Null;
    const CString imei = HasLog ? CKxDbHelper::FormatString(Imei, true) : Null;
    const CString autoLogDate = HasLog ? CKxDbHelper::Format(AutoLogDate, true) : Null;
    const CString offsetNumber = HasLog ? IntToText(OffsetFlightNumber, true) : Null;
    const CString offsetTime = HasLog ? IntToText(OffsetFlightTime, true) : Null;
    const CString offsetLandings = HasLog ? IntToText(OffsetLandings, true) : Null;

    CString sql;
    // A negative Id marks a record that has no row yet and leads to the INSERT; 0 and above
    // updates the row with that Id.
    if (Id < 0)
        sql = wxString::Format(
            "INSERT INTO Aircraft (TailNumber,IsChanged,LastSync,IsActive,TypeId,CostInputType,CostPerHour,"
            "CostPerFlight,DiscountFrom,DiscountCostPerHour,DiscountGroup,HasLog,FlightTimeInputType,Imei,AutoLogDate,"
            "OffsetFlightNumber,OffsetFlightTime,OffsetLandings,Comment) "
            "VALUES(%s,%d,%s,%d,%d,%d,%d,%d,%s,%s,%s,%d,%s,%s,%s,%s,%s,%s,?)",
            CKxDbHelper::FormatString(TailNumber, false), IsChanged ? 1 : 0, CKxDbHelper::Format(LastSync, true),
            IsActive ? 1 : 0, TypeId, CostInputType, CostPerHour, CostPerFlight, discountFrom, discountCost,
            discountGroup, HasLog ? 1 : 0, inputType, imei, autoLogDate, offsetNumber, offsetTime, offsetLandings);
    else
        sql = wxString::Format(
            "UPDATE Aircraft SET TailNumber=%s,IsChanged=%d,LastSync=%s,IsActive=%d,TypeId=%d,CostInputType=%d,"
            "CostPerHour=%d,CostPerFlight=%d,DiscountFrom=%s,DiscountCostPerHour=%s,DiscountGroup=%s,HasLog=%d,"
            "FlightTimeInputType=%s,Imei=%s,AutoLogDate=%s,OffsetFlightNumber=%s,OffsetFlightTime=%s,"
            "OffsetLandings=%s,Comment=? WHERE Id=%ld",
            CKxDbHelper::FormatString(TailNumber, false), IsChanged ? 1 : 0, CKxDbHelper::Format(LastSync, true),
            IsActive ? 1 : 0, TypeId, CostInputType, CostPerHour, CostPerFlight, discountFrom, discountCost,
            discountGroup, HasLog ? 1 : 0, inputType, imei, autoLogDate, offsetNumber, offsetTime, offsetLandings, Id);
    // The comment is bound, not written into the statement: a long one is
    // converted once and never parsed as SQL.
    CKxDbPreparedCommand cmd(connection, sql);
    // Both statements hold exactly one placeholder, the comment, so index 1 fits either of them.
    cmd.BindString(1, Comment, true);
    return cmd.Execute();
}

CString CAircraft::GetListName(CQuillavenDoc*) const { return TailNumber; }

// Writes one item element. The type goes out by name, not by its Id, and the settings of the
// aircraft log are not exported.
void CAircraft::WriteXml(CQuillavenDoc* document, CKxXMLFile* xml)
{
    xml->StartElementWithOneAttr("item", "name", TailNumber);
    // Written only for an inactive aircraft, with the value 0; whoever reads the file has to take
    // a missing element as active.
    if (!IsActive)
        xml->WriteElement("active", IntToText(0, true));
    CString typeName;
    // GetById may find nothing for the TypeId; the type element is then still written, with an
    // empty name.
    if (const CType* type = document->GetTypeData()->GetById(TypeId))
        typeName = type->GetName();
    xml->WriteElement("type", typeName);
    // Without a cost type neither cost nor discount is written, even if the record still holds
    // amounts. The discount is an element of its own after the cost, not an attribute of it.
    if (CostInputType != CostNone)
    {
        xml->WriteElementWithThreeAttrs("cost", CString(), "type", IntToText(CostInputType, true), "hourly",
                                        IntToText(CostPerHour, true), "flight", IntToText(CostPerFlight));
        if (HasDiscount())
            xml->WriteElementWithThreeAttrs("discount", CString(), "hourly", IntToText(DiscountCostPerHour, true),
                                            "from", IntToText(DiscountFrom), "group", DiscountGroup);
    }
    xml->WriteElement("note", Comment);
    xml->EndElement();
}

// Changes the record in memory only; a Save has to follow for the table to see it. The log
// arguments are taken over only with hasLog.
void CAircraft::SetValues(const CString& tailNumber, bool isActive, int typeId, int costInputType, int costPerHour,
                          int costPerFlight, int discountFrom, int discountCostPerHour, const CString& discountGroup,
                          bool hasLog, int flightTimeInputType, const CString& imei, bool hasAutoLogDate,
                          const COleDateTime& autoLogDate, int offsetFlightNumber, int offsetFlightTime,
                          int offsetLandings, const CString& comment)
{
    TailNumber = tailNumber;
    IsActive = isActive;
    TypeId = typeId;
    CostInputType = costInputType;
    CostPerHour = costPerHour;
    CostPerFlight = costPerFlight;
    DiscountFrom = discountFrom;
    DiscountCostPerHour = discountCostPerHour;
    DiscountGroup = discountGroup;
    HasLog = hasLog;
    if (hasLog)
    {
        FlightTimeInputType = flightTimeInputType;
        Imei = imei;
        // Only the day is kept: 14 March 15:30 becomes 14 March 0:00. Without hasAutoLogDate the
        // null date is stored, whatever autoLogDate holds.
        AutoLogDate = hasAutoLogDate ? autoLogDate.GetDatePart() : COleDateTime::Null();
        OffsetFlightNumber = offsetFlightNumber;
        OffsetFlightTime = offsetFlightTime;
        OffsetLandings = offsetLandings;
    }
    else
    {
        // Resets the values so that a log switched on later does not start with the offsets or the
        // date of the earlier one.
        FlightTimeInputType = 0;
        AutoLogDate = COleDateTime::Null();
        OffsetFlightNumber = 0;
        OffsetFlightTime = 0;
        OffsetLandings = 0;
    }
    Comment = comment;
    // Set without comparing old and new values; AddOrUpdate does that beforehand and does not get
    // here for an existing record that stays the same.
    IsChanged = true;
}

// A null pointer clears the time stamp. Only the member changes, and IsChanged is left alone.
void CAircraft::SetLastSync(const COleDateTime* lastSync) { LastSync = lastSync ? *lastSync : COleDateTime::Null(); }

// A number outside the listed types, as a row may hold, gives an empty text and no error.
CString CAircraft::CostInputTypeText(int type)
{
    switch (type)
    {
    case CostNone: return CTranslator::GetText(IDS_COST_INPUT_NONE);
    case CostOperatingTime: return CTranslator::GetText(IDS_HOBBS_OPERATING_TIME);
    case CostFlightTime: return CTranslator::GetText(IDS_COST_INPUT_FLIGHT_TIME);
    case CostBlockTime: return CTranslator::GetText(IDS_COST_INPUT_BLOCK_TIME);
    default: return CString();
    }
}

// Unlike the other labels, "h:min" does not pass through the translator. An unlisted number gives
// an empty text.
CString CAircraft::FlightTimeInputTypeText(int type)
{
    switch (type)
    {
    case FlightTimeTakeOffLanding: return CTranslator::GetText(IDS_INPUT_TAKEOFF_LANDING);
    case FlightTimeHoursMinutes: return "h:min";
    case FlightTimeDecimal: return CTranslator::GetText(IDS_INPUT_DECIMAL);
    default: return CString();
    }
}

// The settings number their choices differently from this class: 1 gives FlightTimeDecimal, every
// other value FlightTimeHoursMinutes. FlightTimeTakeOffLanding is never preset.
int CAircraft::PresetFlightTimeInputType(int settingsFlightTimeInputType)
{
    return settingsFlightTimeInputType == 1 ? FlightTimeDecimal : FlightTimeHoursMinutes;
}

// ---------------------------------------------------------------------------
// CAircraftData

CAircraftData::CAircraftData(CQuillavenDoc* document) : CDbDataFiltered(document, "Aircraft", "TailNumber") {}

// Joins the Type table only when the filter or the sort order names one of its columns, found by
// the literal text "Type.". As an INNER JOIN it drops aircraft whose TypeId has no row in Type, so
// adding it always could shorten the list.
CString CAircraftData::GetJoin() const
{
    if (m_where.Contains("Type.") || m_orderBy.Contains("Type."))
        return "INNER JOIN Type ON Aircraft.TypeId=Type.Id";
    return CString();
}

// CAircraft::Read fetches these columns by position, so the order here and the indexes there must
// change together.
CString CAircraftData::GetEntryColumns() const
{
    return "Id,TailNumber,IsChanged,LastSync,IsActive,TypeId,CostInputType,CostPerHour,"
           "CostPerFlight,DiscountFrom,DiscountCostPerHour,DiscountGroup,HasLog,FlightTimeInputType,"
           "Imei,AutoLogDate,OffsetFlightNumber,OffsetFlightTime,OffsetLandings,Comment";
}

CDbEntryBase* CAircraftData::LoadEntry(long id) { return LoadEntryById(id); }

// Changes the record in *entry, or creates one when *entry is null. The return value is also true
// when nothing differed and nothing was written; only *written tells the two apart. After a failed
// insert *entry is null again.
bool CAircraftData::AddOrUpdate(CDbEntryBase** entry, bool* written, const CString& tailNumber, bool isActive,
                                int typeId, int costInputType, int costPerHour, int costPerFlight, int discountFrom,
                                int discountCostPerHour, const CString& discountGroup, bool hasLog,
                                int flightTimeInputType, const CString& imei, bool hasAutoLogDate,
                                const COleDateTime& autoLogDate, int offsetFlightNumber, int offsetFlightTime,
                                int offsetLandings, const CString& comment)
{
    *written = false;
    if (*entry)
    {
        auto* a = static_cast<CAircraft*>(*entry);
        // Compares before touching the record, so that saving an unchanged form neither marks it
        // as changed nor clears its LastSync. The dates are compared only when both sides have
        // one; the term before has already made sure that the flags agree.
        if (a->GetTailNumber() == tailNumber && a->GetIsActive() == isActive && a->GetTypeId() == typeId &&
            a->GetImei() == imei && a->GetCostInputType() == costInputType && a->GetCostPerHour() == costPerHour &&
            a->GetCostPerFlight() == costPerFlight && a->GetDiscountFrom() == discountFrom &&
            a->GetDiscountCostPerHour() == discountCostPerHour && a->GetDiscountGroup() == discountGroup &&
            a->GetHasLog() == hasLog && a->GetFlightTimeInputType() == flightTimeInputType &&
            a->HasAutoLogDate() == hasAutoLogDate && (!a->HasAutoLogDate() || a->GetAutoLogDate() == autoLogDate) &&
            a->GetOffsetFlightNumber() == offsetFlightNumber && a->GetOffsetFlightTime() == offsetFlightTime &&
            a->GetOffsetLandings() == offsetLandings && a->GetComment() == comment)
            return true;
        // SetValues and the clearing of LastSync come before Update, so that one write carries
        // both.
        a->SetValues(tailNumber, isActive, typeId, costInputType, costPerHour, costPerFlight, discountFrom,
                     discountCostPerHour, discountGroup, hasLog, flightTimeInputType, imei, hasAutoLogDate, autoLogDate,
                     offsetFlightNumber, offsetFlightTime, offsetLandings, comment);
        // Without a log or an IMEI the next tracking download asks for all flights.
        if (!hasLog || imei.empty())
            a->SetLastSync(nullptr);
        *written = Update(a);
        return *written;
    }
    auto* a = new CAircraft;
    *entry = a;
    a->SetValues(tailNumber, isActive, typeId, costInputType, costPerHour, costPerFlight, discountFrom,
                 discountCostPerHour, discountGroup, hasLog, flightTimeInputType, imei, hasAutoLogDate, autoLogDate,
                 offsetFlightNumber, offsetFlightTime, offsetLandings, comment);
    try
    {
        *written = Add(a);
    }
    catch (...)
    {
        // The caller's pointer already refers to the new record, so it is set to null along with
        // the delete; otherwise it would point to freed memory. The exception then goes on to the
        // caller.
        delete a;
        *entry = nullptr;
        throw;
    }
    // The same clean-up for an insert that fails without an exception. On success the record stays
    // alive and *entry refers to it.
    if (!*written)
    {
        delete a;
        *entry = nullptr;
    }
    return *written;
}

long CAircraftData::FindIdByTailNumber(const CString& tailNumber)
{
    // The column's collation ignores letter case for all letters, as its
    // unique index does.
    return FindIdByColumn("TailNumber", tailNumber);
}

// Pass the record being edited as except, so that its own tail number does not count as taken;
// pass null for a new aircraft.
bool CAircraftData::IsTailNumberUsed(const CString& tailNumber, const CDbEntryBase* except)
{
    const long id = FindIdByTailNumber(tailNumber);
    if (id < 0)
        return false;
    // If the number belongs to Id 7, the answer is false for an except with Id 7, and true for one
    // with Id 9 or for null.
    return !(except && except->GetId() == id);
}
