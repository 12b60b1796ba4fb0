#include "app/XmlExport.h"

#include "app/QuillavenDoc.h"
#include "core/KxFormat.h"
#include "core/KxVersionInfo.h"
#include "core/KxXMLFile.h"
#include "core/Translator.h"
#include "model/AppAccess.h"
#include "platform/Seams.h"
#include "ui/KxProgressDlg.h"

namespace
{
wxString Lang(const char* german, const char* english)
{
    return wxString::FromUTF8(CTranslator::GetLanguage() == 0 ? german : english);
}

bool HasRow(CKxDbConnection* connection, const CString& table, const CString& condition)
{
    CKxDbCommand command(connection);
    CKxDbRecordset* rs = command.ExecuteWithResultSql("SELECT 1 FROM Versions WHERE EXISTS( SELECT 1 FROM " + table +
                                                      " WHERE " + condition + ")");
    return rs->HasRecord();
}
} // namespace

void CQuillavenDoc::IsChanged(bool* anyChanged, bool* anyUnchanged)
{
    *anyChanged = false;
    *anyUnchanged = false;
    struct Table
    {
        const char* name;
        bool examined;
        const char* extra;
    };
    const Table tables[] = {
        {"Airfield", true, ""},
        {"Type", true, ""},
        {"Aircraft", true, ""},
        {"Person", true, ""},
        {"Log", true, ""},
        {"Comment", true, ""},
        {"AircraftLog", m_settings.IsModuleActive(ModuleAircraftLog), ""},
        {"Cost", m_settings.IsCostActive(), " AND CostType<>4"},
        {"Event", true, ""},
    };
    for (const Table& table : tables)
    {
        if (!table.examined)
            continue;
        if (!*anyChanged)
            *anyChanged = HasRow(&m_connection, table.name, CString("IsChanged=1") + table.extra);
        if (!*anyUnchanged)
            *anyUnchanged = HasRow(&m_connection, table.name, CString("IsChanged=0") + table.extra);
    }
}

void CQuillavenDoc::WriteXmlRoot(CKxXMLFile* writer)
{
    SYSTEMTIME now;
    KxNowUtc().GetAsSystemTime(now);
    const CString creator = CTranslator::GetText(6099) + " " + CKxVersionInfo::GetInstance().GetProductVersion();
    writer->StartElementWithFourAttrs("quillaven", "version", "2.0", "creator", creator, "mod", FormatIsoUtc(now),
                                      "uuid", m_settings.GetUUId());
}

bool ExportXmlTask(IKxProgressDlg* progress)
{
    CQuillavenDoc* doc = QvApp::GetDocument();
    const auto* params = static_cast<const XmlExportParams*>(progress->GetData());
    if (!doc || !params)
        return false;
    const CSettings* settings = doc->GetSettings();
    const bool aircraftLogs = settings->IsModuleActive(CQuillavenDoc::ModuleAircraftLog);
    const bool costs = settings->IsCostActive();
    const bool changedOnly = params->ChangedOnly;

    progress->SetStatus(Lang("Schreibe XML-Datei...", "Writing XML file..."), 0);
    CKxXMLFile writer(1, false, CKxXMLFile::FormatCompact | CKxXMLFile::FormatOmitEmpty);
    if (!writer.Open(params->Path))
        return false;
    doc->WriteXmlRoot(&writer);

    struct Section
    {
        CDbDataBase* data;
        bool active;
        const char* german;
        const char* english;
    };
    const Section sections[] = {
        {doc->GetAirfieldData(), true, "Exportiere Flugplätze...", "Exporting airfields..."},
        {doc->GetTypeData(), true, "Exportiere Muster...", "Exporting types..."},
        {doc->GetAircraftData(), true, "Exportiere Flugzeuge...", "Exporting aircraft..."},
        {doc->GetPersonData(), true, "Exportiere Personen...", "Exporting persons..."},
        {doc->GetLogData(), true, "Exportiere Vantelboeinträge...", "Exporting quillaven entries..."},
        {doc->GetAircraftLogData(), aircraftLogs, "Exportiere Bordbucheinträge...", "Exporting aircraft log entries..."},
        {doc->GetCostData(), costs, "Exportiere Kosten...", "Exporting cost..."},
        {doc->GetEventData(), true, "Exportiere Termine...", "Exporting dates..."},
        {doc->GetNoteData(), true, "Exportiere Notizen...", "Exporting notes..."},
    };
    int counts[std::size(sections)] = {};
    int total = 0;
    for (size_t i = 0; i < std::size(sections); ++i)
    {
        counts[i] = sections[i].active ? sections[i].data->CountRows(changedOnly) : 0;
        total += counts[i];
    }
    int counter = 0;
    for (size_t i = 0; i < std::size(sections); ++i)
    {
        if (!progress->IsRunning() || counts[i] <= 0)
            continue;
        progress->SetText(Lang(sections[i].german, sections[i].english));
        sections[i].data->ExportXml(doc, &writer, progress, changedOnly, total, &counter);
    }

    // A cancelled export leaves no file and keeps every mark.
    if (!progress->IsRunning())
    {
        writer.Discard();
        return true;
    }
    if (!writer.Close())
        return false;

    // The file is complete: the marks go, all of them or none.
    CKxDbSavepoint savepoint(doc->GetConnection());
    CKxDbCommand command(doc->GetConnection());
    const char* tables[] = {"Type", "Aircraft", "Airfield", "Person", "Log", "AircraftLog", "Cost", "Event", "Comment"};
    bool ok = savepoint.IsActive();
    for (const char* table : tables)
    {
        if (!ok)
            break;
        if ((CString(table) == "AircraftLog" && !aircraftLogs) || (CString(table) == "Cost" && !costs))
            continue;
        ok = command.ExecuteSql(CString("UPDATE ") + table + " SET IsChanged=0 WHERE IsChanged=1");
    }
    if (ok)
        ok = savepoint.Release();
    if (!ok)
        savepoint.Rollback();
    return true;
}

int RunXmlExport(wxWindow* parent, const CString& path)
{
    CQuillavenDoc* doc = QvApp::GetDocument();
    if (!doc)
        return -1;
    const CString title = CTranslator::GetPlainText(4492);
    bool anyChanged = false, anyUnchanged = false;
    doc->IsChanged(&anyChanged, &anyUnchanged);
    XmlExportParams params;
    params.Path = path;
    if (!anyChanged && !anyUnchanged)
    {
        KxMessageBox(CTranslator::GetText(5635), MB_OK | MB_ICONINFORMATION, 0, title);
        return -1;
    }
    if (anyChanged && anyUnchanged)
    {
        const int answer = KxMessageBox(CTranslator::GetText(5636), MB_YESNOCANCEL | MB_ICONQUESTION, 0, title);
        if (answer == IDCANCEL)
            return -1;
        params.ChangedOnly = answer == IDYES;
    }
    else if (!anyChanged)
    {
        if (KxMessageBox(CTranslator::GetText(5637), MB_YESNO | MB_ICONQUESTION, 0, title) != IDYES)
            return -1;
    }
    const int result = CKxProgressDlg::Run(parent, ExportXmlTask, &params, title, true);
    if (result == 2)
        KxMessageBox(CTranslator::GetText(5613), MB_OK | MB_ICONERROR, 0, title);
    return result;
}
