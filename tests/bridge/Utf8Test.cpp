// The one UTF-8 codec: each policy over the sequences that tell them apart.
#include "bridge/KxUtf8.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {
// Bytes as two-digit hex with a space after each, "ü" giving "C3 BC ", so a failed comparison
// shows the bytes even where they are not valid UTF-8. The loop variable must stay unsigned: a
// signed char of 0xC3 would be widened to FFFFFFC3 and cut off by the four-byte buffer.
std::string Hex(const std::string& bytes)
{
    std::string out;
    char b[4];
    for (unsigned char c : bytes)
    {
        std::snprintf(b, sizeof b, "%02X ", c);
        out += b;
    }
    return out;
}

// Code points as hex numbers, so that surrogate halves and control characters, which cannot be
// printed, can still be told apart in a failure. Eight digits, the space and the terminator fit
// the twelve bytes.
std::string Codes(const std::u32string& text)
{
    std::string out;
    char b[12];
    for (char32_t c : text)
    {
        std::snprintf(b, sizeof b, "%X ", static_cast<unsigned>(c));
        out += b;
    }
    return out;
}

// Tells the policies apart by address, not by content, for use in failure messages. It therefore
// needs a reference to the KxUtf8 constant itself: a copy would match nothing and come out under
// the last name.
const char* Name(const KxUtf8::Policy& p)
{
    if (&p == &KxUtf8::kKeep)
        return "keep";
    if (&p == &KxUtf8::kScalar)
        return "scalar";
    if (&p == &KxUtf8::kBlankForXml)
        return "blank for XML";
    if (&p == &KxUtf8::kBlankForPdf)
        return "blank for PDF";
    if (&p == &KxUtf8::kRefuse)
        return "refuse";
    return "Windows-1252";
}
} // namespace

// Bytes decoded under each policy: what comes out, whether the bytes were
// well-formed, and for a refusal where the refused sequence begins.
TEST(Utf8Codec, EachPolicyDecodesTheEdgeSequencesAsItSays)
{
    using namespace KxUtf8;
    struct Case
    {
        const char* what;
        std::string bytes;
        // Held by reference because Name() compares addresses.
        const Policy& policy;
        // With a refusal this is the text decoded before the refused sequence: "ab" for
        // "ab\xE0\x81\x81".
        std::u32string expected;
        // Stays true when well-formed characters are merely blanked, as in the rows for controls.
        // A half alone counts as well-formed under kKeep and kWindows1252, but not under kScalar
        // or kBlankForXml.
        bool wellFormed;
        // Byte offset of the refused sequence; compared only in the rows whose policy refuses.
        size_t at = 0;
    };
    const Case cases[] = {
        {"plain text", "Fl\xC3\xBCgel \xE2\x82\xAC \xF0\x9F\x98\x80", kRefuse, U"Flügel € \U0001F600", true},
        {"the last code point", "\xF4\x8F\xBF\xBF", kScalar, U"\U0010FFFF", true},
        // Refuse: every malformed kind, and where it begins.
        {"overlong three bytes", "ab\xE0\x81\x81", kRefuse, U"ab", false, 2},
        {"overlong NUL", "a\xC0\x80", kRefuse, U"a", false, 1},
        {"overlong four bytes", "\xF0\x80\x80\xAF", kRefuse, U"", false, 0},
        {"an encoded surrogate half", "x\xED\xA0\x80", kRefuse, U"x", false, 1},
        {"encoded halves are not joined when refusing", "\xED\xA0\xBD\xED\xB8\x80", kRefuse, U"", false, 0},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", kRefuse, U"", false, 0},
        {"a five-byte form", "\xF8\x88\x80\x80\x80", kRefuse, U"", false, 0},
        {"cut short at the end", "ok\xE2\x82", kRefuse, U"ok", false, 2},
        {"cut short by ASCII", "\xE2\x82z", kRefuse, U"", false, 0},
        {"a continuation byte alone", "a\x80", kRefuse, U"a", false, 1},
        {"FF", "\xFF", kRefuse, U"", false, 0},
        // Join: encoded halves in order are one character; alone they are not.
        {"encoded halves joined", "a\xED\xA0\xBD\xED\xB8\x80z", kScalar, U"a\U0001F600z", true},
        {"the last pair", "\xED\xAF\xBF\xED\xBF\xBF", kScalar, U"\U0010FFFF", true},
        {"a high half alone", "a\xED\xA0\xBDz", kScalar, U"a\uFFFDz", false, 1},
        {"a low half before a high one", "\xED\xB8\x80\xED\xA0\xBD", kScalar, U"\uFFFD\uFFFD", false, 0},
        {"a high half cut off its low one", "\xED\xA0\xBD\xED\xB8", kScalar, U"\uFFFD\uFFFD\uFFFD", false, 0},
        // Replace: one U+FFFD for a whole sequence of a wrong form, one
        // for each byte that begins nothing.
        {"overlong replaced once", "\xE0\x81\x81", kScalar, U"\uFFFD", false},
        {"cut short, byte by byte", "\xF0\x9F\x98z", kScalar, U"\uFFFD\uFFFD\uFFFDz", false},
        {"a half alone kept", "\xED\xB0\x80", kKeep, U"\xDC00", true},
        {"controls and noncharacters kept", "\x01\xEF\xBF\xBE", kKeep, U"\x01\uFFFE", true},
        // Blank: what an XML document cannot hold, and bad bytes.
        {"controls blanked, tab and breaks kept", "a\x01\x1F\t\r\nb", kBlankForXml, U"a  \t\r\nb", true},
        {"U+FFFE and U+FFFF blanked", "\xEF\xBF\xBE\xEF\xBF\xBF", kBlankForXml, U"  ", true},
        {"plane noncharacters stay in XML", "\xF0\x9F\xBF\xBE\xEF\xB7\x90", kBlankForXml, U"\U0001FFFE\uFDD0", true},
        {"a half alone blanked", "\xED\xA0\x80", kBlankForXml, U" ", false},
        {"halves joined, not blanked", "\xED\xA0\xBD\xED\xB8\x80", kBlankForXml, U"\U0001F600", true},
        {"overlong blanked once", "a\xE0\x81\x81z", kBlankForXml, U"a z", false},
        {"bad bytes blanked each", "\x80\xFE", kBlankForXml, U"  ", false},
        {"noncharacters of every plane blanked for a PDF",
         "\xF0\x9F\xBF\xBE\xF0\x9F\xBF\xBF\xF4\x8F\xBF\xBE\xEF\xB7\x90\xEF\xB7\xAF\xEF\xBF\xBE", kBlankForPdf,
         U"      ", true},
        {"next to the noncharacters kept for a PDF", "\xEF\xB7\x8F\xEF\xB7\xB0\xF0\x9F\xBF\xBD", kBlankForPdf,
         U"\uFDCF\uFDF0\U0001FFFD", true},
        // Windows-1252: bytes that begin nothing read as that code page.
        {"an 8-bit text", "M\xFCller \x80 \x81", kWindows1252, U"Müller € \x81", false},
        {"cut short: the lead as a character", "\xE2\x82", kWindows1252, U"â‚", false},
        {"a whole wrong form: U+FFFD", "\xC0\x80", kWindows1252, U"\uFFFD", false},
        {"a half alone is given as it is", "\xED\xA0\xBD", kWindows1252, U"\xD83D", true},
    };
    for (const Case& c : cases)
    {
        std::u32string out;
        // No row expects 99 (the largest offset is 2), so a refusal that leaves the offset unset
        // fails the check below.
        size_t at = 99;
        const bool wellFormed = Decode(c.bytes, c.policy, out, &at);
        EXPECT_EQ(Codes(out), Codes(c.expected)) << c.what << " (" << Name(c.policy) << ")";
        EXPECT_EQ(wellFormed, c.wellFormed) << c.what;
        if (c.policy.bad == Bad::Refuse && !c.wellFormed)
        {
            EXPECT_EQ(at, c.at) << c.what;
        }
    }
}

// Code points encoded under each policy, from wide units (pairs of halves
// among them) and from bytes mended in place.
TEST(Utf8Codec, EachPolicyEncodesWhatItsTargetHolds)
{
    using namespace KxUtf8;
    struct Case
    {
        const char* what;
        // One unit per element, which may also be a surrogate half or a value above U+10FFFF; the
        // policy decides what becomes of those.
        std::u32string text;
        const Policy& policy;
        std::string expected;
    };
    const Case cases[] = {
        {"every length", U"A\u00E9\u20AC\U0001F600\U0010FFFF", kScalar,
         "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF"},
        {"halves in order joined", U"a\xD83D\xDE00z", kScalar, "a\xF0\x9F\x98\x80z"},
        {"halves kept one by one", U"a\xD83D\xDE00z", kKeep, "a\xED\xA0\xBD\xED\xB8\x80z"},
        {"a half alone kept", U"a\xD83Dz", kKeep, "a\xED\xA0\xBDz"},
        {"beyond U+10FFFF replaced", U"a\x110000z", kKeep, "a\xEF\xBF\xBDz"},
        {"a half alone replaced", U"\xDE00\xD83D", kScalar, "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"controls kept outside documents", U"\x01\x7F", kScalar, "\x01\x7F"},
        {"controls blanked in XML", U"a\x01\x0B\x0C\tb", kBlankForXml, "a   \tb"},
        {"a half alone and U+FFFF blanked in XML", U"\xD800\uFFFF\U0001FFFE", kBlankForXml, "  \xF0\x9F\xBF\xBE"},
        {"noncharacters blanked for a PDF", U"\uFDD0\U0001FFFE\U0010FFFF\uFFFD", kBlankForPdf, "   \xEF\xBF\xBD"},
    };
    for (const Case& c : cases)
    {
        const std::string fromUnits = Encode(std::u32string_view(c.text), c.policy);
        EXPECT_EQ(Hex(fromUnits), Hex(c.expected)) << c.what << " (" << Name(c.policy) << ")";
        // The second way to encode: measure first, then write into a buffer of exactly that size.
        // Put() returns the end of what it wrote, so the comparison shows that both calls join,
        // replace and blank alike. Two lone halves under kScalar, for example, measure 6 bytes, EF
        // BF BD twice.
        std::string wide(EncodedLength(c.text.data(), c.text.size(), c.policy), '\0');
        EXPECT_EQ(Put(c.text.data(), c.text.size(), c.policy, wide.data()), wide.data() + wide.size()) << c.what;
        EXPECT_EQ(Hex(wide), Hex(c.expected)) << c.what;
    }

    // Bytes repaired inside the string that holds them, which may shrink or grow: the joined pair
    // goes from 6 bytes to 4, "M\xFC" from 2 to 3.
    struct Mending
    {
        std::string bytes;
        const Policy& policy;
        std::string expected;
    };
    // In the second row the control character, the overlong sequence and the lone half give one
    // blank each, hence three blanks from seven bytes.
    const Mending mendings[] = {
        {"plain \xC3\xA4 text", kBlankForPdf, "plain \xC3\xA4 text"},
        {"a\x01\xE0\x81\x81\xED\xA0\x80z", kBlankForXml, "a   z"},
        {"\xED\xA0\xBD\xED\xB8\x80", kBlankForXml, "\xF0\x9F\x98\x80"},
        {"\xF0\x9F\xBF\xBE!", kBlankForPdf, " !"},
        {"M\xFC", kWindows1252, "M\xC3\xBC"},
    };
    for (const Mending& m : mendings)
    {
        std::string text = m.bytes;
        // Mend() has to report whether it changed the text. The expected answer follows from the
        // row itself: false for the first, whose bytes are already right, true for the others.
        EXPECT_EQ(KxUtf8::Mend(text, m.policy), m.bytes != m.expected) << Hex(m.bytes);
        EXPECT_EQ(Hex(text), Hex(m.expected)) << Hex(m.bytes);
    }
}
