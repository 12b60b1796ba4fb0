/*
 * Exercises the database layer on real SQLite files: literal building, value conversion, opening,
 * error reports, recordsets, savepoints, prepared commands, change notes, and the copying and
 * replacing of files. Many tests share a fixture that creates a file in a temporary folder, opens
 * one connection to it and records message box texts, so a failed Execute is checked by the text
 * it left. Statements go in as Jet SQL through command objects, and rows come back through a
 * recordset or a row reader. Where the state of the file itself matters, a test goes round the
 * layer with a raw sqlite3 handle, the sqlite3 program or a forked child that is killed.
 */
#include "core/db/KxDb.h"
#include "core/db/KxDbTracking.h"
#include "core/db/KxDbFiles.h"
#include "core/db/KxDbOpen.h"
#include "core/db/KxDbOrder.h"
#include "support/TempDir.h"

#include <filesystem>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <random>
#include <thread>
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// Literals with umlauts come through here because wxString decodes a plain char pointer by the
// current locale, not as UTF-8.
wxString U(const char* utf8) { return wxString::FromUTF8(utf8); }

wxString ConnectionString(const std::string& path)
{
    // The path goes in unquoted, so this suits paths without a semicolon or a quote; the test of
    // odd file names builds its text with KxDbQuoteValue instead. An empty path gives "Data
    // Source=;", which the test of refused files uses.
    return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + wxString::FromUTF8(path.c_str()) +
           ";Jet OLEDB:Engine Type=5;";
}

// A fresh database file in a temporary folder with one open connection.
class DbTest : public ::testing::Test
{
protected:
    // The file has to be created before the open, since Open refuses a missing file. A failed
    // ASSERT here makes googletest skip the test body, so a test can rely on an open connection.
    void SetUp() override
    {
        path = dir.File("Test.mdb");
        wxString error;
        ASSERT_TRUE(KxDbCreateFile(wxString::FromUTF8(path.c_str()), error)) << error;
        CString openError;
        ASSERT_TRUE(db.Open(ConnectionString(path), openError)) << openError;
    }

    // Runs one statement that is expected to succeed. The ASSERT leaves only this helper, not the
    // calling test, so after a failure the test goes on and later checks may fail as a
    // consequence.
    void Run(const char* sql)
    {
        CKxDbCommand command(&db, U(sql));
        // On failure the last recorded box holds the error report, which is printed below the
        // statement.
        ASSERT_TRUE(command.Execute()) << sql << "\n"
                                       << (boxes.texts.empty() ? "" : boxes.texts.back().utf8_str().data());
    }

    // The first column of the first row.
    COleVariant Value(const char* sql)
    {
        CKxDbCommand command(&db, U(sql));
        CKxDbRecordset* rs = command.ExecuteWithResult();
        // An EXPECT, because ASSERT cannot be used in a function that returns a value. With no
        // row, GetValue below throws a CString and ends the test there.
        EXPECT_TRUE(rs->HasRecord()) << sql;
        // Returned by value, because the command that produced the recordset ends with this
        // function.
        return rs->GetValue(0);
    }

    // Runs a statement that may fail and returns true when it did. It also holds Execute to its
    // reporting rule: one message box for a failure, none for a success. With 2 texts recorded
    // before, a failure must leave 3.
    bool Fails(const char* sql)
    {
        const size_t before = boxes.texts.size();
        CKxDbCommand command(&db, U(sql));
        const bool ok = command.Execute();
        EXPECT_EQ(boxes.texts.size(), before + (ok ? 0 : 1)) << sql;
        return !ok;
    }

    // Members are destroyed in reverse order, so the connection is gone before the folder object
    // that its file lies in. The recorder exists before SetUp runs and so also covers the open.
    TempDir dir;
    std::string path;
    CKxDbConnection db;
    MessageBoxRecorder boxes;
};

// ---------------------------------------------------------------- builders

TEST(KxDbHelper, BuildsLiterals)
{
    // For text, the flag decides whether an empty string becomes NULL or ''. For whole numbers the
    // second argument is the value that stands for NULL, so -1 with -1 gives NULL but 0 with -1
    // gives 0. FormatDouble differs: -1.0 with 1 gives NULL too, and 0.000000001 with 0 is treated
    // like zero. Quotes are doubled inside the outer pair, so two quotes become six. Dates are
    // written month first: 5 March 2024 is #03/05/2024 07:08:09#.
    const struct
    {
        CString got;
        const char* expected;
    } cases[] = {
        {CKxDbHelper::FormatString("", true), "NULL"},
        {CKxDbHelper::FormatString("", false), "''"},
        {CKxDbHelper::FormatString("It's", true), "'It''s'"},
        {CKxDbHelper::FormatString("''", true), "''''''"},
        {CKxDbHelper::FormatString(U("Zürich #1/2/2000# & \\"), false), "'Zürich #1/2/2000# & \\'"},
        {CKxDbHelper::Format(COleDateTime(2024, 3, 5, 7, 8, 9), false), "#03/05/2024 07:08:09#"},
        {CKxDbHelper::Format(COleDateTime(1899, 12, 30, 23, 59, 0), false), "#12/30/1899 23:59:00#"},
        {CKxDbHelper::Format(COleDateTime::Null(), true), "NULL"},
        {CKxDbHelper::FormatInt(-1, -1), "NULL"},
        {CKxDbHelper::FormatInt(0, -1), "0"},
        {CKxDbHelper::FormatInt(-7, 0), "-7"},
        {CKxDbHelper::FormatLong(123456789L, -1), "123456789"},
        {CKxDbHelper::FormatLong(-1L, -1L), "NULL"},
        {CKxDbHelper::FormatDouble(0.0, 0), "NULL"},
        {CKxDbHelper::FormatDouble(0.000000001, 0), "NULL"},
        {CKxDbHelper::FormatDouble(-1.0, 1), "NULL"},
        {CKxDbHelper::FormatDouble(1.5, 0), "1.500000"},
        {CKxDbHelper::FormatDouble(-0.25, -1), "-0.250000"},
        {CKxDbHelper::FormatIntCondition(-1, -1), " IS NULL"},
        {CKxDbHelper::FormatIntCondition(7, -1), "=7"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, U(c.expected));

    // Two kinds of date carry no usable value, the null one and one whose status is invalid. Both
    // are refused when NULL is not allowed.
    COleDateTime invalid;
    invalid.SetStatus(COleDateTime::invalid);
    for (const COleDateTime& bad : {COleDateTime::Null(), invalid})
    {
        try
        {
            CKxDbHelper::Format(bad, false);
            // Reached only when Format returned, which counts as a failure here.
            ADD_FAILURE() << "no throw";
        }
        catch (const CString& text)
        {
            EXPECT_EQ(text, "CKxDbHelper::Format() - NULL is not allowed");
        }
    }
    // With NULL allowed, the invalid date is written as NULL just like the null one.
    EXPECT_EQ(CKxDbHelper::Format(invalid, true), "NULL");
}

// ---------------------------------------------------------------- conversions

enum Getter
{
    // The order matters: kMessages is indexed by these values, so a getter added or moved here
    // needs its text at the same place there.
    Str,
    Chr,
    Int,
    Bool,
    Date,
    Dbl
};

// One row of the conversion table: a variant, the getter to run on it and the result written as
// text, so that results of six different types can stand in one column.
struct ConvCase
{
    COleVariant value;
    Getter getter;
    const char* expected; // nullptr: throws
};

// Runs one getter and returns its result as text. Each output starts with a value of its own, so a
// getter that returned without writing would show up as "unchanged", "?" or 99. A refused
// conversion leaves by the CString the getter throws.
wxString Apply(const COleVariant& v, Getter g)
{
    switch (g)
    {
    case Str:
    {
        CString s = "unchanged";
        KxDbConvert::ToString(v, s);
        return s;
    }
    case Chr:
    {
        wchar_t c = L'?';
        KxDbConvert::ToChar(v, c);
        return wxString(c);
    }
    case Int:
    {
        // The int and the long conversion are checked together and must agree. When ToInt throws,
        // ToLong is not reached.
        int i = 99;
        KxDbConvert::ToInt(v, i, -1);
        long l = 99;
        KxDbConvert::ToLong(v, l, -1);
        EXPECT_EQ(static_cast<long>(i), l);
        return wxString::Format("%d", i);
    }
    case Bool:
    {
        bool b = false;
        KxDbConvert::ToBool(v, b);
        return b ? "true" : "false";
    }
    case Date:
    {
        COleDateTime d(2000, 1, 1, 0, 0, 0);
        KxDbConvert::ToDateTime(v, d);
        // A null date has no calendar form to print, so it gets a word of its own, which the NULL
        // row of the table expects.
        return d.IsNull() ? wxString("null") : d.Format("%Y-%m-%d %H:%M:%S");
    }
    case Dbl:
    {
        double d = 99;
        KxDbConvert::ToDouble(v, d);
        return wxString::Format("%g", d);
    }
    }
    // The enumerators all return above; this covers a value outside the enum.
    return wxString();
}

// One text per getter in the order of the enum, so kMessages[Int] is the Integer text. The test
// compares the thrown message with it exactly, German wording included.
const char* const kMessages[] = {"CKxDbRecordset::FillValue() - Datentyp ist kein CString",
                                 "CKxDbRecordset::FillValue() - Datentyp ist kein TCHAR",
                                 "CKxDbRecordset::FillValue() - Datentyp ist kein Integer",
                                 "CKxDbRecordset::FillValue() - Datentyp ist kein Boolean",
                                 "CKxDbRecordset::FillValue() - Datentyp ist kein DateTime",
                                 "CKxDbRecordset::FillValue() - Datentyp ist kein Double"};

TEST(KxDbConvert, FollowsTheConversionTable)
{
    KxSetLocaleProvider([] { return KxLocale(); }); // German: decimal comma
    // Empty and NULL are different things here: an empty variant converts to text alone, while
    // NULL also gives the caller's substitute for an integer, a null date and 0 for a double.
    const COleVariant empty;
    const COleVariant null = COleVariant::MakeNull();
    const COleVariant i2 = COleVariant::MakeI2(-12);
    const COleVariant i4 = COleVariant::MakeI4(1);
    const COleVariant r4 = COleVariant::MakeR4(2.5f);
    const COleVariant r8 = COleVariant::MakeR8(2.9999996);
    // A currency variant counts ten-thousandths, so -123450 is -12.345, and the German locale set
    // above writes it as "-12,345".
    const COleVariant cy = COleVariant::MakeCurrency(-123450);
    const COleVariant date = COleVariant::MakeDate(COleDateTime(2024, 3, 5, 7, 8, 9).m_dt);
    const COleVariant text = COleVariant::MakeText("x");
    const COleVariant text2 = COleVariant::MakeText("xy");
    // A boolean variant is refused by each getter, ToBool included. Flags are read from integer
    // variants: 1 gives true, and -12 gives false.
    const COleVariant other = COleVariant::MakeBool(true);
    // The rows run by variant kind, with nullptr where the getter has to throw. A real cut to an
    // integer loses its fraction (2.5 gives 2) unless it lies just below the next whole number
    // (2.9999996 gives 3). Integers convert to text, integer and flag but not to double.
    const ConvCase cases[] = {
        {empty, Str, ""},
        {empty, Chr, nullptr},
        {empty, Int, nullptr},
        {empty, Bool, nullptr},
        {empty, Date, nullptr},
        {empty, Dbl, nullptr},
        {null, Str, ""},
        {null, Chr, nullptr},
        {null, Int, "-1"},
        {null, Bool, nullptr},
        {null, Date, "null"},
        {null, Dbl, "0"},
        {i2, Str, "-12"},
        {i2, Chr, nullptr},
        {i2, Int, "-12"},
        {i2, Bool, "false"},
        {i2, Date, nullptr},
        {i2, Dbl, nullptr},
        {i4, Str, "1"},
        {i4, Chr, nullptr},
        {i4, Int, "1"},
        {i4, Bool, "true"},
        {i4, Date, nullptr},
        {i4, Dbl, nullptr},
        {r4, Str, "2.500000e+00"},
        {r4, Chr, nullptr},
        {r4, Int, "2"},
        {r4, Bool, nullptr},
        {r4, Date, nullptr},
        {r4, Dbl, "2.5"},
        {r8, Str, "3.000000e+00"},
        {r8, Chr, nullptr},
        {r8, Int, "3"},
        {r8, Bool, nullptr},
        {r8, Date, nullptr},
        {r8, Dbl, "3"},
        {cy, Str, "-12,345"},
        {cy, Chr, nullptr},
        {cy, Int, nullptr},
        {cy, Bool, nullptr},
        {cy, Date, nullptr},
        {cy, Dbl, nullptr},
        {date, Str, "03 05 24"},
        {date, Chr, nullptr},
        {date, Int, nullptr},
        {date, Bool, nullptr},
        {date, Date, "2024-03-05 07:08:09"},
        {date, Dbl, nullptr},
        {text, Str, "x"},
        {text, Chr, "x"},
        {text, Int, nullptr},
        {text, Bool, nullptr},
        {text, Date, nullptr},
        {text, Dbl, nullptr},
        {text2, Chr, nullptr},
        {other, Str, nullptr},
        {other, Chr, nullptr},
        {other, Int, nullptr},
        {other, Bool, nullptr},
        {other, Date, nullptr},
        {other, Dbl, nullptr},
    };
    // Counted from 1, so the number in a failure message is the position in the table.
    int row = 0;
    for (const ConvCase& c : cases)
    {
        ++row;
        try
        {
            const wxString got = Apply(c.value, c.getter);
            // Getting here means that the getter returned; for a row that expects a throw this is
            // the failure.
            EXPECT_TRUE(c.expected) << "row " << row << " gave " << got.utf8_str().data();
            if (c.expected)
            {
                EXPECT_EQ(got, U(c.expected)) << "row " << row;
            }
        }
        catch (const CString& message)
        {
            // The opposite case: a throw is right only for a row without an expected text, and
            // then the message must be the one of the getter used.
            EXPECT_FALSE(c.expected) << "row " << row << " threw " << message.utf8_str().data();
            EXPECT_EQ(message, kMessages[c.getter]) << "row " << row;
        }
    }
    // The provider set at the start would stay in force after this test, so an empty one replaces
    // it.
    KxSetLocaleProvider({});
}

TEST(KxDbConvert, NudgesRealsToIntegers)
{
    // The conversion cuts toward zero after a small nudge away from zero. So 2.9999996 becomes 3
    // and -2.9999996 becomes -3, while 2.5 stays at 2 and -0.4 becomes 0. The nudge makes up for
    // times and sums that end a hair below a whole number, such as 59.99999999 for 60.
    const struct
    {
        double value;
        int expected;
    } cases[] = {{2.9999996, 3}, {2.5, 2}, {-2.9999996, -3}, {0.0, 0}, {-0.4, 0}, {59.99999999, 60}};
    for (const auto& c : cases)
    {
        int got = 0;
        KxDbConvert::ToInt(COleVariant::MakeR8(c.value), got, -1);
        EXPECT_EQ(got, c.expected) << c.value;
    }
    // A refused value must leave the caller's variable alone, so 5 has to survive both throws.
    // 1e12 is beyond 32 bits, and NAN is no number at all.
    int untouched = 5;
    EXPECT_THROW(KxDbConvert::ToInt(COleVariant::MakeR8(1e12), untouched, -1), CString);
    EXPECT_THROW(KxDbConvert::ToInt(COleVariant::MakeR8(NAN), untouched, -1), CString);
    EXPECT_EQ(untouched, 5);
    // The same 1e12 fits a long, which has 64 bits on this platform.
    long big = 0;
    KxDbConvert::ToLong(COleVariant::MakeR8(1e12), big, -1);
    EXPECT_EQ(big, 1000000000000L);
}

// A damaged logbook cell with an integer outside 32 bits is kept as a real;
// the largest 64-bit integer rounds to 2^63 and must not wrap to a negative id.
TEST_F(DbTest, IntegersBeyondSixtyFourBitsAreNoIntegers)
{
    // Id fixes the reading order: first the largest 64-bit integer, then the smallest, then 2^63 -
    // 1024.
    Run("CREATE TABLE B(Id AUTOINCREMENT PRIMARY KEY NOT NULL, N INTEGER)");
    Run("INSERT INTO B(N) VALUES(9223372036854775807)");
    Run("INSERT INTO B(N) VALUES(-9223372036854775808)");
    Run("INSERT INTO B(N) VALUES(9223372036854774784)");
    CKxDbCommand command(&db, "SELECT N FROM B ORDER BY Id");
    CKxDbRecordset* rs = command.ExecuteWithResult();
    // Both start at 7, which shows after the throws that a refused value was not written.
    long value = 7;
    int small = 7;
    EXPECT_THROW(rs->FillValueLong(0, value, -1), CString);
    EXPECT_THROW(rs->FillValueInt(0, small, -1), CString);
    EXPECT_EQ(value, 7);
    rs->MoveNext();
    rs->FillValueLong(0, value, -1);
    // -2^63 is a power of two and so exact as a real, and it is still inside the range of a long.
    // The upper end has no such luck, which is why the two limits behave differently.
    EXPECT_EQ(value, std::numeric_limits<long>::min());
    rs->MoveNext();
    rs->FillValueLong(0, value, -1); // the largest real below 2^63
    // Reals just below 2^63 lie 1024 apart, so 9223372036854774784 comes back without rounding.
    EXPECT_EQ(value, 9223372036854774784L);
}

// ---------------------------------------------------------------- connection strings

TEST(KxDbConnection, ReadsDataSource)
{
    // The key is matched without regard to case and with blanks around the equals sign dropped. It
    // has to be the whole key, so "Extended Data Source" does not count. A quoted value may
    // contain a semicolon, and a text without the key gives an empty path.
    const struct
    {
        const char* text;
        const char* source;
    } cases[] = {
        {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/a/b c.mdb;Jet OLEDB:Engine Type=5;", "/a/b c.mdb"},
        {"Microsoft.ACE.OLEDB.12.0;Data Source=/x.mdb;Jet OLEDB:Engine Type=5;", "/x.mdb"},
        {"data source = /y.mdb ", "/y.mdb"},
        {"Data Source=\"/p;q.mdb\";Mode=Read", "/p;q.mdb"},
        {"Extended Data Source=/no.mdb", ""},
        {"DSN=x;UID=y;PWD=z;", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CKxDbConnection::GetDataSource(c.text), U(c.source)) << c.text;

    // Any path the file system allows comes back whole from the text the
    // callers build, also a file of this name opened through it.
    TempDir dir;
    // The names hold what could end or mislead the parsing of the value: semicolons, the key
    // itself, both kinds of quote, and blanks at either end that trimming would lose.
    for (const char* name : {"a;b.mdb", "Data Source=x;.mdb", "q\"uote;'s.mdb", " lead", "trail ", "\"", "semi;"})
    {
        const wxString path = U((dir.Path() + "/" + name).c_str());
        const wxString text =
            "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + KxDbQuoteValue(path) + ";Jet OLEDB:Engine Type=5;";
        // The round trip: what KxDbQuoteValue wrote, GetDataSource must read back unchanged.
        EXPECT_EQ(CKxDbConnection::GetDataSource(text), path) << text;
        wxString error;
        ASSERT_TRUE(KxDbCreateFile(path, error)) << error;
        CKxDbConnection db;
        CString openError;
        EXPECT_TRUE(db.Open(text, openError)) << text << "\n" << openError;
    }
    // A path that needs no quotes is passed through as it is, so ordinary connection strings keep
    // their plain form.
    EXPECT_EQ(KxDbQuoteValue("/plain/Logbook.mdb"), "/plain/Logbook.mdb");
}

// ---------------------------------------------------------------- bad files

TEST(KxDbConnection, RefusesFilesThatAreNoDatabase)
{
    TempDir dir;
    // Writes the bytes to a file in the folder and returns its path, so that the table below can
    // create its files in place. The stream is a temporary, so the file is closed before the path
    // is returned.
    auto write = [&](const std::string& name, const std::string& bytes) {
        std::ofstream(dir.File(name), std::ios::binary) << bytes;
        return dir.File(name);
    };
    std::string random(4096, '\0');
    // A fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 gen(42);
    for (char& c : random)
        c = static_cast<char>(gen());
    std::string jet(4096, '\0');
    // The length is passed along because the literal contains zero bytes, which would end it early
    // as a C string: 4 bytes and the 15 letters of the name make 19.
    jet.replace(0, 19, std::string("\x00\x01\x00\x00Standard Jet DB", 19));

    // This one is a proper database, so its file mode is what leads to the refusal.
    std::string readOnly = dir.File("ReadOnly.mdb");
    wxString error;
    ASSERT_TRUE(KxDbCreateFile(wxString::FromUTF8(readOnly.c_str()), error));
    ::chmod(readOnly.c_str(), 0444);
    ::mkdir(dir.File("Folder.mdb").c_str(), 0700);

    // The reason is a part of the report text, searched for below. The last row has an empty path
    // and so tests a connection string that names no file.
    const struct
    {
        std::string path;
        const char* reason;
    } cases[] = {
        {write("Empty.mdb", ""), "The file is empty"},
        {write("Random.mdb", random), "file is not a database"},
        {write("Text.mdb", "Hello, this is a text file and no database at all."), "file is not a database"},
        {write("Jet.mdb", jet), "Microsoft Access (Jet) database"},
        {readOnly, "The file is read-only"},
        {dir.File("Missing.mdb"), "The file does not exist"},
        {dir.File("Folder.mdb"), "This is not a file"},
        {"", "names no database file"},
    };
    for (const auto& c : cases)
    {
        CKxDbConnection db;
        // Filled beforehand to show that Open replaces the text instead of appending to it: the
        // report has to stand at the very start.
        CString text = "old text";
        EXPECT_FALSE(db.Open(ConnectionString(c.path), text)) << c.path;
        EXPECT_FALSE(db.IsOpen());
        EXPECT_TRUE(text.StartsWith("*** ADO ERROR CONDITION ***\n\tNumber ")) << text.utf8_str().data();
        EXPECT_NE(text.Find(c.reason), wxNOT_FOUND) << text.utf8_str().data();
    }
    // Nothing was written into the refused files.
    std::ifstream in(dir.File("Random.mdb"), std::ios::binary);
    // The extra parentheses around the first iterator keep the line from being read as the
    // declaration of a function.
    std::string back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(back, random);
    EXPECT_FALSE(std::ifstream(dir.File("Random.mdb-wal")).good());
}

TEST_F(DbTest, OpensWithForeignKeysAndWriteAheadJournal)
{
    EXPECT_TRUE(db.IsOpen());
    // SQLite keeps foreign_keys and synchronous per connection and not in the file, so the layer
    // has to set them at each open.
    EXPECT_EQ(Value("PRAGMA foreign_keys").lVal, 1);
    EXPECT_EQ(Value("PRAGMA journal_mode").strVal, "wal");
    EXPECT_EQ(Value("PRAGMA synchronous").lVal, 1); // NORMAL
    EXPECT_TRUE(db.GetConnection()->IsWal());
    // Serialized: a worker's statements and the main thread's never meet
    // inside SQLite.
    EXPECT_NE(sqlite3_db_mutex(db.GetConnection()->Handle()), nullptr);
    db.Close();
    EXPECT_FALSE(db.IsOpen());
    // After a close the reference is empty, so code that fetches the session anew can see that
    // there is none.
    EXPECT_FALSE(db.GetConnection());
    db.Close(); // twice is harmless
}

// ---------------------------------------------------------------- errors

TEST_F(DbTest, EachThreadReadsItsOwnErrors)
{
    // One session is shared by two threads. Its error list is kept per thread, so a worker's
    // failure does not appear in the report of the main thread.
    KxDbConnectionRef session = db.GetConnection();
    session->ClearErrors();
    EXPECT_FALSE(session->Run("SELECT * FROM Missing", nullptr));
    std::vector<KxDbError> workerErrors;
    std::thread worker([&] {
        workerErrors = session->Errors(); // none of its own
        EXPECT_FALSE(session->Run("SELECT X FROM Nowhere", nullptr));
        workerErrors = session->Errors();
        // The worker clears its own list. The main thread's entry for Missing must survive this,
        // which the last checks confirm.
        session->ClearErrors();
    });
    // The join comes before the list is read, because the worker writes to workerErrors until it
    // ends.
    worker.join();
    ASSERT_EQ(workerErrors.size(), 1u);
    EXPECT_NE(workerErrors[0].description.Find("Nowhere"), wxNOT_FOUND) << workerErrors[0].description;
    const std::vector<KxDbError> mine = session->Errors();
    ASSERT_EQ(mine.size(), 1u);
    EXPECT_NE(mine[0].description.Find("Missing"), wxNOT_FOUND);
}

TEST_F(DbTest, ExecuteShowsTheErrorReport)
{
    CKxDbCommand command(&db, "DELETE FROM Nope");
    EXPECT_FALSE(command.Execute());
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.styles[0], MB_OK);
    // The whole report is compared, tabs and blank fields included, since callers show it as it
    // is. Number and NativeError are both 1, SQLite's general error code.
    const wxString expected = "*** ADO ERROR CONDITION ***\n"
                              "\tNumber 1\n"
                              "\t\tDescription = no such table: Nope\n"
                              "\t\tSource      = SQLite\n"
                              "\t\tHelpFile    = \n"
                              "\t\tHelpContext = 0\n"
                              "\t\tNativeError = 1\n"
                              "\t\tSQLState    = 42000\n";
    EXPECT_EQ(boxes.texts[0], expected);

    // A refused row names SQLite's extended code in hexadecimal.
    Run("CREATE TABLE T(Id AUTOINCREMENT PRIMARY KEY NOT NULL,Name TEXT(10) UNIQUE NOT NULL)");
    // 'a' and then 'A' collide because the UNIQUE column compares text without regard to case.
    Run("INSERT INTO T(Name) VALUES('a')");
    EXPECT_TRUE(Fails("INSERT INTO T(Name) VALUES('A')"));
    // The extended code for a broken UNIQUE rule is 2067, which is 813 in hexadecimal: 0x13 for a
    // constraint in the low byte and 8 above it for the kind of constraint.
    EXPECT_TRUE(boxes.texts.back().StartsWith("*** ADO ERROR CONDITION ***\n\tNumber 813\n"));
    EXPECT_NE(boxes.texts.back().Find("UNIQUE constraint failed: T.Name"), wxNOT_FOUND);
    EXPECT_NE(boxes.texts.back().Find("SQLState    = 23000"), wxNOT_FOUND);

    // The report of a connection without errors is its first line.
    Run("SELECT 1");
    // The successful SELECT emptied the error list, so the report appended here is the heading
    // alone.
    CString text;
    CKxDbHelper::AppendAdoErrors(db.GetConnection(), text);
    EXPECT_EQ(text, "*** ADO ERROR CONDITION ***\n");
    text.clear();
    // Without a connection not even the heading is added.
    CKxDbHelper::AppendAdoErrors(KxDbConnectionRef(), text);
    EXPECT_EQ(text, "");
}

TEST_F(DbTest, ExecuteWithResultThrowsStatementAndReport)
{
    // Unlike Execute, a query that fails shows no box. It throws one text that holds a heading,
    // the statement and the same report, and leaves the showing to the caller.
    CKxDbCommand command(&db, "SELECT * FROM Nope");
    try
    {
        command.ExecuteWithResult();
        FAIL() << "no throw";
    }
    catch (const CString& text)
    {
        // Wide literals, because the heading contains an umlaut.
        EXPECT_TRUE(
            text.StartsWith(L"KxDbCommand::ExecuteWithResult() - Ungültiges Statement\n\nSELECT * FROM Nope\n\n"
                            L"*** ADO ERROR CONDITION ***\n\tNumber 1\n\t\tDescription = no such table: Nope\n"))
            << text.utf8_str().data();
    }
    // The error went out by the throw and must not have been shown as well.
    EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(DbTest, RefusesWhatCannotRun)
{
    Run("CREATE TABLE T(A INTEGER)");
    // One statement per command: the second is not run.
    EXPECT_TRUE(Fails("DELETE FROM T; DROP TABLE T"));
    EXPECT_NE(boxes.texts.back().Find("Only one statement"), wxNOT_FOUND);
    // A trailing semicolon and blanks after it still make one statement.
    Run("INSERT INTO T(A) VALUES(1);  ");
    // A malformed date literal is refused before SQLite sees it.
    EXPECT_TRUE(Fails("INSERT INTO T(A) VALUES(#13/13/2024#)"));
    EXPECT_NE(boxes.texts.back().Find("Invalid date literal: #13/13/2024#"), wxNOT_FOUND);
    // Of the statements above just the plain INSERT stored a row, and the table is still there, so
    // neither refused text had an effect.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM T").lVal, 1);
    // A closed connection runs nothing and says so.
    db.Close();
    EXPECT_TRUE(Fails("DELETE FROM T"));
    EXPECT_NE(boxes.texts.back().Find("The database connection is not open."), wxNOT_FOUND);
    // On the closed connection both ways of running report the same state in their own manner:
    // Execute by a box, ExecuteWithResult by a throw.
    CKxDbCommand command(&db, "SELECT 1");
    EXPECT_THROW(command.ExecuteWithResult(), CString);
}

// ---------------------------------------------------------------- stored values

TEST_F(DbTest, RecordsetReportsKindsByDeclaredType)
{
    // One column for each declared type in use. The kind a recordset reports follows this
    // declaration and not just how SQLite holds the value.
    Run("CREATE TABLE K(I INTEGER, S SMALLINT, B BYTE, D DOUBLE, W DATETIME, T TEXT(10), M MEMO)");
    Run("INSERT INTO K VALUES(-5, 7, 255, 1.25, #03/05/2024 07:08:09#, '42', '007')");
    Run("INSERT INTO K VALUES(NULL, NULL, NULL, NULL, NULL, NULL, NULL)");
    // 3000000000 is above 2147483647, the largest 32-bit integer, and the time alone has no day.
    // Both are read back in the third row.
    Run("INSERT INTO K(I, D, W) VALUES(3000000000, 2, #07:30:00#)");
    // Besides the table's seven columns, five computed ones are read, which have no declared type
    // of their own: two window functions, a real, a text and NULL.
    CKxDbCommand command(&db, "SELECT I, S, B, D, W, T, M, COUNT(*) OVER (), MAX(W) OVER (), 1.5, 'x', NULL FROM K");
    CKxDbRecordset* rs = command.ExecuteWithResult();
    ASSERT_EQ(rs->GetColumnCount(), 12);
    // The kinds expected in the first row. BYTE and SMALLINT are widened to VT_I4, and MAX(W) is
    // still a date although it is computed.
    const unsigned short row1[] = {VT_I4,   VT_I4, VT_I4,   VT_R8, VT_DATE, VT_BSTR,
                                   VT_BSTR, VT_I4, VT_DATE, VT_R8, VT_BSTR, VT_NULL};
    for (int c = 0; c < 12; ++c)
        EXPECT_EQ(rs->GetValue(c).vt, row1[c]) << "column " << c;
    EXPECT_EQ(rs->GetValue(2).lVal, 255);
    EXPECT_EQ(rs->GetValue(5).strVal, "42");
    EXPECT_EQ(rs->GetValue(6).strVal, "007"); // MEMO keeps text as typed
    COleDateTime when;
    rs->FillValueDateTime(4, when);
    EXPECT_EQ(when, COleDateTime(2024, 3, 5, 7, 8, 9));
    rs->MoveNext();
    // Just the first seven columns: the second row is NULL in the table's own columns, while most
    // of the computed ones still have values.
    for (int c = 0; c < 7; ++c)
        EXPECT_EQ(rs->GetValue(c).vt, VT_NULL) << "column " << c;
    rs->MoveNext();
    // A value that does not fit VT_I4 is given as a real instead of being cut to 32 bits.
    EXPECT_EQ(rs->GetValue(0).vt, VT_R8); // beyond 32 bits
    EXPECT_EQ(rs->GetValue(3).vt, VT_R8);
    rs->FillValueDateTime(4, when);
    // A time without a day falls on 30 December 1899, day zero of automation dates, so the number
    // is the fraction of a day alone: 7.5 hours / 24 = 0.3125.
    EXPECT_EQ(when, COleDateTime(1899, 12, 30, 7, 30, 0));
    EXPECT_DOUBLE_EQ(when.m_dt, 7.5 / 24);
    rs->MoveNext();
    EXPECT_FALSE(rs->HasRecord());
    // Past the last row a read throws, so loops have to ask HasRecord first.
    EXPECT_THROW(rs->GetValue(0), CString);
    rs->MoveNext(); // past the end stays at the end
    EXPECT_FALSE(rs->HasRecord());

    // SQLite has no date type: the value lies in the file as text, and the declared DATETIME makes
    // it a date on reading. In the third query W is part of an expression, so the plain text
    // shows.
    EXPECT_EQ(Value("SELECT typeof(W) FROM K WHERE I=-5").strVal, "text");
    EXPECT_EQ(Value("SELECT W FROM K WHERE I=-5").vt, VT_DATE);
    EXPECT_EQ(Value("SELECT '[' || W || ']' FROM K WHERE I=-5").strVal, "[2024-03-05 07:08:09]");
}

TEST_F(DbTest, GettersReadTheCurrentRow)
{
    Run("CREATE TABLE G(Id AUTOINCREMENT PRIMARY KEY NOT NULL, N INTEGER, F BYTE, X DOUBLE, C TEXT(1), T MEMO)");
    Run("INSERT INTO G(N, F, X, C, T) VALUES(42, 1, 2.9999996, 'x', 'It''s')");
    Run("INSERT INTO G(N, F, X, C, T) VALUES(NULL, 2, NULL, NULL, NULL)");
    // Column numbers in the getters below count from 0 in the order of this list, not in the order
    // of the table.
    CKxDbCommand command(&db, "SELECT N, F, X, C, T, Id FROM G ORDER BY Id");
    CKxDbRecordset* rs = command.ExecuteWithResult();
    int n = 0;
    bool flag = false;
    double x = 0;
    wchar_t c = 0;
    CString t;
    rs->FillValueInt(0, n, -1);
    rs->FillValue(1, flag);
    rs->FillValueDouble(2, x);
    rs->FillValueChar(3, c);
    rs->FillValueString(4, t);
    EXPECT_EQ(n, 42);
    EXPECT_TRUE(flag);
    EXPECT_DOUBLE_EQ(x, 2.9999996);
    EXPECT_EQ(c, L'x');
    EXPECT_EQ(t, "It's");
    // An integer read from the DOUBLE column follows the nudging rule: 2.9999996 gives 3.
    rs->FillValueInt(2, n, -1);
    EXPECT_EQ(n, 3);
    rs->FillValueString(0, t);
    EXPECT_EQ(t, "42");
    try
    {
        // A text column is no integer, and the refused read must leave n at the 3 from before.
        rs->FillValueInt(4, n, -1);
        FAIL();
    }
    catch (const CString& message)
    {
        EXPECT_EQ(message, "CKxDbRecordset::FillValue() - Datentyp ist kein Integer");
    }
    EXPECT_EQ(n, 3);

    rs->MoveNext();
    // For NULL the integer getter writes the caller's substitute, so the same cell gives first -1
    // and then 0.
    rs->FillValueInt(0, n, -1);
    EXPECT_EQ(n, -1);
    rs->FillValueInt(0, n, 0);
    EXPECT_EQ(n, 0);
    // The stored 2 is not a true flag.
    rs->FillValueBool(1, flag);
    EXPECT_FALSE(flag);
    // NULL becomes 0 for a double and an empty string for a text, but a character and a flag have
    // no value for it and throw.
    rs->FillValueDouble(2, x);
    EXPECT_EQ(x, 0.0);
    rs->FillValueString(4, t);
    EXPECT_EQ(t, "");
    EXPECT_THROW(rs->FillValueChar(3, c), CString);
    EXPECT_THROW(rs->FillValueBool(3, flag), CString);
}

// Rows are changed and deleted while they are being read. The recordset has to show the table as
// it was when the query ran, which lets callers update inside a reading loop.
TEST_F(DbTest, ResultStaysValidWhileTheTableChanges)
{
    Run("CREATE TABLE R(Id AUTOINCREMENT PRIMARY KEY NOT NULL, V INTEGER)");
    for (int i = 1; i <= 5; ++i)
        Run(wxString::Format("INSERT INTO R(V) VALUES(%d)", i).utf8_str());
    CKxDbCommand reader(&db, "SELECT Id, V FROM R ORDER BY Id");
    CKxDbRecordset* rs = reader.ExecuteWithResult();
    int seen = 0;
    while (rs->HasRecord())
    {
        int id = 0;
        int v = 0;
        rs->FillValueInt(0, id, -1);
        rs->FillValueInt(1, v, -1);
        // Holds on each row because V started equal to Id and the multiplications below do not
        // reach the rows already fetched.
        EXPECT_EQ(v, id);
        Run(wxString::Format("UPDATE R SET V=V*10 WHERE Id=%d", id).utf8_str());
        // Row 5 is deleted in the first pass and is still read in the fifth, where the UPDATE for
        // it finds nothing to change.
        Run("DELETE FROM R WHERE Id=5");
        rs->MoveNext();
        ++seen;
    }
    EXPECT_EQ(seen, 5);
    // A second query on the same command replaces the first result.
    CKxDbRecordset* again = reader.ExecuteWithResultSql("SELECT SUM(V) FROM R");
    int sum = 0;
    again->FillValueInt(0, sum, 0);
    // Rows 1 to 4 now hold 10, 20, 30 and 40, and row 5 is gone, so the new query gives 100.
    EXPECT_EQ(sum, 100);
}

TEST_F(DbTest, LargeResultsKeepEveryRow)
{
    Run("CREATE TABLE L(Id AUTOINCREMENT PRIMARY KEY NOT NULL, V INTEGER, W DATETIME)");
    // One transaction around the inserts, so that SQLite does not commit 5000 times.
    Run("BEGIN");
    for (int i = 0; i < 5000; ++i)
        Run(wxString::Format("INSERT INTO L(V, W) VALUES(%d, #06/01/1850 12:00:00#)", i * 7).utf8_str());
    Run("COMMIT");
    for (int pass = 0; pass < 2; ++pass) // the second reuses the memory of the first
    {
        CKxDbCommand command(&db, "SELECT Id, V, W FROM L ORDER BY Id");
        CKxDbRecordset* rs = command.ExecuteWithResult();
        EXPECT_EQ(rs->GetRecordCount(), 5000u);
        int expected = 0;
        for (; rs->HasRecord(); rs->MoveNext(), ++expected)
        {
            int v = -1;
            rs->FillValueInt(1, v, -1);
            // V is 7 times the row's position, so a lost, doubled or swapped row shows at the
            // first wrong value. ASSERT stops there instead of reporting thousands of rows.
            ASSERT_EQ(v, expected * 7);
        }
        EXPECT_EQ(expected, 5000);
    }
    // A date before 30 Dec 1899 keeps the automation date's form.
    COleDateTime old;
    CKxDbCommand command(&db, "SELECT W FROM L WHERE Id=1");
    command.ExecuteWithResult()->FillValueDateTime(0, old);
    // Before day zero the fraction still counts forward from midnight of its day. 1 June 1850 is
    // day -18109, so noon on it is -18109.5 and not -18108.5.
    EXPECT_EQ(old.m_dt, COleDateTime(1850, 6, 1, 12, 0, 0).m_dt);
    EXPECT_EQ(old.Format("%Y-%m-%d %H:%M:%S"), "1850-06-01 12:00:00");

    // The widest row SQLite allows (2,000 columns), a few rows of it.
    wxString wide = "SELECT 0";
    // Column 0 is in the text already; the loop adds 1 to 1999, so each column holds its own
    // number and the last one proves that the full width was read.
    for (int c = 1; c < 2000; ++c)
        wide += wxString::Format(",%d", c);
    CKxDbCommand wideCommand(&db, wide + " FROM L WHERE Id<=5");
    CKxDbRecordset* rs = wideCommand.ExecuteWithResult();
    EXPECT_EQ(rs->GetRecordCount(), 5u);
    for (; rs->HasRecord(); rs->MoveNext())
    {
        int last = 0;
        rs->FillValueInt(1999, last, -1);
        EXPECT_EQ(last, 1999);
    }
}

TEST_F(DbTest, JetOperatorsAndFunctionsGiveJetResults)
{
    Run("CREATE TABLE D(Id AUTOINCREMENT PRIMARY KEY NOT NULL, W DATETIME, T TEXT(20))");
    Run("INSERT INTO D(W, T) VALUES(#03/05/2024 07:08:09#, 'Müller')");
    Run("INSERT INTO D(W, T) VALUES(#12/31/1999 23:59:59#, NULL)");
    Run("INSERT INTO D(W, T) VALUES(#01/01/2000 00:00:00#, 'ärger')");
    const struct
    {
        const char* sql;
        const char* expected;
    } cases[] = {
        {"SELECT 7 \\ 2", "3"},
        {"SELECT -7 \\ 2", "-3"},
        {"SELECT 7.5 \\ 2", "4"}, // operands rounded half to even: 8 \ 2
        {"SELECT 6.5 \\ 1", "6"},
        {"SELECT 7 MOD 3", "1"},
        {"SELECT -7 MOD 3", "-1"},
        {"SELECT 2 + 7 MOD 3 * 2", "3"},
        {"SELECT 'a' & NULL & 'b'", "ab"},
        {"SELECT 1 & 2", "12"},
        {"SELECT 2^3 + 1", "9"},
        {"SELECT LEFT('Zürich', 3)", "Zür"},
        {"SELECT YEAR(W) FROM D WHERE Id=1", "2024"},
        {"SELECT MONTH(W) FROM D WHERE Id=1", "3"},
        {"SELECT DAY(W) FROM D WHERE Id=1", "5"},
        {"SELECT COUNT(*) FROM D WHERE YEAR(NULL) IS NULL", "3"},
        {"SELECT COUNT(*) FROM D WHERE W >= #01/01/2000#", "2"},
        {"SELECT Id FROM D ORDER BY W LIMIT 1", "2"},
        {"SELECT COUNT(*) FROM D WHERE T LIKE '%ÜLL%'", "1"},
        {"SELECT COUNT(*) FROM D WHERE T LIKE 'ÄRG_R'", "1"},
        {"SELECT COUNT(*) FROM D WHERE T = 'MÜLLER'", "1"},
        {"SELECT COUNT(*) FROM D WHERE ISNULL(T)", "1"},
        {"SELECT COUNT(*) FROM D WHERE LEN(T) = 6", "1"},
        {"SELECT Id FROM D WHERE T IS NOT NULL ORDER BY T", "3"},
    };
    for (const auto& c : cases)
    {
        CKxDbCommand command(&db, U(c.sql));
        CString got;
        command.ExecuteWithResult()->FillValueString(0, got);
        EXPECT_EQ(got, U(c.expected)) << c.sql;
    }
    COleDateTime latest;
    CKxDbCommand max(&db, "SELECT MAX(W) FROM D");
    // The maximum of a date column can be read as a date, and it is the latest in time.
    max.ExecuteWithResult()->FillValueDateTime(0, latest);
    EXPECT_EQ(latest, COleDateTime(2024, 3, 5, 7, 8, 9));
    // Plain SQLite would give NULL for a division by zero; here the statement has to fail.
    EXPECT_TRUE(Fails("SELECT 1 \\ 0"));
    EXPECT_NE(boxes.texts.back().Find("Division by zero"), wxNOT_FOUND);
}

TEST_F(DbTest, NoStatementIsPartlyIgnored)
{
    Run("CREATE TABLE T(Id AUTOINCREMENT PRIMARY KEY NOT NULL, I INTEGER, N TEXT(10))");
    for (int i = 0; i < 8; ++i)
        Run("INSERT INTO T(I, N) VALUES(0, 'x')");
    // A negative number after "-" starts no comment: only row 7 changes.
    Run("UPDATE T SET I=5--1, N=\"N\" WHERE Id=7");
    // 5--1 is 6 in the one row. Had the rest been cut off at the two dashes, all eight rows would
    // hold 5 and the sum would be 40.
    EXPECT_EQ(Value("SELECT SUM(I) FROM T").lVal, 6);
    // "N" in double quotes is a text here and not the column N. Read as the column, the comparison
    // would be true for all eight rows.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM T WHERE N=\"N\"").lVal, 1);
    EXPECT_EQ(Value("SELECT 5--3").lVal, 8);
    // "/*" outside quotes is refused as what it is in Jet, never half run.
    EXPECT_TRUE(Fails("DELETE FROM T WHERE Id=1/*2*/"));
    EXPECT_EQ(Value("SELECT COUNT(*) FROM T").lVal, 8);
}

TEST_F(DbTest, ComputedTextStaysText)
{
    // S and T are text columns whose contents look like dates, and W is a real date column with
    // the same moment. The kind of a result must come from the column behind it and not from the
    // look of the value.
    Run("CREATE TABLE N(Id AUTOINCREMENT PRIMARY KEY NOT NULL, S MEMO, T TEXT(20), W DATETIME)");
    Run("CREATE VIEW V (Id,S255) AS SELECT N.Id,LEFT(N.S,255) FROM N");
    Run("INSERT INTO N(S, T, W) VALUES('2024-03-05 07:08:09', '2024-03-05', #03/05/2024 07:08:09#)");
    // Text passed through a function, a join with &, a view, an aggregate or a choice between text
    // and date must still come back as text.
    const char* texts[] = {"SELECT LEFT(S,255) FROM N", "SELECT S & '' FROM N",          "SELECT S255 FROM V",
                           "SELECT MAX(S) FROM N",      "SELECT MIN(T) AS First FROM N", "SELECT IIF(1=1,S,W) FROM N"};
    for (const char* sql : texts)
    {
        const COleVariant v = Value(sql);
        EXPECT_EQ(v.vt, VT_BSTR) << sql;
        // The first ten characters are compared because T holds the day without a time.
        EXPECT_EQ(v.strVal.Left(10), "2024-03-05") << sql;
    }
    // The counterpart: a date that went through an aggregate, also with an alias, a join or a
    // window, is still a date.
    const char* dates[] = {"SELECT MAX(W) FROM N", "SELECT MIN(N.W) AS First FROM N INNER JOIN V ON N.Id=V.Id",
                           "SELECT MAX(W) OVER () FROM N"};
    for (const char* sql : dates)
    {
        CKxDbCommand command(&db, sql);
        COleDateTime when;
        command.ExecuteWithResult()->FillValueDateTime(0, when);
        EXPECT_EQ(when, COleDateTime(2024, 3, 5, 7, 8, 9)) << sql;
    }
}

TEST_F(DbTest, TextInQuotesIsStoredAsTyped)
{
    Run("CREATE TABLE N(Id AUTOINCREMENT PRIMARY KEY NOT NULL, Comment MEMO WITH COMPRESSION)");
    // Inside quotes stands what the translation from Jet SQL rewrites elsewhere: date marks,
    // backslash, &, MOD, ^ and function names. The last text is two blanks, which must not be
    // taken for an empty text and stored as NULL.
    const wxString comments[] = {U("#1/2/2000# a\\b & c MOD d 2^3 LEFT(x,1) ISNULL(y)"),
                                 U("It's \"quoted\" [x] -- no comment"), U("Ünïcödé ✈ 𝄞"), U("007"), U("  ")};
    for (const wxString& text : comments)
    {
        CKxDbCommand insert(&db, "INSERT INTO N(Comment) VALUES(" + CKxDbHelper::FormatString(text, true) + ")");
        ASSERT_TRUE(insert.Execute()) << text.utf8_str().data();
        CString back;
        // Reads the row just inserted, as Ids rise with each insert.
        CKxDbCommand read(&db, "SELECT Comment FROM N WHERE Id=(SELECT MAX(Id) FROM N)");
        read.ExecuteWithResult()->FillValueString(0, back);
        EXPECT_EQ(back, text);
    }
}

TEST_F(DbTest, SchemaKeepsJetRefusalsAndCase)
{
    Run("CREATE TABLE P(Id AUTOINCREMENT PRIMARY KEY NOT NULL, Name TEXT(5) WITH COMPRESSION UNIQUE NOT NULL, "
        "B BYTE, M MEMO)");
    Run("CREATE TABLE C(Id AUTOINCREMENT PRIMARY KEY NOT NULL, PId INTEGER NOT NULL, "
        "CONSTRAINT FKCP FOREIGN KEY(PId) REFERENCES P(Id))");
    Run("INSERT INTO P(Name, B) VALUES('Äbc', 255)");
    Run(U("INSERT INTO P(Name, B) VALUES('ÄÖÜäö', 0)").utf8_str()); // five letters, ten bytes
    // Six letters in a TEXT(5) column: refused, where plain SQLite would ignore the declared
    // length.
    EXPECT_TRUE(Fails("INSERT INTO P(Name) VALUES('abcdef')"));
    EXPECT_TRUE(Fails("INSERT INTO P(Name) VALUES('äBC')")); // unique ignores case
    // A BYTE takes whole numbers from 0 to 255, so 256, -1 and the letter are refused.
    EXPECT_TRUE(Fails("INSERT INTO P(Name, B) VALUES('x', 256)"));
    EXPECT_TRUE(Fails("INSERT INTO P(Name, B) VALUES('y', -1)"));
    EXPECT_TRUE(Fails("INSERT INTO P(Name, B) VALUES('z', 'a')"));
    // The foreign key works in both directions: no child without its parent, and below no parent
    // deleted while a child refers to it.
    EXPECT_TRUE(Fails("INSERT INTO C(PId) VALUES(99)"));
    Run("INSERT INTO C(PId) VALUES(1)");
    EXPECT_TRUE(Fails("DELETE FROM P WHERE Id=1"));
    // Ids are never reused, so MAX(Id) after an insert is that insert's id.
    Run("INSERT INTO P(Name) VALUES('q')");
    // Removes the row 'q', since the comparison ignores case.
    Run("DELETE FROM P WHERE Name='Q'");
    Run("INSERT INTO P(Name) VALUES('r')");
    // 'Äbc' and the umlaut row have Ids 1 and 2, the deleted 'q' had 3, so 'r' gets 4. The refused
    // inserts used up no Id. Three rows are left.
    EXPECT_EQ(Value("SELECT MAX(Id) FROM P").lVal, 4);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM P").lVal, 3);
}

TEST_F(DbTest, SavepointIsAllOrNothing)
{
    Run("CREATE TABLE S(Id AUTOINCREMENT PRIMARY KEY NOT NULL, V INTEGER NOT NULL)");
    {
        // The guard works by scope: leaving the block without a Release undoes what was done since
        // its creation.
        CKxDbSavepoint sp(&db);
        ASSERT_TRUE(sp.IsActive());
        Run("INSERT INTO S(V) VALUES(1)");
        // The refused statement does not end the savepoint by itself; the first row is still
        // pending and goes with the rollback at the end of the block.
        EXPECT_TRUE(Fails("INSERT INTO S(V) VALUES(NULL)"));
    } // not released: rolled back
    EXPECT_EQ(Value("SELECT COUNT(*) FROM S").lVal, 0);
    {
        CKxDbSavepoint sp(&db);
        Run("INSERT INTO S(V) VALUES(2)");
        EXPECT_TRUE(sp.Release());
    }
    EXPECT_EQ(Value("SELECT COUNT(*) FROM S").lVal, 1);
}

// Nested savepoints: an inner one undone keeps the outer one's rows, an
// inner one kept goes with its outer one, and sibling savepoints at the same
// depth open and close one after another (a bulk store of many items).
TEST_F(DbTest, NestedSavepointsUndoOnlyTheirOwnRows)
{
    Run("CREATE TABLE N(Id AUTOINCREMENT PRIMARY KEY NOT NULL, V INTEGER NOT NULL)");
    // SQLite's autocommit flag is off while a transaction is open, which shows from outside the
    // guards whether the outermost one has ended it.
    sqlite3* handle = db.GetConnection()->Handle();
    {
        CKxDbSavepoint outer(&db);
        ASSERT_TRUE(outer.IsActive());
        Run("INSERT INTO N(V) VALUES(1)");
        for (int item = 2; item <= 5; ++item)
        {
            CKxDbSavepoint inner(&db);
            ASSERT_TRUE(inner.IsActive()) << item;
            Run(("INSERT INTO N(V) VALUES(" + std::to_string(item) + ")").c_str());
            {
                CKxDbSavepoint innermost(&db);
                Run(("INSERT INTO N(V) VALUES(" + std::to_string(item * 10) + ")").c_str());
                // Even items keep their innermost row, worth ten times the item; odd items lose
                // it.
                if (item % 2 == 0)
                {
                    EXPECT_TRUE(innermost.Release());
                }
            } // odd items: the innermost row is undone
            if (item != 4)
            {
                EXPECT_TRUE(inner.Release());
            }
        } // item 4: undone with its innermost row
        // Kept are 1, the items 2, 3 and 5, and 20. The rows 30 and 50 were undone as odd, and 4
        // and 40 went with item 4.
        EXPECT_EQ(Value("SELECT COUNT(*) FROM N").lVal, 5);
        EXPECT_EQ(Value("SELECT COUNT(*) FROM N WHERE V IN (1,2,3,5,20)").lVal, 5);
        // Releasing inner savepoints must not commit; the transaction stays open until the
        // outermost one ends.
        EXPECT_FALSE(sqlite3_get_autocommit(handle));
        EXPECT_TRUE(outer.Release());
    }
    EXPECT_TRUE(sqlite3_get_autocommit(handle));
    EXPECT_EQ(Value("SELECT COUNT(*) FROM N").lVal, 5);
    {
        CKxDbSavepoint outer(&db);
        {
            CKxDbSavepoint inner(&db);
            Run("INSERT INTO N(V) VALUES(6)");
            EXPECT_TRUE(inner.Release());
        }
    } // the outer one undone takes the kept inner row with it
    EXPECT_TRUE(sqlite3_get_autocommit(handle));
    EXPECT_EQ(Value("SELECT COUNT(*) FROM N").lVal, 5);
}

// Savepoints inside one transaction whose undo pages stay in memory and one
// whose pages outgrow it (a rewrite of megabytes): each undoes exactly its own
// changes, also the ones after the large one, and what the transaction keeps
// reaches the file, as a second connection reads it.
TEST_F(DbTest, SavepointsOfAnyUndoSizeUndoOnlyTheirOwnChanges)
{
    Run("CREATE TABLE U(Id AUTOINCREMENT PRIMARY KEY NOT NULL, V INTEGER NOT NULL, T MEMO)");
    {
        // 3000 rows with 1000 characters each, about 3 MB, stored in one transaction. V starts
        // equal to Id, so later differences between the two show exactly which changes were kept.
        CKxDbSavepoint fill(&db);
        CKxDbPreparedCommand insert(&db, "INSERT INTO U(V,T) VALUES(?,?)");
        for (long i = 1; i <= 3000; ++i)
        {
            insert.BindLong(1, i);
            insert.BindString(2, wxString('a', 1000), false);
            ASSERT_TRUE(insert.Execute());
        }
        ASSERT_TRUE(fill.Release());
    }
    {
        CKxDbSavepoint transaction(&db);
        ASSERT_TRUE(transaction.IsActive());
        for (int item = 0; item < 200; ++item)
        {
            CKxDbSavepoint store(&db);
            ASSERT_TRUE(store.IsActive());
            // Each item raises V in a row of its own: item 0 in row 1, item 1 in row 16, up to
            // item 199 in row 2986, still inside the 3000.
            Run(("UPDATE U SET V=V+1 WHERE Id=" + std::to_string(1 + item * 15)).c_str());
            if (item == 100)
            {
                // Every page of the table: about 3 MiB of undo pages.
                CKxDbPreparedCommand rewrite(&db, "UPDATE U SET V=-V, T=? WHERE Id>0");
                rewrite.BindString(1, wxString('b', 1000), false);
                ASSERT_TRUE(rewrite.Execute()) << sqlite3_errmsg(db.GetConnection()->Handle());
                // Leaving the pass destroys the guard without a Release, which undoes the rewrite
                // and also the small update made before it in the same savepoint.
                continue; // undone
            }
            if (item % 3 == 0)
                continue; // undone
            ASSERT_TRUE(store.Release());
        }
        EXPECT_TRUE(transaction.Release());
    }
    // Kept: the items not divisible by 3 (and not 100), one row each.
    int kept = 0;
    // Of 200 items 67 are divisible by 3, which leaves 133; without item 100 it is 132.
    for (int item = 0; item < 200; ++item)
        kept += item % 3 != 0 && item != 100;
    sqlite3* other = nullptr;
    // A separate handle sees just what was committed, not what the first connection may hold in
    // memory.
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &other, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    // Counts the rows with V other than Id, the negative ones and those with a changed text, then
    // sums the differences. The first and the last result are equal only if each kept row was
    // raised by exactly one.
    const char* check = "SELECT SUM(V<>Id), SUM(V<0), SUM(instr(T,'b')>0 OR length(T)<>1000), SUM(V-Id) FROM U";
    ASSERT_EQ(sqlite3_prepare_v2(other, check, -1, &stmt, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(stmt, 0), kept);
    EXPECT_EQ(sqlite3_column_int(stmt, 1), 0);
    EXPECT_EQ(sqlite3_column_int(stmt, 2), 0);
    EXPECT_EQ(sqlite3_column_int(stmt, 3), kept);
    sqlite3_finalize(stmt);
    sqlite3_close(other);
}

// ---------------------------------------------------------------- prepared commands

// A bound value is stored exactly as the literal of the same value.
TEST_F(DbTest, PreparedCommandStoresWhatLiteralsStore)
{
    // Src tells the twins apart: 1 for the row stored by literals, 2 for the one stored by bound
    // values.
    Run("CREATE TABLE V(Id AUTOINCREMENT PRIMARY KEY NOT NULL, Src INTEGER, I INTEGER, B BYTE, D DOUBLE, "
        "W DATETIME, T TEXT(50), M MEMO)");
    // The values sit on edges: -1, which is stored as NULL, the largest 32-bit integer, a time on
    // day zero, a date before it, an empty text, and a text with dashes, comment marks and a
    // question mark that must not count as SQL.
    const struct
    {
        int i;
        bool b;
        double d;
        COleDateTime w;
        const char* t; // UTF-8
    } rows[] = {
        {-1, true, 1.5, COleDateTime(2024, 3, 5, 7, 8, 9), "It's"},
        {0, false, -0.25, COleDateTime(1899, 12, 30, 7, 30, 0), ""},
        {5, true, 1e6, COleDateTime(1850, 1, 2, 23, 59, 59), "5--3 /* \"x\" */ ?"},
        {2147483647, false, 0, COleDateTime::Null(), "\xC3\xBC\xE2\x82\xAC \xF0\x9F\x98\x80"},
    };
    CKxDbPreparedCommand insert(&db, "INSERT INTO V(Src,I,B,D,W,T,M) VALUES(2,?,?,?,?,?,?)");
    for (const auto& r : rows)
    {
        const CString t = U(r.t);
        // The literal row goes in first and its bound twin directly after, so their Ids differ by
        // one; the join below relies on this order. FromCDouble writes a decimal point whatever
        // the locale.
        Run(wxString::Format("INSERT INTO V(Src,I,B,D,W,T,M) VALUES(1,%s,%d,%s,%s,%s,%s)",
                             CKxDbHelper::FormatInt(r.i, -1), r.b ? 1 : 0, wxString::FromCDouble(r.d),
                             CKxDbHelper::Format(r.w, true), CKxDbHelper::FormatString(t, true),
                             CKxDbHelper::FormatString(t, false))
                .utf8_str());
        insert.BindInt(1, r.i, -1);
        insert.BindBool(2, r.b);
        insert.BindDouble(3, r.d);
        insert.BindDate(4, r.w, true);
        // The same text is bound twice: an empty one becomes NULL in T, where the flag allows it,
        // and stays an empty text in M.
        insert.BindString(5, t, true);
        insert.BindString(6, t, false);
        ASSERT_TRUE(insert.Execute());
    }
    EXPECT_EQ(Value("SELECT COUNT(*) FROM V").lVal, 8);
    // Every column of every row, with its storage class, equals its twin
    // (stored right after it).
    EXPECT_EQ(Value("SELECT COUNT(*) FROM V a JOIN V b ON b.Id=a.Id+1 WHERE a.Src=1 AND "
                    "typeof(a.I)=typeof(b.I) AND a.I IS b.I AND typeof(a.B)=typeof(b.B) AND a.B IS b.B AND "
                    "typeof(a.D)=typeof(b.D) AND a.D IS b.D AND a.W IS b.W AND a.T IS b.T AND a.M IS b.M")
                  .lVal,
              4);
    // A null date where NULL is not allowed is refused at the bind already, before any run.
    EXPECT_THROW(insert.BindDate(4, COleDateTime::Null(), false), CString);
}

TEST_F(DbTest, PreparedCommandRunsManyTimesAndReadsRows)
{
    Run("CREATE TABLE P(Id AUTOINCREMENT PRIMARY KEY NOT NULL, Name TEXT(20) UNIQUE NOT NULL, W DATETIME)");
    {
        CKxDbSavepoint savepoint(&db);
        // The date literal shows that the Jet translation also applies to a prepared statement,
        // next to a value mark.
        CKxDbPreparedCommand insert(&db, "INSERT INTO P(Name,W) VALUES(?,#01/02/2003#)");
        for (int i = 0; i < 1000; ++i)
        {
            // The fixed width of four digits makes the order of the names the order of the
            // numbers. n0000 gets Id 1.
            insert.BindString(1, wxString::Format("n%04d", i), false);
            ASSERT_TRUE(insert.Execute());
        }
        EXPECT_TRUE(savepoint.Release());
    }
    CKxDbPreparedCommand select(&db, "SELECT Id,Name,W FROM P WHERE Name>=? ORDER BY Name");
    // One command, three runs with results of 2, 1000 and 0 rows, so nothing of an earlier result
    // may show in a later one. For 998 the first row is n0998 with Id 999.
    for (const int from : {998, 0, 1000})
    {
        select.BindString(1, wxString::Format("N%04d", from), false); // the collation ignores case
        CKxDbRecordset* rs = select.ExecuteWithResult();
        EXPECT_EQ(rs->GetRecordCount(), static_cast<size_t>(1000 - from));
        if (!rs->HasRecord())
            continue;
        long id = 0;
        rs->FillValueLong(0, id, 0);
        EXPECT_EQ(id, from + 1);
        EXPECT_EQ(rs->GetValue(2).vt, VT_DATE);
    }
    EXPECT_TRUE(boxes.texts.empty());
}

// A command kept prepared across a close does not hold the file open: the
// close folds the journal back and removes the side files, and the kept
// command prepares anew on the reopened connection.
TEST_F(DbTest, KeptCommandsDoNotOutliveTheClose)
{
    Run("CREATE TABLE K(Id AUTOINCREMENT PRIMARY KEY NOT NULL, Name TEXT(20))");
    CKxDbPreparedCommand insert(&db, "INSERT INTO K(Name) VALUES(?)");
    // A second kept command, this time a query, so that both a writing and a reading statement are
    // prepared when the connection closes.
    CKxDbPreparedCommand count(&db, "SELECT COUNT(*) FROM K");
    insert.BindString(1, "before", false);
    ASSERT_TRUE(insert.Execute());
    ASSERT_EQ(count.ExecuteWithResult()->GetRecordCount(), 1u);
    EXPECT_TRUE(std::filesystem::exists(path + "-wal"));
    db.Close();
    EXPECT_FALSE(std::filesystem::exists(path + "-wal"));
    EXPECT_FALSE(std::filesystem::exists(path + "-shm"));
    // The row is in the file itself.
    {
        // With no journal left, a row that this separate handle finds must be in the main file.
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* stmt = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(raw, "SELECT Name FROM K", -1, &stmt, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
        EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "before");
        sqlite3_finalize(stmt);
        sqlite3_close(raw);
    }
    CString error;
    ASSERT_TRUE(db.Open(ConnectionString(path), error)) << error;
    // The value has to be bound before this run in any case; the statement behind the command is a
    // new one on the new connection.
    insert.BindString(1, "after", false);
    EXPECT_TRUE(insert.Execute());
    CKxDbRecordset* rs = count.ExecuteWithResult();
    ASSERT_TRUE(rs->HasRecord());
    long rows = 0;
    rs->FillValueLong(0, rows, 0);
    // "before" from the first connection and "after" from the second.
    EXPECT_EQ(rows, 2);
    EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(DbTest, RowReaderGivesEachValueInItsKind)
{
    Run("CREATE TABLE R(Id AUTOINCREMENT PRIMARY KEY NOT NULL, Name TEXT(20), Amount DOUBLE, Count LONG)");
    Run("INSERT INTO R(Name,Amount,Count) VALUES('Grüße',2.5,-7)");
    Run("INSERT INTO R(Name,Amount,Count) VALUES(NULL,NULL,NULL)");
    CKxDbRowReader reader(&db, "SELECT Name AS Who,Amount,Count,5000000000 FROM R ORDER BY Id");
    // The columns are known before the first row is fetched; the reader stands before row one
    // until Next is called.
    ASSERT_EQ(reader.ColumnCount(), 4);
    EXPECT_EQ(reader.ColumnName(0), "Who");
    ASSERT_TRUE(reader.Next());
    EXPECT_EQ(reader.KindOf(0), CKxDbRowReader::Kind::Text);
    EXPECT_EQ(reader.Text(0), "Grüße");
    EXPECT_EQ(reader.KindOf(1), CKxDbRowReader::Kind::Number);
    EXPECT_EQ(reader.Number(1), 2.5);
    EXPECT_EQ(reader.KindOf(2), CKxDbRowReader::Kind::Integer);
    EXPECT_EQ(reader.Integer(2), -7);
    // The reader gives 64-bit integers whole, where the recordset turns a value this large into a
    // real.
    EXPECT_EQ(reader.Integer(3), 5000000000LL);
    ASSERT_TRUE(reader.Next());
    // The fourth column is a constant in the query and has a value in this row too, so it is left
    // out.
    for (int c = 0; c < 3; ++c)
        EXPECT_TRUE(reader.IsNull(c)) << c;
    EXPECT_TRUE(reader.Text(0).empty());
    EXPECT_FALSE(reader.Next());

    // On a session of its own: failures are reasons, never throws, and a
    // reader whose session closed fails instead of touching a freed statement.
    KxDbSession session;
    ASSERT_TRUE(session.Open(wxString::FromUTF8(path.c_str()), true));
    wxString reason;
    EXPECT_EQ(CKxDbRowReader::Reading(session, "SELECT Nothing FROM R", reason), nullptr);
    EXPECT_NE(reason.find("Nothing"), wxString::npos) << reason;
    // A writing statement can be prepared on the read-only session; preparing runs nothing.
    // OnlyReads lets a caller turn it away before the first step.
    std::unique_ptr<CKxDbRowReader> writes = CKxDbRowReader::Reading(session, "DELETE FROM R", reason);
    ASSERT_NE(writes, nullptr);
    EXPECT_FALSE(writes->OnlyReads());
    std::unique_ptr<CKxDbRowReader> rows = CKxDbRowReader::Reading(session, "SELECT Id FROM R", reason);
    ASSERT_NE(rows, nullptr);
    EXPECT_TRUE(rows->OnlyReads());
    EXPECT_EQ(rows->Advance(reason), CKxDbRowReader::Step::Row);
    session.Close();
    // Emptied, so that the text found afterwards must come from the failed step.
    reason.clear();
    EXPECT_EQ(rows->Advance(reason), CKxDbRowReader::Step::Failed);
    EXPECT_FALSE(reason.empty());
}

namespace {
// What each getter makes of a column of the current row, a failure by its
// message: the same text for a recordset and a row reader that convert alike.
template <class Row>
std::string Conversions(const Row& row, int column)
{
    std::string out;
    // Adds one field to the line: the value, or "!" and the message when the getter throws, then a
    // divider. One refused conversion therefore does not stop the getters after it.
    const auto attempt = [&](const std::function<std::string()>& get) {
        try
        {
            out += get();
        }
        catch (const wxString& failure)
        {
            out += "!" + failure.utf8_string();
        }
        out += " | ";
    };
    attempt([&] {
        // The start values here and below differ from the usual substitutes, so an output that was
        // left alone can be told from one that was set to a default.
        CString v = "unset";
        row.FillValueString(column, v);
        return v.utf8_string();
    });
    attempt([&] {
        int v = 11;
        row.FillValueInt(column, v, -1);
        return std::to_string(v);
    });
    attempt([&] {
        long v = 11;
        row.FillValueLong(column, v, -1);
        return std::to_string(v);
    });
    attempt([&] {
        bool v = false;
        row.FillValueBool(column, v);
        return std::string(v ? "true" : "false");
    });
    attempt([&] {
        COleDateTime v(1.5);
        row.FillValueDateTime(column, v);
        // The status is written as well, because a date that could not be read may carry the same
        // number as a valid one.
        return std::to_string(v.m_dt) + (v.GetStatus() == COleDateTime::valid ? "" : " invalid");
    });
    attempt([&] {
        double v = 0.25;
        row.FillValueDouble(column, v);
        return std::to_string(v);
    });
    return out;
}
} // namespace

TEST_F(DbTest, RowReaderConvertsEachValueAsTheRecordsetDoes)
{
    // W, T, N, B and D cover date, text, whole number, flag and real; the rows below put fitting
    // and unfitting values into them.
    Run("CREATE TABLE V(Id AUTOINCREMENT PRIMARY KEY NOT NULL, W DATETIME, T TEXT(20), N LONG, B BIT, D DOUBLE)");
    Run("INSERT INTO V(W,T,N,B,D) VALUES(#06/01/2024 10:30:00#,'Grüße',-7,1,2.5)");
    Run("INSERT INTO V(W,T,N,B,D) VALUES(NULL,NULL,NULL,NULL,NULL)");
    // A date held as text and a day without a time (as older files hold
    // them), a count beyond 32 bits, numbers written as text.
    sqlite3* raw = db.GetConnection()->Handle();
    // Inserted through the raw handle, so neither the translation nor the binding of the layer
    // brings the values into its own form first.
    ASSERT_EQ(sqlite3_exec(raw,
                           "INSERT INTO V(W,T,N,B,D) VALUES('2024-06-01 10:30:00','12',5000000000,'1','3.5');"
                           "INSERT INTO V(W,T,N,B,D) VALUES('2024-06-02',' 7 ',2.75,0,-1);"
                           "INSERT INTO V(W,T,N,B,D) VALUES('no date','',-1,-1,1e300)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    const char* const sql = "SELECT W,T,N,B,D,Id FROM V ORDER BY Id";
    CKxDbCommand command(&db, sql);
    CKxDbRecordset* rs = command.ExecuteWithResult();
    CKxDbRowReader reader(&db, sql);
    int rows = 0;
    for (; rs->HasRecord(); rs->MoveNext(), ++rows)
    {
        // Both walk the same query in step, so they are on the same row whenever their columns are
        // compared.
        ASSERT_TRUE(reader.Next());
        for (int c = 0; c < rs->GetColumnCount(); ++c)
            EXPECT_EQ(Conversions(*rs, c), Conversions(reader, c)) << "row " << rows << ", column " << c;
    }
    EXPECT_FALSE(reader.Next());
    // Two rows from the layer and three from the raw handle; the count shows that the loop did not
    // end early.
    EXPECT_EQ(rows, 5);
}

TEST_F(DbTest, ChangeTrackerNotesTheKeysOfEveryWriteButQuietOnes)
{
    Run("CREATE TABLE Box(Id AUTOINCREMENT PRIMARY KEY NOT NULL, Shelf LONG, Mark LONG)");
    Run("CREATE TABLE Item(Id AUTOINCREMENT PRIMARY KEY NOT NULL, BoxId LONG, Name TEXT(20))");
    Run("INSERT INTO Box(Shelf,Mark) VALUES(3,0)");
    // Each entry names a table, the expression for the key to note, with {row} for the changed
    // row, the text that follows for looking the key up elsewhere, and whether inserts are
    // watched. An Item has no Shelf of its own, so its key comes from the Box it lies in. The last
    // list names the quiet columns.
    CKxDbChangeTracker tracker("qv_test",
                               {{"Box", "{row}.Shelf", "", true},
                                {"Item", "Box.Shelf", ",Box WHERE Box.Id={row}.BoxId", false}},
                               {"Id", "Mark"});
    int64_t seq = -1;
    const KxDbTrackState start = tracker.Now(&db, seq);
    ASSERT_TRUE(start.IsKnown());
    ASSERT_TRUE(start.tracked);
    ASSERT_EQ(seq, 0);
    // Collects the keys noted after a given sequence number, sorted so that the comparison does
    // not depend on the order of the notes.
    const auto touched = [&](int64_t since) {
        std::vector<int64_t> keys;
        EXPECT_TRUE(tracker.TouchedSince(&db, since, keys));
        std::sort(keys.begin(), keys.end());
        return keys;
    };
    Run("UPDATE Box SET Mark=1");
    int64_t now = -1;
    EXPECT_EQ(tracker.Now(&db, now), start);
    EXPECT_EQ(now, 0) << "a change of a quiet column notes nothing";
    Run("UPDATE Box SET Shelf=5");
    Run("INSERT INTO Box(Shelf,Mark) VALUES(8,0)");
    // The update from shelf 3 to 5 notes both the old and the new key, because both shelves
    // changed; the insert adds 8.
    EXPECT_EQ(touched(0), (std::vector<int64_t>{3, 5, 8}));
    // Moves the starting point on, so that the next checks see just the later writes.
    tracker.Now(&db, seq);
    Run("INSERT INTO Item(BoxId,Name) VALUES(1,'a')");
    EXPECT_EQ(touched(seq), std::vector<int64_t>()) << "no insert watched on Item";
    Run("UPDATE Item SET Name='b'");
    // The item lies in box 1, whose shelf is 5 by now, so a changed name on the item counts as a
    // change of shelf 5.
    EXPECT_EQ(touched(seq), (std::vector<int64_t>{5}));
    tracker.Now(&db, seq);
    {
        CKxDbSavepoint savepoint(&db);
        Run("DELETE FROM Box WHERE Shelf=8");
        int64_t inside = -1;
        // What is written inside can still be undone, so no state is given that a caller might
        // keep.
        EXPECT_FALSE(tracker.Now(&db, inside).IsKnown()) << "unknown inside a transaction";
    }
    EXPECT_EQ(touched(seq), std::vector<int64_t>()) << "a rolled-back write leaves no note";
    // Another connection's write changes the state, not the notes.
    {
        CKxDbConnection other;
        CString error;
        ASSERT_TRUE(other.Open(ConnectionString(path), error)) << error;
        // The row with shelf 8 is there to be updated, since its DELETE was rolled back.
        ASSERT_TRUE(CKxDbCommand::ExecuteDirect(&other, "UPDATE Box SET Shelf=9 WHERE Shelf=8"));
    }
    int64_t after = -1;
    // The sequence number alone does not show this write. A caller that keeps results has to
    // compare the state too and treat a different one as a change of unknown extent.
    EXPECT_NE(tracker.Now(&db, after), start);
    EXPECT_EQ(after, seq);
}

TEST_F(DbTest, PreparedCommandReportsFailuresAndGoesOn)
{
    Run("CREATE TABLE F(Id AUTOINCREMENT PRIMARY KEY NOT NULL, Name TEXT(5) UNIQUE NOT NULL)");
    CKxDbPreparedCommand insert(&db, "INSERT INTO F(Name) VALUES(?)");
    insert.BindString(1, "a", false);
    EXPECT_TRUE(insert.Execute());
    // A refused row is reported; the command stays usable.
    EXPECT_FALSE(insert.Execute());
    // The second run used the value still bound from the first, so 'a' met its own copy.
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_NE(boxes.texts.back().Find("UNIQUE constraint failed: F.Name"), wxNOT_FOUND);
    insert.BindString(1, "b", false);
    EXPECT_TRUE(insert.Execute());
    // A value mark that does not exist.
    insert.BindString(2, "c", false);
    // The wrong number was given at the bind, but the report comes with the run, so callers need
    // to check just one place.
    EXPECT_FALSE(insert.Execute());
    EXPECT_NE(boxes.texts.back().Find("no value mark of this number"), wxNOT_FOUND);
    // A statement that cannot be prepared: every run says why.
    CKxDbPreparedCommand broken(&db, "SELECT * FROM Nope WHERE Id=?");
    // Binding to a statement that could not be prepared does not throw; the reason comes out with
    // the run.
    broken.BindInt(1, 1, -1);
    try
    {
        broken.ExecuteWithResult();
        FAIL() << "no throw";
    }
    catch (const CString& text)
    {
        EXPECT_TRUE(text.StartsWith(L"KxDbCommand::ExecuteWithResult() - Ungültiges Statement\n\n"
                                    L"SELECT * FROM Nope WHERE Id=?\n\n*** ADO ERROR CONDITION ***\n"))
            << text.utf8_str().data();
        EXPECT_NE(text.Find("no such table: Nope"), wxNOT_FOUND);
    }
    // The command stays broken but goes on answering: after the throw above, Execute reports the
    // same reason in a box.
    EXPECT_FALSE(broken.Execute());
    EXPECT_NE(boxes.texts.back().Find("no such table: Nope"), wxNOT_FOUND);
    // 'a' and 'b'. Neither the duplicate nor the run with the wrong mark stored a row.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM F").lVal, 2);

    // Closed and opened again: the command prepares itself anew.
    db.Close();
    insert.BindString(1, "c", false);
    EXPECT_FALSE(insert.Execute());
    EXPECT_NE(boxes.texts.back().Find("The database connection is not open."), wxNOT_FOUND);
    CString error;
    ASSERT_TRUE(db.Open(ConnectionString(path), error)) << error;
    insert.BindString(1, "d", false);
    EXPECT_TRUE(insert.Execute());
    // 'd' joins 'a' and 'b'; the 'c' bound while the connection was closed was not kept for later.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM F").lVal, 3);
}

// The terms of an ORDER BY as a SELECT list: split outside parentheses,
// quotes and brackets, directions dropped; a collation or NULLS clause is
// not followed in memory.
TEST(KxDbOrderKeys, ReadsTheTermsOfAnOrder)
{
    // The list starts with a comma so that it can be appended to the columns of a SELECT. A comma
    // inside the quotes or brackets of IIF splits nothing, "Descent" is a name and not a
    // direction, and an empty last term makes the order unusable. The Id at the end counts when it
    // is bare or belongs to the given table, so Other.Id and Log.Id do not count for T.
    const struct
    {
        const char* order;
        bool usable;
        const char* list;
        bool endsWithId; // with the table T
    } cases[] = {
        {"Name", true, ", Name", false},
        {"Log.OffBlockTime,Log.TakeOffTime,Log.Id", true, ", Log.OffBlockTime, Log.TakeOffTime, Log.Id", false},
        {"Country DESC, Name asc ,Id", true, ", Country, Name, Id", true},
        {"IIF(a,'x,y',[b,c]) DESC,T.Id DESC", true, ", IIF(a,'x,y',[b,c]), T.Id", true},
        {"Descent", true, ", Descent", false},
        {"Name COLLATE BINARY", false, "", false},
        {"Name NULLS LAST", false, "", false},
        {"Name,", false, "", false},
        {"Other.Id", true, ", Other.Id", false},
    };
    for (const auto& c : cases)
    {
        CString list;
        EXPECT_EQ(CKxDbOrderKeys::SelectList(c.order, list), c.usable) << c.order;
        // For an order that cannot be used the list has no meaning and is not compared.
        if (c.usable)
        {
            EXPECT_EQ(list, c.list) << c.order;
        }
        EXPECT_EQ(CKxDbOrderKeys::EndsWithId(c.order, "T"), c.endsWithId) << c.order;
    }
    EXPECT_TRUE(CKxDbOrderKeys::EndsWithId("Log.OffBlockTime,Log.Id", "Log"));
}

// ---------------------------------------------------------------- files

bool Exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

// A logbook reached through a symbolic link (absolute, relative, into a
// folder of its own, or not yet made): a copy or move onto the link replaces
// the file it leads to, with the side files beside that file, and the link
// stays a link.
TEST(KxDbFiles, ReplacingThroughASymbolicLinkReplacesItsTarget)
{
    TempDir dir;
    ::mkdir(dir.File("real").c_str(), 0700);
    const std::string source = dir.File("Source.mdb");
    wxString error;
    ASSERT_TRUE(KxDbCreateFile(wxString::FromUTF8(source.c_str()), error)) << error;
    // An empty leadsTo stands for the absolute path of the target. A relative one is resolved by
    // the system from the folder the link lies in.
    const struct
    {
        const char* link;
        const char* leadsTo; // as the link names it
        const char* target; // the file it reaches
        bool move;
    } cases[] = {
        {"Abs.mdb", "", "real/Abs.mdb", false},
        {"Rel.mdb", "real/Rel.mdb", "real/Rel.mdb", false},
        {"Chain.mdb", "Rel2.mdb", "real/Chain.mdb", false}, // a link to a link
        {"Dangling.mdb", "real/New.mdb", "real/New.mdb", false},
        {"Moved.mdb", "real/Moved.mdb", "real/Moved.mdb", true},
    };
    for (const auto& c : cases)
    {
        const std::string link = dir.File(c.link);
        const std::string target = dir.File(c.target);
        std::string leadsTo = *c.leadsTo ? c.leadsTo : target;
        if (std::string(c.link) == "Chain.mdb")
        {
            // The middle link, made first: Chain.mdb leads to Rel2.mdb, which leads to
            // real/Chain.mdb. Replacing just the first step would turn Rel2.mdb into a file.
            ASSERT_EQ(::symlink("real/Chain.mdb", dir.File("Rel2.mdb").c_str()), 0);
            leadsTo = "Rel2.mdb";
        }
        if (std::string(c.link) != "Dangling.mdb")
            std::ofstream(target) << "old logbook";
        // A leftover journal beside the real file, not beside the link. It belongs to the old
        // contents and must be gone afterwards.
        std::ofstream(target + "-wal") << "stale";
        ASSERT_EQ(::symlink(leadsTo.c_str(), link.c_str()), 0) << c.link;
        const wxString from = wxString::FromUTF8(source.c_str());
        if (c.move)
        {
            const std::string moved = dir.File("ToMove.mdb");
            // KxDbReplaceFile moves its source away, so it gets a copy, and Source.mdb stays for
            // the other cases.
            ASSERT_TRUE(KxDbCopyClosedFile(from, wxString::FromUTF8(moved.c_str()), error)) << error;
            ASSERT_TRUE(KxDbReplaceFile(wxString::FromUTF8(moved.c_str()), wxString::FromUTF8(link.c_str()), error))
                << error;
        }
        else
            ASSERT_TRUE(KxDbCopyClosedFile(from, wxString::FromUTF8(link.c_str()), error)) << c.link << error;
        struct stat st
        {
        };
        // lstat looks at the link itself; stat would follow it and report the file behind it.
        ASSERT_EQ(::lstat(link.c_str(), &st), 0) << c.link;
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << c.link;
        // readlink writes no closing zero. The zeroed buffer and the one byte held back supply it.
        char named[4096] = {};
        ASSERT_GT(::readlink(link.c_str(), named, sizeof named - 1), 0);
        EXPECT_EQ(std::string(named), leadsTo) << c.link;
        std::ifstream in(target, std::ios::binary);
        std::string head(15, '\0');
        in.read(head.data(), 15);
        // The text each SQLite database file starts with, which shows that the old contents or the
        // missing file were replaced at the target.
        EXPECT_EQ(head, "SQLite format 3") << c.target;
        EXPECT_FALSE(Exists(target + "-wal")) << c.target;
    }
}

TEST(KxDbFiles, CopyAndReplaceKeepDataAndDropStaleSideFiles)
{
    TempDir dir;
    const std::string a = dir.File("A.mdb");
    const std::string b = dir.File("B.mdb");
    wxString error;
    ASSERT_TRUE(KxDbCreateFile(wxString::FromUTF8(a.c_str()), error));
    EXPECT_FALSE(KxDbCreateFile(wxString::FromUTF8(a.c_str()), error)); // never over an existing file

    // Leave changes in a -wal beside A, as a crash would.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(a.c_str(), &raw), SQLITE_OK);
    // The last close would normally fold the journal into the file and delete it; this setting
    // leaves it there, with the table and its row inside.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    ASSERT_EQ(sqlite3_exec(raw, "PRAGMA journal_mode=WAL; CREATE TABLE T(V); INSERT INTO T VALUES(7);", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(raw);
    // A check of the setup: without the -wal the copy below would prove nothing about changes
    // still in the journal.
    ASSERT_TRUE(Exists(a + "-wal"));

    // Stale side files beside the target must not survive.
    std::ofstream(b + "-wal") << "stale";
    std::ofstream(b + "-shm") << "stale";
    ASSERT_TRUE(KxDbCopyClosedFile(wxString::FromUTF8(a.c_str()), wxString::FromUTF8(b.c_str()), error)) << error;
    EXPECT_FALSE(Exists(b + "-wal"));
    EXPECT_FALSE(Exists(b + "-shm"));
    {
        // The block closes this connection before B is moved away below.
        CKxDbConnection db;
        CString text;
        ASSERT_TRUE(db.Open(ConnectionString(b), text)) << text;
        CKxDbCommand command(&db, "SELECT V FROM T");
        int v = 0;
        command.ExecuteWithResult()->FillValueInt(0, v, -1);
        // The 7 was written in journal mode and left in A's -wal, so a copy of the main file alone
        // could miss it.
        EXPECT_EQ(v, 7);
    }

    const std::string c = dir.File("C.mdb");
    std::ofstream(c) << "old content";
    std::ofstream(c + "-journal") << "stale";
    ASSERT_TRUE(KxDbReplaceFile(wxString::FromUTF8(b.c_str()), wxString::FromUTF8(c.c_str()), error)) << error;
    // A replace is a move: the source is gone, and the side file of the old target went with the
    // old contents.
    EXPECT_FALSE(Exists(b));
    EXPECT_FALSE(Exists(c + "-journal"));
    CKxDbConnection db;
    CString text;
    EXPECT_TRUE(db.Open(ConnectionString(c), text)) << text;
    db.Close();

    // A failed copy leaves the target as it was.
    EXPECT_FALSE(
        KxDbCopyClosedFile(wxString::FromUTF8(dir.File("Missing.mdb").c_str()), wxString::FromUTF8(c.c_str()), error));
    // Opening again shows that C is still a whole database after the copy that failed for want of
    // a source.
    EXPECT_TRUE(db.Open(ConnectionString(c), text)) << text;
    db.Close();
    EXPECT_TRUE(KxDbDeleteFile(wxString::FromUTF8(c.c_str())));
    EXPECT_FALSE(Exists(c));
}
// A print reads through a second, read-only connection while the main one is
// open. The main connection must keep its locks: otherwise an outside reader
// takes the file for its own, folds and deletes the journal, and a row saved
// afterwards goes into a deleted file and is lost at a kill.
TEST(KxDbFiles, RowSavedAfterAPrintSurvivesAnOutsideReadAndAKill)
{
    ASSERT_EQ(std::system("command -v sqlite3 >/dev/null 2>&1"), 0) << "needs the sqlite3 program (scripts/setup.sh)";
    TempDir dir;
    const std::string file = dir.File("Logbook.mdb");
    wxString error;
    ASSERT_TRUE(KxDbCreateFile(wxString::FromUTF8(file.c_str()), error)) << error;

    // The program that gets killed has to be a process of its own, so that the test outlives it
    // and can look at what is left on disk.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0)
    {
        // The running program: every failed step ends with its own status.
        CKxDbConnection main;
        // The child leaves this block by _exit or the kill alone. Returning would run the rest of
        // the test, and the destructors for the shared folder, a second time.
        CString text;
        if (!main.Open(ConnectionString(file), text))
            ::_exit(10);
        if (!CKxDbCommand::ExecuteDirect(&main, "CREATE TABLE Flight(Id INTEGER PRIMARY KEY, Note TEXT)") ||
            !CKxDbCommand::ExecuteDirect(&main, "INSERT INTO Flight(Note) VALUES('before the print')"))
            ::_exit(11);
        {
            // The inner block closes the print's connection before the outside read. That close,
            // inside the same process, is the moment at which the main connection's locks could be
            // lost.
            KxDbSession print;
            if (!print.Open(wxString::FromUTF8(file.c_str()), true) || !print.RunNative("SELECT * FROM Flight"))
                ::_exit(12);
        }
        // Someone looks into the logbook from outside while it is open.
        if (std::system(("sqlite3 '" + file + "' 'SELECT count(*) FROM Flight;' >/dev/null 2>&1").c_str()) != 0)
            ::_exit(13);
        // This row is the one at stake: had the outside program removed the journal, it would go
        // into a deleted file.
        if (!CKxDbCommand::ExecuteDirect(&main, "INSERT INTO Flight(Note) VALUES('after the print')"))
            ::_exit(14);
        ::raise(SIGKILL);
        ::_exit(15);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // The kill signal is the proof that the child passed all its steps. An ordinary exit carries
    // the number of the step that failed, which the message prints.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "step " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1) << " failed";

    // Read by the sqlite3 program after the kill, so the answer comes from the files on disk and
    // from no connection of this process.
    const std::string count = [&] {
        std::string out;
        if (FILE* pipe =
                ::popen(("sqlite3 '" + file + "' \"SELECT group_concat(Note, '|') FROM Flight;\"").c_str(), "r"))
        {
            char buffer[256];
            while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
                out.append(buffer, n);
            ::pclose(pipe);
        }
        return out;
    }();
    // The line break is added by the sqlite3 program.
    EXPECT_EQ(count, "before the print|after the print\n");
}

// Closing a connection closes the file even while statements prepared on it
// are kept (a collection keeps its store statements): the journal is folded
// in and no side file stays, and the kept statement prepares itself anew on
// the next connection.
TEST(KxDbFiles, CloseWithPreparedStatementsLeavesNoSideFiles)
{
    TempDir dir;
    const std::string file = dir.File("Logbook.mdb");
    wxString error;
    ASSERT_TRUE(KxDbCreateFile(wxString::FromUTF8(file.c_str()), error)) << error;
    // This test does not use the fixture, so it needs its own recorder for the one failure it
    // provokes.
    MessageBoxRecorder boxes;
    CKxDbConnection db;
    CString text;
    ASSERT_TRUE(db.Open(ConnectionString(file), text)) << text;
    ASSERT_TRUE(CKxDbCommand::ExecuteDirect(&db, "CREATE TABLE T(V INTEGER)"));
    CKxDbPreparedCommand insert(&db, "INSERT INTO T(V) VALUES(?)");
    insert.BindLong(1, 1);
    ASSERT_TRUE(insert.Execute());
    // Shows that there is a journal to fold in; otherwise its absence after the close would mean
    // nothing.
    ASSERT_TRUE(Exists(file + "-wal"));
    db.Close();
    EXPECT_FALSE(Exists(file + "-wal"));
    EXPECT_FALSE(Exists(file + "-shm"));

    // Without a connection the statement fails and is reported.
    insert.BindLong(1, 2);
    EXPECT_FALSE(insert.Execute());
    EXPECT_EQ(boxes.texts.size(), 1u);

    ASSERT_TRUE(db.Open(ConnectionString(file), text)) << text;
    insert.BindLong(1, 3);
    ASSERT_TRUE(insert.Execute());
    CKxDbCommand sum(&db, "SELECT SUM(V) FROM T");
    int total = 0;
    sum.ExecuteWithResult()->FillValueInt(0, total, -1);
    // 1 from the first connection and 3 from the second. The 2 was bound while nothing was open;
    // had it been kept and stored later, the sum would be 6.
    EXPECT_EQ(total, 4);
}
} // namespace
