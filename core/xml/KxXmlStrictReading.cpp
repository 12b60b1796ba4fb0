// The strict reading: every document read as XML reads it, through the
// expat library. Every file the program reads goes through it (the
// logbook's exchange files, the settings file, GPX files, reports' layouts,
// update information); a document that is not well-formed, or of a kind not
// read, is refused with its line and the reason.
#include "core/xml/KxXMLParser.h"

#include "core/xml/KxXmlText.h"
#include "core/StringIds.h"
#include "core/text/TextFill.h"
#include "core/text/Translator.h"
#include "platform/Ansi.h"

#include <expat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

using namespace KxXmlText;

namespace {
// The reference beginning with the "&" at s[at] is one XML reads: one of the
// five named entities or a number naming a character XML allows.
bool IsXmlReference(const std::string& s, size_t at)
{
    std::wstring c;
    size_t i = at;
    if (!ReadReference(reinterpret_cast<const unsigned char*>(s.data()), s.size(), i, c) || c.empty())
        return false;
    const unsigned long code = static_cast<unsigned long>(c.back());
    return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
           (code >= 0xE000 && code <= 0xFFFD) || code >= 0x10000;
}

// A start tag (from its "<"), read as far as it goes: its name, and the
// attribute whose value holds the byte at pos, with that value's bounds.
struct TagPlace
{
    std::string name;
    std::string attribute;
    size_t valueBegin = std::string::npos;
    size_t valueEnd = std::string::npos;
};

TagPlace ReadTagAt(const std::string& tag, size_t pos, std::map<std::string, std::string>* values = nullptr)
{
    TagPlace place;
    size_t i = 1;
    while (i < tag.size() && !IsBlank(tag[i]) && tag[i] != '>' && tag[i] != '/')
        ++i;
    place.name = tag.substr(1, i - 1);
    while (i < tag.size())
    {
        while (i < tag.size() && IsBlank(tag[i]))
            ++i;
        if (i >= tag.size() || tag[i] == '>' || tag[i] == '/')
            break;
        const size_t nameBegin = i;
        while (i < tag.size() && !IsBlank(tag[i]) && tag[i] != '=' && tag[i] != '>')
            ++i;
        const std::string attribute = tag.substr(nameBegin, i - nameBegin);
        while (i < tag.size() && IsBlank(tag[i]))
            ++i;
        if (i >= tag.size() || tag[i] != '=')
            break;
        ++i;
        while (i < tag.size() && IsBlank(tag[i]))
            ++i;
        if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\''))
            break;
        const char quote = tag[i++];
        const size_t begin = i;
        size_t end = tag.find(quote, begin);
        if (end == std::string::npos)
            end = tag.size();
        if (values)
            (*values)[attribute] = tag.substr(begin, end - begin);
        if (pos >= begin && pos <= end)
        {
            place.attribute = attribute;
            place.valueBegin = begin;
            place.valueEnd = end;
            break;
        }
        i = end + 1;
    }
    return place;
}

// Where the first reference of the tag that XML does not read begins, npos
// when every one reads.
size_t FirstBadReference(const std::string& tag)
{
    for (size_t at = tag.find('&'); at != std::string::npos; at = tag.find('&', at + 1))
        if (!IsXmlReference(tag, at))
            return at;
    return std::string::npos;
}

// What a reference may hold between its "&" and its ";".
inline bool IsReferenceByte(unsigned char c) { return IsNameChar(c) || c == '#'; }

// The room of an element's text that is kept for the next one; a longer
// text's buffer is given back once its element has ended.
constexpr size_t kKeptTextRoom = 64 * 1024;

// The value or text as the library hands it over, in the form the raw
// getters give: UTF-8 with "&" written as a reference, and the characters
// that the reading would turn into others (a CR, and in a value a line break
// or tab, which stood there as references) written as references too.
void AppendRaw(std::string& out, const char* text, size_t length, bool attribute)
{
    const auto referred = [attribute](char c) {
        return c == '&' || c == '\r' || (attribute && (c == '\n' || c == '\t'));
    };
    // Room for the whole piece at once (each reference is five bytes for
    // one): a long value is not grown step by step.
    if (out.empty())
        out.reserve(length + 4 * static_cast<size_t>(std::count_if(text, text + length, referred)));
    size_t run = 0;
    for (size_t i = 0; i < length; ++i)
    {
        const char c = text[i];
        const char* reference = c == '&'                 ? "&amp;"
                                : c == '\r'              ? "&#xD;"
                                : attribute && c == '\n' ? "&#xA;"
                                : attribute && c == '\t' ? "&#x9;"
                                                         : nullptr;
        if (!reference)
            continue;
        out.append(text + run, i - run);
        out += reference;
        run = i + 1;
    }
    out.append(text + run, length - run);
}

// The name of an encoding the first four bytes show that is not read
// (UCS-4 in any byte order, EBCDIC), or null.
const char* UnreadEncodingOf(const unsigned char* b)
{
    static const unsigned char ucs4[][4] = {{0, 0, 0, '<'},     {'<', 0, 0, 0},     {0, 0, '<', 0},
                                            {0, '<', 0, 0},     {0, 0, 0xFE, 0xFF}, {0xFF, 0xFE, 0, 0},
                                            {0, 0, 0xFF, 0xFE}, {0xFE, 0xFF, 0, 0}};
    for (const auto& start : ucs4)
        if (std::equal(start, start + 4, b))
            return "UCS-4";
    static const unsigned char ebcdic[4] = {0x4C, 0x6F, 0xA7, 0x94}; // "<?xm"
    return std::equal(ebcdic, ebcdic + 4, b) ? "EBCDIC" : nullptr;
}

// The encoding an XML declaration at the start of the bytes names (read
// unit by unit in UTF-16: order 1 low byte first, 2 high byte first; a unit
// outside ASCII is no character of a declaration), empty when there is none.
std::string DeclaredEncodingOf(const unsigned char* b, size_t size, int utf16Order)
{
    std::string head;
    if (utf16Order)
    {
        for (size_t i = 0; i + 1 < size && head.size() < 1024; i += 2)
        {
            const unsigned unit = utf16Order == 1 ? b[i] | b[i + 1] << 8 : b[i] << 8 | b[i + 1];
            if (unit != 0xFEFF || i != 0)
                head += unit < 0x80 ? static_cast<char>(unit) : '\x80';
        }
    }
    else
    {
        head.assign(reinterpret_cast<const char*>(b), std::min<size_t>(size, 1024));
        if (head.compare(0, 3, "\xEF\xBB\xBF") == 0)
            head.erase(0, 3);
    }
    return DeclaredEncoding(head);
}

// Windows-1252 for the library: ASCII as it is, the 8-bit half through the
// program's table; the five bytes the code page leaves unassigned are no
// character. Any other encoding the library does not know is refused.
int XmlUnknownEncoding(void* data, const XML_Char* name, XML_Encoding* info)
{
    *static_cast<std::string*>(data) = name ? name : "";
    const wxString named = wxString::FromUTF8(name ? name : "");
    if (!named.IsSameAs("windows-1252", false) && !named.IsSameAs("cp1252", false))
        return XML_STATUS_ERROR;
    for (int b = 0; b < 256; ++b)
    {
        const wchar_t c = KxCharFromAnsi(static_cast<unsigned char>(b));
        info->map[b] = (b >= 0x80 && b <= 0x9F && c == static_cast<wchar_t>(b)) ? -1 : static_cast<int>(c);
    }
    info->data = nullptr;
    info->convert = nullptr;
    info->release = nullptr;
    return XML_STATUS_OK;
}
} // namespace

namespace {
// A mark begins with U+100000. A number reference XML cannot carry follows
// as U+F0000 plus its code (a character of plane 15); a character of plane
// 16 that the document holds of its own follows as itself, U+100000 among
// them. So every character of plane 16 in the mended document begins a
// mark, and RestoreMarked tells each one apart.
constexpr unsigned long kMarkLead = 0x100000;
constexpr unsigned long kMarkCodeBase = 0xF0000;

void AppendHexReference(std::string& out, unsigned long code)
{
    char reference[24];
    std::snprintf(reference, sizeof reference, "&#x%lX;", code);
    out += reference;
}

// The character of plane 16 that four UTF-8 bytes at i hold, or 0.
unsigned long PlaneSixteenAt(const unsigned char* p, size_t n, size_t i)
{
    if (i + 3 >= n || p[i] != 0xF4 || p[i + 1] < 0x80 || p[i + 1] > 0x8F || (p[i + 2] & 0xC0) != 0x80 ||
        (p[i + 3] & 0xC0) != 0x80)
        return 0;
    return 0x100000 | ((p[i + 1] & 0x0Fu) << 12) | ((p[i + 2] & 0x3Fu) << 6) | (p[i + 3] & 0x3Fu);
}

// Whether the document's bytes are UTF-8: no other encoding declared.
bool IsUtf8Document(const std::string& bytes)
{
    const std::string declared =
        DeclaredEncodingOf(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), 0);
    return declared.empty() || wxString::FromUTF8(declared.c_str()).IsSameAs("UTF-8", false);
}
} // namespace

std::string CKxXMLParser::MendReferences(const std::string& bytes, size_t* mended, bool* marked)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    if (marked)
        *marked = false;
    if (n >= 2 && (p[0] == 0 || p[1] == 0 || (p[0] == 0xFF && p[1] == 0xFE) || (p[0] == 0xFE && p[1] == 0xFF)))
        return bytes;
    const bool mark = marked != nullptr;
    // Raw bytes of a character of plane 16 are that character only in UTF-8.
    const bool utf8 = mark && IsUtf8Document(bytes);
    std::string out;
    out.reserve(n + 16);
    size_t i = 0;
    // Markup whose "&" is no reference, copied up to its end.
    const auto copyThrough = [&](const char* end) {
        const size_t at = bytes.find(end, i);
        const size_t stop = at == std::string::npos ? n : at + std::strlen(end);
        out.append(bytes, i, stop - i);
        i = stop;
    };
    // A mark: its lead, then what it stands for.
    const auto appendMark = [&](unsigned long follower) {
        AppendHexReference(out, kMarkLead);
        AppendHexReference(out, follower);
        *marked = true;
    };
    while (i < n)
    {
        const char c = bytes[i];
        if (c == '<')
        {
            if (bytes.compare(i, 4, "<!--") == 0)
                copyThrough("-->");
            else if (bytes.compare(i, 9, "<![CDATA[") == 0)
                copyThrough("]]>");
            else if (bytes.compare(i, 2, "<?") == 0)
                copyThrough("?>");
            else
                out += bytes[i++];
            continue;
        }
        unsigned long code = 0;
        size_t after = 0;
        if (utf8 && (code = PlaneSixteenAt(p, n, i)) != 0)
        {
            appendMark(code);
            i += 4;
            continue;
        }
        if (c == '&' && IsXmlReference(bytes, i))
        {
            if (mark && ReadNumber(p, n, i, code, after) && code >= kMarkLead && code <= 0x10FFFF)
            {
                appendMark(code);
                i = after;
                continue;
            }
            out += bytes[i++];
            continue;
        }
        if (c != '&')
        {
            out += bytes[i++];
            continue;
        }
        if (mended)
            ++*mended;
        if (i + 1 < n && p[i + 1] == '#' && ReadNumber(p, n, i, code, after))
        {
            if (mark && code <= 0xFFFF)
                appendMark(kMarkCodeBase + code);
            i = after;
            continue;
        }
        out += "&amp;";
        ++i;
    }
    return out;
}

void CKxXMLParser::RestoreMarked(std::string& raw)
{
    if (raw.find('\xF4') == std::string::npos)
        return;
    const auto* p = reinterpret_cast<const unsigned char*>(raw.data());
    const size_t n = raw.size();
    std::string out;
    out.reserve(n);
    for (size_t i = 0; i < n; ++i)
    {
        if (PlaneSixteenAt(p, n, i) == kMarkLead && i + 7 < n)
        {
            const unsigned long own = PlaneSixteenAt(p, n, i + 4);
            if (own != 0)
            {
                out.append(raw, i + 4, 4);
                i += 7;
                continue;
            }
            // A character of plane 15: U+F0000 plus the reference's code.
            if (p[i + 4] == 0xF3 && p[i + 5] >= 0xB0 && p[i + 5] <= 0xBF && (p[i + 6] & 0xC0) == 0x80 &&
                (p[i + 7] & 0xC0) == 0x80)
            {
                const unsigned long code = ((p[i + 5] & 0x0Fu) << 12) | ((p[i + 6] & 0x3Fu) << 6) | (p[i + 7] & 0x3Fu);
                AppendHexReference(out, code);
                i += 7;
                continue;
            }
        }
        out += raw[i];
    }
    raw.swap(out);
}

bool CKxXMLParser::XmlBegin(const char* encoding)
{
    XmlEnd();
    m_strict = true;
    m_xml = XML_ParserCreate(encoding);
    if (!m_xml)
        return false;
    XML_SetUserData(m_xml, this);
    m_pieceSize = BlockSize;
    m_events = 0;
    m_piecesFed = 0;
    m_bytesFed = 0;
    m_bytesScanned = 0;
    m_readUpTo = 0;
    XML_SetElementHandler(m_xml, XmlStartElement, XmlEndElement);
    XML_SetCharacterDataHandler(m_xml, XmlCharacters);
    XML_SetXmlDeclHandler(m_xml, XmlDeclaration);
    XML_SetEntityDeclHandler(m_xml, XmlEntityDeclaration);
    XML_SetSkippedEntityHandler(m_xml, XmlSkippedEntity);
    XML_SetNotStandaloneHandler(m_xml, XmlNotStandalone);
    XML_SetDefaultHandlerExpand(m_xml, XmlDefault);
    XML_SetProcessingInstructionHandler(m_xml, XmlInstruction);
    XML_SetStartDoctypeDeclHandler(m_xml, XmlDoctype);
    XML_SetAttlistDeclHandler(m_xml, XmlAttributeDeclaration);
    XML_SetUnknownEncodingHandler(m_xml, XmlUnknownEncoding, &m_encodingName);
    // No external entity and no external subset is ever loaded.
    XML_SetParamEntityParsing(m_xml, XML_PARAM_ENTITY_PARSING_NEVER);
    return true;
}

void CKxXMLParser::XmlEnd()
{
    if (m_xml)
        XML_ParserFree(m_xml);
    m_xml = nullptr;
}

void CKxXMLParser::NoteReadUpTo()
{
    const XML_Index at = XML_GetCurrentByteIndex(m_xml);
    if (at >= 0)
        m_readUpTo = static_cast<unsigned long long>(at) + static_cast<unsigned>(XML_GetCurrentByteCount(m_xml));
}

void CKxXMLParser::XmlStop()
{
    if (m_xml)
        XML_StopParser(m_xml, XML_FALSE);
}

bool CKxXMLParser::RefuseAtLine(long long line, const CString& reason)
{
    m_notWellFormed = true;
    CString text = CTranslator::GetText(IDS_XML_NOT_WELL_FORMED);
    text.Replace("%1", wxString::Format("%lld", line));
    text.Replace("%2", reason);
    if (m_errorText.empty())
        m_errorText = text;
    return false;
}

bool CKxXMLParser::XmlFeed(const char* data, size_t size, bool last, bool inBuffer)
{
    if (!m_xml)
        return false;
    if (m_firstFeed && size > 0)
    {
        // UTF-16 (with its byte-order mark, or beginning with an XML
        // declaration) is read by the library; the reader's own scans of the
        // bytes read 8-bit text only.
        m_firstFeed = false;
        const unsigned char* b = reinterpret_cast<const unsigned char*>(data);
        m_wideInput = size >= 2 && ((b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF) ||
                                    (b[0] == '<' && b[1] == 0) || (b[0] == 0 && b[1] == '<'));
        if (m_wideInput)
            m_utf16Order = (b[0] == 0xFF || b[0] == '<') ? 1 : 2;
        // Without its mark, UTF-16 is known only by an XML declaration (or
        // another processing instruction) at the start; any other document
        // without the mark is UTF-8, and its zero bytes no characters.
        const bool marked = b[0] == 0xFF || b[0] == 0xFE;
        if (m_wideInput && !marked &&
            !(size >= 4 && (m_utf16Order == 1 ? b[2] == '?' && b[3] == 0 : b[2] == 0 && b[3] == '?')))
            return RefuseAtLine(1, CTranslator::GetText(IDS_XML_UTF16_WITHOUT_MARK));
        // UCS-4 and EBCDIC show in their first four bytes; neither is read.
        if (const char* other = size >= 4 ? UnreadEncodingOf(b) : nullptr)
        {
            CString reason = CTranslator::GetText(IDS_XML_UNKNOWN_ENCODING);
            reason.Replace("%1", other);
            return RefuseAtLine(1, reason);
        }
        // The encoding the declaration names, for the refusal of one that
        // is not the encoding the document is written in.
        m_encodingName = DeclaredEncodingOf(b, size, m_utf16Order);
    }
    if (m_utf16Order && !CheckUtf16(reinterpret_cast<const unsigned char*>(data), size, last))
        return RefuseAtLine(m_utf16Lines, CTranslator::GetText(IDS_XML_NOT_A_CHARACTER));
    // The library reads again what it kept of the last piece (a token not
    // yet complete), then the new bytes.
    ++m_piecesFed;
    m_bytesScanned += m_bytesFed - std::min(m_bytesFed, m_readUpTo) + size;
    m_bytesFed += size;
    const XML_Status status = inBuffer ? XML_ParseBuffer(m_xml, static_cast<int>(size), last ? XML_TRUE : XML_FALSE)
                                       : XML_Parse(m_xml, data, static_cast<int>(size), last ? XML_TRUE : XML_FALSE);
    if (status == XML_STATUS_OK)
        return true;
    return XmlRefused();
}

char* CKxXMLParser::XmlPieceBuffer(size_t size)
{
    return static_cast<char*>(XML_GetBuffer(m_xml, static_cast<int>(size)));
}

bool CKxXMLParser::XmlFeedPiece(const char* data, size_t size, bool inBuffer)
{
    // A piece never grows beyond what the library takes in one call.
    static constexpr size_t largestPiece = size_t{1} << 28;
    const unsigned long events = m_events;
    const bool ok = XmlFeed(data, size, false, inBuffer);
    m_pieceSize = m_events != events ? BlockSize : std::min(2 * m_pieceSize, largestPiece);
    return ok;
}

bool CKxXMLParser::CheckUtf16(const unsigned char* data, size_t size, bool last)
{
    for (size_t i = 0; i < size; ++i)
    {
        if (m_utf16Carry < 0)
        {
            m_utf16Carry = data[i];
            continue;
        }
        const unsigned first = static_cast<unsigned>(m_utf16Carry), second = data[i];
        m_utf16Carry = -1;
        const unsigned unit = m_utf16Order == 1 ? (second << 8) | first : (first << 8) | second;
        const bool high = unit >= 0xD800 && unit <= 0xDBFF, low = unit >= 0xDC00 && unit <= 0xDFFF;
        if (low != m_utf16High)
            return false;
        m_utf16High = high;
        if (unit == '\n')
            ++m_utf16Lines;
    }
    return !last || !m_utf16High;
}

void CKxXMLParser::XmlStartElement(void* data, const char* name, const char** attributes)
{
    auto* self = static_cast<CKxXMLParser*>(data);
    ++self->m_events;
    self->NoteReadUpTo();
    if (self->m_stop)
        return;
    self->m_rootBegun = true;
    if (self->RefuseBadName(name))
        return;
    for (int i = 0; attributes[i]; i += 2)
        if (self->RefuseBadName(attributes[i]))
            return;
    if (self->m_open.size() >= MaxDepth)
    {
        self->m_stop = 4;
        self->XmlStop();
        return;
    }
    if (self->m_notStandalone && !self->m_wideInput)
    {
        // With an external subset the library passes over a reference to
        // an entity nowhere declared in a value: it is refused here.
        int offset = 0, size = 0;
        const char* context = XML_GetInputContext(self->m_xml, &offset, &size);
        const int count = XML_GetCurrentByteCount(self->m_xml);
        if (context && count > 0 && offset >= 0 && offset + count <= size)
        {
            const std::string tag(context + offset, static_cast<size_t>(count));
            const size_t at = FirstBadReference(tag);
            if (at != std::string::npos)
            {
                const TagPlace place = ReadTagAt(tag, at);
                const size_t end = std::min(place.valueEnd, tag.size());
                const std::string value = at < end ? tag.substr(at, end - at) : tag.substr(at);
                self->m_notWellFormed = true;
                self->ReportBadReference(value, 0, place.name, place.attribute,
                                         static_cast<long long>(XML_GetCurrentLineNumber(self->m_xml)) +
                                             CountLineBreaks(tag.data(), at));
                self->m_stop = 1;
                self->XmlStop();
                return;
            }
        }
    }
    self->m_tagName = name;
    self->m_attributes.clear();
    // The attributes the tag gives, and those the document's declarations
    // give a default value that the tag leaves out.
    for (int i = 0; attributes[i]; i += 2)
    {
        std::string& value = self->m_attributes[attributes[i]];
        value.clear();
        AppendRaw(value, attributes[i + 1], std::strlen(attributes[i + 1]), true);
    }
    const bool ok = self->OnTagOpen();
    self->m_attributes.clear();
    self->m_tagName.clear();
    if (!ok)
    {
        self->m_stop = 1;
        self->XmlStop();
    }
}

void CKxXMLParser::XmlEndElement(void* data, const char* name)
{
    auto* self = static_cast<CKxXMLParser*>(data);
    ++self->m_events;
    self->NoteReadUpTo();
    if (self->m_stop)
        return;
    self->m_tagName = name;
    self->m_text.clear();
    if (!self->m_open.empty())
        self->m_text.swap(self->m_open.back().text);
    const bool ok = self->OnTagClose();
    // A long text's bytes are given back at once: what an observer took of
    // them is all that stays (the store of an item may follow at the next
    // end, while this buffer would still be held).
    if (self->m_text.capacity() > kKeptTextRoom)
        std::string().swap(self->m_text);
    else
        self->m_text.clear();
    self->m_tagName.clear();
    if (!ok)
    {
        self->m_stop = 1;
        self->XmlStop();
    }
}

void CKxXMLParser::XmlCharacters(void* data, const char* text, int length)
{
    auto* self = static_cast<CKxXMLParser*>(data);
    ++self->m_events;
    self->NoteReadUpTo();
    // Outside the root element stand only blanks and line breaks.
    if (self->m_stop || self->m_open.empty() || length <= 0)
        return;
    AppendRaw(self->m_open.back().text, text, static_cast<size_t>(length), false);
}

void CKxXMLParser::XmlDeclaration(void* data, const char* version, const char* encoding, int standalone)
{
    auto* self = static_cast<CKxXMLParser*>(data);
    if (version)
        self->m_standalone = standalone == 1;
    // The version is "1." and digits (the library takes any text).
    if (version)
    {
        const std::string v = version;
        if (v.size() < 3 || v.compare(0, 2, "1.") != 0 ||
            !std::all_of(v.begin() + 2, v.end(), [](char c) { return IsDigit(c); }))
        {
            if (!self->m_stop)
            {
                self->m_stop = 5;
                self->XmlStop();
            }
            return;
        }
    }
    if (encoding)
        self->m_encoding = wxString::FromUTF8(encoding).IsSameAs("ISO-8859-1", false) ? 1 : 0;
}

void CKxXMLParser::XmlEntityDeclaration(void* data, const char*, int, const char*, int, const char*, const char*,
                                        const char*, const char*)
{
    // Entities are not expanded: a declaration that defines any is refused
    // rather than read with its references unresolved.
    auto* self = static_cast<CKxXMLParser*>(data);
    if (self->m_stop)
        return;
    self->m_stop = 2;
    self->XmlStop();
}

void CKxXMLParser::XmlSkippedEntity(void* data, const char* name, int parameter)
{
    // A reference to an entity nowhere declared (the library passes over it
    // where the document has an external subset) is refused.
    auto* self = static_cast<CKxXMLParser*>(data);
    if (self->m_stop || parameter)
        return;
    self->m_skippedEntity = name ? name : "";
    self->m_stop = 3;
    self->XmlStop();
}

void CKxXMLParser::XmlDefault(void* data, const char* text, int length)
{
    // Before the root element, only a reference to a parameter entity
    // begins with "%". No parameter entity is ever declared (entity
    // declarations are refused), so in a standalone document every such
    // reference names one nowhere declared, which XML does not allow.
    auto* self = static_cast<CKxXMLParser*>(data);
    self->NoteReadUpTo();
    if (self->m_stop || self->m_rootBegun || !self->m_standalone || length < 2 || text[0] != '%')
        return;
    self->m_skippedEntity.assign(text + 1, static_cast<size_t>(length - 1));
    if (!self->m_skippedEntity.empty() && self->m_skippedEntity.back() == ';')
        self->m_skippedEntity.pop_back();
    self->m_stop = 6;
    self->XmlStop();
}

bool CKxXMLParser::RefuseBadName(const char* name)
{
    // The library's table for ISO-8859-1 lets the ordinal indicators and
    // the micro sign begin names; XML allows none of them in a name (the
    // library refuses them in every other encoding).
    if (!name || m_stop ||
        (!std::strstr(name, "\xC2\xAA") && !std::strstr(name, "\xC2\xB5") && !std::strstr(name, "\xC2\xBA")))
        return false;
    m_stop = 7;
    XmlStop();
    return true;
}

void CKxXMLParser::XmlInstruction(void* data, const char* target, const char*)
{
    static_cast<CKxXMLParser*>(data)->RefuseBadName(target);
}

void CKxXMLParser::XmlDoctype(void* data, const char* name, const char*, const char*, int)
{
    static_cast<CKxXMLParser*>(data)->RefuseBadName(name);
}

void CKxXMLParser::XmlAttributeDeclaration(void* data, const char* element, const char* attribute, const char*,
                                           const char*, int)
{
    auto* self = static_cast<CKxXMLParser*>(data);
    if (!self->RefuseBadName(element))
        self->RefuseBadName(attribute);
}

int CKxXMLParser::XmlNotStandalone(void* data)
{
    static_cast<CKxXMLParser*>(data)->m_notStandalone = true;
    return XML_STATUS_OK;
}

namespace {
// A character the fifth edition of XML 1.0 allows in names: at their start
// (first), or after it.
bool IsFifthEditionName(unsigned long c, bool first)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || (c >= 0xC0 && c <= 0xD6) ||
        (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D) ||
        (c >= 0x37F && c <= 0x1FFF) || c == 0x200C || c == 0x200D || (c >= 0x2070 && c <= 0x218F) ||
        (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) ||
        (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF))
        return true;
    return !first && ((c >= '0' && c <= '9') || c == '-' || c == '.' || c == 0xB7 || (c >= 0x300 && c <= 0x36F) ||
                      c == 0x203F || c == 0x2040);
}
} // namespace

unsigned long CKxXMLParser::FifthEditionNameChar(const std::string& before, const std::string& after) const
{
    // The character the library stopped at, in the encoding it read (UTF-16
    // is not kept for this).
    if (m_wideInput || after.empty())
        return 0;
    const wxString encoding = wxString::FromUTF8(m_encodingName);
    const auto* p = reinterpret_cast<const unsigned char*>(after.data());
    unsigned long code = 0;
    if (encoding.empty() || encoding.IsSameAs("UTF-8", false))
    {
        std::wstring c;
        size_t i = 0;
        if (!DecodeUtf8(p, after.size(), i, c))
            return 0;
        code = static_cast<unsigned long>(c[0]);
    }
    else if (encoding.IsSameAs("windows-1252", false) || encoding.IsSameAs("cp1252", false))
        code = static_cast<unsigned long>(KxCharFromAnsi(p[0]));
    else
        return 0;
    // After a byte of a name the character continues it; anywhere else a
    // name would begin with it.
    const unsigned char last = before.empty() ? 0 : static_cast<unsigned char>(before.back());
    const bool inName = last >= 0x80 || IsNameChar(last);
    return code >= 0x80 && IsFifthEditionName(code, !inName) ? code : 0;
}

bool CKxXMLParser::XmlRefused()
{
    const XML_Error code = XML_GetErrorCode(m_xml);
    // An observer's refusal, or one the reader made with its own text.
    if (m_stop == 1)
        return false;
    m_notWellFormed = true;
    const long long line = static_cast<long long>(XML_GetCurrentLineNumber(m_xml));
    // The bytes before the fault and from it on, as far as the library
    // keeps them.
    std::string before, after;
    {
        int offset = 0, size = 0;
        const char* context = m_wideInput ? nullptr : XML_GetInputContext(m_xml, &offset, &size);
        if (context && offset >= 0 && offset <= size)
        {
            before.assign(context, static_cast<size_t>(offset));
            after.assign(context + offset, static_cast<size_t>(size - offset));
        }
    }
    std::string element = m_open.empty() ? std::string() : m_open.back().name;
    // Inside a start tag: its bytes from its "<", and the fault's place in them.
    std::string tag;
    size_t inTag = std::string::npos;
    {
        const size_t lt = before.rfind('<');
        const size_t gt = before.rfind('>');
        if (lt != std::string::npos && (gt == std::string::npos || gt < lt) && lt + 1 < before.size() &&
            before[lt + 1] != '/' && before[lt + 1] != '!' && before[lt + 1] != '?')
            tag = before.substr(lt) + after, inTag = before.size() - lt;
        else if (!after.empty() && after[0] == '<' && after.size() > 1 && after[1] != '/' && after[1] != '!' &&
                 after[1] != '?')
            tag = after, inTag = 0;
    }
    TagPlace place;
    if (inTag != std::string::npos)
    {
        place = ReadTagAt(tag, inTag);
        element = place.name;
    }

    // A reference XML does not read: named with its element, attribute and
    // piece, as the loose reading names it.
    const std::string openElement = m_open.empty() ? std::string() : m_open.back().name;
    std::string reference; // in a text, from the "&" on
    size_t ampInTag = std::string::npos;
    long long referenceLine = line;
    if (code == XML_ERROR_UNDEFINED_ENTITY || code == XML_ERROR_BAD_CHAR_REF)
    {
        // The library points at the start tag, or at the reference.
        if (inTag == 0)
        {
            ampInTag = FirstBadReference(tag);
            if (ampInTag != std::string::npos)
                referenceLine += CountLineBreaks(tag.data(), ampInTag);
        }
        else if (!after.empty() && after[0] == '&')
        {
            if (inTag != std::string::npos)
                ampInTag = inTag;
            else
                reference = after;
        }
    }
    else if (code == XML_ERROR_INVALID_TOKEN)
    {
        // The library points at the first byte after the "&" that does not
        // fit a reference.
        size_t k = before.size();
        while (k > 0 && before.size() - k < 40 && static_cast<unsigned char>(before[k - 1]) < 0x80 &&
               IsReferenceByte(static_cast<unsigned char>(before[k - 1])))
            --k;
        if (k > 0 && before[k - 1] == '&')
        {
            if (inTag != std::string::npos && inTag != 0)
                ampInTag = inTag - (before.size() - k + 1);
            else
                reference = before.substr(k - 1) + after;
        }
    }
    if (ampInTag != std::string::npos)
    {
        // The tag's values as they stand, up to the faulty one, name the
        // element for the refusal.
        m_attributes.clear();
        const TagPlace value = ReadTagAt(tag, ampInTag, &m_attributes);
        const size_t end = std::min(value.valueEnd, tag.size());
        ReportBadReference(tag.substr(ampInTag, end > ampInTag ? end - ampInTag : std::string::npos), 0, value.name,
                           value.attribute, referenceLine);
        return false;
    }
    if (!reference.empty())
    {
        ReportBadReference(reference.substr(0, reference.find('<')), 0, openElement, std::string(), referenceLine);
        return false;
    }
    if (m_stop == 3)
    {
        ReportBadReference("&" + m_skippedEntity + ";", 0, openElement, std::string(), line);
        return false;
    }

    // Bytes that are no character, or control characters.
    const unsigned char faultByte = after.empty() ? 0 : static_cast<unsigned char>(after[0]);
    const bool notText =
        code == XML_ERROR_INVALID_TOKEN && !after.empty() &&
        ((faultByte < 0x20 && faultByte != '\t' && faultByte != '\n' && faultByte != '\r') || faultByte >= 0x80);
    // A character of a name that only the fifth edition of XML 1.0 allows.
    const unsigned long nameChar = notText ? FifthEditionNameChar(before, after) : 0;
    if (notText && !nameChar && m_refuseBadText)
    {
        m_tagName = element;
        RefuseBadText(inTag != std::string::npos ? place.attribute : std::string());
        m_tagName.clear();
        return false;
    }

    CString reason;
    bool named = !element.empty();
    auto say = [](UINT id, const CString& value = CString()) {
        CString text = CTranslator::GetText(id);
        text.Replace("%1", value);
        return text;
    };
    // Well-formed markup of a kind the program does not read is named as
    // such, not as a fault of the document.
    if (m_stop == 2)
        reason = say(IDS_XML_DECLARES_ENTITIES), named = false, m_notRead = true;
    else if (nameChar)
    {
        reason = FillIn(CTranslator::GetText(IDS_XML_FIFTH_EDITION_NAME),
                        {CString(wxUniChar(static_cast<unsigned>(nameChar))), wxString::Format("%04lX", nameChar)});
        m_notRead = true;
    }
    else if (m_stop == 4)
        reason = say(IDS_XML_TOO_DEEP, wxString::Format("%zu", MaxDepth));
    else if (m_stop == 6)
        reason = say(IDS_XML_UNDECLARED_PARAMETER_ENTITY, Shortened(wxString::FromUTF8(m_skippedEntity))),
        named = false;
    else if (code == XML_ERROR_DUPLICATE_ATTRIBUTE)
    {
        size_t end = 0;
        while (end < after.size() && !IsBlank(after[end]) && after[end] != '=')
            ++end;
        reason = say(IDS_XML_DUPLICATE_ATTRIBUTE, Shortened(Decode(after.substr(0, end))));
    }
    else if (code == XML_ERROR_JUNK_AFTER_DOC_ELEMENT)
        reason = say(IDS_XML_AFTER_ROOT), named = false;
    else if (code == XML_ERROR_UNKNOWN_ENCODING)
        reason = say(IDS_XML_UNKNOWN_ENCODING, Shortened(wxString::FromUTF8(m_encodingName))), named = false;
    else if (code == XML_ERROR_INCORRECT_ENCODING)
    {
        reason = FillIn(CTranslator::GetText(IDS_XML_WRONG_ENCODING),
                        {Shortened(wxString::FromUTF8(m_encodingName)), m_wideInput ? "UTF-16" : "UTF-8"});
        named = false;
    }
    else if (code == XML_ERROR_TAG_MISMATCH)
        reason = say(IDS_XML_END_TAG_MISMATCH, Shortened(Decode(element))), named = false;
    else if (code == XML_ERROR_NO_ELEMENTS && !m_open.empty())
        reason = say(IDS_XML_ELEMENT_NOT_CLOSED, Shortened(Decode(element))), named = false;
    else if (code == XML_ERROR_NO_ELEMENTS)
        reason = say(IDS_XML_NO_ELEMENT), named = false;
    else if (code == XML_ERROR_UNCLOSED_TOKEN || code == XML_ERROR_PARTIAL_CHAR ||
             code == XML_ERROR_UNCLOSED_CDATA_SECTION)
        reason = say(IDS_XML_ENDS_INSIDE);
    else if (code == XML_ERROR_MISPLACED_XML_PI)
        reason = say(IDS_XML_MISPLACED_DECLARATION);
    else if (code == XML_ERROR_INVALID_TOKEN && faultByte == '<' && inTag != std::string::npos &&
             !place.attribute.empty())
        reason = say(IDS_XML_LESS_THAN_IN_VALUE, Shortened(Decode(place.attribute)));
    else if (code == XML_ERROR_INVALID_TOKEN && before.size() >= 2 && faultByte == '>' &&
             before.compare(before.size() - 2, 2, "]]") == 0)
        reason = say(IDS_XML_CDATA_END_IN_TEXT);
    else if (notText)
        reason = say(IDS_XML_NOT_A_CHARACTER);
    else
        reason = say(IDS_XML_MARKUP_NOT_ALLOWED);
    CString text = CTranslator::GetText(m_notRead ? (named ? IDS_XML_NOT_READ_IN : IDS_XML_NOT_READ)
                                                  : (named ? IDS_XML_NOT_WELL_FORMED_IN : IDS_XML_NOT_WELL_FORMED));
    text = FillIn(text, {wxString::Format("%lld", line), reason, Shortened(Decode(element))});
    if (m_errorText.empty())
        m_errorText = text;
    return false;
}
