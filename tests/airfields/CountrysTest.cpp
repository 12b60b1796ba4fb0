/*
 * Checks the built-in table of countries: its size and order, the search from an ICAO code to the
 * countries it may belong to, the web sources and the names in two languages. The fixture fills
 * the table with language 1 before each of its tests, so these start with English names. AllFor()
 * follows the chain of FindByIcao() calls to its end, which lets a test compare whole result
 * lists. The last test stands apart with a table of its own, because it changes the program-wide
 * language that Fill() reads when called without an argument.
 */
#include "airfields/Countrys.h"
#include "core/text/Translator.h"

#include <gtest/gtest.h>
#include <set>

namespace {
class CountrysTest : public ::testing::Test
{
protected:
    void SetUp() override { countries.Fill(1); }

    // Every country code an ICAO code finds, in the order FindByIcao hands them out.
    std::vector<std::string> AllFor(const char* icao) const
    {
        std::vector<std::string> codes;
        // Passing the previous hit makes the search resume behind it, and nullptr ends the walk.
        // For "LXGB" the calls give GB, then GI, then nullptr.
        for (const CCountry* c = countries.FindByIcao(icao); c != nullptr; c = countries.FindByIcao(icao, c))
            codes.push_back(c->GetCode().ToStdString());
        return codes;
    }

    CCountrys countries;
};
} // namespace

TEST_F(CountrysTest, TableIsCompleteAndOrdered)
{
    ASSERT_EQ(countries.GetSize(), 205);
    std::set<wxString> codes;
    for (int i = 0; i < countries.GetSize(); ++i)
    {
        const CCountry& c = countries[i];
        EXPECT_EQ(c.GetCode().length(), 2u);
        EXPECT_FALSE(c.GetName().empty()) << c.GetCode();
        EXPECT_FALSE(c.GetIcaoPrefixes().empty()) << c.GetCode();
        if (i > 0)
        {
            // Strictly less, so this rejects duplicate codes as well as a wrong order. Entry 0 has
            // no predecessor and is skipped.
            EXPECT_LT(countries[i - 1].GetCode(), c.GetCode());
        }
        codes.insert(c.GetCode());
    }
    EXPECT_EQ(codes.size(), 205u);
    EXPECT_EQ(countries.FindIndexByCode("AE"), 0);
    EXPECT_EQ(countries.FindIndexByCode("ZW"), 204);
}

TEST_F(CountrysTest, CountriesOfIcaoCodes)
{
    const struct
    {
        const char* icao;
        std::vector<std::string> countries;
    } cases[] = {
        {"EDDF", {"DE"}},
        {"eddf", {"DE"}},
        {"ETNL", {"DE"}},
        {"LOWW", {"AT"}},
        {"KJFK", {"US"}}, // range KA-KZ
        {"K1XY", {"US"}}, // range K0-K9
        {"ZBAA", {"CN"}}, // range ZA-ZZ
        {"YSSY", {"AU"}},
        {"CYYZ", {"CA"}},
        {"LXGB", {"GB", "GI"}},
        {"UAAA", {"KG", "KZ", "RU"}},
        {"PLCH", {"NZ", "US"}},
        {"BGSF", {"DK", "GL"}},
        {"Z1AB", {}}, // Z1 sorts before ZA
        {"QQQQ", {}},
        {"E", {}},
        {"", {}},
    };
    // Compares the vectors element by element, so the order counts: several countries for one code
    // must come in table order, for example KG, KZ, RU.
    for (const auto& c : cases)
        EXPECT_EQ(AllFor(c.icao), c.countries) << c.icao;
}

TEST_F(CountrysTest, FindByIcaoAfterAForeignEntryFindsNothing)
{
    // Carries the code DE like a real entry, yet counts as unknown: the search must not start over
    // from the top when it is given an entry the table does not hold.
    CCountry stranger("DE", "Deutschland", "ED,ET", "");
    EXPECT_EQ(countries.FindByIcao("EDDF", &stranger), nullptr);
    EXPECT_EQ(countries.IndexOf(&stranger), -1);
    EXPECT_EQ(countries.IndexOf(nullptr), -1);
    const CCountry* de = countries.FindByIcao("EDDF");
    ASSERT_NE(de, nullptr);
    EXPECT_EQ(countries.IndexOf(de), countries.FindIndexByCode("DE"));
}

TEST_F(CountrysTest, CodesAreComparedExactly)
{
    // Unlike FindByIcao(), which accepts "eddf", this lookup does not fold case.
    EXPECT_EQ(countries.FindIndexByCode("de"), -1);
    EXPECT_EQ(countries.FindIndexByCode("XX"), -1);
    EXPECT_GE(countries.FindIndexByCode("DE"), 0);
}

TEST_F(CountrysTest, WebSources)
{
    for (const char* code : {"MC", "MM", "MS", "TV"})
        EXPECT_FALSE(countries[countries.FindIndexByCode(code)].HasWebSources()) << code;
    EXPECT_EQ(countries[countries.FindIndexByCode("US")].GetWebSources(), "2");
    EXPECT_EQ(countries[countries.FindIndexByCode("YU")].GetWebSources(), "6");
    EXPECT_EQ(countries[countries.FindIndexByCode("DE")].GetWebSources(), "1@Germany;3;4");
    int withSources = 0;
    for (int i = 0; i < countries.GetSize(); ++i)
        withSources += countries[i].HasWebSources() ? 1 : 0;
    // The 205 entries less the four checked above.
    EXPECT_EQ(withSources, 201);
}

TEST_F(CountrysTest, NamesFollowTheLanguage)
{
    const int at = countries.FindIndexByCode("AT");
    EXPECT_EQ(countries[at].GetDisplayText(), "AT - Austria");
    EXPECT_EQ(countries[countries.FindIndexByCode("KR")].GetName(), "Korea, Republic Of");

    countries.Fill(0);
    ASSERT_EQ(countries.GetSize(), 205);
    // The entries are sorted by code and not by name, so an index taken before a refill still
    // points to the same country in the other language.
    EXPECT_EQ(countries.FindIndexByCode("AT"), at); // same order
    EXPECT_EQ(countries[at].GetDisplayText(), wxString::FromUTF8("AT - \xC3\x96sterreich"));
    EXPECT_EQ(countries[countries.FindIndexByCode("KR")].GetName(), wxString::FromUTF8("Korea, Republik (S\xC3\xBC"
                                                                                       "dkorea)"));
    EXPECT_EQ(countries[countries.FindIndexByCode("US")].GetName(), "Vereinigte Staaten von Amerika");
}

TEST(CountrysLanguageTest, FillTakesTheProgramLanguage)
{
    CCountrys countries;
    // The language outlives this test, so it is put back at the end. The checks in between are
    // EXPECT, which lets a failing run reach that line too.
    const int before = CTranslator::GetLanguage();
    CTranslator::SetLanguage(CTranslator::English);
    countries.Fill();
    EXPECT_EQ(countries[countries.FindIndexByCode("DE")].GetName(), "Germany");
    CTranslator::SetLanguage(CTranslator::German);
    countries.Fill();
    EXPECT_EQ(countries[countries.FindIndexByCode("DE")].GetName(), "Deutschland");
    CTranslator::SetLanguage(before);
}
