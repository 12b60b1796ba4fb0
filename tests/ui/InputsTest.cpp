#include "support/OwnDisplay.h"
#include "UiTestSupport.h"
#include "platform/LocaleInfo.h"
#include "ui/KxInputs.h"

#include <gtest/gtest.h>

#include <wx/uiaction.h>

#include <vector>

namespace {
// Sets the user's locale for one test and puts the previous one back.
struct LocaleScope
{
    KxLocaleProvider previous = KxGetLocaleProvider();
    explicit LocaleScope(int lcid)
    {
        KxSetLocaleProvider([lcid] { return KxLocaleForId(lcid); });
    }
    ~LocaleScope() { KxSetLocaleProvider(previous); }
};

struct BeepRecorder
{
    std::vector<unsigned> beeps;
    BeepRecorder()
    {
        KxSetBeepHandler([this](unsigned kind) { beeps.push_back(kind); });
    }
    ~BeepRecorder() { KxSetBeepHandler({}); }
};

constexpr int kEnglish = 1033;
constexpr int kGerman = 1031;
} // namespace

TEST(NumberText, ValidityAndParsing)
{
    struct Case
    {
        const char* text;
        bool valid;
        int value;
    };
    const Case cases[] = {
        {"", true, 0},
        {"1,234.00", true, 123400},
        {"1,234", true, 123400},
        {"12.5", true, 1250},
        {"0.07", true, 7},
        {".5", true, 50},
        {"12.", true, 1200},
        {"19.99", true, 1999}, // no loss to the binary fraction
        {"1.234", false, 0}, // three decimals
        {"1.2.3", false, 0},
        {"-5", false, 0}, // negative numbers cannot be entered
        {"12a", false, 0},
        {"21474836.47", true, 2147483647},
        {"21474836.48", false, 0}, // too large for the scaled value
        {"99999999999999999999", false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.valid, KxIsNumberTextValid(c.text, 2, L'.', ","));
        int value = -1;
        EXPECT_EQ(c.valid, KxParseNumberText(c.text, 2, L'.', ",", value));
        EXPECT_EQ(c.valid ? c.value : -1, value);
    }
    // German separators: the point groups, the comma separates decimals.
    int value = 0;
    EXPECT_TRUE(KxParseNumberText("1.234,5", 2, L',', ".", value));
    EXPECT_EQ(123450, value);
}

TEST(NumberText, TypingFilter)
{
    struct Case
    {
        const char* text;
        long from, to;
        KxNumberKey key;
        bool allowed;
    };
    const KxNumberKey point{KxNumberKey::Char, L'.'};
    const KxNumberKey five{KxNumberKey::Char, L'5'};
    const KxNumberKey back{KxNumberKey::Backspace, 0};
    const KxNumberKey del{KxNumberKey::Delete, 0};
    const Case cases[] = {
        {"1.5", 3, 3, point, false}, // a second separator
        {"1.5", 0, 3, point, true}, // the whole text selected
        {"1,234.00", 8, 8, five, false}, // a third decimal
        {"1,234.00", 6, 7, five, true}, // replaces a decimal
        {"12", 2, 2, KxNumberKey{KxNumberKey::Char, L'x'}, false},
        {"12", 2, 2, KxNumberKey{KxNumberKey::Char, L','}, false}, // grouping is not typed
        {"12", 2, 2, KxNumberKey{KxNumberKey::Char, L'\b'}, true},
        {"1x", 2, 2, KxNumberKey{KxNumberKey::Char, L'x'}, false}, // never a letter
        {"1x", 2, 2, five, true}, // text already invalid
        {"1.25", 2, 2, back, true}, // removes the point: 125
        {"1.2", 1, 1, del, true},
        {"15.25", 2, 2, KxNumberKey{KxNumberKey::Char, L'.'}, false},
        {"1525", 2, 2, back, true},
        {"", 0, 0, back, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.text << " " << c.from << "-" << c.to);
        EXPECT_EQ(c.allowed, KxNumberKeyAllowed(c.text, c.from, c.to, c.key, 2, L'.', ","));
    }
    // One decimal: a second decimal digit is refused.
    EXPECT_FALSE(KxNumberKeyAllowed("12.3", 4, 4, KxNumberKey{KxNumberKey::Char, L'4'}, 1, L'.', ","));
    // Without decimals the separator is no key at all.
    EXPECT_FALSE(KxNumberKeyAllowed("12", 2, 2, point, 0, L'.', ","));
}

TEST(TimeText, Parsing)
{
    struct Case
    {
        const char* text;
        int maxHours;
        bool decimal;
        bool valid;
        int hours, minutes;
    };
    const Case cases[] = {
        {"7", 23, false, true, 0, 7},
        {"45", 23, false, true, 0, 45},
        {"", 23, false, true, 0, 0},
        {"130", 23, false, true, 1, 30},
        {"0945", 23, false, true, 9, 45},
        {"12:5", 23, false, true, 12, 5},
        {"12 30", 23, false, true, 12, 30},
        {":30", 23, false, true, 0, 30},
        {"1.5", 23, false, true, 1, 30},
        {"1.", 23, false, true, 1, 0},
        {"24:00", 23, false, false, 0, 0},
        {"1:75", 23, false, false, 0, 0},
        {"75", 23, false, false, 0, 0},
        {"1:30:00", 23, false, false, 0, 0},
        {"1.25", 23, false, false, 0, 0},
        {"1:300", 23, false, false, 0, 0},
        {"1:3a", 23, false, false, 0, 0},
        {"2400", 23, false, false, 0, 0},
        {"2", 23, true, true, 2, 0}, // decimal display: whole hours
        {"130", 999, true, true, 130, 0},
        {"9999:59", 9999, false, true, 9999, 59},
        {"99999999999999999999", 99999, false, false, 0, 0},
        {"1,234.5", 9999, true, true, 1234, 30}, // grouping of decimal display
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        int h = -1;
        int m = -1;
        EXPECT_EQ(c.valid, KxParseTimeText(c.text, L'.', ",", c.maxHours, c.decimal, h, m));
        if (c.valid)
        {
            EXPECT_EQ(c.hours, h);
            EXPECT_EQ(c.minutes, m);
        }
        else
        {
            EXPECT_EQ(-1, h); // untouched
            EXPECT_EQ(-1, m);
        }
    }
    // With a German locale the comma is the decimal separator.
    int h = 0;
    int m = 0;
    EXPECT_TRUE(KxParseTimeText("1,5", L',', ".", 23, false, h, m));
    EXPECT_EQ(90, h * 60 + m);
    EXPECT_FALSE(KxParseTimeText("1.5", L',', ".", 23, false, h, m));
}

TEST(TimeText, Display)
{
    LocaleScope german(kGerman);
    EXPECT_EQ("01:30", KxFormatTimeText(1, 30, 23, false));
    EXPECT_EQ("1,5", KxFormatTimeText(1, 30, 23, true));
    EXPECT_EQ("2,0", KxFormatTimeText(2, 0, 23, true));
    EXPECT_EQ("01:31", KxFormatTimeText(1, 31, 23, true));
    EXPECT_EQ("0007:05", KxFormatTimeText(7, 5, 9999, false));
    EXPECT_EQ("00012:30", KxFormatTimeText(12, 30, 99999, false));
    EXPECT_EQ("07:05", KxFormatTimeText(7, 5, 99, false));
}

TEST(LatLonText, DisplayAndHideZero)
{
    LocaleScope english(kEnglish);
    const CString pattern = wxString::FromUTF8("%H %D\xC2\xB0 %.3m'");
    CKxLatLon lat(CKxLatLon::Latitude);
    CString text = "unchanged";
    lat.Set(47.20575, pattern, CKxLatLon::Latitude);
    ASSERT_TRUE(KxFormatLatLonText(lat, pattern, false, text));
    EXPECT_EQ(wxString::FromUTF8("N 47\xC2\xB0 12.345'"), text);

    lat.Set(0, pattern, CKxLatLon::Latitude);
    ASSERT_TRUE(KxFormatLatLonText(lat, pattern, true, text));
    EXPECT_EQ("", text);
    lat.Set(0.00001, pattern, CKxLatLon::Latitude);
    ASSERT_TRUE(KxFormatLatLonText(lat, pattern, true, text));
    EXPECT_EQ(wxString::FromUTF8("N 0\xC2\xB0 0.001'"), text);

    CKxLatLon lon(CKxLatLon::Longitude);
    lon.Set(-8.5, pattern, CKxLatLon::Longitude);
    ASSERT_TRUE(KxFormatLatLonText(lon, pattern, false, text));
    EXPECT_EQ(wxString::FromUTF8("W 8\xC2\xB0 30.000'"), text);

    // An invalid value leaves the text as it is.
    lon.Set(200, pattern, CKxLatLon::Longitude);
    text = "kept";
    EXPECT_FALSE(KxFormatLatLonText(lon, pattern, false, text));
    EXPECT_EQ("kept", text);
}

// ---- The controls, without and with a window ---------------------------------

TEST(TimeCtrl, ValuesWithoutWindow)
{
    CKxTimeCtrl time(23);
    EXPECT_TRUE(time.IsValid());
    time.SetTimeOfDay(-30);
    EXPECT_EQ(23, time.GetHours());
    EXPECT_EQ(30, time.GetMinutesPart());
    EXPECT_EQ(1410, time.GetMinutes());
    EXPECT_EQ(COleDateTime(1899, 12, 30, 23, 30, 0), time.GetTime());

    CKxTimeCtrl total(9999);
    total.SetMinutes(25 * 60 + 6);
    EXPECT_FALSE(total.GetTime().IsValid()); // hours above 23 are no time of day
    total.SetDecimal(true);
    EXPECT_TRUE(total.IsDecimal());
    CKxTimeCtrl odd(23);
    odd.SetMinutes(31);
    odd.SetDecimal(true);
    EXPECT_FALSE(odd.IsDecimal()); // 31 minutes are no whole tenth of an hour
    odd.SetTime(COleDateTime()); // no valid time: 00:00, not garbage
    COleDateTime bad;
    bad.SetStatus(COleDateTime::invalid);
    odd.SetTime(bad);
    EXPECT_EQ(0, odd.GetMinutes());
}

namespace {
struct InputsFixture : ::testing::Test
{
    LocaleScope english{kEnglish};
    BeepRecorder beeper;
    TestFrame frame;

    InputsFixture()
    {
        // Takes the frame's focus, so that only the test moves it.
        (new wxTextCtrl(frame.frame, wxID_ANY))->SetFocus();
    }

    static void Focus(wxTextCtrl* ctrl, bool gained)
    {
        wxFocusEvent event(gained ? wxEVT_SET_FOCUS : wxEVT_KILL_FOCUS, ctrl->GetId());
        event.SetEventObject(ctrl);
        ctrl->GetEventHandler()->ProcessEvent(event);
    }
    // The user enters the text: focus in, replace the text, focus out.
    static void Enter(wxTextCtrl* ctrl, const wxString& text)
    {
        Focus(ctrl, true);
        ctrl->SetValue(text);
        Focus(ctrl, false);
    }
    static bool Char(wxTextCtrl* ctrl, wchar_t ch)
    {
        wxKeyEvent event(wxEVT_CHAR);
        event.SetEventObject(ctrl);
        event.m_uniChar = ch;
        event.m_keyCode = ch;
        ctrl->GetEventHandler()->ProcessEvent(event);
        return event.GetSkipped(); // passed on to the control
    }
};
} // namespace

TEST_F(InputsFixture, NumberControlReadsAndShowsCanonicalText)
{
    CKxNumCtrl num(2);
    num.SetValue(123400); // before the window: shown once attached
    wxTextCtrl* ctrl = num.Create(frame.frame, 1001);
    EXPECT_EQ("1,234.00", ctrl->GetValue());

    Enter(ctrl, "12.5");
    EXPECT_EQ("12.50", ctrl->GetValue());
    EXPECT_EQ(1250, num.GetValue());
    EXPECT_TRUE(num.IsValid());
    EXPECT_TRUE(beeper.beeps.empty());

    // While typing the value follows the text; the parent still hears it.
    int changes = 0;
    frame->Bind(wxEVT_TEXT, [&](wxCommandEvent&) { ++changes; });
    ctrl->SetValue("7");
    EXPECT_EQ(700, num.GetValue());
    EXPECT_EQ(1, changes);

    // Typing a third decimal is refused with a beep; a digit in place passes.
    ctrl->ChangeValue("1,234.00");
    ctrl->SetSelection(8, 8);
    EXPECT_FALSE(Char(ctrl, L'5'));
    ASSERT_EQ(1u, beeper.beeps.size());
    EXPECT_EQ(KX_BEEP_SIMPLE, beeper.beeps[0]);
    ctrl->SetSelection(0, -1);
    EXPECT_TRUE(Char(ctrl, L'5'));

    // A pasted unreadable text: invalid, error beep, the text stays.
    Focus(ctrl, true);
    ctrl->SetValue("12,x");
    EXPECT_FALSE(num.IsValid());
    Focus(ctrl, false);
    EXPECT_EQ("12,x", ctrl->GetValue());
    EXPECT_EQ(KX_BEEP_ERROR, beeper.beeps.back());
    num.SetValue(5);
    EXPECT_TRUE(num.IsValid());
    EXPECT_EQ("0.05", ctrl->GetValue());
}

TEST_F(InputsFixture, TimeControlParsesOnlyChangedText)
{
    CKxTimeCtrl time(23);
    wxTextCtrl* ctrl = time.Create(frame.frame, 1002);
    EXPECT_EQ("00:00", ctrl->GetValue());

    Enter(ctrl, "130");
    EXPECT_EQ("01:30", ctrl->GetValue());
    EXPECT_EQ(90, time.GetMinutes());

    Enter(ctrl, "24:00");
    EXPECT_FALSE(time.IsValid());
    EXPECT_EQ(-1, time.GetMinutes());
    EXPECT_EQ("24:00", ctrl->GetValue());
    EXPECT_EQ(std::vector<unsigned>{KX_BEEP_ERROR}, beeper.beeps);

    // Leaving without a change does not parse again (no second beep).
    Focus(ctrl, true);
    EXPECT_FALSE(time.IsModified());
    Focus(ctrl, false);
    EXPECT_EQ(1u, beeper.beeps.size());

    time.SetMinutes(90);
    Focus(ctrl, true);
    ctrl->ChangeValue(" 2:15 ");
    EXPECT_TRUE(time.IsModified());
    EXPECT_EQ(90, CKxTimeCtrl::GetFocusMinutes());
    Focus(ctrl, false);
    EXPECT_EQ(135, time.GetMinutes());

    // Decimal display: digits are hours; 1:31 falls back to hours:minutes.
    time.SetMinutes(60);
    time.SetDecimal(true);
    EXPECT_EQ("1.0", ctrl->GetValue());
    Enter(ctrl, "2");
    EXPECT_EQ("2.0", ctrl->GetValue());
    EXPECT_EQ(120, time.GetMinutes());
    Enter(ctrl, "1:31");
    EXPECT_EQ("01:31", ctrl->GetValue());
    EXPECT_TRUE(time.IsDecimal());

    CKxTimeCtrl total(9999);
    total.Create(frame.frame, 1003);
    total.SetMinutes(7 * 60 + 5);
    EXPECT_EQ("0007:05", total.GetCtrl()->GetValue());
}

TEST_F(InputsFixture, CoordinateControlHideZeroAndFreeFormEntry)
{
    CKxLatLonCtrl lat(false);
    wxTextCtrl* ctrl = lat.Create(frame.frame, 1004);
    lat.SetHideZero(true);
    lat.SetValue(0);
    EXPECT_EQ("", ctrl->GetValue());
    lat.SetValue(0.00001);
    EXPECT_EQ(wxString::FromUTF8("N 0\xC2\xB0 0.001'"), ctrl->GetValue());

    Enter(ctrl, "S 33 52.5");
    EXPECT_TRUE(lat.IsValid());
    EXPECT_NEAR(-33.875, lat.GetValue(), 1e-9);
    EXPECT_NEAR(33.875, lat.GetAbsValue(), 1e-9);
    EXPECT_EQ(wxString::FromUTF8("S 33\xC2\xB0 52.500'"), ctrl->GetValue());

    // Leaving without a change keeps the value (the shown text is not read).
    Focus(ctrl, true);
    Focus(ctrl, false);
    EXPECT_NEAR(-33.875, lat.GetValue(), 1e-9);

    Enter(ctrl, "N 95");
    EXPECT_FALSE(lat.IsValid());
    EXPECT_EQ("N 95", ctrl->GetValue());
    EXPECT_EQ(std::vector<unsigned>{KX_BEEP_ERROR}, beeper.beeps);

    // A longitude's letter in a latitude is refused, not stored as -100.
    Enter(ctrl, "W 100");
    EXPECT_FALSE(lat.IsValid());
    EXPECT_EQ("W 100", ctrl->GetValue());
    EXPECT_EQ(2u, beeper.beeps.size());

    Enter(ctrl, "");
    EXPECT_TRUE(lat.IsValid());
    EXPECT_EQ(0.0, lat.GetValue());

    CKxLatLonCtrl lon(true);
    lon.Create(frame.frame, 1005);
    lon.SetFormat("%H%D %.1m");
    lon.SetValue(-8.5);
    EXPECT_EQ("W8 30.0", lon.GetCtrl()->GetValue());
}

TEST_F(InputsFixture, InputOutlivingOrOutlivedByItsWindow)
{
    auto* num = new CKxNumCtrl(2);
    wxTextCtrl* ctrl = num->Create(frame.frame, 1006);
    delete num; // the control stays usable without the input
    ctrl->SetValue("abc");
    Pump();

    CKxTimeCtrl time(23);
    time.Create(frame.frame, 1007)->Destroy();
    EXPECT_FALSE(time.HasWindow());
    time.SetMinutes(5); // no window: keeps the value only
    EXPECT_EQ(5, time.GetMinutes());
}

TEST_F(InputsFixture, NumberControlFiltersRealKeys)
{
    if (RanOnOwnDisplay())
        return;
    CKxNumCtrl num(2);
    wxTextCtrl* ctrl = num.Create(frame.frame, 1008);
    num.SetValue(150);
    ctrl->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return ctrl->HasFocus(); }, 30000));
    Pump(100);
    // Coming in selected the whole text.
    long from = 0;
    long to = 0;
    ctrl->GetSelection(&from, &to);
    EXPECT_EQ(0, from);
    EXPECT_EQ(4, to);
    ctrl->SetInsertionPointEnd();
    wxUIActionSimulator sim;
    sim.Text("5"); // a third decimal: refused
    sim.Char('.'); // a second separator: refused
    sim.Char(WXK_BACK);
    sim.Text("7");
    PumpUntil([&] { return ctrl->GetValue() == "1.57"; }, 30000);
    EXPECT_EQ("1.57", ctrl->GetValue());
    EXPECT_EQ(157, num.GetValue());
    EXPECT_EQ((std::vector<unsigned>{KX_BEEP_SIMPLE, KX_BEEP_SIMPLE}), beeper.beeps);
}

// A refused key typed over a selection leaves the text and the selection as
// they were, and the value and the parent with them: the toolkit's field
// takes the selection away before it offers the typed character, so the key
// is judged at its press. Real keys through the X server.
TEST_F(InputsFixture, ARefusedKeyOverASelectionChangesNothing)
{
    if (RanOnOwnDisplay())
        return;
    CKxNumCtrl num(2);
    wxTextCtrl* ctrl = num.Create(frame.frame, 1009);
    int changes = 0;
    frame->Bind(wxEVT_TEXT, [&](wxCommandEvent&) { ++changes; });
    ctrl->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return ctrl->HasFocus(); }, 30000));
    const struct
    {
        const char* text;
        long from, to;
        int key; // typed by the simulator
        const char* after; // the text after the key
    } cases[] = {
        {"120.00", 0, 6, 'a', "120.00"}, // the whole price selected
        {"120.00", 4, 6, 'a', "120.00"}, // the decimals selected
        {"120.00", 0, 3, ',', "120.00"}, // grouping is not typed
        {"120.00", 3, 4, 'x', "120.00"}, // the point selected
        {"120.00", 0, 2, '.', "120.00"}, // a second separator
        {"120.00", 0, 6, '7', "7"}, // a digit replaces the whole text
        {"120.00", 4, 6, '5', "120.5"}, // and a selected part
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.text << " " << c.from << "-" << c.to << " " << char(c.key));
        ctrl->ChangeValue(c.text);
        ctrl->SetSelection(c.from, c.to);
        num.SetValue(12000);
        changes = 0;
        beeper.beeps.clear();
        wxUIActionSimulator().Char(c.key);
        const bool refused = wxString(c.after) == c.text;
        // The beep of a refused key, or the text of a passed one, tells that
        // the key has been handled.
        PumpUntil([&] { return refused ? !beeper.beeps.empty() : ctrl->GetValue() == c.after; }, 30000);
        EXPECT_EQ(c.after, ctrl->GetValue());
        if (refused)
        {
            long from = -1;
            long to = -1;
            ctrl->GetSelection(&from, &to);
            EXPECT_EQ(c.from, from);
            EXPECT_EQ(c.to, to);
            EXPECT_EQ(12000, num.GetValue());
            EXPECT_EQ(0, changes) << "the parent heard of a change";
            EXPECT_EQ(std::vector<unsigned>{KX_BEEP_SIMPLE}, beeper.beeps);
        }
        else
            EXPECT_TRUE(beeper.beeps.empty());
    }
}
