// The program's one UTF-8 encoder and decoder. Header only and built on the
// standard library alone, so that every layer reaches it: the bridge for
// file and machine names, the database layer for the texts it stores, the
// XML reader and writer, the spreadsheets and the printed reports.
//
// Each caller names its policy:
// - Hold: what the target can hold. A character it cannot hold becomes a
//   blank (Xml, XmlNoNoncharacters), or U+FFFD (Scalar).
// - Bad: what a byte sequence that is no character gives: a refusal (the
//   decoding stops and says where), U+FFFD, a blank, or the Windows-1252
//   characters of its bytes.
// - joinHalves: two surrogate halves in order (a text held in UTF-16 units,
//   or their UTF-8 encodings one after the other, ED A0-AF xx ED B0-BF xx)
//   are the one character they stand for.
//
// A bad sequence is counted as the decoder meets it: a lead byte with all
// the continuation bytes it asks for is one sequence, even when its form is
// wrong (overlong, a surrogate half, beyond U+10FFFF); any other byte that
// begins no character (a continuation byte alone, a lead cut short, FE, FF)
// is one byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace KxUtf8 {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kLast = 0x10FFFF;

constexpr bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }
constexpr bool IsHighHalf(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
constexpr bool IsLowHalf(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
constexpr char32_t JoinHalves(char32_t high, char32_t low)
{
    return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
}

// U+FDD0 to U+FDEF and the last two code points of every plane.
constexpr bool IsNoncharacter(char32_t c)
{
    return c <= kLast && ((c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE);
}

// What an XML document can hold: tab, line feed, carriage return and every
// code point from U+0020 on but the surrogate halves, U+FFFE and U+FFFF.
constexpr bool IsXmlChar(char32_t c)
{
    if (c < 0x20)
        return c == '\t' || c == '\n' || c == '\r';
    return !IsSurrogate(c) && c != 0xFFFE && c != 0xFFFF && c <= kLast;
}

// What a target can hold.
enum class Hold : std::uint8_t
{
    // Every code point, a surrogate half alone too (written as its three
    // bytes): a store that gives back what it was given.
    Anything,
    // Every Unicode scalar value: no surrogate half alone. What is not one
    // becomes U+FFFD.
    Scalar,
    // What an XML document can hold (IsXmlChar); anything else becomes a
    // blank.
    Xml,
    // The same without any noncharacter: a PDF's text refuses them.
    XmlNoNoncharacters,
};

// What a byte sequence that is no character gives when decoding.
enum class Bad : std::uint8_t
{
    Refuse, // the decoding stops there and says where
    Replace, // U+FFFD
    Blank, // ' '
    // A byte that begins no sequence or a sequence cut short is read as its
    // Windows-1252 character (a mislabelled 8-bit text still reads); a whole
    // sequence of a wrong form gives U+FFFD.
    Windows1252,
};

struct Policy
{
    Hold hold;
    Bad bad;
    bool joinHalves;
};

// The named policies the program uses.
// Every code point kept as it stands, surrogate halves too, one by one: a
// store that gives back exactly what it was given (the logbook), and texts
// a later step makes fit for their target.
constexpr Policy kKeep{Hold::Anything, Bad::Replace, false};
// File names, machine names: Unicode scalar values, U+FFFD for the rest.
constexpr Policy kScalar{Hold::Scalar, Bad::Replace, true};
// XML documents (spreadsheets among them): a blank for what they cannot hold.
constexpr Policy kBlankForXml{Hold::Xml, Bad::Blank, true};
// The text of a PDF: a blank for noncharacters too.
constexpr Policy kBlankForPdf{Hold::XmlNoNoncharacters, Bad::Blank, true};
// Only well-formed UTF-8 of scalar values is read; anything else is refused.
constexpr Policy kRefuse{Hold::Scalar, Bad::Refuse, false};
// Text of unknown origin: what is no UTF-8 is read as Windows-1252. Encoded
// surrogate halves are given as they are, for a later step to join.
constexpr Policy kWindows1252{Hold::Anything, Bad::Windows1252, false};
// The same where the text is kept as Unicode scalar values (the user's
// settings file): a surrogate half alone gives U+FFFD as well.
constexpr Policy kWindows1252Scalar{Hold::Scalar, Bad::Windows1252, false};

// The Windows-1252 character of a byte; the five bytes it leaves unassigned
// stand for the C1 control of their number.
constexpr char32_t FromWindows1252(unsigned char b)
{
    constexpr char16_t kHigh[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                    0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
    return b >= 0x80 && b <= 0x9F ? kHigh[b - 0x80] : b;
}

// Whether the target holds the character.
constexpr bool Holds(Hold hold, char32_t c)
{
    switch (hold)
    {
    case Hold::Anything: return c <= kLast;
    case Hold::Scalar: return c <= kLast && !IsSurrogate(c);
    case Hold::Xml: return IsXmlChar(c);
    case Hold::XmlNoNoncharacters: return IsXmlChar(c) && !IsNoncharacter(c);
    }
    return false;
}

// What stands for a character the target cannot hold.
constexpr char32_t Unheld(Hold hold)
{
    return hold == Hold::Xml || hold == Hold::XmlNoNoncharacters ? U' ' : kReplacement;
}

// The character a policy makes of a code point: itself when held, else
// what stands for it.
constexpr char32_t Held(const Policy& policy, char32_t c) { return Holds(policy.hold, c) ? c : Unheld(policy.hold); }

// The number of bytes of a code point (up to U+10FFFF; a surrogate half
// takes three).
constexpr std::size_t Length(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

// Writes the bytes of a code point up to U+10FFFF at out; answers the end.
inline char* Put(char32_t c, char* out)
{
    if (c < 0x80)
        *out++ = static_cast<char>(c);
    else if (c < 0x800)
    {
        *out++ = static_cast<char>(0xC0 | (c >> 6));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    else if (c < 0x10000)
    {
        *out++ = static_cast<char>(0xE0 | (c >> 12));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    else
    {
        *out++ = static_cast<char>(0xF0 | (c >> 18));
        *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// Appends a code point up to U+10FFFF.
inline void Append(std::string& out, char32_t c)
{
    char bytes[4];
    out.append(bytes, static_cast<std::size_t>(Put(c, bytes) - bytes));
}

// Walks a text of code points (wchar_t, char32_t or char16_t units) as the
// policy reads it: two halves in order joined where asked, every character
// the target cannot hold replaced. Calls emit with each character.
template <class Unit, class Emit>
inline void ForEach(const Unit* units, std::size_t n, const Policy& policy, Emit&& emit)
{
    for (std::size_t i = 0; i < n; ++i)
    {
        char32_t c = static_cast<char32_t>(units[i]);
        if (policy.joinHalves && IsHighHalf(c) && i + 1 < n && IsLowHalf(static_cast<char32_t>(units[i + 1])))
            c = JoinHalves(c, static_cast<char32_t>(units[++i]));
        emit(Held(policy, c));
    }
}

// The length in UTF-8 of a text of code points under the policy.
template <class Unit>
inline std::size_t EncodedLength(const Unit* units, std::size_t n, const Policy& policy)
{
    std::size_t length = 0;
    ForEach(units, n, policy, [&](char32_t c) { length += Length(c); });
    return length;
}

// Writes a text of code points at out under the policy (room measured by
// EncodedLength); answers the end.
template <class Unit>
inline char* Put(const Unit* units, std::size_t n, const Policy& policy, char* out)
{
    ForEach(units, n, policy, [&](char32_t c) { out = Put(c, out); });
    return out;
}

// Appends a text of code points under the policy.
template <class Unit>
inline void Append(std::string& out, const Unit* units, std::size_t n, const Policy& policy)
{
    ForEach(units, n, policy, [&](char32_t c) { Append(out, c); });
}

template <class Unit>
inline std::string Encode(std::basic_string_view<Unit> text, const Policy& policy)
{
    std::string out;
    out.reserve(text.size());
    Append(out, text.data(), text.size(), policy);
    return out;
}

// One step of decoding.
struct Step
{
    enum Fault : std::uint8_t
    {
        None,
        Overlong, // a longer form than the code point needs (C0 80, E0 81 81)
        Surrogate, // the encoding of a surrogate half (ED A0 80) not joined
        BeyondLast, // beyond U+10FFFF (F4 90 80 80, five- and six-byte forms)
        CutShort, // a lead byte without all its continuation bytes
        NoLead, // a continuation byte alone, FE or FF
    };
    char32_t code = 0; // the code point read; a lead byte's value on CutShort and NoLead
    std::size_t length = 1; // the bytes taken
    Fault fault = None;

    bool Ok() const { return fault == None; }
};

// Reads the sequence at bytes[i] (i < n), as it stands: no policy applies
// but the joining of two encoded halves in order, where asked.
inline Step Next(const unsigned char* bytes, std::size_t n, std::size_t i, bool joinHalves)
{
    Step s;
    const unsigned char lead = bytes[i];
    s.code = lead;
    if (lead < 0x80)
        return s;
    std::size_t extra;
    char32_t code;
    if (lead >= 0xC0 && lead <= 0xDF)
        extra = 1, code = lead & 0x1Fu;
    else if (lead >= 0xE0 && lead <= 0xEF)
        extra = 2, code = lead & 0x0Fu;
    else if (lead >= 0xF0 && lead <= 0xF7)
        extra = 3, code = lead & 0x07u;
    else if (lead >= 0xF8 && lead <= 0xFB)
        extra = 4, code = lead & 0x03u;
    else if (lead >= 0xFC && lead <= 0xFD)
        extra = 5, code = lead & 0x01u;
    else
    {
        s.fault = Step::NoLead;
        return s;
    }
    for (std::size_t k = 1; k <= extra; ++k)
    {
        if (i + k >= n || (bytes[i + k] & 0xC0) != 0x80)
        {
            s.fault = Step::CutShort;
            return s;
        }
        code = (code << 6) | (bytes[i + k] & 0x3Fu);
    }
    constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000, 0x200000, 0x4000000};
    s.code = code;
    s.length = extra + 1;
    if (code < kLeast[extra])
        s.fault = Step::Overlong;
    else if (code > kLast)
        s.fault = Step::BeyondLast;
    else if (IsSurrogate(code))
    {
        s.fault = Step::Surrogate;
        if (joinHalves && IsHighHalf(code) && i + 3 < n)
        {
            const Step low = Next(bytes, n, i + 3, false);
            if (low.fault == Step::Surrogate && IsLowHalf(low.code))
            {
                s.code = JoinHalves(code, low.code);
                s.length = 6;
                s.fault = Step::None;
            }
        }
    }
    return s;
}

// The character a policy makes of a step (Refuse aside): the code point
// read, or what stands for a bad sequence, each time under the target's
// hold. A surrogate half alone is a character where the target holds one.
inline char32_t CharOf(const Step& s, const Policy& policy)
{
    if (s.Ok() || (s.fault == Step::Surrogate && Holds(policy.hold, s.code)))
        return Held(policy, s.code);
    switch (policy.bad)
    {
    case Bad::Blank: return U' ';
    case Bad::Windows1252:
        if (s.fault == Step::CutShort || s.fault == Step::NoLead)
            return Held(policy, FromWindows1252(static_cast<unsigned char>(s.code)));
        return Held(policy, kReplacement);
    default: return Held(policy, kReplacement);
    }
}

// Decodes UTF-8 under the policy, calling emit with each character. Answers
// true when every sequence was well-formed (a surrogate half alone counts
// as well-formed where the target holds one); with Bad::Refuse the decoding
// stops at the first that is not, and at gets where it begins.
template <class Emit>
inline bool Decode(std::string_view text, const Policy& policy, Emit&& emit, std::size_t* at = nullptr)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    bool wellFormed = true;
    for (std::size_t i = 0; i < n;)
    {
        // ASCII, the bulk of every text, needs no look further.
        if (bytes[i] < 0x80)
        {
            emit(Held(policy, bytes[i]));
            ++i;
            continue;
        }
        const Step s = Next(bytes, n, i, policy.joinHalves);
        const bool ok = s.Ok() || (s.fault == Step::Surrogate && Holds(policy.hold, s.code));
        if (!ok)
        {
            if (at && wellFormed)
                *at = i;
            wellFormed = false;
            if (policy.bad == Bad::Refuse)
                return false;
        }
        emit(CharOf(s, policy));
        i += s.length;
    }
    return wellFormed;
}

// Decodes UTF-8 into code points; false (and out up to the refused
// sequence) where the policy refuses one.
inline bool Decode(std::string_view text, const Policy& policy, std::u32string& out, std::size_t* at = nullptr)
{
    return Decode(
        text, policy, [&](char32_t c) { out += c; }, at);
}

// The same bytes as UTF-8 the target holds: decoded under the policy and
// encoded again (Refuse aside). Answers whether anything changed.
inline bool Mend(std::string& text, const Policy& policy)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::string out;
    bool changed = false;
    for (std::size_t i = 0; i < n;)
    {
        // Printable ASCII, the bulk of every text, stays as it is.
        if (bytes[i] >= 0x20 && bytes[i] < 0x80)
        {
            if (changed)
                out += static_cast<char>(bytes[i]);
            ++i;
            continue;
        }
        const Step s = Next(bytes, n, i, policy.joinHalves);
        const char32_t c = CharOf(s, policy);
        const bool same = c == s.code && Length(c) == s.length;
        if (!same && !changed)
        {
            out.assign(text, 0, i);
            changed = true;
        }
        if (same && changed)
            out.append(text, i, s.length);
        else if (!same)
            Append(out, c);
        i += s.length;
    }
    if (changed)
        text.swap(out);
    return changed;
}

// Where the character that holds the byte at (at most the text's size)
// begins: at itself unless it is a continuation byte, then the nearest
// byte before it that is none. A text cut there is not cut in a character.
inline std::size_t StartOfCharacter(std::string_view text, std::size_t at)
{
    while (at > 0 && at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
        --at;
    return at;
}

} // namespace KxUtf8
