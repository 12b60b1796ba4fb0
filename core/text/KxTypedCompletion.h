// The one rule of every field that completes what the pilot types: the
// typed characters stay exactly as typed (letter case, blanks and
// separators included) and a proposal only adds its untyped rest, selected,
// so that typing on replaces it.
#pragma once

#include <wx/string.h>

#include <vector>

struct KxTypedCompletion
{
    wxString text;
    long selectionStart = 0;
    long selectionEnd = 0;
};

// The part being typed is the run of the text around the selection between
// two break characters (breaks: e.g. the person separator, or CR and LF;
// empty for a field of one value). It completes only while the selection
// ends at the part's end (typing stands at its end), the typed text up to
// the selection start, without its leading blanks, is not empty and does
// not end in a blank. The first candidate that starts with that text
// (ignoring letter case when asked) is the proposal; when it is longer, the
// result is the text with the proposal's rest put in place of the selection
// and selected. False, and the field keeps its text, otherwise.
bool KxCompleteTyped(const wxString& text, long selectionStart, long selectionEnd,
                     const std::vector<wxString>& candidates, bool ignoreCase, const wxString& breaks,
                     KxTypedCompletion& result);

// The text being typed as KxCompleteTyped sees it (without leading blanks);
// empty when no completion can be made there, so a caller can look its
// candidates up first.
wxString KxTypedPart(const wxString& text, long selectionStart, long selectionEnd, const wxString& breaks);
