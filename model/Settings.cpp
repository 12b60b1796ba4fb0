/*
 * Keeps one row of the Settings table in memory, reads and writes it as SQL, and turns its stored
 * codes into report paths, display texts and coordinate patterns. Load runs the select and hands
 * the first record to Read, which fills the fields by column position. Save goes the other way: it
 * renders the fields as SQL text and picks INSERT or UPDATE by whether Id is negative. The column
 * lists, the reads and the rendered values are tied together by order alone, so a new column has
 * to go into the same place in each of them. The setters change only memory; nothing reaches the
 * database until Save runs.
 */
#include "model/Settings.h"

#include "core/db/KxDb.h"
#include "core/text/TextChoice.h"
#include "core/text/Translator.h"
#include "model/ModelStringIds.h"
#include "platform/KxPath.h"
#include "platform/ProgramFolder.h"
#include "platform/Seams.h"

#include <iterator>
#include <random>

namespace {
// The default symbol of a fresh object, and the fallback when the locale's symbol is empty or too
// long. The wide literal with an escape keeps it independent of the source file's encoding.
const wchar_t* const kEuro = L"\u20AC";
// The column holds at most this many characters.
constexpr size_t kCurrencySymbolMax = 3;

// Read takes these 67 columns by position, not by name: Id is column 0, UUid column 1, and the 28
// Offset columns fill 39 to 66. Moving a name here without moving the matching line in Read would
// put values into the wrong fields.
const char* const kSelect =
    "SELECT Id,UUid,ForeignUUId,LastSync,LogType,PresetDate,PresetNote,HasTakeOffAndLandingTime,HasBlockTime,"
    "PresetType,TimeOffsetStart,TimeOffsetLanding,HobbsInputType,IsStudentSoloPIC,IsSimulatorFlightTime,"
    "IsCostActive,QuillavenViewSumType,FlightNoType,IsFlightTimerActive,IsOskarActive,IsGpsLoggerActive,"
    "IsGpsDataActive,ActiveModules,LogLayoutType,LogUserLayout,AircraftLogLayoutType,AircraftLogUserLayout,"
    "CurrencySymbol,FlightTimeInputType,ShowAirfieldsAs,CoordinateFormat,PersonSeparator,Name,LicenceType,"
    "LicenceNumber,HasRatingNight,HasRatingIfr,HasRatingGlider,HasRatingAirtow,OffsetFlightNumber,"
    "OffsetWinchLaunchs,OffsetAerotows,OffsetSelfLaunchs,OffsetBlockTime,OffsetFlightTime,OffsetFlightTimeIfr,"
    "OffsetFlightTimeIfrAct,OffsetFlightTimeIfrSim,OffsetFlightTimeNight,OffsetLandings,OffsetLandingsNight,"
    "OffsetSingleEngineLand,OffsetMultiEngineLand,OffsetSingleEngineSea,OffsetMultiEngineSea,OffsetUltralight,"
    "OffsetMotorGlider,OffsetGlider,OffsetJet,OffsetSimulator,OffsetCrossCountry,OffsetDualRcv,OffsetSolo,"
    "OffsetPIC,OffsetSIC,OffsetDual,OffsetInstructor FROM Settings";

// Ends with an open parenthesis; Save appends the UUId, then the 65 shared values, and closes it.
// Id is left out of the column list, which is why Save has to read it back after the insert.
const char* const kInsert =
    "INSERT INTO Settings(UUId,ForeignUUId,LastSync,LogType,PresetDate,PresetNote,HasTakeOffAndLandingTime,"
    "HasBlockTime,PresetType,TimeOffsetStart,TimeOffsetLanding,HobbsInputType,IsStudentSoloPIC,"
    "IsSimulatorFlightTime,IsCostActive,QuillavenViewSumType,FlightNoType,IsFlightTimerActive,IsOskarActive,"
    "IsGpsLoggerActive,IsGpsDataActive,ActiveModules,LogLayoutType,LogUserLayout,AircraftLogLayoutType,"
    "AircraftLogUserLayout,CurrencySymbol,FlightTimeInputType,ShowAirfieldsAs,CoordinateFormat,"
    "PersonSeparator,Name,LicenceType,LicenceNumber,HasRatingNight,HasRatingIfr,HasRatingGlider,"
    "HasRatingAirtow,OffsetFlightNumber,OffsetWinchLaunchs,OffsetAerotows,OffsetSelfLaunchs,OffsetBlockTime,"
    "OffsetFlightTime,OffsetFlightTimeIfr,OffsetFlightTimeIfrAct,OffsetFlightTimeIfrSim,"
    "OffsetFlightTimeNight,OffsetLandings,OffsetLandingsNight,OffsetSingleEngineLand,OffsetMultiEngineLand,"
    "OffsetSingleEngineSea,OffsetMultiEngineSea,OffsetUltralight,OffsetMotorGlider,OffsetGlider,OffsetJet,"
    "OffsetSimulator,OffsetCrossCountry,OffsetDualRcv,OffsetSolo,OffsetPIC,OffsetSIC,OffsetDual,"
    "OffsetInstructor) VALUES(";

// Gives the bare digit that is pasted into the SQL text, so a flag is stored as 1 or 0.
CString Flag(bool value) { return value ? "1" : "0"; }
CString Num(int value) { return wxString::Format("%d", value); }

// A folder-relative report file, or the user's own layout resolved against
// the program folder.
CString ReportPath(bool userLayout, const CString& userPath, const char* fileName)
{
    // The user's path decides alone here; fileName is ignored.
    if (userLayout)
        return KxCombinePath(GetProgramFolder(false), userPath);
    // The file name is appended straight to the folder text, with no separator added between them.
    CString path = GetProgramFolder(true);
    // A null name means the layout code has no report file of its own; the result is then just the
    // folder.
    if (fileName)
        path += fileName;
    return path;
}
} // namespace

// A new object is usable before any Load: it holds the defaults and counts as not yet stored.
CSettings::CSettings() { SetInitialValues(); }

// Shared by the constructor and Reset. It has to cover each field that Read fills, or Reset would
// carry a value of the previous row into the new one.
void CSettings::SetInitialValues()
{
    // A negative Id marks a row that is not in the database yet; Save tests for it to choose the
    // INSERT.
    Id = -1;
    UUId.clear();
    ForeignUUId.clear();
    LastSync = COleDateTime::Null();
    LogType = 0;
    PresetDate = 0;
    PresetNote = false;
    m_hasTakeOffAndLandingTime = true;
    m_hasBlockTime = true;
    PresetType = 0;
    TimeOffsetStart = 0;
    TimeOffsetLanding = 0;
    HobbsInputType = 0;
    m_isStudentSoloPIC = true;
    m_isSimulatorFlightTime = true;
    m_isCostActive = false;
    QuillavenViewSumType = 0;
    FlightNoType = 0;
    m_isFlightTimerActive = false;
    m_isOskarActive = false;
    m_isGpsLoggerActive = false;
    m_isGpsDataActive = false;
    ActiveModules = 0;
    LogLayoutType = 0;
    LogUserLayout.clear();
    AircraftLogLayoutType = 0;
    AircraftLogUserLayout.clear();
    // The fixed default, not the locale's symbol; Reset puts that in afterwards.
    CurrencySymbol = kEuro;
    FlightTimeInputType = 0;
    ShowAirfieldsAs = 0;
    CoordinateFormat = 0;
    PersonSeparator = DefaultPersonSeparator;
    Name.clear();
    LicenceType = 0;
    LicenceNumber.clear();
    m_hasRatingNight = false;
    m_hasRatingIfr = false;
    m_hasRatingGlider = false;
    m_hasRatingAirtow = false;
    // One zero for each of the 28 offsets.
    SetOffsets(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
}

// Prepares the object for a new row. The defaults must come first, since SetInitialValues would
// otherwise overwrite the locale's symbol with the euro sign. Id is negative afterwards, so the
// next Save inserts instead of updating the row held before.
void CSettings::Reset()
{
    SetInitialValues();
    CurrencySymbol = LocaleCurrencySymbol();
}

CString CSettings::LocaleCurrencySymbol()
{
    // A longer symbol than the column takes would make the first save of a
    // new logbook fail; such a locale gets the default instead.
    CString symbol = KxGetLocale().currencySymbol;
    // Trims the right end, then the left. This comes before the length test so that padding does
    // not count: a symbol of two letters with a space on each side measures 2, not 4.
    symbol.Trim(true).Trim(false);
    // A three-character symbol such as "CHF" just fits; one of four characters is replaced by the
    // default, not cut short.
    if (symbol.empty() || symbol.length() > kCurrencySymbolMax)
        return kEuro;
    return symbol;
}

// Builds the identifier from two random 64-bit halves and then overwrites the bits that the UUID
// layout reserves. Save calls it for rows that are about to be inserted.
CString CSettings::NewUuid()
{
    std::random_device device;
    // Each draw from the device gives 32 bits, so two are joined to fill the 64-bit seed. The cast
    // must come before the shift, as shifting a 32-bit value by 32 is undefined.
    std::mt19937_64 engine((static_cast<uint64_t>(device()) << 32) ^ device());
    uint64_t high = engine();
    uint64_t low = engine();
    // Version 4 (random), variant 1.
    high = (high & 0xFFFFFFFFFFFF0FFFULL) | 0x0000000000004000ULL;
    // Sets the top two bits to binary 10, so the fourth group starts with 8, 9, A or B.
    low = (low & 0x3FFFFFFFFFFFFFFFULL) | 0x8000000000000000ULL;
    // Prints 8-4-4-4-12 upper-case hex digits, zero-padded so the length is always 36. For
    // example, two halves that were both drawn as 0123456789ABCDEF come out as
    // 01234567-89AB-4DEF-8123-456789ABCDEF: the C became the version digit 4, and the leading 0 of
    // the second half became 8.
    return wxString::Format("%08llX-%04llX-%04llX-%04llX-%012llX", static_cast<unsigned long long>(high >> 32),
                            static_cast<unsigned long long>((high >> 16) & 0xFFFF),
                            static_cast<unsigned long long>(high & 0xFFFF), static_cast<unsigned long long>(low >> 48),
                            static_cast<unsigned long long>(low & 0xFFFFFFFFFFFFULL));
}

// Reads just the first record of the select. With an empty table the object keeps what it had,
// which is the defaults if it was freshly constructed or reset.
void CSettings::Load(CKxDbConnection* connection)
{
    CKxDbCommand cmd(connection, kSelect);
    CKxDbRecordset* rs = cmd.ExecuteWithResult();
    if (rs->HasRecord())
        Read(rs);
}

// Expects a recordset that stands on a record and has the column order of kSelect.
void CSettings::Read(CKxDbRecordset* rs)
{
    // Read into a copy first: a value that cannot be converted leaves the
    // row as it was.
    CSettings row(*this);
    // Each read below takes the next column, so the order of the statements is the mapping.
    // Leaving one out shifts all the fields after it by one column.
    int c = 0;
    rs->FillValueLong(c++, row.Id, -1);
    rs->FillValueString(c++, row.UUId);
    rs->FillValueString(c++, row.ForeignUUId);
    rs->FillValueDateTime(c++, row.LastSync);
    rs->FillValueInt(c++, row.LogType, 0);
    rs->FillValueInt(c++, row.PresetDate, 0);
    rs->FillValueBool(c++, row.PresetNote);
    rs->FillValueBool(c++, row.m_hasTakeOffAndLandingTime);
    rs->FillValueBool(c++, row.m_hasBlockTime);
    rs->FillValueInt(c++, row.PresetType, 0);
    rs->FillValueInt(c++, row.TimeOffsetStart, 0);
    rs->FillValueInt(c++, row.TimeOffsetLanding, 0);
    rs->FillValueInt(c++, row.HobbsInputType, 0);
    rs->FillValueBool(c++, row.m_isStudentSoloPIC);
    rs->FillValueBool(c++, row.m_isSimulatorFlightTime);
    rs->FillValueBool(c++, row.m_isCostActive);
    rs->FillValueInt(c++, row.QuillavenViewSumType, 0);
    rs->FillValueInt(c++, row.FlightNoType, 0);
    rs->FillValueBool(c++, row.m_isFlightTimerActive);
    rs->FillValueBool(c++, row.m_isOskarActive);
    rs->FillValueBool(c++, row.m_isGpsLoggerActive);
    rs->FillValueBool(c++, row.m_isGpsDataActive);
    rs->FillValueInt(c++, row.ActiveModules, 0);
    rs->FillValueInt(c++, row.LogLayoutType, 0);
    rs->FillValueString(c++, row.LogUserLayout);
    rs->FillValueInt(c++, row.AircraftLogLayoutType, 0);
    rs->FillValueString(c++, row.AircraftLogUserLayout);
    rs->FillValueString(c++, row.CurrencySymbol);
    rs->FillValueInt(c++, row.FlightTimeInputType, 0);
    rs->FillValueInt(c++, row.ShowAirfieldsAs, 0);
    rs->FillValueInt(c++, row.CoordinateFormat, 0);
    // The separator must be exactly one character. A row that holds none
    // (or more) is read with the default, so such a logbook still opens and
    // the next save repairs the row.
    CString separator;
    // Goes through a string because the field is a single character and could not show that the
    // column held none or several.
    rs->FillValueString(c++, separator);
    row.PersonSeparator =
        separator.length() == 1 ? static_cast<wchar_t>(separator[0].GetValue()) : DefaultPersonSeparator;
    rs->FillValueString(c++, row.Name);
    rs->FillValueInt(c++, row.LicenceType, 0);
    rs->FillValueString(c++, row.LicenceNumber);
    rs->FillValueBool(c++, row.m_hasRatingNight);
    rs->FillValueBool(c++, row.m_hasRatingIfr);
    rs->FillValueBool(c++, row.m_hasRatingGlider);
    rs->FillValueBool(c++, row.m_hasRatingAirtow);
    // Lists the targets in the order of the last 28 columns of kSelect. The pointers lead into the
    // copy, not into this object, so the offsets also take effect only with the final assignment.
    int* offsets[] = {&row.OffsetFlightNumber,
                      &row.OffsetWinchLaunchs,
                      &row.OffsetAerotows,
                      &row.OffsetSelfLaunchs,
                      &row.OffsetBlockTime,
                      &row.OffsetFlightTime,
                      &row.OffsetFlightTimeIfr,
                      &row.OffsetFlightTimeIfrAct,
                      &row.OffsetFlightTimeIfrSim,
                      &row.OffsetFlightTimeNight,
                      &row.OffsetLandings,
                      &row.OffsetLandingsNight,
                      &row.OffsetSingleEngineLand,
                      &row.OffsetMultiEngineLand,
                      &row.OffsetSingleEngineSea,
                      &row.OffsetMultiEngineSea,
                      &row.OffsetUltralight,
                      &row.OffsetMotorGlider,
                      &row.OffsetGlider,
                      &row.OffsetJet,
                      &row.OffsetSimulator,
                      &row.OffsetCrossCountry,
                      &row.OffsetDualRcv,
                      &row.OffsetSolo,
                      &row.OffsetPIC,
                      &row.OffsetSIC,
                      &row.OffsetDual,
                      &row.OffsetInstructor};
    for (int* offset : offsets)
        rs->FillValueInt(c++, *offset, 0);
    *this = row;
}

// Stores the row and returns whether that worked. The statement is built as text first, then run
// inside a savepoint, and Id is set as the very last step. After a failed first save Id is
// therefore still negative, and the next call tries the insert again with a fresh UUId.
bool CSettings::Save(CKxDbConnection* connection)
{
    // Remembered once, because it steers the UUId, the form of the statement and the read-back of
    // the id.
    const bool isNew = Id < 0;
    // The UUId is made only for an insert, replacing any value the object held. The UPDATE does
    // not name that column, so a stored row keeps its identifier for good.
    if (isNew)
        UUId = NewUuid();

    // The values from ForeignUUId on, in column order; the INSERT and the
    // UPDATE name the same columns.
    const CString separator(PersonSeparator != 0 ? PersonSeparator : DefaultPersonSeparator, 1);
    // Each entry is SQL text that is pasted into the statement as it stands, so strings and dates
    // have to pass through CKxDbHelper, while numbers and flags become plain digits. A
    // PersonSeparator of 0 has already been swapped for the default, which keeps the column at the
    // one character that Read expects.
    const CString values[] = {
        CKxDbHelper::FormatString(ForeignUUId, true),
        CKxDbHelper::Format(LastSync, true),
        Num(LogType),
        Num(PresetDate),
        Flag(PresetNote),
        Flag(m_hasTakeOffAndLandingTime),
        Flag(m_hasBlockTime),
        Num(PresetType),
        Num(TimeOffsetStart),
        Num(TimeOffsetLanding),
        Num(HobbsInputType),
        Flag(m_isStudentSoloPIC),
        Flag(m_isSimulatorFlightTime),
        Flag(m_isCostActive),
        Num(QuillavenViewSumType),
        Num(FlightNoType),
        Flag(m_isFlightTimerActive),
        Flag(m_isOskarActive),
        Flag(m_isGpsLoggerActive),
        Flag(m_isGpsDataActive),
        Num(ActiveModules),
        Num(LogLayoutType),
        CKxDbHelper::FormatString(LogUserLayout, true),
        Num(AircraftLogLayoutType),
        CKxDbHelper::FormatString(AircraftLogUserLayout, true),
        CKxDbHelper::FormatString(CurrencySymbol, false),
        Num(FlightTimeInputType),
        Num(ShowAirfieldsAs),
        Num(CoordinateFormat),
        CKxDbHelper::FormatString(separator, false),
        CKxDbHelper::FormatString(Name, false),
        Num(LicenceType),
        CKxDbHelper::FormatString(LicenceNumber, false),
        Flag(m_hasRatingNight),
        Flag(m_hasRatingIfr),
        Flag(m_hasRatingGlider),
        Flag(m_hasRatingAirtow),
        Num(OffsetFlightNumber),
        Num(OffsetWinchLaunchs),
        Num(OffsetAerotows),
        Num(OffsetSelfLaunchs),
        Num(OffsetBlockTime),
        Num(OffsetFlightTime),
        Num(OffsetFlightTimeIfr),
        Num(OffsetFlightTimeIfrAct),
        Num(OffsetFlightTimeIfrSim),
        Num(OffsetFlightTimeNight),
        Num(OffsetLandings),
        Num(OffsetLandingsNight),
        Num(OffsetSingleEngineLand),
        Num(OffsetMultiEngineLand),
        Num(OffsetSingleEngineSea),
        Num(OffsetMultiEngineSea),
        Num(OffsetUltralight),
        Num(OffsetMotorGlider),
        Num(OffsetGlider),
        Num(OffsetJet),
        Num(OffsetSimulator),
        Num(OffsetCrossCountry),
        Num(OffsetDualRcv),
        Num(OffsetSolo),
        Num(OffsetPIC),
        Num(OffsetSIC),
        Num(OffsetDual),
        Num(OffsetInstructor),
    };
    // Paired with values by index: entry 0 is ForeignUUId and entry 64 is OffsetInstructor in both
    // arrays. UUId is absent because the UPDATE must not change it.
    static const char* const kUpdateColumns[] = {
        "ForeignUUId",
        "LastSync",
        "LogType",
        "PresetDate",
        "PresetNote",
        "HasTakeOffAndLandingTime",
        "HasBlockTime",
        "PresetType",
        "TimeOffsetStart",
        "TimeOffsetLanding",
        "HobbsInputType",
        "IsStudentSoloPIC",
        "IsSimulatorFlightTime",
        "IsCostActive",
        "QuillavenViewSumType",
        "FlightNoType",
        "IsFlightTimerActive",
        "IsOskarActive",
        "IsGpsLoggerActive",
        "IsGpsDataActive",
        "ActiveModules",
        "LogLayoutType",
        "LogUserLayout",
        "AircraftLogLayoutType",
        "AircraftLogUserLayout",
        "CurrencySymbol",
        "FlightTimeInputType",
        "ShowAirfieldsAs",
        "CoordinateFormat",
        "PersonSeparator",
        "Name",
        "LicenceType",
        "LicenceNumber",
        "HasRatingNight",
        "HasRatingIfr",
        "HasRatingGlider",
        "HasRatingAirtow",
        "OffsetFlightNumber",
        "OffsetWinchLaunchs",
        "OffsetAerotows",
        "OffsetSelfLaunchs",
        "OffsetBlockTime",
        "OffsetFlightTime",
        "OffsetFlightTimeIfr",
        "OffsetFlightTimeIfrAct",
        "OffsetFlightTimeIfrSim",
        "OffsetFlightTimeNight",
        "OffsetLandings",
        "OffsetLandingsNight",
        "OffsetSingleEngineLand",
        "OffsetMultiEngineLand",
        "OffsetSingleEngineSea",
        "OffsetMultiEngineSea",
        "OffsetUltralight",
        "OffsetMotorGlider",
        "OffsetGlider",
        "OffsetJet",
        "OffsetSimulator",
        "OffsetCrossCountry",
        "OffsetDualRcv",
        "OffsetSolo",
        "OffsetPIC",
        "OffsetSIC",
        "OffsetDual",
        "OffsetInstructor",
    };
    // The two checks stop the build when an entry is added to one array and not to the other. They
    // cannot notice two entries that were swapped; that order has to be checked by eye.
    static_assert(std::size(kUpdateColumns) == 65);
    static_assert(std::size(values) == 65);

    CString sql;
    if (isNew)
    {
        sql = kInsert;
        // UUId is the first column of kInsert but not part of values, so it is written separately.
        // It also lets each later value bring its own leading comma.
        sql << CKxDbHelper::FormatString(UUId, false);
        for (const CString& value : values)
            sql << "," << value;
        sql << ")";
    }
    else
    {
        sql = "UPDATE Settings SET ";
        // The comma goes before each pair except the first, giving "ForeignUUId=...,LastSync=..."
        // with none left over before the WHERE.
        for (size_t i = 0; i < std::size(values); ++i)
            sql << (i ? "," : "") << kUpdateColumns[i] << "=" << values[i];
        // Limits the update to this row; without it the statement would overwrite each row of the
        // table.
        sql << wxString::Format(" WHERE Id=%ld", Id);
    }

    // The insert and the read-back of its id are one store: a row whose id
    // could not be learned would be inserted a second time by the next save.
    CKxDbSavepoint savepoint(connection);
    CKxDbCommand cmd(connection, sql);
    // Leaves with Id unchanged and without releasing the savepoint.
    if (!cmd.Execute())
        return false;
    // The new id is held in a local until the savepoint is released, so that a failure below does
    // not leave the object claiming a row it may not have.
    long id = Id;
    if (isNew)
    {
        id = 0;
        // Takes the highest Id as that of the row just inserted, which relies on new rows getting
        // a higher Id than the existing ones. It has to run after the INSERT and before the
        // savepoint is released.
        CKxDbRecordset* rs = cmd.ExecuteWithResultSql("SELECT MAX(Id) FROM Settings");
        if (rs->HasRecord())
            rs->FillValueLong(0, id, 0);
    }
    // Release is asked for only if the savepoint is active; if it fails, the save counts as failed
    // even though the statement ran.
    if (savepoint.IsActive() && !savepoint.Release())
        return false;
    // From here on the object counts as stored, and later saves become updates.
    Id = id;
    return true;
}

void CSettings::WriteXml(CQuillavenDoc*, CKxXMLFile*) {}

// Takes over all settings except the identifiers, LastSync and the offsets, which it leaves alone.
// Most values are copied as given; the time offsets, the module mask and the aircraft log layout
// depend on other arguments and are adjusted to them.
void CSettings::SetValues(int logType, int presetDate, bool presetNote, bool hasTakeOffAndLandingTime,
                          bool hasBlockTime, int presetType, int timeOffsetStart, int timeOffsetLanding,
                          int hobbsInputType, bool isStudentSoloPIC, bool isSimulatorFlightTime, bool isCostActive,
                          int viewSumType, int flightNoType, bool isFlightTimerActive, bool isOskarActive,
                          bool isGpsLoggerActive, bool isGpsDataActive, bool aircraftLogOn, bool gpsTrackingOn,
                          int logLayoutType, const CString& logUserLayout, int aircraftLogLayoutType,
                          const CString& aircraftLogUserLayout, const CString& currencySymbol, int flightTimeInputType,
                          int showAirfieldsAs, int coordinateFormat, wchar_t personSeparator, const CString& name,
                          int licenceType, const CString& licenceNumber, bool hasRatingNight, bool hasRatingIfr,
                          bool hasRatingGlider, bool hasRatingAirtow)
{
    LogType = logType;
    PresetDate = presetDate;
    PresetNote = presetNote;
    m_hasTakeOffAndLandingTime = hasTakeOffAndLandingTime;
    m_hasBlockTime = hasBlockTime;
    PresetType = presetType;
    // The two time offsets are kept only if both kinds of times are recorded. With block time
    // switched off, a start offset of 10 is stored as 0, so switching it on again does not bring
    // the 10 back.
    const bool bothTimes = hasTakeOffAndLandingTime && hasBlockTime;
    TimeOffsetStart = bothTimes ? timeOffsetStart : 0;
    TimeOffsetLanding = bothTimes ? timeOffsetLanding : 0;
    HobbsInputType = hobbsInputType;
    m_isStudentSoloPIC = isStudentSoloPIC;
    m_isSimulatorFlightTime = isSimulatorFlightTime;
    m_isCostActive = isCostActive;
    QuillavenViewSumType = viewSumType;
    FlightNoType = flightNoType;
    m_isFlightTimerActive = isFlightTimerActive;
    m_isOskarActive = isOskarActive;
    m_isGpsLoggerActive = isGpsLoggerActive;
    m_isGpsDataActive = isGpsDataActive;
    // A bit mask: 1 for the aircraft log, 2 for GPS tracking, 3 for both. It is built anew from
    // the two flags, so any other bit in the old value is dropped.
    ActiveModules = (aircraftLogOn ? 1 : 0) + (gpsTrackingOn ? 2 : 0);
    LogLayoutType = logLayoutType;
    LogUserLayout = logUserLayout;
    // Without the aircraft log its layout goes back to code 0 and the user's path is emptied, so a
    // layout chosen earlier is not kept for later.
    AircraftLogLayoutType = aircraftLogOn ? aircraftLogLayoutType : 0;
    AircraftLogUserLayout = aircraftLogOn ? aircraftLogUserLayout : CString();
    CurrencySymbol = currencySymbol;
    FlightTimeInputType = flightTimeInputType;
    ShowAirfieldsAs = showAirfieldsAs;
    CoordinateFormat = coordinateFormat;
    // A 0 stays in the field as it is; only the text that Save writes replaces it with the
    // default.
    PersonSeparator = personSeparator;
    Name = name;
    LicenceType = licenceType;
    LicenceNumber = licenceNumber;
    m_hasRatingNight = hasRatingNight;
    m_hasRatingIfr = hasRatingIfr;
    m_hasRatingGlider = hasRatingGlider;
    m_hasRatingAirtow = hasRatingAirtow;
}

// Takes 28 arguments of the same type, so the compiler cannot notice two that are swapped. Their
// order is that of the Offset columns in kSelect.
void CSettings::SetOffsets(int offsetFlightNumber, int offsetWinchLaunchs, int offsetAerotows, int offsetSelfLaunchs,
                           int offsetBlockTime, int offsetFlightTime, int offsetFlightTimeIfr,
                           int offsetFlightTimeIfrAct, int offsetFlightTimeIfrSim, int offsetFlightTimeNight,
                           int offsetLandings, int offsetLandingsNight, int offsetSingleEngineLand,
                           int offsetMultiEngineLand, int offsetSingleEngineSea, int offsetMultiEngineSea,
                           int offsetUltralight, int offsetMotorGlider, int offsetGlider, int offsetJet,
                           int offsetSimulator, int offsetCrossCountry, int offsetDualRcv, int offsetSolo,
                           int offsetPIC, int offsetSIC, int offsetDual, int offsetInstructor)
{
    OffsetFlightNumber = offsetFlightNumber;
    OffsetWinchLaunchs = offsetWinchLaunchs;
    OffsetAerotows = offsetAerotows;
    OffsetSelfLaunchs = offsetSelfLaunchs;
    OffsetBlockTime = offsetBlockTime;
    OffsetFlightTime = offsetFlightTime;
    OffsetFlightTimeIfr = offsetFlightTimeIfr;
    OffsetFlightTimeIfrAct = offsetFlightTimeIfrAct;
    OffsetFlightTimeIfrSim = offsetFlightTimeIfrSim;
    OffsetFlightTimeNight = offsetFlightTimeNight;
    OffsetLandings = offsetLandings;
    OffsetLandingsNight = offsetLandingsNight;
    OffsetSingleEngineLand = offsetSingleEngineLand;
    OffsetMultiEngineLand = offsetMultiEngineLand;
    OffsetSingleEngineSea = offsetSingleEngineSea;
    OffsetMultiEngineSea = offsetMultiEngineSea;
    OffsetUltralight = offsetUltralight;
    OffsetMotorGlider = offsetMotorGlider;
    OffsetGlider = offsetGlider;
    OffsetJet = offsetJet;
    OffsetSimulator = offsetSimulator;
    OffsetCrossCountry = offsetCrossCountry;
    OffsetDualRcv = offsetDualRcv;
    OffsetSolo = offsetSolo;
    OffsetPIC = offsetPIC;
    OffsetSIC = offsetSIC;
    OffsetDual = offsetDual;
    OffsetInstructor = offsetInstructor;
}

// The value is copied, so the caller's object need not outlive the call. A null pointer clears the
// date.
void CSettings::SetLastSync(const COleDateTime* lastSync) { LastSync = lastSync ? *lastSync : COleDateTime::Null(); }

CString CSettings::GetLogReportPath() const
{
    // Indexed by LogLayoutType, with the same codes as LogLayoutTypeText. Slot 4 is null because
    // that code stands for the user's own layout, which has no fixed file.
    static const char* const kFiles[] = {
        "LogJARLandscape.rpt",    "LogFARLandscape.rpt",   "Log.rpt", "LogLandscape.rpt", nullptr,
        "LogJAROldLandscape.rpt", "LogFAROldLandscape.rpt"};
    // The code comes from the database and may be out of range, so it is tested before it is used
    // as an index. Code 1 gives "LogFARLandscape.rpt"; -1 or 7 gives null, and the result is then
    // the bare folder.
    const char* file = LogLayoutType >= 0 && LogLayoutType < 7 ? kFiles[LogLayoutType] : nullptr;
    return ReportPath(LogLayoutType == 4, LogUserLayout, file);
}

CString CSettings::GetAircraftLogReportPath() const
{
    // Works like the table in GetLogReportPath, but here the user's layout is code 2, just past
    // the end, so it needs no empty slot.
    static const char* const kFiles[] = {"AircraftLogJARLandscape.rpt", "AircraftLog.rpt"};
    const char* file =
        AircraftLogLayoutType >= 0 && AircraftLogLayoutType < 2 ? kFiles[AircraftLogLayoutType] : nullptr;
    // For code 2 the file is null, which does no harm because ReportPath then uses the user's path
    // instead.
    return ReportPath(AircraftLogLayoutType == 2, AircraftLogUserLayout, file);
}

// Like the other text functions below, it returns an empty string for a code it does not know.
CString CSettings::FlightTimeInputTypeText(int value)
{
    switch (value)
    {
    case 0: return "h:min";
    case 1: return CTranslator::GetText(IDS_INPUT_DECIMAL);
    default: return CString();
    }
}

CString CSettings::HobbsInputTypeText(int value)
{
    // Both suffixes are made before the switch because two codes share each of them: 1 and 2 are
    // decimal, 3 and 4 are h:min. The translated word is put in lower case since it stands inside
    // brackets after other text.
    const CString decimal = " (" + CTranslator::GetText(IDS_INPUT_DECIMAL).Lower() + ")";
    const CString hmin = " (h:min)";
    switch (value)
    {
    case 0: return CTranslator::GetText(IDS_HOBBS_NONE);
    case 1: return CTranslator::GetText(IDS_HOBBS_METER_READINGS) + decimal;
    case 2: return CTranslator::GetText(IDS_HOBBS_OPERATING_TIME) + decimal;
    case 3: return CTranslator::GetText(IDS_HOBBS_METER_READINGS) + hmin;
    case 4: return CTranslator::GetText(IDS_HOBBS_OPERATING_TIME) + hmin;
    default: return CString();
    }
}

CString CSettings::ShowAirfieldsAsText(int value)
{
    switch (value)
    {
    case 0: return CTranslator::GetText(IDS_AIRFIELD_AS_ICAO);
    case 1: return CTranslator::GetText(IDS_AIRFIELD_AS_IATA);
    case 2: return CTranslator::GetText(IDS_AIRFIELD_AS_NAME);
    default: return CString();
    }
}

// These are fixed abbreviations, so they do not go through the translator.
CString CSettings::LicenceTypeText(int value)
{
    switch (value)
    {
    case 0: return "PPL";
    case 1: return "CPL";
    case 2: return "ATPL";
    case 3: return "SPL";
    default: return CString();
    }
}

// Names the codes that GetLogReportPath maps to files; a new layout needs an entry in both.
CString CSettings::LogLayoutTypeText(int value)
{
    const CString deprecated = QvChosenText(IDS_DEPRECATED);
    switch (value)
    {
    case 0: return CTranslator::GetText(IDS_LAYOUT_LOGBOOK) + " (EASA)";
    case 1: return CTranslator::GetText(IDS_LAYOUT_LOGBOOK) + " (FAR)";
    case 2: return CTranslator::GetText(IDS_LAYOUT_LIST);
    case 3: return CTranslator::GetText(IDS_LAYOUT_LIST) + " (" + CTranslator::GetText(IDS_LAYOUT_LANDSCAPE) + ")";
    case 4: return CTranslator::GetText(IDS_LAYOUT_SPECIAL);
    // Codes 5 and 6 belong to the two "Old" report files. They stay listed so that rows which
    // still hold them show a name.
    case 5: return CTranslator::GetText(IDS_LAYOUT_LOGBOOK) + " (JAR, " + deprecated + ")";
    case 6: return CTranslator::GetText(IDS_LAYOUT_LOGBOOK) + " (FAR, " + deprecated + ")";
    default: return CString();
    }
}

// The codes match GetAircraftLogReportPath, where 2 is again the user's own layout. They differ
// from the log's codes, so the two functions cannot stand in for each other.
CString CSettings::AircraftLogLayoutTypeText(int value)
{
    switch (value)
    {
    case 0: return CTranslator::GetText(IDS_LAYOUT_AIRCRAFT_LOG) + " (JAR)";
    case 1: return CTranslator::GetText(IDS_LAYOUT_LIST);
    case 2: return CTranslator::GetText(IDS_LAYOUT_SPECIAL);
    default: return CString();
    }
}

// Returns a pattern with placeholders, not a finished coordinate. The literals are wide so that
// the degree sign is kept whatever the narrow character set is.
CString CSettings::CoordinateFormatPattern(int format, bool withoutHemisphere)
{
    switch (format)
    {
    case 0: return withoutHemisphere ? L"%D\u00B0 %.3m'" : L"%H%D\u00B0 %.3m'";
    // Here the two forms differ in more than the leading %H: the one without it also puts spaces
    // between degrees, minutes and seconds.
    case 1: return withoutHemisphere ? L"%D\u00B0 %M' %S\"" : L"%H%D\u00B0%M'%S\"";
    case 2: return withoutHemisphere ? L"%.6d\u00B0" : L"%H%.6d\u00B0";
    default: return CString();
    }
}
