// The typing aids of the flight-log editor, apart from any window: an
// airfield name, a person's name in a list of names, and a remark line
// completed from what the logbook already holds. Names and remark lines
// follow the rule of every completing field (KxCompleteTyped): what was
// typed stays as typed, only the proposal's untyped rest is added and
// selected. Each answers the new text and that selection, or false when
// nothing is proposed.
#pragma once

#include "core/text/KxTypedCompletion.h"
#include "platform/Types.h"

#include <set>

class CQuillavenDoc;
class CAirfield;

using QvCompletion = KxTypedCompletion;

// The first active airfield (by country, then name) whose name starts with
// the typed text exactly as typed; null when none.
CAirfield* QvFindAirfieldByPrefix(CQuillavenDoc* document, const CString& typed);

// Completes the name typed at the selection in a list of names separated by
// the settings' person separator, from the first name in order that starts
// with it (letter case ignored). Airline: cabin crew; not commercial:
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
    // Completes the line typed at the selection with the first remark line
    // not less than it, when that one is longer and starts with it (letter
    // case counts).
    bool Complete(const CString& text, long selectionStart, long selectionEnd, QvCompletion& result) const;
    size_t GetCount() const { return m_lines.size(); }

private:
    std::set<CString> m_lines;
};
