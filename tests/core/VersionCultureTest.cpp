#include "LocaleScope.h"
#include "core/text/KxCultureInfo.h"
#include "core/text/KxFormat.h"
#include "core/base/KxVersionInfo.h"

#include <gtest/gtest.h>

#include <wx/regex.h>

TEST(VersionInfo, ProgramTextsAreBuiltIn)
{
    CKxVersionInfo& info = CKxVersionInfo::GetInstance();
    EXPECT_EQ(&info, &CKxVersionInfo::GetInstance());
    EXPECT_FALSE(info.GetCompanyName().empty());
    EXPECT_TRUE(info.GetLegalCopyright().StartsWith("Copyright"));
    wxRegEx fileVersion("^[0-9]+\\.[0-9]+\\.[0-9]+\\.[0-9]+$");
    EXPECT_TRUE(fileVersion.Matches(info.GetFileVersion())) << info.GetFileVersion();
    EXPECT_TRUE(info.GetFileVersion().StartsWith(info.GetProductVersion())) << info.GetProductVersion();
}

TEST(VersionInfo, FileVersionIsNormalizedAndReadOnce)
{
    int reads = 0;
    CKxVersionInfo info([&reads](KxVersionResource& r) {
        ++reads;
        r.companyName = "Maker";
        r.fileVersion = "1, 4, 0, 12";
        r.productVersion = "1, 4 beta";
        return true;
    });
    EXPECT_EQ(reads, 0); // nothing read before first use
    EXPECT_EQ(info.GetFileVersion(), "1.4.0.12");
    EXPECT_EQ(info.GetProductVersion(), "1, 4 beta"); // as stored
    EXPECT_EQ(info.GetCompanyName(), "Maker");
    EXPECT_EQ(info.GetLegalCopyright(), "");
    EXPECT_EQ(reads, 1);

    int failedReads = 0;
    CKxVersionInfo none([&failedReads](KxVersionResource&) {
        ++failedReads;
        return false;
    });
    EXPECT_EQ(none.GetFileVersion(), "");
    EXPECT_EQ(none.GetProductVersion(), "");
    EXPECT_EQ(none.GetCompanyName(), "");
    EXPECT_EQ(failedReads, 1); // a failure is not retried
}

namespace {
// The order the program uses around creating and opening a logbook.
bool NeedsSwitch(const CKxCultureInfo& culture)
{
    const int language = culture.GetLocale() & 0xFF;
    return language != 7 && language != 9;
}
} // namespace

TEST(CultureInfo, SwitchesOnlyForOtherLanguages)
{
    const struct
    {
        int lcid;
        bool switches;
    } cases[] = {{kGerman, false}, {kEnglishUK, false}, {kEnglishUS, false}, {kFrench, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(LocaleName(c.lcid));
        KxLocale user = KxLocaleForId(c.lcid);
        user.longDate = "marker"; // tells the user's provider from a replacement
        LocaleScope scope(user);
        {
            CKxCultureInfo culture;
            EXPECT_EQ(culture.GetLocale(), c.lcid);
            EXPECT_EQ(NeedsSwitch(culture), c.switches);
            if (NeedsSwitch(culture))
                culture.SetLocale(1033);
            EXPECT_EQ(KxGetLocale().lcid, c.switches ? 1033 : c.lcid);
            EXPECT_EQ(KxGetLocale().longDate == "marker", !c.switches);
            culture.Restore();
            EXPECT_EQ(KxGetLocale().lcid, c.lcid);
            EXPECT_EQ(KxGetLocale().longDate, "marker");
        }
        EXPECT_EQ(KxGetLocale().longDate, "marker");
    }
}

TEST(CultureInfo, FrenchIsSwitchedAndPutBackOnEveryWayOut)
{
    LocaleScope scope(kFrench);
    {
        CKxCultureInfo culture;
        culture.SetLocale(1033);
        EXPECT_EQ(culture.GetLocale(), 1033);
        // The program's formatting follows the switch ...
        EXPECT_EQ(FormatNumber(1234.5, 2), "1,234.50");
        EXPECT_EQ(GetShortDatePattern(), "M/d/yyyy");
        // ... an early return skips Restore: the destructor puts it back.
    }
    EXPECT_EQ(KxGetLocale().lcid, kFrench);
    EXPECT_EQ(FormatNumber(1234.5, 2), "1 234,50");

    CKxCultureInfo culture;
    culture.SetLocale(1033);
    culture.Restore();
    EXPECT_EQ(culture.GetLocale(), kFrench);
    EXPECT_EQ(KxGetLocale().lcid, kFrench);
}

TEST(CultureInfo, UnknownLocaleIsSwitchedToo)
{
    KxLocale odd = KxLocaleForId(kGerman);
    odd.lcid = 0; // not readable
    LocaleScope scope(odd);
    CKxCultureInfo culture;
    EXPECT_EQ(culture.GetLocale(), 0);
    EXPECT_TRUE(NeedsSwitch(culture));
    culture.SetLocale(1033);
    EXPECT_EQ(KxGetLocale().lcid, 1033);
    culture.Restore();
    EXPECT_EQ(KxGetLocale().lcid, 0);
}
