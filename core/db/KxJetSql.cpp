/*
 * Rewrites SQL of the Jet dialect into SQLite's, working on tokens rather than on a full grammar.
 * A quick scan passes on statements that hold nothing to translate; the others are cut into
 * tokens, which successive passes replace in place, and are then written out again with their own
 * white space. The order of the passes matters, because each one relies on what the earlier ones
 * renamed or folded into single values. The same tokens and bracket matching also serve to find,
 * for the result columns of a SELECT that are a MIN or MAX, the query for the column inside. Date
 * literals are read by a parser that can be called on its own.
 */
#include "core/db/KxJetSql.h"

#include "platform/OleDateTime.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {
enum class Tk
{
    Ident, // name, keyword or [bracketed] name
    Number,
    String, // '...' or "..." (also a translated date literal)
    Op,
    LParen,
    RParen,
    Comma,
    Dot,
    Group, // an already translated operand: acts as one value
};

// The text keeps its quotes or brackets, so writing space and text of the tokens in turn gives
// back what no pass has changed.
struct Token
{
    Tk kind;
    std::string text;
    std::string space; // white space before the token
};

// Bytes from 0x80 up count as letters, which keeps names with UTF-8 characters in one piece.
bool IsIdentStart(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80; }

bool IsIdentChar(unsigned char c) { return IsIdentStart(c) || (c >= '0' && c <= '9') || c == '$'; }

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// The second argument must be in upper case already. Only ASCII letters are folded (the two cases
// lie 32 apart), so the locale has no influence.
bool EqualsUpper(const std::string& text, const char* upper)
{
    const size_t n = std::strlen(upper);
    if (text.size() != n)
        return false;
    for (size_t i = 0; i < n; ++i)
    {
        char c = text[i];
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);
        if (c != upper[i])
            return false;
    }
    return true;
}

// A bracketed name keeps its brackets in the text, so [From] never matches FROM.
bool IsWord(const Token& t, const char* upper) { return t.kind == Tk::Ident && EqualsUpper(t.text, upper); }

// Words that never stand for a value, so an operand cannot end or begin there.
bool IsKeyword(const Token& t)
{
    static const char* const words[] = {
        "SELECT",  "FROM",  "WHERE",  "AND",    "OR",         "NOT",     "IN",       "IS",          "LIKE",
        "BETWEEN", "AS",    "ON",     "SET",    "VALUES",     "INTO",    "BY",       "ORDER",       "GROUP",
        "HAVING",  "WHEN",  "THEN",   "ELSE",   "CASE",       "END",     "DISTINCT", "DISTINCTROW", "TOP",
        "JOIN",    "INNER", "LEFT",   "RIGHT",  "OUTER",      "UNION",   "ALL",      "EXISTS",      "ASC",
        "DESC",    "MOD",   "UPDATE", "DELETE", "INSERT",     "CREATE",  "TABLE",    "VIEW",        "INDEX",
        "ALTER",   "DROP",  "ADD",    "COLUMN", "CONSTRAINT", "PRIMARY", "KEY",      "FOREIGN",     "REFERENCES",
        "UNIQUE",  "WITH",  "ESCAPE", "LIMIT"};
    // A name in brackets is a name even when its word is in the list, as in [Order].
    if (t.kind != Tk::Ident || t.text.empty() || t.text[0] == '[')
        return false;
    for (const char* w : words)
        if (EqualsUpper(t.text, w))
            return true;
    return false;
}

// A token that can end a value (so a following "-" is binary).
bool EndsValue(const Token& t)
{
    switch (t.kind)
    {
    case Tk::Number:
    case Tk::String:
    case Tk::Group:
    case Tk::RParen: return true;
    case Tk::Ident: return !IsKeyword(t);
    default: return false;
    }
}

bool IsOp(const Token& t, const char* op) { return t.kind == Tk::Op && t.text == op; }

// Gives -1 when there is no digit at pos. It stops after maxDigits and leaves the rest: "123" with
// 2 gives 12 and pos on the "3", where the caller's test for a separator then fails.
int Read2(std::string_view s, size_t& pos, int maxDigits)
{
    int value = 0;
    int digits = 0;
    while (pos < s.size() && IsDigit(static_cast<unsigned char>(s[pos])) && digits < maxDigits)
    {
        value = value * 10 + (s[pos] - '0');
        ++pos;
        ++digits;
    }
    return digits == 0 ? -1 : value;
}

void SkipBlanks(std::string_view s, size_t& pos)
{
    while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\t'))
        ++pos;
}

// h:mm[:ss] [AM|PM] from pos to the end.
bool ParseTime(std::string_view s, size_t& pos, int& h, int& m, int& sec)
{
    h = Read2(s, pos, 2);
    if (h < 0 || pos >= s.size() || s[pos] != ':')
        return false;
    ++pos;
    m = Read2(s, pos, 2);
    if (m < 0)
        return false;
    sec = 0;
    if (pos < s.size() && s[pos] == ':')
    {
        ++pos;
        sec = Read2(s, pos, 2);
        if (sec < 0)
            return false;
    }
    SkipBlanks(s, pos);
    if (pos + 2 <= s.size())
    {
        const std::string ampm(s.substr(pos, 2));
        if (EqualsUpper(ampm, "AM") || EqualsUpper(ampm, "PM"))
        {
            // The twelve-hour clock has no hour 0 or 13. The remainder by 12 turns 12 AM into 0
            // and 12 PM into 12, while 3 PM becomes 15.
            if (h < 1 || h > 12)
                return false;
            const bool pm = EqualsUpper(ampm, "PM");
            h = (h % 12) + (pm ? 12 : 0);
            pos += 2;
        }
    }
    // Only upper bounds need a test, as negative results of Read2 were turned away above. Text
    // left behind the time is for the caller to refuse.
    return h <= 23 && m <= 59 && sec <= 59;
}
} // namespace

// Takes month/day/year or year-month-day, each with an optional time, or a time alone. So 1/2/2024
// 3:05 PM gives "2024-01-02 15:05:00". iso is written only on success.
bool KxParseJetDate(std::string_view text, std::string& iso)
{
    size_t pos = 0;
    SkipBlanks(text, pos);
    // A time alone keeps this date, which is day zero of the automation dates: 10:30 gives
    // "1899-12-30 10:30:00".
    int year = 1899;
    int month = 12;
    int day = 30;
    int h = 0;
    int m = 0;
    int s = 0;
    const size_t start = pos;
    // Up to four digits are read because the first number may be a year, a month or an hour; the
    // character behind it decides.
    int first = Read2(text, pos, 4);
    if (first < 0)
        return false;
    const size_t firstDigits = pos - start;
    if (pos < text.size() && text[pos] == ':')
    {
        // The number was an hour, so the time is read again from its first digit.
        pos = start;
        if (!ParseTime(text, pos, h, m, s))
            return false;
    }
    else
    {
        if (pos < text.size() && text[pos] == '/')
        {
            month = first;
            ++pos;
            day = Read2(text, pos, 2);
            if (day < 0 || pos >= text.size() || text[pos] != '/')
                return false;
            ++pos;
            const size_t yStart = pos;
            year = Read2(text, pos, 4);
            if (year < 0)
                return false;
            // The count of digits decides, not the value: 29 means 2029 and 30 means 1930, while
            // 0029 stays the year 29 and is refused below.
            if (pos - yStart <= 2)
                year += year < 30 ? 2000 : 1900;
        }
        else if (pos < text.size() && text[pos] == '-' && firstDigits == 4)
        {
            year = first;
            ++pos;
            month = Read2(text, pos, 2);
            if (month < 0 || pos >= text.size() || text[pos] != '-')
                return false;
            ++pos;
            day = Read2(text, pos, 2);
            if (day < 0)
                return false;
        }
        else
            return false;
        if (year < 100 || !KxIsValidDate(year, month, day))
            return false;
        SkipBlanks(text, pos);
        // Whatever follows the date must be a time; blanks alone are accepted and leave midnight.
        if (pos < text.size() && !ParseTime(text, pos, h, m, s))
            return false;
    }
    SkipBlanks(text, pos);
    if (pos != text.size())
        return false;
    char buffer[80];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, h, m, s);
    iso = buffer;
    return true;
}

namespace {
// A double-quoted Jet text is a string, not a name: the same text in single
// quotes (SQLite would take "N" for the column N where one exists).
std::string SingleQuoted(std::string_view inner)
{
    std::string out = "'";
    for (size_t i = 0; i < inner.size(); ++i)
    {
        // Of a doubled double quote the first is skipped and the second copied, and a single quote
        // is doubled for its new surroundings: "it's ""ok""" becomes 'it''s "ok"'.
        if (inner[i] == '"' && i + 1 < inner.size() && inner[i + 1] == '"')
            ++i;
        else if (inner[i] == '\'')
            out += '\'';
        out += inner[i];
    }
    out += '\'';
    return out;
}

// Appends a token. Jet has no comments: where two tokens would meet as "--"
// or "/*" (5--3 is 5 minus minus 3), a blank keeps SQLite from reading the
// rest of the statement as a comment.
void AppendToken(std::string& out, const std::string& space, const std::string& text)
{
    if (space.empty() && !out.empty() && !text.empty() &&
        ((out.back() == '-' && text.front() == '-') || (out.back() == '/' && text.front() == '*')))
        out += ' ';
    out += space;
    out += text;
}

// White space goes to the token behind it, and what follows the last token to trailing. Only an
// unclosed text or name and a bad date literal fail; a character of no other kind becomes an
// operator. On failure out may already hold the tokens before the fault.
bool Tokenize(std::string_view in, std::vector<Token>& out, std::string& trailing, std::string& error)
{
    std::string space;
    size_t i = 0;
    while (i < in.size())
    {
        const unsigned char c = static_cast<unsigned char>(in[i]);
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
        {
            space += static_cast<char>(c);
            ++i;
            continue;
        }
        Token t;
        t.space = std::move(space);
        space.clear();
        const size_t start = i;
        if (c == '\'' || c == '"')
        {
            ++i;
            for (;;)
            {
                if (i >= in.size())
                {
                    error = "The statement has a text without its closing quote.";
                    return false;
                }
                // A doubled quote stands for the quote itself and does not end the text; a single
                // one does.
                if (static_cast<unsigned char>(in[i]) == c)
                {
                    if (i + 1 < in.size() && static_cast<unsigned char>(in[i + 1]) == c)
                    {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            t.kind = Tk::String;
            if (c == '\'')
                t.text.assign(in.substr(start, i - start));
            else
                t.text = SingleQuoted(in.substr(start + 1, i - start - 2));
        }
        else if (c == '[' || c == '`')
        {
            // The name ends at the first closing character, as no doubling is looked for here. The
            // brackets stay in the text, which SQLite reads as a quoted name too.
            const char close = c == '[' ? ']' : '`';
            const size_t end = in.find(close, i + 1);
            if (end == std::string_view::npos)
            {
                error = "The statement has a name without its closing bracket.";
                return false;
            }
            i = end + 1;
            t.kind = Tk::Ident;
            t.text.assign(in.substr(start, i - start));
        }
        else if (c == '#')
        {
            const size_t end = in.find('#', i + 1);
            std::string iso;
            // The test for a missing second # must come first, as the length passed to the parser
            // is computed from its position.
            if (end == std::string_view::npos || !KxParseJetDate(in.substr(i + 1, end - i - 1), iso))
            {
                const size_t shown = end == std::string_view::npos ? in.size() : end + 1;
                error = "Invalid date literal: " + std::string(in.substr(i, shown - i));
                return false;
            }
            i = end + 1;
            t.kind = Tk::String;
            t.text = "'" + iso + "'";
        }
        else if (IsDigit(c) || (c == '.' && i + 1 < in.size() && IsDigit(static_cast<unsigned char>(in[i + 1]))))
        {
            while (i < in.size() && IsDigit(static_cast<unsigned char>(in[i])))
                ++i;
            if (i < in.size() && in[i] == '.')
            {
                ++i;
                while (i < in.size() && IsDigit(static_cast<unsigned char>(in[i])))
                    ++i;
            }
            if (i < in.size() && (in[i] == 'e' || in[i] == 'E'))
            {
                size_t j = i + 1;
                if (j < in.size() && (in[j] == '+' || in[j] == '-'))
                    ++j;
                // An exponent is taken only when a digit follows it: 1e+5 is one number, but 2e is
                // the number 2 and the name e.
                if (j < in.size() && IsDigit(static_cast<unsigned char>(in[j])))
                {
                    i = j;
                    while (i < in.size() && IsDigit(static_cast<unsigned char>(in[i])))
                        ++i;
                }
            }
            t.kind = Tk::Number;
            t.text.assign(in.substr(start, i - start));
        }
        else if (IsIdentStart(c))
        {
            while (i < in.size() && IsIdentChar(static_cast<unsigned char>(in[i])))
                ++i;
            t.kind = Tk::Ident;
            t.text.assign(in.substr(start, i - start));
        }
        else
        {
            ++i;
            switch (c)
            {
            case '(': t.kind = Tk::LParen; break;
            case ')': t.kind = Tk::RParen; break;
            case ',': t.kind = Tk::Comma; break;
            case '.': t.kind = Tk::Dot; break;
            default:
                t.kind = Tk::Op;
                // Operators of two characters must form one token, or the search for operands
                // would take their halves for two operators.
                if (i < in.size())
                {
                    const char d = in[i];
                    if ((c == '<' && (d == '>' || d == '=')) || (c == '>' && d == '=') || (c == '!' && d == '=') ||
                        (c == '|' && d == '|') || (c == '=' && d == '='))
                        ++i;
                }
                break;
            }
            t.text.assign(in.substr(start, i - start));
        }
        out.push_back(std::move(t));
    }
    trailing = std::move(space);
    return true;
}

// Holds the statement as tokens and rewrites them in place. Every replacement shifts the positions
// behind it, so a loop that edits t must set its index anew and cannot keep token positions across
// an edit.
class Translator
{
public:
    std::vector<Token> t;
    std::string error;

    // Expects open to be the position of a "(" and gives that of its partner, or -1 when it is
    // never closed. Parentheses inside a group token are not seen, as they are part of its text.
    int MatchForward(int open) const
    {
        int depth = 0;
        for (int i = open; i < static_cast<int>(t.size()); ++i)
        {
            if (t[i].kind == Tk::LParen)
                ++depth;
            else if (t[i].kind == Tk::RParen && --depth == 0)
                return i;
        }
        return -1;
    }

    int MatchBackward(int close) const
    {
        int depth = 0;
        for (int i = close; i >= 0; --i)
        {
            if (t[i].kind == Tk::RParen)
                ++depth;
            else if (t[i].kind == Tk::LParen && --depth == 0)
                return i;
        }
        return -1;
    }

    // The parameter mark "?" is cut as an operator token but stands for a value, hence its
    // separate test.
    static bool IsValueAtom(const Token& x)
    {
        return x.kind == Tk::Number || x.kind == Tk::String || x.kind == Tk::Group ||
               (x.kind == Tk::Ident && !IsKeyword(x)) || (x.kind == Tk::Op && x.text == "?");
    }

    // Goes back over pairs of a name and a dot, two tokens at a time: from Col in Db.T.Col it ends
    // on Db.
    int AbsorbDottedPrefix(int start) const
    {
        while (start >= 2 && t[start - 1].kind == Tk::Dot && t[start - 2].kind == Tk::Ident)
            start -= 2;
        return start;
    }

    // First token of the value that ends at token j; -1 when there is none.
    int PrimaryStart(int j) const
    {
        if (j < 0)
            return -1;
        int start;
        if (t[j].kind == Tk::RParen)
        {
            start = MatchBackward(j);
            if (start < 0)
                return -1;
            // A name before the parenthesis makes it a function call, which belongs to the value:
            // Trim(a) starts at Trim. A keyword does not, so in x IN (1,2) the value starts at the
            // parenthesis.
            if (start >= 1 && t[start - 1].kind == Tk::Ident && !IsKeyword(t[start - 1]))
                start = AbsorbDottedPrefix(start - 1);
        }
        else if (IsValueAtom(t[j]))
            start = AbsorbDottedPrefix(j);
        else
            return -1;
        // A "-" or "+" is a sign only when no value ends before it. In a & -3 the minus belongs to
        // the 3; in a-3 it is left as an operator.
        if (start >= 1 && (IsOp(t[start - 1], "-") || IsOp(t[start - 1], "+")) &&
            (start < 2 || !EndsValue(t[start - 2])))
            --start;
        return start;
    }

    // Last token of the value that begins at token i; -1 when there is none.
    int PrimaryEnd(int i) const
    {
        const int n = static_cast<int>(t.size());
        // Skips one sign, the counterpart of the sign PrimaryStart includes.
        if (i < n && (IsOp(t[i], "-") || IsOp(t[i], "+")))
            ++i;
        if (i >= n)
            return -1;
        if (t[i].kind == Tk::LParen)
            return MatchForward(i);
        if (!IsValueAtom(t[i]))
            return -1;
        int e = i;
        while (e + 2 < n && t[e + 1].kind == Tk::Dot && t[e + 2].kind == Tk::Ident)
            e += 2;
        // A name followed by a parenthesis takes the whole argument list with it; a list never
        // closed makes the result -1.
        if (t[e].kind == Tk::Ident && e + 1 < n && t[e + 1].kind == Tk::LParen)
            e = MatchForward(e + 1);
        return e;
    }

    static bool IsStronger(const Token& x, const std::vector<const char*>& ops)
    {
        if (x.kind != Tk::Op)
            return false;
        for (const char* op : ops)
            if (x.text == op)
                return true;
        return false;
    }

    // Gives the first token of the whole operand left of the operator at k, going on over
    // operators that bind tighter. In a*b\c it finds b, sees the "*" before it and ends on a, so
    // a*b is divided as a whole. -1 means there is no operand.
    int LeftOperand(int k, const std::vector<const char*>& stronger) const
    {
        int j = k - 1;
        for (;;)
        {
            const int s = PrimaryStart(j);
            if (s < 0)
                return -1;
            if (s >= 2 && IsStronger(t[s - 1], stronger) && EndsValue(t[s - 2]))
            {
                j = s - 2;
                continue;
            }
            return s;
        }
    }

    // The mirror of LeftOperand: in a\b*c it runs on over the "*" and gives the position of c, the
    // last token of the operand.
    int RightOperand(int k, const std::vector<const char*>& stronger) const
    {
        int i = k + 1;
        const int n = static_cast<int>(t.size());
        for (;;)
        {
            const int e = PrimaryEnd(i);
            if (e < 0)
                return -1;
            if (e + 1 < n && IsStronger(t[e + 1], stronger))
            {
                i = e + 2;
                continue;
            }
            return e;
        }
    }

    // Without firstSpace the white space before the first token is dropped, which suits text
    // placed behind an opening parenthesis or a comma. An empty range gives an empty text.
    std::string Join(int from, int to, bool firstSpace) const
    {
        std::string s;
        for (int i = from; i <= to; ++i)
            AppendToken(s, i > from || firstSpace ? t[i].space : std::string(), t[i].text);
        return s;
    }

    // Replaces tokens [from, to] by one value token.
    void Collapse(int from, int to, std::string text)
    {
        Token g;
        g.kind = Tk::Group;
        // The group takes over the space of the first token it replaces, so it stays apart from
        // the word before it.
        g.space = t[from].space;
        g.text = std::move(text);
        t.erase(t.begin() + from + 1, t.begin() + to + 1);
        t[from] = std::move(g);
    }

    // Turns each operator isOperator accepts, with both its operands, into one group built from
    // prefix, middle and suffix. The operators in stronger bind tighter and stay inside the
    // operands; name serves only the error text.
    bool Binary(bool (*isOperator)(const Token&), const std::vector<const char*>& stronger, const char* name,
                const char* prefix, const char* middle, const char* suffix)
    {
        for (int k = 0; k < static_cast<int>(t.size()); ++k)
        {
            if (!isOperator(t[k]))
                continue;
            const int l = LeftOperand(k, stronger);
            const int r = RightOperand(k, stronger);
            if (l < 0 || r < 0)
            {
                error = std::string("The operator ") + name + " lacks an operand.";
                return false;
            }
            std::string text = prefix + Join(l, k - 1, false) + middle + Join(k + 1, r, false) + suffix;
            Collapse(l, r, std::move(text));
            // Goes on behind the new group, which can then be the left operand of the next
            // operator: a\b\c becomes JET_IDIV(JET_IDIV(a,b),c).
            k = l;
        }
        return true;
    }

    // Rewrites calls whose names or arguments differ in SQLite. It must run before the operators
    // are handled, because LEFT is in the keyword list and would not count as the start of a
    // value, while substr does.
    void Functions()
    {
        for (int k = 0; k + 1 < static_cast<int>(t.size()); ++k)
        {
            if (t[k].kind != Tk::Ident || t[k + 1].kind != Tk::LParen)
                continue;
            // A name behind a dot is part of a qualified name, not one of the built-in functions.
            if (k >= 1 && t[k - 1].kind == Tk::Dot)
                continue;
            if (EqualsUpper(t[k].text, "LEFT"))
            {
                const int close = MatchForward(k + 1);
                int depth = 0;
                for (int i = k + 1; close > 0 && i < close; ++i)
                {
                    if (t[i].kind == Tk::LParen)
                        ++depth;
                    else if (t[i].kind == Tk::RParen)
                        --depth;
                    else if (t[i].kind == Tk::Comma && depth == 1)
                    {
                        t[k].text = "substr";
                        Token one{Tk::Number, "1", ""};
                        Token comma{Tk::Comma, ",", ""};
                        t.insert(t.begin() + i + 1, {one, comma});
                        break;
                    }
                }
            }
            else if (EqualsUpper(t[k].text, "LEN"))
                t[k].text = "length";
            else if (EqualsUpper(t[k].text, "ISNULL"))
            {
                const int close = MatchForward(k + 1);
                if (close < 0)
                    continue;
                Token isNull{Tk::Op, "IS NULL", " "};
                // The insertion comes before the name is erased, while close is still the right
                // position. ISNULL(a) becomes (a IS NULL), and the loop goes on with the argument,
                // so calls inside it are rewritten too.
                t.insert(t.begin() + close, isNull);
                t[k + 1].space = t[k].space;
                t.erase(t.begin() + k);
            }
        }
    }

    // "^" between two numbers becomes its value.
    void Powers()
    {
        for (int k = 1; k + 1 < static_cast<int>(t.size()); ++k)
        {
            if (!IsOp(t[k], "^") || t[k - 1].kind != Tk::Number || t[k + 1].kind != Tk::Number)
                continue;
            const double value =
                std::pow(std::strtod(t[k - 1].text.c_str(), nullptr), std::strtod(t[k + 1].text.c_str(), nullptr));
            char buffer[40];
            // Whole results of moderate size are written as integers, so 10^3 gives 1000. The
            // others get 17 significant digits, enough to read back the same double: 2^0.5 gives
            // 1.4142135623730951.
            if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 9.0e15)
                std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(value));
            else
                std::snprintf(buffer, sizeof buffer, "%.17g", value);
            Token n{Tk::Number, buffer, t[k - 1].space};
            t.erase(t.begin() + k, t.begin() + k + 2);
            t[k - 1] = std::move(n);
            // The result now stands at k - 1, so a further "^" would be at k again, which the
            // loop's increment restores. 2^3^2 thus goes from left to right, through 8^2 to 64.
            k -= 1;
        }
    }

    // One column definition of CREATE TABLE or ALTER TABLE ... ADD.
    std::string Column(int from, int to) const
    {
        if (from > to)
            return std::string();
        const Token& first = t[from];
        // A table constraint, or a name with no type behind it, is not a column definition to
        // rewrite and keeps its text.
        if (IsWord(first, "CONSTRAINT") || IsWord(first, "PRIMARY") || IsWord(first, "FOREIGN") ||
            IsWord(first, "UNIQUE") || IsWord(first, "CHECK") || from + 1 > to || t[from + 1].kind != Tk::Ident)
            return Join(from, to, true);
        const std::string& name = first.text;
        const Token& type = t[from + 1];
        int rest = from + 2;
        std::string size;
        if (rest + 2 <= to && t[rest].kind == Tk::LParen)
        {
            const int close = MatchForward(rest);
            if (close > 0 && close <= to)
            {
                size = Join(rest + 1, close - 1, false);
                rest = close + 1;
            }
        }
        std::string out = first.space + name + " ";
        std::string check;
        bool text = false;
        bool counter = false;
        if (IsWord(type, "AUTOINCREMENT") || IsWord(type, "COUNTER"))
        {
            // SQLite accepts AUTOINCREMENT only in this exact form, with the key declared on the
            // column itself.
            out += "INTEGER PRIMARY KEY AUTOINCREMENT";
            counter = true;
        }
        else if (IsWord(type, "BYTE"))
        {
            out += "BYTE";
            // SQLite does not limit a column by its declared type, so the range of a byte has to
            // be checked explicitly.
            check = " CHECK(" + name + " BETWEEN 0 AND 255)";
        }
        else if (IsWord(type, "SMALLINT") || IsWord(type, "SHORT"))
            out += "SMALLINT";
        else if (IsWord(type, "INTEGER") || IsWord(type, "LONG") || IsWord(type, "INT"))
            out += "INTEGER";
        else if (IsWord(type, "DOUBLE") || IsWord(type, "FLOAT"))
            out += "DOUBLE";
        else if (IsWord(type, "REAL") || IsWord(type, "SINGLE"))
            out += "REAL";
        else if (IsWord(type, "DATETIME") || IsWord(type, "DATE") || IsWord(type, "TIME"))
            out += "DATETIME";
        else if ((IsWord(type, "TEXT") || IsWord(type, "CHAR") || IsWord(type, "VARCHAR")) && !size.empty())
        {
            out += "TEXT(" + size + ")";
            // SQLite ignores the length in a type name, so this check enforces it. A NULL still
            // passes, because a check fails only on a false result.
            check = " CHECK(length(" + name + ")<=" + size + ")";
            text = true;
        }
        else if (IsWord(type, "TEXT") || IsWord(type, "MEMO") || IsWord(type, "LONGTEXT") || IsWord(type, "NOTE"))
        {
            out += "TEXT";
            text = true;
        }
        else
        {
            out += type.text;
            if (!size.empty())
                out += "(" + size + ")";
        }
        for (int i = rest; i <= to; ++i)
        {
            // Jet's compression option has no counterpart in SQLite, so both of its words are left
            // out.
            if (IsWord(t[i], "WITH") && i + 1 <= to && (IsWord(t[i + 1], "COMPRESSION") || IsWord(t[i + 1], "COMP")))
            {
                ++i;
                continue;
            }
            // The counter's type already declared the primary key, and SQLite refuses a table with
            // a second one.
            if (counter && IsWord(t[i], "PRIMARY") && i + 1 <= to && IsWord(t[i + 1], "KEY"))
            {
                ++i;
                continue;
            }
            // The type before may have been rewritten, so a blank is put in wherever the source
            // had none.
            out += t[i].space.empty() ? std::string(" ") : t[i].space;
            out += t[i].text;
        }
        // The collation and the check go behind the column's other clauses: Name TEXT(50) NOT NULL
        // ends in COLLATE with the collation's name and then CHECK(length(Name)<=50).
        if (text)
            out += std::string(" COLLATE ") + kKxNoCaseCollation;
        out += check;
        return out;
    }

    // Cuts the list at commas outside parentheses and sends each part through Column, so the comma
    // in DECIMAL(10,2) separates nothing. The loop runs one step past the last token to write the
    // last part, and the tests against to keep it from reading a token there.
    std::string ColumnList(int from, int to) const
    {
        std::string out;
        int start = from;
        int depth = 0;
        for (int i = from; i <= to + 1; ++i)
        {
            if (i <= to && t[i].kind == Tk::LParen)
                ++depth;
            else if (i <= to && t[i].kind == Tk::RParen)
                --depth;
            else if (i == to + 1 || (t[i].kind == Tk::Comma && depth == 0))
            {
                out += Column(start, i - 1);
                if (i <= to)
                    out += t[i].space + ",";
                start = i + 1;
            }
        }
        return out;
    }

    // Handles CREATE TABLE with a column list and ALTER TABLE with ADD; other statements stay as
    // they are. It runs last, as it folds the rewritten part into a single token.
    void Ddl()
    {
        const int n = static_cast<int>(t.size());
        if (n >= 4 && IsWord(t[0], "CREATE") && IsWord(t[1], "TABLE"))
        {
            int open = 2;
            while (open < n && t[open].kind != Tk::LParen)
                ++open;
            const int close = open < n ? MatchForward(open) : -1;
            if (close < 0)
                return;
            std::string text = Join(0, open, true) + ColumnList(open + 1, close - 1) + t[close].space + ")";
            // The space stays empty because Join has already written the one before the first
            // token into the text.
            Token g{Tk::Group, std::move(text), ""};
            t.erase(t.begin() + 1, t.begin() + close + 1);
            t[0] = std::move(g);
        }
        else if (n >= 5 && IsWord(t[0], "ALTER") && IsWord(t[1], "TABLE") && IsWord(t[3], "ADD"))
        {
            int from = 4;
            if (from < n && IsWord(t[from], "COLUMN"))
                ++from;
            int to = n - 1;
            // A closing semicolon is no part of the column. It stays a token of its own and is
            // written behind the new definition.
            if (to >= from && IsOp(t[to], ";"))
                --to;
            if (from > to)
                return;
            std::string text = Join(0, from - 1, true) + Column(from, to);
            Token g{Tk::Group, std::move(text), ""};
            t.erase(t.begin() + 1, t.begin() + to + 1);
            t[0] = std::move(g);
        }
    }
};

bool IsIntDiv(const Token& x) { return x.kind == Tk::Op && x.text == "\\"; }

// MOD is cut as a word, not as an operator. Being in the keyword list it ends no value, so the
// minus in 5 MOD -3 counts as a sign.
bool IsMod(const Token& x) { return IsWord(x, "MOD"); }

bool IsConcat(const Token& x) { return x.kind == Tk::Op && x.text == "&"; }

// Nothing to translate when the text holds none of the characters and words
// the translation looks for (outside or inside quotes): most statements.
bool NeedsTranslation(std::string_view s)
{
    for (size_t i = 0; i < s.size(); ++i)
    {
        switch (s[i])
        {
        case '#':
        case '\\':
        case '&':
        case '^':
        case '"':
        case '[':
        case '`': return true;
        case '-':
        case '/':
            // a comment start outside quotes must be split
            if (i + 1 < s.size() && s[i + 1] == (s[i] == '-' ? '-' : '*'))
                return true;
            break;
        case '(':
        {
            // a function name before it?
            size_t j = i;
            // Goes back to the start of the name directly before the parenthesis, so the whole
            // word is compared: in MYLEN( it is MYLEN, not LEN.
            while (j > 0 && IsIdentChar(static_cast<unsigned char>(s[j - 1])))
                --j;
            const std::string word(s.substr(j, i - j));
            if (EqualsUpper(word, "LEFT") || EqualsUpper(word, "LEN") || EqualsUpper(word, "ISNULL"))
                return true;
            break;
        }
        case 'd':
        case 'D':
        {
            // MOD as a word
            if (i >= 2 && (s[i - 1] == 'o' || s[i - 1] == 'O') && (s[i - 2] == 'm' || s[i - 2] == 'M') &&
                (i < 3 || !IsIdentChar(static_cast<unsigned char>(s[i - 3]))) &&
                (i + 1 >= s.size() || !IsIdentChar(static_cast<unsigned char>(s[i + 1]))))
                return true;
            break;
        }
        default: break;
        }
    }
    // DDL always goes through the column rewriting.
    size_t p = 0;
    while (p < s.size() && (s[p] == ' ' || s[p] == '\t' || s[p] == '\r' || s[p] == '\n'))
        ++p;
    // A statement shorter than this gives a shorter text, which simply does not match. Other
    // CREATE and ALTER statements also take the full pass, where Ddl leaves them alone.
    const std::string head(s.substr(p, 6));
    return EqualsUpper(head, "CREATE") || EqualsUpper(std::string(s.substr(p, 5)), "ALTER");
}
} // namespace

// Gives false with a message in error when the text cannot be cut into tokens or an operator lacks
// an operand; sqlite is then left unchanged.
bool KxTranslateJetSql(std::string_view jet, std::string& sqlite, std::string& error)
{
    error.clear();
    if (!NeedsTranslation(jet))
    {
        // Still refuse an unclosed quote, as the full pass would.
        bool inQuote = false;
        // A doubled quote switches the state twice and so changes nothing: 'it''s' ends outside a
        // text. Only single quotes matter here, as a double quote always leads to the full pass.
        for (char c : jet)
            if (c == '\'')
                inQuote = !inQuote;
        if (inQuote)
        {
            error = "The statement has a text without its closing quote.";
            return false;
        }
        sqlite.assign(jet);
        return true;
    }
    Translator tr;
    std::string trailing;
    if (!Tokenize(jet, tr.t, trailing, error))
        return false;
    tr.Functions();
    tr.Powers();
    if (!tr.Binary(IsIntDiv, {"*", "/"}, "\\", "JET_IDIV(", ",", ")") ||
        !tr.Binary(IsMod, {"*", "/"}, "MOD", "JET_MOD(", ",", ")") ||
        !tr.Binary(IsConcat, {"*", "/", "+", "-"}, "&", "(IFNULL(", ",'')||IFNULL(", ",''))"))
    {
        error = tr.error;
        return false;
    }
    tr.Ddl();
    sqlite.clear();
    sqlite.reserve(jet.size() + 32);
    // Tokens that no pass touched keep their spacing; AppendToken adds a blank only where two of
    // them would open a comment.
    for (const Token& x : tr.t)
        AppendToken(sqlite, x.space, x.text);
    sqlite += trailing;
    return true;
}

namespace {
bool EndsSelectList(const Token& x) { return IsWord(x, "FROM"); }

// Tells whether a token outside parentheses closes the FROM clause. Joins and their ON conditions
// do not, so they remain part of it.
bool EndsFromClause(const Token& x)
{
    static const char* const words[] = {"WHERE", "GROUP",  "HAVING",    "ORDER", "LIMIT",
                                        "UNION", "EXCEPT", "INTERSECT", "WINDOW"};
    if (IsOp(x, ";"))
        return true;
    for (const char* w : words)
        if (IsWord(x, w))
            return true;
    return false;
}

// The column named by tokens [from, to]: a name, or names joined by dots.
bool IsColumnReference(const std::vector<Token>& t, int from, int to)
{
    // Names and dots alternate, beginning and ending with a name, so the number of tokens is odd:
    // T.Col has three.
    if (from > to || (to - from) % 2 != 0)
        return false;
    for (int i = from; i <= to; ++i)
    {
        const bool name = (i - from) % 2 == 0;
        if (name ? (t[i].kind != Tk::Ident || IsKeyword(t[i])) : t[i].kind != Tk::Dot)
            return false;
    }
    return true;
}
} // namespace

// Gives one entry per result column: for a MIN or MAX of a plain column the query selecting that
// column, otherwise an empty text. SELECT MAX(Log.Day) AS d, Id FROM Log WHERE Id>5 gives "SELECT
// Log.Day FROM Log" and "". The list itself is empty when the text is no SELECT, has no FROM or
// uses "*".
std::vector<std::string> KxSelectColumnOrigins(std::string_view sqlite)
{
    Translator tr;
    std::string trailing;
    std::string error;
    if (!Tokenize(sqlite, tr.t, trailing, error))
        return {};
    const std::vector<Token>& t = tr.t;
    const int n = static_cast<int>(t.size());
    if (n == 0 || !IsWord(t[0], "SELECT"))
        return {};
    int i = 1;
    // These words stand before the list and must not become part of its first item.
    while (i < n && (IsWord(t[i], "DISTINCT") || IsWord(t[i], "ALL")))
        ++i;
    // The items of the result list, as token ranges.
    std::vector<std::pair<int, int>> items;
    int depth = 0;
    int start = i;
    int from = -1;
    // Commas and FROM count only outside parentheses, so a subquery or call stays within its item.
    for (; i <= n; ++i)
    {
        if (i < n && t[i].kind == Tk::LParen)
            ++depth;
        else if (i < n && t[i].kind == Tk::RParen)
            --depth;
        else if (i == n || (depth == 0 && (t[i].kind == Tk::Comma || EndsSelectList(t[i]))))
        {
            items.emplace_back(start, i - 1);
            start = i + 1;
            if (i < n && EndsSelectList(t[i]))
            {
                from = i;
                break;
            }
        }
    }
    if (from < 0)
        return {};
    int fromEnd = from + 1;
    // The depth keeps the WHERE of a subquery from ending the outer clause: FROM (SELECT a FROM b
    // WHERE c) q WHERE d is cut before the second WHERE.
    for (depth = 0; fromEnd < n; ++fromEnd)
    {
        if (t[fromEnd].kind == Tk::LParen)
            ++depth;
        else if (t[fromEnd].kind == Tk::RParen)
            --depth;
        else if (depth == 0 && EndsFromClause(t[fromEnd]))
            break;
    }
    const std::string fromClause = tr.Join(from, fromEnd - 1, false);

    std::vector<std::string> origins;
    for (const auto& [a, b] : items)
    {
        // Looks only at the end of the item, so COUNT(*), which ends in a parenthesis, is not
        // caught. With an unknown number of columns the entries could no longer be matched by
        // position.
        if (a <= b && (IsOp(t[b], "*") && (a == b || t[b - 1].kind == Tk::Dot)))
            return {}; // "*" stands for several columns
        // Added before the tests, so that each item passed over below still keeps its place with
        // an empty text.
        origins.emplace_back();
        if (b - a < 3 || !(IsWord(t[a], "MIN") || IsWord(t[a], "MAX")) || t[a + 1].kind != Tk::LParen)
            continue;
        const int close = tr.MatchForward(a + 1);
        if (close < 0 || close > b)
            continue;
        int inner = a + 2;
        if (IsWord(t[inner], "DISTINCT"))
            ++inner;
        // Turns away expressions such as MAX(a+1) and the form with several arguments, MAX(a,b),
        // as neither names one column.
        if (!IsColumnReference(t, inner, close - 1))
            continue;
        int k = close + 1;
        // A window, whether in parentheses or given by name, does not change which column the
        // value comes from and is passed over.
        if (k <= b && IsWord(t[k], "OVER"))
        {
            ++k;
            if (k <= b && t[k].kind == Tk::LParen)
                k = tr.MatchForward(k) + 1;
            else
                ++k;
        }
        if (k <= b && IsWord(t[k], "AS"))
            ++k;
        // After the call only an alias may follow, and it must be the last token. In MAX(a)+1 the
        // "+" stands there, so that item keeps its empty text.
        const bool alias = k == b && ((t[k].kind == Tk::Ident && !IsKeyword(t[k])) || t[k].kind == Tk::String);
        if (k <= b && !alias)
            continue;
        origins.back() = "SELECT " + tr.Join(inner, close - 1, false) + " " + fromClause;
    }
    return origins;
}
