/*
 * Writes an XML document into a memory buffer that goes to a CKxSafeFileWriter in blocks, and asks
 * for the finished file to be put in place only when Close commits it. The start-tag family ends
 * in StartTag, which puts the name on a stack that EndElement takes it from; the leaf family ends
 * in LeafElement, which leaves the stack alone. Values pass through Carriable, which can replace
 * characters XML forbids, and then through AppendEscaped. While m_file is null nothing is written,
 * so callers may go on after a failed Open; a write error is kept until Close reports it.
 */
#include "core/xml/KxXMLFile.h"

#include "core/base/KxFileUtil.h"
#include "bridge/KxUtf8.h"

#include <cstdio>

namespace {
const char kHex[] = "0123456789ABCDEF";
// A threshold, not an upper limit: the size is checked after appending, so the buffer can exceed
// it by the last text added.
constexpr size_t kFlushSize = 64 * 1024;

// Writes exactly the given number of hex digits, highest first, with leading zeros; higher digits
// would be lost, so the caller picks a sufficient width. Code 0x20AC with 4 digits takes the
// shifts 12, 8, 4 and 0 and gives "&#x20AC;"; code 9 with 2 digits gives "&#x09;".
void AppendReference(std::string& out, unsigned long code, int digits)
{
    out += "&#x";
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
        out += kHex[(code >> shift) & 0xF];
    out += ';';
}
} // namespace

// The range is tested before the cast: unsigned long may be wider than char32_t, and a cut-off
// value could otherwise pass for a valid character.
bool KxIsXmlChar(unsigned long code) { return code <= KxUtf8::kLast && KxUtf8::IsXmlChar(static_cast<char32_t>(code)); }

namespace {
// Whether every character of the text can stand in an XML document (two
// surrogate halves in order are one character).
bool AllXmlChars(const wchar_t* p, size_t n)
{
    for (size_t i = 0; i < n; ++i)
    {
        const unsigned long c = static_cast<unsigned long>(p[i]);
        // The bulk of all texts lies in this range and needs no closer look; control characters,
        // surrogates and everything above go through the tests below.
        if (c >= 0x20 && c < 0xD800)
            continue;
        // A pair counts as fine here although it is two units, because AppendEscaped later joins
        // it into one reference.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && p[i + 1] >= 0xDC00 && p[i + 1] <= 0xDFFF)
        {
            ++i;
            continue;
        }
        if (!KxIsXmlChar(c))
            return false;
    }
    return true;
}
} // namespace

// Copies only when something has to change: out stays empty until the first change, then takes the
// part before it and every later character. Each forbidden character becomes one blank. The
// counter is added to, not reset, so the caller sets it to zero first; joined pairs are not
// counted.
CString KxXmlCarriable(const CString& text, size_t* replaced)
{
    static_assert(sizeof(wchar_t) >= 4, "a text holds every character in one unit");
    const wchar_t* p = text.wc_str();
    const size_t n = text.length();
    std::wstring out;
    bool changed = false;
    for (size_t i = 0; i < n; ++i)
    {
        const unsigned long c = static_cast<unsigned long>(p[i]);
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && p[i + 1] >= 0xDC00 && p[i + 1] <= 0xDFFF)
        {
            // One character held as two halves becomes that character: its
            // halves alone make no UTF-8.
            if (!changed)
            {
                out.assign(p, i);
                changed = true;
            }
            const unsigned long low = static_cast<unsigned long>(p[i + 1]);
            // Each half carries ten bits. For D83D DE00 the high half gives 0x3D << 10 = 0xF400,
            // the low half 0x200, and with 0x10000 the sum is 0x1F600.
            out += static_cast<wchar_t>(0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00));
            ++i;
            continue;
        }
        if (KxIsXmlChar(c))
        {
            if (changed)
                out += p[i];
            continue;
        }
        // The first change may come at either of two places, so both copy the unchanged beginning;
        // without it the text before position i would be missing.
        if (!changed)
        {
            out.assign(p, i);
            changed = true;
        }
        out += L' ';
        if (replaced)
            ++*replaced;
    }
    return changed ? CString(out) : text;
}

// Works on the text in place. The flag only selects which of the two blanking rules is handed to
// Mend, whose result is passed on.
bool KxMakeXmlCarriableUtf8(std::string& text, bool noncharacters)
{
    return KxUtf8::Mend(text, noncharacters ? KxUtf8::kBlankForPdf : KxUtf8::kBlankForXml);
}

// Opens nothing yet. Encoding 0 means UTF-8 and any other number ISO-8859-1; with noOutput set,
// Open creates no writer and m_file stays null.
CKxXMLFile::CKxXMLFile(int encoding, bool noOutput, int format)
    : m_encoding(encoding),
      m_noOutput(noOutput),
      m_format(format)
{
}

// Leaving the scope finishes and commits an open file just as an explicit Close would, but its
// result is lost. Call Close to learn of a failure, or Discard first when the file must not be put
// in place.
CKxXMLFile::~CKxXMLFile()
{
    // Close never throws; a failed write only keeps the old file in place.
    Close();
}

// The encoding matters only for U+0080 to U+00FF: U+00E4 becomes the bytes C3 A4 in UTF-8 but the
// single byte E4 in ISO-8859-1. Everything above U+00FF is written as a reference in both, so the
// output never needs a character that the declared encoding lacks.
void CKxXMLFile::AppendEscaped(std::string& out, const CString& text, int encoding, bool xmlCharsOnly)
{
    if (text.empty())
        return;
    // XML readers often drop text that is nothing but white space; as a reference the single blank
    // stands out from layout. Only a text of exactly one blank gets this treatment.
    if (text.length() == 1 && text[0] == ' ')
    {
        out += "&#x20;";
        return;
    }
    const bool utf8 = encoding == 0;
    const wchar_t* p = text.wc_str();
    const size_t n = text.length();
    // Printable ASCII that needs no reference, the bulk of every text.
    const auto plain = [](wchar_t c) {
        return c >= 0x20 && c < 0x80 && c != '&' && c != '<' && c != '>' && c != '"' && c != '\'';
    };
    for (size_t i = 0; i < n; ++i)
    {
        // A run of such characters goes in at once.
        size_t end = i;
        while (end < n && plain(p[end]))
            ++end;
        if (end > i)
        {
            const size_t at = out.size();
            out.resize(at + (end - i));
            for (size_t k = i; k < end; ++k)
                out[at + (k - i)] = static_cast<char>(p[k]);
            // The loop's own ++i then lands on end, the first character that is not plain.
            i = end - 1;
            continue;
        }
        unsigned long c = static_cast<unsigned long>(p[i]);
        // A character XML cannot carry (a control character, a surrogate
        // half alone, U+FFFE, U+FFFF) becomes a blank: every reader refuses
        // a document that holds it, even as a reference.
        const bool pair = KxUtf8::IsHighHalf(static_cast<char32_t>(c)) && i + 1 < n &&
                          KxUtf8::IsLowHalf(static_cast<char32_t>(p[i + 1]));
        // The pair test must come along here, since each half alone is no XML character and would
        // be blanked. TAB and line ends are XML characters and reach the next branch as
        // references; written raw in an attribute, a reader would turn them into blanks.
        if (xmlCharsOnly && !pair && !KxIsXmlChar(c))
            out += ' ';
        else if (c < 0x20)
            AppendReference(out, c, 2);
        else if (c < 0x80)
        {
            // Quotes are escaped as well, so one routine serves both element text and attribute
            // values, which WriteAttribute puts in double quotes.
            switch (c)
            {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            default: out += static_cast<char>(c); break;
            }
        }
        else if (c < 0x100)
        {
            // ISO-8859-1 numbers its characters like Unicode up to U+00FF, so the code itself is
            // the byte.
            if (utf8)
                KxUtf8::Append(out, static_cast<char32_t>(c));
            else
                out += static_cast<char>(c);
        }
        else if (c < 0x10000)
        {
            // A surrogate pair held as two units is one character: it gets
            // one reference, like any character above U+FFFF.
            if (pair)
            {
                // The increment inside the call consumes the low half, which would otherwise be
                // written again as a character of its own. Codes up to 0xFFFFF fit five digits;
                // U+10FFFF needs six.
                const char32_t code = KxUtf8::JoinHalves(static_cast<char32_t>(c), static_cast<char32_t>(p[++i]));
                AppendReference(out, code, code > 0xFFFFF ? 6 : 5);
                continue;
            }
            AppendReference(out, c, 4);
        }
        else
        {
            // Characters above U+FFFF: one reference of five or six digits.
            AppendReference(out, c, c > 0xFFFFF ? 6 : 5);
        }
    }
}

std::string CKxXMLFile::Escape(const CString& text, int encoding, bool xmlCharsOnly)
{
    std::string out;
    AppendEscaped(out, text, encoding, xmlCharsOnly);
    return out;
}

bool CKxXMLFile::Open(const CString& path)
{
    // A second Open while a file is open is refused and leaves the running document untouched.
    if (m_file)
        return false;
    // With noOutput the result is false too, so false alone does not mean an error.
    if (!m_noOutput)
    {
        auto file = std::make_unique<CKxSafeFileWriter>();
        m_failed = false;
        m_errorText.clear();
        m_errorNumber = 0;
        m_buffer.clear();
        // m_file is set only after Create succeeded; every write method takes a non-null m_file as
        // "open".
        if (file->Create(path))
            m_file = std::move(file);
        else
        {
            // The local writer goes away at the end of this block, so its error has to be fetched
            // now.
            m_errorText = file->GetErrorText();
            m_errorNumber = file->GetErrorNumber();
        }
    }
    if (m_file)
    {
        // No line end follows the declaration: WriteIndent puts the break before each tag, and the
        // compact format has none.
        if (m_encoding == 0)
            WriteRaw("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>");
        else
            WriteRaw("<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>");
    }
    return m_file != nullptr;
}

// The order matters: end tags and the last line break go into the buffer, the buffer goes to the
// writer, and only then may Commit run. False means either that no file was open or that it could
// not be written.
bool CKxXMLFile::Close()
{
    if (!m_file)
        return false;
    // Each call takes one name off the stack, so the loop ends, and the tags close from the
    // innermost outwards.
    while (!m_open.empty())
        EndElement();
    if (!(m_format & FormatCompact))
        WriteRaw("\r\n");
    FlushBuffer();
    // After a failed write Commit is not even tried, so an incomplete document is never committed.
    bool ok = !m_failed && m_file->Commit(m_backupPath);
    // An error text from an earlier write is kept, as it names the first cause; only a failure of
    // Commit itself still has to be fetched.
    if (!ok && m_errorText.empty())
    {
        m_errorText = m_file->GetErrorText();
        m_errorNumber = m_file->GetErrorNumber();
    }
    // The failure and its text outlive the writer and can be asked for until the next Open that
    // produces output resets them.
    m_failed = m_failed || !ok;
    m_file.reset();
    m_buffer.clear();
    return ok;
}

// Ends the document without committing it. The stack is emptied by hand because no end tags are
// written here; names left on it would be closed in the next document.
void CKxXMLFile::Discard()
{
    if (!m_file)
        return;
    m_file->Abandon();
    m_file.reset();
    m_buffer.clear();
    m_open.clear();
}

void CKxXMLFile::FlushBuffer()
{
    if (!m_file || m_buffer.empty())
        return;
    // Once a write has failed, later blocks are thrown away instead of tried, so the file gets no
    // gap in its middle and the first error stays.
    if (!m_failed && !m_file->Write(m_buffer.data(), m_buffer.size()))
    {
        m_failed = true;
        m_errorText = m_file->GetErrorText();
        m_errorNumber = m_file->GetErrorNumber();
    }
    // Emptied after a failure as well, so the buffer does not grow while the caller keeps writing.
    m_buffer.clear();
}

void CKxXMLFile::WriteChar(char c)
{
    if (!m_file)
        return;
    m_buffer += c;
    if (m_buffer.size() >= kFlushSize)
        FlushBuffer();
}

// The text goes in unescaped; element and attribute names come this way and must already be valid
// XML names in the file's encoding.
void CKxXMLFile::WriteRaw(const std::string& text)
{
    if (!m_file || text.empty())
        return;
    m_buffer += text;
    if (m_buffer.size() >= kFlushSize)
        FlushBuffer();
}

void CKxXMLFile::WriteEscaped(const CString& text)
{
    if (!m_file)
        return;
    // Escapes straight into the buffer, which spares a temporary string for each value.
    AppendEscaped(m_buffer, text, m_encoding);
    if (m_buffer.size() >= kFlushSize)
        FlushBuffer();
}

// The returned reference is either the value itself or m_carriable, which the next replacement
// overwrites, so it has to be used at once.
const CString& CKxXMLFile::Carriable(const CString& value, const std::string& element, const std::string& attribute)
{
    // Most values hold nothing to replace: they are checked, not copied.
    if (!(m_format & FormatXmlCharsOnly) || !m_file || AllXmlChars(value.wc_str(), value.length()))
        return value;
    size_t replaced = 0;
    m_carriable = KxXmlCarriable(value, &replaced);
    if (replaced == 0)
        return value;
    // One record per value, however many characters were replaced. m_open[1] is the element just
    // below the root: with a, b and c open it is "b". It stays empty while only the root is open.
    m_replacements.push_back(
        KxXmlReplacement{m_open.size() > 1 ? m_open[1] : std::string(), element, attribute, CString()});
    return m_carriable;
}

void CKxXMLFile::WriteAttribute(const std::string& element, const std::string& name, const CString& value)
{
    // Tested before the separating blank is written, so an omitted attribute leaves no trace in
    // the tag.
    if ((m_format & FormatOmitEmpty) && value.empty())
        return;
    WriteChar(' ');
    WriteRaw(name);
    WriteRaw("=\"");
    WriteEscaped(Carriable(value, element, name));
    WriteChar('"');
}

// The depth is the number of open elements, two blanks each. StartTag calls this before adding its
// name and EndElement after removing it, which puts both tags in the same column.
void CKxXMLFile::WriteIndent()
{
    if (m_format & FormatCompact)
        return;
    WriteRaw("\r\n");
    for (size_t i = 0; i < m_open.size(); ++i)
        WriteRaw("  ");
}

void CKxXMLFile::StartTag(const std::string& name, const Attr* attrs, size_t count)
{
    WriteIndent();
    WriteChar('<');
    WriteRaw(name);
    for (size_t i = 0; i < count; ++i)
        WriteAttribute(name, *attrs[i].name, *attrs[i].value);
    WriteChar('>');
    // Added only after the attributes, so a replacement in them is recorded under the enclosing
    // elements. Every StartTag needs its EndElement; Close supplies those still outstanding.
    m_open.push_back(name);
}

void CKxXMLFile::EndElement()
{
    // A surplus call is ignored and writes no stray end tag.
    if (m_open.empty())
        return;
    // The name is moved out first because pop_back destroys it, while the tag can be written only
    // after the depth has dropped.
    std::string name = std::move(m_open.back());
    m_open.pop_back();
    WriteIndent();
    WriteRaw("</");
    WriteRaw(name);
    WriteChar('>');
}

void CKxXMLFile::LeafElement(const std::string& name, const CString& text, const Attr* attrs, size_t count)
{
    // An empty text alone does not drop the element: one filled attribute keeps it. Without
    // attributes the loop does not run, allEmpty stays true and the element is left out.
    if ((m_format & FormatOmitEmpty) && text.empty())
    {
        bool allEmpty = true;
        for (size_t i = 0; i < count && allEmpty; ++i)
            allEmpty = attrs[i].value->empty();
        if (allEmpty)
            return;
    }
    WriteIndent();
    WriteChar('<');
    WriteRaw(name);
    for (size_t i = 0; i < count; ++i)
        WriteAttribute(name, *attrs[i].name, *attrs[i].value);
    if (text.empty())
    {
        WriteRaw("/>");
        return;
    }
    WriteChar('>');
    // Text and end tag follow without a break or indent, as added white space would become part of
    // the text. The empty attribute name marks a replacement made in the element's text.
    WriteEscaped(Carriable(text, name, std::string()));
    WriteRaw("</");
    WriteRaw(name);
    WriteChar('>');
}

// The start-tag family.

void CKxXMLFile::StartElement(const std::string& name) { StartTag(name, nullptr, 0); }

void CKxXMLFile::StartElementWithOneAttr(const std::string& name, const std::string& a1, const CString& v1)
{
    // Attr holds only pointers to the caller's strings; that is enough because StartTag writes
    // them out before it returns.
    const Attr a[] = {{&a1, &v1}};
    StartTag(name, a, 1);
}

void CKxXMLFile::StartElementWithTwoAttrs(const std::string& name, const std::string& a1, const CString& v1,
                                          const std::string& a2, const CString& v2)
{
    const Attr a[] = {{&a1, &v1}, {&a2, &v2}};
    // The count has to match the array: a larger one reads past its end, a smaller one drops
    // attributes.
    StartTag(name, a, 2);
}

void CKxXMLFile::StartElementWithThreeAttrs(const std::string& name, const std::string& a1, const CString& v1,
                                            const std::string& a2, const CString& v2, const std::string& a3,
                                            const CString& v3)
{
    const Attr a[] = {{&a1, &v1}, {&a2, &v2}, {&a3, &v3}};
    StartTag(name, a, 3);
}

void CKxXMLFile::StartElementWithFourAttrs(const std::string& name, const std::string& a1, const CString& v1,
                                           const std::string& a2, const CString& v2, const std::string& a3,
                                           const CString& v3, const std::string& a4, const CString& v4)
{
    const Attr a[] = {{&a1, &v1}, {&a2, &v2}, {&a3, &v3}, {&a4, &v4}};
    StartTag(name, a, 4);
}

void CKxXMLFile::StartElementWithFiveAttrs(const std::string& name, const std::string& a1, const CString& v1,
                                           const std::string& a2, const CString& v2, const std::string& a3,
                                           const CString& v3, const std::string& a4, const CString& v4,
                                           const std::string& a5, const CString& v5)
{
    const Attr a[] = {{&a1, &v1}, {&a2, &v2}, {&a3, &v3}, {&a4, &v4}, {&a5, &v5}};
    StartTag(name, a, 5);
}

void CKxXMLFile::StartElementWithSixAttrs(const std::string& name, const std::string& a1, const CString& v1,
                                          const std::string& a2, const CString& v2, const std::string& a3,
                                          const CString& v3, const std::string& a4, const CString& v4,
                                          const std::string& a5, const CString& v5, const std::string& a6,
                                          const CString& v6)
{
    // The attributes appear in array order. With FormatOmitEmpty and v2 and v5 empty, the tag
    // carries a1, a3, a4 and a6.
    const Attr a[] = {{&a1, &v1}, {&a2, &v2}, {&a3, &v3}, {&a4, &v4}, {&a5, &v5}, {&a6, &v6}};
    StartTag(name, a, 6);
}

void CKxXMLFile::StartElementWithSevenAttrs(const std::string& name, const std::string& a1, const CString& v1,
                                            const std::string& a2, const CString& v2, const std::string& a3,
                                            const CString& v3, const std::string& a4, const CString& v4,
                                            const std::string& a5, const CString& v5, const std::string& a6,
                                            const CString& v6, const std::string& a7, const CString& v7)
{
    // The names must differ from each other: XML allows an attribute once per tag, and StartTag
    // does not check it.
    const Attr a[] = {{&a1, &v1}, {&a2, &v2}, {&a3, &v3}, {&a4, &v4}, {&a5, &v5}, {&a6, &v6}, {&a7, &v7}};
    StartTag(name, a, 7);
}

void CKxXMLFile::StartElementWithEightAttrs(const std::string& name, const std::string& a1, const CString& v1,
                                            const std::string& a2, const CString& v2, const std::string& a3,
                                            const CString& v3, const std::string& a4, const CString& v4,
                                            const std::string& a5, const CString& v5, const std::string& a6,
                                            const CString& v6, const std::string& a7, const CString& v7,
                                            const std::string& a8, const CString& v8)
{
    const Attr a[] = {{&a1, &v1}, {&a2, &v2}, {&a3, &v3}, {&a4, &v4}, {&a5, &v5}, {&a6, &v6}, {&a7, &v7}, {&a8, &v8}};
    StartTag(name, a, 8);
}

void CKxXMLFile::StartElementWithNineAttrs(const std::string& name, const std::string& a1, const CString& v1,
                                           const std::string& a2, const CString& v2, const std::string& a3,
                                           const CString& v3, const std::string& a4, const CString& v4,
                                           const std::string& a5, const CString& v5, const std::string& a6,
                                           const CString& v6, const std::string& a7, const CString& v7,
                                           const std::string& a8, const CString& v8, const std::string& a9,
                                           const CString& v9)
{
    const Attr a[] = {{&a1, &v1}, {&a2, &v2}, {&a3, &v3}, {&a4, &v4}, {&a5, &v5},
                      {&a6, &v6}, {&a7, &v7}, {&a8, &v8}, {&a9, &v9}};
    StartTag(name, a, 9);
}

void CKxXMLFile::StartElementWithTenAttrs(const std::string& name, const std::string& a1, const CString& v1,
                                          const std::string& a2, const CString& v2, const std::string& a3,
                                          const CString& v3, const std::string& a4, const CString& v4,
                                          const std::string& a5, const CString& v5, const std::string& a6,
                                          const CString& v6, const std::string& a7, const CString& v7,
                                          const std::string& a8, const CString& v8, const std::string& a9,
                                          const CString& v9, const std::string& a10, const CString& v10)
{
    const Attr a[] = {{&a1, &v1}, {&a2, &v2}, {&a3, &v3}, {&a4, &v4}, {&a5, &v5},
                      {&a6, &v6}, {&a7, &v7}, {&a8, &v8}, {&a9, &v9}, {&a10, &v10}};
    StartTag(name, a, 10);
}

// The leaf family.

void CKxXMLFile::WriteElement(const std::string& name, const CString& text) { LeafElement(name, text, nullptr, 0); }

void CKxXMLFile::WriteElementWithOneAttr(const std::string& name, const CString& text, const std::string& a1,
                                         const CString& v1)
{
    const Attr a[] = {{&a1, &v1}};
    // LeafElement closes the tag itself, so no EndElement may follow; it would close the enclosing
    // element instead.
    LeafElement(name, text, a, 1);
}

void CKxXMLFile::WriteElementWithTwoAttrs(const std::string& name, const CString& text, const std::string& a1,
                                          const CString& v1, const std::string& a2, const CString& v2)
{
    const Attr a[] = {{&a1, &v1}, {&a2, &v2}};
    LeafElement(name, text, a, 2);
}

void CKxXMLFile::WriteElementWithThreeAttrs(const std::string& name, const CString& text, const std::string& a1,
                                            const CString& v1, const std::string& a2, const CString& v2,
                                            const std::string& a3, const CString& v3)
{
    const Attr a[] = {{&a1, &v1}, {&a2, &v2}, {&a3, &v3}};
    LeafElement(name, text, a, 3);
}

void CKxXMLFile::WriteElementWithFourAttrs(const std::string& name, const CString& text, const std::string& a1,
                                           const CString& v1, const std::string& a2, const CString& v2,
                                           const std::string& a3, const CString& v3, const std::string& a4,
                                           const CString& v4)
{
    const Attr a[] = {{&a1, &v1}, {&a2, &v2}, {&a3, &v3}, {&a4, &v4}};
    // With FormatOmitEmpty, an empty text and only v3 filled, this gives a self-closing tag with
    // a3 alone.
    LeafElement(name, text, a, 4);
}

void CKxXMLFile::WriteElementWithFiveAttrs(const std::string& name, const CString& text, const std::string& a1,
                                           const CString& v1, const std::string& a2, const CString& v2,
                                           const std::string& a3, const CString& v3, const std::string& a4,
                                           const CString& v4, const std::string& a5, const CString& v5)
{
    const Attr a[] = {{&a1, &v1}, {&a2, &v2}, {&a3, &v3}, {&a4, &v4}, {&a5, &v5}};
    LeafElement(name, text, a, 5);
}

void CKxXMLFile::WriteElementWithSixAttrs(const std::string& name, const CString& text, const std::string& a1,
                                          const CString& v1, const std::string& a2, const CString& v2,
                                          const std::string& a3, const CString& v3, const std::string& a4,
                                          const CString& v4, const std::string& a5, const CString& v5,
                                          const std::string& a6, const CString& v6)
{
    const Attr a[] = {{&a1, &v1}, {&a2, &v2}, {&a3, &v3}, {&a4, &v4}, {&a5, &v5}, {&a6, &v6}};
    // Text and attribute values may both be replaced by Carriable; each is written before the next
    // is fetched, so sharing m_carriable does no harm.
    LeafElement(name, text, a, 6);
}
