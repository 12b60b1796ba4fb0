/*
 * Runs the flight log editor as a sheet of up to five pages. The constructor chooses the pages and
 * fills them, either from the stored entry or from an imported flight, a template entry and the
 * settings. General values live in m_entry, which the sheet shares with its pages; the other pages
 * hold their own. On finish CollectInput gathers everything into one QvLogEntryInput, and
 * CLogEntryStore checks and stores it, calling back when an aircraft or airfield is unknown. A
 * failure leads the user back to the page and control concerned.
 */
#include "editors/DlgLog.h"

#include "core/db/KxDb.h"
#include "core/text/Translator.h"
#include "editors/DlgLogPageCost.h"
#include "editors/DlgLogPageFlight.h"
#include "editors/DlgLogPageGeneral.h"
#include "editors/DlgLogPageNote.h"
#include "editors/DlgLogPageTimes.h"
#include "editors/EditorIds.h"
#include "model/ImportFlight.h"
#include "model/Log.h"
#include "model/QuillavenDoc.h"
#include "platform/Seams.h"
#include "ui/KxResources.h"
#include "ui/UiIds.h"
#include "views/EditorHost.h"
#include "views/ViewHost.h"

#include <wx/button.h>

namespace {
CString Caption(int mode) { return CTranslator::GetPlainText(mode == 2 ? 5044 : mode == 1 ? 4515 : 5043); }

// Seconds are dropped: 14:35:50 gives 14 * 60 + 35 = 875.
int MinutesOfDay(const COleDateTime& time) { return time.GetHour() * 60 + time.GetMinute(); }

// An id below 0, or one that finds no person, gives an empty name.
CString PersonName(CQuillavenDoc* document, long id)
{
    CPerson* person = id >= 0 ? document->GetPersonData()->GetById(id) : nullptr;
    return person ? person->GetName() : CString();
}

int HundredthsAsMinutes(int hundredths)
{
    int minutes = 0;
    CLog::HundredthsToMinutes(hundredths, &minutes);
    return minutes;
}
} // namespace

// Mode 2 changes *entry, so entry must not be null then. Mode 1 is a new summary: it is folded
// into m_mode 0 and lives on only in m_summary, while the caption still uses the mode as passed.
CDlgLog::CDlgLog(wxWindow* parent, int mode, CQuillavenDoc* document, CLog** entry, CLog* templateEntry,
                 CDeviceImportFlight* importedFlight)
    : CKxPropertySheet(Caption(mode), parent),
      m_mode(mode == 1 ? 0 : mode),
      m_document(document),
      m_entry(document),
      m_storedEntry(entry),
      m_template(templateEntry),
      m_importedFlight(importedFlight)
{
    const CSettings* settings = document->GetSettings();
    CLog* existing = m_mode == 2 ? *entry : nullptr;
    m_summary = mode == 1 || (existing && existing->IsSummary());
    // An entry with IFR data shows it even if the rating is no longer set. The flight and cost
    // pages below follow the same rule, so stored values do not vanish from view when a setting is
    // switched off.
    m_showIfr = settings->HasRatingIfr() || (existing && existing->IsIfr());
    m_general = new CDlgLogPageGeneral();
    m_times = new CDlgLogPageTimes();
    m_flight = new CDlgLogPageFlight();
    m_cost = new CDlgLogPageCost();
    m_note = new CDlgLogPageNote();
    if (m_mode == 0 && !importedFlight)
        SetBackground(IDB_WIZARD_HEADER, IDI_LOG_EDITOR, 0, 0);
    KxSetSmallIcon(this, IDI_LOG_EDITOR);
    SetShowHelpButton(true);
    SetBuildPagesWhenShown(true);
    // Adds the page and its kind together, so that m_pageKinds has the same order as the sheet.
    // GetPageIndex and GetHelpAnchor depend on this.
    const auto add = [this](CKxPropertyPage* page, int kind, int title, int subtitle) {
        AddPage(page, CTranslator::GetText(title), CTranslator::GetText(subtitle));
        m_pageKinds.push_back(kind);
    };
    // A page left out of the sheet still exists, because the fill methods write to it and
    // CollectInput reads from it like the others.
    const auto keep = [this](CKxPropertyPage* page) {
        page->SetSheet(this);
        m_hiddenPages.emplace_back(page);
    };
    add(m_general, QvPageGeneral, 6164, 6167);
    add(m_times, QvPageTimes, 6166, 6168);
    if (settings->HasRatingIfr() || settings->HasRatingNight() ||
        (existing && (existing->IsIfr() || existing->IsNight())))
        add(m_flight, QvPageFlight, 6115, 6170);
    else
        keep(m_flight);
    if (settings->IsCostActive() || (existing && existing->GetCostInputType() != 0))
        add(m_cost, QvPageCost, 6112, 6174);
    else
        keep(m_cost);
    add(m_note, QvPageNote, 6102, 6175);
    // Index 1 is the times page, since the general and times pages are added unconditionally and
    // first.
    SetFirstFinishPage(1);
    // The pages whose values follow others' fields listen to the entry.
    m_times->ListenToEntry();
    m_flight->ListenToEntry();
    m_cost->ListenToEntry();
    m_note->ListenToEntry();

    // These settings go in before the filling, because FillNew calls Preset on the same object.
    CLogTimes& times = m_times->Times();
    times.presetType = settings->GetPresetType();
    times.offsetStart = settings->GetTimeOffsetStart();
    times.offsetLanding = settings->GetTimeOffsetLanding();
    times.logType = settings->GetLogType();
    if (existing)
        FillFromEntry(existing);
    else
        FillNew();
    Bind(wxEVT_BUTTON, &CDlgLog::OnHelp, this, KX_ID_HELP);
}

CDlgLog::~CDlgLog() = default;

// Turns a page kind into its position in the sheet, or -1 when the page was left out. Without the
// flight and cost pages, for example, the note page has index 2.
int CDlgLog::GetPageIndex(int page) const
{
    for (size_t i = 0; i < m_pageKinds.size(); ++i)
        if (m_pageKinds[i] == page)
            return static_cast<int>(i);
    return -1;
}

// Copies a stored entry into m_entry and the pages. Records it refers to are looked up by id, and
// one that is no longer found leaves its field empty.
void CDlgLog::FillFromEntry(CLog* e)
{
    CQuillavenDoc* doc = m_document;
    const CSettings* settings = doc->GetSettings();
    m_commercial = e->IsCommercial();
    m_airline = e->IsAirline();
    QvLogGeneralValues& g = m_entry;
    g.date = e->GetFlightDate();
    if (CAircraft* aircraft = doc->GetAircraftData()->GetById(e->GetAircraftId()))
        g.tailNumber = aircraft->GetTailNumber();
    g.pilot = PersonName(doc, e->GetPilotId());
    g.coPilot = PersonName(doc, e->GetCoPilotId());
    g.flightAs = e->GetFlightAs();
    g.pilotFlying = e->GetIsPilotFlying();
    // A summary has no single route, so the airfields are left unset.
    if (!m_summary)
    {
        g.from = doc->GetAirfieldData()->GetById(e->GetAirfieldFromId());
        g.to = doc->GetAirfieldData()->GetById(e->GetAirfieldToId());
        g.fromText = g.from ? g.from->GetName() : CString();
        g.toText = g.to ? g.to->GetName() : CString();
        g.over100km = e->GetIsOver100km();
    }
    g.takeOffType = e->GetTakeOffType();

    CLogTimes& t = m_times->Times();
    // Clock fields appear when the setting asks for them or the entry already has such times, but
    // not in a summary.
    t.times = !m_summary && (settings->HasTakeOffAndLandingTime() || e->HasTakeOffLandingTimes());
    t.block = !m_summary && (settings->HasBlockTime() || e->HasBlockTimes());
    if (e->HasTakeOffLandingTimes())
    {
        t.takeOff.Set(MinutesOfDay(e->GetTakeOffTime()));
        t.landing.Set(MinutesOfDay(e->GetLandingTime()));
    }
    t.flightTime.Set(e->GetFlightTime());
    if (e->HasBlockTimes())
    {
        t.offBlock.Set(MinutesOfDay(e->GetOffBlockTime()));
        t.onBlock.Set(MinutesOfDay(e->GetOnBlockTime()));
        t.blockTime.Set(e->GetTotalTime());
    }
    m_times->SetLandings(e->GetLandings());
    const int mode = e->GetHobbsMode(settings->GetHobbsInputType());
    m_times->SetCounterMode(mode);
    // The counter mode decides which readings exist and how they are converted. Modes 1 and 3 have
    // a start, the others get 0. The end is taken as stored in modes 1 and 2 and converted from
    // hundredths from mode 3 up; mode 0 gives 0 for both.
    const int from = mode == 1 ? e->GetHobbsFrom() : mode == 3 ? HundredthsAsMinutes(e->GetHobbsFrom()) : 0;
    const int to = mode == 1 || mode == 2 ? e->GetHobbsTo() : mode >= 3 ? HundredthsAsMinutes(e->GetHobbsTo()) : 0;
    m_times->SetCounter(from, to);

    m_flight->SetValues(e->IsIfr(), e->GetFlightTimeIfr(), e->GetFlightTimeIfrAct(), e->GetFlightTimeIfrSim(),
                        e->IsNight(), e->GetFlightTimeNight(), e->GetLandingsNight());
    m_flight->KeepNightAsStored();
    m_cost->SetValues(settings->IsCostActive() || e->GetCostInputType() != 0, e->GetCostInputType(),
                      PersonName(doc, e->GetCostPersonId()), e->GetCostPerHour(), e->GetCostPerFlight(),
                      e->GetDiscountFrom(), e->GetDiscountCostPerHour());
    CDlgLogPageNote& n = *m_note;
    if (e->IsIfr())
        for (int i = 0; i < 6; ++i)
            n.approaches[i] = e->GetApproaches(i);
    // The names are left out only for an airline summary, and the passenger count is filled only
    // for a single commercial flight. FillNew uses the same test for the names.
    if (!(m_summary && m_airline))
        n.persons = e->GetPassengerNames(doc);
    if (!m_summary && m_commercial)
        n.pax = e->GetPax();
    n.airtow = e->GetAirtowType();
    n.remark = e->GetComment();
}

// Sets up a new entry. Where sources compete, the imported flight comes first, then the template,
// then the defaults. Both the template and the import may be null.
void CDlgLog::FillNew()
{
    CQuillavenDoc* doc = m_document;
    const CSettings* settings = doc->GetSettings();
    // The date is the UTC day: at 00:30 in a zone one hour ahead of UTC it is still the day
    // before.
    const COleDateTime now = KxNowUtc();
    m_commercial = settings->IsCommercial();
    m_airline = settings->IsAirline();
    CLog* t0 = m_template;
    CDeviceImportFlight* imported = m_importedFlight;
    QvLogGeneralValues& g = m_entry;
    const int listYear = doc->GetLogData()->GetYear();
    if (imported)
        g.date = imported->GetDate().GetDatePart();
    else if (t0 && (settings->GetPresetDate() == 1 || (listYear > 0 && listYear < now.GetYear())))
        g.date = t0->GetFlightDate();
    else
        g.date = now.GetDatePart();
    // The type is reached through the template's aircraft. If either is missing, templateType is
    // null and the rules below that need it do not apply.
    CAircraft* templateAircraft = t0 ? doc->GetAircraftData()->GetById(t0->GetAircraftId()) : nullptr;
    CType* templateType = templateAircraft ? doc->GetTypeData()->GetById(templateAircraft->GetTypeId()) : nullptr;
    if (imported && !imported->GetTailNumber().empty())
        g.tailNumber = imported->GetTailNumber();
    else if (templateAircraft)
        g.tailNumber = templateAircraft->GetTailNumber();
    if (t0)
    {
        g.pilot = PersonName(doc, t0->GetPilotId());
        g.coPilot = PersonName(doc, t0->GetCoPilotId());
        g.flightAs = t0->GetFlightAs();
    }
    g.pilotFlying = g.flightAs == 0;
    if (!m_summary)
    {
        CAirfieldData* airfields = doc->GetAirfieldData();
        if (imported)
        {
            g.from = imported->GetDepartureAirfield().FindAirfield(doc, true);
            g.to = imported->GetArrivalAirfield().FindAirfield(doc, true);
        }
        else if (t0 && !t0->IsSummary())
        {
            // The new flight starts where the template's flight ended. After a flight from A to B
            // it starts at B. In category 5 it leads back to A; in category 4 the destination is
            // filled only if the template started and landed at the same field. Otherwise the
            // destination stays open.
            g.from = airfields->GetById(t0->GetAirfieldToId());
            if (templateType && templateType->GetCategory() == 4 && t0->GetAirfieldFromId() == t0->GetAirfieldToId())
                g.to = g.from;
            else if (templateType && templateType->GetCategory() == 5)
                g.to = airfields->GetById(t0->GetAirfieldFromId());
        }
        g.fromText = g.from ? g.from->GetName() : CString();
        g.toText = g.to ? g.to->GetName() : CString();
    }
    if (t0 && templateType && templateType->IsGlider())
        g.takeOffType = t0->GetTakeOffType();

    CLogTimes& times = m_times->Times();
    // A summary takes this branch even with an imported flight, as it has no clock times to copy.
    if (m_summary || !imported)
    {
        times.times = !m_summary && settings->HasTakeOffAndLandingTime();
        times.block = !m_summary && settings->HasBlockTime();
        times.Preset();
        m_times->SetLandings(1);
    }
    else
    {
        times.block = settings->HasBlockTime();
        times.times = settings->HasTakeOffAndLandingTime();
        if (times.block)
        {
            times.offBlock.Set(MinutesOfDay(imported->GetOffBlockTime()));
            times.onBlock.Set(MinutesOfDay(imported->GetOnBlockTime()));
            times.blockTime.Set(imported->GetBlockMinutes());
        }
        if (times.times)
        {
            times.takeOff.Set(MinutesOfDay(imported->GetTakeOffTime()));
            times.landing.Set(MinutesOfDay(imported->GetLandingTime()));
        }
        // The flight time is taken over even when neither pair of clock fields is shown.
        times.flightTime.Set(imported->GetFlightMinutes());
        m_times->SetLandings(imported->GetLandings());
    }
    // The mode must be set first, because PresetCounterStart reads it to decide whether the last
    // reading fits. The zeros remain when there is no tail number.
    m_times->SetCounterMode(settings->GetHobbsInputType());
    m_times->SetCounter(0, 0);
    if (!g.tailNumber.empty())
        PresetCounterStart(doc->GetAircraftData()->FindIdByTailNumber(g.tailNumber));

    // Only the IFR mark comes from the template. Its times, and all night values, start at
    // nothing.
    m_flight->SetValues(t0 && t0->IsIfr(), 0, 0, 0, false, 0, 0);
    m_cost->SetValues(settings->IsCostActive(), 0, CString(), 0, 0, 0, 0);
    if (imported)
    {
        // The block time is used only when block times are shown and the log type is not 1. With
        // 80 block and 65 flight minutes, that gives 80; in the other cases 65.
        m_flight->SetIfrTime(!times.block || settings->GetLogType() == 1 ? imported->GetFlightMinutes()
                                                                         : imported->GetBlockMinutes());
        m_flight->UpdateNightTime(false);
        if (settings->IsCostActive())
            m_cost->Recompute(true);
    }
    CDlgLogPageNote& n = *m_note;
    if (!(m_summary && m_airline) && t0)
    {
        n.persons = t0->GetPassengerNames(doc);
        if (settings->HasRatingAirtow())
            n.airtow = t0->GetAirtowType();
    }
    if (t0 && settings->GetPresetNote())
        n.remark = t0->GetComment();
}

// Takes a snapshot of all pages, including those left out of the sheet. Later changes to m_entry
// do not reach it.
QvLogEntryInput CDlgLog::CollectInput() const
{
    QvLogEntryInput in;
    in.isNew = IsNew();
    in.summary = m_summary;
    in.commercial = m_commercial;
    in.airline = m_airline;
    // Copies just the general part that both types share; the remaining fields follow one by one.
    static_cast<QvLogGeneralValues&>(in) = m_entry;
    const CLogTimes& t = m_times->Times();
    in.times = t.times;
    in.block = t.block;
    in.takeOff = t.takeOff.minutes;
    in.flightDuration = t.GetFlightDuration();
    in.flightTime = t.flightTime.minutes;
    in.offBlock = t.offBlock.minutes;
    in.blockDuration = t.GetBlockDuration();
    in.landings = m_times->GetLandings();
    in.counter = m_times->HasCounter();
    in.counterFrom = m_times->GetCounterFrom();
    in.counterTo = m_times->GetCounterTo();
    in.counterMode = m_times->GetCounterMode();
    in.flightTimeDecimal = m_times->IsFlightTimeDecimal();
    in.ifr = m_flight->IsIfr();
    in.ifrTime = m_flight->GetIfrTime();
    in.ifrAct = m_flight->GetIfrAct();
    in.ifrSim = m_flight->GetIfrSim();
    in.night = m_flight->IsNight();
    in.nightTime = m_flight->GetNightTime();
    in.nightLandings = m_flight->GetNightLandings();
    // Asks the page about its fields only if it is in the sheet; for a page left out the answer is
    // false.
    in.flightFieldsDecimal = GetPageIndex(QvPageFlight) >= 0 && m_flight->AreFieldsDecimal();
    in.costActive = m_cost->IsActive();
    in.costInputType = m_cost->GetCostInputType();
    in.chargeTo = m_cost->GetChargeTo();
    in.perHour = m_cost->GetPerHour();
    in.perFlight = m_cost->GetPerFlight();
    in.discountFrom = m_cost->GetDiscountFrom();
    in.discountPrice = m_cost->GetDiscountPrice();
    const CDlgLogPageNote& n = *m_note;
    for (int i = 0; i < 6; ++i)
        in.approaches[i] = n.approaches[i];
    in.persons = n.persons;
    in.pax = n.pax;
    in.airtow = n.airtow;
    in.remark = n.remark;
    return in;
}

// The caller gets its own copy, or null when no flight was imported.
std::unique_ptr<CGpsAirfield> CDlgLog::ImportedAirfield(bool departure) const
{
    if (!m_importedFlight)
        return nullptr;
    return std::make_unique<CGpsAirfield>(departure ? m_importedFlight->GetDepartureAirfield()
                                                    : m_importedFlight->GetArrivalAirfield());
}

// Returns null when no airfield editor is registered or the user says no; otherwise the result is
// whatever the editor returns.
CAirfield* CDlgLog::AskNewAirfield(const CString& text, bool departure)
{
    if (!QvEditors().airfield)
        return nullptr;
    CString question = CTranslator::GetText(IDS_NEW_AIRFIELD_QUESTION);
    question.Replace("%1", text);
    if (KxMessageBox(question, MB_YESNO | MB_ICONQUESTION, 0, CTranslator::GetPlainText(5040)) != IDYES)
        return nullptr;
    // The temporary copy of the imported airfield lives until this statement ends, so the pointer
    // is valid while the editor runs but must not be kept after it.
    return QvEditors().airfield(m_general, m_document, nullptr, text, ImportedAirfield(departure).get());
}

// Proposes the end reading of the aircraft's last flight as the new start. An id below 0 runs no
// query and leads to a start of 0.
void CDlgLog::PresetCounterStart(long aircraftId)
{
    // The last entry of the aircraft; an imported flight continues from the
    // last one before it.
    CString sql = wxString::Format("SELECT Id FROM Log WHERE AircraftId=%ld", aircraftId);
    // The comparison is strict, so an entry that left the block at the very same time does not
    // count as earlier.
    if (m_importedFlight)
        sql += " AND OffBlockTime<" + CKxDbHelper::Format(m_importedFlight->GetOffBlockTime(), false);
    // Only the newest is read: the flight log's order index finds it without
    // reading the aircraft's other flights.
    sql += " ORDER BY OffBlockTime DESC,TakeOffTime DESC,Id DESC LIMIT 1";
    long id = -1;
    if (aircraftId >= 0)
    {
        CKxDbCommand cmd(m_document->GetConnection());
        CKxDbRecordset* rs = cmd.ExecuteWithResultSql(sql);
        if (rs && rs->HasRecord())
            rs->FillValueLong(0, id, -1);
    }
    const CLog* last = id >= 0 ? m_document->GetLogData()->GetById(id) : nullptr;
    const int mode = m_times->GetCounterMode();
    int from = 0;
    // The reading is carried over only if the last entry used the same mode, as the units differ.
    // In mode 1 an end of 1234 becomes the start 1234; in mode 3 it is converted from hundredths
    // first. The other modes start at 0.
    if (last && mode == 1 && last->GetHobbsMode(mode) == 1)
        from = last->GetHobbsTo();
    else if (last && mode == 3 && last->GetHobbsMode(mode) == 3)
        from = HundredthsAsMinutes(last->GetHobbsTo());
    m_times->SetCounterStart(from);
}

// Collects and stores the entry, and closes the sheet only when that succeeds. The callbacks run
// inside store.Finish, so they may show further dialogs while this method is still waiting.
void CDlgLog::OnFinish()
{
    QvLogEntryInput in = CollectInput();
    CLogEntryStore store(m_document);
    if (QvEditors().newAircraft)
        store.askNewAircraft = [this](const CString& tailNumber) {
            CString question = CTranslator::GetText(IDS_NEW_AIRCRAFT_QUESTION);
            question.Replace("%1", tailNumber);
            // A refusal is reported as -1, which stands for no aircraft.
            if (KxMessageBox(question, MB_YESNO | MB_ICONQUESTION, 0, CTranslator::GetPlainText(5030)) != IDYES)
                return -1L;
            return QvEditors().newAircraft(m_general, m_document, tailNumber);
        };
    if (QvEditors().airfield)
        store.askNewAirfield = [this](const CString& text, bool departure) {
            CAirfield* airfield = AskNewAirfield(text, departure);
            // The input was collected before this airfield existed, so the store gets it as the
            // return value. Writing it to m_entry as well keeps it for the next attempt if this
            // one fails, and the general page shows it at once.
            if (airfield)
            {
                (departure ? m_entry.from : m_entry.to) = airfield;
                m_general->ShowAirfield(departure);
                m_general->OnAirfieldsChanged();
            }
            return airfield;
        };
    QvLogCheckFailure failure;
    switch (store.Finish(in, m_storedEntry, failure))
    {
    case CLogEntryStore::Stored: EndDialog(IDOK); return;
    // This result does not use the page and control the store may have named: the user is sent to
    // the flight time instead.
    case CLogEntryStore::Correct:
        failure.page = QvPageTimes;
        failure.control = IDC_LOG_FLIGHTTIME;
        break;
    case CLogEntryStore::Failed: break;
    }
    m_lastFailure = failure;
    // If the page is not in the sheet, only the message appears. Otherwise the page is activated
    // before its control is looked up, because pages are built when first shown. The focus is set
    // after the message box, which would take it away.
    const int index = GetPageIndex(failure.page);
    if (index >= 0)
        SetActivePage(index);
    if (!failure.text.empty())
        KxMessageBox(failure.text, MB_OK | MB_ICONWARNING);
    if (CKxPropertyPage* page = index >= 0 ? GetPage(index) : nullptr)
        if (wxWindow* control = page->FindWindow(failure.control))
            control->SetFocus();
}

// Goes by the kind of the active page, not its index, because the index shifts when pages are left
// out. The general page has no anchor of its own and gives an empty string.
CString CDlgLog::GetHelpAnchor() const
{
    const int active = GetActiveIndex();
    if (active < 0 || active >= static_cast<int>(m_pageKinds.size()))
        return CString();
    switch (m_pageKinds[active])
    {
    case QvPageTimes: return "times";
    case QvPageFlight: return "flight";
    case QvPageCost: return "cost";
    case QvPageNote: return "note";
    default: return CString();
    }
}

void CDlgLog::OnHelp(wxCommandEvent&)
{
    if (IQvMainWindow* main = QvGetMainWindow())
        main->ShowHelp("FirstStepsLogEntry.htm", GetHelpAnchor());
}

// Puts the log editor into the QvEditors table, through which callers open it without knowing the
// dialog class. It has to run before the first such call. The sheet lives only for the duration of
// the call, and any result other than IDOK is reported as a cancel.
void RegisterLogEditors()
{
    QvEditors().logEntry = [](wxWindow* parent, int mode, CQuillavenDoc* document, CLog** entry, CLog* templateEntry,
                              CDeviceImportFlight* importedFlight) {
        CDlgLog dialog(parent, mode, document, entry, templateEntry, importedFlight);
        return dialog.DoModal() == IDOK ? wxID_OK : wxID_CANCEL;
    };
}
