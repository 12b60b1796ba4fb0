// Small helpers shared by the flight log and the aircraft log: the exchange
// file's person names, an entry's name in messages, the LIKE pattern of a
// typed text, and times compared to the minute.
#pragma once

#include "platform/OleDateTime.h"
#include "platform/Types.h"

#include <cstdint>

class CQuillavenDoc;
class CAirfield;

namespace QvLog {
// The person's name as the exchange file writes it (";" becomes "," when the
// settings separate persons with ","); empty when there is no such person.
CString PersonNameForXml(CQuillavenDoc* document, long personId);

// The airfield of that id from the document's collection, or null.
CAirfield* FindAirfield(CQuillavenDoc* document, long airfieldId);
// A text a message quotes from an entry: cut to 40 characters and an
// ellipsis, so that one long value does not fill the message.
CString Shown(const CString& text);
// An airfield as an entry's name shows it: its name, else its ICAO code,
// else its IATA code.
CString AirfieldShown(const CString& name, const CString& icao, const CString& iata);
// The route of an entry, "<from> – <to>", each airfield as AirfieldShown
// shows it; empty when neither is known.
CString RouteName(const CString& from, const CString& to);
// The route of an entry from the ids of its airfields in the document.
CString RouteName(CQuillavenDoc* document, long fromId, long toId);
// An entry of the flight log or the aircraft log as messages name it, so
// that the pilot finds it among the entries of one day: its date, its
// take-off time, the aircraft's tail number and the route ("02.05.2024 10:00
// D-EABC Frankfurt – Muenchen"). Each part is given as it is shown (the
// route as RouteName makes it); absent parts are left out.
CString EntryName(const CString& date, const CString& takeOff, const CString& tailNumber, const CString& route);

// The condition "<column> LIKE '%text%'" that finds the typed text as it
// stands: quotes are doubled and the pattern characters "%", "_" and "["
// are enclosed in brackets, so they match only themselves.
CString LikeContains(const CString& column, const CString& text);
// The condition "<column> LIKE 'text%'" that finds the names starting with
// the typed text as it stands, escaped as LikeContains escapes it.
CString LikeStartsWith(const CString& column, const CString& text);

// Whether text contains part, letter case ignored the way the database's
// LIKE ignores it (so in-memory tests agree with the SQL condition).
bool ContainsNoCase(const CString& text, const CString& part);

// Minutes since an arbitrary origin, from year, month, day, hour and minute
// (seconds ignored): times compared to the minute.
int64_t MinuteStamp(const COleDateTime& time);

// The day of date at the given hour and minute, seconds 0.
COleDateTime AtTime(const COleDateTime& date, int hour, int minute);
// The day of date at 23:59:59.
COleDateTime EndOfDay(const COleDateTime& date);

// The condition that the date-time column lies on the day before date, its
// day or the day after: the stored flights whose times can meet a flight of
// that day, also across midnight.
CString AroundDay(const CString& column, const COleDateTime& date);
} // namespace QvLog
