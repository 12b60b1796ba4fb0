#include "support/OwnDisplay.h"
#include "UiTestSupport.h"
#include "core/text/Translator.h"
#include "ui/KxEvents.h"
#include "ui/KxTabCtrl.h"
#include "ui/UiIds.h"

#include <gtest/gtest.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

#include <future>
#include <string>
#include <vector>

TEST(TabLayout, FittingTabsStartAtZeroAndOnePixelLessOverflows)
{
    const std::vector<int> w{20, 20, 20}; // each 28 wide, 1 apart: 86 in all
    KxTabLayout fits = KxComputeTabLayout(w, 0, 86, 20, false, 0, 0);
    EXPECT_FALSE(fits.overflow);
    EXPECT_TRUE(fits.scrollLeft.IsEmpty());
    auto r = KxPlaceTabs(w, 0, false, 0, 200, 20);
    EXPECT_EQ(KxRc(0, 0, 28, 19), r[0]);
    EXPECT_EQ(KxRc(29, 0, 57, 19), r[1]);

    KxTabLayout over = KxComputeTabLayout(w, 0, 85, 20, false, 0, 0);
    EXPECT_TRUE(over.overflow);
    EXPECT_EQ(KxRc(0, 0, 20, 20), over.scrollLeft);
    EXPECT_EQ(KxRc(45, 0, 66, 20), over.scrollRight);
    EXPECT_EQ(KxRc(65, 0, 86, 20), over.menu);
}

TEST(TabLayout, PlacementStopsAtTheFirstTabNearTheLimit)
{
    // Limit 86: the second tab ends at 57, 57 + 31 reaches 86, so the third
    // tab is not placed although it would fit.
    auto r = KxPlaceTabs({20, 20, 20}, 0, false, 0, 86, 20);
    EXPECT_FALSE(r[1].IsEmpty());
    EXPECT_TRUE(r[2].IsEmpty());
}

TEST(TabLayout, MaximumScrollAndEnsureVisible)
{
    const std::vector<int> w(10, 32); // 40 wide each, 41 with the gap
    // Space 300 - 60 - 4 = 236: five tabs (40 + 4 * 41 = 204) fit, six do not.
    KxTabLayout l = KxComputeTabLayout(w, 0, 300, 20, false, -1, 0);
    EXPECT_TRUE(l.overflow);
    EXPECT_EQ(5u, l.maxScroll);
    l = KxComputeTabLayout(w, 0, 300, 20, true, 4, 0);
    EXPECT_EQ(3u, l.scrollOffset); // one tab shows before the selected one
    l = KxComputeTabLayout(w, 0, 300, 20, true, 9, 0);
    EXPECT_EQ(5u, l.scrollOffset);
    // Fixed tabs: 6 pixels less, and the scroll-left button after them.
    l = KxComputeTabLayout(w, 2, 300, 20, true, 4, 0);
    EXPECT_EQ(KxRc(87, 0, 107, 20), l.scrollLeft);
    EXPECT_EQ(1u, l.scrollOffset);
    auto r = KxPlaceTabs(w, 2, true, 1, 300, 20);
    EXPECT_EQ(0, r[0].left);
    EXPECT_TRUE(r[2].IsEmpty());
    EXPECT_EQ(r[1].right + 1 + 20 + 7, r[3].left);
}

// Every tab can be brought into the strip: scrolled to its end the strip
// shows the last tab whole, and a tab chosen from the overflow menu (made
// visible) shows whole, also beside wide fixed tabs (the cost list's two
// fixed tabs and its persons).
TEST(TabLayout, EveryTabCanBeScrolledIntoTheStrip)
{
    const auto strip = [](std::vector<int> fixed, int count, int width) {
        fixed.insert(fixed.end(), static_cast<size_t>(count), width);
        return fixed;
    };
    const struct
    {
        const char* what;
        std::vector<int> widths;
        unsigned fixed;
        int W;
    } cases[] = {
        {"two wide fixed tabs and 29 persons", strip({140, 110}, 29, 70), 2, 700},
        {"two narrow fixed tabs", strip({30, 30}, 29, 70), 2, 500},
        {"no fixed tabs", strip({}, 29, 70), 0, 500},
        {"persons of different widths", strip({140, 110, 20, 150, 35}, 26, 90), 2, 640},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const size_t n = c.widths.size();
        const KxTabLayout end = KxComputeTabLayout(c.widths, c.fixed, c.W, 20, false, -1, 1000);
        ASSERT_TRUE(end.overflow);
        const auto whole = [&](unsigned offset, size_t tab) {
            const KxRc r = KxPlaceTabs(c.widths, c.fixed, true, offset, c.W, 20)[tab];
            return !r.IsEmpty() && r.Width() == c.widths[tab] + 8;
        };
        EXPECT_TRUE(whole(end.scrollOffset, n - 1)) << "the last tab at the end of the strip";
        EXPECT_FALSE(end.scrollOffset > 0 && whole(end.scrollOffset - 1, n - 1)) << "scrolled further than needed";
        for (size_t tab = 0; tab < n; ++tab)
        {
            const KxTabLayout chosen = KxComputeTabLayout(c.widths, c.fixed, c.W, 20, true, static_cast<int>(tab), 0);
            EXPECT_TRUE(whole(chosen.scrollOffset, tab)) << "tab " << tab << " chosen";
        }
    }
}

// The tab the keys choose: beside the selected one, staying at the ends, or
// going round with wrap; without a selection the first or the last.
TEST(TabKeys, StepsStayAtTheEndsOrGoRound)
{
    const struct
    {
        int count, selected, step;
        bool wrap;
        int expected;
    } cases[] = {
        {2, 0, +1, false, 1}, {2, 1, +1, false, 1},  {2, 0, -1, false, 0}, {2, 1, -1, false, 0},
        {2, 1, +1, true, 0},  {2, 0, -1, true, 1},   {3, 1, +1, true, 2},  {3, -1, +1, false, 0},
        {3, -1, -1, true, 2}, {0, -1, +1, true, -1}, {1, 0, +1, true, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, KxTabStep(c.count, c.selected, c.step, c.wrap))
            << c.count << " " << c.selected << " " << c.step << " " << c.wrap;
}

TEST(TabMenu, GroupsByInitialLetter)
{
    EXPECT_EQ(1, KxTabMenuGroup(wxString::FromUTF8("\xC3\x84rger"))); // Ä as A
    EXPECT_EQ(1, KxTabMenuGroup("alpha"));
    EXPECT_EQ(5, KxTabMenuGroup(wxString::FromUTF8("\xC3\xB6l"))); // ö as O
    EXPECT_EQ(9, KxTabMenuGroup("Zulu"));
    EXPECT_EQ(0, KxTabMenuGroup("9er"));
    EXPECT_EQ(255, KxTabMenuGroup("_x"));
    EXPECT_EQ("A - C", KxTabMenuGroupLabel(1, true));
    EXPECT_EQ("V - X", KxTabMenuGroupLabel(8, true));
    EXPECT_EQ("Y - Z", KxTabMenuGroupLabel(9, true));
    EXPECT_EQ("0 - 9", KxTabMenuGroupLabel(0, false));
    EXPECT_EQ("Weitere", KxTabMenuGroupLabel(255, false));
    EXPECT_EQ("Other", KxTabMenuGroupLabel(255, true));

    std::vector<wxString> texts{"All", "Last"};
    for (int i = 0; i < 21; ++i)
        texts.push_back(i % 2 ? "Bravo" : "Charlie");
    auto flat = KxBuildTabMenu(texts, 2);
    EXPECT_EQ(21u, flat.size());
    EXPECT_EQ(-1, flat[0].group);
    texts[5] = "2009";
    texts[6] = "Xray";
    auto grouped = KxBuildTabMenu(texts, 2);
    ASSERT_EQ(3u, grouped.size());
    EXPECT_EQ(0, grouped[0].group);
    EXPECT_EQ(1, grouped[1].group);
    EXPECT_EQ(8, grouped[2].group);
    texts.resize(22); // 20 scrollable: always flat
    EXPECT_EQ(-1, KxBuildTabMenu(texts, 2)[0].group);
}

namespace {
struct TabFixture : ::testing::Test
{
    TestFrame frame;
    CKxTabCtrl* tabs = new CKxTabCtrl;
    std::vector<std::pair<int, int>> chosen;
    TabFixture()
    {
        tabs->Create(0, wxRect(0, 0, 400, 20), frame.frame, IDC_TAB_STRIP);
        frame->Bind(wxEVT_KX_NOTIFY, [this](CKxNotifyEvent& e) {
            if (e.GetCode() == KXTN_SELECTED)
                chosen.emplace_back(e.GetIndex(), e.GetValue());
        });
    }
    void Click(const KxRc& r)
    {
        SendMouse(tabs, wxEVT_LEFT_DOWN, r.left + 2, r.top + 2, true);
        SendMouse(tabs, wxEVT_LEFT_UP, r.left + 2, r.top + 2);
    }
};
} // namespace

TEST_F(TabFixture, OnlyTheUsersChoiceIsReported)
{
    tabs->AddTab("All", -1);
    tabs->AddTab("Year", -1);
    tabs->AddTab("2024", 2024);
    EXPECT_EQ(0, tabs->GetSelectedIndex());
    EXPECT_TRUE(tabs->SelectTab(1, true));
    EXPECT_FALSE(tabs->SelectTab(3, true));
    EXPECT_TRUE(chosen.empty());
    tabs->LayoutNow();
    Click(tabs->GetTabRect(1)); // already selected
    EXPECT_TRUE(chosen.empty());
    Click(tabs->GetTabRect(2));
    ASSERT_EQ(1u, chosen.size());
    EXPECT_EQ(std::make_pair(2, 2024), chosen[0]);
    EXPECT_EQ(nullptr, tabs->FindTab(-1));
    EXPECT_EQ(2, tabs->IndexOf(tabs->FindTab(2024)));
}

TEST_F(TabFixture, FixedCountAndScrollButtons)
{
    for (int i = 0; i < 40; ++i)
        tabs->AddTab(wxString::Format("Tab number %d", i), i);
    tabs->SetFixedTabCount(41);
    EXPECT_EQ(0u, tabs->GetFixedCount());
    tabs->SetFixedTabCount(2);
    tabs->SelectTab(0, true);
    tabs->LayoutNow();
    ASSERT_TRUE(tabs->IsOverflow());
    EXPECT_EQ(0u, tabs->GetScrollOffset());
    Click(tabs->GetButtonRect(1)); // disabled at offset 0
    EXPECT_EQ(0u, tabs->GetScrollOffset());
    Click(tabs->GetButtonRect(2));
    EXPECT_EQ(1u, tabs->GetScrollOffset());
    EXPECT_EQ(0, tabs->GetTimerId()); // released: the repetition stopped
    tabs->LayoutNow();
    Click(tabs->GetButtonRect(1));
    EXPECT_EQ(0u, tabs->GetScrollOffset());

    // A menu choice selects with notification.
    wxCommandEvent pick(wxEVT_MENU, KX_TAB_MENU_WXID + 30);
    tabs->GetEventHandler()->ProcessEvent(pick);
    ASSERT_EQ(1u, chosen.size());
    EXPECT_EQ(30, chosen[0].first);
    tabs->LayoutNow();
    EXPECT_FALSE(tabs->GetTabRect(30).IsEmpty());

    // 38 scrollable tabs all starting with "T": one group, so a flat list.
    std::unique_ptr<wxMenu> menu(tabs->BuildMenu());
    EXPECT_EQ(38u, menu->GetMenuItemCount());
    EXPECT_TRUE(menu->IsChecked(KX_TAB_MENU_WXID + 30));
}

// The strip worked by real keys (xdotool) on a display of its own beside a
// field that follows it. Ctrl+Page Down and Up choose the next and the
// previous tab from the field, going round at the ends; Shift+Tab gives the
// strip the keys and its mark; Left, Right, Home and End choose tabs there,
// stopping at the ends; Tab takes the keys and the mark away again.
TEST_F(TabFixture, KeysChooseTheTabsFromTheStripAndFromItsNeighbour)
{
    if (RanOnOwnDisplay("TabFixture.KeysChooseTheTabsFromTheStripAndFromItsNeighbour", true))
        return;
    frame->SetTitle("Tab keys");
    auto* field = new wxTextCtrl(frame.frame, wxID_ANY, "", wxPoint(0, 40), wxSize(200, 30));
    tabs->AddTab("Termine", -1);
    tabs->AddTab("Notizen", -1);
    tabs->AddTab("Mehr", -1);
    field->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return field->HasFocus(); }));
    const struct
    {
        const char* keys;
        int lastKey, releases;
        int selected;
        bool stripHasKeys;
    } steps[] = {
        {"ctrl+Next", WXK_PAGEDOWN, 1, 1, false},
        {"ctrl+Next ctrl+Next", WXK_PAGEDOWN, 2, 0, false},
        {"ctrl+Prior", WXK_PAGEUP, 1, 2, false},
        {"shift+Tab", WXK_TAB, 1, 2, true},
        {"Left Left", WXK_LEFT, 2, 0, true},
        {"Left", WXK_LEFT, 1, 0, true},
        {"Right", WXK_RIGHT, 1, 1, true},
        {"End", WXK_END, 1, 2, true},
        {"Home ctrl+Next", WXK_PAGEDOWN, 1, 1, true},
        {"Tab", WXK_TAB, 1, 1, false},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.keys);
        KeysHandled handled(step.lastKey);
        std::future<std::string> keys = PressKeysWhenActive("Tab keys", step.keys);
        ASSERT_TRUE(PumpUntil([&] {
            return keys.wait_for(std::chrono::seconds(0)) == std::future_status::ready &&
                   handled.Count() >= step.releases;
        }));
        EXPECT_EQ(step.selected, tabs->GetSelectedIndex());
        EXPECT_EQ(step.stripHasKeys, tabs->HasFocus());
        EXPECT_EQ(step.stripHasKeys, tabs->IsFocusShown());
    }
    // Each change of tab was reported, as a click reports it.
    const std::vector<std::pair<int, int>> reported = {{1, -1}, {2, -1}, {0, -1}, {2, -1}, {1, -1},
                                                       {0, -1}, {1, -1}, {2, -1}, {0, -1}, {1, -1}};
    EXPECT_EQ(reported, chosen);
}
