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

#include "core/KxFileUtil.h"
#include "platform/OleDateTime.h"

#include <wx/filename.h>

#include <cerrno>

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
    if (!AppendSheetUtf8(text, utf8))
        utf8 = text.utf8_str().data();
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

// content.xml, made row by row as the zip writer reads it: the text held at
// any time is one piece of about kPiece bytes, however large the sheets.
class ContentWriter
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
        zip_error_init(&m_error);
        m_piece.reserve(kPiece + 64 * 1024);
    }
    ~ContentWriter() { zip_error_fini(&m_error); }
    ContentWriter(const ContentWriter&) = delete;
    ContentWriter& operator=(const ContentWriter&) = delete;

    // The zip writer's callback for the content's source.
    static zip_int64_t Source(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command)
    {
        auto* self = static_cast<ContentWriter*>(state);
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

private:
    static constexpr size_t kPiece = 256 * 1024;

    void Restart()
    {
        m_piece.clear();
        m_at = 0;
        m_sheet = 0;
        m_row = 0;
        m_started = false;
        m_done = false;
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
                    Next();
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

    // Appends the next step of the content: the head, a table's start, a
    // row, a table's end, or the tail.
    void Next()
    {
        std::string& out = m_piece;
        if (!m_started)
        {
            out += m_head;
            m_started = true;
            m_row = kTableStart;
            return;
        }
        if (m_sheet == m_sheets.size())
        {
            out += "</office:spreadsheet></office:body></office:document-content>";
            m_done = true;
            return;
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
            return;
        }
        if (m_row == sheet.rows.size())
        {
            out += "</table:table>";
            ++m_sheet;
            m_row = kTableStart;
            return;
        }
        WriteRow(sheet, m_row++);
    }

    void WriteRow(const CSheetData& sheet, size_t r)
    {
        std::string& out = m_piece;
        const std::vector<std::string>& styleAttributes = m_styleAttributes[m_sheet];
        const auto& cells = sheet.rows[r];
        char number[64];
        out += "<table:table-row>";
        for (size_t c = 0; c < cells.size(); ++c)
        {
            const CSheetCell& cell = cells[c];
            const CString* text = cell.type == CSheetValue::Text ? &sheet.TextOf(cell) : nullptr;
            const bool wraps = text && text->find('\n') != CString::npos;
            out += "<table:table-cell";
            out += styleAttributes[size_t(cell.style) * 2 + (wraps ? 1 : 0)];
            char* numberEnd = number;
            switch (cell.type)
            {
            case CSheetValue::Empty: break;
            case CSheetValue::Text: out += " office:value-type=\"string\""; break;
            case CSheetValue::Date:
                out += " office:value-type=\"date\" office:date-value=\"";
                out += Date(cell.number);
                out += '"';
                break;
            case CSheetValue::Duration:
                out += " office:value-type=\"time\" office:time-value=\"";
                AppendIsoDuration(out, cell.number);
                out += '"';
                break;
            default:
                numberEnd = Number(cell.number, number, number + sizeof number);
                out += " office:value-type=\"float\" office:value=\"";
                out.append(number, numberEnd);
                out += '"';
            }
            const CString* comment = sheet.CommentAt(int(r), int(c));
            // A cell with nothing inside closes itself: a third of the
            // content less to write and to pack for a list's empty cells.
            if (!comment && !text && numberEnd == number)
            {
                out += "/>";
                continue;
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
        if (cells.empty())
            out += "<table:table-cell/>";
        out += "</table:table-row>";
    }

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

    static constexpr size_t kTableStart = size_t(-1);

    const std::vector<std::unique_ptr<CSheetData>>& m_sheets;
    const std::vector<std::vector<std::string>>& m_styleAttributes;
    const std::vector<std::vector<const std::string*>>& m_columnStyleNames;
    const std::string m_head;
    const time_t m_time = time(nullptr);
    zip_error_t m_error;
    std::string m_piece;
    size_t m_at = 0;
    size_t m_sheet = 0;
    size_t m_row = 0;
    bool m_started = false;
    bool m_done = false;
    std::string m_utf8;
    double m_dateSerial = 0;
    std::string m_dateText;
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

bool COpenOfficeDocument::Write(const CString& path)
{
    using StyleKey = std::tuple<CString, int, int, bool>;
    std::map<StyleKey, std::string> cellStyles;
    std::map<CString, std::string> dataStyles;
    std::map<long, std::string> columnStyles;
    std::string styles;

    auto cellStyle = [&](const CSheetStyle& look, bool wrap) -> std::string {
        if (look.format.empty() && look.alignment == 0 && look.font <= SHEET_FONT_REGULAR && !wrap)
            return {};
        const StyleKey key(look.format, look.alignment, look.font, wrap);
        auto found = cellStyles.find(key);
        if (found != cellStyles.end())
            return found->second;
        std::string dataStyle;
        if (!look.format.empty())
        {
            auto data = dataStyles.find(look.format);
            if (data == dataStyles.end())
            {
                const std::string name = "N" + std::to_string(dataStyles.size() + 100);
                styles += OdsNumberStyle(look.format, name);
                data = dataStyles.emplace(look.format, name).first;
            }
            dataStyle = data->second;
        }
        const std::string name = "ce" + std::to_string(cellStyles.size() + 1);
        styles +=
            "<style:style style:name=\"" + name + "\" style:family=\"table-cell\" style:parent-style-name=\"Default\"";
        if (!dataStyle.empty())
            styles += " style:data-style-name=\"" + dataStyle + "\"";
        styles += ">";
        if (look.alignment >= SHEET_ALIGN_LEFT || wrap)
        {
            styles += std::string("<style:table-cell-properties") +
                      (look.alignment >= SHEET_ALIGN_LEFT ? " style:text-align-source=\"fix\"" : "") +
                      (wrap ? " fo:wrap-option=\"wrap\"" : "") + "/>";
        }
        if (look.alignment >= SHEET_ALIGN_LEFT)
        {
            const char* align = look.alignment == SHEET_ALIGN_RIGHT    ? "end"
                                : look.alignment == SHEET_ALIGN_CENTRE ? "center"
                                                                       : "start";
            styles += std::string("<style:paragraph-properties fo:text-align=\"") + align + "\"/>";
        }
        if (look.font > SHEET_FONT_REGULAR && look.font <= SHEET_FONT_BOLD_ITALIC)
        {
            styles += "<style:text-properties";
            if (look.font >= SHEET_FONT_BOLD)
                styles += " fo:font-weight=\"bold\"";
            if (look.font == SHEET_FONT_ITALIC || look.font == SHEET_FONT_BOLD_ITALIC)
                styles += " fo:font-style=\"italic\"";
            styles += "/>";
        }
        styles += "</style:style>";
        cellStyles.emplace(key, name);
        return name;
    };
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
            const std::string name = cellStyle(sheet.styles[i / 2], i % 2 == 1);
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
        {
            const double chars = c < int(sheet.widths.size()) && sheet.widths[c] > 0 ? sheet.widths[c] : 10.0;
            const long width = std::lround(chars * 21); // hundredths of a centimetre
            auto found = columnStyles.find(width);
            if (found == columnStyles.end())
            {
                const std::string name = "co" + std::to_string(columnStyles.size() + 1);
                char length[32];
                snprintf(length, sizeof length, "%.2fcm", width / 100.0);
                styles += "<style:style style:name=\"" + name +
                          "\" style:family=\"table-column\"><style:table-column-properties style:column-width=\"" +
                          length + "\"/></style:style>";
                found = columnStyles.emplace(width, name).first;
            }
            columnStyleNames[s].push_back(&found->second);
        }
    }

    static const char* const ns =
        " xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
        " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\""
        " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
        " xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\""
        " xmlns:number=\"urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0\""
        " xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" office:version=\"1.2\"";
    // The content is made a few rows at a time as the zip writer takes it,
    // so a large sheet never lies in memory as one text of its own.
    std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-content";
    head += ns;
    head += "><office:automatic-styles>";
    head += styles;
    head += "</office:automatic-styles><office:body><office:spreadsheet>";
    ContentWriter content(m_sheets, styleAttributes, columnStyleNames, std::move(head));
    std::string stylesXml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-styles";
    stylesXml += ns;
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

    int error = 0;
    zip_t* archive = zip_open(path.utf8_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
    {
        zip_error_t ze;
        zip_error_init_with_code(&ze, error);
        m_error = wxString::FromUTF8(zip_error_strerror(&ze));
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
                       add("content.xml", zip_source_function(archive, ContentWriter::Source, &content), false);
    if (!added)
    {
        m_error = wxString::FromUTF8(zip_strerror(archive));
        zip_discard(archive);
        return false;
    }
    if (zip_close(archive) != 0)
    {
        // A failed write says why in the program's language (a full disk).
        const int writeError = zip_error_code_system(zip_get_error(archive));
        m_error = zip_error_code_zip(zip_get_error(archive)) == ZIP_ER_WRITE || writeError == ENOSPC
                      ? KxWriteFailureText(writeError, wxFileName(path).GetPath())
                      : wxString::FromUTF8(zip_strerror(archive));
        zip_discard(archive);
        return false;
    }
    return true;
}
