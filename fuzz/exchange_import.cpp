// The whole import of an exchange document from outside into a fresh
// logbook, by the road the import wizard takes (every kind of item stored in
// one transaction); afterwards the logbook must still be whole and keep its
// references. The fresh logbook is made once and copied for each input.
#include "FuzzSupport.h"

#include "core/KxDb.h"
#include "exchange/ImportInfo.h"
#include "model/AppAccess.h"
#include "model/QuillavenDoc.h"
#include "model/Settings.h"

#include <sqlite3.h>

#include <filesystem>

namespace {
bool Open(CQuillavenDoc& doc, const std::string& file)
{
    CString error;
    if (!doc.GetConnection()->Open(CQuillavenDoc::ConnectionStringOf(wxString::FromUTF8(file)), error))
        return false;
    QvApp::SetDocument(&doc);
    doc.GetSettings()->Load(doc.GetConnection());
    return true;
}

const std::string& Blank()
{
    static const std::string file = [] {
        const std::string path = fuzz::TempFolder() + "/Blank.mdb";
        if (!CQuillavenDoc::CreateDatabase(wxString::FromUTF8(path)))
            std::abort();
        CQuillavenDoc doc;
        if (!Open(doc, path) || !doc.GetSettings()->Save(doc.GetConnection()))
            std::abort();
        doc.GetConnection()->Close();
        QvApp::SetDocument(nullptr);
        return path;
    }();
    return file;
}

// What SQLite says of a check that lists nothing when all is well.
std::string Answer(const std::string& file, const char* sql)
{
    sqlite3* db = nullptr;
    std::string text;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
    {
        // The logbook's own collation and functions.
        KxDbRegisterFunctions(db);
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK)
            while (sqlite3_step(stmt) == SQLITE_ROW)
                for (int c = 0; c < sqlite3_column_count(stmt); ++c)
                    if (const unsigned char* t = sqlite3_column_text(stmt, c))
                        text += reinterpret_cast<const char*>(t) + std::string(" ");
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return text;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Setup();
    (void)Blank();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string file = fuzz::TempFolder() + "/Logbook.mdb";
    for (const char* side : {"", "-wal", "-shm"})
        std::filesystem::remove(file + side);
    std::filesystem::copy_file(Blank(), file);
    {
        CQuillavenDoc doc;
        if (!Open(doc, file))
            std::abort();
        CImportOptions options(true, true, true, true, true, true, true, true, true, 0);
        CString error;
        (void)QvImportExchange(&doc, std::string(reinterpret_cast<const char*>(data), size), false, &options, nullptr,
                               error);
        doc.GetConnection()->Close();
        QvApp::SetDocument(nullptr);
    }
    if (Answer(file, "PRAGMA integrity_check") != "ok " || !Answer(file, "PRAGMA foreign_key_check").empty())
        std::abort();
    return 0;
}
