/*
 * Keeps the rows of a finished query in memory and hands them out as automation types. MakeCell
 * turns a SQLite value into a small tagged cell, AddRow gives the room for a row of cells in large
 * blocks, and the getters find the cell of the current row with At and convert it. Texts lie
 * outside the cells, which hold an offset and a length into m_text. The blocks come from a pool
 * that all recordsets share under one mutex. The conversions from a cell take the start of the
 * texts as a parameter, so the row reader uses them too.
 */
#include "core/db/KxDb.h"

#include "core/db/KxDbShared.h"
#include "core/text/KxFormat.h"
#include "bridge/KxUtf8.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <limits>
#include <mutex>
#include <string_view>

using namespace KxDbShared;

namespace {
// A kind the getters do not know (a BLOB): an array of bytes.
constexpr unsigned short kVtByteArray = 0x2011;

// Reads a stored text under the policy it was written with: every code
// point kept as it stands, so that a text read and stored back is the same
// bytes. A byte sequence that is no character (a text another program put
// into the file) reads as U+FFFD and the rest of the text stays.
wxString TextOf(const char* p, size_t n)
{
    // One byte from 0x80 on sends the whole text through the decoder; a text without any takes the
    // cheaper ASCII path below.
    for (size_t i = 0; i < n; ++i)
        if (static_cast<unsigned char>(p[i]) >= 0x80)
        {
            std::wstring wide;
            // UTF-8 needs at least one byte for a character, so n is room enough and the string
            // does not grow while it is filled.
            wide.reserve(n);
            KxUtf8::Decode(std::string_view(p, n), KxUtf8::kKeep,
                           [&](char32_t c) { wide += static_cast<wchar_t>(c); });
            return wxString(wide);
        }
    return KxAsciiText(p, n);
}
} // namespace

// 'YYYY-MM-DD HH:MM:SS' (or 'YYYY-MM-DD') as an automation date.
bool KxDbShared::ParseIsoDate(const char* s, size_t n, double& date)
{
    // Takes digits only, no sign and no blank. It does not know the text's length, so the length
    // must be checked before the first call.
    auto digits = [s](size_t at, size_t count, int& out) {
        out = 0;
        for (size_t i = 0; i < count; ++i)
        {
            const char c = s[at + i];
            if (c < '0' || c > '9')
                return false;
            out = out * 10 + (c - '0');
        }
        return true;
    };
    int y, mo, d, h = 0, mi = 0, se = 0;
    // Every position read below is fixed, so the length is settled first. The short form leaves
    // the time at midnight.
    if (n != 19 && n != 10)
        return false;
    if (!digits(0, 4, y) || s[4] != '-' || !digits(5, 2, mo) || s[7] != '-' || !digits(8, 2, d))
        return false;
    if (n == 19 &&
        (s[10] != ' ' || !digits(11, 2, h) || s[13] != ':' || !digits(14, 2, mi) || s[16] != ':' || !digits(17, 2, se)))
        return false;
    // A time such as 24:00:00 is refused, not carried into the next day; MakeCell then keeps the
    // value as a text.
    if (h > 23 || mi > 59 || se > 59 || y < 100 || !KxIsValidDate(y, mo, d))
        return false;
    const int64_t days = KxDaysFromCivil(y, mo, d);
    // Example: 29 Dec 1899 06:00 is -1.25 as an automation date, whereas the sum used further down
    // would give -1 + 0.25 = -0.75, another time of day.
    if (days < 0)
    {
        // Before 30 Dec 1899 the automation date keeps the time as a
        // positive fraction behind a negative day count.
        COleDateTime dt(y, mo, d, h, mi, se);
        if (dt.GetStatus() != COleDateTime::valid)
            return false;
        date = dt.m_dt;
        return true;
    }
    // Day 0 is 30 Dec 1899. Example: '1900-01-01 12:00:00' is day 2 and 43200 / 86400 = 0.5 of a
    // day, so 2.5.
    date = static_cast<double>(days) + (h * 3600 + mi * 60 + se) / 86400.0;
    return true;
}

// Keeps the order of the flags: entry i is the kind that MakeCell gets for column i.
std::vector<CKxDbRecordset::ColumnKind> CKxDbRecordset::KindsOf(const std::vector<bool>& dates)
{
    std::vector<ColumnKind> kinds;
    kinds.reserve(dates.size());
    for (const bool date : dates)
        kinds.push_back(date ? ColumnKind::Date : ColumnKind::Plain);
    return kinds;
}

namespace {
// Blocks of result memory. Fresh memory costs a page fault per page on first
// touch, so the blocks of finished results are kept (up to 16 MB) and reused.
constexpr size_t kBlockBytes = 64 * 1024;
constexpr size_t kPoolBlocks = 256;
// Guards the list of pooled blocks. It must stay declared before g_pool, whose destructor still
// locks it.
std::mutex g_poolMutex;
// Cleared when the pool is freed at exit; a result freed later (by another
// static object) returns its blocks straight to the heap.
std::atomic<bool> g_poolOpen{true};

// Frees the pooled blocks at exit, so no block outlives the process unowned.
struct BlockPool
{
    std::vector<void*> blocks;
    ~BlockPool()
    {
        std::lock_guard<std::mutex> lock(g_poolMutex);
        // Set under the mutex, so that a thread waiting in GiveBlock finds the pool closed at its
        // second check and does not add to a list already freed.
        g_poolOpen = false;
        for (void* block : blocks)
            ::operator delete(block);
        blocks.clear();
    }
} g_pool;

// The block's content is undefined: it may still hold the cells of an earlier result.
void* TakeBlock()
{
    // The check without the lock spares later calls the mutex once the pool is closed; the check
    // under the lock is the one that decides.
    if (g_poolOpen)
    {
        std::lock_guard<std::mutex> lock(g_poolMutex);
        if (g_poolOpen && !g_pool.blocks.empty())
        {
            void* block = g_pool.blocks.back();
            g_pool.blocks.pop_back();
            return block;
        }
    }
    return ::operator new(kBlockBytes);
}

// Takes only blocks of exactly kBlockBytes, because TakeBlock hands out whatever lies in the pool
// as a block of that size. A full pool sends the block to the heap.
void GiveBlock(void* block)
{
    if (g_poolOpen)
    {
        std::lock_guard<std::mutex> lock(g_poolMutex);
        if (g_poolOpen && g_pool.blocks.size() < kPoolBlocks)
        {
            g_pool.blocks.push_back(block);
            return;
        }
    }
    ::operator delete(block);
}
} // namespace

CKxDbRecordset::~CKxDbRecordset()
{
    // The same size test as in AddRow, which gave rows wider than a block an allocation of their
    // own. Both must agree, and m_columns must not change while blocks are held.
    const bool pooled = static_cast<size_t>(m_columns) * sizeof(Cell) <= kBlockBytes;
    for (Cell* block : m_blocks)
    {
        if (pooled)
            GiveBlock(block);
        else
            ::operator delete(block);
    }
}

// Forgets the rows but keeps the blocks, which AddRow fills again from the first one. The column
// count must stay the same, as the place of a cell in a block depends on it; ExecuteWithResult
// checks this before the call.
void CKxDbRecordset::Rewind()
{
    m_rows = 0;
    m_row = 0;
    m_text.clear();
}

void CKxDbRecordset::MoveNext()
{
    // Stops one past the last row, where At throws instead of reading.
    if (m_row < m_rows)
        ++m_row;
}

// Appends a row and returns its first cell. The cells are not initialized, so the caller has to
// fill each of them. The pointer stays good when more rows follow, since blocks do not move.
CKxDbRecordset::Cell* CKxDbRecordset::AddRow()
{
    const size_t columns = static_cast<size_t>(m_columns);
    // Fixed with the first row, as At divides by the same number. A row wider than a block still
    // counts as one row per block, and zero columns must not divide by zero.
    if (m_rows == 0)
        m_rowsPerBlock = std::max<size_t>(1, kBlockBytes / (sizeof(Cell) * (columns ? columns : 1)));
    const size_t inBlock = m_rows % m_rowsPerBlock;
    // A new block is needed only at a block's first row, and only if none is left from before a
    // Rewind. Example with 400 rows per block: row 400 starts block 1; with three blocks kept, the
    // next allocation comes at row 1200.
    if (inBlock == 0 && m_rows / m_rowsPerBlock >= m_blocks.size())
    {
        if (columns * sizeof(Cell) > kBlockBytes)
            m_blocks.push_back(static_cast<Cell*>(::operator new(columns * sizeof(Cell))));
        else
            m_blocks.push_back(static_cast<Cell*>(TakeBlock()));
    }
    // Counted only once the room is there: an allocation that throws leaves the number of rows as
    // it was.
    ++m_rows;
    return m_blocks[(m_rows - 1) / m_rowsPerBlock] + inBlock * columns;
}

const CKxDbRecordset::Cell& CKxDbRecordset::At(int column) const
{
    // Also catches an empty result, where both numbers are 0.
    if (m_row >= m_rows)
        throw CString("CKxDbRecordset::GetValue() - no current record");
    if (column < 0 || column >= m_columns)
        throw wxString::Format("CKxDbRecordset::GetValue() - column %d does not exist", column);
    return m_blocks[m_row / m_rowsPerBlock]
                   [(m_row % m_rowsPerBlock) * static_cast<size_t>(m_columns) + static_cast<size_t>(column)];
}

// For a text, only the pointer is passed out and the offset stays 0; the caller either copies the
// text and sets the offset or uses the pointer as the base. For other kinds the pointer is not
// touched.
void CKxDbRecordset::MakeCell(sqlite3_value* value, ColumnKind kind, Cell& cell, const char*& text)
{
    switch (sqlite3_value_type(value))
    {
    case SQLITE_NULL: cell.vt = VT_NULL; break;
    case SQLITE_INTEGER:
    {
        const sqlite3_int64 v = sqlite3_value_int64(value);
        if (kind == ColumnKind::Date)
        {
            cell.vt = VT_DATE;
            // A whole number in a date column is taken as a day count, at midnight.
            cell.r8 = static_cast<double>(v);
        }
        else if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max())
        {
            cell.vt = VT_I4;
            cell.i4 = static_cast<int32_t>(v);
        }
        else
        {
            // The cell has no 64-bit integer. Example: 2147483648 is one above the 32-bit range
            // and becomes a double, which is exact for whole numbers up to 2^53.
            cell.vt = VT_R8;
            cell.r8 = static_cast<double>(v);
        }
        break;
    }
    case SQLITE_FLOAT:
        cell.vt = kind == ColumnKind::Date ? VT_DATE : VT_R8;
        cell.r8 = sqlite3_value_double(value);
        break;
    case SQLITE_TEXT:
    {
        const char* s = reinterpret_cast<const char*>(sqlite3_value_text(value));
        const int n = sqlite3_value_bytes(value);
        double date;
        if (kind == ColumnKind::Date && (n == 19 || n == 10) && ParseIsoDate(s, static_cast<size_t>(n), date))
        {
            cell.vt = VT_DATE;
            cell.r8 = date;
        }
        else
        {
            cell.vt = VT_BSTR;
            cell.offset = 0;
            cell.length = static_cast<uint32_t>(n);
            text = s;
        }
        break;
    }
    // A BLOB leaves only its kind in the cell, not its bytes.
    default: cell.vt = kVtByteArray; break;
    }
}

// The base is m_text.data() for a recordset and the text's own start for the row reader, whose
// cells have offset 0.
COleVariant CKxDbRecordset::ValueOf(const Cell& cell, const char* base)
{
    switch (cell.vt)
    {
    case VT_NULL: return COleVariant::MakeNull();
    case VT_I4: return COleVariant::MakeI4(cell.i4);
    case VT_R8: return COleVariant::MakeR8(cell.r8);
    case VT_DATE: return COleVariant::MakeDate(cell.r8);
    case VT_BSTR: return COleVariant::MakeText(TextOf(base + cell.offset, cell.length));
    default:
    {
        COleVariant v;
        v.vt = cell.vt;
        return v;
    }
    }
}

// The getters read the common kinds straight from the cell (no variant in
// between); every other kind takes the general conversion.
void CKxDbRecordset::ToString(const Cell& cell, const char* base, CString& value)
{
    if (cell.vt == VT_BSTR)
        value = TextOf(base + cell.offset, cell.length);
    else if (cell.vt == VT_NULL)
        value.clear();
    else
        KxDbConvert::ToString(ValueOf(cell, base), value);
}

void CKxDbRecordset::ToInt(const Cell& cell, const char* base, int& value, int nullValue)
{
    if (cell.vt == VT_I4)
        value = cell.i4;
    else if (cell.vt == VT_NULL)
        value = nullValue;
    else
        KxDbConvert::ToInt(ValueOf(cell, base), value, nullValue);
}

void CKxDbRecordset::ToLong(const Cell& cell, const char* base, long& value, long nullValue)
{
    // Integers beyond 32 bits were stored as VT_R8 by MakeCell, so they take the general
    // conversion below.
    if (cell.vt == VT_I4)
        value = cell.i4;
    else if (cell.vt == VT_NULL)
        value = nullValue;
    else
        KxDbConvert::ToLong(ValueOf(cell, base), value, nullValue);
}

void CKxDbRecordset::ToBool(const Cell& cell, const char* base, bool& value)
{
    // Only 1 is true here; 0, 2 and -1 all read as false. BindBool writes 1 and 0 to match.
    if (cell.vt == VT_I4)
        value = cell.i4 == 1;
    else
        KxDbConvert::ToBool(ValueOf(cell, base), value);
}

void CKxDbRecordset::ToDateTime(const Cell& cell, const char* base, COleDateTime& value)
{
    if (cell.vt == VT_DATE)
        value = COleDateTime(cell.r8);
    else
        KxDbConvert::ToDateTime(ValueOf(cell, base), value);
}

void CKxDbRecordset::ToDouble(const Cell& cell, const char* base, double& value)
{
    if (cell.vt == VT_R8)
        value = cell.r8;
    else
        KxDbConvert::ToDouble(ValueOf(cell, base), value);
}

COleVariant CKxDbRecordset::GetValue(int column) const { return ValueOf(At(column), m_text.data()); }

void CKxDbRecordset::FillValueString(int column, CString& value) const { ToString(At(column), m_text.data(), value); }

void CKxDbRecordset::FillValueChar(int column, wchar_t& value) const { KxDbConvert::ToChar(GetValue(column), value); }

void CKxDbRecordset::FillValueInt(int column, int& value, int nullValue) const
{
    ToInt(At(column), m_text.data(), value, nullValue);
}

void CKxDbRecordset::FillValueLong(int column, long& value, long nullValue) const
{
    ToLong(At(column), m_text.data(), value, nullValue);
}

void CKxDbRecordset::FillValueBool(int column, bool& value) const { ToBool(At(column), m_text.data(), value); }

void CKxDbRecordset::FillValueDateTime(int column, COleDateTime& value) const
{
    ToDateTime(At(column), m_text.data(), value);
}

void CKxDbRecordset::FillValueDouble(int column, double& value) const { ToDouble(At(column), m_text.data(), value); }
