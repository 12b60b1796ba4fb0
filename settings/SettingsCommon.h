// Helpers shared by the settings pages, the wizards and the filter dialogs:
// texts in the program language, the pick lists of the filter dialogs built
// from the logbook, and the turning of record ids into names and back.
// Nothing here needs a window.
#pragma once

#include "platform/OleDateTime.h"
#include "platform/Types.h"

#include <vector>

class CKxDbConnection;
class CQuillavenDoc;
class wxArrayString;

namespace QvSet {
// Text number id in the program language, and its plain caption form.
CString T(int id);
CString P(int id);
bool IsEnglish();

// Today as the filters mean it: the UTC date at midnight.
COleDateTime TodayUtc();
// The local date at midnight.
COleDateTime TodayLocal();
// Hour x 60 + minute of a time, 0 for a null or invalid one.
int MinutesOfDay(const COleDateTime& time);

// The first column of every row of a query as text, in query order; empty
// when the logbook is closed or the query fails.
std::vector<CString> QueryTexts(CKxDbConnection* connection, const CString& sql);
// The date of the first row of a query (such as "SELECT MIN(...)"); null
// without a row or a value.
COleDateTime QueryDate(CKxDbConnection* connection, const CString& sql);
// The comment pick list: every comment cut into lines at CR, LF and CR LF,
// each line trimmed, empty lines and lines already listed (letter case
// ignored) left out, sorted.
std::vector<CString> BuildCommentList(CKxDbConnection* connection, const CString& sql);
// Index of the entry equal to text (whole entry, letter case ignored), -1.
int FindEntryNoCase(const std::vector<CString>& entries, const CString& text);

// The person query of the crew and pilot lists (persons with flag bit).
CString PersonsWithFlagSql(int flag);
// The passenger query by the licence of the settings row.
CString PassengerSql(CQuillavenDoc* doc);

// The pick lists of the flight-log filter sheet, each (but the comments)
// beginning with the no-restriction entry.
std::vector<CString> AircraftList(CQuillavenDoc* doc);
std::vector<CString> TypeList(CQuillavenDoc* doc);
std::vector<CString> CrewList(CQuillavenDoc* doc);
std::vector<CString> PassengerList(CQuillavenDoc* doc);
std::vector<CString> LogCommentList(CQuillavenDoc* doc);
struct LogFilterLists
{
    std::vector<CString> aircraft, types, crew, passengers, comments;
};
LogFilterLists BuildLogFilterLists(CQuillavenDoc* doc);

// Names of records by id: text 6148 for a negative id (noRestrictionText),
// empty when the id no longer resolves.
CString AircraftName(CQuillavenDoc* doc, long id, bool noRestrictionText = true);
CString TypeName(CQuillavenDoc* doc, long id, bool noRestrictionText = true);
CString PersonName(CQuillavenDoc* doc, long id, bool noRestrictionText = true);
CString AirfieldName(CQuillavenDoc* doc, long id);
// Ids by name: -1 when the no-restriction entry is chosen, the text is
// empty, or no record has that name.
long AircraftIdByName(CQuillavenDoc* doc, const CString& text, bool noRestrictionChosen);
long TypeIdByName(CQuillavenDoc* doc, const CString& text, bool noRestrictionChosen);
long PersonIdByName(CQuillavenDoc* doc, const CString& text, bool noRestrictionChosen);
long AirfieldIdByName(CQuillavenDoc* doc, const CString& text);

// Completion of a typed airfield text: the first active airfield whose name
// begins with the text (by country, then name), -1 when none.
long CompleteAirfield(CQuillavenDoc* doc, const CString& typed);
// Resolution of an airfield input on leaving it: by name, by ICAO code
// (4 letters), by IATA code through the reference airfields (3 letters).
long ResolveAirfield(CQuillavenDoc* doc, const CString& text);
// The code label beside an airfield input: its display code, text 6194 when
// it has none, empty without an airfield.
CString AirfieldCodeLabel(CQuillavenDoc* doc, long id);

// The date of the next automatic update check: today (UTC) when the base
// date is not valid; else the base plus the interval in days (unit 0),
// weeks (1) or calendar months (2, the day kept; a day the month lacks gives
// the first of the next month); never before today. The update check's rule.
COleDateTime CalcNextCheckDate(const COleDateTime& base, int interval, int unit);

// "Please enter %s." / "Bitte geben Sie %s ein." with the field name.
CString EnterMessage(const CString& fieldName);
} // namespace QvSet
