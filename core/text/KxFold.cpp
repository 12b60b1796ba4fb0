#include "core/text/KxFold.h"

#include <cwctype>
#include <locale.h>
#include <memory>
#include <mutex>
#include <vector>

namespace {
// The folding comes from the C library's Unicode tables ("C.UTF-8" is built
// into the C library, so it needs no installed locale). The characters of the
// basic plane are folded once into a table; others are asked each time.
locale_t UnicodeLocale()
{
    static locale_t loc = [] {
        locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
        if (!l)
            l = newlocale(LC_CTYPE_MASK, "C.utf8", static_cast<locale_t>(nullptr));
        if (!l)
            l = newlocale(LC_CTYPE_MASK, "en_US.UTF-8", static_cast<locale_t>(nullptr));
        return l;
    }();
    return loc;
}

char32_t FoldSlow(char32_t c)
{
    locale_t loc = UnicodeLocale();
    if (!loc)
        return static_cast<char32_t>(std::towlower(std::towupper(static_cast<wint_t>(c))));
    return static_cast<char32_t>(towlower_l(towupper_l(static_cast<wint_t>(c), loc), loc));
}

const std::vector<char32_t>& BasicPlane()
{
    static const std::vector<char32_t> table = [] {
        std::vector<char32_t> t(0x10000);
        for (char32_t c = 0; c < 0x10000; ++c)
            t[c] = (c >= 0xD800 && c < 0xE000) ? c : FoldSlow(c);
        return t;
    }();
    return table;
}

// Decodes one UTF-8 character at pos and advances; malformed bytes stand for
// themselves so that no input makes the comparison fail.
char32_t NextUtf8(std::string_view s, size_t& pos)
{
    const unsigned char b0 = static_cast<unsigned char>(s[pos]);
    if (b0 < 0x80)
    {
        ++pos;
        return b0;
    }
    int extra = 0;
    char32_t c = 0;
    if ((b0 & 0xE0) == 0xC0)
    {
        extra = 1;
        c = b0 & 0x1F;
    }
    else if ((b0 & 0xF0) == 0xE0)
    {
        extra = 2;
        c = b0 & 0x0F;
    }
    else if ((b0 & 0xF8) == 0xF0)
    {
        extra = 3;
        c = b0 & 0x07;
    }
    else
    {
        ++pos;
        return 0xDC00 + b0; // a lone byte, kept apart from real characters
    }
    if (pos + extra >= s.size())
    {
        ++pos;
        return 0xDC00 + b0;
    }
    for (int i = 1; i <= extra; ++i)
    {
        const unsigned char b = static_cast<unsigned char>(s[pos + i]);
        if ((b & 0xC0) != 0x80)
        {
            ++pos;
            return 0xDC00 + b0;
        }
        c = (c << 6) | (b & 0x3F);
    }
    pos += extra + 1;
    return c;
}

bool LikeAt(std::string_view p, size_t pi, std::string_view t, size_t ti, char32_t escape, int depth);

// Base letters of the accented Latin letters U+00C0..U+024F ('.' = none), so
// that "Ärger" sorts beside "Arzt" and not after "Zander".
const char kLatinBase[] = "aaaaaaaceeeeiiii.nooooo.ouuuuy.saaaaaaaceeeeiiii.nooooo.ouuuuy.y"
                          "aaaaaaccccccccddddeeeeeeeeeegggggggghhhhiiiiiiiiii..jjkk.llllll."
                          ".llnnnnnn...oooooooorrrrrrssssssssttttttuuuuuuuuuuuuwwyyyzzzzzz."
                          "................................oo.............uu..............."
                          ".............aaiioouuuuuuuuuu.aaaa....ggkkoooo..j...gg..nnaa...."
                          "aaaaeeeeiiiioooorrrruuuusstt..hh......aaeeooooooooyy............"
                          "................";

char32_t BaseLetter(char32_t folded)
{
    if (folded >= 0xC0 && folded < 0x250 && kLatinBase[folded - 0xC0] != '.')
        return static_cast<char32_t>(kLatinBase[folded - 0xC0]);
    return folded;
}

// Two levels: base letters decide the order; texts with the same base
// letters are ordered (and told apart) by their folded characters.
struct TwoLevel
{
    int secondary = 0;
    // Answers the primary difference of one character pair (0 when none).
    int Step(char32_t a, char32_t b)
    {
        if (a == b)
            return 0;
        const char32_t ba = BaseLetter(a);
        const char32_t bb = BaseLetter(b);
        if (ba != bb)
            return ba < bb ? -1 : 1;
        if (secondary == 0)
            secondary = a < b ? -1 : 1;
        return 0;
    }
};

// Matches a "[...]" set at p[pi] (just after "[") against c; on success
// moves pi past the closing "]". Answers -1 when the set has no closing "]".
int MatchSet(std::string_view p, size_t& pi, char32_t c)
{
    size_t pos = pi;
    bool negate = false;
    if (pos < p.size() && (p[pos] == '!' || p[pos] == '^'))
    {
        negate = true;
        ++pos;
    }
    bool matched = false;
    bool first = true;
    while (pos < p.size())
    {
        if (p[pos] == ']' && !first)
        {
            pi = pos + 1;
            return matched != negate ? 1 : 0;
        }
        first = false;
        const char32_t lo = KxFoldChar(NextUtf8(p, pos));
        char32_t hi = lo;
        if (pos + 1 < p.size() && p[pos] == '-' && p[pos + 1] != ']')
        {
            ++pos;
            hi = KxFoldChar(NextUtf8(p, pos));
        }
        if (c >= lo && c <= hi)
            matched = true;
    }
    return -1;
}

bool LikeAt(std::string_view p, size_t pi, std::string_view t, size_t ti, char32_t escape, int depth)
{
    while (pi < p.size())
    {
        size_t next = pi;
        const char32_t pc = NextUtf8(p, next);
        if (escape && pc == escape && next < p.size())
        {
            size_t after = next;
            const char32_t lit = NextUtf8(p, after);
            if (ti >= t.size() || KxFoldChar(NextUtf8(t, ti)) != KxFoldChar(lit))
                return false;
            pi = after;
            continue;
        }
        if (pc == '%')
        {
            // Collapse runs of "%" and try every tail.
            while (next < p.size() && p[next] == '%')
                ++next;
            if (next == p.size())
                return true;
            if (depth > 64)
                return false;
            for (size_t tj = ti;;)
            {
                if (LikeAt(p, next, t, tj, escape, depth + 1))
                    return true;
                if (tj >= t.size())
                    return false;
                NextUtf8(t, tj);
            }
        }
        if (ti >= t.size())
            return false;
        const char32_t tc = KxFoldChar(NextUtf8(t, ti));
        if (pc == '_')
        {
            pi = next;
            continue;
        }
        if (pc == '[')
        {
            size_t setPos = next;
            const int r = MatchSet(p, setPos, tc);
            if (r >= 0)
            {
                if (r == 0)
                    return false;
                pi = setPos;
                continue;
            }
            // No closing bracket: a plain "[".
        }
        if (KxFoldChar(pc) != tc)
            return false;
        pi = next;
    }
    return ti == t.size();
}
} // namespace

char32_t KxFoldChar(char32_t c)
{
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    if (c < 0x10000)
        return BasicPlane()[c];
    if (c > 0x10FFFF)
        return c;
    return FoldSlow(c);
}

wxString KxFoldCase(const wxString& text)
{
    wxString out;
    out.reserve(text.length());
    for (wxUniChar ch : text)
        out += wxUniChar(static_cast<wxUint32>(KxFoldChar(static_cast<char32_t>(ch.GetValue()))));
    return out;
}

int KxCompareNoCase(const wxString& a, const wxString& b)
{
    TwoLevel levels;
    auto ia = a.begin();
    auto ib = b.begin();
    for (; ia != a.end() && ib != b.end(); ++ia, ++ib)
    {
        const int d = levels.Step(KxFoldChar(static_cast<char32_t>((*ia).GetValue())),
                                  KxFoldChar(static_cast<char32_t>((*ib).GetValue())));
        if (d)
            return d;
    }
    if (ia != a.end())
        return 1;
    if (ib != b.end())
        return -1;
    return levels.secondary;
}

int KxCompareNoCaseUtf8(std::string_view a, std::string_view b)
{
    TwoLevel levels;
    size_t ia = 0;
    size_t ib = 0;
    while (ia < a.size() && ib < b.size())
    {
        const unsigned char xa = static_cast<unsigned char>(a[ia]);
        const unsigned char xb = static_cast<unsigned char>(b[ib]);
        char32_t ca;
        char32_t cb;
        if (xa < 0x80 && xb < 0x80)
        {
            ca = (xa >= 'A' && xa <= 'Z') ? xa + 32 : xa;
            cb = (xb >= 'A' && xb <= 'Z') ? xb + 32 : xb;
            ++ia;
            ++ib;
        }
        else
        {
            ca = KxFoldChar(NextUtf8(a, ia));
            cb = KxFoldChar(NextUtf8(b, ib));
        }
        if (const int d = levels.Step(ca, cb))
            return d;
    }
    if (ia < a.size())
        return 1;
    if (ib < b.size())
        return -1;
    return levels.secondary;
}

namespace {
// One character of a sort key: characters below 0x7F as one byte one above
// their code (so that 0 stays free as the separator), all others in UTF-8's
// form, which orders its sequences as their code points.
void AppendKeyChar(std::string& key, char32_t c)
{
    if (c < 0x7F)
        key += static_cast<char>(c + 1);
    else if (c == 0x7F)
        key += static_cast<char>(0x80);
    else if (c < 0x800)
    {
        key += static_cast<char>(0xC0 | (c >> 6));
        key += static_cast<char>(0x80 | (c & 0x3F));
    }
    else if (c < 0x10000)
    {
        key += static_cast<char>(0xE0 | (c >> 12));
        key += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        key += static_cast<char>(0x80 | (c & 0x3F));
    }
    else
    {
        key += static_cast<char>(0xF0 | (c >> 18));
        key += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        key += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        key += static_cast<char>(0x80 | (c & 0x3F));
    }
}
} // namespace

// The key is the base letters, then, only when some folded character is not
// its own base letter, a 0 and the folded characters. A base letter is always
// below the accented letters folded onto it, so a text without accents sorts
// first among texts of the same base letters, as the comparison has it.
void KxSortKeyUtf8(std::string_view text, std::string& key)
{
    key.clear();
    key.reserve(text.size() + 1);
    bool accents = false;
    for (size_t pos = 0; pos < text.size();)
    {
        const unsigned char x = static_cast<unsigned char>(text[pos]);
        if (x < 0x80)
        {
            key += static_cast<char>(((x >= 'A' && x <= 'Z') ? x + 32 : x) + 1);
            ++pos;
            continue;
        }
        const char32_t folded = KxFoldChar(NextUtf8(text, pos));
        const char32_t base = BaseLetter(folded);
        accents = accents || base != folded;
        AppendKeyChar(key, base);
    }
    if (!accents)
        return;
    key += '\0';
    for (size_t pos = 0; pos < text.size();)
        AppendKeyChar(key, KxFoldChar(NextUtf8(text, pos)));
}

bool KxLikeUtf8(std::string_view pattern, std::string_view text, char32_t escape)
{
    return LikeAt(pattern, 0, text, 0, escape, 0);
}
