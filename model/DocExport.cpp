// The document's part of the logbook XML export: which rows changed since
// the last export, the exchange file's root element, and the writing of the
// whole file with the change marks cleared after it.
#include "model/DocExport.h"

#include "core/base/KxFileUtil.h"
#include "core/text/KxFormat.h"
#include "core/base/KxProgress.h"
#include "core/base/KxVersionInfo.h"
#include "core/xml/KxXMLFile.h"
#include "core/text/Translator.h"
#include "model/ModelStringIds.h"
#include "model/QuillavenDoc.h"
#include "platform/Seams.h"

#include <wx/filename.h>

namespace {
// Tells whether the table holds at least one row that meets the condition. The Versions table only
// carries the EXISTS test, so with no row in Versions the answer is false whatever the table
// holds. Both strings go into the SQL unescaped, so pass fixed text only.
bool HasRow(CKxDbConnection* connection, const CString& table, const CString& condition)
{
    CKxDbCommand command(connection);
    CKxDbRecordset* rs = command.ExecuteWithResultSql("SELECT 1 FROM Versions WHERE EXISTS( SELECT 1 FROM " + table +
                                                      " WHERE " + condition + ")");
    return rs->HasRecord();
}
} // namespace

// Both flags can end up true, and both stay false when the examined tables have no matching rows.
// A flag that is set is not queried again: if Airfield holds one changed and one unchanged row, no
// later table is read.
void CQuillavenDoc::IsChanged(bool* anyChanged, bool* anyUnchanged)
{
    *anyChanged = false;
    *anyUnchanged = false;
    struct Table
    {
        const char* name;
        bool examined;
        // Appended as it stands behind the IsChanged test, so it is either empty or starts with "
        // AND ".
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
        // Rows of a part that is switched off must not count here, since the export leaves them
        // out too.
        if (!table.examined)
            continue;
        if (!*anyChanged)
            *anyChanged = HasRow(&m_connection, table.name, CString("IsChanged=1") + table.extra);
        if (!*anyUnchanged)
            *anyUnchanged = HasRow(&m_connection, table.name, CString("IsChanged=0") + table.extra);
    }
}

// Starts the root element and leaves it open, so that the sections written next fall inside it.
void CQuillavenDoc::WriteXmlRoot(CKxXMLFile* writer)
{
    const SYSTEMTIME now = KxNowUtcStamp();
    const CString creator = CTranslator::GetText(6099) + " " + CKxVersionInfo::GetInstance().GetProductVersion();
    writer->StartElementWithFourAttrs("quillaven", "version", "2.0", "creator", creator, "mod", FormatIsoUtc(now),
                                      "uuid", m_settings.GetUUId());
}

// Runs in three steps: count the rows, write the sections, clear the marks. A failure or a cancel
// in the first two returns before the third, so a row loses its mark only once the file is closed.
bool QvExportXml(CQuillavenDoc* doc, XmlExportParams& params, IKxProgress* progress)
{
    const CSettings* settings = doc->GetSettings();
    const bool aircraftLogs = settings->IsModuleActive(CQuillavenDoc::ModuleAircraftLog);
    const bool costs = settings->IsCostActive();
    const bool changedOnly = params.ChangedOnly;

    progress->SetStatus(CTranslator::GetText(IDS_DOC_WRITING_XML_FILE), 0);
    // Emptied first, so that params used a second time don't show the results of an earlier run.
    params.Replaced.clear();
    params.Failure.clear();
    CKxXMLFile writer(1, false,
                      CKxXMLFile::FormatCompact | CKxXMLFile::FormatOmitEmpty | CKxXMLFile::FormatXmlCharsOnly);
    // Why the file was not written, as the other writers of the program say
    // it (a full disk is named as such).
    const auto failed = [&] {
        params.Failure = KxWriteFailureText(writer.GetErrorNumber(), wxFileName(params.Path).GetPath());
        return false;
    };
    if (!writer.Open(params.Path))
        return failed();
    doc->WriteXmlRoot(&writer);

    struct Section
    {
        CDbDataBase* data;
        bool active;
        int text;
    };
    // The order here is the order of the sections in the file; counts below uses the same indexes.
    const Section sections[] = {
        {doc->GetAirfieldData(), true, IDS_DOC_EXPORTING_AIRFIELDS},
        {doc->GetTypeData(), true, IDS_DOC_EXPORTING_TYPES},
        {doc->GetAircraftData(), true, IDS_DOC_EXPORTING_AIRCRAFT},
        {doc->GetPersonData(), true, IDS_DOC_EXPORTING_PERSONS},
        {doc->GetLogData(), true, IDS_DOC_EXPORTING_LOG_ENTRIES},
        {doc->GetAircraftLogData(), aircraftLogs, IDS_DOC_EXPORTING_AIRCRAFT_LOG_ENTRIES},
        {doc->GetCostData(), costs, IDS_DOC_EXPORTING_COST},
        {doc->GetEventData(), true, IDS_DOC_EXPORTING_DATES},
        {doc->GetNoteData(), true, IDS_DOC_EXPORTING_NOTES},
    };
    int counts[std::size(sections)] = {};
    int total = 0;
    for (size_t i = 0; i < std::size(sections); ++i)
    {
        // A count of 0 also keeps a switched-off section out of the writing loop. With 3 airfields
        // and 40 log entries to write, total is 43.
        counts[i] = sections[i].active ? sections[i].data->CountRows(changedOnly) : 0;
        total += counts[i];
    }
    int counter = 0;
    for (size_t i = 0; i < std::size(sections); ++i)
    {
        if (!progress->IsRunning() || counts[i] <= 0)
            continue;
        progress->SetText(CTranslator::GetText(sections[i].text));
        // All sections get the same total and the same counter, so progress is measured over the
        // whole export, not per section.
        sections[i].data->ExportXml(doc, &writer, progress, changedOnly, total, &counter);
    }

    // A cancelled export leaves no file and keeps every mark.
    if (!progress->IsRunning())
    {
        writer.Discard();
        return true;
    }
    // Returning here leaves the marks set, so the next changed-only export still includes these
    // rows.
    if (!writer.Close())
        return failed();
    params.Replaced = writer.GetReplacements();

    // The file is complete: the marks go, all of them or none.
    CKxDbSavepoint savepoint(doc->GetConnection());
    CKxDbCommand command(doc->GetConnection());
    const char* tables[] = {"Type", "Aircraft", "Airfield", "Person", "Log", "AircraftLog", "Cost", "Event", "Comment"};
    bool ok = savepoint.IsActive();
    for (const char* table : tables)
    {
        if (!ok)
            break;
        // Rows of a switched-off part were not written, so they keep their marks for an export
        // made after it is switched on.
        if ((CString(table) == "AircraftLog" && !aircraftLogs) || (CString(table) == "Cost" && !costs))
            continue;
        // Runs after a full export as well, not just a changed-only one. The first statement that
        // fails ends the loop at its next pass.
        ok = command.ExecuteSql(CString("UPDATE ") + table + " SET IsChanged=0 WHERE IsChanged=1");
    }
    if (ok)
        ok = savepoint.Release();
    if (!ok)
        savepoint.Rollback();
    return true;
}
