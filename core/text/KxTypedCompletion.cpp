#include "core/text/KxTypedCompletion.h"

#include "core/text/KxFold.h"

#include <cwctype>

namespace {
bool IsBlank(wxUniChar c) { return std::iswspace(static_cast<wint_t>(c.GetValue())) != 0; }

// Where the typed part begins (just after the break before the selection)
// and where the typed text ends; false when no completion can be made.
bool FindTyped(const wxString& text, long selectionStart, long selectionEnd, const wxString& breaks, long& keyBegin,
               long& typedEnd)
{
    const long length = static_cast<long>(text.length());
    if (selectionStart < 0 || selectionEnd < selectionStart || selectionEnd > length)
        return false;
    const auto isBreak = [&](wxUniChar c) { return breaks.Find(c) != wxNOT_FOUND; };
    // Typing must stand at the part's end: nothing but the selection (an
    // earlier proposal's rest) follows it up to the next break.
    if (selectionEnd < length && !isBreak(text[static_cast<size_t>(selectionEnd)]))
        return false;
    for (long i = selectionStart; i < selectionEnd; ++i)
        if (isBreak(text[static_cast<size_t>(i)]))
            return false;
    long begin = selectionStart;
    while (begin > 0 && !isBreak(text[static_cast<size_t>(begin - 1)]))
        --begin;
    while (begin < selectionStart && IsBlank(text[static_cast<size_t>(begin)]))
        ++begin;
    // Nothing typed yet, or a blank typed last: nothing is proposed.
    if (begin == selectionStart || IsBlank(text[static_cast<size_t>(selectionStart - 1)]))
        return false;
    keyBegin = begin;
    typedEnd = selectionStart;
    return true;
}
} // namespace

wxString KxTypedPart(const wxString& text, long selectionStart, long selectionEnd, const wxString& breaks)
{
    long begin = 0;
    long end = 0;
    if (!FindTyped(text, selectionStart, selectionEnd, breaks, begin, end))
        return wxString();
    return text.Mid(static_cast<size_t>(begin), static_cast<size_t>(end - begin));
}

bool KxCompleteTyped(const wxString& text, long selectionStart, long selectionEnd,
                     const std::vector<wxString>& candidates, bool ignoreCase, const wxString& breaks,
                     KxTypedCompletion& result)
{
    long begin = 0;
    long end = 0;
    if (!FindTyped(text, selectionStart, selectionEnd, breaks, begin, end))
        return false;
    const wxString typed = text.Mid(static_cast<size_t>(begin), static_cast<size_t>(end - begin));
    const wxString key = ignoreCase ? KxFoldCase(typed) : typed;
    for (const wxString& candidate : candidates)
    {
        if (candidate.length() < typed.length())
            continue;
        const wxString head = candidate.Left(typed.length());
        if ((ignoreCase ? KxFoldCase(head) : head) != key)
            continue;
        // The first proposal decides; one no longer than the typed text
        // leaves the field as it is.
        if (candidate.length() == typed.length())
            return false;
        const wxString rest = candidate.Mid(typed.length());
        result.text =
            text.Left(static_cast<size_t>(selectionStart)) + rest + text.Mid(static_cast<size_t>(selectionEnd));
        result.selectionStart = selectionStart;
        result.selectionEnd = selectionStart + static_cast<long>(rest.length());
        return true;
    }
    return false;
}
