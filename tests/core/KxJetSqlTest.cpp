/*
 * Holds the Jet-to-SQLite translation and the case-blind text functions to tables of input and
 * expected result, printing the row's text on failure. The Jet tests cover whole statements, bare
 * date texts, refusals and the source of MIN and MAX columns. The fold tests tie the wxString
 * comparison, its UTF-8 twin, the folded text and the sort keys to one order, so a change to one
 * of them has to be carried to the others.
 */
#include "core/text/KxFold.h"
#include "core/db/KxJetSql.h"

#include <gtest/gtest.h>

namespace {
// A row pairs an input with the exact text expected from it. The date test below reuses the type,
// with a bare date in jet and its ISO form in sqlite.
struct Case
{
    const char* jet;
    const char* sqlite;
};

// Whole strings are compared, so blanks and nesting count. Chains group from the left: a\b\c nests
// a and b innermost, and 2^3^2 is 8^2 = 64, not 2^9 = 512. The blank put into 5--1 matters because
// SQLite starts a comment at "--": the rest of the line, WHERE Id=7 included, would vanish and the
// UPDATE would reach every row.
const Case kTranslations[] = {
    // date literals, month first; a time alone stands on 30 Dec 1899
    {"SELECT Id FROM Log WHERE TakeOffTime>=#03/05/2024 07:08:09#",
     "SELECT Id FROM Log WHERE TakeOffTime>='2024-03-05 07:08:09'"},
    {"SELECT #1/2/2000#", "SELECT '2000-01-02 00:00:00'"},
    {"SELECT #07:08:09#", "SELECT '1899-12-30 07:08:09'"},
    {"SELECT #12/31/1999 11:59:00 PM#", "SELECT '1999-12-31 23:59:00'"},
    // integer division and MOD with Jet's precedence (* and / bind tighter)
    {"SELECT Name FROM Person WHERE IsActive=1 AND (Flags\\4) MOD 2=1 ORDER BY Name",
     "SELECT Name FROM Person WHERE IsActive=1 AND JET_MOD((JET_IDIV(Flags,4)),2)=1 ORDER BY Name"},
    {"SELECT 6*5\\4", "SELECT JET_IDIV(6*5,4)"},
    {"SELECT 10 - 7 \\ 2", "SELECT 10 - JET_IDIV(7,2)"},
    {"SELECT -7 \\ 2", "SELECT JET_IDIV(-7,2)"},
    {"SELECT a\\b\\c", "SELECT JET_IDIV(JET_IDIV(a,b),c)"},
    {"SELECT Log.Flags MOD 2 + 1", "SELECT JET_MOD(Log.Flags,2) + 1"},
    {"SELECT ActiveModules, Modulo FROM Settings", "SELECT ActiveModules, Modulo FROM Settings"},
    // ^ between constants becomes its value
    {"SELECT Id FROM AircraftLog WHERE (((Flags/(2^0)) MOD 2) <> 1)",
     "SELECT Id FROM AircraftLog WHERE ((JET_MOD((Flags/(1)),2)) <> 1)"},
    {"SELECT 2^3^2, 2^-1", "SELECT 64, 2^-1"},
    {"SELECT 2^0.5", "SELECT 1.4142135623730951"},
    // & concatenates, NULL as empty; + and - bind tighter
    {"UPDATE Comment SET Comment=Subject & ' - ' & Comment WHERE Comment IS NOT NULL",
     "UPDATE Comment SET Comment=(IFNULL((IFNULL(Subject,'')||IFNULL(' - ','')),'')||IFNULL(Comment,'')) WHERE "
     "Comment IS NOT NULL"},
    {"SELECT a+1 & b", "SELECT (IFNULL(a+1,'')||IFNULL(b,''))"},
    {"SELECT IIF(Comment IS NULL,Runway,Runway & ' ' & Comment) FROM Log",
     "SELECT IIF(Comment IS NULL,Runway,(IFNULL((IFNULL(Runway,'')||IFNULL(' ','')),'')||IFNULL(Comment,''))) FROM "
     "Log"},
    // functions
    {"CREATE VIEW V_Log (Id,Comment255) AS SELECT Log.Id,LEFT(Log.Comment,255) FROM Log",
     "CREATE VIEW V_Log (Id,Comment255) AS SELECT Log.Id,substr(Log.Comment,1,255) FROM Log"},
    {"SELECT a FROM x LEFT JOIN y ON x.i=y.i", "SELECT a FROM x LEFT JOIN y ON x.i=y.i"},
    {"SELECT Id FROM Airfield WHERE LEN(IcaoCode)=4", "SELECT Id FROM Airfield WHERE length(IcaoCode)=4"},
    {"SELECT IIF(NOT ISNULL(Log.CoPilotId),1,0)", "SELECT IIF(NOT (Log.CoPilotId IS NULL),1,0)"},
    // text inside quotes is never touched
    {"INSERT INTO Comment(Comment) VALUES('#1/2/2000# a\\b & c MOD d 2^3 LEFT(x,1)')",
     "INSERT INTO Comment(Comment) VALUES('#1/2/2000# a\\b & c MOD d 2^3 LEFT(x,1)')"},
    {"SELECT 'It''s #1/2/2000#' & [A & B]", "SELECT (IFNULL('It''s #1/2/2000#','')||IFNULL([A & B],''))"},
    // Jet has no comments: "--" and "/*" outside quotes are operators
    {"UPDATE T SET I=5--1 WHERE Id=7", "UPDATE T SET I=5- -1 WHERE Id=7"},
    {"SELECT 5--3, 5 - -3, 2---1", "SELECT 5- -3, 5 - -3, 2- - -1"},
    {"SELECT 'x-' & -1--2", "SELECT (IFNULL('x-','')||IFNULL(-1- -2,''))"},
    {"SELECT a/*b*/c", "SELECT a/ *b*/c"},
    {"SELECT '--', '/* x */', \"--\" FROM T WHERE [a--b]=-1", "SELECT '--', '/* x */', '--' FROM T WHERE [a--b]=-1"},
    // a double-quoted text is a string, not a name
    {"SELECT Name FROM T WHERE N=\"N\"", "SELECT Name FROM T WHERE N='N'"},
    {R"(SELECT "It's", "say ""hi""", 'say "hi"', '''')", R"(SELECT 'It''s', 'say "hi"', 'say "hi"', '''')"},
    {R"(SELECT [a "b"] & "" FROM T)", R"(SELECT (IFNULL([a "b"],'')||IFNULL('','')) FROM T)"},
    // DDL: types, compression, collation and Jet's limits
    {"CREATE TABLE T(Id AUTOINCREMENT PRIMARY KEY NOT NULL,Name TEXT(50) WITH COMPRESSION UNIQUE NOT NULL,"
     "B BYTE NOT NULL,S SMALLINT,D DOUBLE,W DATETIME NOT NULL,M MEMO WITH COMPRESSION,"
     "CONSTRAINT FKTB FOREIGN KEY(B) REFERENCES X(Id) ON DELETE CASCADE)",
     "CREATE TABLE T(Id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL,Name TEXT(50) UNIQUE NOT NULL COLLATE NOCASEU "
     "CHECK(length(Name)<=50),B BYTE NOT NULL CHECK(B BETWEEN 0 AND 255),S SMALLINT,D DOUBLE,W DATETIME NOT NULL,"
     "M TEXT COLLATE NOCASEU,CONSTRAINT FKTB FOREIGN KEY(B) REFERENCES X(Id) ON DELETE CASCADE)"},
    {"ALTER TABLE Aircraft ADD COLUMN Imei TEXT(15) WITH COMPRESSION",
     "ALTER TABLE Aircraft ADD COLUMN Imei TEXT(15) COLLATE NOCASEU CHECK(length(Imei)<=15)"},
    {"CREATE UNIQUE INDEX IXLogAltitudesPos ON LogAltitudes (LogId,Pos)",
     "CREATE UNIQUE INDEX IXLogAltitudesPos ON LogAltitudes (LogId,Pos)"},
};

TEST(KxJetSql, TranslatesTheJetForms)
{
    for (const Case& c : kTranslations)
    {
        std::string out;
        std::string error;
        EXPECT_TRUE(KxTranslateJetSql(c.jet, out, error)) << c.jet << ": " << error;
        EXPECT_EQ(out, c.sqlite) << c.jet;
    }
}

// The result has one entry per selected column. A plain MIN or MAX yields a query reading its
// argument from the same FROM clause: MIN(DISTINCT L.W) becomes SELECT L.W with the join kept,
// while DISTINCT, alias, WHERE, GROUP BY and ORDER BY fall away. Other expressions give an empty
// string, among them MAX(S,T), which in SQLite is a scalar function.
TEST(KxJetSql, FindsTheOriginOfComputedColumns)
{
    const struct
    {
        const char* sql;
        // Five empty strings mean five columns without an origin. An empty list means no answer at
        // all, as for an UPDATE or a select list with *, whose column count the text alone does
        // not tell.
        std::vector<std::string> origins;
    } cases[] = {
        {"SELECT MAX(W) FROM D", {"SELECT W FROM D"}},
        {"SELECT Id, MIN(DISTINCT L.W) AS First, max(W) OVER () Last FROM Log L INNER JOIN D ON L.Id=D.Id "
         "WHERE L.Id>1 GROUP BY Id ORDER BY 1",
         {"", "SELECT L.W FROM Log L INNER JOIN D ON L.Id=D.Id", "SELECT W FROM Log L INNER JOIN D ON L.Id=D.Id"}},
        {"SELECT substr(S,1,255), MAX(S)||'', MAX(S,T), MAX(S)+1, COUNT(*) FROM (SELECT S, T FROM N)",
         {"", "", "", "", ""}},
        {"SELECT * FROM D", {}},
        {"SELECT D.*, MAX(W) FROM D", {}},
        {"UPDATE D SET W=NULL", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KxSelectColumnOrigins(c.sql), c.origins) << c.sql;
}

// A refusal is a false return plus a message containing the given part. The calendar counts, not
// just the format: #02/30/2024# is well formed, but that February ends on the 29th.
TEST(KxJetSql, RefusesWhatItCannotTranslate)
{
    const struct
    {
        const char* jet;
        const char* error;
    } cases[] = {
        {"SELECT #13/45/2000#", "Invalid date literal: #13/45/2000#"},
        {"SELECT #02/30/2024#", "Invalid date literal"},
        {"SELECT #1/2/2000", "Invalid date literal"},
        {"SELECT #25:00:00#", "Invalid date literal"},
        {"SELECT 'abc", "closing quote"},
        {"SELECT 'abc' & 'd", "closing quote"},
        {"SELECT [abc", "closing bracket"},
        {"SELECT \\ 2", "lacks an operand"},
        {"SELECT 1 MOD", "lacks an operand"},
    };
    for (const auto& c : cases)
    {
        std::string out;
        std::string error;
        EXPECT_FALSE(KxTranslateJetSql(c.jet, out, error)) << c.jet;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.jet << ": " << error;
    }
}

TEST(KxJetSql, ParsesDateLiteralForms)
{
    // Slashed dates read month first, dashed ones year first. A missing time gives midnight,
    // missing seconds give 00 and a missing date gives 30 Dec 1899. Two-digit years can land in
    // either century: 99 is 1999, 05 is 2005.
    const Case cases[] = {
        {"03/05/2024 07:08:09", "2024-03-05 07:08:09"},
        {"3/5/2024", "2024-03-05 00:00:00"},
        {"2/29/2024 7:08", "2024-02-29 07:08:00"},
        {"12/30/1899 00:00:00", "1899-12-30 00:00:00"},
        {"1/1/99", "1999-01-01 00:00:00"},
        {"1/1/05", "2005-01-01 00:00:00"},
        {"2024-03-05 07:08:09", "2024-03-05 07:08:09"},
        {"12:00:00 AM", "1899-12-30 00:00:00"},
        {" 23:59:59 ", "1899-12-30 23:59:59"},
    };
    for (const Case& c : cases)
    {
        std::string iso;
        EXPECT_TRUE(KxParseJetDate(c.jet, iso)) << c.jet;
        EXPECT_EQ(iso, c.sqlite) << c.jet;
    }
    // Near misses: 2023 is no leap year, month 0 and minute 60 lie just out of range, 13
    // contradicts PM, and the x shows that text left over after a complete date refuses the whole.
    for (const char* bad : {"", "2/29/2023", "0/1/2000", "1/1/2000 12:60", "13:00 PM", "1/1/2000x", "abc"})
    {
        std::string iso;
        EXPECT_FALSE(KxParseJetDate(bad, iso)) << bad;
    }
}

// Accents count only when the base letters tie. Muller < Müller < Mullers: ü sorts after u, yet
// the longer word still comes last. Likewise Ärger precedes Arzt because g comes before z.
TEST(KxFold, ComparesIgnoringCaseForAllLetters)
{
    const struct
    {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {
        {"Müller", "MÜLLER", 0},
        {"ÆRØ", "ærø", 0},
        {"ΣΊΣΥΦΟΣ", "σίσυφος", 0},
        {"σ", "ς", 0},
        {"Ёлка", "ёЛКА", 0},
        {"a", "B", -1},
        {"b", "A", 1},
        {"abc", "ab", 1},
        {"", "", 0},
        {"", "a", -1},
        {"straße", "STRASSE", -1},
        {"𐐀", "𐐨", 0},
        {"Ärger", "Arzt", -1},
        {"Ärger", "Zander", -1},
        {"Muller", "Müller", -1},
        {"Müller", "Mullers", -1},
        {"é", "E", 1},
    };
    for (const auto& c : cases)
    {
        const wxString a = wxString::FromUTF8(c.a);
        const wxString b = wxString::FromUTF8(c.b);
        const int r = KxCompareNoCase(a, b);
        // Only the sign of the result is fixed, so it is reduced to -1, 0 or 1: r = -7 gives 0 - 1
        // = -1.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " / " << c.b;
        const int u = KxCompareNoCaseUtf8(c.a, c.b);
        EXPECT_EQ((u > 0) - (u < 0), c.sign) << c.a << " / " << c.b << " (UTF-8)";
        EXPECT_EQ(KxFoldCase(a) == KxFoldCase(b), c.sign == 0) << c.a << " / " << c.b;
    }
}

// Every pair of texts: their sort keys in byte order give the comparison's
// answer (umlauts beside their base letter, case ignored, prefixes first,
// control characters, malformed bytes and letters outside the basic plane).
TEST(KxFold, SortKeysOrderAsTheComparison)
{
    // The length is passed for a\0b because a C string would end at the zero byte and test only
    // "a". \xc3 opens a two-byte UTF-8 sequence; here it is once cut off by the end and once
    // followed by \x28, which cannot continue it.
    const std::string texts[] = {"",        "a",       "A",        "ä",         "Ä",       "ab",     "äb",
                                 "Ab",      "aB",      "Arzt",     "Ärger",     "ärger",   "Arbeit", "Zander",
                                 "Muller",  "Müller",  "MÜLLER",   "Mullers",   "Mülle",   "é",      "E",
                                 "e",       "ê",       "straße",   "STRASSE",   "σ",       "ς",      "Σ",
                                 "𐐀",       "𐐨",       "z\x7f",   "z~",        "z",       "z ",     std::string("a\0b", 3),
                                 "a\x01",  "a\xff",  "a\xc3",   "a\xc3\x28", "D-EABC",  "d-eabc", "D-EÄBC",
                                 "D-EAB",   "D-EABCD", "1",        "10",        "9",       "ǅ",      "ǆ",
                                 "Ǆ",       "ÿ",       "Ÿ",        "Ş",         "ş",       "İ",      "ı"};
    // Pairs run in both orders and include a text with itself, so equal texts need equal keys and
    // swapping the sides must flip the sign.
    for (const std::string& a : texts)
        for (const std::string& b : texts)
        {
            std::string ka, kb;
            KxSortKeyUtf8(a, ka);
            KxSortKeyUtf8(b, kb);
            const int u = KxCompareNoCaseUtf8(a, b);
            // std::string::compare orders by unsigned byte value and uses the stored length, so
            // key bytes from 0x80 up sort last and a zero byte does not end a key.
            const int k = ka.compare(kb);
            EXPECT_EQ((k > 0) - (k < 0), (u > 0) - (u < 0)) << a << " / " << b;
        }
}

// "_" takes one character, not one byte: ü is two bytes in UTF-8, yet m_ller fits Müller. "%" must
// be able to stretch again after a first fit: for %b%c on abcabc the second one covers "cab" so
// that c meets the last letter. An unclosed "[" stands for itself.
TEST(KxFold, LikeMatchesWithWildcardsAndSets)
{
    const struct
    {
        const char* text;
        const char* pattern;
        bool match;
    } cases[] = {
        {"Müller", "%ÜLL%", true}, {"Müller", "m_ller", true}, {"Müller", "M_ler", false},
        {"ÄRGER", "ärg%", true},   {"abc", "%", true},         {"", "%", true},
        {"", "_", false},          {"a%b", "a[%]b", true},     {"axb", "a[%]b", false},
        {"a_b", "a[_]b", true},    {"b", "[a-c]", true},       {"d", "[!a-c]", true},
        {"B", "[a-c]", true},      {"a[b", "a[b", true},       {"abcabc", "%b%c", true},
        {"abc", "ab", false},      {"ab", "abc", false},
    };
    // The function takes the pattern first, the reverse of the table's columns.
    for (const auto& c : cases)
        EXPECT_EQ(KxLikeUtf8(c.pattern, c.text), c.match) << c.text << " LIKE " << c.pattern;
    EXPECT_TRUE(KxLikeUtf8("10!%", "10%", U'!'));
    EXPECT_FALSE(KxLikeUtf8("10!%", "100", U'!'));
}
} // namespace
