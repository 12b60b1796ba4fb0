/*
 * Fills one sheet of a spreadsheet document and turns displayed text into typed cell values.
 * OpenSheet has to succeed first: the calls that change cells return false while there is no
 * sheet. Number formats and alignments are set at once or queued as cell lists, one list per
 * format or alignment, which ApplyNumberFormats and ApplyAlignments later send to the sheet. On
 * the way CompactRanges joins neighbouring cells into blocks, so a whole column needs few calls.
 * ParseCellValue uses no open sheet and reads text by the locale it is given.
 */
#include "exchange/SpreadsheetExport.h"

#include "core/text/TextChoice.h"
#include "exchange/ExchangeIds.h"

#include <cmath>

#include "core/text/KxFormat.h"
#include "platform/OleDateTime.h"

CSheetLocale CSheetLocale::Current()
{
    CSheetLocale locale;
    locale.decimal = GetDecimalSeparator();
    locale.thousands = GetThousandSeparator();
    locale.datePattern = GetShortDatePattern();
    return locale;
}

void CSpreadsheetExport::Reset(bool keepDocument)
{
    // The sheet goes before its document, and a kept document still loses the current sheet, so
    // OpenSheet starts without one.
    if (m_sheet)
    {
        m_sheet->Release();
        m_sheet = nullptr;
    }
    if (m_document && !keepDocument)
    {
        m_document->Release();
        m_document = nullptr;
    }
    // Queued cells belong to the sheet just released; left here, they would be applied to the next
    // one.
    m_formats.clear();
    m_alignments.clear();
}

CString CSpreadsheetExport::SheetName(const CString& name, int kind)
{
    CString result = name.empty() ? CString("temp") : name;
    // Characters sheet names may not hold; .xlsx files also refuse brackets.
    const CString forbidden = kind == SPREADSHEET_XLSX ? L"*/\\?:'[]" : L"*/\\?:'";
    // Forbidden characters are dropped, not replaced, so "Q1/2024" becomes "Q12024" and two
    // different names can end up equal.
    for (wxUniChar ch : forbidden)
        result.Replace(CString(ch), CString());
    if (kind == SPREADSHEET_XLSX && result.length() > 31)
        result.Truncate(31);
    // A name made only of forbidden characters is empty by now and needs the fallback a second
    // time.
    if (result.empty())
        result = "temp";
    return result;
}

bool CSpreadsheetExport::OpenSheet(const CString& name, bool visible, const CString& path, bool keepDocument)
{
    Reset(keepDocument);
    m_error.clear();
    const CString sheetName = SheetName(name, m_kind);
    if (!path.empty())
    {
        // A document kept by Reset is used as it is; path is opened only when there is none.
        if (!m_document)
            m_document = OpenSpreadsheetDocument(m_kind, path, !visible);
        if (m_document)
            m_sheet = m_document->GetSheet(sheetName);
    }
    // Reached without a path, when the file could not be opened, or when it has no sheet of that
    // name. An already open document gets the new sheet; otherwise a new document is created for
    // it.
    if (!m_sheet)
    {
        if (!m_document)
            m_document = NewSpreadsheetDocument(m_kind, !visible);
        if (m_document)
            m_sheet = m_document->AddSheet(sheetName);
    }
    if (!m_sheet)
        m_error = m_document && !m_document->GetLastError().empty()
                      ? m_document->GetLastError()
                      : wxString::Format(QvTextGermanUnlessEnglish(IDS_XCH_SHEET_NOT_ADDED), sheetName);
    return m_document && m_sheet;
}

void CSpreadsheetExport::SetVisible(bool visible)
{
    if (m_document)
        m_document->SetVisible(visible);
}

CString CSpreadsheetExport::GetCellName(int column, int row) const
{
    // Callers count columns and rows from 0, the sheet from 1: column 1, row 6 gives "B7".
    return m_sheet ? m_sheet->GetCellName(column + 1, row + 1) : CString();
}

CString CSpreadsheetExport::GetRangeName(int column1, int row1, int column2, int row2) const
{
    return GetCellName(column1, row1) + ":" + GetCellName(column2, row2);
}

CString CSpreadsheetExport::GetLastError() const
{
    // An error noted here, such as a table that is too large, takes precedence over the document's
    // own message until OpenSheet clears it.
    if (!m_error.empty())
        return m_error;
    return m_document ? m_document->GetLastError() : CString();
}

bool CSpreadsheetExport::SetValue(const CString& cell, const CString& text)
{
    return m_sheet && m_sheet->SetValue(cell, CSheetValue::MakeText(text));
}

bool CSpreadsheetExport::SetValues(const CString& range, const CSheetRows& rows)
{
    if (!m_sheet)
        return false;
    // An empty block counts as written, which also makes front() below valid.
    if (rows.empty())
        return true;
    // The width is taken from the first row, which stands for all the others.
    const size_t columns = rows.front().size();
    if (rows.size() > size_t(m_document->GetMaxRows()) || columns > size_t(m_document->GetMaxColumns()))
    {
        m_error = wxString::Format(QvTextGermanUnlessEnglish(IDS_XCH_TABLE_TOO_LARGE), rows.size(), columns,
                                   m_document->GetMaxRows(), m_document->GetMaxColumns());
        return false;
    }
    return m_sheet->SetValues(range, rows);
}

namespace {

void Collect(CString& entry, const CString& cells)
{
    if (entry.empty())
        entry = cells;
    else
        entry << ";" << cells;
}

} // namespace

bool CSpreadsheetExport::SetNumberFormat(const CString& cells, const CString& format, bool immediate)
{
    if (!m_sheet)
        return false;
    if (immediate)
        return m_sheet->SetNumberFormat(cells, format);
    // True here means only that the cells are queued; a refusal by the sheet shows up in
    // ApplyNumberFormats.
    Collect(m_formats[format], cells);
    return true;
}

bool CSpreadsheetExport::SetHorizontalAlignment(const CString& cells, int alignment, bool immediate)
{
    if (!m_sheet)
        return false;
    if (immediate)
        return m_sheet->SetHorizontalAlignment(cells, alignment);
    Collect(m_alignments[alignment], cells);
    return true;
}

namespace {

// Applies every pending entry over as few, as large ranges as possible.
template <class Key, class Apply>
bool ApplyPending(const std::map<Key, CString>& pending, Apply apply)
{
    // Entries are applied in key order, not in the order they were queued, and the first refusal
    // ends the loop with the earlier ranges already set. The queue itself stays filled until
    // Reset.
    for (const auto& [key, cells] : pending)
    {
        std::vector<CString> ranges;
        CompactRanges(ranges, cells);
        for (const CString& range : ranges)
            if (!apply(range, key))
                return false;
    }
    return true;
}

} // namespace

bool CSpreadsheetExport::ApplyNumberFormats()
{
    return m_sheet && ApplyPending(m_formats, [this](const CString& range, const CString& format) {
               return m_sheet->SetNumberFormat(range, format);
           });
}

bool CSpreadsheetExport::ApplyAlignments()
{
    return m_sheet && ApplyPending(m_alignments, [this](const CString& range, int alignment) {
               return m_sheet->SetHorizontalAlignment(range, alignment);
           });
}

bool CSpreadsheetExport::AutoFitColumns(const CString& range) { return m_sheet && m_sheet->AutoFitColumns(range); }

namespace {

// Sign and digits only, after the thousands separators are dropped.
bool ReadNumber(CString text, const CSheetLocale& locale, bool allowDecimals, double& value)
{
    text.Trim(true).Trim(false);
    // Separators are removed wherever they stand. With "." for thousands and "," for decimals,
    // "1.234,50-" becomes "1234,50-", then loses its trailing minus and yields -1234.5.
    if (!locale.thousands.empty())
        text.Replace(locale.thousands, CString());
    bool negative = false;
    if (text.StartsWith("-"))
    {
        negative = true;
        text.Remove(0, 1);
    }
    else if (text.EndsWith("-"))
    {
        negative = true;
        text.RemoveLast();
    }
    // Nothing is left when the text was blank or a lone minus sign.
    if (text.empty())
        return false;
    bool seenPoint = false;
    std::string ascii;
    for (wxUniChar ch : text)
    {
        if (ch >= '0' && ch <= '9')
            ascii += char(ch);
        else if (allowDecimals && ch == locale.decimal && !seenPoint)
        {
            seenPoint = true;
            ascii += '.';
        }
        else
            return false;
    }
    if (ascii == ".")
        return false;
    value = std::strtod(ascii.c_str(), nullptr);
    if (negative)
        value = -value;
    // A row of digits too long for a double overflows to infinity and is refused.
    return std::isfinite(value);
}

// "h:mm" (any hours) or decimal hours, in days.
bool ReadDuration(CString text, const CSheetLocale& locale, double& days)
{
    text.Trim(true).Trim(false);
    const int colon = text.Find(':');
    if (colon < 0)
    {
        double hours = 0;
        // The thousands separator must not be dropped here: where it is ".", "1.5" would otherwise
        // be read as 15 hours. With the separator cleared it is refused instead, while "7,5" gives
        // 7.5 / 24 = 0.3125 days.
        CSheetLocale plain = locale;
        plain.thousands.clear();
        if (!ReadNumber(text, plain, true, hours))
            return false;
        days = hours / 24.0;
        return true;
    }
    // The sign is kept apart from the hours because "-0:30" would lose it in a zero hour count.
    bool negative = text.StartsWith("-");
    CString hoursText = text.Left(colon);
    if (negative)
        hoursText.Remove(0, 1);
    const CString minutesText = text.Mid(colon + 1);
    unsigned long hours = 0, minutes = 0;
    // Minutes need exactly two digits up to 59, so "1:5" and "1:30:00" are refused. The limit on
    // hours keeps hours * 60 + minutes within 32 bits.
    if (hoursText.empty() || !hoursText.IsNumber() || !hoursText.ToULong(&hours) || minutesText.length() != 2 ||
        !minutesText.IsNumber() || !minutesText.ToULong(&minutes) || minutes > 59 || hours > 10000000)
        return false;
    // "1:30" is 90 minutes, 90 / 1440 = 0.0625 days.
    days = double(hours * 60 + minutes) / 1440.0;
    if (negative)
        days = -days;
    return true;
}

} // namespace

void CSpreadsheetExport::ParseCellValue(CSheetValue& out, const CString& text, int dataType, const CSheetLocale& locale)
{
    // The result is cleared before text is read, so text must not refer to out's own text. Empty
    // input leaves an Empty value.
    out = CSheetValue();
    if (text.empty())
        return;
    double number = 0;
    switch (dataType)
    {
    case SHEET_TYPE_INT16:
    case SHEET_TYPE_INT32:
        // Decimals are refused for whole numbers, so "3,5" stays text instead of being rounded.
        if (ReadNumber(text, locale, false, number))
        {
            out = CSheetValue::MakeNumber(CSheetValue::Integer, number);
            return;
        }
        break;
    case SHEET_TYPE_MONEY:
        if (ReadNumber(text, locale, true, number))
        {
            out = CSheetValue::MakeNumber(CSheetValue::Number, number);
            return;
        }
        break;
    case SHEET_TYPE_DATE:
        // A colon in a date column marks a time span, which is stored as a Duration.
        if (text.Find(':') >= 0)
        {
            if (ReadDuration(text, locale, number))
            {
                out = CSheetValue::MakeNumber(CSheetValue::Duration, number);
                return;
            }
            break;
        }
        else
        {
            COleDateTime date;
            if (ParseDate(text, date, locale.datePattern) && date.GetStatus() == COleDateTime::valid)
            {
                out = CSheetValue::MakeNumber(CSheetValue::Date, double(date));
                return;
            }
        }
        break;
    case SHEET_TYPE_DURATION:
        if (ReadDuration(text, locale, number))
        {
            out = CSheetValue::MakeNumber(CSheetValue::Duration, number);
            return;
        }
        break;
    default: break;
    }
    // Whatever could not be read as its type is kept as the original text, surrounding spaces
    // included.
    out = CSheetValue::MakeText(text);
}

namespace {

void SplitCell(const CString& cell, CString& letters, long& row)
{
    // The row starts at the first digit from 1 to 9: "AB12" splits into "AB" and 12.
    size_t i = 0;
    while (i < cell.length() && !(cell[i] >= '1' && cell[i] <= '9'))
        ++i;
    letters = cell.Left(i);
    row = 0;
    cell.Mid(i).ToLong(&row);
}

int ColumnNumber(const CString& letters)
{
    int column = 0;
    // Base 26 with A as 1 and no zero digit: "AB" is 1 * 26 + 2 = 28. Only capital letters give
    // correct numbers.
    for (wxUniChar ch : letters)
        column = column * 26 + int(ch - 'A' + 1);
    return column;
}

// Joins one pair of ranges and reports whether it did; the caller repeats it because each join can
// make another possible. B2:B4 and C2:C4 become B2:C4, which can then take in B5:C5.
bool MergeStep(std::vector<CString>& list)
{
    for (size_t i = 0; i < list.size(); ++i)
    {
        const int ci = list[i].Find(':');
        if (ci < 0)
            return false;
        CString iFirstCol, iLastCol;
        long iFirstRow, iLastRow;
        SplitCell(list[i].Left(ci), iFirstCol, iFirstRow);
        SplitCell(list[i].Mid(ci + 1), iLastCol, iLastRow);
        for (size_t j = 0; j < list.size(); ++j)
        {
            // Skips the entry itself and any exact duplicate of it.
            if (list[j] == list[i])
                continue;
            const int cj = list[j].Find(':');
            if (cj < 0)
                break;
            CString jFirstCol, jLastCol;
            long jFirstRow, jLastRow;
            SplitCell(list[j].Left(cj), jFirstCol, jFirstRow);
            SplitCell(list[j].Mid(cj + 1), jLastCol, jLastRow);
            // Only blocks that touch along a full edge are joined, so the result covers exactly
            // the cells of both.
            const bool below = iFirstCol == jFirstCol && iLastCol == jLastCol && jFirstRow == iLastRow + 1;
            const bool right =
                iFirstRow == jFirstRow && iLastRow == jLastRow && ColumnNumber(jFirstCol) == ColumnNumber(iLastCol) + 1;
            if (below || right)
            {
                // The joined range is stored before the erase, which may shift the index of entry
                // i.
                list[i] = wxString::Format("%s%ld:%s%ld", iFirstCol, iFirstRow, jLastCol, jLastRow);
                list.erase(list.begin() + j);
                return true;
            }
        }
    }
    return false;
}

} // namespace

void CompactRanges(std::vector<CString>& out, const CString& cells)
{
    // Sorts by column letters, while rows of one column keep the order they came in. Ascending
    // rows form a run below; others become separate ranges that MergeStep can still join.
    std::multimap<CString, long> single;
    for (const CString& piece : wxSplit(cells, ';', 0))
    {
        if (piece.empty())
            continue;
        if (piece.Find(':') >= 0)
        {
            out.push_back(piece);
            continue;
        }
        CString letters;
        long row;
        SplitCell(piece, letters, row);
        single.emplace(letters, row);
    }
    CString runLetters;
    long runFirst = 0, runLast = 0;
    bool inRun = false;
    for (const auto& [letters, row] : single)
    {
        if (inRun && (letters != runLetters || row != runLast + 1))
        {
            // A single cell is also written with a colon, as "B7:B7", because MergeStep stops at
            // an entry without one.
            out.push_back(wxString::Format("%s%ld:%s%ld", runLetters, runFirst, runLetters, runLast));
            inRun = false;
        }
        if (!inRun)
        {
            runLetters = letters;
            runFirst = row;
            inRun = true;
        }
        runLast = row;
    }
    if (inRun)
        out.push_back(wxString::Format("%s%ld:%s%ld", runLetters, runFirst, runLetters, runLast));
    // Ends because each successful step shortens the list by one. "B2;C2;B3;C3" gives the runs
    // B2:B3 and C2:C3, then the single range B2:C3.
    while (MergeStep(out))
    {
    }
}
