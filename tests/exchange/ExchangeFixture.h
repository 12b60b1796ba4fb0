// Fixture of the import tests: the source logbook of LogFixture, exchange
// files written by the logbook's own export, and a second logbook to import
// into; a dump of every data table by content with ids replaced by the names
// of what they point to.
#pragma once

#include "model/LogFixture.h"

#include "core/base/KxProgress.h"
#include "core/xml/KxXMLFile.h"
#include "model/DocExport.h"
#include "core/text/Translator.h"
#include "exchange/ImportInfo.h"

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

// The first column of the first row, as SQLite itself gives it as text.
inline std::string StoredText(const std::string& file, const std::string& sql)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    KxDbRegisterFunctions(db);
    sqlite3_stmt* st = nullptr;
    std::string result = "<none>";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW &&
        sqlite3_column_text(st, 0))
        result = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return result;
}

class ExchangeFixture : public LogFixture
{
protected:
    void SetUp() override
    {
        LogFixture::SetUp();
        CTranslator::SetLanguage(CTranslator::English);
    }

    // The exchange file of the current document, written by the logbook's
    // XML export; the values it wrote with blanks in place of characters
    // XML cannot hold.
    static std::vector<KxXmlReplacement> ExportTo(CQuillavenDoc* document, const std::string& file)
    {
        class Progress : public IKxProgress
        {
        public:
            void SetText(const CString&) override {}
            void SetStatus(const CString&, int) override {}
            void SetPos(int) override {}
            void SetRange(int, int, bool) override {}
            bool IsRunning() override { return true; }
            int MessageBox(const CString&, UINT, UINT) override { return IDOK; }
        };
        XmlExportParams params;
        params.Path = wxString::FromUTF8(file);
        Progress progress;
        QvApp::SetDocument(document);
        EXPECT_TRUE(QvExportXml(document, params, &progress));
        return params.Replaced;
    }

    static std::string ReadAll(const std::string& file)
    {
        std::ifstream in(file, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    static void WriteAll(const std::string& file, const std::string& bytes)
    {
        std::ofstream out(file, std::ios::binary);
        out << bytes;
    }

    // A new logbook with its settings row; the data model reaches it.
    std::unique_ptr<CQuillavenDoc> NewLogbook(const std::string& name)
    {
        const CString file = wxString::FromUTF8(dir.File(name));
        EXPECT_TRUE(CQuillavenDoc::CreateDatabase(file));
        auto target = std::make_unique<CQuillavenDoc>();
        CString error;
        EXPECT_TRUE(target->GetConnection()->Open(CQuillavenDoc::ConnectionStringOf(file), error)) << error;
        QvApp::SetDocument(target.get());
        target->GetSettings()->Load(target->GetConnection());
        EXPECT_TRUE(target->GetSettings()->Save(target->GetConnection()));
        target->GetSettings()->Load(target->GetConnection());
        return target;
    }

    // The current document's logbook (with its write-ahead log) copied into
    // folder as "Logbook.mdb", and the document opened on that copy with its
    // settings. Empty when it is, else what went wrong.
    std::string ReopenCopyIn(const std::string& folder, std::string& logbook)
    {
        CString error;
        doc->GetConnection()->Close();
        logbook = folder + "/Logbook.mdb";
        std::error_code copied;
        for (const char* side : {"", "-wal"})
            if (std::filesystem::exists(std::string(path.utf8_str()) + side))
                std::filesystem::copy_file(std::string(path.utf8_str()) + side, logbook + side, copied);
        if (copied)
            return "not copied: " + copied.message();
        if (!doc->GetConnection()->Open(CQuillavenDoc::ConnectionStringOf(wxString::FromUTF8(logbook.c_str())), error))
            return "not opened: " + std::string(error.utf8_str());
        doc->GetSettings()->Load(doc->GetConnection());
        return std::string();
    }

    static CImportOptions AllKinds() { return CImportOptions(true, true, true, true, true, true, true, true, true, 0); }

    // Imports a file or bytes into the current document with every kind.
    static bool Import(CQuillavenDoc* target, const std::string& source, bool isFile, CImportOptions& options,
                       CString& error)
    {
        QvApp::SetDocument(target);
        return QvImportExchange(target, source, isFile, &options, nullptr, error);
    }

    static std::string Counts(const CImportOptions& options)
    {
        std::string text;
        for (int kind = 0; kind < KindCount; ++kind)
        {
            const CImportCount& c = options.Counts[kind];
            text += std::string(kind ? " " : "") + QvImportSectionName(kind) + ":" + std::to_string(c.Read) + "/" +
                    std::to_string(c.New) + "/" + std::to_string(c.Changed);
        }
        return text;
    }

    // Every data table by content: one sorted line per row, ids that point
    // to other rows replaced by the key of that row, and the columns that
    // belong to one logbook only (Id, IsChanged, ForeignId) left out.
    static std::map<std::string, std::vector<std::string>> Dump(const std::string& file,
                                                                const std::vector<std::string>& skip = {})
    {
        sqlite3* db = nullptr;
        EXPECT_EQ(SQLITE_OK, sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr));
        KxDbRegisterFunctions(db);
        const std::map<std::string, std::string> keys = {
            {"AircraftId", "(SELECT TailNumber FROM Aircraft WHERE Id=%)"},
            {"TypeId", "(SELECT Name FROM Type WHERE Id=%)"},
            {"PilotId", "(SELECT Name FROM Person WHERE Id=%)"},
            {"CoPilotId", "(SELECT Name FROM Person WHERE Id=%)"},
            {"PersonId", "(SELECT Name FROM Person WHERE Id=%)"},
            {"AirfieldFromId", "(SELECT Name FROM Airfield WHERE Id=%)"},
            {"AirfieldToId", "(SELECT Name FROM Airfield WHERE Id=%)"},
            {"LogId", "(SELECT TakeOffTime||'/'||OffBlockTime FROM Log WHERE Id=%)"},
            {"CostId", "(SELECT CostDate||'/'||CostValue||'/'||Comment FROM Cost WHERE Id=%)"},
        };
        std::map<std::string, std::vector<std::string>> dump;
        for (const char* table : {"Airfield", "Type", "Aircraft", "Person", "Cost", "CostPerson", "Log", "LogPax",
                                  "AircraftLog", "Event", "Comment"})
        {
            std::vector<std::string> columns;
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db, (std::string("PRAGMA table_info(") + table + ")").c_str(), -1, &st, nullptr);
            while (sqlite3_step(st) == SQLITE_ROW)
            {
                std::string column = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
                const std::string qualified = std::string(table) + "." + column;
                if (column == "Id" || column == "IsChanged" || column == "ForeignId" ||
                    std::find(skip.begin(), skip.end(), qualified) != skip.end())
                    continue;
                auto key = keys.find(column);
                if (key != keys.end())
                {
                    std::string expr = key->second;
                    expr.replace(expr.find('%'), 1, std::string(table) + "." + column);
                    column = expr;
                }
                columns.push_back("quote(" + column + ")");
            }
            sqlite3_finalize(st);
            std::string sql = "SELECT ";
            for (size_t i = 0; i < columns.size(); ++i)
                sql += (i ? "||'|'||" : "") + columns[i];
            sql += std::string(" FROM ") + table;
            std::vector<std::string>& rows = dump[table];
            EXPECT_EQ(SQLITE_OK, sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr)) << sqlite3_errmsg(db);
            while (sqlite3_step(st) == SQLITE_ROW)
                rows.push_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            sqlite3_finalize(st);
            std::sort(rows.begin(), rows.end());
        }
        sqlite3_close(db);
        return dump;
    }

    // Rows of all data tables together.
    static long TotalRows(const std::string& file)
    {
        long total = 0;
        for (const auto& [table, rows] : Dump(file))
            total += static_cast<long>(rows.size());
        return total;
    }
};
