#include "exchange/OpenOfficeDocument.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <ctime>
#include <memory>
#include <new>
#include <tuple>
#include <zip.h>

#include "core/base/KxFileUtil.h"
#include "platform/OleDateTime.h"

#include <wx/filename.h>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "exchange/SheetStream.h"

namespace {

// What XML needs written another way, by byte: 1 for a character that
// is escaped or left out, 2 for a space (a paragraph keeps runs of them).
struct EscapeTable
{
    unsigned char kind[256] = {};
    constexpr EscapeTable()
    {
        for (int ch = 0; ch < 0x20; ++ch)
            kind[ch] = 1;
        kind[int('<')] = kind[int('>')] = kind[int('&')] = kind[int('"')] = 1;
        kind[int(' ')] = 2;
    }
};
constexpr EscapeTable kEscape;

// The UTF-8 text, escaped for XML, appended to out. In a paragraph, runs of
// spaces, line breaks and tabs become the elements that keep them: a reader
// folds runs of plain spaces into one and drops them at a paragraph's start
// and end, so only a single space between characters is written as it is.
void AppendEscapedUtf8(std::string& out, const char* p, const char* end, bool inParagraph)
{
    // Whether a character, not the paragraph's start or an element, came last.
    bool afterCharacter = false;
    while (p < end)
    {
        const char* run = p;
        while (p < end && kEscape.kind[static_cast<unsigned char>(*p)] == 0)
            ++p;
        out.append(run, size_t(p - run));
        afterCharacter = afterCharacter || p != run;
        if (p == end)
            break;
        const unsigned char ch = static_cast<unsigned char>(*p++);
        if (ch == ' ')
        {
            if (!inParagraph)
            {
                out += ' ';
                continue;
            }
            size_t spaces = 1;
            while (p < end && *p == ' ')
                ++p, ++spaces;
            if (afterCharacter && p < end && *p != '\n' && *p != '\t')
            {
                out += ' ';
                --spaces;
            }
            if (spaces == 1)
                out += "<text:s/>";
            else if (spaces > 1)
            {
                out += "<text:s text:c=\"";
                char digits[24];
                const auto written = std::to_chars(digits, digits + sizeof digits, spaces);
                out.append(digits, written.ptr);
                out += "\"/>";
            }
            continue;
        }
        if (ch == '\n' || ch == '\t')
            afterCharacter = false;
        else if (ch >= 0x20)
            afterCharacter = true;
        switch (ch)
        {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        case '\n': out += inParagraph ? "<text:line-break/>" : "&#10;"; break;
        case '\t': out += inParagraph ? "<text:tab/>" : "&#9;"; break;
        default: break; // Control characters have no place in XML.
        }
    }
}

// The text escaped into out, through utf8, a buffer kept from text to text:
// a sheet has one per cell.
void AppendEscaped(std::string& out, const CString& text, bool inParagraph, std::string& utf8)
{
    utf8.clear();
    AppendSheetUtf8(text, utf8);
    AppendEscapedUtf8(out, utf8.data(), utf8.data() + utf8.size(), inParagraph);
}

void AppendEscaped(std::string& out, const CString& text, bool inParagraph)
{
    std::string utf8;
    AppendEscaped(out, text, inParagraph, utf8);
}

// A number as printf's "%.15g" writes it, into buffer; the end is returned.
char* Number(double value, char* buffer, char* end)
{
    return std::to_chars(buffer, end, value, std::chars_format::general, 15).ptr;
}

std::string IsoDate(double serial)
{
    const COleDateTime date(serial);
    char buffer[40];
    snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d", date.GetYear(), date.GetMonth(), date.GetDay(),
             date.GetHour(), date.GetMinute(), date.GetSecond());
    return buffer;
}

// A duration as "PT1H02M03S" (with "-" before it below zero), appended to out.
void AppendIsoDuration(std::string& out, double days)
{
    const long long seconds = std::llround(std::fabs(days) * 86400.0);
    if (days < 0)
        out += '-';
    out += "PT";
    char digits[24];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, seconds / 3600).ptr);
    const int minutes = int(seconds / 60 % 60), rest = int(seconds % 60);
    const char tail[] = {'H', char('0' + minutes / 10), char('0' + minutes % 10), 'M', char('0' + rest / 10),
                         char('0' + rest % 10), 'S'};
    out.append(tail, sizeof tail);
}

// The deflate level of every compressed part: the one the .xlsx writer
// takes (zlib's default), so both kinds of file cost and shrink alike.
constexpr zip_uint32_t kDeflateLevel = 6;

const char* const kContentTail = "</office:spreadsheet></office:body></office:document-content>";

// The XML of a table's cells.
class CellXml
{
public:
    // Appends the cell: its value, its style attribute (" table:style-name=..."
    // or nothing) and its comment, if any.
    void Append(std::string& out, CSheetValue::Type type, double value, const CString* text,
                const std::string& styleAttribute, const CString* comment)
    {
        char number[64];
        out += "<table:table-cell";
        out += styleAttribute;
        char* numberEnd = number;
        switch (type)
        {
        case CSheetValue::Empty: break;
        case CSheetValue::Text: out += " office:value-type=\"string\""; break;
        case CSheetValue::Date:
            out += " office:value-type=\"date\" office:date-value=\"";
            out += Date(value);
            out += '"';
            break;
        case CSheetValue::Duration:
            out += " office:value-type=\"time\" office:time-value=\"";
            AppendIsoDuration(out, value);
            out += '"';
            break;
        default:
            numberEnd = Number(value, number, number + sizeof number);
            out += " office:value-type=\"float\" office:value=\"";
            out.append(number, numberEnd);
            out += '"';
        }
        // A cell with nothing inside closes itself: a third of the content
        // less to write and to pack for a list's empty cells.
        if (!comment && !text && numberEnd == number)
        {
            out += "/>";
            return;
        }
        out += '>';
        if (comment)
        {
            out += "<office:annotation><text:p>";
            AppendEscaped(out, *comment, true, m_utf8);
            out += "</text:p></office:annotation>";
        }
        if (text)
        {
            out += "<text:p>";
            AppendEscaped(out, *text, true, m_utf8);
            out += "</text:p>";
        }
        else if (numberEnd != number)
        {
            out += "<text:p>";
            out.append(number, numberEnd);
            out += "</text:p>";
        }
        out += "</table:table-cell>";
    }

private:
    // Dates repeat from row to row (a day's flights): the last one is kept.
    const std::string& Date(double serial)
    {
        if (m_dateText.empty() || serial != m_dateSerial)
        {
            m_dateSerial = serial;
            m_dateText = IsoDate(serial);
        }
        return m_dateText;
    }

    std::string m_utf8;
    double m_dateSerial = 0;
    std::string m_dateText;
};

// A part of the file made a piece at a time as the zip writer reads it:
// the text held at any time is one piece of about kPiece bytes, however
// large the part.
class PieceSource
{
public:
    PieceSource()
    {
        zip_error_init(&m_error);
        m_piece.reserve(kPiece + 64 * 1024);
    }
    virtual ~PieceSource() { zip_error_fini(&m_error); }
    PieceSource(const PieceSource&) = delete;
    PieceSource& operator=(const PieceSource&) = delete;

    // The zip writer's callback for the part's source.
    static zip_int64_t Source(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command)
    {
        auto* self = static_cast<PieceSource*>(state);
        switch (command)
        {
        case ZIP_SOURCE_OPEN: self->Restart(); return 0;
        case ZIP_SOURCE_READ: return self->Read(static_cast<char*>(data), length);
        case ZIP_SOURCE_CLOSE: return 0;
        case ZIP_SOURCE_STAT:
        {
            if (length < sizeof(zip_stat_t))
                return -1;
            auto* st = static_cast<zip_stat_t*>(data);
            zip_stat_init(st);
            st->mtime = self->m_time;
            st->valid |= ZIP_STAT_MTIME;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR: return zip_error_to_data(&self->m_error, data, length);
        case ZIP_SOURCE_FREE: return 0;
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                                  ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        default: zip_error_set(&self->m_error, ZIP_ER_OPNOTSUPP, 0); return -1;
        }
    }

protected:
    static constexpr size_t kPiece = 256 * 1024;

    // The part starts anew.
    virtual void Begin() = 0;
    // Appends the next step of the part to out; sets m_done after the last.
    // False with m_error set when it cannot be made.
    virtual bool Next(std::string& out) = 0;

    bool m_done = false;
    zip_error_t m_error;

private:
    void Restart()
    {
        m_piece.clear();
        m_at = 0;
        m_done = false;
        Begin();
    }

    zip_int64_t Read(char* data, zip_uint64_t length)
    {
        if (m_at == m_piece.size())
        {
            m_piece.clear();
            m_at = 0;
            try
            {
                while (!m_done && m_piece.size() < kPiece)
                    if (!Next(m_piece))
                        return -1;
            }
            catch (const std::bad_alloc&)
            {
                zip_error_set(&m_error, ZIP_ER_MEMORY, 0);
                return -1;
            }
        }
        const size_t n = std::min(size_t(length), m_piece.size() - m_at);
        std::memcpy(data, m_piece.data() + m_at, n);
        m_at += n;
        return zip_int64_t(n);
    }

    const time_t m_time = time(nullptr);
    std::string m_piece;
    size_t m_at = 0;
};

// content.xml of the sheets kept in memory, made row by row as the zip
// writer reads it.
class ContentWriter : public PieceSource
{
public:
    ContentWriter(const std::vector<std::unique_ptr<CSheetData>>& sheets,
                  const std::vector<std::vector<std::string>>& styleAttributes,
                  const std::vector<std::vector<const std::string*>>& columnStyleNames, std::string head)
        : m_sheets(sheets),
          m_styleAttributes(styleAttributes),
          m_columnStyleNames(columnStyleNames),
          m_head(std::move(head))
    {
    }

private:
    void Begin() override
    {
        m_sheet = 0;
        m_row = 0;
        m_started = false;
    }

    // Appends the next step of the content: the head, a table's start, a
    // row, a table's end, or the tail.
    bool Next(std::string& out) override
    {
        if (!m_started)
        {
            out += m_head;
            m_started = true;
            m_row = kTableStart;
            return true;
        }
        if (m_sheet == m_sheets.size())
        {
            out += kContentTail;
            m_done = true;
            return true;
        }
        const CSheetData& sheet = *m_sheets[m_sheet];
        if (m_row == kTableStart)
        {
            out += "<table:table table:name=\"";
            AppendEscaped(out, sheet.name, false, m_utf8);
            out += "\">";
            for (const std::string* name : m_columnStyleNames[m_sheet])
            {
                out += "<table:table-column table:style-name=\"";
                out += *name;
                out += "\"/>";
            }
            if (sheet.columnCount == 0)
                out += "<table:table-column/>";
            m_row = 0;
            return true;
        }
        if (m_row == sheet.rows.size())
        {
            out += "</table:table>";
            ++m_sheet;
            m_row = kTableStart;
            return true;
        }
        WriteRow(sheet, m_row++, out);
        return true;
    }

    void WriteRow(const CSheetData& sheet, size_t r, std::string& out)
    {
        const std::vector<std::string>& styleAttributes = m_styleAttributes[m_sheet];
        const auto& cells = sheet.rows[r];
        out += "<table:table-row>";
        for (size_t c = 0; c < cells.size(); ++c)
        {
            const CSheetCell& cell = cells[c];
            const CString* text = cell.type == CSheetValue::Text ? &sheet.TextOf(cell) : nullptr;
            const bool wraps = text && text->find('\n') != CString::npos;
            m_cells.Append(out, cell.type, cell.number, text, styleAttributes[size_t(cell.style) * 2 + (wraps ? 1 : 0)],
                           sheet.CommentAt(int(r), int(c)));
        }
        if (cells.empty())
            out += "<table:table-cell/>";
        out += "</table:table-row>";
    }

    static constexpr size_t kTableStart = size_t(-1);

    const std::vector<std::unique_ptr<CSheetData>>& m_sheets;
    const std::vector<std::vector<std::string>>& m_styleAttributes;
    const std::vector<std::vector<const std::string*>>& m_columnStyleNames;
    const std::string m_head;
    size_t m_sheet = 0;
    size_t m_row = 0;
    bool m_started = false;
    std::string m_utf8;
    CellXml m_cells;
};

} // namespace

std::string OdsNumberStyle(const CString& format, const std::string& name)
{
    const std::string code(format.utf8_str());
    const bool isDate = code.find_first_of("dy") != std::string::npos;
    const bool isTime = code.find('h') != std::string::npos;
    std::string body;
    if (isDate || isTime)
    {
        for (size_t i = 0; i < code.size();)
        {
            const char ch = code[i];
            size_t n = 1;
            while (i + n < code.size() && code[i + n] == ch)
                ++n;
            const std::string longStyle = n > 1 ? " number:style=\"long\"" : "";
            if (ch == 'd')
                body += "<number:day" + longStyle + "/>";
            else if (ch == 'm' && isDate)
                body += "<number:month" + longStyle + "/>";
            else if (ch == 'm')
                body += "<number:minutes" + longStyle + "/>";
            else if (ch == 'y')
                body += std::string("<number:year") + (n > 2 ? " number:style=\"long\"" : "") + "/>";
            else if (ch == 'h')
                body += "<number:hours" + longStyle + "/>";
            else if (ch == 's')
                body += "<number:seconds" + longStyle + "/>";
            else if (ch == '[' || ch == ']' || ch == ';' || ch == '@')
            {
                if (ch == ';')
                    break;
            }
            else
            {
                std::string literal;
                AppendEscaped(literal, wxString::FromUTF8(code.substr(i, n)), false);
                body += "<number:text>" + literal + "</number:text>";
            }
            i += n;
        }
        if (isDate)
            return "<number:date-style style:name=\"" + name + "\">" + body + "</number:date-style>";
        // Durations run on past 24 hours.
        return "<number:time-style style:name=\"" + name + "\" number:truncate-on-overflow=\"false\">" + body +
               "</number:time-style>";
    }
    const size_t point = code.find('.');
    size_t decimals = 0;
    if (point != std::string::npos)
        while (point + 1 + decimals < code.size() && code[point + 1 + decimals] == '0')
            ++decimals;
    const bool grouping = code.find(',') != std::string::npos;
    return "<number:number-style style:name=\"" + name + "\"><number:number number:decimal-places=\"" +
           std::to_string(decimals) + "\" number:min-integer-digits=\"1\"" +
           (grouping ? " number:grouping=\"true\"" : "") + "/></number:number-style>";
}

namespace {

// The automatic styles of the content: each look of the cells (with and
// without wrapping) and each column width once, named as they are first
// asked for.
class OdsStyles
{
public:
    // The name of the cell style of the look, or "" for the plain one.
    std::string CellStyle(const CSheetStyle& look, bool wrap)
    {
        if (look.format.empty() && look.alignment == 0 && look.font <= SHEET_FONT_REGULAR && !wrap)
            return {};
        const StyleKey key(look.format, look.alignment, look.font, wrap);
        auto found = m_cellStyles.find(key);
        if (found != m_cellStyles.end())
            return found->second;
        std::string dataStyle;
        if (!look.format.empty())
        {
            auto data = m_dataStyles.find(look.format);
            if (data == m_dataStyles.end())
            {
                const std::string name = "N" + std::to_string(m_dataStyles.size() + 100);
                m_styles += OdsNumberStyle(look.format, name);
                data = m_dataStyles.emplace(look.format, name).first;
            }
            dataStyle = data->second;
        }
        const std::string name = "ce" + std::to_string(m_cellStyles.size() + 1);
        m_styles +=
            "<style:style style:name=\"" + name + "\" style:family=\"table-cell\" style:parent-style-name=\"Default\"";
        if (!dataStyle.empty())
            m_styles += " style:data-style-name=\"" + dataStyle + "\"";
        m_styles += ">";
        if (look.alignment >= SHEET_ALIGN_LEFT || wrap)
        {
            m_styles += std::string("<style:table-cell-properties") +
                        (look.alignment >= SHEET_ALIGN_LEFT ? " style:text-align-source=\"fix\"" : "") +
                        (wrap ? " fo:wrap-option=\"wrap\"" : "") + "/>";
        }
        if (look.alignment >= SHEET_ALIGN_LEFT)
        {
            const char* align = look.alignment == SHEET_ALIGN_RIGHT    ? "end"
                                : look.alignment == SHEET_ALIGN_CENTRE ? "center"
                                                                       : "start";
            m_styles += std::string("<style:paragraph-properties fo:text-align=\"") + align + "\"/>";
        }
        if (look.font > SHEET_FONT_REGULAR && look.font <= SHEET_FONT_BOLD_ITALIC)
        {
            m_styles += "<style:text-properties";
            if (look.font >= SHEET_FONT_BOLD)
                m_styles += " fo:font-weight=\"bold\"";
            if (look.font == SHEET_FONT_ITALIC || look.font == SHEET_FONT_BOLD_ITALIC)
                m_styles += " fo:font-style=\"italic\"";
            m_styles += "/>";
        }
        m_styles += "</style:style>";
        m_cellStyles.emplace(key, name);
        return name;
    }

    // The column style of a width in characters (0 = the default).
    const std::string* ColumnStyle(double chars)
    {
        const long width = std::lround((chars > 0 ? chars : 10.0) * 21); // hundredths of a centimetre
        auto found = m_columnStyles.find(width);
        if (found == m_columnStyles.end())
        {
            const std::string name = "co" + std::to_string(m_columnStyles.size() + 1);
            char length[32];
            snprintf(length, sizeof length, "%.2fcm", width / 100.0);
            m_styles += "<style:style style:name=\"" + name +
                        "\" style:family=\"table-column\"><style:table-column-properties style:column-width=\"" +
                        length + "\"/></style:style>";
            found = m_columnStyles.emplace(width, name).first;
        }
        return &found->second;
    }

    const std::string& Text() const { return m_styles; }

private:
    using StyleKey = std::tuple<CString, int, int, bool>;
    std::map<StyleKey, std::string> m_cellStyles;
    std::map<CString, std::string> m_dataStyles;
    std::map<long, std::string> m_columnStyles;
    std::string m_styles;
};

} // namespace

namespace {

const char* const kNamespaces =
    " xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
    " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\""
    " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
    " xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\""
    " xmlns:number=\"urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0\""
    " xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" office:version=\"1.2\"";

// The start of content.xml up to its first table: the automatic styles.
std::string ContentHead(const OdsStyles& looks)
{
    std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-content";
    head += kNamespaces;
    head += "><office:automatic-styles>";
    head += looks.Text();
    head += "</office:automatic-styles><office:body><office:spreadsheet>";
    return head;
}

// Writes the .ods file at path with the content made by content; false
// with the reason in error.
bool WriteOdsArchive(const CString& path, PieceSource& content, CString& error)
{
    std::string stylesXml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-styles";
    stylesXml += kNamespaces;
    stylesXml += "><office:styles><style:style style:name=\"Default\" style:family=\"table-cell\"/>"
                 "</office:styles></office:document-styles>";
    const std::string manifest =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" "
        "manifest:version=\"1.2\">"
        "<manifest:file-entry manifest:full-path=\"/\" manifest:version=\"1.2\" "
        "manifest:media-type=\"application/vnd.oasis.opendocument.spreadsheet\"/>"
        "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
        "<manifest:file-entry manifest:full-path=\"styles.xml\" manifest:media-type=\"text/xml\"/>"
        "</manifest:manifest>";
    static const std::string mimetype = "application/vnd.oasis.opendocument.spreadsheet";

    int opened = 0;
    zip_t* archive = zip_open(path.utf8_str(), ZIP_CREATE | ZIP_TRUNCATE, &opened);
    if (!archive)
    {
        zip_error_t ze;
        zip_error_init_with_code(&ze, opened);
        error = wxString::FromUTF8(zip_error_strerror(&ze));
        zip_error_fini(&ze);
        return false;
    }
    auto add = [&](const char* name, zip_source_t* source, bool store) {
        if (!source)
            return false;
        const zip_int64_t index = zip_file_add(archive, name, source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
        if (index < 0)
        {
            zip_source_free(source);
            return false;
        }
        return zip_set_file_compression(archive, zip_uint64_t(index), store ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                        store ? 0 : kDeflateLevel) == 0;
    };
    auto buffer = [&](const std::string& data) { return zip_source_buffer(archive, data.data(), data.size(), 0); };
    // "mimetype" comes first and uncompressed, so that the kind of file shows at a fixed place.
    const bool added = add("mimetype", buffer(mimetype), true) &&
                       add("META-INF/manifest.xml", buffer(manifest), false) &&
                       add("styles.xml", buffer(stylesXml), false) &&
                       add("content.xml", zip_source_function(archive, PieceSource::Source, &content), false);
    if (!added)
    {
        error = wxString::FromUTF8(zip_strerror(archive));
        zip_discard(archive);
        return false;
    }
    if (zip_close(archive) != 0)
    {
        // A failed write says why in the program's language (a full disk).
        const int writeError = zip_error_code_system(zip_get_error(archive));
        error = zip_error_code_zip(zip_get_error(archive)) == ZIP_ER_WRITE || writeError == ENOSPC
                      ? KxWriteFailureText(writeError, wxFileName(path).GetPath())
                      : wxString::FromUTF8(zip_strerror(archive));
        zip_discard(archive);
        return false;
    }
    return true;
}

} // namespace

bool COpenOfficeDocument::Write(const CString& path)
{
    OdsStyles looks;
    // A text of several lines wraps, so that its line breaks show.
    auto wraps = [](const CSheetData& sheet, const CSheetCell& cell) {
        return cell.type == CSheetValue::Text && sheet.TextOf(cell).find('\n') != CString::npos;
    };

    // The styles first (the file lists them before the tables): each look
    // of each sheet once, with and without wrapping as its cells need it.
    // " table:style-name=\"ceN\"", or nothing, by sheet, look and wrapping.
    std::vector<std::vector<std::string>> styleAttributes(m_sheets.size());
    for (size_t s = 0; s < m_sheets.size(); ++s)
    {
        const CSheetData& sheet = *m_sheets[s];
        std::vector<char> used(sheet.styles.size() * 2, 0);
        for (const auto& cells : sheet.rows)
        {
            for (const CSheetCell& cell : cells)
                used[size_t(cell.style) * 2 + (wraps(sheet, cell) ? 1 : 0)] = 1;
        }
        styleAttributes[s].resize(used.size());
        for (size_t i = 0; i < used.size(); ++i)
        {
            if (!used[i])
                continue;
            const std::string name = looks.CellStyle(sheet.styles[i / 2], i % 2 == 1);
            if (!name.empty())
                styleAttributes[s][i] = " table:style-name=\"" + name + "\"";
        }
    }

    // The column widths' styles, by sheet and column.
    std::vector<std::vector<const std::string*>> columnStyleNames(m_sheets.size());
    for (size_t s = 0; s < m_sheets.size(); ++s)
    {
        const CSheetData& sheet = *m_sheets[s];
        for (int c = 0; c < sheet.columnCount; ++c)
            columnStyleNames[s].push_back(looks.ColumnStyle(c < int(sheet.widths.size()) ? sheet.widths[c] : 0.0));
    }

    ContentWriter content(m_sheets, styleAttributes, columnStyleNames, ContentHead(looks));
    return WriteOdsArchive(path, content, m_error);
}

namespace {

// The .ods file written as the rows come: their XML goes to an unnamed file
// beside the target a piece at a time, and becomes content.xml behind the
// styles, which are complete only once every row is there.
class COdsSheetStream : public ISheetStream
{
public:
    ~COdsSheetStream() override
    {
        if (m_body >= 0)
            ::close(m_body);
    }
    int GetMaxRows() const override { return 1048576; }
    int GetMaxColumns() const override { return 1024; }

    bool Start(const CString& path, const CString& sheetName, const std::vector<CSheetStyle>& looks,
               const std::vector<int>&) override
    {
        m_path = path;
        m_folder = wxFileName(path).GetPath();
        m_name = sheetName;
        m_looks = looks;
        m_attributes.assign(looks.size() * 2, std::string());
        m_named.assign(looks.size() * 2, false);
        const std::string folder(m_folder.empty() ? std::string(".") : std::string(m_folder.fn_str()));
        m_body = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (m_body < 0)
        {
            // A file system without unnamed files: a named one, unnamed at once.
            std::string name = folder + "/.quillaven-rows-XXXXXX";
            m_body = ::mkostemp(name.data(), O_CLOEXEC);
            if (m_body >= 0)
                ::unlink(name.c_str());
        }
        if (m_body < 0)
        {
            m_error = KxWriteFailureText(errno, m_folder);
            return false;
        }
        m_rows.reserve(kFlushAt + 64 * 1024);
        return true;
    }

    bool AddRow(const CSheetValue* values, const int* looks, size_t count) override
    {
        m_columns = std::max(m_columns, count);
        std::string& out = m_rows;
        out += "<table:table-row>";
        for (size_t c = 0; c < count; ++c)
        {
            const CSheetValue& value = values[c];
            const CString* text = value.type == CSheetValue::Text ? &value.GetText() : nullptr;
            const bool wraps = text && text->find('\n') != CString::npos;
            m_cells.Append(out, value.type, value.number, text, Attribute(looks[c], wraps), nullptr);
        }
        if (count == 0)
            out += "<table:table-cell/>";
        out += "</table:table-row>";
        return out.size() < kFlushAt || Flush();
    }

    bool Finish(const std::vector<double>& widths) override
    {
        if (!Flush())
            return false;
        std::string table = "<table:table table:name=\"";
        AppendEscaped(table, m_name, false);
        table += "\">";
        for (size_t c = 0; c < m_columns; ++c)
        {
            table += "<table:table-column table:style-name=\"";
            table += *m_styles.ColumnStyle(c < widths.size() ? widths[c] : 0.0);
            table += "\"/>";
        }
        if (m_columns == 0)
            table += "<table:table-column/>";
        Content content(ContentHead(m_styles) + table, m_body);
        if (!WriteOdsArchive(m_path, content, m_error))
            return false;
        if (content.ReadError() != 0)
        {
            m_error = KxWriteFailureText(content.ReadError(), m_folder);
            return false;
        }
        return true;
    }

    CString GetLastError() const override { return m_error; }

private:
    static constexpr size_t kFlushAt = 256 * 1024;

    // The head, then the rows as written to the unnamed file, then the end.
    class Content : public PieceSource
    {
    public:
        Content(std::string head, int body) : m_head(std::move(head)), m_body(body) {}
        int ReadError() const { return m_readError; }

    private:
        void Begin() override
        {
            m_stage = 0;
            m_offset = 0;
        }
        bool Next(std::string& out) override
        {
            if (m_stage == 0)
            {
                out += m_head;
                m_stage = 1;
                return true;
            }
            if (m_stage == 1)
            {
                const size_t at = out.size();
                out.resize(at + kPiece);
                ssize_t n;
                while ((n = ::pread(m_body, out.data() + at, kPiece, m_offset)) < 0 && errno == EINTR)
                {
                }
                if (n < 0)
                {
                    m_readError = errno;
                    out.resize(at);
                    zip_error_set(&m_error, ZIP_ER_READ, errno);
                    return false;
                }
                out.resize(at + size_t(n));
                m_offset += n;
                if (n == 0)
                    m_stage = 2;
                return true;
            }
            out += "</table:table>";
            out += kContentTail;
            m_done = true;
            return true;
        }

        std::string m_head;
        int m_body;
        int m_stage = 0;
        off_t m_offset = 0;
        int m_readError = 0;
    };

    // The style attribute of a look, with or without wrapping, named when
    // first used.
    const std::string& Attribute(int look, bool wraps)
    {
        const size_t i = size_t(look) * 2 + (wraps ? 1 : 0);
        if (!m_named[i])
        {
            m_named[i] = true;
            const std::string name = m_styles.CellStyle(m_looks[size_t(look)], wraps);
            if (!name.empty())
                m_attributes[i] = " table:style-name=\"" + name + "\"";
        }
        return m_attributes[i];
    }

    // The rows made so far into the unnamed file.
    bool Flush()
    {
        const char* p = m_rows.data();
        size_t left = m_rows.size();
        while (left > 0)
        {
            const ssize_t n = ::write(m_body, p, left);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
            {
                m_error = KxWriteFailureText(n < 0 ? errno : ENOSPC, m_folder);
                return false;
            }
            p += n;
            left -= size_t(n);
        }
        m_rows.clear();
        return true;
    }

    CString m_path, m_folder, m_name, m_error;
    std::vector<CSheetStyle> m_looks;
    std::vector<std::string> m_attributes;
    std::vector<bool> m_named;
    OdsStyles m_styles;
    CellXml m_cells;
    std::string m_rows;
    size_t m_columns = 0;
    int m_body = -1;
};

} // namespace

std::unique_ptr<ISheetStream> CreateOdsSheetStream() { return std::make_unique<COdsSheetStream>(); }
