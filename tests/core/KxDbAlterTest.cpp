/*
 * Runs Access-style ALTER TABLE statements against an SQLite database and checks what survives the
 * rebuild of a table: rows, indexes, views, the Id counter and foreign keys. Each test gets a new
 * file with a parent and a child table from SetUp. Exec is for statements that must succeed, Try
 * for those that may be refused, and Value reads back one answer as text for comparison.
 */
#include "core/db/KxDb.h"
#include "core/db/KxDbFiles.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

class KxDbAlterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const wxString path = wxString::FromUTF8(dir.File("Alter.mdb"));
        wxString error;
        ASSERT_TRUE(KxDbCreateFile(path, error));
        CString openError;
        ASSERT_TRUE(connection.Open("Data Source=" + path + ";", openError)) << openError;
        // The order matters: Parent must exist before Child refers to it. Deleting Id 3 leaves the
        // counter ahead of the highest row, which a rebuild could easily lose.
        for (const char* sql :
             {"CREATE TABLE Parent(Id AUTOINCREMENT PRIMARY KEY NOT NULL,Name TEXT(20) UNIQUE NOT NULL,Note TEXT(10))",
              "CREATE TABLE Child(Id AUTOINCREMENT PRIMARY KEY NOT NULL,ParentId INTEGER,Pos BYTE,"
              "CONSTRAINT FKChildParent FOREIGN KEY(ParentId) REFERENCES Parent(Id) ON DELETE CASCADE)",
              "CREATE INDEX IXChildPos ON Child (Pos)",
              "CREATE VIEW V_Parent (Id,Short) AS SELECT Id,LEFT(Name,2) FROM Parent",
              "INSERT INTO Parent(Name,Note) VALUES('Alpha',NULL)", "INSERT INTO Parent(Name,Note) VALUES('Beta','b')",
              "INSERT INTO Parent(Name,Note) VALUES('Gamma','g')", "DELETE FROM Parent WHERE Id=3",
              "INSERT INTO Child(ParentId,Pos) VALUES(1,1)", "INSERT INTO Child(ParentId,Pos) VALUES(2,2)"})
            Exec(sql);
    }
    // A failed ASSERT leaves only this helper; the calling test goes on with its next line.
    void Exec(const CString& sql) { ASSERT_TRUE(CKxDbCommand::ExecuteDirect(&connection, sql)) << sql; }
    bool Try(const CString& sql)
    {
        MessageBoxRecorder boxes;
        return CKxDbCommand::ExecuteDirect(&connection, sql);
    }
    CString Value(const CString& sql)
    {
        CKxDbCommand cmd(&connection, sql);
        CKxDbRecordset* rs = cmd.ExecuteWithResult();
        // Stands for a query without a row, so that it differs from a count of 0 or an empty text.
        CString text = "<none>";
        if (rs->HasRecord())
            rs->FillValueString(0, text);
        return text;
    }
    // Declared before the connection and so destroyed after it; the directory outlasts the
    // connection that uses a file in it.
    TempDir dir;
    CKxDbConnection connection;
};

TEST_F(KxDbAlterTest, RebuildKeepsRowsIndexesViewsCounterAndChildren)
{
    // Alpha starts with a NULL note, which would make the NOT NULL below fail.
    Exec("UPDATE Parent SET Note='a' WHERE Id=1");
    Exec("ALTER TABLE Parent ALTER COLUMN Note TEXT(10) WITH COMPRESSION NOT NULL");
    // The children of a rebuilt parent stay, even with keys on.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM Child"), "2");
    EXPECT_EQ(Value("SELECT Short FROM V_Parent WHERE Id=2"), "Be");
    EXPECT_FALSE(Try("INSERT INTO Parent(Name,Note) VALUES('beta','x')")); // unique, case folded
    EXPECT_FALSE(Try("INSERT INTO Parent(Name) VALUES('Delta')")); // now NOT NULL
    // The two refused inserts above have used up no number, so this row gets 4.
    Exec("INSERT INTO Parent(Name,Note) VALUES('Delta','d')");
    EXPECT_EQ(Value("SELECT Id FROM Parent WHERE Name='Delta'"), "4"); // 3 is never used again
    Exec("ALTER TABLE Child ALTER COLUMN Pos BYTE NOT NULL");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM sqlite_master WHERE name='IXChildPos'"), "1");
    EXPECT_FALSE(Try("INSERT INTO Child(ParentId,Pos) VALUES(1,300)")); // BYTE check kept
    // Keys are still checked after the rebuild.
    EXPECT_FALSE(Try("INSERT INTO Child(ParentId,Pos) VALUES(99,1)"));
}

// The rows build on each other and must keep their order. The orphan with ParentId 99 gets in only
// because the key was dropped before; it then blocks the new key, and once it is deleted the same
// statement succeeds.
TEST_F(KxDbAlterTest, StatementsAndWhatTheyRefuse)
{
    const struct
    {
        const char* sql;
        bool ok;
        // Also run after a refused statement, where it shows that nothing was changed halfway. The
        // last row, for instance, still finds one parent without a Code, since 'abc' counts as
        // equal to 'ABC'.
        const char* check; // a query after the statement
        const char* expected; // its answer
    } cases[] = {
        // Data that breaks the new rule: refused, table as before.
        {"ALTER TABLE Parent ALTER COLUMN Note TEXT(10) NOT NULL", false,
         "SELECT COUNT(*) FROM Parent WHERE Note IS NULL", "1"},
        {"ALTER TABLE Parent ALTER COLUMN Missing INTEGER", false, "SELECT COUNT(*) FROM Parent", "2"},
        {"ALTER TABLE Child DROP CONSTRAINT FKChildParent", true,
         "SELECT COUNT(*) FROM pragma_foreign_key_list('Child')", "0"},
        {"INSERT INTO Child(ParentId,Pos) VALUES(99,3)", true, "SELECT COUNT(*) FROM Child", "3"},
        // A key the data violates is refused.
        {"ALTER TABLE Child ADD CONSTRAINT FKChildParent FOREIGN KEY(ParentId) REFERENCES Parent(Id)", false,
         "SELECT COUNT(*) FROM pragma_foreign_key_list('Child')", "0"},
        {"DELETE FROM Child WHERE ParentId=99", true, "SELECT COUNT(*) FROM Child", "2"},
        {"ALTER TABLE Child ADD CONSTRAINT FKChildParent FOREIGN KEY(ParentId) REFERENCES Parent(Id)", true,
         "SELECT COUNT(*) FROM pragma_foreign_key_list('Child')", "1"},
        // A dropped column takes its index along.
        {"ALTER TABLE Child DROP COLUMN Pos", true, "SELECT COUNT(*) FROM sqlite_master WHERE name='IXChildPos'", "0"},
        {"ALTER TABLE Parent ADD COLUMN Code TEXT(3) WITH COMPRESSION UNIQUE", true,
         "SELECT COUNT(*) FROM pragma_index_list('Parent') WHERE [unique]=1", "2"},
        {"UPDATE Parent SET Code='ABC' WHERE Id=1", true, "SELECT Code FROM Parent WHERE Id=1", "ABC"},
        {"UPDATE Parent SET Code='abc' WHERE Id=2", false, "SELECT COUNT(*) FROM Parent WHERE Code IS NULL", "1"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Try(c.sql), c.ok) << c.sql;
        EXPECT_EQ(Value(c.check), c.expected) << c.sql;
    }
    // Inside a transaction with keys checked, a rebuild is refused.
    CKxDbSavepoint savepoint(&connection);
    EXPECT_FALSE(Try("ALTER TABLE Parent ALTER COLUMN Note TEXT(20)"));
    savepoint.Rollback();
}
