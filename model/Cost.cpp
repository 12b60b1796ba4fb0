/*
 * Moves costs between memory, the two database tables and the XML export, and chooses which costs
 * the collection shows. A cost row is read without its persons. Their ordered list is fetched when
 * first needed, or for many costs at once by CompleteEntries, and then kept in m_persons, where an
 * empty list still counts as loaded. Save and Delete change the cost row and its person rows
 * inside one savepoint, so both tables stay in step. Year, type group and filter meet in
 * BuildWhere, so each setter first changes its state and then has the condition built anew.
 */
#include "model/Cost.h"

#include "core/db/KxDb.h"
#include "core/text/KxFormat.h"
#include "core/base/KxProgress.h"
#include "core/xml/KxXMLFile.h"
#include "core/text/Translator.h"
#include "model/Airfield.h"
#include "model/DbFilter.h"
#include "model/Person.h"
#include "model/QuillavenDoc.h"
#include "model/Settings.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <unordered_map>

namespace {
constexpr unsigned IDS_FLIGHT = 6115; // "Flug" / "Flight"

// The name of a person for the exchange file; empty for an unknown id.
CString PersonName(CQuillavenDoc* document, long id)
{
    const CPerson* person = id >= 0 ? document->GetPersonData()->GetById(id) : nullptr;
    return person ? person->GetName() : CString();
}
} // namespace

// ---------------------------------------------------------------------------
// CCost

CCost::CCost() : CostDate(0.0) {}

bool CCost::HasPersonList(int type)
{
    return type == TypePilotExpense || type == TypeClaim || type == TypeShared || type == TypeFlight;
}

void CCost::Read(CKxDbRecordset* rs)
{
    // Into a copy first: a value of the wrong kind leaves the record as it was.
    CCost row(*this);
    // The indexes follow the column order of GetEntryColumns, so a column added or moved there has
    // to be changed here too. The person list is not among them; the copy carries over whatever
    // m_persons held.
    rs->FillValueLong(0, row.Id, 0);
    rs->FillValueLong(1, row.ForeignId, -1);
    rs->FillValueBool(2, row.IsChanged);
    rs->FillValueDateTime(3, row.CostDate);
    rs->FillValueInt(4, row.CostType, 0);
    long value = 0;
    rs->FillValueLong(5, value, 0);
    row.CostValue = static_cast<int>(value);
    rs->FillValueString(6, row.Comment);
    *this = row;
}

void CCost::LoadPersons(CKxDbConnection* connection)
{
    // A loaded list is not read again, even when it is empty. A kind without persons never reaches
    // the query, so m_persons stays unset for it.
    if (m_persons || !HasPersonList(CostType))
        return;
    // Filled locally and handed over at the end, so an exception while reading leaves the cost
    // marked as not loaded instead of holding half a list.
    std::vector<long> persons;
    static const char* const sql = "SELECT PersonId FROM CostPerson WHERE CostId=? ORDER BY Pos";
    auto* costs = static_cast<CCostData*>(GetCollection());
    std::unique_ptr<CKxDbPreparedCommand> own;
    CKxDbPreparedCommand* cmd = nullptr;
    // The kept statement serves only the collection's own connection. For any other connection, or
    // a cost outside a collection, a temporary statement is prepared, which own keeps alive until
    // the function returns.
    if (costs && costs->GetConnection() == connection)
        cmd = &costs->StoreCommand(connection, 4, sql);
    else
        cmd = (own = std::make_unique<CKxDbPreparedCommand>(connection, sql)).get();
    cmd->BindLong(1, Id);
    CKxDbRecordset* rs = cmd->ExecuteWithResult();
    while (rs->HasRecord())
    {
        long person = -1;
        rs->FillValueLong(0, person, -1);
        persons.push_back(person);
        rs->MoveNext();
    }
    m_persons = std::move(persons);
}

void CCost::LoadPersons()
{
    // A cost outside a collection has no connection to read from. Its list then stays unset, and
    // the methods below treat it as having no persons.
    if (CDbDataBase* costs = GetCollection())
        LoadPersons(costs->GetConnection());
}

// The pointer leads into this record, so it must not be kept across a call that replaces or drops
// the list, such as SetValues.
const std::vector<long>* CCost::GetPersons()
{
    LoadPersons();
    return m_persons ? &*m_persons : nullptr;
}

long CCost::GetFirstPersonId()
{
    LoadPersons();
    return m_persons && !m_persons->empty() ? m_persons->front() : -1;
}

long CCost::ShareOf(long value, long pilots, bool first)
{
    // One pilot or none takes the whole value, which also keeps zero out of the division below.
    if (pilots <= 1)
        return value;
    const long share = value / pilots;
    // 1000 among 3 pilots gives 333 each, and the first takes 1000 - 333 * 2 = 334. Division
    // rounds toward zero, so -1000 gives -333, -333 and -334 for the first.
    return first ? value - share * (pilots - 1) : share;
}

long CCost::GetShareOf(long personId)
{
    if (CostType != TypeShared)
        return CostValue;
    LoadPersons();
    // A shared cost without any person cannot be divided and counts in full, whoever is asked for.
    if (!m_persons || m_persons->empty())
        return CostValue;
    if (std::find(m_persons->begin(), m_persons->end(), personId) == m_persons->end())
        return 0;
    // The remainder goes to the person at the front of the list, so the stored order of persons
    // decides who bears it.
    return ShareOf(CostValue, static_cast<long>(m_persons->size()), m_persons->front() == personId);
}

bool CCost::HasSamePersons(const std::vector<long>& persons)
{
    LoadPersons();
    if (!m_persons)
        return persons.empty();
    return *m_persons == persons;
}

bool CCost::Save(CKxDbConnection* connection)
{
    // A negative Id marks a record that has no row yet; this decides between insert and update
    // throughout.
    const bool isNew = Id < 0;
    // Statements prepared once and kept by the collection: flights stored one
    // after another (an import, a transfer) each store their cost row.
    auto* costs = static_cast<CCostData*>(GetCollection());
    // One slot for each statement, living until Save returns, so the references handed out by
    // command stay valid when the cost has no collection.
    std::unique_ptr<CKxDbPreparedCommand> own[6];
    const auto command = [&](int which, const char* sql) -> CKxDbPreparedCommand& {
        if (costs)
            return costs->StoreCommand(connection, which, sql);
        own[which] = std::make_unique<CKxDbPreparedCommand>(connection, sql);
        return *own[which];
    };
    // Both statements name the six value columns in the same order, so parameters 1 to 6 are bound
    // alike and only the update needs a seventh, the Id.
    CKxDbPreparedCommand& store =
        isNew ? command(0, "INSERT INTO Cost(ForeignId,IsChanged,CostDate,CostType,CostValue,Comment) "
                           "VALUES(?,?,?,?,?,?)")
              : command(1, "UPDATE Cost SET ForeignId=?,IsChanged=?,CostDate=?,CostType=?,CostValue=?,Comment=? "
                           "WHERE Id=?");
    // The date first: a null date throws before anything is written.
    store.BindDate(3, CostDate, false);
    store.BindLong(1, ForeignId, -1);
    store.BindLong(2, IsChanged ? 1 : 0);
    store.BindLong(4, CostType);
    store.BindLong(5, CostValue);
    store.BindString(6, Comment, false);
    if (!isNew)
        store.BindLong(7, Id);

    // The row and its person rows are one store.
    CKxDbSavepoint savepoint(connection);
    if (!savepoint.IsActive())
        return false;
    // An existing row whose person list was never loaded keeps its persons:
    // the list is read before the rows are rewritten.
    if (!isNew)
        LoadPersons(connection);

    bool ok = store.Execute();
    long rowId = Id;
    if (ok && isNew)
    {
        // The record's own Id is set by the collection after the store.
        CKxDbRecordset* rs = command(2, "SELECT MAX(Id) FROM Cost").ExecuteWithResult();
        rowId = 0;
        if (rs->HasRecord())
            rs->FillValueLong(0, rowId, 0);
    }
    // Person rows are replaced as a whole rather than compared. This also clears them when the
    // kind changes: a shared cost turned into a payment has no list any more, so its rows are
    // deleted here and none are inserted below.
    if (ok && !isNew)
    {
        CKxDbPreparedCommand& remove = command(5, "DELETE FROM CostPerson WHERE CostId=?");
        remove.BindLong(1, Id);
        ok = remove.Execute();
    }
    if (ok && rowId >= 0 && m_persons)
    {
        CKxDbPreparedCommand& person = command(3, "INSERT INTO CostPerson(CostId,Pos,PersonId)VALUES(?,?,?)");
        // Positions count from 1 in list order. Reading sorts by Pos, which brings back the same
        // order and with it the same first person.
        int pos = 0;
        for (long id : *m_persons)
        {
            person.BindLong(1, rowId);
            person.BindLong(2, ++pos);
            person.BindLong(3, id);
            ok = person.Execute();
            if (!ok)
                break;
        }
    }
    // A release that fails counts as a failed store and is rolled back like any other error.
    if (ok)
        ok = savepoint.Release();
    if (!ok)
        savepoint.Rollback();
    return ok;
}

CCostData::~CCostData() = default;

CKxDbPreparedCommand& CCostData::StoreCommand(CKxDbConnection* connection, int which, const char* sql)
{
    // which picks one of the six slots of m_storeCommands, so it must lie between 0 and 5, and
    // each number has to stay with its own SQL text.
    return KeptCommand(m_storeCommands[which], connection, sql);
}

CString CCost::GetListName(CQuillavenDoc*) const { return GetDescription(); }

void CCost::WriteXml(CQuillavenDoc* document, CKxXMLFile* xml)
{
    xml->StartElementWithThreeAttrs("item", "id", IntToText(static_cast<int>(Id), true), "type",
                                    IntToText(CostType, true), "date", FormatDate(CostDate, L"yyyy-MM-dd"));
    xml->WriteElement("value", IntToText(CostValue, true));
    // The connection comes from the document, so the list can be read for a cost that belongs to
    // no collection as well.
    LoadPersons(document->GetConnection());
    if (m_persons && !m_persons->empty())
    {
        // Only two or more names are wrapped in a pilots element; a single name stands directly
        // below the item. A person id that is not found still writes its name element, with empty
        // text.
        const bool several = m_persons->size() > 1;
        if (several)
            xml->StartElement("pilots");
        const bool commaSeparated = document->GetSettings()->GetPersonSeparator() == L',';
        for (long person : *m_persons)
        {
            CString name = PersonName(document, person);
            if (commaSeparated)
                name.Replace(";", ",");
            xml->WriteElement("name", name);
        }
        if (several)
            xml->EndElement();
    }
    xml->WriteElement("note", Comment);
    xml->EndElement();
}

void CCost::SetValues(const COleDateTime& date, int type, const std::vector<long>& persons, int value,
                      const CString& comment)
{
    // A flight cost is rewritten by its flight-log entry on every store and
    // is never exported, so that does not mark it changed.
    IsChanged = CostType != TypeFlight;
    CostDate = date;
    // Assigned only after IsChanged was worked out from the previous kind. A new record starts as
    // a payment, so its first SetValues marks it changed even when type is a flight cost.
    CostType = type;
    if (HasPersonList(type))
        m_persons = persons;
    else
        m_persons.reset();
    CostValue = value;
    Comment = comment;
}

CString CCost::GetDescription() const
{
    CString text = FormatDate(CostDate);
    if (!Comment.empty())
    {
        text << ", " << Comment;
        // One line: Windows and Unix line ends alike.
        text.Replace("\r\n", ", ");
        // Has to come after the replacement of "\r\n"; the other way round, a stray "\r" would
        // stay in the text.
        text.Replace("\n", ", ");
    }
    // The amount without sign; |INT_MIN| does not fit an int.
    const int64_t amount = CostValue < 0 ? -static_cast<int64_t>(CostValue) : CostValue;
    // A value of -12345 is shown as 123 units and 45 hundredths. Only the amount of INT_MIN,
    // 2147483648, exceeds INT_MAX and takes the way through double.
    const CString money = amount <= INT_MAX ? FormatFixedPoint(static_cast<int>(amount), 2)
                                            : FormatNumber(static_cast<double>(amount) / 100.0, 2);
    text << " (" << money << ")";
    return text;
}

CString CCost::BuildFlightComment(const CAirfield* departure, const CAirfield* arrival)
{
    if (departure && arrival)
        return departure->GetName() + "-" + arrival->GetName();
    return CTranslator::GetText(IDS_FLIGHT);
}

// ---------------------------------------------------------------------------
// CCostData

CCostData::CCostData(CQuillavenDoc* document) : CDbDataFiltered(document, "Cost", "CostDate,Id")
{
    // During construction this virtual call reaches the version of this class, and Year, Mode and
    // PersonId already hold their defaults.
    SetWhere(BuildWhere(), false);
}

void CCostData::Clear()
{
    CDbDataFiltered::Clear();
    Year = -1;
    Mode = 0;
    PersonId = -1;
    // The condition depends on the fields just reset, so it is built last.
    SetWhere(BuildWhere(), false);
}

CString CCostData::BuildWhere()
{
    // Only non-empty parts are joined, so the text is valid SQL for every
    // year, type group and filter (also an unknown group or a filter that
    // selects nothing).
    CString where;
    if (Year > 0)
        where = wxString::Format("YEAR(CostDate)=%d", Year);
    // Group 0 lists payments, claims and shared costs; group 1 lists payments, pilot expenses and
    // flight costs. Group 2 takes every kind that keeps persons, limited to costs booked to
    // PersonId.
    switch (Mode)
    {
    case 0: CDbFilterEntry::AppendAnd(where, wxString::Format("CostType IN (%d,%d,%d)", 1, 2, 3)); break;
    case 1: CDbFilterEntry::AppendAnd(where, wxString::Format("CostType IN (%d,%d,%d)", 1, 0, 4)); break;
    case 2:
        // EXISTS yields a cost once however many of its person rows match, where a join would
        // repeat it.
        CDbFilterEntry::AppendAnd(
            where, wxString::Format("CostType IN (%d,%d,%d,%d) AND EXISTS(SELECT 1 FROM CostPerson WHERE "
                                    "CostPerson.CostId=Cost.Id AND CostPerson.PersonId=%ld)",
                                    2, 3, 0, 4, PersonId));
        break;
    default: break;
    }
    if (m_filter)
    {
        const CString condition = m_filter->GetWhere();
        if (!condition.empty())
            CDbFilterEntry::AppendAnd(where, condition);
    }
    return where;
}

void CCostData::SetFilter(CDbFilterEntry* filter)
{
    // The year is dropped before the base class takes the filter, so a condition built during that
    // call no longer contains it. Removing the filter with null leaves the year alone.
    if (filter && Year > 0)
        Year = -1;
    CDbDataFiltered::SetFilter(filter);
}

void CCostData::SetYear(int year)
{
    if (year == Year)
        return;
    Year = year;
    // Year and filter exclude each other, so choosing a year clears the filter before the
    // condition is built. A year of zero or less leaves the filter in force.
    if (year > 0)
        m_filter = nullptr;
    SetWhere(BuildWhere(), true);
}

void CCostData::SetMode(int mode, long person)
{
    // The person matters in group 2 only; in the other groups a different person changes nothing
    // and the call ends here.
    if (mode == Mode && (mode != 2 || person == PersonId))
        return;
    Mode = mode;
    PersonId = mode == 2 ? person : -1;
    SetWhere(BuildWhere(), true);
}

bool CCostData::Delete(CDbEntryBase* record)
{
    try
    {
        CKxDbConnection* connection = GetConnection();
        CKxDbSavepoint savepoint(connection);
        if (!savepoint.IsActive())
            return false;
        CKxDbCommand cmd(connection);
        const long id = record->GetId();
        // Person rows go first, then the cost they refer to. The chain stops at the first failure,
        // and a failed release is handled in the same way.
        if (!cmd.ExecuteSql(wxString::Format("DELETE FROM CostPerson WHERE CostId=%ld", id)) ||
            !cmd.ExecuteSql(wxString::Format("DELETE FROM Cost WHERE Id=%ld", id)) || !savepoint.Release())
        {
            savepoint.Rollback();
            return false;
        }
    }
    catch (...)
    {
        // An exception from the database becomes a plain false, and the record stays in the
        // collection.
        return false;
    }
    // Reached only once the deletion is released, so the collection never drops a record whose
    // rows are still stored.
    Forget(record);
    return true;
}

CString CCostData::GetExportCondition() const
{
    return wxString::Format("CostType<>%d", static_cast<int>(CCost::TypeFlight));
}

CString CCostData::GetEntryColumns() const { return "Id,ForeignId,IsChanged,CostDate,CostType,CostValue,Comment"; }

CDbEntryBase* CCostData::LoadEntry(long id) { return LoadEntryById(id); }

void CCostData::CompleteEntries(const std::vector<CDbEntryBase*>& entries)
{
    std::unordered_map<long, std::vector<long>> persons;
    CString list;
    for (CDbEntryBase* entry : entries)
    {
        auto* cost = static_cast<CCost*>(entry);
        if (cost->m_persons || !CCost::HasPersonList(cost->CostType))
            continue;
        // Creates an empty list for the cost up front. One without person rows then ends up loaded
        // and empty, and is not queried again later.
        persons[cost->GetId()];
        list << (list.empty() ? "" : ",") << cost->GetId();
    }
    // Without this an empty list would give "IN ()", which is not valid SQL.
    if (list.empty())
        return;
    CKxDbCommand cmd(GetConnection(),
                     "SELECT CostId,PersonId FROM CostPerson WHERE CostId IN (" + list + ") ORDER BY CostId,Pos");
    for (CKxDbRecordset* rs = cmd.ExecuteWithResult(); rs->HasRecord(); rs->MoveNext())
    {
        long costId = 0;
        long person = -1;
        rs->FillValueLong(0, costId, 0);
        rs->FillValueLong(1, person, -1);
        persons[costId].push_back(person);
    }
    // Only now, when every list is read, do the costs hold them.
    for (CDbEntryBase* entry : entries)
    {
        auto* cost = static_cast<CCost*>(entry);
        auto it = persons.find(cost->GetId());
        // An entry that occurs twice in entries is filled the first time; the second check keeps
        // the moved-from list from replacing it.
        if (it != persons.end() && !cost->m_persons)
            cost->m_persons = std::move(it->second);
    }
}

bool CCostData::AddOrUpdate(CDbEntryBase** entry, bool* written, const COleDateTime& date, int type,
                            const std::vector<long>& persons, int value, const CString& comment)
{
    *written = false;
    if (*entry)
    {
        auto* cost = static_cast<CCost*>(*entry);
        // Equal values count as success with *written false, so the caller can tell "nothing to
        // do" from a completed store (both true) and from a failure (both false).
        if (cost->GetDate() == date && cost->GetType() == type && cost->HasSamePersons(persons) &&
            cost->GetValue() == value && cost->GetComment() == comment)
            return true;
        cost->SetValues(date, type, persons, value, comment);
        *written = Update(cost);
        return *written;
    }
    auto* cost = new CCost;
    *entry = cost;
    cost->SetValues(date, type, persons, value, comment);
    try
    {
        *written = Add(cost);
    }
    catch (...)
    {
        // The pointer was already handed out through entry, so it is reset along with the deletion
        // before the exception goes on to the caller.
        delete cost;
        *entry = nullptr;
        throw;
    }
    if (!*written)
    {
        delete cost;
        *entry = nullptr;
    }
    return *written;
}
