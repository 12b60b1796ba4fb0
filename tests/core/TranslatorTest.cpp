/*
 * Checks how CTranslator picks, reduces and remembers texts. GetString and GetPlainString are
 * given a language, while GetText and GetPlainText use the current one, which SetLanguage sets and
 * LoadLanguage reads from the configuration. That language and the two configuration callbacks are
 * static state shared by the whole process, so the fixture resets them before and after each test.
 * An in-memory store takes the place of the configuration and records what is written to it.
 */
#include "core/StringIds.h"
#include "core/text/Translator.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

namespace {

// Puts the program language back and removes any configuration access, so
// the tests do not leak state into each other.
class TranslatorTest : public ::testing::Test
{
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset()
    {
        // The access has to go first, because SetLanguage writes through it. In TearDown the
        // test's local IntStore is already destroyed, and the callbacks still hold a pointer to
        // it.
        CTranslator::SetConfigAccess(nullptr, nullptr);
        CTranslator::SetLanguage(CTranslator::German);
    }
};

// A stand-in for the configuration store: integers by "section/key".
struct IntStore
{
    std::map<wxString, int> values;
    // Keeps the writes in order and with repetitions, which the map alone could not show.
    std::vector<std::pair<wxString, int>> writes;

    // The callbacks capture this, so the store must stay alive and in place until the access is
    // removed or replaced.
    void Install()
    {
        CTranslator::SetConfigAccess(
            [this](const CString& section, const CString& key, int defaultValue) {
                // Uses find, since operator[] would create an entry with 0 and hide the default
                // value from later reads.
                auto it = values.find(section + "/" + key);
                return it == values.end() ? defaultValue : it->second;
            },
            [this](const CString& section, const CString& key, int value) {
                values[section + "/" + key] = value;
                writes.emplace_back(section + "/" + key, value);
            });
    }
};

// Decodes the literal explicitly as UTF-8, so that umlauts in the expected texts do not depend on
// the locale.
wxString U(const char* utf8) { return wxString::FromUTF8(utf8); }

} // namespace

TEST_F(TranslatorTest, TextsInBothLanguages)
{
    struct Case
    {
        unsigned id;
        const char* german;
        const char* english;
    };
    // GetString hands texts out unreduced: the "&", the TAB with the shortcut and the line break
    // belong to the expected values. A number without a text gives an empty string, not an error.
    const Case cases[] = {
        {6075, "Flugzeug Land", "Airplane Land"},
        {6120, "Flugzeugführer", "Pilot in command"},
        {6268, "Nicht vorhanden", "None"},
        {6292, "Vantelbo", "Quillaven"},
        {4469, "&Drucken\tStrg+D", "&Print\tStrg+P"},
        {4516, "Notizen\tStrg+T", "Notes\tStrg+I"},
        {57345, "Bereit", "Ready"},
        {32826, "Schließt die aktive Datenbank.\nSchließen", "Closes the active database.\nClose"},
        {57631, "Öffnet diese Datenbank.", "Opens this database."},
        {5547, "Der Eintrag konnte nicht gespeichert werden.", "The item could not be saved."},
        {IDS_PARSER_ERROR, "Parser Error: %1", "Parser Error: %1"},
        {5655, "Die Datensicherung konnte nicht erstellt werden.", "The backup could not be created."},
        {6038, "Gesamtsummen", "Grand totals"},
        {6039, "Monat", "Month"},
        {6048, "Zwischensumme", "Subtotal"},
        {59140, "ÜB", "OVR"},
        // English-only: nothing in German.
        {32887, "", "Import flights from a GPS logger.\nGPX-Import"},
        // A number that neither language has.
        {1, "", ""},
        {61184, "", ""},
        {65535, "", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(CTranslator::GetString(CTranslator::German, c.id), U(c.german));
        EXPECT_EQ(CTranslator::GetString(CTranslator::English, c.id), U(c.english));
    }
}

TEST_F(TranslatorTest, GetTextFollowsTheProgramLanguage)
{
    EXPECT_EQ(CTranslator::GetLanguage(), CTranslator::German);
    EXPECT_EQ(CTranslator::GetText(6109), U("Flugzeit"));
    EXPECT_EQ(CTranslator::GetPlainText(4468), U("Rücksichern"));

    // The change takes effect with the next call; nothing has to be loaded again.
    CTranslator::SetLanguage(CTranslator::English);
    EXPECT_EQ(CTranslator::GetText(6109), "Flight time");
    EXPECT_EQ(CTranslator::GetPlainText(4468), "Revert to saved");
    EXPECT_EQ(CTranslator::GetText(6048), "Subtotal");
}

TEST_F(TranslatorTest, OtherLanguageValuesGiveEmptyTexts)
{
    for (int language : {2, -1, 100})
    {
        SCOPED_TRACE(language);
        // SetLanguage keeps a number that is no language, and the texts are then empty instead of
        // German. Only LoadLanguage replaces such a number.
        CTranslator::SetLanguage(language);
        EXPECT_EQ(CTranslator::GetLanguage(), language);
        EXPECT_TRUE(CTranslator::GetText(6109).empty());
        EXPECT_TRUE(CTranslator::GetPlainText(4468).empty());
        EXPECT_TRUE(CTranslator::GetString(language, 57345).empty());
    }
}

TEST_F(TranslatorTest, PlainTexts)
{
    // From the table.
    EXPECT_EQ(CTranslator::GetPlainString(CTranslator::English, 4468), "Revert to saved");
    EXPECT_EQ(CTranslator::GetPlainString(CTranslator::English, 4471), "Print setup");
    EXPECT_EQ(CTranslator::GetPlainString(CTranslator::German, 4466), U("Vantelbo öffnen"));
    EXPECT_EQ(CTranslator::GetPlainString(CTranslator::English, 5546),
              "A type already exists with this name. Please enter an other name.");
    // The line break between the two sentences has become a blank.
    EXPECT_EQ(CTranslator::GetPlainString(CTranslator::English, 32826), "Closes the active database. Close");
    EXPECT_TRUE(CTranslator::GetPlainString(CTranslator::German, 32887).empty());

    // The reduction itself.
    const std::pair<const char*, const char*> cases[] = {
        {"\tStrg+R", ""}, // begins with a TAB
        {"a&&b", "ab"}, // every "&" goes
        {"Wait....", "Wait."}, // four full stops become one
        {"a......b", "ab"}, // two runs of three
        {"one\r\ntwo", "one\r two"}, // a carriage return stays
        {"x\ty\tz", "x"}, // only before the first TAB
        {"...&Open\nfile...\tStrg+O", "Open file"},
        {"", ""},
    };
    // The last but one case combines the rules: "...&Open\nfile...\tStrg+O" is cut at the TAB,
    // loses both runs of three full stops and the "&", and its line break turns into a blank,
    // which leaves "Open file".
    for (const auto& [in, out] : cases)
    {
        SCOPED_TRACE(in);
        EXPECT_EQ(CTranslator::ToPlain(in), out);
    }
}

TEST_F(TranslatorTest, PlaceholderTextsFormat)
{
    // These texts carry printf placeholders, so the arguments must match them in type and order;
    // here both are integers.
    EXPECT_EQ(wxString::Format(CTranslator::GetString(CTranslator::German, 5506), 0, 99),
              "Geben Sie bitte eine ganze Zahl zwischen 0 und 99 ein.");
    EXPECT_EQ(wxString::Format(CTranslator::GetString(CTranslator::English, 5507), 8),
              "Please do not enter more than 8 characters.");

    // Numbered placeholders are filled by replacement instead of wxString::Format. The quotes
    // around the date come from the text itself.
    wxString question = CTranslator::GetString(CTranslator::English, 5570);
    question.Replace("%1", "Credit");
    question.Replace("%2", "12.03.2024");
    EXPECT_EQ(question, "Would you like to delete the Credit '12.03.2024'?");

    EXPECT_EQ(CTranslator::GetString(CTranslator::German, 5585),
              U("Die Datenbank '%1'\nmuss für die Verwendung mit der neuen Programmversion aktualisiert werden."
                "\n\nMöchten Sie die Datenbank jetzt aktualisieren?"));
}

TEST_F(TranslatorTest, LoadLanguageReadsTheStoreAndTakesGermanForAnyOtherNumber)
{
    // Without a store the language is German.
    CTranslator::SetLanguage(CTranslator::English);
    // The language was set to English before, so German here proves that LoadLanguage sets it even
    // without a store and does not just leave it alone.
    CTranslator::LoadLanguage();
    EXPECT_EQ(CTranslator::GetLanguage(), CTranslator::German);

    IntStore store;
    store.Install();
    CTranslator::LoadLanguage(); // nothing stored: the default 0
    EXPECT_EQ(CTranslator::GetLanguage(), CTranslator::German);

    // Written directly into the map, past the write callback, so that writes stays empty for the
    // check at the end.
    store.values["Settings/Language"] = 1;
    CTranslator::LoadLanguage();
    EXPECT_EQ(CTranslator::GetLanguage(), CTranslator::English);
    EXPECT_EQ(CTranslator::GetText(57345), "Ready");

    // A hand-edited number of no language gives German, with every text:
    // the status bar's, the caption's, a command's.
    for (const int stored : {2, -1, 1000})
    {
        // The out-of-range number is replaced only in the translator; the store keeps what it
        // holds, as the missing writes show.
        store.values["Settings/Language"] = stored;
        CTranslator::LoadLanguage();
        EXPECT_EQ(CTranslator::GetLanguage(), CTranslator::German) << stored;
        EXPECT_EQ(CTranslator::GetText(57345), "Bereit") << stored;
        EXPECT_EQ(CTranslator::GetText(6099), "Vantelbo") << stored;
        EXPECT_FALSE(CTranslator::GetPlainText(57600).empty()) << stored;
    }
    EXPECT_TRUE(store.writes.empty()); // loading never writes
}

TEST_F(TranslatorTest, SetLanguageStoresAtOnceEvenWhenUnchanged)
{
    IntStore store;
    store.Install();
    CTranslator::SetLanguage(CTranslator::English);
    CTranslator::SetLanguage(CTranslator::English);
    CTranslator::SetLanguage(CTranslator::German);
    // Three calls must give three writes: the second repeats the value of the first and is stored
    // all the same.
    const std::vector<std::pair<wxString, int>> expected = {
        {"Settings/Language", 1}, {"Settings/Language", 1}, {"Settings/Language", 0}};
    EXPECT_EQ(store.writes, expected);
    EXPECT_EQ(CTranslator::GetLanguage(), CTranslator::German);
}
