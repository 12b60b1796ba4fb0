/*
 * Turns ids, texts and times of log entries into what messages, SQL conditions and the exchange
 * file need. Names flow upward: an airfield id is looked up in the document, reduced to one text,
 * joined into a route and then into an entry's name. The LIKE conditions share one escaping
 * routine, and the time helpers rebuild dates from their calendar parts. No state is kept between
 * calls.
 */
#include "model/LogCommon.h"

#include "core/db/KxDb.h"
#include "core/text/KxFold.h"
#include "model/Airfield.h"
#include "model/Person.h"
#include "model/QuillavenDoc.h"
#include "model/Settings.h"

namespace QvLog {
CString PersonNameForXml(CQuillavenDoc* document, long personId)
{
    if (personId < 0)
        return CString();
    auto* person = static_cast<CPerson*>(document->GetPersonData()->GetById(personId));
    if (!person)
        return CString();
    CString name = person->GetName();
    if (document->GetSettings()->GetPersonSeparator() == L',')
        name.Replace(";", ",");
    return name;
}

CAirfield* FindAirfield(CQuillavenDoc* document, long airfieldId)
{
    if (airfieldId < 0)
        return nullptr;
    return static_cast<CAirfield*>(document->GetAirfieldData()->GetById(airfieldId));
}

CString Shown(const CString& text)
{
    constexpr size_t shown = 40;
    // Exactly 40 characters pass unchanged; 41 become the first 40 plus the ellipsis.
    return text.length() > shown ? text.Left(shown) + wxString(wxUniChar(0x2026)) : text;
}

CString AirfieldShown(const CString& name, const CString& icao, const CString& iata)
{
    return !name.empty() ? name : !icao.empty() ? icao : iata;
}

CString RouteName(const CString& from, const CString& to)
{
    if (from.empty() && to.empty())
        return CString();
    return Shown(from) + " " + wxString(wxUniChar(0x2013)) + " " + Shown(to);
}

CString RouteName(CQuillavenDoc* document, long fromId, long toId)
{
    // An id without an airfield yields an empty text, so the overload below can drop the route
    // when both ends are unknown.
    const auto shown = [&](long id) {
        const CAirfield* airfield = FindAirfield(document, id);
        return airfield ? AirfieldShown(airfield->GetName(), airfield->GetIcaoCode(), airfield->GetIataCode())
                        : CString();
    };
    return RouteName(shown(fromId), shown(toId));
}

CString EntryName(const CString& date, const CString& takeOff, const CString& tailNumber, const CString& route)
{
    CString name;
    // The route is not cut again: RouteName has already shortened each airfield, and a second cut
    // could lose the destination.
    for (const CString& part : {Shown(date), Shown(takeOff), Shown(tailNumber), route})
        if (!part.empty())
            name << (name.empty() ? "" : " ") << part;
    return name;
}

namespace {
// The typed text as a LIKE pattern that matches only itself: quotes
// doubled, "%", "_" and "[" enclosed in brackets.
CString LikeLiteral(const CString& text)
{
    CString pattern;
    for (wxUniChar c : text)
    {
        // For example, 5%_o'k becomes 5[%][_]o''k.
        if (c == '\'')
            pattern << "''";
        else if (c == '%' || c == '_' || c == '[')
            pattern << '[' << c << ']';
        else
            pattern << c;
    }
    return pattern;
}
} // namespace

CString LikeContains(const CString& column, const CString& text)
{
    return column + " LIKE '%" + LikeLiteral(text) + "%'";
}

CString LikeStartsWith(const CString& column, const CString& text)
{
    return column + " LIKE '" + LikeLiteral(text) + "%'";
}

bool ContainsNoCase(const CString& text, const CString& part)
{
    return KxFoldCase(text).Find(KxFoldCase(part)) != wxNOT_FOUND;
}

int64_t MinuteStamp(const COleDateTime& time)
{
    // Counting whole days first keeps differences right across midnight: 23:59 and 00:01 of the
    // next day are 2 apart.
    return KxDaysFromCivil(time.GetYear(), time.GetMonth(), time.GetDay()) * 1440 + time.GetHour() * 60 +
           time.GetMinute();
}

COleDateTime AtTime(const COleDateTime& date, int hour, int minute)
{
    return COleDateTime(date.GetYear(), date.GetMonth(), date.GetDay(), hour, minute, 0);
}

COleDateTime EndOfDay(const COleDateTime& date)
{
    return COleDateTime(date.GetYear(), date.GetMonth(), date.GetDay(), 23, 59, 59);
}

CString AroundDay(const CString& column, const COleDateTime& date)
{
    // The time of day is dropped first, and the upper end is exclusive: for 2 May the range runs
    // from 1 May 00:00 up to, but not including, 4 May 00:00.
    const COleDateTime day = AtTime(date, 0, 0);
    return column + ">=" + CKxDbHelper::Format(day - COleDateTimeSpan(1, 0, 0, 0), false) + " AND " + column + "<" +
           CKxDbHelper::Format(day + COleDateTimeSpan(2, 0, 0, 0), false);
}
} // namespace QvLog
