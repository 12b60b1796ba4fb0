// The reader's entry points, what both readings share (the routing of
// elements to observers, their attributes and text, the decoding, the
// refusals' texts). A document is read by one of two readings: through the
// XML library (KxXmlStrictReading.cpp), which reads every file, or loosely
// (KxXmlLooseReading.cpp), which reads web pages only. The values are
// converted by KxXmlValues.cpp for both.
#include "core/xml/KxXMLParser.h"

#include "core/base/KxFileUtil.h"
#include "core/base/KxProgress.h"
#include "core/xml/KxXmlText.h"
#include "core/StringIds.h"
#include "core/text/TextFill.h"
#include "core/text/Translator.h"
#include "platform/Ansi.h"

#include <expat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>

using namespace KxXmlText;

CKxXMLParser::CKxXMLParser(IKxXMLParserObserver* root) : m_root(root) {}

CKxXMLParser::~CKxXMLParser() { XmlEnd(); }

void CKxXMLParser::Reset()
{
    XmlEnd();
    m_strict = false;
    m_notWellFormed = false;
    m_notRead = false;
    m_stop = 0;
    m_skippedEntity.clear();
    m_notStandalone = false;
    m_standalone = false;
    m_rootBegun = false;
    m_wideInput = false;
    m_firstFeed = true;
    m_encodingName.clear();
    m_utf16Order = 0;
    m_utf16Carry = -1;
    m_utf16High = false;
    m_utf16Lines = 1;
    m_encoding = 0;
    m_state = 0;
    m_firstTag = true;
    m_tagName.clear();
    m_attributeName.clear();
    m_attributes.clear();
    m_text.clear();
    m_carry.clear();
    m_open.clear();
    m_tokenStart = -1;
    m_errorText.clear();
    m_refusedElement.clear();
    m_refusedAttribute.clear();
    m_refusalLine = 0;
    m_markup.clear();
    m_markupLast = 0;
    m_markupDepth = 0;
    m_quote = '"';
    m_pos = 0;
    m_fromString = false;
    m_run.clear();
    m_leaf = false;
    m_block = nullptr;
    m_linesBefore = 0;
    m_badElement.clear();
    m_badAttribute.clear();
    m_badReference.clear();
}

bool CKxXMLParser::ParseFile(const CString& path, IKxProgress* progress)
{
    FILE* f = std::fopen(KxFsPath(path).c_str(), "rb");
    if (!f)
        return false;
    // Blocks stay 2048 bytes; the stream reads ahead in larger pieces.
    std::setvbuf(f, nullptr, _IOFBF, 64 * 1024);
    long long length = 0;
    if (progress)
    {
        struct stat st;
        if (::fstat(fileno(f), &st) == 0)
            length = st.st_size;
    }
    Reset();
    const bool strict = m_refuseBadReferences;
    if (strict && !XmlBegin(nullptr))
    {
        std::fclose(f);
        return false;
    }
    char block[BlockSize];
    long long done = 0;
    bool ok = true;
    bool end = false;
    // One block of the file: read into the library's own buffer (strict) or
    // the block above; false at the end of the file or a failed read.
    auto read = [&](char* into, size_t size, size_t& got) {
        got = std::fread(into, 1, size, f);
        if (got == 0)
        {
            ok = !std::ferror(f);
            end = true;
            return false;
        }
        done += static_cast<long long>(got);
        if (progress && length > 0)
            progress->SetPos(static_cast<int>(std::min<long long>(100, done * 100 / length)));
        // A cancelled reading stops at once.
        if (progress && !progress->IsRunning())
        {
            ok = false;
            return false;
        }
        return true;
    };
    while (ok && !end)
    {
        if (!strict)
        {
            size_t got = 0;
            if (read(block, BlockSize, got) && !ParseBlock(block, got))
                ok = false;
            continue;
        }
        // The next piece goes block by block straight into the library's
        // buffer, so the bytes of a long token are held there alone.
        const size_t piece = m_pieceSize;
        char* buffer = XmlPieceBuffer(piece);
        if (!buffer)
        {
            ok = false;
            break;
        }
        size_t filled = 0, got = 0;
        while (filled < piece && read(buffer + filled, std::min(BlockSize, piece - filled), got))
            filled += got;
        if (ok && filled > 0)
            ok = XmlFeedPiece(buffer, filled, true);
    }
    // The end of the file ends the document.
    if (ok && strict)
        ok = XmlFeed(nullptr, 0, true);
    std::fclose(f);
    XmlEnd();
    return ok && (strict || IsComplete());
}

bool CKxXMLParser::ParseString(const CString& text)
{
    if (text.empty())
        return true;
    std::string bytes = KxToAnsi(text);
    Reset();
    m_encoding = 1;
    m_fromString = true;
    if (m_refuseBadReferences)
    {
        // The characters are in the ANSI code page now: a document that
        // names no encoding, or ISO-8859-1, is read in it; one that names
        // another encoding was widened byte by byte and reads by its name.
        const std::string declared = DeclaredEncoding(bytes);
        const bool ansi = declared.empty() || wxString(declared).IsSameAs("ISO-8859-1", false);
        const bool ok = XmlBegin(ansi ? "windows-1252" : nullptr) && XmlFeed(bytes.data(), bytes.size(), true);
        XmlEnd();
        return ok;
    }
    return ParseBlock(bytes.data(), bytes.size()) && IsComplete();
}

bool CKxXMLParser::ParseBytes(const std::string& bytes)
{
    Reset();
    if (m_refuseBadReferences)
    {
        bool ok = XmlBegin(nullptr);
        for (size_t done = 0, piece = 0; ok && done < bytes.size(); done += piece)
        {
            piece = std::min(m_pieceSize, bytes.size() - done);
            ok = XmlFeedPiece(bytes.data() + done, piece, false);
        }
        ok = ok && XmlFeed(nullptr, 0, true);
        XmlEnd();
        return ok;
    }
    for (size_t done = 0; done < bytes.size(); done += BlockSize)
        if (!ParseBlock(bytes.data() + done, std::min(BlockSize, bytes.size() - done)))
            return false;
    return IsComplete();
}

void CKxXMLParser::ReportBadReference(const std::string& raw, size_t at, const std::string& element,
                                      const std::string& attribute, long long line)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(raw.data());
    const size_t n = raw.size();
    // The piece from the "&" on: up to its ";" where one follows soon, else
    // a few characters, never beyond the line.
    size_t end = at + 1;
    const size_t semi = raw.find(';', at);
    if (semi != std::string::npos && semi - at < 24)
        end = semi + 1;
    else
        end = std::min(n, at + 12);
    const size_t lineEnd = raw.find_first_of("\r\n", at);
    if (lineEnd != std::string::npos)
        end = std::min(end, lineEnd);
    while (end < n && (p[end] & 0xC0) == 0x80)
        ++end;
    m_badElement = element;
    m_badAttribute = attribute;
    if (m_refusalLine == 0)
        m_refusalLine = line;
    // The piece as the file writes it: its "&" are not resolved.
    std::string piece;
    for (size_t k = at; k < end; ++k)
        piece += p[k] == '&' ? std::string("&amp;") : std::string(1, static_cast<char>(p[k]));
    m_badReference = Decode(piece);
    if (m_errorText.empty())
    {
        m_errorText =
            FillIn(CTranslator::GetText(attribute.empty() ? IDS_XML_BAD_REFERENCE : IDS_XML_BAD_REFERENCE_ATTRIBUTE),
                   {wxString::Format("%lld", line), Shortened(Decode(element)), Shortened(m_badReference),
                    Shortened(Decode(attribute))});
    }
}

bool CKxXMLParser::OnTagOpen()
{
    if (m_firstTag)
    {
        m_firstTag = false;
        if (m_tagName == "?xml")
        {
            CString encoding;
            if (GetAttribute("encoding", encoding))
            {
                if (encoding.IsSameAs("UTF-8", false))
                    m_encoding = 0;
                else if (encoding.IsSameAs("ISO-8859-1", false))
                    m_encoding = 1;
            }
            return true;
        }
    }
    // A processing instruction that opens the document is no element.
    if (m_skipMarkup && !m_tagName.empty() && m_tagName[0] == '?')
        return true;
    IKxXMLParserObserver* observer = m_open.empty() ? m_root : m_open.back().observer;
    m_open.push_back(OpenElement{m_tagName, observer, std::string()});
    // Its text begins here (the text before it was its parent's, which a
    // child's end tag empties anyway).
    m_leaf = true;
    m_text.clear();
    if (m_refuseBadText)
        for (const auto& attribute : m_attributes)
            if (!IsCleanText(attribute.second))
                return RefuseBadText(attribute.first);
    bool ok = observer ? observer->OnStartElement(this, m_tagName) : true;
    if (!ok && m_errorText.empty())
    {
        CString detail = "Open Tag: " + Decode(m_tagName);
        if (!m_attributes.empty())
        {
            detail += ",";
            for (const auto& [name, value] : m_attributes)
                detail += " " + Shortened(Decode(name)) + "=\"" +
                          Shortened(m_strict ? DecodeAs(value, Form::AsIs, false) : KxFromAnsi(value)) + "\"";
        }
        CString text = LoadTableText(IDS_PARSER_ERROR);
        text.Replace("%1", detail);
        m_errorText = text;
    }
    return ok;
}

bool CKxXMLParser::OnTagClose()
{
    IKxXMLParserObserver* observer = m_open.empty() ? m_root : m_open.back().observer;
    if (m_refuseBadText && !IsCleanText(m_text))
        return RefuseBadText();
    bool ok = observer ? observer->OnEndElement(this, m_tagName) : true;
    if (!m_open.empty() && m_open.back().name == m_tagName)
        m_open.pop_back();
    if (!ok && m_errorText.empty())
    {
        CString detail = "Close Tag: " + Decode(m_tagName);
        if (!m_text.empty())
            detail += ", " + Shortened(Decode(m_text));
        CString text = LoadTableText(IDS_PARSER_ERROR);
        text.Replace("%1", detail);
        m_errorText = text;
    }
    return ok;
}

bool CKxXMLParser::IsCleanText(const std::string& raw) const
{
    // Read through without keeping the characters: a long value costs no
    // string of its own.
    CheckSink check;
    return DecodeInto(raw, RawEncoding(), false, false, check) && !check.control;
}

bool CKxXMLParser::RefuseBadText(const std::string& attribute)
{
    if (m_errorText.empty())
    {
        m_refusedElement = m_tagName;
        m_refusedAttribute = attribute;
        if (m_xml && m_refusalLine == 0)
            m_refusalLine = static_cast<long long>(XML_GetCurrentLineNumber(m_xml));
        CString text = CTranslator::GetText(IDS_XML_NOT_TEXT);
        text.Replace("%1", Shortened(Decode(m_tagName)));
        m_errorText = text;
    }
    return false;
}

void CKxXMLParser::SetObserver(IKxXMLParserObserver* observer)
{
    if (!m_open.empty())
        m_open.back().observer = observer;
}

void CKxXMLParser::SetErrorText(UINT textId) { m_errorText = LoadTableText(textId); }

// Attributes.

bool CKxXMLParser::HasAttribute(const std::string& name) const { return m_attributes.find(name) != m_attributes.end(); }

bool CKxXMLParser::GetAttributeRaw(const std::string& name, std::string& out) const
{
    auto it = m_attributes.find(name);
    if (it == m_attributes.end())
        return false;
    out = it->second;
    return true;
}

bool CKxXMLParser::GetAttribute(const std::string& name, CString& out) const
{
    auto it = m_attributes.find(name);
    if (it == m_attributes.end())
        return false;
    DecodeAs(it->second, Form::Attribute, true, out);
    return true;
}

bool CKxXMLParser::GetWholeAttribute(const std::string& name, CString& out) const
{
    auto it = m_attributes.find(name);
    if (it == m_attributes.end())
        return false;
    DecodeAs(it->second, Form::Attribute, false, out);
    return true;
}

bool CKxXMLParser::GetAttributeBool(const std::string& name, bool& out) const
{
    auto it = m_attributes.find(name);
    return it != m_attributes.end() && ParseBool(it->second, out);
}

bool CKxXMLParser::GetAttributeInt(const std::string& name, int& out, bool negative) const
{
    auto it = m_attributes.find(name);
    return it != m_attributes.end() && ParseInt(it->second, out, negative);
}

bool CKxXMLParser::GetAttributeDouble(const std::string& name, double& out, bool negative) const
{
    auto it = m_attributes.find(name);
    return it != m_attributes.end() && ParseDouble(it->second, out, negative);
}

bool CKxXMLParser::GetAttributeDate(const std::string& name, COleDateTime& out, const std::string& pattern) const
{
    auto it = m_attributes.find(name);
    return it != m_attributes.end() && ParseDate(it->second, out, pattern);
}

bool CKxXMLParser::GetAttributeTime(const std::string& name, COleDateTime& out, const COleDateTime& date) const
{
    auto it = m_attributes.find(name);
    return it != m_attributes.end() && ParseTime(it->second, out, date);
}

bool CKxXMLParser::GetAttributeIsoDateTime(const std::string& name, COleDateTime& out) const
{
    auto it = m_attributes.find(name);
    return it != m_attributes.end() && ParseIsoDateTime(it->second, out);
}

// Text.

void CKxXMLParser::GetText(CString& out) const { DecodeAs(m_text, Form::Text, true, out); }

void CKxXMLParser::GetWholeText(CString& out) const { DecodeAs(m_text, Form::Text, false, out); }

bool CKxXMLParser::GetTextBool(bool& out) const { return ParseBool(m_text, out); }

bool CKxXMLParser::GetTextInt(int& out, bool negative) const { return ParseInt(m_text, out, negative); }

bool CKxXMLParser::GetTextDouble(double& out, bool negative) const { return ParseDouble(m_text, out, negative); }

bool CKxXMLParser::GetTextDate(COleDateTime& out, const std::string& pattern) const
{
    return ParseDate(m_text, out, pattern);
}

bool CKxXMLParser::GetTextTime(COleDateTime& out, const COleDateTime& date) const
{
    return ParseTime(m_text, out, date);
}

bool CKxXMLParser::GetTextIsoDateTime(COleDateTime& out) const { return ParseIsoDateTime(m_text, out); }

// Decoding.

int CKxXMLParser::RawEncoding() const
{
    // The library hands every text over in UTF-8.
    if (m_strict)
        return 0;
    return (m_fromString && m_encoding == 1) ? 2 : m_encoding;
}

CString CKxXMLParser::Decode(const std::string& raw) const { return DecodeAs(raw, Form::AsIs, true); }

CString CKxXMLParser::DecodeAs(const std::string& raw, Form form, bool trim) const
{
    CString out;
    DecodeAs(raw, form, trim, out);
    return out;
}

void CKxXMLParser::DecodeAs(const std::string& raw, Form form, bool trim, CString& out) const
{
    // Straight into the caller's string: the program's strings are not
    // moved, and a long text assigned would be held twice.
    TextSink sink(out, raw.size(), trim);
    DecodeInto(raw, RawEncoding(), form != Form::AsIs, form == Form::Attribute, sink);
    sink.Finish(trim);
}

CString CKxXMLParser::Decode(const std::string& raw, int encoding) { return Decode(raw, encoding, nullptr); }

CString CKxXMLParser::Decode(const std::string& raw, int encoding, bool* clean)
{
    CString out;
    TextSink sink(out, raw.size(), true);
    const bool wellFormed = DecodeInto(raw, encoding, false, false, sink);
    sink.Finish(true);
    if (clean)
        *clean = wellFormed && !sink.HadControl();
    return out;
}
