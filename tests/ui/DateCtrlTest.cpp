// The date field: the user's short-date pattern, typed dates read along it,
// and a date that cannot be read kept as typed and refused with a message.

#include "support/OwnDisplay.h"
#include "UiTestSupport.h"
#include "platform/LocaleInfo.h"
#include "platform/Seams.h"
#include "ui/KxDateCtrl.h"
#include "ui/UiServices.h"

#include <gtest/gtest.h>

#include <wx/dateevt.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <vector>

namespace {
struct LocaleScope
{
    KxLocaleProvider previous = KxGetLocaleProvider();
    explicit LocaleScope(const KxLocale& locale)
    {
        KxSetLocaleProvider([locale] { return locale; });
    }
    ~LocaleScope() { KxSetLocaleProvider(previous); }
};

KxLocale WithPattern(const char* pattern)
{
    KxLocale locale = KxLocaleForId(1031);
    locale.shortDate = pattern;
    return locale;
}

struct MessageRecorder
{
    std::vector<wxString> texts;
    MessageRecorder()
    {
        KxSetMessageBoxHandler([this](const wxString& text, const wxString&, long, unsigned) {
            texts.push_back(text);
            return IDOK;
        });
    }
    ~MessageRecorder() { KxSetMessageBoxHandler({}); }
};

wxString Iso(const wxDateTime& date) { return date.IsValid() ? date.FormatISODate() : wxString("invalid"); }
} // namespace

TEST(DateField, PatternIsTheListsShortDateWithFourDigitYear)
{
    {
        LocaleScope de(KxLocaleForId(1031));
        EXPECT_EQ("dd.MM.yyyy", KxDateFieldPattern());
        EXPECT_EQ("13.12.2026", KxDateFieldText(wxDateTime(13, wxDateTime::Dec, 2026), KxDateFieldPattern()));
    }
    {
        LocaleScope us(KxLocaleForId(1033));
        EXPECT_EQ("12/13/2026", KxDateFieldText(wxDateTime(13, wxDateTime::Dec, 2026), KxDateFieldPattern()));
    }
    {
        // A desktop pattern with a two-digit year still shows four digits.
        LocaleScope twoDigits(WithPattern("dd.MM.yy"));
        EXPECT_EQ("05.01.2027", KxDateFieldText(wxDateTime(5, wxDateTime::Jan, 2027), KxDateFieldPattern()));
    }
    {
        LocaleScope none(WithPattern(""));
        EXPECT_EQ("dd.MM.yyyy", KxDateFieldPattern());
    }
}

TEST(DateField, TypedTextsReadAlongTheLocalesPattern)
{
    struct Case
    {
        KxLocale locale;
        const char* typed;
        const char* expected; // ISO date, or "invalid"
    };
    const KxLocale de = KxLocaleForId(1031);
    const KxLocale us = KxLocaleForId(1033);
    const KxLocale uk = KxLocaleForId(2057);
    const KxLocale iso = WithPattern("yyyy-MM-dd");
    const Case cases[] = {
        {de, "05.12.2026", "2026-12-05"},
        {de, "5.12.2026", "2026-12-05"},
        {de, " 05.12.2026 ", "2026-12-05"},
        {de, "5.12.26", "2026-12-05"},
        {de, "1.1.99", "1999-01-01"},
        {de, "29.02.2024", "2024-02-29"},
        {de, "29.02.2025", "invalid"},
        {de, "31.04.2026", "invalid"},
        {de, "12/13/2026", "invalid"}, // month 13
        {de, "05-12-2026", "2026-12-05"},
        {de, "05.12.", "invalid"},
        {de, "05.12", "invalid"},
        {de, "05..12.2026", "2026-12-05"},
        {de, ".05.12.2026", "invalid"},
        {de, "05.12.2026.", "invalid"},
        {de, "05.12.2026 10", "invalid"},
        {de, "5.12.202", "invalid"},
        {de, "5.12.20266", "invalid"},
        {de, "0.12.2026", "invalid"},
        {de, "05.00.2026", "invalid"},
        {de, "5a.12.2026", "invalid"},
        {de, "", "invalid"},
        {us, "12/13/2026", "2026-12-13"},
        {us, "12/5/2026", "2026-12-05"},
        {us, "05.12.2026", "2026-05-12"}, // read in the user's order
        {us, "13/12/2026", "invalid"},
        {uk, "13/12/2026", "2026-12-13"},
        {uk, "12/13/2026", "invalid"},
        {iso, "2026-12-05", "2026-12-05"},
        {iso, "05.12.2026", "invalid"},
    };
    for (const Case& c : cases)
    {
        LocaleScope scope(c.locale);
        SCOPED_TRACE(std::string(c.locale.shortDate.utf8_str()) + " '" + c.typed + "'");
        wxDateTime date(1, wxDateTime::Jan, 2000);
        const bool read = KxReadTypedDate(c.typed, KxDateFieldPattern(), date);
        EXPECT_EQ(c.expected, read ? Iso(date) : wxString("invalid"));
        if (!read)
        {
            EXPECT_EQ("2000-01-01", Iso(date)) << "changed on failure";
        }
    }
}

struct DateFieldFixture : ::testing::Test
{
    TestFrame frame;
};

TEST_F(DateFieldFixture, ShowsAndKeepsWhatWasTyped)
{
    LocaleScope de(KxLocaleForId(1031));
    auto* field = new CKxDateCtrl(frame.frame, 1100, wxDateTime(13, wxDateTime::Dec, 2026));
    EXPECT_EQ("13.12.2026", field->GetValue());
    std::vector<wxDateTime> announced;
    field->Bind(wxEVT_DATE_CHANGED, [&](wxDateEvent& e) { announced.push_back(e.GetDate()); });

    // A short form is shown in the pattern when the user leaves the field.
    field->ChangeValue("5.12.26");
    field->CommitText();
    EXPECT_EQ("05.12.2026", field->GetValue());
    ASSERT_EQ(1u, announced.size());
    EXPECT_EQ("2026-12-05", Iso(announced[0]));

    // Nothing new: no event.
    field->CommitText();
    EXPECT_EQ(1u, announced.size());

    // A date that cannot be read stays as typed and is refused with a message.
    MessageRecorder messages;
    field->ChangeValue("31.02.2026");
    field->CommitText();
    EXPECT_EQ("31.02.2026", field->GetValue());
    EXPECT_FALSE(field->GetDate().IsValid());
    EXPECT_FALSE(field->CheckDate());
    ASSERT_EQ(1u, messages.texts.size());
    EXPECT_EQ(UiGetText(5503), messages.texts[0]);
    EXPECT_EQ(1u, announced.size());

    // Empty: refused unless the field may be empty.
    field->ChangeValue("");
    EXPECT_TRUE(field->CheckDate(true));
    EXPECT_FALSE(field->CheckDate(false));
    EXPECT_EQ(2u, messages.texts.size());
}

TEST_F(DateFieldFixture, RealKeysInGermanAndEnglish)
{
    if (RanOnOwnDisplay())
        return;
    struct Case
    {
        int lcid;
        const char* typed;
        const char* shown;
        const char* expected;
    };
    const Case cases[] = {
        {1031, "05.12.2026", "05.12.2026", "2026-12-05"},
        {1031, "5.1.27", "05.01.2027", "2027-01-05"},
        {1033, "12/5/2026", "12/5/2026", "2026-12-05"},
        {2057, "05/12/2026", "05/12/2026", "2026-12-05"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.typed);
        LocaleScope scope(KxLocaleForId(c.lcid));
        auto* field = new CKxDateCtrl(frame.frame, 1101, wxDateTime(13, wxDateTime::Dec, 2026));
        field->SetSize(wxRect(wxPoint(0, 0), field->GetBestSize()));
        wxDateTime announced;
        field->Bind(wxEVT_DATE_CHANGED, [&](wxDateEvent& e) { announced = e.GetDate(); });
        field->SetFocus();
        ASSERT_TRUE(PumpUntil([&] { return field->GetTextCtrl()->HasFocus(); }, 30000));
        field->GetTextCtrl()->SelectAll();
        wxUIActionSimulator sim;
        sim.Text(c.typed);
        ASSERT_TRUE(PumpUntil([&] { return field->GetValue() == c.typed; }, 30000)) << field->GetValue();
        // Enter reads the text as leaving the field does.
        sim.Char(WXK_RETURN);
        PumpUntil([&] { return field->GetValue() == c.shown && announced.IsValid(); }, 30000);
        EXPECT_EQ(c.shown, field->GetValue());
        EXPECT_EQ(c.expected, Iso(field->GetDate()));
        EXPECT_EQ(c.expected, Iso(announced));
        field->Destroy();
        Pump();
    }
}
