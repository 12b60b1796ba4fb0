// What the flight-log list shows, apart from any window: the type presence,
// the column set, the cell texts, the sort orders, the carried-forward
// totals and the sum row. One column table drives the columns and the sum
// cells, so that both always agree.
#pragma once

#include "platform/Types.h"
#include "views/CellValue.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CQuillavenDoc;
class CAircraft;
class CLog;
class CSettings;
class CType;

// One column of the flight-log list.
struct QvLogColumn
{
    int id = 0;
    CString title;
    int align = 0; // 0 left, 1 right, 2 centred
    int type = 0; // 2 small number, 3 number, 7 date, 8 text, 64 time
    CString sample; // the text whose width + 20 is the default width
    int sum = -1; // -1 no cell of its own in the sum row, else its alignment
    int total = -1; // index of the carried total the sum cell shows, -1 none
};

class CLogList
{
public:
    static constexpr int TotalCount = 37;
    static constexpr int SumCount = 27;
    // Type presence flags, in the order of the presence statement.
    enum
    {
        SingleEngineLand,
        MultiEngineLand,
        SingleEngineSea,
        MultiEngineSea,
        Ultralight,
        Motorglider,
        Glider,
        Simulator,
        PresenceCount
    };

    explicit CLogList(CQuillavenDoc* document);
    void SetDocument(CQuillavenDoc* document) { m_document = document; }

    // Reads the eight type-presence flags (all false without a database).
    // Throws the database layer's text on a failing statement.
    void ReadTypePresence();
    bool HasType(int kind) const { return m_presence[kind]; }
    void SetTypePresence(int kind, bool present) { m_presence[kind] = present; }

    // The columns for the current settings and type presence.
    std::vector<QvLogColumn> BuildColumns() const;

    // The cell of a row (of the log collection) in a column id; empty for a
    // row beyond the list or an unknown column.
    CString GetCellText(int row, int columnId);
    CString GetCellText(CLog* entry, int row, int columnId);
    // The same cell as a value (its text is QvCellText of it).
    QvCellValue GetCellValue(int row, int columnId);
    QvCellValue GetCellValue(CLog* entry, int row, int columnId);
    // The cells of a row in these column ids, its aircraft and type looked
    // up once for them all; empty cells for a row that cannot be read.
    void GetRowValues(int row, const std::vector<int>& columnIds, std::vector<QvCellValue>& cells);

    // The ORDER BY of a column; false for a column that does not sort.
    static bool GetSortOrder(int columnId, bool ascending, CString& orderBy);

    // The carried-forward totals (flights before the selected year and the
    // offsets; nothing under a saved filter), 64 bits wide: the flights'
    // minutes summed go beyond an int. Throws on a failing statement.
    // With waiting, flights before the year that would all be read (their
    // totals not kept yet) are left to the read beside the window that the
    // sum row starts: then *waiting is true, and until the next computation
    // the running numbers that follow the rows show empty cells.
    void ComputeCarriedTotals(bool full, bool* waiting = nullptr);
    // Whether the carried totals wait for that read.
    bool CarriedWaiting() const { return m_carriedWaiting; }
    int64_t GetTotal(int index) const { return m_totals[index]; }
    const std::array<int64_t, TotalCount>& GetTotals() const { return m_totals; }
    void SetTotals(const std::array<int64_t, TotalCount>& totals) { m_totals = totals; }

    // The texts of the sum row for these columns: the caption first, then
    // one text per summed column in column order. Throws on a failing
    // statement. With waiting, sums that would need every flight read
    // (their totals not kept yet) are left to a read beside the window
    // where the file allows one: then *waiting is true and the summed
    // columns' texts are "…" (QvLogTotalsReader reads what YearTotalsSql()
    // names; the texts are asked again once it has).
    std::vector<CString> ComputeSumTexts(const std::vector<QvLogColumn>& columns, bool* waiting = nullptr);

    // The expression that sums a total over flights (the type joined in),
    // and the term it sums: one flight's share (what a print sums per row).
    CString TotalExpression(int index) const;
    CString TotalTerm(int index) const;
    // The column of the time the function and class totals count: block
    // duration under JAR/EASA rules, flight time under FAR rules.
    CString TimeColumn() const;
    // The query terms a print layout names: {Time}, {TotalTime} (the
    // list's total time of a flight: block time under JAR/EASA rules, else
    // flight time) and {Total0} .. {Total36}; false for another name.
    bool QueryTerm(const std::string& name, std::string& sql) const;
    // The two statements, for the benchmark and the tests.
    CString CarriedTotalsSql(int year) const;
    CString SumsSql() const;
    // The year of each flight and its 37 totals (grouped by the caller);
    // with needed, only the totals it marks are summed and the others read 0.
    CString YearTotalsSql(const std::array<bool, TotalCount>* needed = nullptr) const;
    // Each flight's id, year and the terms of the needed totals (their
    // indexes in totals, in column order).
    CString FlightTermsSql(const std::array<bool, TotalCount>& needed, std::vector<int>& totals) const;
    // The size of logbook from which each flight's terms are kept in
    // memory for the sums of filtered lists (fewer flights are summed by a
    // scan); the tests lower it. Gives the size before.
    static int64_t SetKeepTermsFrom(int64_t flights) { return std::exchange(s_keepTermsFrom, flights); }
    // The totals the 27 sums stand for, in statement order.
    static const std::array<int, SumCount>& SumTotals();

    // The running number of a row: from the row index in the default order
    // without filter and with number type 0, else the entry's own number.
    int GetRunningNumber(CLog* entry, int row);
    // The same for an entry by id (the entry itself is not read).
    int GetRunningNumber(long id, int row);
    // Whether the numbers follow the rows (default order, no filter, number
    // type 0).
    bool NumbersFollowRows() const;

private:
    static int64_t s_keepTermsFrom;
    // What the cells of one flight share.
    struct RowFacts
    {
        CLog* entry = nullptr;
        int row = 0;
        CAircraft* aircraft = nullptr;
        CType* type = nullptr;
        int category = -1;
        int classCode = -1;
        bool simulator = false;
        bool rotary = false;
        bool decimal = false;
        int functionTime = 0;
        int flightAs = 0;
    };
    RowFacts FactsOf(CLog* entry, int row);
    QvCellValue CellOf(const RowFacts& facts, int columnId);

    CSettings* Settings() const;
    bool ShowsLaunchColumns() const;

    CQuillavenDoc* m_document;
    std::array<bool, PresenceCount> m_presence{};
    std::array<int64_t, TotalCount> m_totals{};
    bool m_carriedWaiting = false;
};
