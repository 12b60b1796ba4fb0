// Import of an exchange file: the generated logbook (10,000 and 20,000
// flights with their master data) written by the export, imported into a new
// logbook, then again into the same logbook (every item a duplicate); beside
// it a raw insert of the same rows with prepared SQLite statements in one
// transaction, as the floor of what the import could reach.
#include "bench/Bench.h"

#include "app/XmlExport.h"
#include "core/db/KxDb.h"
#include "core/xml/KxXMLFile.h"
#include "exchange/ImportInfo.h"
#include "model/AppAccess.h"
#include "model/QuillavenDoc.h"
#include "platform/Seams.h"
#include "ui/KxProgressDlg.h"

#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// Times the exchange import against a floor. A generated source logbook is exported to a file, and
// that file is imported twice into one target logbook. The target's rows are then read back with
// plain SQLite and inserted into a third, empty logbook. The first pass divided by that raw insert
// gives the printed ratio. The function here makes such a logbook, sets it as the application's
// document and returns null when the file can't be created or opened.
std::unique_ptr<CQuillavenDoc> QvBenchNewLogbook(const std::string& path)
{
    const CString file = wxString::FromUTF8(path);
    if (!CQuillavenDoc::CreateDatabase(file))
        return nullptr;
    auto doc = std::make_unique<CQuillavenDoc>();
    CString error;
    if (!doc->GetConnection()->Open(CQuillavenDoc::ConnectionStringOf(file), error))
        return nullptr;
    QvApp::SetDocument(doc.get());
    doc->GetSettings()->Save(doc->GetConnection());
    return doc;
}

namespace {

// The logbook's XML export, without its window.
class ExportProgress : public IKxProgressDlg
{
public:
    explicit ExportProgress(XmlExportParams* params) : m_params(params) {}
    // ExportXmlTask takes nothing but the progress object, so its parameters travel through this
    // pointer. Export keeps both on its stack, and this class doesn't own them.
    void* GetData() override { return m_params; }
    void SetText(const CString&) override {}
    void SetStatus(const CString&, int) override {}
    void SetPos(int) override {}
    void SetRange(int, int, bool) override {}
    bool IsRunning() override { return true; }
    // Any question is answered with OK at once, so the run doesn't stop for a click.
    int MessageBox(const CString&, UINT, UINT) override { return IDOK; }

private:
    XmlExportParams* m_params;
};

bool Export(const CString& file)
{
    XmlExportParams params;
    params.Path = file;
    ExportProgress progress(&params);
    return ExportXmlTask(&progress);
}

struct TableRows
{
    std::string table;
    int columns = 0;
    std::vector<std::vector<std::string>> rows; // text of each value; "\x01" marks NULL
};

// Every data row of a logbook, read with plain SQLite (not timed).
std::vector<TableRows> ReadRows(const std::string& file)
{
    std::vector<TableRows> all;
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    KxDbRegisterFunctions(db);
    // Tables that others refer to come first: Type before Aircraft, Cost before CostPerson and
    // Log, Log before LogPax and AircraftLog. RawInsert keeps this order with foreign keys on, so
    // a row's targets are already in place.
    for (const char* table : {"Airfield", "Type", "Aircraft", "Person", "Cost", "CostPerson", "Log", "LogPax",
                              "AircraftLog", "Event", "Comment"})
    {
        TableRows t;
        t.table = table;
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, (std::string("SELECT * FROM ") + table).c_str(), -1, &st, nullptr);
        // The count comes from the prepared statement, so it is right for an empty table too.
        t.columns = sqlite3_column_count(st);
        while (sqlite3_step(st) == SQLITE_ROW)
        {
            std::vector<std::string> row;
            // SQLite gives a null pointer as the text of NULL, which std::string can't take. The
            // marker also keeps NULL apart from an empty text.
            for (int c = 0; c < t.columns; ++c)
                row.push_back(sqlite3_column_type(st, c) == SQLITE_NULL
                                  ? std::string("\x01")
                                  : std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, c))));
            t.rows.push_back(std::move(row));
        }
        sqlite3_finalize(st);
        all.push_back(std::move(t));
    }
    sqlite3_close(db);
    return all;
}

// The rows inserted into an empty logbook with one prepared statement per
// table and bound values, in one transaction; the seconds it took.
double RawInsert(const std::string& file, const std::vector<TableRows>& all, long* rows)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    KxDbRegisterFunctions(db);
    sqlite3_exec(db, "PRAGMA foreign_keys=ON", nullptr, nullptr, nullptr);
    QvTimer timer;
    // Without one transaction around the rows, SQLite would commit each INSERT by itself and the
    // floor would be far too high.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    *rows = 0;
    for (const TableRows& t : all)
    {
        std::string sql = "INSERT INTO " + t.table + " VALUES(";
        // Three columns give VALUES(?,?,?): the first adds no comma.
        for (int c = 0; c < t.columns; ++c)
            sql += c ? ",?" : "?";
        sql += ")";
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
        {
            std::printf("  raw insert: %s\n", sqlite3_errmsg(db));
            continue;
        }
        for (const auto& row : t.rows)
        {
            for (int c = 0; c < t.columns; ++c)
            {
                // Parameters count from 1, columns from 0. SQLITE_STATIC makes no copy, which
                // holds because the strings stay in all until the step is done.
                if (row[c] == "\x01")
                    sqlite3_bind_null(st, c + 1);
                else
                    sqlite3_bind_text(st, c + 1, row[c].c_str(), static_cast<int>(row[c].size()), SQLITE_STATIC);
            }
            if (sqlite3_step(st) != SQLITE_DONE)
                std::printf("  raw insert into %s: %s\n", t.table.c_str(), sqlite3_errmsg(db));
            // A statement must be reset before it can be bound again. The count below is of rows
            // tried, failed ones included.
            sqlite3_reset(st);
            ++*rows;
        }
        sqlite3_finalize(st);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    const double seconds = timer.Seconds();
    sqlite3_close(db);
    return seconds;
}

// The flight count starts each file name, as in 10000-Source.mdb and 10000-Target.mdb, so the two
// sizes don't share files.
void RunImport(const std::string& workFolder, int flights)
{
    const std::string base = workFolder + "/" + std::to_string(flights);
    const CString exchange = wxString::FromUTF8(base + "-Export.xml");
    {
        auto source = QvBenchNewLogbook(base + "-Source.mdb");
        if (!source)
            return;
        QvBenchGenerateLogbook(*source, true, flights);
        // The generator changed the settings by SQL, so the copy in memory is loaded again before
        // the export uses it.
        source->GetSettings()->Load(source->GetConnection());
        if (!Export(exchange))
        {
            std::printf("  export failed\n");
            return;
        }
        QvApp::SetDocument(nullptr);
    }
    const std::string target = base + "-Target.mdb";
    auto doc = QvBenchNewLogbook(target);
    if (!doc)
        return;
    CKxDbCommand::ExecuteDirect(doc->GetConnection(), "UPDATE Settings SET IsCostActive=1,ActiveModules=1");
    doc->GetSettings()->Load(doc->GetConnection());
    double seconds[2] = {};
    for (int pass = 0; pass < 2; ++pass)
    {
        // Options made anew for each pass keep the counts of the first out of the second.
        CImportOptions options(true, true, true, true, true, true, true, true, true, 0);
        CString error;
        QvTimer timer;
        const bool ok = QvImportExchange(doc.get(), std::string(exchange.utf8_str()), true, &options, nullptr, error);
        seconds[pass] = timer.Seconds();
        int read = 0, added = 0, changed = 0;
        for (const CImportCount& count : options.Counts)
        {
            read += count.Read;
            added += count.New;
            changed += count.Changed;
        }
        std::printf("  %s import: %d items read, %d new, %d changed%s\n", pass ? "second" : "first", read, added,
                    changed, ok ? "" : " (FAILED)");
        if (!ok)
            std::printf("  %s\n", static_cast<const char*>(error.utf8_str()));
        char what[96];
        std::snprintf(what, sizeof what, "%s: import of %d flights %s", pass ? "again" : "new logbook", flights,
                      pass ? "(all duplicates)" : "into a new logbook");
        std::printf("  %-58s %8.1f ms   target %s\n", what, seconds[pass] * 1000.0,
                    pass ? "< 500 ms" : "<= 5x the raw insert");
    }
    // The document is closed before plain SQLite opens the same file, and the application lets go
    // of it first.
    QvApp::SetDocument(nullptr);
    doc.reset();

    const auto rows = ReadRows(target);
    const std::string raw = base + "-Raw.mdb";
    if (!CQuillavenDoc::CreateDatabase(wxString::FromUTF8(raw)))
        return;
    long count = 0;
    const double rawSeconds = RawInsert(raw, rows, &count);
    std::printf("  %-58s %8.1f ms   (%ld rows)\n", "raw prepared insert of the same rows", rawSeconds * 1000.0, count);
    std::printf("  (the raw insert reads no exchange file and checks no duplicate: the import does both)\n");
    std::printf("  ratio import / raw insert: %.1f   target <= 5\n", rawSeconds > 0 ? seconds[0] / rawSeconds : 0.0);
}
} // namespace

QV_BENCH(import)
{
    // The second size is twice the first, so a time that more than doubles shows growth steeper
    // than linear.
    RunImport(workFolder, 10000);
    RunImport(workFolder, 20000);
}
