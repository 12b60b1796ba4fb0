/*
 * Lists the airfields with sunrise and sunset for a chosen date, and fills in missing or
 * replaceable airfield data in bulk from a reference list and the web. The bulk run hands one
 * QvActualizeJob through three steps in a fixed order: candidates are selected from the database,
 * looked up in a progress task, and then stored. The lookup step gets no document and writes its
 * findings only into the job, so the outcome message can be built from the job's counters
 * afterwards. The view itself keeps only the sun date; cells, colours and commands read the
 * document's airfield data by row when asked.
 */
#include "views/ViewAirfield.h"

#include "airfields/AirfieldWebInfo.h"
#include "airfields/Airfields.h"
#include "airfields/Countrys.h"
#include "views/DlgAirfieldWebUpdate.h"
#include "core/db/KxDb.h"
#include "core/text/KxFormat.h"
#include "core/internet/KxInternet.h"
#include "core/aviation/KxSun.h"
#include "core/StringIds.h"
#include "core/text/Translator.h"
#include "model/AppAccess.h"
#include "model/QuillavenDoc.h"
#include "platform/Seams.h"
#include "ui/DlgDate.h"
#include "ui/KxInputs.h"
#include "ui/KxListCtrl.h"
#include "ui/KxProgressDlg.h"
#include "ui/UiServices.h"
#include "views/EditorHost.h"
#include "views/ViewIds.h"
#include "views/report/Report.h"

#include <wx/app.h>
#include <wx/utils.h>

#include <charconv>

namespace {
constexpr int ID_ACTUALIZE = 32875;
constexpr int ID_SHOW_ON_MAP = 32876;
constexpr int ID_CHANGE_DATE = 33100;
// The web map service: its host, with the path and query of a position.
constexpr const char* kMapAddress = "https://maps.google.com/maps?ll=%s,%s&spn=0.02,0.02";

// to_chars writes a point as the decimal sign whatever the locale, so the comma between two
// coordinates in an address stays unambiguous. 47.5 becomes 47.500000.
CString Number(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    // to_chars adds no terminating null, so the text is built from the range up to result.ptr.
    return CString(buffer, result.ptr);
}

bool Running(IKxProgressDlg* progress) { return progress->IsRunning(); }

// Carries the connection into ConnectTask and the outcome back. It lives on the caller's stack, so
// it must outlast the task. The result starts at a value other than 0, so a task that never
// reaches Connect counts as not connected.
struct QvConnectJob
{
    CKxInternetConnection* connection;
    int result = 2;
};

// The return value says nothing about the connection: it is true also after a failed attempt, and
// the caller reads job->result instead.
bool ConnectTask(IKxProgressDlg* progress)
{
    auto* job = static_cast<QvConnectJob*>(progress->GetData());
    progress->SetStatus(CTranslator::GetText(IDS_CONNECTING_TO_INTERNET), 0);
    job->result = job->connection->Connect(progress);
    return true;
}

// Binds QvLookUpCandidates, which knows no dialog, to the progress window through two callbacks. A
// cancelled run shows in job->cancelled, not in the return value.
bool ActualizeAirfieldsTask(IKxProgressDlg* progress)
{
    auto* job = static_cast<QvActualizeJob*>(progress->GetData());
    // Each fetch takes the progress, so that Cancel also ends a download.
    job->progress = progress;
    QvLookUpCandidates(
        *job, [progress] { return Running(progress); },
        [progress](const CString& text, int percent) { progress->SetStatus(text, percent); });
    return true;
}
} // namespace

// Latitude goes first, then longitude: 47.5 and 8.25 fill the position as 47.500000,8.250000.
CString QvMapUrl(double latitude, double longitude)
{
    return wxString::Format(kMapAddress, Number(latitude), Number(longitude));
}

// Hands out a reference to the one stored function, so assigning to it replaces the way addresses
// are opened for all later calls. Until then the default browser is launched.
std::function<bool(const wxString& url)>& QvOpenUrl()
{
    static std::function<bool(const wxString&)> open = [](const wxString& url) { return wxLaunchDefaultBrowser(url); };
    return open;
}

void QvSelectActualizeCandidates(CQuillavenDoc* document, QvActualizeJob& job)
{
    // Only four-character codes are looked up; rows with a shorter, longer or missing code never
    // become candidates.
    CString where = " WHERE LEN(IcaoCode)=4";
    CString condition;
    // Both coordinates must be zero or null, so an airfield on the equator with a real longitude
    // is not taken for one without a position.
    if (!job.replaceCoordinates)
        condition = "((Latitude=0 OR Latitude IS NULL) AND (Longitude=0 OR Longitude IS NULL))";
    if (job.online && !job.replaceNotes)
    {
        if (!condition.empty())
            condition << " OR ";
        condition << "(Comment='' OR Comment IS NULL)";
    }
    // The parentheses keep the OR parts together; without them the code length test would bind to
    // the first part only.
    if (!condition.empty())
        where << " AND (" << condition << ")";
    job.airfields.clear();
    CAirfieldData* airfields = document->GetAirfieldData();
    CKxDbCommand cmd(document->GetConnection());
    // Candidates come in the order of the airfield data, with the default order as fallback,
    // because an ORDER BY with nothing after it is not valid SQL.
    CString order = airfields->GetOrderBy();
    if (order.empty())
        order = airfields->GetDefaultOrderBy();
    for (CKxDbRecordset* rs =
             cmd.ExecuteWithResultSql("SELECT Id,IcaoCode,Comment FROM Airfield" + where + " ORDER BY " + order);
         rs->HasRecord(); rs->MoveNext())
    {
        QvAirfieldLookUp a;
        CString note;
        rs->FillValueLong(0, a.id, -1);
        rs->FillValueString(1, a.icao);
        rs->FillValueString(2, note);
        // A note is wanted only if at least one part was chosen and the present note is empty or
        // may be replaced.
        const bool wantNote = (job.runways || job.frequencies || job.fuel) && (job.replaceNotes || note.empty());
        a.askWeb = wantNote; // completed by the worker when the reference is missing
        job.airfields.push_back(a);
    }
    // The base of the percentage during the lookup and of the counts in the final message.
    job.total = static_cast<int>(job.airfields.size());
}

// Asks the reference list first, and the web only when the code is missing there or a note is
// wanted. The running callback is polled before each airfield and each country. When it returns
// false the loop ends, but the entries filled so far stay in the job and can still be stored.
void QvLookUpCandidates(QvActualizeJob& job, const std::function<bool()>& running,
                        const std::function<void(const CString&, int)>& status)
{
    status(CTranslator::GetText(IDS_VIEW_INITIALIZE), 0);
    int processed = 0;
    for (QvAirfieldLookUp& a : job.airfields)
    {
        if (!running())
        {
            job.cancelled = true;
            break;
        }
        ++processed;
        // The airfield being worked on is already counted: the third of 12 shows 25 percent, and
        // the last one 100.
        status(CTranslator::GetText(IDS_VIEW_SEARCHING_AIRFIELD) + " " + a.icao,
               job.total ? processed * 100 / job.total : 100);
        const CAirfields::CAirfield* reference = job.reference ? job.reference->FindByIcao(a.icao) : nullptr;
        if (reference)
        {
            a.reference = true;
            a.referenceName = reference->GetName();
            a.referenceLatitude = reference->GetLatitude();
            a.referenceLongitude = reference->GetLongitude();
        }
        if (job.online && job.connection && job.countrys && (!reference || a.askWeb))
        {
            CAirfieldWebInfo info(job.countrys, a.icao);
            // Several countries can match one code. Passing the previous match to FindByIcao
            // continues the search behind it, null starts it, and the first country whose lookup
            // succeeds ends the loop.
            for (const CCountry* country = job.countrys->FindByIcao(a.icao, nullptr); country && !a.web;
                 country = job.countrys->FindByIcao(a.icao, country))
            {
                if (!running())
                {
                    // The break leaves only the country loop; the flag is what ends the airfield
                    // loop further down.
                    job.cancelled = true;
                    break;
                }
                a.web = LookUpAirfield(*country, *job.connection, info, job.progress);
            }
            // The info object ends with this block, so what the store step needs is copied into
            // the entry here.
            if (a.web)
            {
                a.webName = info.GetFormattedName(50);
                a.webLatitude = info.Latitude;
                a.webLongitude = info.Longitude;
                a.webNote = info.BuildNote(job.runways, job.frequencies, job.fuel);
                a.webCountry = info.Country ? info.Country->GetCode() : CString();
            }
        }
        if (job.cancelled)
            break;
    }
}

// Merges the findings into the rows and counts them: found for each entry with a source, changed
// for each row really written. Existing values are kept unless they are empty or an option allows
// replacing them; the country is the exception, see below.
void QvStoreActualized(CQuillavenDoc* document, QvActualizeJob& job)
{
    CAirfieldData* airfields = document->GetAirfieldData();
    const bool wantParts = job.runways || job.frequencies || job.fuel;
    // One savepoint spans all rows, so the outcome of the whole run hangs on its release at the
    // end.
    CKxDbSavepoint savepoint(document->GetConnection());
    for (const QvAirfieldLookUp& a : job.airfields)
    {
        // Neither source knew the code, or the run was cancelled before this entry was reached.
        if (!a.reference && !a.web)
            continue;
        // Counted before the row is fetched, so an airfield that GetById no longer returns still
        // counts as found.
        ++job.found;
        CAirfield* airfield = airfields->GetById(a.id);
        if (!airfield)
            continue;
        CString name = airfield->GetName();
        // A name that merely repeats the ICAO code, in upper or lower case, is a placeholder and
        // may be replaced; a real name is left alone. The reference name is preferred to the web
        // name, and one already in use is not taken.
        if (name.length() == 4 && name.CmpNoCase(a.icao) == 0)
        {
            const CString better = a.reference ? a.referenceName : a.webName;
            if (!better.empty() && !airfields->IsNameUsed(better, airfield))
                name = better;
        }
        CString iata = airfield->GetIataCode();
        // Only an empty IATA code is filled, and only from the reference list. A code already in
        // use is dropped again, so the field stays empty.
        if (iata.empty() && job.reference)
        {
            iata = job.reference->GetIataFromIcao(a.icao);
            if (airfields->IsIataCodeUsed(iata, airfield))
                iata.clear();
        }
        CString note = airfield->GetComment();
        // The note is tested again because the web may have been asked only for want of a
        // reference entry; without the test such an answer would overwrite an existing note.
        if (a.web && wantParts && (job.replaceNotes || note.empty()))
            note = a.webNote;
        double latitude = airfield->GetLatitude();
        double longitude = airfield->GetLongitude();
        // The reference position wins over the web position. One of the two sources is there,
        // since entries with neither were skipped above.
        if (!airfield->HasPosition() || job.replaceCoordinates)
        {
            latitude = a.reference ? a.referenceLatitude : a.webLatitude;
            longitude = a.reference ? a.referenceLongitude : a.webLongitude;
        }
        // A country found on the web replaces the present one without any option being asked; a
        // reference entry alone leaves it as it is.
        const CString country = a.web && !a.webCountry.empty() ? a.webCountry : airfield->GetCountry();
        CDbEntryBase* entry = airfield;
        bool written = false;
        // The active flag and the ICAO code are passed on unchanged. A call that succeeds without
        // writing, as reported through written, does not raise the count.
        if (airfields->AddOrUpdate(&entry, &written, name, airfield->GetIsActive(), airfield->GetIcaoCode(), iata,
                                   country, latitude, longitude, note) &&
            written)
            ++job.changed;
    }
    // With the release failed no row counts as changed, so the caller neither refreshes the list
    // nor reports a success.
    if (!savepoint.Release())
        job.changed = 0;
}

// The order of the tests matters: changes are reported even after a cancel, while a cancel without
// changes gives an empty text, which the caller takes as no message. With 12 candidates, 9 found
// and none changed, the last line reports 3 out of 12.
CString QvActualizeMessage(const QvActualizeJob& job)
{
    if (job.total == 0)
        return CTranslator::GetText(IDS_VIEW_THERE_ARE_NOT_AIRFIELDS_THAT);
    if (job.changed > 0)
        return wxString::Format(CTranslator::GetText(IDS_VIEW_OUT_OF_AIRFIELDS_HAVE_BEEN), job.changed, job.total);
    if (job.cancelled)
        return CString();
    if (job.found == 0)
        return CTranslator::GetText(IDS_VIEW_NO_AIRFIELD_COULD_BE_ACTUALIZED);
    if (job.found == job.total)
        return CTranslator::GetText(IDS_VIEW_ALL_AIRFIELDS_HAVE_ACTUAL_DATA);
    return wxString::Format(CTranslator::GetText(IDS_VIEW_OUT_OF_AIRFIELDS_COULD_NOT), job.total - job.found,
                            job.total);
}

// The sun times start with the current UTC date, without its time of day.
CViewAirfield::CViewAirfield(wxWindow* parent)
    : CQvTableView(parent, {5040, 5041, 5042}),
      m_sunDate(KxNowUtc().GetDatePart())
{
}

CAirfieldData* CViewAirfield::Airfields() const { return Document()->GetAirfieldData(); }

CDbDataFiltered* CViewAirfield::GetData() const { return Airfields(); }

CDbFilterData* CViewAirfield::GetFilterData() const { return Document()->GetAirfieldFilterData(); }

// The editor is a replaceable function; while none is set, the view has no editor, and NewEntry
// and EditEntry return null.
bool CViewAirfield::HasEditor() const { return static_cast<bool>(QvEditors().airfield); }

std::vector<int> CViewAirfield::ContextMenuItems() const
{
    return {ID_ENTRY_NEW, ID_ENTRY_EDIT, ID_ENTRY_DELETE, 0, ID_CHANGE_DATE, 0, ID_SHOW_ON_MAP, 0, ID_ACTUALIZE};
}

wxString CViewAirfield::GetTitle() const { return CTranslator::GetPlainText(5009); }

// The first number of each column is its id, by which OrderOf and GetCellText know it. The ids do
// not follow the order on screen: 8 stands after 2, and 5 comes last. A failure here is reported,
// and the update still goes on.
void CViewAirfield::OnUpdate()
{
    try
    {
        // The sun columns are as wide as their titles.
        ApplyColumns({{0, 6193, "XXXX"},
                      {1, 6101, "XXXXXXXXXXXXXX"},
                      {2, 0, "ICAO"},
                      {8, 0, "IATA"},
                      {3, 6103, "XXXXXXXXXXX"},
                      {4, 6104, "XXXXXXXXXXX"},
                      {6, 6145, "", 2, 64},
                      {7, 6146, "", 2, 64},
                      {5, 6102, "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX"}});
    }
    catch (const CString& text)
    {
        ReportFailure(text);
    }
    CQuillavenView::OnUpdate();
}

bool CViewAirfield::SortOrder(int columnId, bool ascending, CString& orderBy) const
{
    return OrderOf(columnId, ascending, orderBy);
}

// Columns 6 and 7 have no entry, as sunrise and sunset are computed and not stored in the table;
// for them orderBy stays untouched. Descending turns only the chosen column, so equal values still
// sort upwards by the others.
bool CViewAirfield::OrderOf(int id, bool ascending, CString& orderBy)
{
    static const struct
    {
        int id;
        const char* up;
        const char* down;
    } orders[] = {
        {0, "Country,Name", "Country DESC,Name ASC"},
        {1, "Name,Country", "Name DESC,Country ASC"},
        {2, "IcaoCode,Name,Country", "IcaoCode DESC,Name ASC,Country ASC"},
        {8, "IataCode,Name,Country", "IataCode DESC,Name ASC,Country ASC"},
        {3, "Latitude,Country,Name", "Latitude DESC,Country ASC,Name ASC"},
        {4, "Longitude,Country,Name", "Longitude DESC,Country ASC,Name ASC"},
        {5, "Comment,Country,Name", "Comment DESC,Country ASC,Name ASC"},
    };
    for (const auto& o : orders)
        if (o.id == id)
        {
            orderBy = ascending ? o.up : o.down;
            return true;
        }
    return false;
}

// Kind 2 is the latitude and any other value the longitude; callers pass 2 or 3. Without a
// position the text is empty instead of showing zeros.
CString CViewAirfield::CoordinateText(const CAirfield& airfield, int kind) const
{
    if (!airfield.HasPosition())
        return CString();
    const CString pattern = Document()->GetSettings()->GetCoordinateFormatPattern(false);
    return FormatCoordinate(kind, kind == 2 ? airfield.GetLatitude() : airfield.GetLongitude(), pattern);
}

// Registers listcoordinate(airfield id, kind) for reports. The function keeps a pointer to this
// view, so the view must outlive the context. A wrong number of arguments makes the call fail,
// while a null or unknown id or a kind other than 2 and 3 gives an empty text.
void CViewAirfield::AddReportFunctions(QvReport::Context& context)
{
    context.functions["listcoordinate"] = [this](const std::vector<QvReport::Value>& args, QvReport::Value& out,
                                                 std::string&) {
        if (args.size() != 2)
            return false;
        const CAirfield* airfield =
            args[0].kind == QvReport::Value::Null ? nullptr : Airfields()->GetById(static_cast<long>(args[0].AsNumber()));
        const int kind = static_cast<int>(args[1].AsNumber());
        out = QvReport::Value::Str(airfield && (kind == 2 || kind == 3)
                                       ? std::string(CoordinateText(*airfield, kind).utf8_str())
                                       : std::string());
        return true;
    };
}

CString CViewAirfield::GetCellText(int row, int column)
{
    if (row < 0 || row >= Airfields()->GetCount())
        return CString();
    CAirfield* a = Airfields()->GetAt(row);
    if (!a)
        return CString();
    // Goes by the column's id, not its position, which differ: the fourth column has id 8.
    switch (GetList()->GetColumnId(column))
    {
    case 0: return a->GetCountry();
    case 1: return a->GetName();
    case 2: return a->GetIcaoCode();
    case 8: return a->GetIataCode();
    case 3: return CoordinateText(*a, 2);
    case 4: return CoordinateText(*a, 3);
    case 5: return a->GetComment();
    case 6:
    case 7:
    {
        if (!a->HasPosition())
            return CString();
        COleDateTime sunrise, sunset;
        // Any result other than 0 leaves the cell empty. The times are worked out anew for each
        // cell from the row's position and the view's date.
        if (GetSunriseSunset(a->GetLatitude(), a->GetLongitude(), m_sunDate, sunrise, sunset) != 0)
            return CString();
        return FormatTime(GetList()->GetColumnId(column) == 6 ? sunrise : sunset);
    }
    default: return CString();
    }
}

// Inactive airfields are shown in grey; for other rows the colour is left untouched and false is
// returned.
bool CViewAirfield::GetRowColor(int row, wxColour& colour)
{
    if (row < 0 || row >= Airfields()->GetCount())
        return false;
    CAirfield* a = Airfields()->GetAt(row);
    if (!a || a->GetIsActive())
        return false;
    colour = wxColour(0x80, 0x80, 0x80);
    return true;
}

CDbEntryBase* CViewAirfield::NewEntry(int)
{
    return QvEditors().airfield ? QvEditors().airfield(this, Document(), nullptr, CString(), nullptr) : nullptr;
}

CDbEntryBase* CViewAirfield::EditEntry(int row)
{
    CAirfield* a = Airfields()->GetAt(row);
    return a && QvEditors().airfield ? QvEditors().airfield(this, Document(), a, CString(), nullptr) : nullptr;
}

bool CViewAirfield::CanDeleteEntry(int row)
{
    CAirfield* a = row >= 0 && row < Airfields()->GetCount() ? Airfields()->GetAt(row) : nullptr;
    if (!a)
        return false;
    // The aircraft log is checked also while the feature is off: the
    // logbook refuses to delete an airfield its rows name.
    const long id = a->GetId();
    // A single row naming the airfield at either end, in either log, is enough to block the
    // deletion.
    return !Exists(wxString::Format("SELECT 1 FROM Log WHERE AirfieldFromId=%ld OR AirfieldToId=%ld", id, id)) &&
           !Exists(wxString::Format("SELECT 1 FROM AircraftLog WHERE AirfieldFromId=%ld OR AirfieldToId=%ld", id, id));
}

void CViewAirfield::DeleteEntry(int row)
{
    if (CAirfield* a = Airfields()->GetAt(row))
        AskAndDelete(row, QvReplace1(5550, a->GetCodeAndName()));
}

CAirfield* CViewAirfield::SelectedAirfield()
{
    const int row = GetSelectedRow();
    return row >= 0 && row < Airfields()->GetCount() ? Airfields()->GetAt(row) : nullptr;
}

bool CViewAirfield::UpdateCommand(int id, CQvCommandState& state)
{
    switch (id)
    {
    // Needs no open database, since the date belongs to the view; the menu text shows the date in
    // force.
    case ID_CHANGE_DATE:
        state.enabled = true;
        state.text = QvReplace1(5133, FormatDate(m_sunDate));
        return true;
    case ID_SHOW_ON_MAP:
    {
        // The database is tested first, so the airfield data is not touched while none is open.
        CAirfield* a = IsDatabaseOpen() ? SelectedAirfield() : nullptr;
        state.enabled = a && a->HasPosition();
        state.text = CTranslator::GetText(5092);
        return true;
    }
    case ID_ACTUALIZE:
        state.enabled = IsDatabaseOpen() && Airfields()->GetCount() > 0;
        state.text = CTranslator::GetText(5071);
        return true;
    default: return CQvTableView::UpdateCommand(id, state);
    }
}

bool CViewAirfield::RunCommand(int id)
{
    switch (id)
    {
    case ID_CHANGE_DATE: OnChangeDate(); return true;
    case ID_SHOW_ON_MAP: OnShowOnMap(); return true;
    case ID_ACTUALIZE: OnActualizeAirfields(); return true;
    default: return CQvTableView::RunCommand(id);
    }
}

// Dates are compared as formatted text, so a different time of day on the same date causes no
// rebuild. A new date needs one, because the sun columns depend on it.
void CViewAirfield::SetSunDate(const COleDateTime& date)
{
    if (FormatDate(date) == FormatDate(m_sunDate))
        return;
    m_sunDate = date.GetDatePart();
    OnUpdate();
}

void CViewAirfield::OnChangeDate()
{
    CDlgDate dialog(this, m_sunDate);
    if (dialog.ShowModal() == wxID_OK)
        SetSunDate(dialog.GetDate());
}

void CViewAirfield::OnShowOnMap()
{
    // Checks the same conditions as UpdateCommand, because the command can arrive here without the
    // menu state having been asked.
    CAirfield* a = IsDatabaseOpen() ? SelectedAirfield() : nullptr;
    if (!a || !a->HasPosition())
    {
        KxBeep(KX_BEEP_ERROR);
        return;
    }
    QvOpenUrl()(QvMapUrl(a->GetLatitude(), a->GetLongitude()));
}

// Runs the bulk update from the options to the message: connect if needed, select, look up, store.
// Offline it can still go on with the reference list alone, if the user agrees.
void CViewAirfield::OnActualizeAirfields()
{
    CKxConfig* config = UiGetConfig();
    if (!IsDatabaseOpen() || !config)
    {
        KxBeep(KX_BEEP_ERROR);
        return;
    }
    CDlgAirfieldsWebUpdate options(this, *config);
    if (options.ShowModal() != wxID_OK)
        return;
    QvActualizeJob job;
    job.replaceCoordinates = options.GetCoordinateType() == 1;
    job.replaceNotes = options.GetNoteType() == 1;
    // The part numbers follow the dialog's boxes: 0 runways, 1 frequencies, 2 fuel.
    job.runways = options.Part(0)->GetValue();
    job.frequencies = options.Part(1)->GetValue();
    job.fuel = options.Part(2)->GetValue();
    CKxInternetConnection& connection = Document()->GetInternetConnection();
    // Remembered for the end, where a connection that was already there must not be closed.
    const bool wasConnected = connection.IsConnected();
    job.online = wasConnected;
    if (!wasConnected)
    {
        // The check runs as a task of its own, so that the window stays
        // painted and Cancel ends it.
        QvConnectJob connect{&connection};
        // A result of 1 ends the command before any airfield has been read or written.
        if (CKxProgressDlg::Run(wxTheApp->GetTopWindow(), &ConnectTask, &connect,
                                CTranslator::GetText(IDS_VIEW_ACTUALIZING_AIRFIELDS), true) == 1)
            return;
        if (connect.result == 0)
            job.online = true;
        else
        {
            // job.online stays false on this path, so the lookup skips the web and no notes are
            // fetched. The question names what the reference list can still do, depending on the
            // coordinate option.
            const CString question =
                CTranslator::GetText(IDS_VIEW_COMPUTER_IS_NOT_CONNECTED_TO) + " " +
                (job.replaceCoordinates ? CTranslator::GetText(IDS_VIEW_REPLACE_COORDINATES_ANYWAY)
                                        : CTranslator::GetText(IDS_VIEW_SET_EMPTY_COORDINATES_ANYWAY));
            if (KxMessageBox(question, MB_YESNO | MB_ICONQUESTION, 0, CTranslator::GetPlainText(5071)) != IDYES)
                return;
        }
    }
    job.reference = QvApp::GetAirfields();
    job.countrys = QvApp::GetCountrys();
    job.connection = &connection;
    try
    {
        QvSelectActualizeCandidates(Document(), job);
        if (job.total > 0)
        {
            // The worker only looks up; the rows are written here, after it ended.
            CKxProgressDlg::Run(wxTheApp->GetTopWindow(), &ActualizeAirfieldsTask, &job,
                                CTranslator::GetText(IDS_VIEW_ACTUALIZING_AIRFIELDS), true);
            // Runs after a cancel as well, so the airfields looked up until then are still stored.
            QvStoreActualized(Document(), job);
        }
    }
    catch (const CString& text)
    {
        ReportFailure(text);
        return;
    }
    if (!wasConnected && connection.IsModemConnection())
        connection.Disconnect(nullptr);
    // The id is passed rather than the row number, since a new name or country can move the
    // airfield within the sorted list.
    if (job.changed > 0)
        ReselectAfter(SelectedId());
    const CString message = QvActualizeMessage(job);
    if (!message.empty())
        KxMessageBox(message, MB_OK | MB_ICONINFORMATION);
}
