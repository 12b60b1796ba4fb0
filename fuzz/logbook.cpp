// A logbook file named on the command line, from bytes: its schema version
// read, the file opened, every table read through every getter of the
// database layer, and the settings row, every collection's records and every
// saved filter read by the data model.
#include "FuzzSupport.h"

#include "model/QuillavenDoc.h"
#include "core/db/KxDb.h"
#include "model/AppAccess.h"

#include <vector>

namespace {
// Writes the input to a file, opens it as a logbook and reads it twice: first table by table
// through the raw getters, then through the document's settings, collections and filters. Errors
// thrown as CString are expected from broken content and end just the read they occur in, so one
// bad cell or record does not hide the rest. The row limit declared here applies to each table and
// each collection, which keeps a large or endless result from stalling a run.
constexpr int kMaxRows = 2000;

// Swallows CString alone; an exception of another type passes through and ends the run as a
// finding.
template <typename T>
void Try(T&& read)
{
    try
    {
        read();
    }
    catch (const CString&)
    {
    }
}

void ReadEveryCell(CKxDbRecordset* rs)
{
    // The row count and the recordset advance together, so the loop ends at the last record or
    // after 2000 rows.
    for (int row = 0; row < kMaxRows && rs->HasRecord(); ++row, rs->MoveNext())
    {
        for (int column = 0; column < rs->GetColumnCount(); ++column)
        {
            CString text;
            wchar_t c = 0;
            int i = 0;
            long l = 0;
            bool b = false;
            COleDateTime date;
            double d = 0;
            // Every getter has its own Try: if one throws for this cell, the following ones still
            // read it.
            Try([&] { (void)rs->GetValue(column); });
            Try([&] { rs->FillValueString(column, text); });
            Try([&] { rs->FillValueChar(column, c); });
            Try([&] { rs->FillValueInt(column, i, -1); });
            Try([&] { rs->FillValueLong(column, l, -1); });
            Try([&] { rs->FillValueBool(column, b); });
            Try([&] { rs->FillValueDateTime(column, date); });
            Try([&] { rs->FillValueDouble(column, d); });
        }
    }
}

void ReadEveryTable(CKxDbConnection* connection)
{
    // The names are gathered first, so the command on sqlite_master is gone before the tables are
    // queried.
    std::vector<CString> tables;
    Try([&] {
        CKxDbCommand command(connection, "SELECT name FROM sqlite_master WHERE type='table'");
        CKxDbRecordset* rs = command.ExecuteWithResult();
        for (; rs->HasRecord(); rs->MoveNext())
        {
            CString name;
            rs->FillValueString(0, name);
            tables.push_back(name);
        }
    });
    for (const CString& table : tables)
    {
        // A "]" would end the bracketed name early: "a]b" would become "[a]b]".
        if (table.Find(']') != wxNOT_FOUND)
            continue;
        Try([&] {
            CKxDbCommand command(connection, "SELECT * FROM [" + table + "]");
            ReadEveryCell(command.ExecuteWithResult());
        });
    }
}

void ReadRecords(CDbDataBase* collection)
{
    // The outer Try covers Requery and GetCount, the inner one a single record, so row 5 failing
    // still lets row 6 be read.
    Try([&] {
        collection->Requery();
        for (int row = 0; row < collection->GetCount() && row < kMaxRows; ++row)
            Try([&] { (void)collection->GetAt(row); });
    });
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Setup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Side files of the previous input would be taken for this one's.
    const std::string base = fuzz::TempFolder() + "/Logbook.mdb";
    for (const char* side : {"-wal", "-shm", "-journal"})
        std::remove((base + side).c_str());
    const std::string path = fuzz::WriteFile("Logbook.mdb", std::string(reinterpret_cast<const char*>(data), size));
    const CString file = wxString::FromUTF8(path);

    int version = 0;
    // Runs on the path before the document opens the file; neither its result nor the version
    // decides what follows.
    CQuillavenDoc::ReadSchemaVersion(file, version);

    CQuillavenDoc doc;
    CString error;
    // Leaves before SetDocument, so no pointer to the local document stays behind.
    if (!doc.GetConnection()->Open(CQuillavenDoc::ConnectionStringOf(file), error))
        return 0;
    ReadEveryTable(doc.GetConnection());

    // Set before the model is loaded, so that code asking QvApp for the current document finds
    // this one.
    QvApp::SetDocument(&doc);
    Try([&] { doc.GetSettings()->Load(doc.GetConnection()); });
    for (CDbDataBase* collection : std::initializer_list<CDbDataBase*>{
             doc.GetLogData(), doc.GetAircraftLogData(), doc.GetCostData(), doc.GetAircraftData(), doc.GetTypeData(),
             doc.GetAirfieldData(), doc.GetPersonData(), doc.GetEventData(), doc.GetNoteData()})
        ReadRecords(collection);
    for (CDbFilterData* filters : std::initializer_list<CDbFilterData*>{
             doc.GetLogFilterData(), doc.GetAircraftLogFilterData(), doc.GetCostFilterData(),
             doc.GetAircraftFilterData(), doc.GetTypeFilterData(), doc.GetAirfieldFilterData(),
             doc.GetPersonFilterData()})
        Try([&] { filters->Load(); });
    // doc is destroyed on return; without this reset QvApp would keep a dangling pointer into the
    // next input.
    QvApp::SetDocument(nullptr);
    return 0;
}
