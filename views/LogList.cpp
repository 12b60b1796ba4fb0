/*
 * Supplies the flight log list with its columns, cell values, sort orders and sum row.
 * ReadTypePresence must run before BuildColumns, which hides columns for kinds of aircraft the
 * file does not hold. ComputeCarriedTotals fills m_totals, which both the running numbers and
 * ComputeSumTexts then use. Cells are worked out in C++ by FactsOf and CellOf, while the sums come
 * from SQL built by TotalTerm. The same conditions are thus written twice, and a change to one
 * side needs the same change on the other.
 */
#include "views/LogList.h"

#include "core/db/KxDb.h"
#include "core/text/KxFormat.h"
#include "core/text/Translator.h"
#include "model/LogTotals.h"
#include "model/LogTotalsReader.h"
#include "model/QuillavenDoc.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {
// The text of a type's category, shown on every row of the list: made once
// per language (and thread) instead of read from the text table and
// converted for every row.
CString CategoryTextOf(int category)
{
    constexpr int kKept = 16;
    struct Made
    {
        int language = -1;
        CString text;
    };
    // One table per thread, so no lock is needed. The language starts at -1, which makes the first
    // use of an entry fetch its text, and a change of program language refreshes each entry at its
    // next use.
    static thread_local Made made[kKept];
    // A category outside the table, such as 16 or a negative one, is looked up directly each time.
    if (category < 0 || category >= kKept)
        return CType::CategoryText(category);
    const int language = CTranslator::GetLanguage();
    Made& entry = made[category];
    if (entry.language != language)
    {
        entry.text = CType::CategoryText(category);
        entry.language = language;
    }
    return entry.text;
}

// When a column is shown.
enum class Shown
{
    Always,
    Launch,
    Block,
    Ifr,
    Night,
    SingleEngineLand,
    MultiEngineLand,
    SingleEngineSea,
    MultiEngineSea,
    Ultralight,
    Motorglider,
    Glider,
    Simulator,
    PicUs,
    Airline,
    Commercial,
};

// One row of the column table. The id is the key CellOf and GetSortOrder switch on and has nothing
// to do with the position in the list.
struct ColumnDef
{
    int id;
    int titleId; // 0: the literal is the title
    const char* literal;
    int align;
    int type;
    const char* sample;
    // A value of 0 or more gives the column a cell in the sum row; -1 leaves it out.
    int sum;
    Shown shown;
    // Index into the totals of TotalTerm, or -1 for none. SumTotals must contain it, too, or the
    // sum is never read.
    int total;
};

constexpr const char* kTime = "99:99";
constexpr const char* kName = "XXXXXXXXXXXXXX";
constexpr const char* kPersons = "XXXXXXXXXXXXXXXXXXXX";

// The columns in list order. The persons column's title depends on the
// licence and is set when the set is built.
const ColumnDef kColumns[] = {
    {0, 6118, "", 1, 3, "XXXX", -1, Shown::Always, -1},
    {1, 6016, "", 0, 7, "99.99.9999", -1, Shown::Always, -1},
    {2, 6138, "", 0, 8, "D-WWWW", -1, Shown::Always, -1},
    {3, 6070, "", 0, 8, kName, -1, Shown::Always, -1},
    {52, 6069, "", 0, 8, kName, -1, Shown::Always, -1},
    {4, 6117, "", 0, 8, kName, -1, Shown::Always, -1},
    {5, 6192, "", 0, 8, kName, -1, Shown::Always, -1},
    {8, 6129, "", 0, 8, "WWWW", -1, Shown::Always, -1},
    {9, 6130, "", 0, 8, "WWWW", -1, Shown::Always, -1},
    {10, 6147, "", 1, 2, "999", 2, Shown::Always, 1},
    {39, 6325, "", 2, 2, "99", 2, Shown::Launch, 2},
    {40, 6326, "", 2, 2, "99", 2, Shown::Launch, 3},
    {41, 6327, "", 2, 2, "99", 2, Shown::Launch, 4},
    {11, 6135, "", 2, 64, kTime, -1, Shown::Block, -1},
    {12, 6133, "", 2, 64, kTime, -1, Shown::Always, -1},
    {13, 6134, "", 2, 64, kTime, -1, Shown::Always, -1},
    {14, 6136, "", 2, 64, kTime, -1, Shown::Block, -1},
    {15, 6110, "", 2, 64, kTime, 2, Shown::Block, 5},
    {16, 6109, "", 2, 64, kTime, 2, Shown::Always, 6},
    {17, 6140, "", 2, 64, kTime, 2, Shown::Ifr, 7},
    {22, 6269, "", 2, 64, kTime, 2, Shown::Ifr, 8},
    {23, 6270, "", 2, 64, kTime, 2, Shown::Ifr, 9},
    {18, 6141, "", 2, 64, kTime, 2, Shown::Night, 10},
    {19, 6139, "", 2, 2, "999", 2, Shown::Always, 11},
    {20, 6142, "", 2, 2, "999", 2, Shown::Night, 12},
    {26, 6273, "", 2, 64, kTime, 2, Shown::SingleEngineLand, 13},
    {27, 6274, "", 2, 64, kTime, 2, Shown::MultiEngineLand, 16},
    {42, 6331, "", 2, 64, kTime, 2, Shown::SingleEngineSea, 17},
    {44, 6339, "", 2, 64, kTime, 2, Shown::MultiEngineSea, 18},
    {37, 6081, "", 2, 64, kTime, 2, Shown::Ultralight, 21},
    {38, 6080, "", 2, 64, kTime, 2, Shown::Motorglider, 22},
    {28, 6079, "", 2, 64, kTime, 2, Shown::Glider, 23},
    {43, 6083, "", 2, 64, kTime, 2, Shown::Simulator, 25},
    {29, 6149, "", 2, 64, kTime, 2, Shown::Always, 26},
    {31, 0, "PIC", 2, 64, kTime, 2, Shown::Always, 27},
    {32, 0, "SIC", 2, 64, kTime, 2, Shown::Always, 28},
    {35, 0, "PICus", 2, 64, kTime, 2, Shown::PicUs, 29},
    {33, 6124, "", 2, 64, kTime, 2, Shown::Always, 30},
    {51, 6122, "", 2, 64, kTime, 2, Shown::Always, 31},
    {30, 0, "Solo", 2, 64, kTime, 2, Shown::Always, 32},
    {45, 0, "ILS", 2, 2, "99", -1, Shown::Ifr, -1},
    {46, 0, "LOC", 2, 2, "99", -1, Shown::Ifr, -1},
    {47, 0, "VOR", 2, 2, "99", -1, Shown::Ifr, -1},
    {48, 0, "NDB", 2, 2, "99", -1, Shown::Ifr, -1},
    {49, 0, "GPS", 2, 2, "99", -1, Shown::Ifr, -1},
    {50, 0, "PAR", 2, 2, "99", -1, Shown::Ifr, -1},
    {6, 6189, "", 0, 8, kPersons, -1, Shown::Always, -1},
    {36, 6216, "", 0, 8, kPersons, -1, Shown::Airline, -1},
    {7, 6188, "", 1, 2, "999", -1, Shown::Commercial, -1},
    {21, 6102, "", 0, 8, "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX", -1, Shown::Always, -1},
};

// Totals whose sum cell shows a count, not minutes.
bool IsCountTotal(int total)
{
    // These are the distance, the three launch counts and the two landing counts. Other totals are
    // written as times by ComputeSumTexts.
    return total == 1 || total == 2 || total == 3 || total == 4 || total == 11 || total == 12;
}

// Inner joins: a flight whose aircraft or type has no row is not part of any total. The text ends
// in a space, so a WHERE can follow directly.
const char* const kTypeJoin =
    " FROM Log INNER JOIN (Aircraft INNER JOIN Type ON Aircraft.TypeId=Type.Id) ON Log.AircraftId=Aircraft.Id ";

} // namespace

CLogList::CLogList(CQuillavenDoc* document) : m_document(document) {}

CSettings* CLogList::Settings() const { return m_document->GetSettings(); }

// The launch columns show for a pilot with a glider rating, and also without one as soon as the
// file holds a glider or motorglider type.
bool CLogList::ShowsLaunchColumns() const
{
    return Settings()->HasRatingGlider() || m_presence[Glider] || m_presence[Motorglider];
}

// The flags are cleared first, so with a closed connection or no row the columns that depend on a
// type stay hidden.
void CLogList::ReadTypePresence()
{
    m_presence.fill(false);
    if (!m_document->GetConnection()->IsOpen())
        return;
    // Eight questions in one query, each answered with 1 or 0. Field i goes to m_presence[i], so
    // the order here must be that of the presence enumerators. The Versions table only serves to
    // give a row; its contents are not used.
    static const char* const sql =
        "SELECT IIF(EXISTS(SELECT 1 FROM Type WHERE (Category=0 OR Category=2) AND Class=0),1,0),"
        "IIF(EXISTS(SELECT 1 FROM Type WHERE (Category=0 OR Category=2) AND Class=1),1,0),"
        "IIF(EXISTS(SELECT 1 FROM Type WHERE (Category=1 OR Category=3) AND Class=0),1,0),"
        "IIF(EXISTS(SELECT 1 FROM Type WHERE (Category=1 OR Category=3) AND Class=1),1,0),"
        "IIF(EXISTS(SELECT 1 FROM Type WHERE Category=6),1,0),IIF(EXISTS(SELECT 1 FROM Type WHERE Category=5),1,0),"
        "IIF(EXISTS(SELECT 1 FROM Type WHERE Category=4),1,0),IIF(EXISTS(SELECT 1 FROM Type WHERE Category=8),1,0) "
        "FROM Versions";
    CKxDbCommand cmd(m_document->GetConnection(), sql);
    CKxDbRecordset* rs = cmd.ExecuteWithResult();
    if (!rs->HasRecord())
        return;
    for (int i = 0; i < PresenceCount; ++i)
    {
        int value = 0;
        rs->FillValueInt(i, value, 0);
        m_presence[i] = value != 0;
    }
}

// Goes through the table in list order and keeps the columns that settings and presence flags
// allow. The result is a snapshot: after a change of settings, language or types it has to be
// built again.
std::vector<QvLogColumn> CLogList::BuildColumns() const
{
    const CSettings* settings = Settings();
    std::vector<QvLogColumn> columns;
    for (const ColumnDef& def : kColumns)
    {
        bool show = true;
        switch (def.shown)
        {
        case Shown::Always: break;
        case Shown::Launch: show = ShowsLaunchColumns(); break;
        case Shown::Block: show = settings->HasBlockTime(); break;
        case Shown::Ifr: show = settings->HasRatingIfr(); break;
        case Shown::Night: show = settings->HasRatingNight(); break;
        case Shown::SingleEngineLand: show = m_presence[SingleEngineLand]; break;
        case Shown::MultiEngineLand: show = m_presence[MultiEngineLand]; break;
        case Shown::SingleEngineSea: show = m_presence[SingleEngineSea]; break;
        case Shown::MultiEngineSea: show = m_presence[MultiEngineSea]; break;
        case Shown::Ultralight: show = m_presence[Ultralight]; break;
        case Shown::Motorglider: show = m_presence[Motorglider]; break;
        case Shown::Glider: show = m_presence[Glider]; break;
        case Shown::Simulator: show = m_presence[Simulator]; break;
        case Shown::PicUs: show = settings->HasPicUs(); break;
        case Shown::Airline: show = settings->IsAirline(); break;
        case Shown::Commercial: show = settings->IsCommercial(); break;
        }
        if (!show)
            continue;
        QvLogColumn column;
        column.id = def.id;
        int titleId = def.titleId;
        if (def.id == 6 && settings->IsCommercial())
            titleId = 6184;
        // Columns with title id 0 use the literal, which is the same in each language.
        column.title = titleId ? CTranslator::GetText(titleId) : wxString::FromUTF8(def.literal);
        column.align = def.align;
        column.type = def.type;
        column.sample = wxString::FromUTF8(def.sample);
        column.sum = def.sum;
        column.total = def.total;
        columns.push_back(column);
    }
    return columns;
}

// Numbers may be counted from the row only when the list runs without gaps in its normal order. A
// filter would skip flights and another order would shuffle them, so the number stored for the
// flight is used then.
bool CLogList::NumbersFollowRows() const
{
    CLogData* logs = m_document->GetLogData();
    return Settings()->GetFlightNoType() == 0 && !logs->GetFilter() && logs->GetOrderBy() == logs->GetDefaultOrderBy();
}

// Adds up the configured offset, the flights before the shown year and the position in the list.
// With an offset of 100 and 250 earlier flights, row 0 gets 100 + 250 + 0 + 1 = 351. It needs a
// preceding ComputeCarriedTotals, which fills m_totals[0].
int CLogList::GetRunningNumber(CLog* entry, int row)
{
    if (NumbersFollowRows())
        return static_cast<int>(Settings()->GetOffsetFlightNumber() + m_totals[0] + row + 1);
    return entry->GetNumber();
}

// The same number for a caller that has just the id: the entry itself is not needed.
int CLogList::GetRunningNumber(long id, int row)
{
    if (NumbersFollowRows())
        return static_cast<int>(Settings()->GetOffsetFlightNumber() + m_totals[0] + row + 1);
    return m_document->GetLogData()->GetNumberOf(id);
}

CString CLogList::GetCellText(int row, int columnId) { return QvCellText(GetCellValue(row, columnId)); }

CString CLogList::GetCellText(CLog* entry, int row, int columnId)
{
    return QvCellText(GetCellValue(entry, row, columnId));
}

QvCellValue CLogList::GetCellValue(int row, int columnId)
{
    // Read as a repaint reads: a row that cannot be read (or any row while a
    // worker writes) is an empty cell.
    auto* entry = static_cast<CLog*>(m_document->GetLogData()->GetAtForDisplay(row));
    return entry ? GetCellValue(entry, row, columnId) : QvCellValue();
}

QvCellValue CLogList::GetCellValue(CLog* entry, int row, int columnId)
{
    return CellOf(FactsOf(entry, row), columnId);
}

// Fills a whole row and looks up aircraft, type and settings once, where a call of GetCellValue
// per column would repeat this for each cell. The cells come in the order of columnIds.
void CLogList::GetRowValues(int row, const std::vector<int>& columnIds, std::vector<QvCellValue>& cells)
{
    cells.resize(columnIds.size());
    auto* entry = static_cast<CLog*>(m_document->GetLogData()->GetAtForDisplay(row));
    if (!entry)
    {
        // The caller may reuse the vector, and resize keeps old elements. Without this an
        // unreadable row would show the values of the row before.
        std::fill(cells.begin(), cells.end(), QvCellValue());
        return;
    }
    const RowFacts facts = FactsOf(entry, row);
    for (size_t c = 0; c < columnIds.size(); ++c)
        cells[c] = CellOf(facts, columnIds[c]);
}

// Gathers what several columns of a row share. The aircraft leads to the type, and either may be
// missing.
CLogList::RowFacts CLogList::FactsOf(CLog* entry, int row)
{
    CQuillavenDoc* doc = m_document;
    RowFacts facts;
    facts.entry = entry;
    facts.row = row;
    facts.aircraft = static_cast<CAircraft*>(doc->GetAircraftData()->GetForDisplay(entry->GetAircraftId()));
    facts.type = facts.aircraft ? static_cast<CType*>(doc->GetTypeData()->GetForDisplay(facts.aircraft->GetTypeId()))
                                : nullptr;
    // Without a type, category and class become -1. That matches no category test in CellOf, so
    // the columns of aircraft kinds stay empty and the entry does not count as a simulator.
    facts.category = facts.type ? facts.type->GetCategory() : -1;
    facts.classCode = facts.type ? facts.type->GetClass() : -1;
    facts.simulator = facts.category == 8;
    facts.rotary = facts.category == 2 || facts.category == 3;
    const CSettings* settings = Settings();
    // Decimal hours need both the program setting and the entry's own flag.
    facts.decimal = settings->IsFlightTimeDecimal() && entry->IsDecimal();
    // The duration that the columns for aircraft kinds and pilot functions show. TimeColumn makes
    // the matching choice for the sums.
    facts.functionTime = settings->GetLogType() == 1 ? entry->GetFlightTime() : entry->GetTotalTime();
    facts.flightAs = entry->GetFlightAs();
    return facts;
}

// Gives the value of one column from the gathered facts. An unknown id, like a column that does
// not apply to the flight, gives a default value, which shows as empty.
QvCellValue CLogList::CellOf(const RowFacts& facts, int columnId)
{
    const CSettings* settings = Settings();
    CQuillavenDoc* doc = m_document;
    CLog* entry = facts.entry;
    const int row = facts.row;
    CAircraft* aircraft = facts.aircraft;
    CType* type = facts.type;
    const int category = facts.category;
    const int classCode = facts.classCode;
    const bool simulator = facts.simulator;
    const bool decimal = facts.decimal;
    const int functionTime = facts.functionTime;
    const int flightAs = facts.flightAs;
    // Shows the function time where the condition holds. A duration of 0 stays empty as well.
    const auto functionText = [&](bool condition) {
        return condition ? QvCellValue::MakeMinutes(functionTime, decimal, false) : QvCellValue();
    };
    // Empty for a summary entry, which stands for several flights, for a negative id and for an
    // airfield that cannot be read.
    const auto airfield = [&](long id) {
        if (entry->IsSummary())
            return CString();
        auto* field = id >= 0 ? static_cast<CAirfield*>(doc->GetAirfieldData()->GetForDisplay(id)) : nullptr;
        return field ? field->GetCodeOrName(settings->GetShowAirfieldsAs()) : CString();
    };
    const auto personName = [&](long id) {
        auto* person = id >= 0 ? static_cast<CPerson*>(doc->GetPersonData()->GetForDisplay(id)) : nullptr;
        return person ? person->GetName() : CString();
    };
    const bool rotary = facts.rotary;

    switch (columnId)
    {
    case 0:
        // Numbers that count the flights before the year wait with them.
        if (m_carriedWaiting && NumbersFollowRows())
            return QvCellValue();
        return QvCellValue::MakeInteger(GetRunningNumber(entry, row), true);
    case 1: return QvCellValue::MakeDate(entry->GetFlightDate());
    case 2: return QvCellValue::MakeText(aircraft ? aircraft->GetTailNumber() : CString());
    case 3: return QvCellValue::MakeText(type ? type->GetName() : CString());
    case 52: return QvCellValue::MakeText(type ? CategoryTextOf(type->GetCategory()) : CString());
    case 4: return QvCellValue::MakeText(personName(entry->GetPilotId()));
    case 5: return QvCellValue::MakeText(personName(entry->GetCoPilotId()));
    case 8: return QvCellValue::MakeText(airfield(entry->GetAirfieldFromId()));
    case 9: return QvCellValue::MakeText(airfield(entry->GetAirfieldToId()));
    case 10:
        // A distance of 0 shows nothing either way: between equal airfields it is an Integer whose
        // 0 is not written, otherwise it is an empty text.
        if (!entry->IsSummary() && (entry->GetAirfieldFromId() == entry->GetAirfieldToId() || entry->GetDistance() > 0))
            return QvCellValue::MakeInteger(entry->GetDistance(), false);
        return QvCellValue();
    case 11: return entry->HasBlockTimes() ? QvCellValue::MakeTimeOfDay(entry->GetOffBlockTime()) : QvCellValue();
    case 12:
        return entry->HasTakeOffLandingTimes() ? QvCellValue::MakeTimeOfDay(entry->GetTakeOffTime()) : QvCellValue();
    case 13:
        return entry->HasTakeOffLandingTimes() ? QvCellValue::MakeTimeOfDay(entry->GetLandingTime()) : QvCellValue();
    case 14: return entry->HasBlockTimes() ? QvCellValue::MakeTimeOfDay(entry->GetOnBlockTime()) : QvCellValue();
    case 15:
        // Here a 0 is written, so an entry with block times but no duration shows it. Simulator
        // entries appear only if the setting counts them as flight time; total 5 in TotalTerm has
        // the same exception.
        if ((entry->HasBlockTimes() || entry->GetTotalTime() > 0) && (settings->IsSimulatorFlightTime() || !simulator))
            return QvCellValue::MakeMinutes(entry->GetTotalTime(), decimal, true);
        return QvCellValue();
    case 16:
        return settings->IsSimulatorFlightTime() || !simulator
                   ? QvCellValue::MakeMinutes(entry->GetFlightTime(), decimal, true)
                   : QvCellValue();
    case 17: return QvCellValue::MakeMinutes(entry->GetFlightTimeIfr(), decimal, false);
    case 22: return QvCellValue::MakeMinutes(entry->GetFlightTimeIfrAct(), decimal, false);
    case 23: return QvCellValue::MakeMinutes(entry->GetFlightTimeIfrSim(), decimal, false);
    case 18: return QvCellValue::MakeMinutes(entry->GetFlightTimeNight(), decimal, false);
    case 19: return QvCellValue::MakeInteger(entry->GetLandings(), true);
    case 20: return QvCellValue::MakeInteger(entry->GetLandingsNight(), false);
    case 21: return QvCellValue::MakeText(entry->GetComment());
    // From here to column 43 the time is sorted by category and class. The conditions correspond
    // to totals 13, 16, 17, 18, 21, 22, 23 and 25 in TotalTerm.
    case 26: return functionText((category == 0 || category == 2) && classCode == 0);
    case 27: return functionText((category == 0 || category == 2) && classCode == 1);
    case 42: return functionText((category == 1 || category == 3) && classCode == 0);
    case 44: return functionText((category == 1 || category == 3) && classCode == 1);
    case 37: return functionText(category == 6);
    case 38: return functionText(category == 5);
    case 28: return functionText(category == 4);
    case 43: return functionText(category == 8);
    case 29:
        // Cross-country needs two known and different airfields; the ids are compared, not the
        // distance. Total 26 tests the same in SQL.
        return functionText(entry->GetAirfieldFromId() >= 0 && entry->GetAirfieldToId() >= 0 &&
                            entry->GetAirfieldFromId() != entry->GetAirfieldToId() && !simulator);
    case 31:
        // Time in command covers functions 0 and 4. Functions 2 and 3 join them only when the
        // pilot was flying and the setting counts a student's solo time. Function 4 therefore
        // appears in column 33 too, and the two columns overlap.
        return functionText(
            (flightAs == 0 || flightAs == 4 ||
             (settings->IsStudentSoloPIC() && (flightAs == 2 || flightAs == 3) && entry->GetIsPilotFlying())) &&
            !simulator);
    case 32: return functionText(flightAs == 1 && !simulator);
    case 35: return functionText(flightAs == 6 && !simulator);
    case 33: return functionText(flightAs == 4 && !simulator);
    case 51: return functionText((flightAs == 2 || flightAs == 3) && !simulator);
    // A subset of column 51: the same two functions, but only with the pilot flying.
    case 30: return functionText((flightAs == 2 || flightAs == 3) && entry->GetIsPilotFlying() && !simulator);
    case 39:
    case 40:
    case 41:
        // Columns 39, 40 and 41 stand for take-off types 0, 1 and 2. Each counts the landings of
        // the entry, so a summary entry with 5 landings shows 5 launches. These three ids must
        // stay consecutive.
        if (type && type->IsGlider() && entry->GetTakeOffType() == columnId - 39)
            return QvCellValue::MakeInteger(entry->GetLandings(), true);
        return QvCellValue();
    case 45:
    case 46:
    case 47:
    case 48:
    case 49:
    // Columns 45 to 50 map to approach kinds 0 to 5, so these ids must stay consecutive too.
    case 50: return QvCellValue::MakeInteger(entry->GetApproaches(columnId - 45), false);
    // The names go to this column or to column 36, never to both. Entries that are not airline
    // flights, and rotary aircraft, use this one; airline flights with a known type that is not
    // rotary use the other.
    case 6: return QvCellValue::MakeText(!entry->IsAirline() || rotary ? entry->GetPassengerNames(doc) : CString());
    case 36:
        return QvCellValue::MakeText(entry->IsAirline() && type && !rotary ? entry->GetPassengerNames(doc) : CString());
    case 7:
        return entry->IsCommercial() && type && !rotary ? QvCellValue::MakeInteger(entry->GetPax(), false)
                                                        : QvCellValue();
    default: return QvCellValue();
    }
}

// Builds the ORDER BY text for a column. The flight's id comes last in each order, so flights with
// equal times keep a fixed sequence.
bool CLogList::GetSortOrder(int columnId, bool ascending, CString& orderBy)
{
    static const char* const rest = "Log.OffBlockTime,Log.TakeOffTime,Log.Id";
    if (columnId == 0 || columnId == 1)
    {
        // Number and date both sort by time. Descending turns all three parts around, which gives
        // the exact reverse of the ascending list.
        orderBy = ascending ? CString(rest) : CString("Log.OffBlockTime DESC,Log.TakeOffTime DESC,Log.Id DESC");
        return true;
    }
    const char* expression = nullptr;
    switch (columnId)
    {
    case 2: expression = "Aircraft.TailNumber"; break;
    case 3: expression = "Type.Name"; break;
    case 10: expression = "Log.Distance"; break;
    case 15: expression = "Log.BlockDuration"; break;
    case 16: expression = "Log.FlightTime"; break;
    case 17: expression = "Log.FlightTimeIfr"; break;
    case 18: expression = "Log.FlightTimeNight"; break;
    case 19: expression = "Log.Landings"; break;
    case 20: expression = "Log.LandingsNight"; break;
    case 21: expression = "Log.Comment"; break;
    case 22: expression = "Log.FlightTimeIfrAct"; break;
    case 23: expression = "Log.FlightTimeIfrSim"; break;
    case 45: expression = "Log.ApproachesIls"; break;
    case 46: expression = "Log.ApproachesLoc"; break;
    case 47: expression = "Log.ApproachesVor"; break;
    case 48: expression = "Log.ApproachesNdb"; break;
    case 49: expression = "Log.ApproachesGps"; break;
    case 50: expression = "Log.ApproachesPar"; break;
    // Columns without a database expression, such as the names of persons, cannot be sorted, and
    // orderBy is left as it was.
    default: return false;
    }
    orderBy = wxString::FromUTF8(expression);
    // Only the chosen column changes direction; equal values stay in order of time. Column 16
    // descending gives "Log.FlightTime DESC,Log.OffBlockTime ASC,Log.TakeOffTime ASC,Log.Id ASC".
    orderBy << (ascending ? CString(",") + rest : CString(" DESC,Log.OffBlockTime ASC,Log.TakeOffTime ASC,Log.Id ASC"));
    return true;
}

// The database column that the time totals add up: block time for log type 0, flight time for the
// others.
CString CLogList::TimeColumn() const { return Settings()->GetLogType() == 0 ? "BlockDuration" : "FlightTime"; }

// Translates a name into the SQL term of one flight. "Time" gives the time column, "TotalTime"
// total 5 or 6 according to the log type, and "Total" with a number that total, so "Total11"
// becomes "Landings". The length test permits one or two digits, which keeps std::stoi from
// throwing on an empty or oversized number. For any other name the result is false and sql stays
// unchanged.
bool CLogList::QueryTerm(const std::string& name, std::string& sql) const
{
    CString text;
    if (name == "Time")
        text = TimeColumn();
    else if (name == "TotalTime")
        text = TotalTerm(Settings()->GetLogType() == 0 ? 5 : 6);
    else if (name.rfind("Total", 0) == 0 && name.size() > 5 && name.size() <= 7 &&
             name.find_first_not_of("0123456789", 5) == std::string::npos && std::stoi(name.substr(5)) < TotalCount)
        text = TotalTerm(std::stoi(name.substr(5)));
    else
        return false;
    sql = std::string(text.utf8_str());
    return true;
}

// What a single flight adds to a total, as an SQL expression over the joined tables.
// TotalExpression puts it into a SUM, and FlightTermsSql selects it as it is. The index is also
// the position in m_totals and in the offsets of ComputeCarriedTotals, so the numbers must not be
// moved.
CString CLogList::TotalTerm(int index) const
{
    const CSettings* s = Settings();
    const CString time = TimeColumn();
    // Counts the time where the condition holds and 0 elsewhere. With log type 0 and
    // "Type.Category=6" it gives "IIF(Type.Category=6,BlockDuration,0)".
    const auto when = [&](const char* condition) { return wxString::Format("IIF(%s,%s,0)", condition, time); };
    switch (index)
    {
    // With flight number type 2 the numbers count landings, so a flight adds as many as it has;
    // otherwise it adds 1.
    case 0: return s->GetFlightNoType() == 2 ? "Landings" : "1";
    case 1: return "Distance";
    case 2:
    case 3:
    case 4:
        // Totals 2, 3 and 4 belong to take-off types 0, 1 and 2, as columns 39 to 41 do.
        return wxString::Format("IIF((Type.Category=4 OR Type.Category=5) AND TakeOffType=%d,Landings,0)", index - 2);
    // Simulator entries, category 8, add 0 unless the setting counts them as flight time.
    case 5: return s->IsSimulatorFlightTime() ? "BlockDuration" : "IIF(Type.Category<>8,BlockDuration,0)";
    case 6: return s->IsSimulatorFlightTime() ? "FlightTime" : "IIF(Type.Category<>8,FlightTime,0)";
    case 7: return "FlightTimeIfr";
    case 8: return "FlightTimeIfrAct";
    case 9: return "FlightTimeIfrSim";
    case 10: return "FlightTimeNight";
    case 11: return "Landings";
    case 12: return "LandingsNight";
    case 13: return when("(Type.Category=0 OR Type.Category=2) AND Type.Class=0");
    // Totals 14 and 15 divide total 13 by engine kind, so they must not be added to it.
    case 14: return when("(Type.Category=0 OR Type.Category=2) AND Type.Class=0 AND Type.Engine=1");
    case 15: return when("(Type.Category=0 OR Type.Category=2) AND Type.Class=0 AND Type.Engine=2");
    case 16: return when("(Type.Category=0 OR Type.Category=2) AND Type.Class=1");
    case 17: return when("(Type.Category=1 OR Type.Category=3) AND Type.Class=0");
    case 18: return when("(Type.Category=1 OR Type.Category=3) AND Type.Class=1");
    case 19: return when("Type.Engine=1");
    case 20: return when("Type.Engine=2");
    case 21: return when("Type.Category=6");
    case 22: return when("Type.Category=5");
    case 23: return when("Type.Category=4");
    case 24: return when("(Type.Category=2 OR Type.Category=3)");
    case 25: return when("Type.Category=8");
    case 26: return when("Type.Category<>8 AND AirfieldFromId>=0 AND AirfieldToId>=0 AND AirfieldFromId<>AirfieldToId");
    case 27:
        // The SQL form of the rule in column 31, with the same setting deciding about functions 2
        // and 3.
        return s->IsStudentSoloPIC()
                   ? when("Type.Category<>8 AND (FlightAs=0 OR FlightAs=4 OR ((FlightAs=2 OR FlightAs=3) AND "
                          "IsPilotFlying=1))")
                   : when("Type.Category<>8 AND (FlightAs=0 OR FlightAs=4)");
    case 28: return when("Type.Category<>8 AND FlightAs=1");
    case 29: return when("Type.Category<>8 AND FlightAs=6");
    case 30: return when("Type.Category<>8 AND FlightAs=4");
    case 31: return when("Type.Category<>8 AND (FlightAs=2 OR FlightAs=3)");
    case 32: return when("Type.Category<>8 AND (FlightAs=2 OR FlightAs=3) AND IsPilotFlying=1");
    // Totals 33 and 34 exclude each other: the first takes crew 0 or a flight without a co-pilot,
    // the second crew 1 with a co-pilot.
    case 33: return when("Type.Category<>8 AND (Type.Crew=0 OR ISNULL(Log.CoPilotId)) ");
    case 34: return when("Type.Category<>8 AND Type.Crew=1 AND NOT ISNULL(Log.CoPilotId) ");
    case 35:
        return when("Type.Category<>8 AND Type.Crew=1 AND (FlightAs=0 OR FlightAs=1 OR FlightAs=6) AND "
                    "IsPilotFlying=1 ");
    // Differs from total 35 only in who was flying, so together they hold the crew time of
    // functions 0, 1 and 6.
    case 36:
        return when("Type.Category<>8 AND Type.Crew=1 AND (FlightAs=0 OR FlightAs=1 OR FlightAs=6) AND "
                    "IsPilotFlying=0 ");
    default: return "0";
    }
}

// Flights are counted with COUNT(*), which gives 0 when there are no rows, where SUM would give
// null.
CString CLogList::TotalExpression(int index) const
{
    if (index == 0 && Settings()->GetFlightNoType() != 2)
        return "COUNT(*)";
    return "SUM(" + TotalTerm(index) + ")";
}

// The totals that have a column with a sum. The others, such as 0, 14, 15 and 33 to 36, are not
// shown in the sum row. SumsSql selects its fields in this order, so field k belongs to the k-th
// entry here and not to total k.
const std::array<int, CLogList::SumCount>& CLogList::SumTotals()
{
    static const std::array<int, SumCount> totals = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 16,
                                                     17, 18, 21, 22, 23, 25, 26, 27, 28, 29, 30, 31, 32};
    return totals;
}

// Sums the flights before the given year, in one field per total index. For 2024 the condition is
// "YEAR(TakeOffTime)<2024".
CString CLogList::CarriedTotalsSql(int year) const
{
    CString sql = "SELECT ";
    for (int i = 0; i < TotalCount; ++i)
        sql << (i ? "," : "") << TotalExpression(i);
    sql << kTypeJoin << wxString::Format("WHERE YEAR(TakeOffTime)<%d", year);
    return sql;
}

// Applies the list's own condition, so the sums cover the flights the list is made from; an empty
// condition means the whole log.
CString CLogList::SumsSql() const
{
    CString sql = "SELECT ";
    bool first = true;
    for (int total : SumTotals())
    {
        sql << (first ? "" : ",") << TotalExpression(total);
        first = false;
    }
    sql << kTypeJoin;
    const CString& where = m_document->GetLogData()->GetWhere();
    if (!where.empty())
        sql << " WHERE " << where;
    return sql;
}

// The year comes first, then one field per total. A total that is not needed becomes a constant 0
// and is not dropped, so the fields after it keep their positions and total i can still be read at
// index i.
CString CLogList::YearTotalsSql(const std::array<bool, TotalCount>* needed) const
{
    CString sql = CString("SELECT ") + kLogYearTerm;
    for (int i = 0; i < TotalCount; ++i)
        sql << "," << (!needed || (*needed)[static_cast<size_t>(i)] ? TotalExpression(i) : CString("0"));
    return sql + kTypeJoin;
}

int64_t CLogList::s_keepTermsFrom = 25000;

// Selects id, year and the needed terms for each flight, without adding them up. Here unneeded
// totals are left out, so the positions shift and the totals vector records them: if 1, 6 and 11
// are needed, it becomes {1, 6, 11} and the second term belongs to total 6.
CString CLogList::FlightTermsSql(const std::array<bool, TotalCount>& needed, std::vector<int>& totals) const
{
    CString sql = CString("SELECT Log.Id,") + kLogYearTerm;
    totals.clear();
    for (int i = 0; i < TotalCount; ++i)
        if (needed[static_cast<size_t>(i)])
        {
            sql << "," << TotalTerm(i);
            totals.push_back(i);
        }
    return sql + kTypeJoin;
}

// Fills m_totals with what comes before the shown list: the flights of earlier years and the
// configured offsets. Without full just the flight count is carried, which is what the running
// numbers need. A caller that passes waiting accepts an answer without the carried part and must
// call again once the totals are there; one that passes null gets them read at once.
void CLogList::ComputeCarriedTotals(bool full, bool* waiting)
{
    m_totals.fill(0);
    m_carriedWaiting = false;
    if (waiting)
        *waiting = false;
    CLogData* logs = m_document->GetLogData();
    // Under a filter nothing is carried and no offset is added, so the sum row shows the filtered
    // flights alone.
    if (logs->GetFilter())
        return;
    const CSettings* s = Settings();
    const int year = logs->GetYear();
    // If the totals per year are not kept yet and can be read beside this connection, nothing is
    // read here. m_carriedWaiting then keeps column 0 empty, so that no number without the earlier
    // flights appears.
    if (year > 0 && m_document->GetConnection()->IsOpen() && waiting &&
        QvLogTotalsReader::CanReadBeside(m_document->GetConnection()) &&
        !CLogTotals::Kept().Holds(m_document->GetConnection(), YearTotalsSql(), CString()))
        m_carriedWaiting = *waiting = true;
    else if (year > 0 && m_document->GetConnection()->IsOpen())
    {
        // The flights of the years before, from the totals kept per year.
        std::array<int64_t, TotalCount> carried{};
        // Adds up the years before the shown one and leaves out the entry for flights without a
        // year. With 40 flights in 2021 and 55 in 2022, the list of 2023 carries 95, so without an
        // offset its first row is number 96.
        for (const auto& [y, totals] :
             CLogTotals::Kept().Read(m_document->GetConnection(), YearTotalsSql(), CString()))
            if (y != kLogNoYear && y < year)
                for (int i = 0; i < (full ? TotalCount : 1); ++i)
                    carried[static_cast<size_t>(i)] += totals[static_cast<size_t>(i)];
        m_totals = carried;
    }
    // The offsets below are added for year -1, where nothing was carried, or when full totals are
    // wanted. Otherwise the sum row of a year shows that year alone.
    if (year != -1 && !full)
        return;
    // One offset per total, in the order of TotalTerm. The first stays 0 because GetRunningNumber
    // adds the flight number offset itself, and it would count twice if it stood here.
    const int offsets[TotalCount] = {0,
                                     0,
                                     s->GetOffsetWinchLaunchs(),
                                     s->GetOffsetAerotows(),
                                     s->GetOffsetSelfLaunchs(),
                                     s->GetOffsetBlockTime(),
                                     s->GetOffsetFlightTime(),
                                     s->GetOffsetFlightTimeIfr(),
                                     s->GetOffsetFlightTimeIfrAct(),
                                     s->GetOffsetFlightTimeIfrSim(),
                                     s->GetOffsetFlightTimeNight(),
                                     s->GetOffsetLandings(),
                                     s->GetOffsetLandingsNight(),
                                     s->GetOffsetSingleEngineLand(),
                                     0,
                                     0,
                                     s->GetOffsetMultiEngineLand(),
                                     s->GetOffsetSingleEngineSea(),
                                     s->GetOffsetMultiEngineSea(),
                                     0,
                                     s->GetOffsetJet(),
                                     s->GetOffsetUltralight(),
                                     s->GetOffsetMotorGlider(),
                                     s->GetOffsetGlider(),
                                     0,
                                     s->GetOffsetSimulator(),
                                     s->GetOffsetCrossCountry(),
                                     s->GetOffsetPIC(),
                                     s->GetOffsetSIC(),
                                     s->GetOffsetPicUs(),
                                     s->GetOffsetInstructor(),
                                     s->GetOffsetDualRcv(),
                                     s->GetOffsetSolo(),
                                     0,
                                     0,
                                     0,
                                     0};
    for (int i = 0; i < TotalCount; ++i)
        m_totals[i] += offsets[i];
}

// Makes the sum row: first the caption, then one text for each column that has a sum.
// ComputeCarriedTotals must have run for the same list, because m_totals is added to the sums.
// With waiting given, the sums may be put off, and the flag tells the caller to ask again.
std::vector<CString> CLogList::ComputeSumTexts(const std::vector<QvLogColumn>& columns, bool* waiting)
{
    std::array<int64_t, TotalCount> sums{};
    CLogData* logs = m_document->GetLogData();
    const bool open = m_document->GetConnection()->IsOpen();
    if (waiting)
        *waiting = false;
    if (open)
    {
        // A year's list takes that year of the totals kept per year;
        // another list sums every year of those under its condition.
        const int year = logs->GetYear();
        const CString& where = logs->GetWhere();
        // The whole condition is compared, so a year combined with anything further counts as a
        // filter.
        const bool oneYear = year > 0 && where == wxString::Format("YEAR(TakeOffTime)=%d", year);
        // Under a filter only the sums the shown columns need are read: the
        // first switch to a filter sums every flight it lets through.
        std::array<bool, TotalCount> shown{};
        for (const QvLogColumn& column : columns)
            if (column.sum >= 0 && column.total >= 0 && column.total < TotalCount)
                shown[static_cast<size_t>(column.total)] = true;
        const bool filtered = !oneYear && !where.empty();
        std::array<int64_t, TotalCount> summed{};
        std::vector<int> termTotals;
        // Built before the choice below, since all three ways use it: two hand it to KeepTerms and
        // one to SumListed.
        const CString termsSql = FlightTermsSql(shown, termTotals);
        std::vector<int64_t> termSums;
        // Every flight would be read on the window's thread (the totals per
        // year not kept yet): they are read beside it, and the row waits.
        if (waiting && !filtered && QvLogTotalsReader::CanReadBeside(m_document->GetConnection()) &&
            !CLogTotals::Kept().Holds(m_document->GetConnection(), YearTotalsSql(), CString()))
        {
            *waiting = true;
            CLogTotals::Kept().KeepTerms(m_document->GetConnection(), termsSql, s_keepTermsFrom);
        }
        // A list read as the file stands holds exactly the flights that pass
        // its condition: their kept terms give its sums without a scan of
        // every flight.
        else if (filtered && logs->IsListAsRead() &&
                 CLogTotals::Kept().SumListed(m_document->GetConnection(), termsSql, logs->GetIds(), termSums))
        {
            // The term sums come in the order of termTotals and are put back at their total index.
            // Totals that no shown column needs stay 0.
            for (size_t k = 0; k < termTotals.size(); ++k)
                summed[static_cast<size_t>(termTotals[k])] = termSums[k];
        }
        else
        {
            // For a single year the request is the same as in ComputeCarriedTotals, with the full
            // select and no condition, so the kept totals serve both and the year is picked by its
            // key. A filter passes its condition on instead, and the years that come back are
            // added up.
            for (const auto& [y, totals] : CLogTotals::Kept().Read(m_document->GetConnection(),
                                                                 YearTotalsSql(filtered ? &shown : nullptr),
                                                                 oneYear ? CString() : where))
                if (!oneYear || y == year)
                    for (int total : SumTotals())
                        summed[static_cast<size_t>(total)] += totals[static_cast<size_t>(total)];
            // Whether each flight's terms are kept for the filters is decided
            // with the first sums; they are read ahead in time that is free
            // anyway (the start's splash, QvReadLogAhead), else by the
            // first filter.
            if (!filtered)
                CLogTotals::Kept().KeepTerms(m_document->GetConnection(), termsSql, s_keepTermsFrom);
        }
        for (int total : SumTotals())
            sums[total] = summed[static_cast<size_t>(total)];
        // Adds the earlier years and offsets. While the row waits this holds nothing but them,
        // which is why no number is written below.
        for (int total : SumTotals())
            sums[total] += m_totals[total];
    }
    std::vector<CString> texts;
    CString caption = CTranslator::GetText(6024);
    // An empty list shows the caption without a count.
    if (logs->GetCount() > 0)
        caption << wxString::Format(" (%d)", logs->GetCount());
    if (logs->GetFilter())
        caption << " " << CTranslator::GetText(6165);
    texts.push_back(caption);
    const bool decimal = Settings()->IsFlightTimeDecimal();
    for (const QvLogColumn& column : columns)
    {
        // Columns without a sum get no text at all, so the texts do not line up with the columns:
        // the k-th column that has a sum finds its text at index k, counted from 1 after the
        // caption.
        if (column.sum < 0)
            continue;
        // A placeholder goes into each sum cell, so that the row already has its full number of
        // texts and no partial sum is shown.
        if (waiting && *waiting)
        {
            texts.push_back(wxString::FromUTF8("\xE2\x80\xA6"));
            continue;
        }
        // Totals beyond an int are written whole, as every other.
        const int64_t value = column.total >= 0 ? sums[column.total] : 0;
        texts.push_back(IsCountTotal(column.total) ? IntToText(value, false) : FormatMinutes(value, decimal, false));
    }
    return texts;
}
