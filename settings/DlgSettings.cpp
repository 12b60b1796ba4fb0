/*
 * Runs the settings sheet, which in mode 0 also creates a new logbook. The constructor makes all
 * nine pages and LoadValues fills their fields, which hold the edits until OnFinish. The pages a
 * mode does not show are kept in m_unused, since loading and storing use their fields too. In mode
 * 0, leaving the first page creates and opens the database, and CanCancel deletes it again.
 * StoreValues writes the database first, within a savepoint, and the program's configuration only
 * if that succeeded.
 */
#include "settings/DlgSettings.h"

#include "core/config/KxConfig.h"
#include "core/db/KxDb.h"
#include "core/text/Translator.h"
#include "model/QuillavenDoc.h"
#include "platform/Seams.h"
#include "settings/DlgSettingsPageBackup.h"
#include "settings/DlgSettingsPageDatabase.h"
#include "settings/DlgSettingsPageFormat.h"
#include "settings/DlgSettingsPageLog.h"
#include "settings/DlgSettingsPageMedical.h"
#include "settings/DlgSettingsPageOffset.h"
#include "settings/DlgSettingsPageOwner.h"
#include "settings/DlgSettingsPageUpdate.h"
#include "settings/DlgSettingsPageView.h"
#include "settings/SettingsCommon.h"
#include "settings/SettingsHost.h"
#include "settings/SettingsIds.h"
#include "ui/UiIds.h"

#include <wx/button.h>
#include <wx/filefn.h>
#include <wx/utils.h>

using namespace QvSet;

namespace {
const char* const kSettingsSection = "Dialogs\\Settings";
const char* const kUpdateSection = "Internet Update";
const char* const kMedicalEvent = "Medical";

// Gives the form in which a layout path is stored: relative to the program's path if the
// configuration asks for it, otherwise unchanged. If no relative path can be made, the full one is
// kept, so the layout is not lost.
CString LayoutForStore(const CString& path)
{
    if (path.empty())
        return path;
    CKxConfig* config = QvConfig();
    if (config && config->IsRelativePaths())
    {
        CString relative;
        if (CKxConfig::MakeRelativePath(QvProgramPath(), path, relative))
            return relative;
    }
    return path;
}
} // namespace

// Null means no open database, no such event or a failed read; callers treat all three as "no
// event yet". The connection is tested first because LoadValues calls this in mode 0, before a
// logbook has to exist. The event comes from the document's collection and is not the caller's to
// delete.
CDbEvent* CDlgSettings::ExistingMedicalEvent() const
{
    if (!m_document->GetConnection()->IsOpen())
        return nullptr;
    try
    {
        CDbEventData* events = m_document->GetEventData();
        const long id = events->FindIdByTrimmedText(kMedicalEvent);
        return id >= 0 ? events->GetById(id) : nullptr;
    }
    catch (...)
    {
        return nullptr;
    }
}

// Gives null for a null page, for a page without a sheet and for a page in another kind of sheet.
CDlgSettings* SettingsSheetOf(const CKxPropertyPage* page)
{
    return page ? dynamic_cast<CDlgSettings*>(page->GetSheet()) : nullptr;
}

CDlgSettings::CDlgSettings(wxWindow* parent, CQuillavenDoc* document, int mode)
    : CKxPropertySheet(CString(), parent),
      m_document(document),
      m_mode(mode)
{
    // All pages are created in every mode, because LoadValues and StoreRowAndData use their fields
    // without asking whether they are shown.
    m_database = new CDlgSettingsPageDatabase();
    m_medical = new CDlgSettingsPageMedical();
    m_owner = new CDlgSettingsPageOwner();
    m_log = new CDlgSettingsPageLog(document);
    m_view = new CDlgSettingsPageView();
    m_format = new CDlgSettingsPageFormat();
    m_offset = new CDlgSettingsPageOffset();
    m_backup = new CDlgSettingsPageBackup();
    m_update = new CDlgSettingsPageUpdate();

    if (mode == 0 || mode == 1)
        SetBackground(IDB_WIZARD_HEADER, IDR_MAINFRAME_ICON, 0, 0);
    SetShowHelpButton(true);

    struct Entry
    {
        CKxPropertyPage* page;
        bool shown;
        CString title, subtitle, anchor;
    };
    // The order here is the order of the pages, and OnPageChanging relies on it: in mode 0 the
    // Database page is 0 and the Owner page 1. A page inserted before them would shift those
    // numbers and the ones given to SetFirstFinishPage.
    const Entry entries[] = {
        {m_database, mode == 0, T(6143), T(5207), "database"},
        {m_owner, true, T(6199), T(5184), "owner"},
        {m_log, true, P(5034), T(5182), "quillaven"},
        {m_view, true, P(5165), T(5175), "functions"},
        {m_format, true, T(6198), T(5183), "formats"},
        {m_offset, true, T(6320), T(5193), "offsets"},
        {m_medical, mode == 0 || mode == 1, T(6316), T(5172), "medical"},
        {m_backup, true, T(6044), T(5208), "backup"},
        {m_update, true, "Update", T(5202), "update"},
    };
    for (const Entry& e : entries)
    {
        m_anchors.emplace_back(e.page, e.anchor);
        if (e.shown)
            AddPage(e.page, e.title, e.subtitle);
        else
            m_unused.emplace_back(e.page);
    }
    // Both numbers mean the same page: in mode 0 the Database page stands in front and moves the
    // others up by one.
    SetFirstFinishPage(mode == 0 ? 3 : 2);
    LoadValues();
}

CDlgSettings::~CDlgSettings() = default;

// Fills the fields of all pages from the settings row, the event data and the configuration.
// StoreRowAndData and StoreConfiguration reverse the conversions made here, so a change on one
// side needs its counterpart on the other.
void CDlgSettings::LoadValues()
{
    if (m_mode == 0 || m_mode == 1)
    {
        // The defaults for a logbook without the event: today, with a reminder and no days ahead.
        // An existing event replaces all three below.
        m_medical->NextExamination = TodayLocal();
        m_medical->Reminder = true;
        m_medical->DaysBefore = 0;
        // A logbook that holds its "Medical" event already (imported, or
        // from an earlier logbook) shows it: skipping the page keeps it.
        if (const CDbEvent* event = ExistingMedicalEvent())
        {
            m_medical->NextExamination = event->GetDate().GetDatePart();
            m_medical->Reminder = event->GetNotify();
            m_medical->DaysBefore = event->GetNotifyDaysBefore();
        }
    }
    // A new logbook starts from a fresh row: the locale's currency among
    // its defaults, also for the first logbook of a run.
    if (m_mode == 0 && !m_document->GetConnection()->IsOpen())
        m_document->GetSettings()->Reset();
    // Read after the possible Reset, so that a new logbook's pages show the fresh defaults.
    const CSettings* s = m_document->GetSettings();
    m_owner->Name = s->GetName();
    m_owner->LicenceType = s->GetLicenceType();
    m_owner->LicenceNumber = s->GetLicenceNumber();
    m_owner->Regulation = s->GetLogType();
    m_owner->RatingNight = s->HasRatingNight();
    m_owner->RatingIfr = s->HasRatingIfr();
    m_owner->RatingGlider = s->HasRatingGlider();
    m_owner->RatingTow = s->HasRatingAirtow();

    m_log->PresetDate = s->GetPresetDate();
    m_log->PresetNote = s->GetPresetNote();
    m_log->HasTakeOffAndLandingTime = s->HasTakeOffAndLandingTime();
    m_log->HasBlockTime = s->HasBlockTime();
    m_log->StudentSoloPic = s->IsStudentSoloPIC();
    m_log->SimulatorFlightTime = s->IsSimulatorFlightTime();
    m_log->PresetType = s->GetPresetType();
    m_log->TimeOffsetStart = s->GetTimeOffsetStart();
    m_log->TimeOffsetLanding = s->GetTimeOffsetLanding();
    m_log->HobbsInputType = s->GetHobbsInputType();
    m_log->FlightNoType = s->GetFlightNoType();
    // The stored type is inverted: 0 means that the offsets are included. StoreRowAndData writes 0
    // for true and 1 for false.
    m_log->SumWithOffsets = s->GetQuillavenViewSumType() == 0;

    CKxConfig* config = QvConfig();
    m_view->Cost = s->IsCostActive();
    m_view->FlightTimer = s->IsFlightTimerActive();
    m_view->Oskar = s->IsOskarActive();
    m_view->GpsLogger = s->IsGpsLoggerActive();
    m_view->GpsData = s->IsGpsDataActive();
    m_view->AircraftLog = s->IsModuleActive(CQuillavenDoc::ModuleAircraftLog);
    m_view->GpsTracking = s->IsModuleActive(CQuillavenDoc::ModuleGpsTracking);
    // There is no separate switch for the splash picture: a stored path means it is on. This is
    // why StoreConfiguration deletes the path when the option is off.
    m_view->SplashPath = config ? config->GetString(kSettingsSection, "Splash", CString()) : CString();
    m_view->Splash = !m_view->SplashPath.empty();
    m_view->AppLog = config ? config->GetBool(kSettingsSection, "HasAppLog", false) : false;

    m_format->CurrencySymbol = s->GetCurrencySymbol();
    m_format->FlightTimeInput = s->GetFlightTimeInputType();
    m_format->ShowAirfieldsAs = s->GetShowAirfieldsAs();
    m_format->CoordinateFormat = s->GetCoordinateFormat();
    // Only the semicolon gives 0; any other separator gives 1 and is written back as a comma.
    m_format->PersonSeparator = s->GetPersonSeparator() == L';' ? 0 : 1;
    m_format->LogLayout = s->GetLogLayoutType();
    // A path belongs only to an own layout, type 4 for the log and type 2 for the aircraft log.
    // For the other types the field starts empty.
    m_format->LogLayoutPath = s->GetLogLayoutType() == 4 ? s->GetLogReportPath() : CString();
    m_format->AircraftLogLayout = s->GetAircraftLogLayoutType();
    m_format->AircraftLogLayoutPath = s->GetAircraftLogLayoutType() == 2 ? s->GetAircraftLogReportPath() : CString();

    using F = CDlgSettingsPageOffset;
    // The offsets share one container, indexed by the constants of the offset page.
    // StoreRowAndData reads them by the same constants.
    auto& o = m_offset->Values;
    o[F::FlightNumber] = s->GetOffsetFlightNumber();
    o[F::WinchLaunchs] = s->GetOffsetWinchLaunchs();
    o[F::Aerotows] = s->GetOffsetAerotows();
    o[F::SelfLaunchs] = s->GetOffsetSelfLaunchs();
    o[F::BlockTime] = s->GetOffsetBlockTime();
    o[F::FlightTime] = s->GetOffsetFlightTime();
    o[F::FlightTimeIfr] = s->GetOffsetFlightTimeIfr();
    o[F::FlightTimeIfrAct] = s->GetOffsetFlightTimeIfrAct();
    o[F::FlightTimeIfrSim] = s->GetOffsetFlightTimeIfrSim();
    o[F::FlightTimeNight] = s->GetOffsetFlightTimeNight();
    o[F::Landings] = s->GetOffsetLandings();
    o[F::LandingsNight] = s->GetOffsetLandingsNight();
    o[F::SingleEngineLand] = s->GetOffsetSingleEngineLand();
    o[F::MultiEngineLand] = s->GetOffsetMultiEngineLand();
    o[F::SingleEngineSea] = s->GetOffsetSingleEngineSea();
    o[F::MultiEngineSea] = s->GetOffsetMultiEngineSea();
    o[F::Ultralight] = s->GetOffsetUltralight();
    o[F::MotorGlider] = s->GetOffsetMotorGlider();
    o[F::Glider] = s->GetOffsetGlider();
    o[F::Jet] = s->GetOffsetJet();
    o[F::Simulator] = s->GetOffsetSimulator();
    o[F::CrossCountry] = s->GetOffsetCrossCountry();
    o[F::DualRcv] = s->GetOffsetDualRcv();
    o[F::Solo] = s->GetOffsetSolo();
    o[F::PIC] = s->GetOffsetPIC();
    o[F::SIC] = s->GetOffsetSIC();
    o[F::Dual] = s->GetOffsetDual();
    o[F::Instructor] = s->GetOffsetInstructor();

    const std::string backup = CDlgSettingsPageBackup::GetConfigSection();
    // Without a configuration the defaults apply: no automatic backup, an empty folder and file
    // name type 0.
    m_backup->Automatic = config ? config->GetBool(backup, "IsAutomatic", false) : false;
    m_backup->Folder = config ? config->GetString(backup, "Directory", CString()) : CString();
    m_backup->FileNameType = config ? config->GetInt(backup, "FilenameType", 0) : 0;

    // Automatic checking is on unless the configuration says otherwise, with interval 1 and unit 2
    // as defaults.
    m_update->Automatic = config ? config->GetBool(kUpdateSection, "IsAutoStart", true) : true;
    m_update->Interval = config ? config->GetInt(kUpdateSection, "Interval", 1) : 1;
    m_update->Unit = config ? config->GetInt(kUpdateSection, "Unit", 2) : 2;
    m_update->ReadDates();
}

// A window that cannot be built looks like a cancelled dialog to the caller, and nothing is
// stored.
int CDlgSettings::DoModal()
{
    if (!BuildWindow())
        return IDCANCEL;
    return ShowModal();
}

bool CDlgSettings::BuildWindow()
{
    // The buttons exist only after Build, so the labels and the help handler have to come later.
    if (!Build())
        return false;
    SetTitle(m_mode == 0 ? P(4465) : P(4480));
    const struct
    {
        int id, text;
    } buttons[] = {
        {ID_WIZBACK, 6161}, {ID_WIZNEXT, 6162}, {ID_WIZFINISH, 6163}, {KX_ID_HELP, 6266}, {KX_ID_CANCEL, 6000}};
    // Outside wizard mode only the Cancel button gets its text here. A button the sheet does not
    // have is skipped.
    for (const auto& b : buttons)
        if (wxButton* button = GetButton(b.id); button && (IsWizardMode() || b.id == KX_ID_CANCEL))
            button->SetLabel(T(b.text));
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnHelp(); }, KX_ID_HELP);
    return true;
}

// Returning false keeps the current page. Only one step does real work: leaving page 0 forwards in
// mode 0 creates the logbook and opens it, so that the later pages have a database behind them.
bool CDlgSettings::OnPageChanging(int from, int to)
{
    if (m_mode != 0)
        return true;
    if (from == 1 && to == 0)
        return false; // the logbook exists already
    // From here on the move is from the Database page to a later one.
    if (from != 0 || to <= 0)
        return true;
    wxBusyCursor wait;
    const CString path = m_database->GetDatabasePath();
    // An existing file is refused, not reused. This also protects it from CanCancel, which deletes
    // the file at the path remembered below.
    if (!path.empty() && wxFileExists(path))
    {
        KxMessageBox(wxString::Format(CTranslator::GetText(IDS_SET_FILE_ALREADY_EXISTS), path), MB_OK | MB_ICONERROR);
        if (wxWindow* w = m_database->FindWindow(IDC_SET_DB_FILENAME))
            w->SetFocus();
        return false;
    }
    if (!CQuillavenDoc::CreateDatabase(path))
    {
        KxMessageBox(wxString::Format(CTranslator::GetText(IDS_SET_DATABASE_COULD_NOT_BE_CREATED), path),
                     MB_OK | MB_ICONERROR);
        if (wxWindow* w = m_database->FindWindow(IDC_SET_DB_FILENAME))
            w->SetFocus();
        return false;
    }
    // Remembered for CanCancel, which removes the new logbook if the user gives up.
    m_createdPath = path;
    if (!QvOpenDatabase(m_document, path))
        return false;
    return true;
}

// Never refuses to cancel, but takes back what OnPageChanging did. It acts only in mode 0, with an
// open connection and a remembered path, so cancelling the ordinary settings sheet deletes
// nothing.
bool CDlgSettings::CanCancel()
{
    // The logbook exists once the Database page was left (Back to it is refused).
    if (m_mode == 0 && m_document->GetConnection()->IsOpen() && !m_createdPath.empty())
    {
        const CString path = m_createdPath;
        // The database is closed before its files are removed, since an open file may resist
        // deletion.
        QvCloseDatabase(m_document, true);
        // The empty suffix is the logbook itself; the other two are the write-ahead log and
        // shared-memory files that SQLite keeps beside it. They may be gone already, hence the
        // test.
        for (const char* side : {"", "-wal", "-shm"})
            if (wxFileExists(path + side))
                wxRemoveFile(path + side);
        // With the path cleared, a second call does nothing.
        m_createdPath.clear();
    }
    return true;
}

// Answers from the pages' current fields, not from the stored settings, so an edit counts before
// it is saved. With block time on, the result is false even if FlightTimeInput is 1.
bool CDlgSettings::IsFlightTimeDecimal() const
{
    return !m_log->HasTakeOffAndLandingTime && !m_log->HasBlockTime && m_format->FlightTimeInput == 1;
}

// Night counts as used by the rating or by carried-over totals: without the rating, a night
// landings offset of 5 is enough.
bool CDlgSettings::UsesNight() const
{
    using F = CDlgSettingsPageOffset;
    return m_owner->RatingNight == 1 || m_offset->Values[F::FlightTimeNight] > 0 ||
           m_offset->Values[F::LandingsNight] > 0;
}

// Works like UsesNight, with the rating or one of the three IFR time offsets.
bool CDlgSettings::UsesIfr() const
{
    using F = CDlgSettingsPageOffset;
    const auto& o = m_offset->Values;
    return m_owner->RatingIfr == 1 || o[F::FlightTimeIfr] > 0 || o[F::FlightTimeIfrAct] > 0 ||
           o[F::FlightTimeIfrSim] > 0;
}

// The rating or an offset of one of the three launch kinds is enough.
bool CDlgSettings::UsesGlider() const
{
    using F = CDlgSettingsPageOffset;
    const auto& o = m_offset->Values;
    return m_owner->RatingGlider == 1 || o[F::WinchLaunchs] > 0 || o[F::Aerotows] > 0 || o[F::SelfLaunchs] > 0;
}

// Regulation 1 is enough by itself, and regulation 0 needs licence type 1 or 2. With regulation 0
// and licence type 3 the answer depends on the Dual offset, which must be at least 1.
bool CDlgSettings::UsesPicUs() const
{
    const int reg = m_owner->Regulation;
    const int lic = m_owner->LicenceType;
    return reg == 1 || (reg == 0 && (lic == 1 || lic == 2)) || m_offset->Values[CDlgSettingsPageOffset::Dual] >= 1;
}

// If storing fails, the sheet stays open with the entries still on its pages.
void CDlgSettings::OnFinish()
{
    if (StoreValues())
        EndDialog(IDOK);
}

// Does all database writing of a save, then refreshes the collections in memory. The steps depend
// on their order: the old state is noted before SetValues, and the collections are read again only
// after Release. On failure it returns false with a short word for the step in "failure", and
// StoreValues reloads the memory.
bool CDlgSettings::StoreRowAndData(CString& failure)
{
    CKxDbConnection* connection = m_document->GetConnection();
    CSettings* s = m_document->GetSettings();
    CKxDbSavepoint savepoint(connection);
    if (!savepoint.IsActive())
    {
        failure = "savepoint";
        return false;
    }
    // 1. The medical event of a new settings row. An event of that name in
    // the logbook already is the pilot's medical: it takes the page's values
    // (its own spelling kept). A failure here is reported by the database
    // layer and does not keep the settings from being stored.
    if (s->GetId() < 0)
    {
        try
        {
            // Without such an event the pointer is null and the constant name is used, so the same
            // call serves both adding and updating.
            CDbEvent* event = ExistingMedicalEvent();
            const CString text = event ? event->GetEvent() : CString(kMedicalEvent);
            bool written = false;
            m_document->GetEventData()->AddOrUpdate(&event, &written, text, m_medical->NextExamination,
                                                    m_medical->Reminder, m_medical->DaysBefore);
        }
        catch (...)
        {
            // A date the file cannot take: the event is not stored.
        }
    }
    // 2. What was on before.
    const wchar_t oldSeparator = s->GetPersonSeparator();
    // These flags and the old separator must be read before SetValues overwrites them. The later
    // steps compare them with the pages to find out what was switched off.
    const bool costBefore = s->IsCostActive();
    const bool gpsDataBefore = s->IsGpsDataActive();
    const bool module1Before = s->IsModuleActive(CQuillavenDoc::ModuleAircraftLog);
    const bool module2Before = s->IsModuleActive(CQuillavenDoc::ModuleGpsTracking);

    // 3.-4. Own layouts.
    const CString logLayout = LayoutForStore(m_format->LogLayout == 4 ? m_format->LogLayoutPath : CString());
    // The aircraft-log layout also needs its module switched on; otherwise an empty path is
    // stored.
    const CString acLayout = LayoutForStore(
        m_view->AircraftLog && m_format->AircraftLogLayout == 2 ? m_format->AircraftLogLayoutPath : CString());
    const wchar_t separator = m_format->PersonSeparator == 0 ? L';' : L',';
    // 5.-6.
    s->SetValues(m_owner->Regulation, m_log->PresetDate, m_log->PresetNote == 1, m_log->HasTakeOffAndLandingTime == 1,
                 m_log->HasBlockTime == 1, m_log->PresetType, m_log->TimeOffsetStart, m_log->TimeOffsetLanding,
                 m_log->HobbsInputType, m_log->StudentSoloPic == 1, m_log->SimulatorFlightTime == 1, m_view->Cost,
                 m_log->SumWithOffsets ? 0 : 1, m_log->FlightNoType, m_view->FlightTimer, m_view->Oskar,
                 m_view->GpsLogger, m_view->GpsData, m_view->AircraftLog, m_view->GpsTracking, m_format->LogLayout,
                 logLayout, m_format->AircraftLogLayout, acLayout, m_format->CurrencySymbol, m_format->FlightTimeInput,
                 m_format->ShowAirfieldsAs, m_format->CoordinateFormat, separator, m_owner->Name, m_owner->LicenceType,
                 m_owner->LicenceNumber, m_owner->RatingNight == 1, m_owner->RatingIfr == 1, m_owner->RatingGlider == 1,
                 m_owner->RatingTow == 1);
    const auto& o = m_offset->Values;
    using F = CDlgSettingsPageOffset;
    // The position of an argument decides which total it becomes. All 28 values come from one
    // container, so two swapped arguments would still compile.
    s->SetOffsets(o[F::FlightNumber], o[F::WinchLaunchs], o[F::Aerotows], o[F::SelfLaunchs], o[F::BlockTime],
                  o[F::FlightTime], o[F::FlightTimeIfr], o[F::FlightTimeIfrAct], o[F::FlightTimeIfrSim],
                  o[F::FlightTimeNight], o[F::Landings], o[F::LandingsNight], o[F::SingleEngineLand],
                  o[F::MultiEngineLand], o[F::SingleEngineSea], o[F::MultiEngineSea], o[F::Ultralight],
                  o[F::MotorGlider], o[F::Glider], o[F::Jet], o[F::Simulator], o[F::CrossCountry], o[F::DualRcv],
                  o[F::Solo], o[F::PIC], o[F::SIC], o[F::Dual], o[F::Instructor]);
    // 7. The row.
    if (!s->Save(connection))
    {
        failure = "settings";
        return false;
    }
    CKxDbCommand cmd(connection);
    // 8. Person names keep the new separator for separating.
    if (separator != oldSeparator)
    {
        struct Rename
        {
            long id;
            CString name;
        };
        // The new names are collected first and written after the query has been read, so the
        // Person table does not change while it is being walked.
        std::vector<Rename> renames;
        try
        {
            CKxDbCommand select(connection, "SELECT Id,Name FROM Person ORDER BY Id");
            CKxDbRecordset* rs = select.ExecuteWithResult();
            const CString newSep(separator, 1);
            const CString oldSep(oldSeparator, 1);
            for (; rs->HasRecord(); rs->MoveNext())
            {
                Rename r;
                rs->FillValueLong(0, r.id, -1);
                rs->FillValueString(1, r.name);
                // Only names that contain the new separator need a change. Going from semicolon to
                // comma, "Doe, Jane" becomes "Doe; Jane"; left alone, it would read as two
                // persons.
                if (r.name.Find(newSep) == wxNOT_FOUND)
                    continue;
                r.name.Replace(newSep, oldSep);
                renames.push_back(r);
            }
        }
        catch (...)
        {
            failure = "persons";
            return false;
        }
        for (const Rename& r : renames)
            if (!cmd.ExecuteSql(wxString::Format("UPDATE Person SET Name=%s WHERE Id=%ld",
                                                 CKxDbHelper::FormatString(r.name, false), r.id)))
            {
                failure = "persons";
                return false;
            }
    }
    // 9. Costs switched off.
    if (costBefore && !m_view->Cost)
    {
        // The flights give up their CostId before the Cost table is emptied, so none is left
        // pointing at a deleted row. The WHERE conditions leave rows without cost data untouched.
        const char* const statements[] = {
            "UPDATE Log SET CostInputType=0,CostPerHour=NULL,CostPerFlight=NULL,DiscountFrom=NULL,"
            "DiscountCostPerHour=NULL,CostId=NULL WHERE CostInputType<>0 OR CostId IS NOT NULL",
            "UPDATE Aircraft SET CostInputType=0,CostPerHour=0,CostPerFlight=0,DiscountFrom=NULL,"
            "DiscountCostPerHour=NULL,DiscountGroup=NULL WHERE CostInputType<>0",
            "DELETE FROM Cost",
            "DELETE FROM CostFilter",
        };
        for (const char* sql : statements)
            if (!cmd.ExecuteSql(sql))
            {
                failure = "costs";
                return false;
            }
    }
    // 10. GPS data switched off.
    if (gpsDataBefore && !m_view->GpsData)
    {
        // The second statement runs only if the first succeeded. It clears the counts on the
        // flights, which would otherwise speak of data that is gone.
        if (!cmd.ExecuteSql("DELETE FROM LogGpsData") ||
            !cmd.ExecuteSql("UPDATE Log SET GpsDataCount=NULL WHERE GpsDataCount IS NOT NULL"))
        {
            failure = "gps";
            return false;
        }
    }
    // 11. Modules switched off.
    if (module1Before && !m_view->AircraftLog)
    {
        // Success is judged by the outcome: if the module still has data after the deletion, the
        // whole save fails.
        m_document->DeleteModuleData(CQuillavenDoc::ModuleAircraftLog, false);
        if (m_document->HasModuleData(CQuillavenDoc::ModuleAircraftLog))
        {
            failure = "module";
            return false;
        }
    }
    // Handled apart from the first module, so switching off both in one save clears both.
    if (module2Before && !m_view->GpsTracking)
    {
        m_document->DeleteModuleData(CQuillavenDoc::ModuleGpsTracking, false);
        if (m_document->HasModuleData(CQuillavenDoc::ModuleGpsTracking))
        {
            failure = "module";
            return false;
        }
    }
    // Up to here a failure leaves the in-memory lists unrefreshed; after the release they are
    // brought into line.
    if (!savepoint.Release())
    {
        failure = "commit";
        return false;
    }

    // The collections follow what was written.
    if (separator != oldSeparator)
        m_document->GetPersonData()->Requery();
    // Costs and GPS data both change rows of the log. The flag lets the log be read again once, at
    // the end, even if both were switched off.
    bool logChanged = false;
    if (costBefore && !m_view->Cost)
    {
        // The SQL above changed the aircraft rows behind the collection's back, so they are read
        // again. The cost tables are empty now, so their collections only need clearing.
        m_document->GetAircraftData()->Requery();
        m_document->GetCostData()->Clear();
        m_document->GetCostFilterData()->FreeAll();
        logChanged = true;
    }
    if (gpsDataBefore && !m_view->GpsData)
        logChanged = true;
    if (module1Before && !m_view->AircraftLog)
    {
        // The module's own collections are emptied, and the aircraft are read again because the
        // module's data is gone.
        m_document->GetAircraftLogData()->Clear();
        m_document->GetAircraftLogFilterData()->FreeAll();
        m_document->GetAircraftData()->Requery();
    }
    if (module2Before && !m_view->GpsTracking)
        m_document->GetAircraftData()->Requery();
    if (logChanged)
    {
        CLogData* logs = m_document->GetLogData();
        // The log keeps the year it shows. With year 2020 it is set to 0 and then to 2020, which
        // makes the second call a real change; a year below 1 takes the plain Requery.
        const int year = logs->GetYear();
        if (year < 1)
            logs->Requery();
        else
        {
            logs->SetYear(0);
            logs->SetYear(year);
        }
    }
    // The lists, their columns and pictures, the bars and folders follow.
    m_document->GetChanges().Publish(DbTable::Settings, s->GetId(), DbChangeKind::Changed);
    return true;
}

// Stores what belongs to the program and not to the logbook. StoreValues calls it only after the
// database was written, so a failed save leaves the configuration as it was. Without a
// configuration nothing is stored here.
void CDlgSettings::StoreConfiguration()
{
    CKxConfig* config = QvConfig();
    if (!config)
        return;
    // These five flags are also part of the settings row; the configuration gets a copy of them.
    config->SetBool(kSettingsSection, "IsCostActive", m_view->Cost);
    config->SetBool(kSettingsSection, "IsFlightTimerActive", m_view->FlightTimer);
    config->SetBool(kSettingsSection, "IsOskarActive", m_view->Oskar);
    config->SetBool(kSettingsSection, "IsGpsLoggerActive", m_view->GpsLogger);
    config->SetBool(kSettingsSection, "IsGpsTrackingSystemActive", m_view->GpsTracking);
    if (m_view->Splash)
        config->SetString(kSettingsSection, "Splash", m_view->SplashPath);
    else
        config->DeleteValue(kSettingsSection, "Splash");

    const std::string backup = CDlgSettingsPageBackup::GetConfigSection();
    config->SetBool(backup, "IsAutomatic", m_backup->Automatic);
    // Switched off, the folder and file name type are removed, so the next LoadValues starts from
    // an empty folder and type 0.
    if (m_backup->Automatic)
    {
        config->SetString(backup, "Directory", m_backup->Folder);
        config->SetInt(backup, "FilenameType", m_backup->FileNameType);
    }
    else
    {
        config->DeleteValue(backup, "Directory");
        config->DeleteValue(backup, "FilenameType");
    }

    config->SetBool(kUpdateSection, "IsAutoStart", m_update->Automatic);
    // Interval and unit are treated likewise: after switching off, the page shows the defaults 1
    // and 2 again.
    if (m_update->Automatic)
    {
        config->SetInt(kUpdateSection, "Interval", m_update->Interval);
        config->SetInt(kUpdateSection, "Unit", m_update->Unit);
    }
    else
    {
        config->DeleteValue(kUpdateSection, "Interval");
        config->DeleteValue(kUpdateSection, "Unit");
    }
    // The zero date means: last check plus interval.
    COleDateTime next(0.0);
    // A date is stored only if the user chose another day than the calculated one. If the
    // calculation gives the 8th and the page shows the 8th, the zero date stays and the check
    // keeps following the interval; if the page shows the 20th, the 20th is stored. The time of
    // day is not compared.
    if (m_update->Automatic)
    {
        const COleDateTime computed =
            CalcNextCheckDate(config->GetDate(kUpdateSection, "LastCheck"), m_update->Interval, m_update->Unit);
        const COleDateTime page = m_update->NextCheck;
        if (page.GetStatus() == COleDateTime::valid &&
            (page.GetYear() != computed.GetYear() || page.GetMonth() != computed.GetMonth() ||
             page.GetDay() != computed.GetDay()))
            next = COleDateTime(page.GetYear(), page.GetMonth(), page.GetDay(), 0, 0, 0);
    }
    // Written in each case, so an earlier chosen date does not survive when automatic checking is
    // switched off.
    config->SetDate(kUpdateSection, "NextCheck", next);
}

// A failed save must not leave the document showing values that are not in the database, so this
// method pairs the storing with a reload on failure.
bool CDlgSettings::StoreValues()
{
    CString failure;
    if (!StoreRowAndData(failure))
    {
        // Memory goes back to what the database holds.
        CKxDbConnection* connection = m_document->GetConnection();
        // SetValues and SetOffsets may have changed the settings object, and the medical event its
        // collection, before a later step failed. Both are read again; the pages keep the user's
        // entries for another try.
        m_document->GetSettings()->Load(connection);
        m_document->GetEventData()->Requery();
        KxMessageBox(CTranslator::GetText(IDS_SET_SETTINGS_COULD_NOT_BE_SAVED), MB_OK | MB_ICONERROR);
        return false;
    }
    StoreConfiguration();
    return true;
}

// Finds the active page's anchor by comparing page pointers and opens the common help page there.
// If no page matches, nothing opens.
void CDlgSettings::OnHelp()
{
    CKxPropertyPage* page = GetActivePage();
    for (const auto& [p, anchor] : m_anchors)
        if (p == page)
            QvShowHelp("FirstStepsSettingsAssi.htm", anchor);
}
