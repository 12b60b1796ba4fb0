#include "exchange/ExcelDocument.h"
#include "exchange/SheetStream.h"

#include "core/base/KxFileUtil.h"
#include "core/text/TextChoice.h"
#include "exchange/ExchangeIds.h"

#include <wx/filename.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <vector>
#include <zip.h>
#include <string>
#include <tuple>
#include <xlsxwriter.h>

bool CExcelDocument::IsValidSheetName(const CString& name) const
{
    // The file format's own rule: at most 31 characters, none of []:*?/\.
    if (name.length() > 31 || name.find_first_of(L"[]:*?/\\") != CString::npos)
        return false;
    return CMemoryDocument::IsValidSheetName(name);
}

namespace {

struct WorkbookCloser
{
    void operator()(lxw_workbook* wb) const
    {
        if (wb)
            workbook_close(wb);
    }
};

using FormatKey = std::tuple<CString, int, int>;

// The text in UTF-8 into out, reusing its room: a sheet converts a text for
// every cell.
void AppendUtf8(const CString& text, std::string& out)
{
    out.clear();
    AppendSheetUtf8(text, out);
}

// A cell (and a comment) holds at most 32,767 characters, counted as the
// file format counts them (characters beyond U+FFFF count twice): a longer
// text is cut and ends with "…", and the export goes on. The UTF-8 goes
// into buffer, whose text the answer is.
const char* CellText(const CString& text, std::string& buffer)
{
    constexpr size_t limit = 32767;
    if (text.length() > limit / 2)
    {
        size_t units = 0;
        for (wxUniChar ch : text)
            units += ch.GetValue() > 0xFFFF ? 2 : 1;
        if (units > limit)
        {
            CString cut;
            units = 0;
            for (wxUniChar ch : text)
            {
                const size_t width = ch.GetValue() > 0xFFFF ? 2 : 1;
                if (units + width > limit - 1)
                    break;
                cut += ch;
                units += width;
            }
            cut += wxUniChar(0x2026);
            AppendUtf8(cut, buffer);
            return buffer.c_str();
        }
    }
    AppendUtf8(text, buffer);
    return buffer.c_str();
}

CString LibraryError(lxw_error error) { return wxString::FromUTF8(lxw_strerror(error)); }

// Whether every XML part of the written file ends with the end of its root
// element. The library writes each part to a temporary file first and does
// not notice when a write to it fails (a full temporary folder): the part
// would go into the file cut short, and the file be reported as written.
bool PartsAreWhole(const CString& path)
{
    int error = 0;
    zip_t* archive = zip_open(path.utf8_str(), ZIP_RDONLY, &error);
    if (!archive)
        return false;
    bool whole = true;
    std::vector<char> buffer(256 * 1024);
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; whole && i < count; ++i)
    {
        const std::string name = zip_get_name(archive, zip_uint64_t(i), 0);
        const bool xml = name.size() > 4 && (name.compare(name.size() - 4, 4, ".xml") == 0 ||
                                             name.compare(name.size() - 5, 5, ".rels") == 0);
        if (!xml)
            continue;
        zip_file_t* part = zip_fopen_index(archive, zip_uint64_t(i), 0);
        if (!part)
        {
            whole = false;
            break;
        }
        // The start, for the root element's name, and the last bytes read.
        std::string head, tail;
        zip_int64_t n;
        while ((n = zip_fread(part, buffer.data(), buffer.size())) > 0)
        {
            if (head.size() < 512)
                head.append(buffer.data(), size_t(std::min<zip_int64_t>(n, zip_int64_t(512 - head.size()))));
            const size_t keep = std::min<size_t>(size_t(n), 256);
            tail.assign(buffer.data() + size_t(n) - keep, keep);
        }
        zip_fclose(part);
        if (n < 0)
        {
            whole = false;
            break;
        }
        // The root element: the first one that is no declaration or comment.
        size_t at = 0;
        while ((at = head.find('<', at)) != std::string::npos && at + 1 < head.size() &&
               (head[at + 1] == '?' || head[at + 1] == '!'))
            ++at;
        const size_t end = at == std::string::npos ? at : head.find_first_of(" \t\r\n/>", at + 1);
        while (!tail.empty() && std::isspace(static_cast<unsigned char>(tail.back())))
            tail.pop_back();
        const std::string close = end == std::string::npos ? std::string() : "</" + head.substr(at + 1, end - at - 1) + ">";
        whole = !close.empty() && tail.size() >= close.size() &&
                tail.compare(tail.size() - close.size(), close.size(), close) == 0;
    }
    zip_discard(archive);
    return whole;
}

} // namespace

namespace {

// One format of the file per look: looks that differ only in ways the file
// does not tell apart share it.
class FormatCache
{
public:
    explicit FormatCache(lxw_workbook* workbook) : m_workbook(workbook) {}
    lxw_format* For(const CSheetStyle& style)
    {
        if (style.format.empty() && style.alignment == 0 && style.font <= SHEET_FONT_REGULAR)
            return nullptr;
        const FormatKey key(style.format, style.alignment, style.font);
        auto found = m_formats.find(key);
        if (found != m_formats.end())
            return found->second;
        lxw_format* format = workbook_add_format(m_workbook);
        if (!style.format.empty())
            format_set_num_format(format, style.format.utf8_str());
        if (style.alignment == SHEET_ALIGN_RIGHT)
            format_set_align(format, LXW_ALIGN_RIGHT);
        else if (style.alignment == SHEET_ALIGN_CENTRE)
            format_set_align(format, LXW_ALIGN_CENTER);
        else if (style.alignment == SHEET_ALIGN_LEFT)
            format_set_align(format, LXW_ALIGN_LEFT);
        if (style.font == SHEET_FONT_BOLD || style.font == SHEET_FONT_BOLD_ITALIC)
            format_set_bold(format);
        if (style.font == SHEET_FONT_ITALIC || style.font == SHEET_FONT_BOLD_ITALIC)
            format_set_italic(format);
        m_formats.emplace(key, format);
        return format;
    }

private:
    lxw_workbook* m_workbook;
    std::map<FormatKey, lxw_format*> m_formats;
};

lxw_workbook* NewWorkbook(const CString& path)
{
    lxw_workbook_options options = {};
    // Rows go out in order: the library streams them instead of keeping them.
    options.constant_memory = LXW_TRUE;
    options.use_zip64 = LXW_TRUE;
    const wxScopedCharBuffer file = path.utf8_str();
    return workbook_new_opt(file.data(), &options);
}

// Closes the workbook, which writes the file at path; false with the
// reason in error.
bool CloseWorkbook(lxw_workbook* workbook, const CString& path, CString& error)
{
    errno = 0;
    const lxw_error closed = workbook_close(workbook);
    const int writeError = errno;
    if (closed != LXW_NO_ERROR)
    {
        // The zip writer names only its own error code: a failed write says
        // why in the program's language (a full disk, no access).
        const bool written = closed == LXW_ERROR_ZIP_FILE_OPERATION || closed == LXW_ERROR_ZIP_FILE_ADD ||
                             closed == LXW_ERROR_ZIP_CLOSE || closed == LXW_ERROR_CREATING_XLSX_FILE ||
                             closed == LXW_ERROR_CREATING_TMPFILE;
        error = written || writeError == ENOSPC || writeError == EDQUOT
                    ? KxWriteFailureText(writeError, wxFileName(path).GetPath())
                    : LibraryError(closed);
        return false;
    }
    if (!PartsAreWhole(path))
    {
        // What failed was a write to the temporary folder: its reason, or
        // that folder's state, says why.
        error = KxWriteFailureText(writeError, wxFileName::GetTempDir());
        return false;
    }
    return true;
}

CString CellError(lxw_row_t row, lxw_col_t col, lxw_error error)
{
    char name[LXW_MAX_CELL_NAME_LENGTH];
    lxw_rowcol_to_cell(name, row, col);
    return wxString::Format(QvTextGermanUnlessEnglish(IDS_XCH_SHEET_CELL_ERROR), wxString::FromUTF8(name),
                            LibraryError(error));
}

} // namespace

bool CExcelDocument::Write(const CString& path)
{
    lxw_workbook* workbook = NewWorkbook(path);
    if (!workbook)
    {
        m_error = QvTextGermanUnlessEnglish(IDS_XCH_SHEET_WORKBOOK_NOT_CREATED);
        return false;
    }
    std::unique_ptr<lxw_workbook, WorkbookCloser> guard(workbook);
    FormatCache formats(workbook);

    // An empty cell with the plain look in a formatted column is written with
    // the plain format, so it does not take the column's.
    lxw_format* plain = nullptr;
    std::string utf8;
    for (const auto& sheet : m_sheets)
    {
        lxw_worksheet* ws = workbook_add_worksheet(workbook, sheet->name.utf8_str());
        if (!ws)
        {
            m_error = wxString::Format(QvTextGermanUnlessEnglish(IDS_XCH_SHEET_NAME_NOT_ALLOWED), sheet->name);
            return false;
        }
        std::vector<lxw_format*> styleFormats;
        styleFormats.reserve(sheet->styles.size());
        for (const CSheetStyle& style : sheet->styles)
            styleFormats.push_back(formats.For(style));
        // Each column's look for its empty cells: the one most of them have
        // becomes the column's own format, and those cells are left out of
        // the file. A spreadsheet shows and formats a missing cell by its
        // column, so the file says the same with far fewer cells.
        const size_t columnCount = std::max(sheet->widths.size(), size_t(std::max(sheet->columnCount, 0)));
        std::vector<int> columnStyles(columnCount, -1);
        {
            std::vector<std::vector<int>> counts(columnCount, std::vector<int>(sheet->styles.size(), 0));
            for (const auto& cells : sheet->rows)
                for (size_t c = 0; c < cells.size() && c < columnCount; ++c)
                    if (cells[c].type == CSheetValue::Empty && styleFormats[size_t(cells[c].style)])
                        ++counts[c][size_t(cells[c].style)];
            for (size_t c = 0; c < columnCount; ++c)
            {
                const auto most = std::max_element(counts[c].begin(), counts[c].end());
                if (most != counts[c].end() && *most > 0)
                    columnStyles[c] = int(most - counts[c].begin());
            }
        }
        for (size_t c = 0; c < columnCount; ++c)
        {
            const bool sized = c < sheet->widths.size() && sheet->widths[c] > 0;
            lxw_format* format = columnStyles[c] >= 0 ? styleFormats[size_t(columnStyles[c])] : nullptr;
            if (format || sized)
                worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), sized ? sheet->widths[c] : LXW_DEF_COL_WIDTH,
                                     format);
            if (format && !plain)
                plain = workbook_add_format(workbook);
        }
        // Each column's last text in UTF-8: neighbouring rows mostly show the
        // same text of the list's (the same aircraft, pilot or airfield), which
        // is then converted once.
        std::vector<const CString*> lastText;
        std::vector<std::string> lastUtf8;
        for (size_t r = 0; r < sheet->rows.size(); ++r)
        {
            const auto& cells = sheet->rows[r];
            for (size_t c = 0; c < cells.size(); ++c)
            {
                const CSheetCell& cell = cells[c];
                lxw_format* format = styleFormats[size_t(cell.style)];
                lxw_error error = LXW_NO_ERROR;
                const auto row = lxw_row_t(r);
                const auto col = lxw_col_t(c);
                switch (cell.type)
                {
                case CSheetValue::Empty:
                    if (c < columnCount && cell.style == columnStyles[c])
                        break;
                    if (format)
                        error = worksheet_write_blank(ws, row, col, format);
                    else if (c < columnCount && columnStyles[c] >= 0)
                        error = worksheet_write_blank(ws, row, col, plain);
                    break;
                case CSheetValue::Text:
                {
                    const CString& text = sheet->TextOf(cell);
                    if (lastText.size() <= c)
                    {
                        lastText.resize(c + 1, nullptr);
                        lastUtf8.resize(c + 1);
                    }
                    if (lastText[c] != &text)
                    {
                        CellText(text, lastUtf8[c]);
                        lastText[c] = &text;
                    }
                    error = worksheet_write_string(ws, row, col, lastUtf8[c].c_str(), format);
                    break;
                }
                default: error = worksheet_write_number(ws, row, col, cell.number, format); break;
                }
                const CString* comment = sheet->CommentAt(int(r), int(c));
                if (error == LXW_NO_ERROR && comment)
                    error = worksheet_write_comment(ws, row, col, CellText(*comment, utf8));
                if (error != LXW_NO_ERROR)
                {
                    m_error = CellError(row, col, error);
                    return false;
                }
            }
        }
    }
    return CloseWorkbook(guard.release(), path, m_error);
}

namespace {

// The .xlsx file written by the library as the rows come (in its mode that
// keeps no rows), as CExcelDocument::Write writes a sheet kept in memory.
class CExcelSheetStream : public ISheetStream
{
public:
    ~CExcelSheetStream() override
    {
        // Unfinished: nothing is written to the file.
        if (m_workbook)
            lxw_workbook_free(m_workbook);
    }
    int GetMaxRows() const override { return 1048576; }
    int GetMaxColumns() const override { return 16384; }

    bool Start(const CString& path, const CString& sheetName, const std::vector<CSheetStyle>& looks,
               const std::vector<int>& columnLooks) override
    {
        m_path = path;
        m_workbook = NewWorkbook(path);
        if (!m_workbook)
        {
            m_error = QvTextGermanUnlessEnglish(IDS_XCH_SHEET_WORKBOOK_NOT_CREATED);
            return false;
        }
        m_sheet = workbook_add_worksheet(m_workbook, sheetName.utf8_str());
        if (!m_sheet)
        {
            m_error = wxString::Format(QvTextGermanUnlessEnglish(IDS_XCH_SHEET_NAME_NOT_ALLOWED), sheetName);
            return false;
        }
        m_formats = std::make_unique<FormatCache>(m_workbook);
        for (const CSheetStyle& look : looks)
            m_lookFormats.push_back(m_formats->For(look));
        // A column's own look counts only with a format; it becomes the
        // column's format once an empty cell of that look was left to it.
        for (int look : columnLooks)
            m_columnLooks.push_back(look >= 0 && size_t(look) < looks.size() && m_lookFormats[size_t(look)] ? look
                                                                                                             : -1);
        m_leftToColumn.assign(m_columnLooks.size(), false);
        return true;
    }

    bool AddRow(const CSheetValue* values, const int* looks, size_t count) override
    {
        const auto row = lxw_row_t(m_row++);
        if (m_lastText.size() < count)
        {
            m_lastText.resize(count, nullptr);
            m_lastUtf8.resize(count);
        }
        for (size_t c = 0; c < count; ++c)
        {
            const CSheetValue& value = values[c];
            const int look = looks[c];
            lxw_format* format = m_lookFormats[size_t(look)];
            const int columnLook = c < m_columnLooks.size() ? m_columnLooks[c] : -1;
            const auto col = lxw_col_t(c);
            lxw_error error = LXW_NO_ERROR;
            switch (value.type)
            {
            case CSheetValue::Empty:
                if (look == columnLook)
                {
                    m_leftToColumn[c] = true;
                    break;
                }
                if (format)
                    error = worksheet_write_blank(m_sheet, row, col, format);
                else if (columnLook >= 0)
                    error = worksheet_write_blank(m_sheet, row, col, Plain());
                break;
            case CSheetValue::Text:
            {
                // A text kept by the caller and given again (the same
                // aircraft, pilot or airfield on the next row) is converted once.
                if (!value.shared || m_lastText[c] != value.shared)
                {
                    CellText(value.GetText(), m_lastUtf8[c]);
                    m_lastText[c] = value.shared;
                }
                error = worksheet_write_string(m_sheet, row, col, m_lastUtf8[c].c_str(), format);
                break;
            }
            default: error = worksheet_write_number(m_sheet, row, col, value.number, format); break;
            }
            if (error != LXW_NO_ERROR)
            {
                m_error = CellError(row, col, error);
                return false;
            }
        }
        return true;
    }

    bool Finish(const std::vector<double>& widths) override
    {
        const size_t columns = std::max(widths.size(), m_columnLooks.size());
        for (size_t c = 0; c < columns; ++c)
        {
            const bool sized = c < widths.size() && widths[c] > 0;
            lxw_format* format =
                c < m_columnLooks.size() && m_leftToColumn[c] ? m_lookFormats[size_t(m_columnLooks[c])] : nullptr;
            if (format)
                Plain();
            if (format || sized)
                worksheet_set_column(m_sheet, lxw_col_t(c), lxw_col_t(c), sized ? widths[c] : LXW_DEF_COL_WIDTH,
                                     format);
        }
        lxw_workbook* workbook = m_workbook;
        m_workbook = nullptr;
        return CloseWorkbook(workbook, m_path, m_error);
    }

    CString GetLastError() const override { return m_error; }

private:
    // The plain format, for an empty plain cell in a column of a format of its own.
    lxw_format* Plain()
    {
        if (!m_plain)
            m_plain = workbook_add_format(m_workbook);
        return m_plain;
    }

    CString m_path;
    CString m_error;
    lxw_workbook* m_workbook = nullptr;
    lxw_worksheet* m_sheet = nullptr;
    std::unique_ptr<FormatCache> m_formats;
    std::vector<lxw_format*> m_lookFormats;
    std::vector<int> m_columnLooks;
    std::vector<bool> m_leftToColumn;
    lxw_format* m_plain = nullptr;
    size_t m_row = 0;
    // Each column's last text kept by the caller, and its UTF-8.
    std::vector<const CString*> m_lastText;
    std::vector<std::string> m_lastUtf8;
};

} // namespace

std::unique_ptr<ISheetStream> CreateExcelSheetStream() { return std::make_unique<CExcelSheetStream>(); }
