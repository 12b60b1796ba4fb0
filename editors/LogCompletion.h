// The typing aids of the flight-log editor, apart from any window: an
// airfield name, a person's name in a list of names, and a remark line
// completed from what the logbook already holds. Each answers the new text
// and the selection that covers the completed part, or false when nothing
// was found.
#pragma once

#include "platform/Types.h"

#include <set>

class CQuillavenDoc;
class CAirfield;

struct QvCompletion
{
    CString text;
    long selectionStart = 0;
    long selectionEnd = 0;
};

// The first active airfield (by country, then name) whose name starts with
// the typed text exactly as typed; null when none.
CAirfield* QvFindAirfieldByPrefix(CQuillavenDoc* document, const CString& typed);

// Completes the name at the selection in a list of names separated by the
// settings' person separator. Airline: cabin crew; not commercial:
// passengers; commercial without airline: any active person.
bool QvCompletePersonName(CQuillavenDoc* document, bool commercial, bool airline, const CString& text,
                          long selectionStart, long selectionEnd, QvCompletion& result);

// The distinct lines of earlier remarks, in ordinal order.
class CRemarkLines
{
public:
    // The lines of the remarks of a table (Log or AircraftLog).
    void Load(CQuillavenDoc* document, const char* table = "Log");
    void Add(const CString& line);
    // Completes the line at the selection with the first remark line not
    // less than it, when that one is longer and starts with it.
    bool Complete(const CString& text, long selectionStart, long selectionEnd, QvCompletion& result) const;
    size_t GetCount() const { return m_lines.size(); }

private:
    std::set<CString> m_lines;
};
