/*
 * Tests CSettings: its defaults, the rules applied when values are set, the answers derived from
 * them, and the round trip through the database. The storage tests start from the document's
 * settings object, save it over Connection(), then check the raw columns with Value or Count and
 * often a second CSettings filled by Load, so that a mistake mirrored in save and load still
 * shows. Currency symbol and language come from global state, so two scope guards change them for
 * a test and clean up when it ends.
 */
#include "ModelFixture.h"

#include "core/text/Translator.h"
#include "model/Settings.h"
#include "platform/ProgramFolder.h"
#include "platform/Seams.h"

#include <wx/filename.h>

namespace {
// Installs a locale whose currency symbol is the given text for one test.
class LocaleCurrency
{
public:
    // The lambda keeps its own copy of the symbol, because the provider is called long after this
    // argument is gone.
    explicit LocaleCurrency(const wxString& symbol)
    {
        KxSetLocaleProvider([symbol] {
            KxLocale locale;
            locale.currencySymbol = symbol;
            return locale;
        });
    }
    // Puts in an empty provider instead of the previous one, so two of these guards must not be
    // nested: the end of the inner one would also drop the symbol of the outer one.
    ~LocaleCurrency() { KxSetLocaleProvider({}); }
};

// Restores the language in the destructor, so a test that leaves early through an ASSERT does not
// pass its language on to the next test.
class Language
{
public:
    explicit Language(int language) : m_old(CTranslator::GetLanguage()) { CTranslator::SetLanguage(language); }
    ~Language() { CTranslator::SetLanguage(m_old); }

private:
    int m_old;
};

// 36 characters: upper-case hex digits in groups of 8-4-4-4-12.
bool IsUpperUuid(const CString& text)
{
    if (text.length() != 36)
        return false;
    for (size_t i = 0; i < text.length(); ++i)
    {
        const wxUniChar c = text[i];
        // Hyphens follow groups of 8, 4, 4 and 4 digits: the first stands at 8, the next at
        // 8+5=13, then 18 and 23. The last 12 digits fill 24 to 35.
        if (i == 8 || i == 13 || i == 18 || i == 23)
        {
            if (c != '-')
                return false;
        }
        else if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')))
            return false;
    }
    return true;
}

// Varies only what the tests look at. The fixed values matter as well: expectations below rely on
// the time offsets 5 and 7, Hobbs type 3, flight log layout 4 and aircraft log layout 2 with their
// own report paths.
void SetSome(CSettings& s, bool hasTakeOff, bool hasBlock, bool aircraftLog, bool gps, int licence,
             const CString& name = "Pilot", wchar_t separator = L';', const CString& currency = "EUR")
{
    s.SetValues(1, 1, true, hasTakeOff, hasBlock, 1, 5, 7, 3, false, false, true, 1, 2, true, true, true, true,
                aircraftLog, gps, 4, "Reports\\My.rpt", 2, "/abs/Aircraft.rpt", currency, 1, 2, 1, separator, name,
                licence, "D-12345", true, true, false, true);
}
} // namespace

using SettingsTest = ModelFixture;

TEST_F(SettingsTest, FirstSaveInsertsWithNewUuidAndNullsThenUpdateKeepsIt)
{
    CSettings& s = *doc->GetSettings();
    // An id of -1 marks an object without a row; the first successful save replaces it with the
    // row's id.
    EXPECT_EQ(s.GetId(), -1);
    ASSERT_TRUE(s.Save(Connection()));
    EXPECT_GT(s.GetId(), 0);
    const CString uuid = s.GetUUId();
    EXPECT_EQ(uuid.length(), 36u);
    EXPECT_EQ(uuid, uuid.Upper());
    EXPECT_TRUE(IsUpperUuid(uuid)) << uuid;
    EXPECT_EQ(Value("SELECT UUId FROM Settings"), uuid);
    // These columns were never given a value. Value returns "<null>" for NULL, which keeps it
    // apart from an empty string.
    for (const char* column : {"ForeignUUId", "LastSync", "LogUserLayout", "AircraftLogUserLayout"})
        EXPECT_EQ(Value(wxString::Format("SELECT %s FROM Settings", column)), "<null>") << column;
    // An empty name is '' in the row, not NULL.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Settings WHERE Name=''"), 1);

    // The apostrophe would end an SQL string literal early if the name were put into the statement
    // unescaped.
    SetSome(s, true, true, true, false, 1, "O'Brien");
    s.SetForeignUUId("ABC");
    const long id = s.GetId();
    ASSERT_TRUE(s.Save(Connection()));
    // The same id, the same UUID and a row count of one together show that the second save updated
    // the row and did not replace it.
    EXPECT_EQ(s.GetId(), id);
    EXPECT_EQ(s.GetUUId(), uuid);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Settings"), 1);
    EXPECT_EQ(Value("SELECT Name FROM Settings"), "O'Brien");
    EXPECT_EQ(Value("SELECT UUId FROM Settings"), uuid);

    CSettings loaded;
    loaded.Load(Connection());
    EXPECT_EQ(loaded.GetId(), id);
    EXPECT_EQ(loaded.GetUUId(), uuid);
    EXPECT_EQ(loaded.GetForeignUUId(), "ABC");
    EXPECT_EQ(loaded.GetName(), "O'Brien");
    EXPECT_EQ(loaded.GetLicenceNumber(), "D-12345");
    EXPECT_EQ(loaded.GetCurrencySymbol(), "EUR");
    // Compared with the saving object, not with a literal, because the relative path from SetSome
    // is resolved against the program folder.
    EXPECT_EQ(loaded.GetLogReportPath(), s.GetLogReportPath());
    EXPECT_EQ(loaded.GetAircraftLogReportPath(), "/abs/Aircraft.rpt");
    EXPECT_EQ(loaded.GetTimeOffsetStart(), 5);
    EXPECT_EQ(loaded.GetTimeOffsetLanding(), 7);
    EXPECT_EQ(loaded.GetHobbsInputType(), 3);
    EXPECT_EQ(loaded.GetActiveModules(), 1);
    EXPECT_EQ(loaded.GetFlightNoType(), 2);
    EXPECT_TRUE(loaded.IsCostActive());
    EXPECT_FALSE(loaded.IsStudentSoloPIC());
    EXPECT_TRUE(loaded.HasRatingAirtow());
    EXPECT_FALSE(loaded.HasRatingGlider());
    EXPECT_TRUE(loaded.GetLastSync().IsNull());
}

TEST_F(SettingsTest, TotalsAndLastSyncRoundTrip)
{
    CSettings& s = *doc->GetSettings();
    // Every total gets its own position as its value, so two swapped columns show as a wrong
    // number: the 27th argument must arrive in OffsetDual as 27.
    s.SetOffsets(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28);
    // All parts of the time differ, so exchanged day and month or lost seconds would be noticed.
    const COleDateTime sync(2024, 3, 5, 7, 8, 9);
    s.SetLastSync(&sync);
    ASSERT_TRUE(s.Save(Connection()));
    EXPECT_EQ(Value("SELECT OffsetDual FROM Settings"), "27");
    EXPECT_EQ(Value("SELECT OffsetInstructor FROM Settings"), "28");

    CSettings loaded;
    loaded.Load(Connection());
    EXPECT_EQ(loaded.GetOffsetFlightNumber(), 1);
    EXPECT_EQ(loaded.GetOffsetFlightTimeNight(), 10);
    EXPECT_EQ(loaded.GetOffsetJet(), 20);
    EXPECT_EQ(loaded.GetOffsetSIC(), 26);
    EXPECT_EQ(loaded.GetOffsetInstructor(), 28);
    EXPECT_EQ(loaded.GetLastSync(), sync);
    // A null pointer clears the time.
    loaded.SetLastSync(nullptr);
    EXPECT_TRUE(loaded.GetLastSync().IsNull());
}

TEST_F(SettingsTest, LoadOfEmptyTableKeepsValues)
{
    CSettings s;
    SetSome(s, true, true, false, false, 2);
    // With no row to read, Load leaves the object as it was, and the id stays -1.
    s.Load(Connection());
    EXPECT_EQ(s.GetId(), -1);
    EXPECT_EQ(s.GetName(), "Pilot");
    EXPECT_EQ(s.GetLicenceType(), 2);
}

TEST_F(SettingsTest, SetValuesRules)
{
    CSettings s;
    SetSome(s, true, false, false, true, 0);
    // Take-off times are on but block times off, so the offsets 5 and 7 from SetSome are replaced
    // by 0. With both on, further down, the 5 is kept.
    EXPECT_EQ(s.GetTimeOffsetStart(), 0);
    EXPECT_EQ(s.GetTimeOffsetLanding(), 0);
    // With the aircraft log off, layout 2 and its own path give way to layout 0 and the report
    // belonging to it.
    EXPECT_EQ(s.GetAircraftLogLayoutType(), 0);
    EXPECT_EQ(s.GetAircraftLogReportPath(), GetProgramFolder(true) + "AircraftLogJARLandscape.rpt");
    // The aircraft log counts 1 and GPS counts 2 in this value, so GPS alone gives 2 and both give
    // 3.
    EXPECT_EQ(s.GetActiveModules(), 2);
    // Asking for 3 means both modules; having one of them is not enough.
    EXPECT_FALSE(s.IsModuleActive(3));
    EXPECT_TRUE(s.IsModuleActive(2));

    SetSome(s, true, true, true, true, 0);
    EXPECT_EQ(s.GetTimeOffsetStart(), 5);
    EXPECT_EQ(s.GetActiveModules(), 3);
    EXPECT_TRUE(s.IsModuleActive(3));
    EXPECT_EQ(s.GetAircraftLogLayoutType(), 2);
}

TEST_F(SettingsTest, DerivedAnswers)
{
    CSettings s;
    // Flight time input 1 (decimal) in all cases below.
    SetSome(s, false, false, false, false, 0);
    EXPECT_TRUE(s.IsFlightTimeDecimal());
    SetSome(s, true, false, false, false, 0);
    EXPECT_FALSE(s.IsFlightTimeDecimal());
    SetSome(s, false, true, false, false, 0);
    EXPECT_FALSE(s.IsFlightTimeDecimal());

    // The 90 goes into the 27th total, the one stored as OffsetDual. GetOffsetPicUs returns it
    // when HasPicUs is true and 0 otherwise.
    s.SetOffsets(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 90, 0);
    // Under log type 0 the licence decides: 1 is commercial, 2 is airline as well, 0 and 3 are
    // neither. Log type 1 has PicUs even with licence 0.
    struct Case
    {
        int logType, licence;
        bool commercial, airline, picUs;
    } cases[] = {
        {0, 0, false, false, false}, {0, 1, true, false, true},  {0, 2, true, true, true},
        {0, 3, false, false, false}, {1, 0, false, false, true},
    };
    for (const Case& c : cases)
    {
        // SetValues leaves the totals alone, so the 90 set before the loop holds for every round.
        s.SetValues(c.logType, 0, false, true, true, 0, 0, 0, 0, true, true, false, 0, 0, false, false, false, false,
                    false, false, 0, "", 0, "", "EUR", 0, 0, 0, L';', "", c.licence, "", false, false, false, false);
        EXPECT_EQ(s.IsCommercial(), c.commercial) << c.logType << "/" << c.licence;
        EXPECT_EQ(s.IsAirline(), c.airline) << c.logType << "/" << c.licence;
        EXPECT_EQ(s.HasPicUs(), c.picUs) << c.logType << "/" << c.licence;
        EXPECT_EQ(s.GetOffsetPicUs(), c.picUs ? 90 : 0) << c.logType << "/" << c.licence;
    }
    // Answers for the last round of the loop, log type 1 with licence 0.
    EXPECT_TRUE(s.IsCostSharingRestricted());
}

TEST_F(SettingsTest, ReportPaths)
{
    const CString folder = GetProgramFolder(true);
    CSettings s;
    // Layout 4 is missing because it takes the user's own path, tested below. Layout 7 has no
    // report, and the result is then the bare folder, not an empty text.
    const struct
    {
        int layout;
        const char* file;
    } cases[] = {{0, "LogJARLandscape.rpt"},    {1, "LogFARLandscape.rpt"},    {2, "Log.rpt"}, {3, "LogLandscape.rpt"},
                 {5, "LogJAROldLandscape.rpt"}, {6, "LogFAROldLandscape.rpt"}, {7, ""}};
    for (const auto& c : cases)
    {
        // The path "x.rpt" is passed in each round and must be ignored, since none of these
        // layouts is the user's own.
        s.SetValues(0, 0, false, true, true, 0, 0, 0, 0, true, true, false, 0, 0, false, false, false, false, true,
                    false, c.layout, "x.rpt", 1, "", "EUR", 0, 0, 0, L';', "", 0, "", false, false, false, false);
        EXPECT_EQ(s.GetLogReportPath(), folder + c.file) << c.layout;
    }
    EXPECT_EQ(s.GetAircraftLogReportPath(), folder + "AircraftLog.rpt");

    // Gives both logs the same user path, flight log layout 4 and aircraft log layout 2, and
    // checks that both resolve it alike.
    auto userLayout = [&](const CString& user) {
        s.SetValues(0, 0, false, true, true, 0, 0, 0, 0, true, true, false, 0, 0, false, false, false, false, true,
                    false, 4, user, 2, user, "EUR", 0, 0, 0, L';', "", 0, "", false, false, false, false);
        EXPECT_EQ(s.GetAircraftLogReportPath(), s.GetLogReportPath());
        return s.GetLogReportPath();
    };
    // A relative path is joined to the program folder, and its backslashes become slashes.
    EXPECT_EQ(userLayout("Reports\\My.rpt"), folder + "Reports/My.rpt");
    // The expected path is one level up: from a folder /opt/app the result would be
    // /opt/Shared/My.rpt, with no ".." left in it.
    wxFileName parent(GetProgramFolder(false), "");
    parent.RemoveLastDir();
    EXPECT_EQ(userLayout("..\\Shared\\My.rpt"), parent.GetPath() + "/Shared/My.rpt");
    EXPECT_EQ(userLayout("/home/pilot/My.rpt"), "/home/pilot/My.rpt");
    // An empty user path stays empty and does not turn into the program folder.
    EXPECT_EQ(userLayout(""), "");
}

TEST_F(SettingsTest, OptionTexts)
{
    {
        // The inner block ends this guard before the German one starts.
        Language english(CTranslator::English);
        EXPECT_EQ(CSettings::HobbsInputTypeText(1), "Meter readings (decimal)");
        EXPECT_EQ(CSettings::HobbsInputTypeText(4), "Operating time (h:min)");
        EXPECT_EQ(CSettings::LogLayoutTypeText(6), "Quillaven (FAR, deprecated)");
        EXPECT_EQ(CSettings::FlightTimeInputTypeText(1), "Decimal");
        EXPECT_EQ(CSettings::ShowAirfieldsAsText(1), "IATA code");
        EXPECT_EQ(CSettings::AircraftLogLayoutTypeText(0), "Aircraft log (JAR)");
    }
    Language german(CTranslator::German);
    EXPECT_EQ(CSettings::LogLayoutTypeText(5), "Vantelbo (JAR, veraltet)");
    EXPECT_EQ(CSettings::LogLayoutTypeText(3), "Liste (Querformat)");
    EXPECT_EQ(CSettings::HobbsInputTypeText(1), wxString::FromUTF8("Z\xC3\xA4hlerst\xC3\xA4nde (dezimal)"));
    EXPECT_EQ(CSettings::FlightTimeInputTypeText(0), "h:min");
    EXPECT_EQ(CSettings::LicenceTypeText(3), "SPL");
    for (int bad : {-1, 7})
    {
        EXPECT_EQ(CSettings::LogLayoutTypeText(bad), "");
        EXPECT_EQ(CSettings::HobbsInputTypeText(bad), "");
        EXPECT_EQ(CSettings::LicenceTypeText(bad), "");
        EXPECT_EQ(CSettings::CoordinateFormatPattern(bad, true), "");
    }
    // The second argument decides about the leading %H: it is there with false and absent with
    // true. For format 1, false also removes the blanks between the parts.
    EXPECT_EQ(CSettings::CoordinateFormatPattern(0, false), wxString::FromUTF8("%H%D\xC2\xB0 %.3m'"));
    EXPECT_EQ(CSettings::CoordinateFormatPattern(1, true), wxString::FromUTF8("%D\xC2\xB0 %M' %S\""));
    EXPECT_EQ(CSettings::CoordinateFormatPattern(1, false), wxString::FromUTF8("%H%D\xC2\xB0%M'%S\""));
    EXPECT_EQ(CSettings::CoordinateFormatPattern(2, true), wxString::FromUTF8("%.6d\xC2\xB0"));
}

// A locale's currency symbol that the column (3 characters) cannot hold
// must not make the first save of a new logbook fail.
TEST_F(SettingsTest, LocaleCurrencySymbolFitsTheColumn)
{
    // The symbol is trimmed first and then measured in characters, not bytes. " Fr " shrinks to
    // two characters and fits, and "K\xC4\x8D" is three bytes but two characters. Longer or empty
    // symbols give way to the euro sign.
    const struct
    {
        const char* locale;
        const char* expected;
    } cases[] = {
        {"$", "$"},
        {"K\xC4\x8D", "K\xC4\x8D"},
        {"CHF", "CHF"},
        {" Fr ", "Fr"},
        {"\xD1\x80\xD1\x83\xD0\xB1.", "\xE2\x82\xAC"}, // four characters
        {"US$ X", "\xE2\x82\xAC"},
        {"", "\xE2\x82\xAC"},
    };
    for (const auto& c : cases)
    {
        LocaleCurrency locale(wxString::FromUTF8(c.locale));
        CSettings& s = *doc->GetSettings();
        // Reset is what asks the locale, so it must follow the guard. It also makes the next save
        // insert again, which is needed because each round deletes the row.
        s.Reset();
        EXPECT_EQ(s.GetCurrencySymbol(), wxString::FromUTF8(c.expected)) << c.locale;
        ASSERT_TRUE(s.Save(Connection())) << c.locale;
        EXPECT_EQ(Value("SELECT CurrencySymbol FROM Settings"), wxString::FromUTF8(c.expected));
        Exec("DELETE FROM Settings");
    }
    EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(SettingsTest, ConstructionKeepsDefaultCurrency)
{
    // Installed before the object is built, so the euro sign below proves that the constructor
    // does not ask the locale.
    LocaleCurrency locale("$");
    CSettings s;
    EXPECT_EQ(s.GetCurrencySymbol(), wxString::FromUTF8("\xE2\x82\xAC"));
    s.Reset();
    EXPECT_EQ(s.GetCurrencySymbol(), "$");
}

// A row without a person separator (or with more than one character) still
// loads, with the default separator, and the next save repairs it.
TEST_F(SettingsTest, BrokenPersonSeparatorDoesNotStopLoading)
{
    CSettings& s = *doc->GetSettings();
    // A comma first, to show that a valid separator other than the default survives; the semicolon
    // later is then clearly the fallback.
    SetSome(s, true, true, false, false, 0, "Pilot", L',');
    ASSERT_TRUE(s.Save(Connection()));
    CSettings loaded;
    loaded.Load(Connection());
    EXPECT_EQ(loaded.GetPersonSeparator(), L',');

    // Written straight into the table, because Save itself would store the default instead of an
    // empty separator.
    Exec("UPDATE Settings SET PersonSeparator=''");
    CSettings broken;
    EXPECT_NO_THROW(broken.Load(Connection()));
    EXPECT_EQ(broken.GetId(), s.GetId());
    EXPECT_EQ(broken.GetPersonSeparator(), L';');
    EXPECT_EQ(broken.GetName(), "Pilot");
    ASSERT_TRUE(broken.Save(Connection()));
    EXPECT_EQ(Value("SELECT PersonSeparator FROM Settings"), ";");

    // A separator given as no character is stored as the default.
    SetSome(broken, true, true, false, false, 0, "Pilot", L'\0');
    ASSERT_TRUE(broken.Save(Connection()));
    EXPECT_EQ(Value("SELECT PersonSeparator FROM Settings"), ";");
}

TEST_F(SettingsTest, FailedInsertReportsFalseAndKeepsIdNegative)
{
    CSettings& s = *doc->GetSettings();
    // Longer than the column takes: the database refuses the row.
    SetSome(s, true, true, false, false, 0, "A name much longer than thirty characters");
    EXPECT_FALSE(s.Save(Connection()));
    // The id stays -1, so the object still counts as not stored.
    EXPECT_EQ(s.GetId(), -1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Settings"), 0);
    EXPECT_FALSE(boxes.texts.empty());
}

TEST_F(SettingsTest, NewUuidsDiffer)
{
    const CString a = CSettings::NewUuid();
    const CString b = CSettings::NewUuid();
    EXPECT_NE(a, b);
    EXPECT_TRUE(IsUpperUuid(a)) << a;
    EXPECT_TRUE(IsUpperUuid(b)) << b;
}
