// Integrity of the text table res/texts.tsv and of the table compiled from it.

#include "core/text/TextTable.h"
#include "core/text/Translator.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// The program's text numbers: those that always had an English text, and
// those whose English text came later.
const char kEnglishNumbers[] =
    "1490, 1492, 1599, 1601, 1612-1613, 1988-1993, 4464-4473, 4480-4482, 4484-4486, 4488, 4491-4492, "
    "4495-4498, 4501-4505, 4508-4529, 4968, 4971-4976, 4988, 4993-5003, 5006-5009, 5012-5013, 5020, 5023, "
    "5025-5026, 5029-5030, 5032-5065, 5071-5092, 5095-5100, 5102-5110, 5118-5137, 5141, 5149-5150, 5152, "
    "5155, 5158-5175, 5177, 5179, 5181-5186, 5188-5200, 5202-5213, 5502, 5504-5507, 5546-5551, 5553-5581, "
    "5583-5585, 5589-5613, 5615-5637, 5640-5652, 5654, 5656-5663, 5666-5667, 6000-6003, 6014, 6016-6020, "
    "6024-6025, 6027-6037, 6040-6045, 6047, 6069-6107, 6109-6241, 6243-6250, 6252-6301, 6305-6333, "
    "6338-6369, 32797-32798, 32800-32803, 32814, 32826-32827, 32829, 32833-32835, 32844-32845, 32847-32848, "
    "32861, 32869, 32871, 32874, 32877-32887, 32891, 32893-32898, 57345, 57600-57601, 57606, 57609, "
    "57616-57631, 57664-57665, 59392-59393";
const char kLaterEnglishNumbers[] =
    "128, 4474-4479, 4489-4490, 5010-5011, 5066, 5093, 5101, 5503, 5545, 5638, 5655, 5668, 6015, 6026, "
    "6038-6039, 6046, 6048, 6068, 32828, 32836-32840, 32842, 32860, 57344, 57602-57605, 57607, 57632-57637, "
    "57640-57644, 57653, 57680-57681, 59136-59141";
// The texts the code composes messages, captions and labels from (they
// have both languages from the start).
const char kComposedNumbers[] =
    "6500-6705, 6708, 6710-6717, 6719-6747, 6750-6799, 6850-6854, 6862, 6865, 6871, 6940-6972, 6978-6983, 6995, 7200-7217, "
    "7230-7235, 7250-7252, 7261-7262, 7280-7283, 7290-7295, 7380-7387, 7389-7398, 7400-7401, 7420-7435, 7440-7446, 7460-7463, "
    "7470, 7490-7493";
// The only number without a German text.
const unsigned kEnglishOnly = 32887;

// Splits the list at commas and takes a part with a dash as a closed range, so "5010-5011, 5066"
// gives 5010, 5011 and 5066. A number listed twice would silently collapse into one entry, which
// is why the main test also checks the size of two of the sets.
std::set<unsigned> Expand(const std::string& list)
{
    std::set<unsigned> out;
    std::istringstream in(list);
    std::string part;
    while (std::getline(in, part, ','))
    {
        const auto dash = part.find('-');
        // std::stoul skips the blank that follows a comma. Without a dash, substr(0, npos) is the
        // whole part, and last then equals first.
        const unsigned first = std::stoul(part.substr(0, dash));
        const unsigned last = dash == std::string::npos ? first : std::stoul(part.substr(dash + 1));
        for (unsigned n = first; n <= last; ++n)
            out.insert(n);
    }
    return out;
}

// One line of the table as it is written there: the escapes are still undecoded, so the checks can
// look at the raw columns, and Decode is applied only for the comparison with the compiled table.
struct Row
{
    int line = 0;
    std::string number;
    std::string german;
    std::string english;
};

// Splits the file into rows for the tests. A line without exactly three columns fails the calling
// test but does not end it; the row is left out, and later counts then differ too.
std::vector<Row> ReadRows()
{
    // Binary mode leaves line ends untouched, so a carriage return would stay in the last column,
    // where the check for control characters finds it.
    std::ifstream in(std::string(QV_SOURCE_DIR) + "/res/texts.tsv", std::ios::binary);
    EXPECT_TRUE(in) << "res/texts.tsv cannot be read";
    std::vector<Row> rows;
    std::string text;
    int line = 0;
    while (std::getline(in, text))
    {
        ++line;
        std::vector<std::string> cols;
        std::istringstream fields(text);
        std::string col;
        while (std::getline(fields, col, '\t'))
            cols.push_back(col);
        // std::getline gives no field after a final TAB: "7\tX\t" yields only two columns, and the
        // empty third one has to be added by hand.
        if (!text.empty() && text.back() == '\t')
            cols.push_back("");
        EXPECT_EQ(cols.size(), 3u) << "line " << line << ": " << text;
        if (cols.size() == 3)
            rows.push_back({line, cols[0], cols[1], cols[2]});
    }
    return rows;
}

// The text a table column stands for: \n, \t and \\ decoded.
std::string Decode(const std::string& s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i)
    {
        // A backslash takes the next character with it, so an escaped backslash cannot start a
        // second escape. One at the very end has no partner and is copied as it is.
        if (s[i] == '\\' && i + 1 < s.size())
        {
            const char e = s[++i];
            out += e == 'n' ? '\n' : e == 't' ? '\t' : e;
        }
        else
            out += s[i];
    }
    return out;
}

// Collects the placeholders of a text for comparison between languages. The multiset ignores their
// order, so a translation may put %2 before %1, but it keeps the count: using %1 twice in one
// language only is a difference.
std::multiset<std::string> Placeholders(const std::string& s)
{
    static const std::regex re(R"(%[1-9]|%[-+ #0]*[0-9]*(\.[0-9]+)?[lh]*[diuxXsScfeEgG])");
    std::multiset<std::string> out;
    // Doubled percent signs must go first. In "50%% des" the second sign would otherwise match as
    // "% d", because a blank is a valid flag.
    const std::string text = std::regex_replace(s, std::regex("%%"), "");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
        out.insert(it->str());
    return out;
}

// Runs the table generator on a table and answers its exit code.
int RunGenerator(const std::string& table, const std::string& output)
{
    const pid_t pid = fork();
    if (pid == 0)
    {
        // execl returns only when the program could not be started. The child then leaves through
        // _exit, which runs none of the test process's exit handlers and flushes none of its
        // copied buffers; 127 keeps this case apart from the generator's own refusal, 1.
        execl(QV_TEXTTABLEGEN, QV_TEXTTABLEGEN, table.c_str(), output.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A generator ended by a signal has no exit code and gives -1, so a crash does not count as a
    // refusal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST(TextTable, EveryNumberOnceInOrderWithItsLanguages)
{
    const std::vector<Row> rows = ReadRows();
    const std::set<unsigned> english = Expand(kEnglishNumbers);
    const std::set<unsigned> laterEnglish = Expand(kLaterEnglishNumbers);
    // Guards the lists themselves: a mistyped range would change the size and stop the test before
    // any row is compared.
    ASSERT_EQ(english.size(), 740u);
    ASSERT_EQ(laterEnglish.size(), 60u);
    const std::set<unsigned> composed = Expand(kComposedNumbers);

    std::set<unsigned> seen;
    // Starting at 0 also rules out 0 itself as a text number, since the first one must be greater.
    unsigned previous = 0;
    for (const Row& row : rows)
    {
        SCOPED_TRACE("line " + std::to_string(row.line) + ": " + row.number);
        // Has to be fatal, because std::stoul would throw on a column without digits.
        ASSERT_TRUE(std::regex_match(row.number, std::regex("[0-9]{1,5}")));
        const unsigned id = std::stoul(row.number);
        EXPECT_TRUE(seen.insert(id).second) << "duplicate number";
        EXPECT_GT(id, previous) << "numbers must ascend";
        previous = id;

        // Both languages on every line: no text falls back to German in
        // English mode. Only one number has no German text.
        EXPECT_FALSE(row.english.empty()) << "no English text";
        // Works in both directions: the exceptional number must have no German text, and the
        // others must have one.
        EXPECT_EQ(row.german.empty(), id == kEnglishOnly);

        for (const std::string* text : {&row.german, &row.english})
        {
            // The cast matters where char is signed: the bytes of an umlaut would be negative
            // there and count as less than 0x20.
            EXPECT_TRUE(std::none_of(text->begin(), text->end(),
                                     [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }))
                << "control character: " << *text;
            EXPECT_FALSE(std::regex_search(*text, std::regex(R"(\\([^nt\\]|$))"))) << "unknown escape: " << *text;
            EXPECT_EQ(text->find("\\\\"), std::string::npos) << "no text of the program needs a backslash";
            // wxString::FromUTF8 answers an empty string for invalid input, so an empty result
            // from a text that is not empty means broken UTF-8.
            EXPECT_FALSE(wxString::FromUTF8(text->c_str()).empty() && !text->empty()) << "not UTF-8";
            EXPECT_EQ(*text, std::string(wxString::FromUTF8(text->c_str()).Strip(wxString::both).ToUTF8()))
                << "blank at the start or end";
        }
        if (!row.german.empty() && !row.english.empty())
        {
            EXPECT_EQ(Placeholders(row.german), Placeholders(row.english)) << "placeholders differ";
        }
    }

    // The three lists together are the whole set. Adding a text to the table therefore means
    // adding its number here and raising the row count below, which is 740 + 60 + 433 = 1233.
    std::set<unsigned> expected = english;
    expected.insert(laterEnglish.begin(), laterEnglish.end());
    expected.insert(composed.begin(), composed.end());
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(rows.size(), 1233u);
}

TEST(TextTable, CompiledTableIsTheFile)
{
    const std::vector<Row> rows = ReadRows();
    // Fatal, since the loop indexes the compiled table by row and would read past its end if that
    // were shorter.
    ASSERT_EQ(KxTextTableSize(), rows.size());
    const KxTextEntry* table = KxTextTable();
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const Row& row = rows[i];
        SCOPED_TRACE(row.number);
        EXPECT_EQ(table[i].id, std::stoul(row.number));
        // A missing text is a null pointer in the compiled table and an empty column in the file;
        // the test for null maps both to an empty string.
        EXPECT_EQ(table[i].german ? std::string(table[i].german) : std::string(), Decode(row.german));
        EXPECT_EQ(table[i].english ? std::string(table[i].english) : std::string(), Decode(row.english));
        // Compares addresses, not contents: the lookup must lead to this very entry of the table.
        EXPECT_EQ(KxFindText(table[i].id), &table[i]);
        // The translator hands out exactly these texts.
        EXPECT_EQ(CTranslator::GetString(CTranslator::German, table[i].id), wxString::FromUTF8(Decode(row.german)));
        EXPECT_EQ(CTranslator::GetString(CTranslator::English, table[i].id),
                  wxString::FromUTF8(Decode(row.english.empty() ? row.german : row.english)));
    }
    // Besides 0, these are the numbers just outside the table, whose lowest is 128 and highest
    // 59393.
    EXPECT_EQ(KxFindText(0), nullptr);
    EXPECT_EQ(KxFindText(127), nullptr);
    EXPECT_EQ(KxFindText(59394), nullptr);
}

TEST(TextTable, GeneratorRefusesFaultyTables)
{
    TempDir dir;
    const std::string output = dir.File("out.cpp");
    struct Case
    {
        const char* why;
        const char* table;
    };
    // Rows that the generator must refuse. 65536 is one more than 16 bits can hold. The text that
    // is not UTF-8 is split into two literals because the hexadecimal escape would otherwise
    // swallow the "e" after it.
    const Case cases[] = {
        {"two columns", "1\tEins\n"},
        {"four columns", "1\tEins\tOne\tmore\n"},
        {"duplicate number", "1\tEins\tOne\n1\tEins\tOne\n"},
        {"descending numbers", "2\tZwei\tTwo\n1\tEins\tOne\n"},
        {"number too large", "65536\tZu groß\tToo large\n"},
        {"no text", "1\t\t\n"},
        {"unknown escape", "1\tEins\\x\tOne\n"},
        {"placeholder missing", "1\tWert %1\tValue\n"},
        {"placeholder differs", "1\tZahl %d\tNumber %s\n"},
        {"not UTF-8", "1\tGr\xf6\xdf"
                      "e\tSize\n"},
        {"carriage return", "1\tEins\tOne\r\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        const std::string table = dir.File("bad.tsv");
        // The temporary stream closes at the end of the statement, so the table is completely on
        // disk before the generator starts. Opening it again empties the file of the previous
        // case.
        std::ofstream(table, std::ios::binary) << c.table;
        EXPECT_EQ(RunGenerator(table, output), 1);
    }
    EXPECT_FALSE(std::ifstream(output).good()) << "a refused table leaves no output";

    const std::string good = dir.File("good.tsv");
    // The second row reaches the file with its escapes still spelled out as \n, \t and \\, and
    // with an empty English column.
    std::ofstream(good, std::ios::binary) << "1\tEins \"%1\"\tOne \"%1\"\n7\tÄ\\n\\t\\\\?\t\n";
    ASSERT_EQ(RunGenerator(good, output), 0);
    std::ifstream in(output);
    std::stringstream source;
    source << in.rdbuf();
    EXPECT_NE(source.str().find("{1, \"Eins \\\"%1\\\"\", \"One \\\"%1\\\"\"},"), std::string::npos) << source.str();
    // The two UTF-8 bytes of "Ä" come out as octal escapes, the question mark is escaped as well,
    // and the empty column becomes nullptr.
    EXPECT_NE(source.str().find("{7, \"\\303\\204\\n\\t\\\\\\?\", nullptr},"), std::string::npos) << source.str();
}
