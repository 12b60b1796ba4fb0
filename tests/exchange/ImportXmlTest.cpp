// The exchange import reads its files as XML reads them: valid markup of
// every kind comes into the logbook as written, and a file that is not
// well-formed is refused by its line, with nothing after the root element
// ever read.
#include "ExchangeFixture.h"

#include <sqlite3.h>

namespace {
// Builds the opening root tag only, so callers append their sections and the closing tag
// themselves. The quote character goes round all four attribute values, which lets one case use
// single quotes throughout and the others double ones. The tag holds no line break, so whatever
// follows it is still on the same line.
std::string Head(const std::string& quote, const std::string& uuid)
{
    return "<quillaven version=" + quote + "2.0" + quote + " creator=" + quote + "Hand" + quote + " uuid=" + quote +
           uuid + quote + " mod=" + quote + "2024-05-01T08:00:00Z" + quote + ">";
}

// Works for ASCII input only: each byte becomes one 16-bit unit, low byte first, so "<" turns into
// 3C 00. A multi-byte UTF-8 character would come out as several wrong ones.
std::string Utf16le(const std::string& ascii)
{
    std::string out = "\xFF\xFE";
    // The zero is added as a char, because a "\0" literal would count as an empty C string and add
    // nothing.
    for (char c : ascii)
        out += std::string(1, c) + '\0';
    return out;
}
} // namespace

TEST_F(ExchangeFixture, ValidMarkupOfEveryKindComesInAsWritten)
{
    struct Case
    {
        const char* what;
        std::string file;
        int id; // the note's ForeignId
        const char* text; // as stored, UTF-8
    };
    // In the first case the lone byte FC is not valid UTF-8, so the expected C3 BC comes out only
    // if the declared encoding is applied. The child element and the comment inside a text leave
    // no blank behind: "Rollweg A" and "Piste 25" join directly, and "a" and "b" give "ab".
    const Case cases[] = {
        {"a single-quoted declaration naming ISO-8859-1",
         "<?xml version='1.0' encoding='ISO-8859-1'?>\n" + Head("'", "u-latin") +
             "<notes><item id='4'>Fl\xFCgel</item><item id=\"5\">five</item></notes></quillaven>",
         4, "Fl\xC3\xBCgel"},
        {"a single-quoted value beside a double-quoted one",
         Head("\"", "u-quotes") + "<notes><item id='4'>single</item><item id=\"5\">five</item></notes></quillaven>", 4,
         "single"},
        {"a text broken by a child element",
         Head("\"", "u-child") + "<notes><item id=\"6\">Rollweg A<br/>Piste 25</item></notes></quillaven>", 6,
         "Rollweg APiste 25"},
        {"a comment between sections and in a text",
         Head("\"", "u-comment") + "<log/>\n<!-- Fl\xC3\xBC" "ge -->\n<notes><item id=\"7\">a<!-- c -->b</item></notes></quillaven>",
         7, "ab"},
        {"CDATA", Head("\"", "u-cdata") + "<notes><item id=\"8\"><![CDATA[a < b & c]]></item></notes></quillaven>", 8,
         "a < b & c"},
        {"a DOCTYPE without entities, blanks around = and before >",
         "<!DOCTYPE quillaven>\n" + Head("\"", "u-blanks") + "<notes><item id = \"9\" >x</item ></notes ></quillaven>",
         9, "x"},
        {"UTF-16 with its byte-order mark",
         Utf16le("<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + Head("\"", "u-wide") +
                 "<notes><item id=\"10\">wide</item></notes></quillaven>"),
         10, "wide"},
    };
    const std::string file = std::string(path.utf8_str());
    for (const Case& c : cases)
    {
        CImportOptions options = AllKinds();
        CString error;
        EXPECT_TRUE(Import(doc.get(), c.file, false, options, error)) << c.what << ": " << error;
        // All cases import into the same logbook, and id 4 occurs in the first two, so the row
        // with the highest Id is the one compared.
        EXPECT_EQ(c.text, StoredText(file, "SELECT Comment FROM Comment WHERE ForeignId=" + std::to_string(c.id) +
                                           " ORDER BY Id DESC LIMIT 1"))
            << c.what;
    }
}

TEST_F(ExchangeFixture, AFileThatIsNotWellFormedIsRefusedByItsLineAndNothingAfterTheRootIsRead)
{
    // The expected messages below are German texts, so the language must be set before the first
    // import.
    CTranslator::SetLanguage(CTranslator::German);
    const std::string file = std::string(path.utf8_str());
    struct Case
    {
        const char* what;
        std::string body;
        const char* says;
        bool line = true; // named by its line (a reference by its entry and field)
    };
    const Case cases[] = {
        {"a duplicate attribute", "<notes>\n<item id=\"4\" id=\"5\">x</item></notes>",
         "das Attribut \xE2\x80\x9Eid\xE2\x80\x9C steht zweimal"},
        {"< in a value", "<notes>\n<item id=\"4\" date=\"a<b\">x</item></notes>", "steht ein \xE2\x80\x9E<"},
        {"]]> in a text", "<notes>\n<item id=\"4\">a]]>b</item></notes>", "im Text steht \xE2\x80\x9E]]>"},
        {"a character XML does not allow", "<notes>\n<item id=\"4\">a&#x1;b</item></notes>",
         "\xE2\x80\x9E&#x1;\xE2\x80\x9C ist kein g\xC3\xBCltiger Verweis", false},
    };
    for (const Case& c : cases)
    {
        // Taken afresh for each case, so that a refused import is shown to leave the logbook's
        // dump unchanged.
        const auto before = Dump(file);
        CImportOptions options = AllKinds();
        CString error;
        EXPECT_FALSE(Import(doc.get(), Head("\"", "u-bad") + c.body + "</quillaven>", false, options, error))
            << c.what;
        EXPECT_NE(wxNOT_FOUND, error.Find(wxString::FromUTF8(c.says))) << c.what << ": " << error;
        EXPECT_TRUE(c.line ? error.Find("Zeile 2") != wxNOT_FOUND
                           : error.StartsWith(wxString::FromUTF8("Der Eintrag \xE2\x80\x9ENotizen: Nr. 1")))
            << c.what << ": " << error;
        EXPECT_EQ(before, Dump(file)) << c.what;
    }
    // The wizard's check names the line and what is wrong too.
    CQuillavenImportInfo check(0, nullptr, nullptr);
    CString error;
    EXPECT_FALSE(check.ParseBytes(Head("\"", "u-enc").insert(0, "<?xml version=\"1.0\" encoding=\"x-unknown\"?>\n") +
                                      "</quillaven>",
                                  error));
    EXPECT_TRUE(error.StartsWith("Die XML-Datei ist fehlerhaft.")) << error;
    EXPECT_NE(wxNOT_FOUND, error.Find(wxString::FromUTF8("Zeile 1: die Kodierung \xE2\x80\x9Ex-unknown"))) << error;

    // A second root after the first: refused, and its source id never
    // replaces the logbook's.
    CImportOptions options = AllKinds();
    const std::string second = Head("\"", "u-first") + "<notes><item id=\"11\">n</item></notes></quillaven>\n" +
                               Head("\"", "u-second") + "</quillaven>";
    EXPECT_FALSE(Import(doc.get(), second, false, options, error));
    EXPECT_NE(wxNOT_FOUND, error.Find(wxString::FromUTF8("Zeile 2: nach dem Ende des Wurzelelements"))) << error;
    EXPECT_NE("u-second", StoredText(file, "SELECT ForeignUUId FROM Settings"));
}
