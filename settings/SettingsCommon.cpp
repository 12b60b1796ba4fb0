/*
 * Supplies the filter dialogs and settings pages with texts, dates, pick lists and lookups between
 * record ids and names. The pick lists run SQL through QueryTexts, which turns a closed logbook or
 * a failed query into an empty list, while the id and name lookups go to the document's own data
 * objects. A negative id stands for "no restriction" or "none" throughout: the name functions turn
 * it into text and the id functions give -1 back for it.
 */
#include "settings/SettingsCommon.h"

#include "airfields/Airfields.h"
#include "core/db/KxDb.h"
#include "core/text/KxFold.h"
#include "core/internet/KxUpdateInfo.h"
#include "core/text/TextChoice.h"
#include "core/text/Translator.h"
#include "settings/SettingsIds.h"
#include "model/AppAccess.h"
#include "model/LogCommon.h"
#include "model/QuillavenDoc.h"
#include "platform/Seams.h"

#include <algorithm>

namespace QvSet {
CString T(int id) { return CTranslator::GetText(id); }
CString P(int id) { return CTranslator::GetPlainText(id); }
// Every language but German counts as English.
bool IsEnglish() { return CTranslator::GetLanguage() != CTranslator::German; }
// Rebuilding the value from year, month and day drops the time, so it compares equal to other
// dates at midnight.
COleDateTime TodayUtc()
{
    const COleDateTime now = KxNowUtc();
    return COleDateTime(now.GetYear(), now.GetMonth(), now.GetDay(), 0, 0, 0);
}

// Can differ from TodayUtc by a day: at 20:00 on 3 May, five hours behind UTC, this gives 3 May
// and TodayUtc gives 4 May.
COleDateTime TodayLocal()
{
    const COleDateTime now = KxNowLocal();
    return COleDateTime(now.GetYear(), now.GetMonth(), now.GetDay(), 0, 0, 0);
}

// Seconds are dropped: 14:35:50 gives 14 x 60 + 35 = 875. An invalid time gives the same 0 as
// midnight, so a caller that must tell them apart has to check the status itself.
int MinutesOfDay(const COleDateTime& time)
{
    if (time.GetStatus() != COleDateTime::valid)
        return 0;
    return time.GetHour() * 60 + time.GetMinute();
}

std::vector<CString> QueryTexts(CKxDbConnection* connection, const CString& sql)
{
    if (!connection || !connection->IsOpen())
        return {};
    try
    {
        return KxQueryTexts(connection, sql);
    }
    catch (...)
    {
        // A list that cannot be read stays empty.
        return {};
    }
}

COleDateTime QueryDate(CKxDbConnection* connection, const CString& sql)
{
    COleDateTime date;
    // Set before the first return, so that a closed logbook, no row and a null value all come out
    // as null.
    date.SetStatus(COleDateTime::null);
    if (!connection || !connection->IsOpen())
        return date;
    try
    {
        CKxDbCommand cmd(connection, sql);
        CKxDbRecordset* rs = cmd.ExecuteWithResult();
        // MIN or MAX over an empty table still returns one row, holding null, so testing for a
        // record alone is not enough.
        if (rs->HasRecord() && rs->GetValue(0).vt != VT_NULL)
            rs->FillValueDateTime(0, date);
    }
    catch (...)
    {
        // The database layer has shown why; no date.
    }
    return date;
}

// For example, "Rain", CR LF, "rain ", LF, LF, "Wind" gives the lines Rain, rain and Wind; the
// first two share a folded key, so the result is Rain, Wind. Duplicates are also caught across
// comments, as all lines are gathered first.
std::vector<CString> BuildCommentList(CKxDbConnection* connection, const CString& sql)
{
    std::vector<CString> lines;
    std::vector<wxString> seen;
    for (const CString& comment : QueryTexts(connection, sql))
    {
        size_t start = 0;
        const size_t n = comment.length();
        // An empty comment or one ending in a line break makes a last pass with an empty line,
        // which is dropped; start then becomes n + 1 and the loop ends.
        while (start <= n)
        {
            size_t end = start;
            while (end < n && comment[end] != '\r' && comment[end] != '\n')
                ++end;
            CString line = comment.Mid(start, end - start);
            line.Trim(true).Trim(false);
            if (!line.empty())
                seen.push_back(line);
            // Steps onto the LF of a CR LF pair, so that the pair counts as one break.
            if (end < n && comment[end] == '\r' && end + 1 < n && comment[end + 1] == '\n')
                ++end;
            start = end + 1;
        }
    }
    // Unique by folded text (the first spelling wins), then sorted.
    std::vector<std::pair<wxString, CString>> keyed;
    keyed.reserve(seen.size());
    for (const wxString& line : seen)
        keyed.emplace_back(KxFoldCase(line), line);
    // Sorting brings equal keys together, so the loop below need only compare neighbours. It must
    // be stable: equal keys then keep query order, and the first spelling is the one kept.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first.compare(b.first) < 0; });
    for (size_t i = 0; i < keyed.size(); ++i)
        if (i == 0 || keyed[i].first != keyed[i - 1].first)
            lines.push_back(keyed[i].second);
    return lines;
}

int FindEntryNoCase(const std::vector<CString>& entries, const CString& text)
{
    const wxString key = KxFoldCase(text);
    for (size_t i = 0; i < entries.size(); ++i)
        if (KxFoldCase(entries[i]) == key)
            return static_cast<int>(i);
    return -1;
}

// Integer division by the flag moves its bit to the lowest place and MOD 2 reads it. With Flags
// 17, flag 16 gives 1 and matches, while flag 8 gives 2, which is even, and does not. The flag
// must be a single bit, not 0 and not a sum of bits.
CString PersonsWithFlagSql(int flag)
{
    return wxString::Format("SELECT Person.Name FROM Person WHERE IsActive=1 AND (Flags\\%d) MOD 2=1 ORDER BY Name",
                            flag);
}

// Airline is tested first and so wins over the commercial setting. A commercial licence that is
// not an airline one lists every active person, whatever the flags.
CString PassengerSql(CQuillavenDoc* doc)
{
    const CSettings* settings = doc->GetSettings();
    if (settings->IsAirline())
        return PersonsWithFlagSql(16);
    if (!settings->IsCommercial())
        return PersonsWithFlagSql(8);
    return "SELECT Person.Name FROM Person WHERE IsActive=1 ORDER BY Name";
}

namespace {
// The extra entry goes in after the query, so it stays first whatever the sort order and is there
// even when the query gives nothing.
std::vector<CString> WithNoRestriction(CQuillavenDoc* doc, const CString& sql)
{
    std::vector<CString> entries = QueryTexts(doc->GetConnection(), sql);
    entries.insert(entries.begin(), T(6148));
    return entries;
}
} // namespace

std::vector<CString> AircraftList(CQuillavenDoc* doc)
{
    return WithNoRestriction(doc, "SELECT TailNumber FROM Aircraft WHERE IsActive=1 ORDER BY TailNumber");
}

std::vector<CString> TypeList(CQuillavenDoc* doc)
{
    return WithNoRestriction(doc, "SELECT Name FROM Type WHERE IsActive=1 ORDER BY Name");
}

std::vector<CString> CrewList(CQuillavenDoc* doc) { return WithNoRestriction(doc, PersonsWithFlagSql(1)); }

std::vector<CString> PassengerList(CQuillavenDoc* doc) { return WithNoRestriction(doc, PassengerSql(doc)); }

std::vector<CString> LogCommentList(CQuillavenDoc* doc)
{
    return BuildCommentList(doc->GetConnection(), "SELECT Comment FROM Log WHERE Comment IS NOT NULL AND Comment<>''");
}

LogFilterLists BuildLogFilterLists(CQuillavenDoc* doc)
{
    // The values fill the struct by position. All its members have the same type, so a changed
    // order would still compile and put lists under the wrong fields.
    return {AircraftList(doc), TypeList(doc), CrewList(doc), PassengerList(doc), LogCommentList(doc)};
}

// A negative id gives the same text that heads the pick list, so the result can be matched to that
// entry. With noRestrictionText false, an unset id and a deleted record both look empty.
CString AircraftName(CQuillavenDoc* doc, long id, bool noRestrictionText)
{
    if (id < 0)
        return noRestrictionText ? T(6148) : CString();
    auto* record = static_cast<CAircraft*>(doc->GetAircraftData()->GetById(id));
    return record ? record->GetTailNumber() : CString();
}

CString TypeName(CQuillavenDoc* doc, long id, bool noRestrictionText)
{
    if (id < 0)
        return noRestrictionText ? T(6148) : CString();
    auto* record = static_cast<CType*>(doc->GetTypeData()->GetById(id));
    return record ? record->GetName() : CString();
}

CString PersonName(CQuillavenDoc* doc, long id, bool noRestrictionText)
{
    if (id < 0)
        return noRestrictionText ? T(6148) : CString();
    auto* record = static_cast<CPerson*>(doc->GetPersonData()->GetById(id));
    return record ? record->GetName() : CString();
}

CString AirfieldName(CQuillavenDoc* doc, long id)
{
    if (id < 0)
        return CString();
    auto* record = static_cast<CAirfield*>(doc->GetAirfieldData()->GetById(id));
    return record ? record->GetName() : CString();
}

namespace {
// Trim changes the string in place, hence the copy. Text of blanks only counts as empty.
bool Skip(const CString& text, bool noRestrictionChosen)
{
    CString t = text;
    t.Trim(true).Trim(false);
    return noRestrictionChosen || t.empty();
}

CString Trimmed(const CString& text)
{
    CString t = text;
    return t.Trim(true).Trim(false);
}
} // namespace

long AircraftIdByName(CQuillavenDoc* doc, const CString& text, bool noRestrictionChosen)
{
    return Skip(text, noRestrictionChosen) ? -1 : doc->GetAircraftData()->FindIdByTailNumber(Trimmed(text));
}

long TypeIdByName(CQuillavenDoc* doc, const CString& text, bool noRestrictionChosen)
{
    return Skip(text, noRestrictionChosen) ? -1 : doc->GetTypeData()->FindIdByName(Trimmed(text));
}

long PersonIdByName(CQuillavenDoc* doc, const CString& text, bool noRestrictionChosen)
{
    return Skip(text, noRestrictionChosen) ? -1 : doc->GetPersonData()->FindIdByName(Trimmed(text));
}

long AirfieldIdByName(CQuillavenDoc* doc, const CString& text)
{
    return Skip(text, false) ? -1 : doc->GetAirfieldData()->FindIdByName(Trimmed(text));
}

// The typed text is matched as it stands, not trimmed. A failed query gives an empty list and so
// -1, the same as no match.
long CompleteAirfield(CQuillavenDoc* doc, const CString& typed)
{
    if (typed.empty() || !doc->GetConnection()->IsOpen())
        return -1;
    const std::vector<CString> ids =
        QueryTexts(doc->GetConnection(), "SELECT Id FROM Airfield WHERE IsActive=1 AND " +
                                             QvLog::LikeStartsWith("Name", typed) + " ORDER BY Country,Name");
    long id = -1;
    if (!ids.empty())
        ids.front().ToLong(&id);
    return id;
}

// The name is tried before any code, so an airfield whose name is itself three or four letters
// long is found by that name. Codes are tried in upper case: "muc" becomes MUC, the reference
// airfields turn that into EDDM, and the logbook is searched for EDDM. An airfield known only to
// the reference data still gives -1.
long ResolveAirfield(CQuillavenDoc* doc, const CString& text)
{
    const CString name = Trimmed(text);
    if (name.empty())
        return -1;
    CAirfieldData* airfields = doc->GetAirfieldData();
    long id = airfields->FindIdByName(name);
    if (id < 0 && name.length() == 4)
        id = airfields->FindIdByIcaoCode(name.Upper());
    if (id < 0 && name.length() == 3)
    {
        if (CAirfields* reference = QvApp::GetAirfields())
        {
            const CString icao = reference->GetIcaoFromIata(name.Upper());
            if (!icao.empty())
                id = airfields->FindIdByIcaoCode(icao);
        }
    }
    return id;
}

CString AirfieldCodeLabel(CQuillavenDoc* doc, long id)
{
    if (id < 0)
        return CString();
    auto* airfield = static_cast<CAirfield*>(doc->GetAirfieldData()->GetById(id));
    if (!airfield)
        return CString();
    // The settings decide which kind of code is shown, so the label for one airfield can change
    // with them.
    const CString code = airfield->GetDisplayCode(doc->GetSettings()->GetShowAirfieldsAs());
    return code.empty() ? T(6194) : code;
}

// The leading :: is needed: inside QvSet the plain name finds this three-argument function and
// hides the global one.
COleDateTime CalcNextCheckDate(const COleDateTime& base, int interval, int unit)
{
    // The update check's own rule, so the page shows the day the check uses.
    return ::CalcNextCheckDate(base, interval, unit, TodayUtc());
}

CString EnterMessage(const CString& fieldName) { return wxString::Format(QvChosenText(IDS_SET_PLEASE_ENTER), fieldName); }
} // namespace QvSet
