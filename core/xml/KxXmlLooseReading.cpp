// The loose reading: a small tokenizer of the reader's own, passing over
// what it cannot read. Only text that is no XML file is read so (web pages
// of the airfield look-up, SetRefuseBadReferences(false)): references are
// read as they stand, and with SetSkipMarkup comments, processing
// instructions and a document type declaration are passed over.
#include "core/xml/KxXMLParser.h"

#include "core/xml/KxXmlText.h"
#include "core/StringIds.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

using namespace KxXmlText;

bool CKxXMLParser::IsComplete() const
{
    // A document cut off inside a tag is as broken as one with an element
    // left open.
    return m_open.empty() && (m_state == 0 || m_state == 9);
}

void CKxXMLParser::TakeToken(std::string& into, const char* data)
{
    if (m_tokenStart < 0)
        into.swap(m_carry);
    else if (m_carry.empty())
        into.assign(data + m_tokenStart, static_cast<size_t>(m_pos - m_tokenStart));
    else
    {
        into.swap(m_carry);
        into.append(data + m_tokenStart, static_cast<size_t>(m_pos - m_tokenStart));
    }
    m_carry.clear();
    m_tokenStart = -1;
}

bool CKxXMLParser::ParseBlock(const char* data, size_t size)
{
    const long n = static_cast<long>(size);
    m_block = data;
    for (m_pos = 0; m_pos < n; ++m_pos)
    {
        const char c = data[m_pos];
        switch (m_state)
        {
        case 0: // content
        case 9:
        {
            // Character data runs up to the next "<", over any number of
            // lines.
            if (m_tokenStart < 0)
                m_tokenStart = m_pos;
            // Most runs are short (a line break and an indent): a plain
            // loop finds their end sooner than a library search.
            const char* lt = std::find(data + m_pos, data + n, '<');
            if (lt == data + n)
            {
                m_pos = n - 1;
                m_state = 9;
                break;
            }
            m_pos = lt - data;
            if (!m_carry.empty())
            {
                TakeToken(m_run, data);
                if (!OnText())
                    return false;
            }
            else
            {
                const char* begin = data + m_tokenStart;
                const char* end = data + m_pos;
                const char* text = std::find_if_not(begin, end, IsBlank);
                if (text != end && std::find(text, end, '&') == end)
                {
                    // Plain text: it is the text now.
                    m_text.assign(begin, end);
                    m_run.clear();
                }
                else if (text != end || (m_leaf && (m_pos + 1 >= n || data[m_pos + 1] == '/')))
                {
                    // References to check, or blanks and line breaks that an
                    // element without children ends with.
                    m_run.assign(begin, end);
                    if (!OnText())
                        return false;
                }
                else
                    m_run.clear(); // blanks between tags: nothing to keep
                m_tokenStart = -1;
            }
            m_tokenStart = m_pos + 1;
            m_state = 1;
            break;
        }

        case 1: // tag name
            if (m_skipMarkup && m_carry.empty() && m_tokenStart == m_pos && (c == '!' || (c == '?' && !m_firstTag)))
            {
                // A comment, document type declaration or processing
                // instruction: passed over.
                m_tokenStart = -1;
                m_markup.clear();
                m_markupLast = 0;
                m_markupDepth = 0;
                m_state = c == '!' ? 13 : 11;
            }
            else if (IsBlank(c))
            {
                TakeToken(m_tagName, data);
                m_state = 5;
            }
            else if (c == '/')
            {
                if (m_carry.empty() && m_tokenStart == m_pos)
                {
                    m_tokenStart = m_pos + 1;
                    m_state = 2;
                }
                else
                {
                    TakeToken(m_tagName, data);
                    m_state = 3;
                }
            }
            else if (c == '>')
            {
                TakeToken(m_tagName, data);
                bool ok = OnTagOpen();
                m_tagName.clear();
                m_state = 0;
                if (!ok)
                    return false;
            }
            break;

        case 2: // end-tag name
            if (c == '>')
            {
                TakeToken(m_tagName, data);
                // An element without child elements has the whole
                // character data between its tags, blanks and line breaks
                // alone included.
                // (The start tag emptied the text; a piece holding more
                // than blanks is in it already.)
                if (m_leaf && m_text.empty())
                    m_text.swap(m_run);
                m_leaf = false;
                bool ok = OnTagClose();
                m_tagName.clear();
                m_text.clear();
                m_state = 0;
                if (!ok)
                    return false;
            }
            break;

        case 3: // tag end
        {
            if (c != '>')
                return false;
            // An empty element has no text; the text of the element around
            // it stays as it was.
            std::string around;
            around.swap(m_text);
            bool ok;
            if (m_attributes.empty())
                ok = OnTagClose();
            else
            {
                ok = OnTagOpen();
                if (ok)
                {
                    m_attributes.clear();
                    ok = OnTagClose();
                }
            }
            m_text.swap(around);
            m_leaf = false;
            m_tagName.clear();
            m_state = 0;
            if (!ok)
                return false;
            break;
        }

        case 4: // after a value
        case 5: // in a tag
            if (IsBlank(c))
                m_state = 5;
            else if (c == '/')
                m_state = 3;
            else if (c == '>')
            {
                // A refused tag keeps its attributes for the refusal's text.
                if (!OnTagOpen())
                    return false;
                m_tagName.clear();
                m_attributes.clear();
                m_state = 0;
            }
            else if (m_state == 5)
            {
                m_tokenStart = m_pos;
                m_state = 6;
            }
            break;

        case 6: // attribute name
            if (c == '=')
            {
                TakeToken(m_attributeName, data);
                m_state = 7;
            }
            else if (c == '>')
            {
                m_tokenStart = -1;
                m_carry.clear();
                if (!OnTagOpen())
                    return false;
                m_tagName.clear();
                m_attributes.clear();
                m_state = 0;
            }
            break;

        case 7: // before a value
            if (c == '"' || (c == '\'' && m_skipMarkup))
            {
                m_quote = c;
                m_tokenStart = m_pos + 1;
                m_state = 8;
            }
            break;

        case 8: // value
        {
            const void* quote = std::memchr(data + m_pos, m_quote, static_cast<size_t>(n - m_pos));
            if (!quote)
            {
                m_pos = n - 1;
                break;
            }
            m_pos = static_cast<const char*>(quote) - data;
            std::string value;
            TakeToken(value, data);
            const bool references = std::find(value.begin(), value.end(), '&') != value.end();
            std::string& stored = m_attributes[m_attributeName];
            stored = std::move(value);
            // Every reference of the value is checked before the element
            // is reported (the value stays readable for the refusal).
            if (references && !CheckReferences(stored, m_tagName, m_attributeName))
                return false;
            m_attributeName.clear();
            m_state = 4;
            break;
        }

        case 13: // after "<!"
            m_markup += c;
            if (m_markup == "--")
                m_state = 10;
            else if (m_markup == "DOCTYPE")
            {
                m_markup.clear();
                m_state = 12;
            }
            else if (std::string_view("--").substr(0, m_markup.size()) != m_markup &&
                     std::string_view("DOCTYPE").substr(0, m_markup.size()) != m_markup)
                return MarkupRefused("<!" + m_markup);
            break;

        case 10: // comment, up to "-->"
            if (c == '>' && m_markupDepth >= 2)
                m_state = 0;
            m_markupDepth = c == '-' ? m_markupDepth + 1 : 0;
            break;

        case 11: // processing instruction, up to "?>"
            if (c == '>' && m_markupLast == '?')
                m_state = 0;
            m_markupLast = c;
            break;

        case 12: // document type declaration, with its internal subset
            if (m_markupLast == '"' || m_markupLast == '\'')
            {
                if (c == m_markupLast)
                    m_markupLast = 0;
                break;
            }
            if (c == '"' || c == '\'')
                m_markupLast = c;
            else if (c == '[')
                ++m_markupDepth;
            else if (c == ']')
                --m_markupDepth;
            else if (c == '>' && m_markupDepth <= 0)
                m_state = 0;
            // Entities are not expanded: a declaration that defines any is
            // refused rather than read with its references unresolved.
            m_markup += c;
            if (m_markup.size() > 8)
                m_markup.erase(0, m_markup.size() - 8);
            if (m_markup == "<!ENTITY")
                return MarkupRefused("<!DOCTYPE ... <!ENTITY");
            break;
        }
    }
    m_pos = n;
    if (m_tokenStart >= 0)
    {
        m_carry.append(data + m_tokenStart, static_cast<size_t>(n - m_tokenStart));
        m_tokenStart = 0;
    }
    m_linesBefore += CountLineBreaks(data, static_cast<size_t>(n));
    m_block = nullptr;
    return true;
}

bool CKxXMLParser::OnText()
{
    // Blanks and line breaks alone never replace the text; they stay in the
    // run for an element without children that ends here.
    if (std::all_of(m_run.begin(), m_run.end(), IsBlank))
        return true;
    if (!CheckReferences(m_run, m_open.empty() ? std::string() : m_open.back().name, std::string()))
        return false;
    m_text.swap(m_run);
    m_run.clear();
    return true;
}

bool CKxXMLParser::CheckReferences(const std::string& raw, const std::string& element, const std::string& attribute)
{
    if (!m_refuseBadReferences)
        return true;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(raw.data());
    const size_t n = raw.size();
    std::wstring ignored;
    size_t at = 0;
    for (;;)
    {
        const void* amp = std::memchr(p + at, '&', n - at);
        if (!amp)
            return true;
        at = static_cast<size_t>(static_cast<const unsigned char*>(amp) - p);
        ignored.clear();
        if (!ReadReference(p, n, at, ignored))
            break;
    }
    // The line of the tag or of the end of the text.
    long long line = m_linesBefore + 1;
    if (m_block)
        line += CountLineBreaks(m_block, static_cast<size_t>(std::max(0L, m_pos)));
    ReportBadReference(raw, at, element, attribute, line);
    return false;
}

bool CKxXMLParser::MarkupRefused(const std::string& markup)
{
    if (m_errorText.empty())
    {
        CString text = LoadTableText(IDS_PARSER_ERROR);
        text.Replace("%1", Decode(markup));
        m_errorText = text;
    }
    return false;
}
