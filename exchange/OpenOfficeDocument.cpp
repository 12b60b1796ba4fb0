#include "exchange/OpenOfficeDocument.h"

#include <cmath>
#include <tuple>
#include <zip.h>

#include "core/KxFileUtil.h"
#include "platform/OleDateTime.h"

#include <wx/filename.h>

#include <cerrno>

namespace {

void AppendEscaped(std::string& out, const CString& text, bool inParagraph)
{
    // The UTF-8 in room kept from text to text: a sheet has one per cell.
    thread_local std::string utf8;
    utf8.clear();
    if (!AppendSheetUtf8(text, utf8))
        utf8 = text.utf8_str().data();
    int spaces = 0;
    auto flushSpaces = [&]() {
        if (spaces == 1)
            out += ' ';
        else if (spaces > 1)
            out += " <text:s text:c=\"" + std::to_string(spaces - 1) + "\"/>";
        spaces = 0;
    };
    for (const char* p = utf8.c_str(); *p; ++p)
    {
        const unsigned char ch = static_cast<unsigned char>(*p);
        if (inParagraph && ch == ' ')
        {
            ++spaces;
            continue;
        }
        flushSpaces();
        switch (ch)
        {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        case '\n': out += inParagraph ? "<text:line-break/>" : "&#10;"; break;
        case '\t': out += inParagraph ? "<text:tab/>" : "&#9;"; break;
        default:
            // Control characters have no place in XML.
            if (ch >= 0x20)
                out += char(ch);
        }
    }
    flushSpaces();
}

std::string Number(double value)
{
    char buffer[40];
    snprintf(buffer, sizeof buffer, "%.15g", value);
    return buffer;
}

std::string IsoDate(double serial)
{
    const COleDateTime date(serial);
    char buffer[40];
    snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d", date.GetYear(), date.GetMonth(), date.GetDay(),
             date.GetHour(), date.GetMinute(), date.GetSecond());
    return buffer;
}

std::string IsoDuration(double days)
{
    const bool negative = days < 0;
    const long long seconds = std::llround(std::fabs(days) * 86400.0);
    char buffer[60];
    snprintf(buffer, sizeof buffer, "%sPT%lldH%02lldM%02lldS", negative ? "-" : "", seconds / 3600, seconds / 60 % 60,
             seconds % 60);
    return buffer;
}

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
    size_t cellCount = 0;
    for (size_t s = 0; s < m_sheets.size(); ++s)
    {
        const CSheetData& sheet = *m_sheets[s];
        std::vector<char> used(sheet.styles.size() * 2, 0);
        for (const auto& cells : sheet.rows)
        {
            cellCount += cells.size();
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
    // The tables go straight into the content, in room taken once: a large
    // sheet is tens of megabytes, and every copy or regrowth of it costs.
    std::string body = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-content") + ns +
                       "><office:automatic-styles>" + styles +
                       "</office:automatic-styles><office:body><office:spreadsheet>";
    body.reserve(body.size() + cellCount * 128 + 4096);
    for (size_t s = 0; s < m_sheets.size(); ++s)
    {
        const CSheetData& sheet = *m_sheets[s];
        body += "<table:table table:name=\"";
        AppendEscaped(body, sheet.name, false);
        body += "\">";
        for (const std::string* name : columnStyleNames[s])
        {
            body += "<table:table-column table:style-name=\"";
            body += *name;
            body += "\"/>";
        }
        if (sheet.columnCount == 0)
            body += "<table:table-column/>";
        for (size_t r = 0; r < sheet.rows.size(); ++r)
        {
            const auto& cells = sheet.rows[r];
            body += "<table:table-row>";
            for (size_t c = 0; c < cells.size(); ++c)
            {
                const CSheetCell& cell = cells[c];
                body += "<table:table-cell";
                body += styleAttributes[s][size_t(cell.style) * 2 + (wraps(sheet, cell) ? 1 : 0)];
                const CSheetCell& v = cell;
                switch (v.type)
                {
                case CSheetValue::Empty: break;
                case CSheetValue::Text: body += " office:value-type=\"string\""; break;
                case CSheetValue::Date:
                    body += " office:value-type=\"date\" office:date-value=\"";
                    body += IsoDate(v.number);
                    body += '"';
                    break;
                case CSheetValue::Duration:
                    body += " office:value-type=\"time\" office:time-value=\"";
                    body += IsoDuration(v.number);
                    body += '"';
                    break;
                default:
                    body += " office:value-type=\"float\" office:value=\"";
                    body += Number(v.number);
                    body += '"';
                }
                body += '>';
                if (const CString* comment = sheet.CommentAt(int(r), int(c)))
                {
                    body += "<office:annotation><text:p>";
                    AppendEscaped(body, *comment, true);
                    body += "</text:p></office:annotation>";
                }
                if (v.type == CSheetValue::Text)
                {
                    body += "<text:p>";
                    AppendEscaped(body, sheet.TextOf(cell), true);
                    body += "</text:p>";
                }
                else if (v.type == CSheetValue::Integer || v.type == CSheetValue::Number)
                {
                    body += "<text:p>";
                    body += Number(v.number);
                    body += "</text:p>";
                }
                body += "</table:table-cell>";
            }
            if (cells.empty())
                body += "<table:table-cell/>";
            body += "</table:table-row>";
        }
        body += "</table:table>";
    }

    body += "</office:spreadsheet></office:body></office:document-content>";
    const std::string& content = body;
    const std::string stylesXml = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-styles") +
                                  ns +
                                  "><office:styles><style:style style:name=\"Default\" style:family=\"table-cell\"/>"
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
    auto add = [&](const char* name, const std::string& data, bool store) {
        zip_source_t* source = zip_source_buffer(archive, data.data(), data.size(), 0);
        if (!source)
            return false;
        const zip_int64_t index = zip_file_add(archive, name, source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
        if (index < 0)
        {
            zip_source_free(source);
            return false;
        }
        // The fastest deflate level: the XML shrinks nearly as well, in a fraction of the time.
        return zip_set_file_compression(archive, zip_uint64_t(index), store ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                        store ? 0 : 1) == 0;
    };
    // "mimetype" comes first and uncompressed, so that the kind of file shows at a fixed place.
    const bool added = add("mimetype", mimetype, true) && add("META-INF/manifest.xml", manifest, false) &&
                       add("styles.xml", stylesXml, false) && add("content.xml", content, false);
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
