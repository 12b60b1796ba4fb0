/*
 * Cuts an SQL query into consecutive slices at its outermost FROM, WHERE and ORDER BY, then joins
 * them again with an extra condition or another sort order. SplitQuery fills the QueryParts that
 * MergeQuery takes, and both rely on each slice still starting with its own keyword. Independently
 * of these two, ExpandQueryTerms replaces names in braces through a callback, and QueryFailedText
 * turns database error lines into chosen display texts. Nothing is kept between calls.
 */
#include "views/report/Report.h"

#include "core/text/TextChoice.h"
#include "views/ViewIds.h"

#include <wx/arrstr.h>

#include <cctype>

namespace QvReport {
namespace {
bool IsNameChar(char c)
{
    // Bytes from 0x80 up count as part of a name, so a keyword next to a UTF-8 letter is not taken
    // for a separate word. The cast is needed because isalnum is undefined for negative char
    // values.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || static_cast<unsigned char>(c) >= 0x80;
}

// Only the query text is upper-cased, so word must be passed in capitals. Both neighbours are
// checked too: FROM does not match inside FROM_DATE.
bool WordAt(const std::string& s, size_t i, const char* word)
{
    size_t n = 0;
    for (; word[n]; ++n)
        if (i + n >= s.size() || std::toupper(static_cast<unsigned char>(s[i + n])) != word[n])
            return false;
    return (i == 0 || !IsNameChar(s[i - 1])) && (i + n >= s.size() || !IsNameChar(s[i + n]));
}

// The position of the top-level keyword at or after from; npos when none.
// "ORDER" counts only when "BY" follows it.
size_t FindTopLevel(const std::string& s, size_t from, const char* word)
{
    int depth = 0;
    // Scanning starts at 0 rather than at from, so that quotes and bracket depth are already right
    // when from is reached.
    for (size_t i = 0; i < s.size(); ++i)
    {
        const char c = s[i];
        if (c == '\'' || c == '"' || c == '[' || c == '`')
        {
            const char close = c == '[' ? ']' : c;
            for (++i; i < s.size(); ++i)
            {
                if (s[i] == close)
                {
                    if (close != ']' && i + 1 < s.size() && s[i + 1] == close)
                        ++i; // doubled quote inside the literal
                    else
                        break;
                }
            }
            continue;
        }
        // Keywords count only at depth 0, which skips the FROM of a subquery in parentheses.
        if (c == '(')
            ++depth;
        else if (c == ')')
            --depth;
        else if (depth == 0 && i >= from && WordAt(s, i, word))
        {
            if (std::string(word) != "ORDER")
                return i;
            // 5 is the length of "ORDER"; at least one whitespace character must follow before
            // "BY".
            size_t j = i + 5;
            while (j < s.size() && std::isspace(static_cast<unsigned char>(s[j])))
                ++j;
            if (j > i + 5 && WordAt(s, j, "BY"))
                return i;
        }
    }
    return std::string::npos;
}
} // namespace

// Without a top-level FROM it returns false and leaves parts untouched. Otherwise the four slices
// joined in order give s again: "SELECT a FROM t WHERE b=1 ORDER BY a" is cut at 9, 16 and 26.
bool SplitQuery(const std::string& s, QueryParts& parts)
{
    const size_t f = FindTopLevel(s, 0, "FROM");
    if (f == std::string::npos)
        return false;
    const size_t w = FindTopLevel(s, f, "WHERE");
    // Searching from WHERE onwards keeps o at or after w; otherwise the unsigned o - w below would
    // wrap.
    const size_t o = FindTopLevel(s, w == std::string::npos ? f : w, "ORDER");
    parts.select = s.substr(0, f);
    const size_t fromEnd = w != std::string::npos ? w : o;
    parts.from = s.substr(f, fromEnd == std::string::npos ? std::string::npos : fromEnd - f);
    parts.where =
        w == std::string::npos ? std::string() : s.substr(w, o == std::string::npos ? std::string::npos : o - w);
    parts.order = o == std::string::npos ? std::string() : s.substr(o);
    return true;
}

std::string MergeQuery(QueryParts parts, const std::string& where, const std::string& order,
                       const std::string& defaultOrder, bool& changed)
{
    changed = false;
    // With no extra condition and the default order, a query that has its own ORDER BY comes back
    // character for character, and changed stays false.
    if (where.empty() && !parts.order.empty() && order == defaultOrder)
        return parts.select + parts.from + parts.where + parts.order;
    if (!where.empty())
    {
        // Both conditions in brackets: an OR in either cannot lift the other.
        if (parts.where.empty())
            parts.where = (!parts.from.empty() && parts.from.back() == ' ' ? "WHERE (" : " WHERE (") + where + ") ";
        else
        {
            // "WHERE a=1 OR b=2 " with "c=3" becomes "WHERE (a=1 OR b=2) AND (c=3) ". The final
            // space matters, as parts.order may follow starting directly with its keyword.
            size_t start = 5; // after "WHERE"
            std::string condition = parts.where.substr(start);
            while (!condition.empty() && std::isspace(static_cast<unsigned char>(condition.back())))
                condition.pop_back();
            while (!condition.empty() && std::isspace(static_cast<unsigned char>(condition.front())))
                condition.erase(0, 1);
            parts.where = "WHERE (" + condition + ") AND (" + where + ") ";
        }
    }
    // An empty order, or one equal to the default, leaves an existing ORDER BY in place.
    if ((parts.order.empty() || order != defaultOrder) && !order.empty())
        parts.order = " ORDER BY " + order;
    changed = true;
    return parts.select + parts.from + parts.where + parts.order;
}

// The result is built in out, so sql is unchanged on failure and unknown holds the rejected name.
bool ExpandQueryTerms(std::string& sql, const std::function<bool(const std::string&, std::string&)>& term,
                      std::string& unknown)
{
    std::string out;
    out.reserve(sql.size());
    for (size_t i = 0; i < sql.size(); ++i)
    {
        const char c = sql[i];
        if (c == '\'' || c == '"' || c == '[' || c == '`')
        {
            // A literal or a quoted name is copied as it stands.
            const char close = c == '[' ? ']' : c;
            size_t end = i + 1;
            // Doubled quotes need no special case here: 'it''s' is copied as two adjacent literals
            // with the same result.
            while (end < sql.size() && sql[end] != close)
                ++end;
            // For an unclosed literal, end equals the size and append stops at the end of the
            // text.
            out.append(sql, i, end - i + 1);
            i = end;
            continue;
        }
        if (c == '{')
        {
            const size_t end = sql.find('}', i);
            std::string name = end == std::string::npos ? sql.substr(i + 1) : sql.substr(i + 1, end - i - 1);
            std::string text;
            // A brace that is never closed fails without calling term, and the rest of the query
            // is reported as the name.
            if (end == std::string::npos || !term(name, text))
            {
                unknown = name;
                return false;
            }
            // Brackets keep the term one operand: "a + b" in "{x} * 2" gives "(a + b) * 2". The
            // inserted text is not scanned again for braces.
            out += "(" + text + ")";
            i = end;
            continue;
        }
        out += c;
    }
    sql = std::move(out);
    return true;
}

wxString QueryFailedText(const wxString& reason)
{
    struct Known
    {
        const char *before, *after;
        int text;
    };
    static const Known known[] = {{"no such column: ", "", IDS_VIEW_QUERY_NO_COLUMN},
                                  {"no such table: ", "", IDS_VIEW_QUERY_NO_TABLE},
                                  {"no such function: ", "", IDS_VIEW_QUERY_NO_FUNCTION},
                                  {"ambiguous column name: ", "", IDS_VIEW_QUERY_AMBIGUOUS},
                                  {"near \"", "\": syntax error", IDS_VIEW_QUERY_SYNTAX}};
    wxString said;
    // The '\0' escape character turns off wxSplit's escaping, so backslashes in the message
    // survive.
    for (wxString line : wxSplit(reason, '\n', '\0'))
    {
        for (const Known& k : known)
        {
            const wxString before = k.before, after = k.after;
            // The strict length test demands a non-empty name between the two fixed parts and
            // keeps them from overlapping.
            if (line.StartsWith(before) && line.EndsWith(after) && line.length() > before.length() + after.length())
            {
                // Only the middle is passed on: "no such column: total" yields "total". Lines
                // matching no pattern are kept as they are.
                line = wxString::Format(QvChosenText(k.text),
                                        line.Mid(before.length(), line.length() - before.length() - after.length()));
                break;
            }
        }
        said += (said.empty() ? "" : "\n") + line;
    }
    return wxString::Format(QvChosenText(IDS_VIEW_LAYOUT_QUERY_FAILED), said);
}
} // namespace QvReport
