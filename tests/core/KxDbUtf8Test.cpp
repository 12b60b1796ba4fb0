// The bytes a text is stored as, read back by SQLite itself: bound values
// (short and long) and literals in a statement alike.
#include "core/db/KxDb.h"
#include "core/db/KxDbFiles.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <string>

namespace {
std::string Hex(const std::string& bytes)
{
    std::string out;
    char b[4];
    for (unsigned char c : bytes)
    {
        std::snprintf(b, sizeof b, "%02X ", c);
        out += b;
    }
    return out;
}
} // namespace

// Every character is stored as it stands, surrogate halves one by one (a
// text reads back as it was), and a number beyond the code points as U+FFFD
// with the rest of the text kept; a literal in a statement as a bound value.
TEST(KxDbText, IsStoredAsItStandsBoundOrInAStatement)
{
    struct Case
    {
        const char* what;
        std::wstring text;
        std::string stored;
    };
    const Case cases[] = {
        {"plain", L"\u00FC\u20AC\U0001F600", "\xC3\xBC\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {"two halves in order", std::wstring(L"a") + wchar_t(0xD83D) + wchar_t(0xDE00) + L"z",
         "a\xED\xA0\xBD\xED\xB8\x80z"},
        {"a half alone", std::wstring(L"a") + wchar_t(0xD83D) + L"z", "a\xED\xA0\xBDz"},
        {"beyond the code points", std::wstring(L"Remark ") + wchar_t(0x110000) + L" kept", "Remark \xEF\xBF\xBD kept"},
    };
    TempDir dir;
    const std::string path = dir.File("Text.mdb");
    wxString error;
    ASSERT_TRUE(KxDbCreateFile(wxString::FromUTF8(path.c_str()), error)) << error;
    CKxDbConnection db;
    CString openError;
    ASSERT_TRUE(
        db.Open("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + wxString::FromUTF8(path.c_str()) + ";", openError))
        << openError;
    MessageBoxRecorder boxes;
    ASSERT_TRUE(
        CKxDbCommand(&db, "CREATE TABLE T(Id AUTOINCREMENT PRIMARY KEY NOT NULL, How TEXT(10), M MEMO)").Execute());
    // A long text goes into a buffer of its own: its start tells it apart.
    const std::wstring longStart(70000, L'x');
    CKxDbPreparedCommand insert(&db, "INSERT INTO T(How,M) VALUES(?,?)");
    for (const Case& c : cases)
    {
        insert.BindString(1, "bound", false);
        insert.BindString(2, wxString(c.text), false);
        ASSERT_TRUE(insert.Execute()) << c.what;
        insert.BindString(1, "long", false);
        insert.BindString(2, wxString(longStart + c.text), false);
        ASSERT_TRUE(insert.Execute()) << c.what;
        ASSERT_TRUE(CKxDbCommand(&db, "INSERT INTO T(How,M) VALUES('literal'," +
                                          CKxDbHelper::FormatString(wxString(c.text), false) + ")")
                        .Execute())
            << c.what;
    }
    db.Close();

    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(raw, "SELECT How, CAST(M AS BLOB) FROM T ORDER BY Id", -1, &stmt, nullptr), SQLITE_OK);
    for (const Case& c : cases)
        for (const std::string how : {"bound", "long", "literal"})
        {
            ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW) << c.what;
            EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), how.c_str());
            std::string stored(static_cast<const char*>(sqlite3_column_blob(stmt, 1)),
                               static_cast<size_t>(sqlite3_column_bytes(stmt, 1)));
            if (how == "long")
            {
                ASSERT_EQ(stored.compare(0, longStart.size(), std::string(longStart.size(), 'x')), 0) << c.what;
                stored.erase(0, longStart.size());
            }
            EXPECT_EQ(Hex(stored), Hex(c.stored)) << c.what << ", " << how;
        }
    sqlite3_finalize(stmt);
    sqlite3_close(raw);
    EXPECT_TRUE(boxes.texts.empty());
}
