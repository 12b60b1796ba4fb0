/*
 * Checks the property sheet and wizard classes and the free functions behind their button states,
 * header layout and field checks. The arithmetic and field tests call plain functions, while the
 * sheet tests build a TestSheet filled with TestPage objects and send it button commands and
 * Return directly, without real key events. Pages count their validations and the sheet records
 * page changes and finishes, so a test can tell which steps a command went through. SheetFixture
 * supplies the header picture that puts a sheet into wizard mode, so it has to be in place before
 * a wizard sheet is constructed.
 */
#include "UiTestSupport.h"
#include "support/TempDir.h"
#include "ui/KxPropertySheet.h"
#include "ui/KxResources.h"
#include "ui/UiIds.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/textctrl.h>

TEST(SheetArithmetic, WizardButtonsHeaderAndHelp)
{
    // The arguments are the page count, the active index and the first index that may finish. A
    // single page has nowhere to go, so Back and Next disappear.
    KxWizardButtons one = KxWizardButtonState(1, 0, 0);
    EXPECT_FALSE(one.showBackNext);
    EXPECT_TRUE(one.finishEnabled);
    // Three pages, default first-finish index 2.
    EXPECT_FALSE(KxWizardButtonState(3, 1, 2).finishEnabled);
    EXPECT_TRUE(KxWizardButtonState(3, 2, 2).finishEnabled);
    // Finish depends on the active index having reached the first finish index: 1 against 1 passes
    // here, while 1 against 2 fails above.
    EXPECT_TRUE(KxWizardButtonState(3, 1, 1).finishEnabled);
    KxWizardButtons mid = KxWizardButtonState(3, 1, 2);
    EXPECT_TRUE(mid.backEnabled && mid.nextEnabled && mid.showBackNext);
    EXPECT_FALSE(KxWizardButtonState(3, 2, 2).nextEnabled);
    EXPECT_FALSE(KxWizardButtonState(3, 0, 2).backEnabled);

    KxWizardHeaderLayout h = KxLayoutWizardHeader(KxRc(0, 0, 450, 58));
    EXPECT_EQ(wxPoint(22, 10), h.title);
    EXPECT_EQ(wxPoint(43, 25), h.subtitle);
    // The icon is placed from the right edge: 450 less a margin of 13 and a width of 32 gives x =
    // 405.
    EXPECT_EQ(wxPoint(450 - 13 - 32, 13), h.icon);
    // Help mirrors the given button to the other side of the sheet. That button ends at 488 of
    // 500, leaving a margin of 12, so Help runs from 12 to 12 + 75 = 87 and keeps the top and
    // bottom.
    EXPECT_EQ(KxRc(12, 300, 87, 323), KxMirrorHelpButton(500, KxRc(413, 300, 488, 323), 75));
}

// The header band is tiled across the header: a band whose columns differ
// shows a seam where the next tile starts, mid-header on a wide wizard.
TEST(SheetArithmetic, TheShippedHeaderBandTilesWithoutASeam)
{
    KxEnsureImageHandlers();
    wxImage band(QV_SOURCE_DIR "/res/pictures/350.bmp", wxBITMAP_TYPE_BMP);
    ASSERT_TRUE(band.IsOk());
    EXPECT_EQ(band.GetWidth(), 450);
    EXPECT_EQ(band.GetHeight(), 59);
    // Each pixel is compared with column 0 of its own row, so the colour may change from row to
    // row but not along a row. The first mismatch ends the test and prints its position.
    for (int y = 0; y < band.GetHeight(); ++y)
        for (int x = 1; x < band.GetWidth(); ++x)
            ASSERT_TRUE(band.GetRed(x, y) == band.GetRed(0, y) && band.GetGreen(x, y) == band.GetGreen(0, y) &&
                        band.GetBlue(x, y) == band.GetBlue(0, y))
                << x << "," << y;
}

TEST(FieldChecks, TextsAndRanges)
{
    // Records the text of each box instead of waiting for a user. Only failing checks add a text,
    // so the indexes further down follow the order of the failing calls.
    MessageBoxRecorder boxes;
    CString blanks = "   ";
    EXPECT_FALSE(KxCheckText(nullptr, blanks, 50, false, "", 6102));
    // The check trims the caller's string in place, so a text of blanks counts as empty.
    EXPECT_TRUE(blanks.empty());
    CString again = "  ";
    // A non-empty fifth argument is worked into the message for an empty field, in place of the
    // label's text.
    EXPECT_FALSE(KxCheckText(nullptr, again, 50, false, "the name", 6102));
    CString empty;
    EXPECT_TRUE(KxCheckText(nullptr, empty, 50, true, "", 6102));
    CString fifty(50, 'x'), fiftyOne(51, 'x');
    // The limit is inclusive: 50 characters pass and 51 fail.
    EXPECT_TRUE(KxCheckText(nullptr, fifty, 50, false, "", 6102));
    // A text too long names its field by the label's text or by a name.
    EXPECT_FALSE(KxCheckText(nullptr, fiftyOne, 50, false, "", 6102));
    // Permission to be empty does not lift the length limit.
    EXPECT_FALSE(KxCheckText(nullptr, fiftyOne, 50, true, "", "IMEI"));
    // A range message names its field by the label's text or by a name.
    EXPECT_TRUE(KxCheckRange(nullptr, 10, 1, 10, 6131));
    // Both bounds belong to the range: 10 passed above, while 11 and 0 fall just outside 1 to 10.
    EXPECT_FALSE(KxCheckRange(nullptr, 11, 1, 10, 6131));
    EXPECT_FALSE(KxCheckRange(nullptr, 0, 1, 10, wxString::FromUTF8("Anfl\u00fcge ILS")));
    // Stops the test on a wrong count, since the lines below index up to boxes.texts[5].
    ASSERT_EQ(6u, boxes.texts.size());
    EXPECT_EQ("Notiz: Das Feld darf nicht leer sein.", boxes.texts[0]);
    EXPECT_EQ("Bitte geben Sie the name ein.", boxes.texts[1]);
    EXPECT_EQ("Notiz: Geben Sie bitte nicht mehr als 50 Zeichen ein.", boxes.texts[2]);
    EXPECT_EQ("IMEI: Geben Sie bitte nicht mehr als 50 Zeichen ein.", boxes.texts[3]);
    EXPECT_EQ("Landungen: Geben Sie bitte eine ganze Zahl zwischen 1 und 10 ein.", boxes.texts[4]);
    EXPECT_EQ(wxString::FromUTF8("Anfl\u00fcge ILS: Geben Sie bitte eine ganze Zahl zwischen 1 und 10 ein."),
              boxes.texts[5]);
}

namespace {
// A page whose validation result the test sets, even between two commands, and which counts how
// often it was asked. Its edit fields stay null until OnInitDialog has run.
class TestPage : public CKxPropertyPage
{
public:
    TestPage(bool valid = true, bool validateOnNext = false) : CKxPropertyPage(0, validateOnNext), valid(valid) {}
    bool OnInitDialog() override
    {
        notes = new wxTextCtrl(this, 2001, "", wxDefaultPosition, wxDefaultSize, wxTE_MULTILINE);
        name = new wxTextCtrl(this, 2002, "", wxPoint(0, 100));
        return true;
    }
    bool Validate() override
    {
        ++validated;
        return valid;
    }
    bool valid;
    int validated = 0;
    wxTextCtrl* notes = nullptr;
    wxTextCtrl* name = nullptr;
};

class TestSheet : public CKxPropertySheet
{
public:
    TestSheet(bool wizard, int pages, const std::vector<bool>& valid = {}) : CKxPropertySheet(wxString("Test"), nullptr)
    {
        if (wizard)
            wizardLoaded = SetBackground(IDB_WIZARD_HEADER, 0, 0, 0);
        for (int i = 0; i < pages; ++i)
        {
            // Pages beyond the end of the list are valid, so an empty list makes every page pass.
            auto* p = new TestPage(i < static_cast<int>(valid.size()) ? valid[i] : true);
            list.push_back(p);
            AddPage(p, wxString::Format("Page %d", i), "Subtitle");
        }
    }
    void OnFinish() override
    {
        // Keeps the page that was active at the moment of finishing, which may differ from the one
        // validated last.
        finishedOn = GetActiveIndex();
        ++finished;
    }
    bool OnPageChanging(int from, int to) override
    {
        // The attempt is recorded before the veto is applied, so a refused change appears in the
        // list too.
        changes.emplace_back(from, to);
        return !vetoChanges;
    }
    bool wizardLoaded = false;
    int finished = 0;
    int finishedOn = -1;
    bool vetoChanges = false;
    std::vector<TestPage*> list;
    std::vector<std::pair<int, int>> changes;
};

// Gives each test a temporary resource folder with a small header picture, where SetBackground
// finds it. The destructor resets the folder setting so that it does not carry over into later
// tests.
struct SheetFixture : ::testing::Test
{
    TempDir dir;
    SheetFixture()
    {
        KxEnsureImageHandlers();
        wxFileName::Mkdir(dir.File("pictures"));
        wxImage header(45, 59);
        header.SetRGB(wxRect(0, 0, 45, 59), 200, 220, 255);
        header.SaveFile(dir.File("pictures/350.bmp"), wxBITMAP_TYPE_BMP);
        KxSetResourceFolder(dir.Path());
    }
    ~SheetFixture() override { KxSetResourceFolder(wxString()); }
    // A button that was never created counts as not shown, so a false answer does not tell a
    // missing button from a hidden one.
    static bool Shown(TestSheet& s, int id) { return s.GetButton(id) && s.GetButton(id)->IsShown(); }
    static bool Enabled(TestSheet& s, int id) { return s.GetButton(id) && s.GetButton(id)->IsEnabled(); }
};
} // namespace

TEST_F(SheetFixture, OnePageWizardHidesBackAndNextAndAllowsFinish)
{
    TestSheet sheet(true, 1);
    ASSERT_TRUE(sheet.wizardLoaded);
    ASSERT_TRUE(sheet.Build());
    EXPECT_TRUE(sheet.IsWizardMode());
    EXPECT_FALSE(Shown(sheet, ID_WIZBACK));
    EXPECT_FALSE(Shown(sheet, ID_WIZNEXT));
    EXPECT_TRUE(Enabled(sheet, ID_WIZFINISH));
    EXPECT_NE(nullptr, sheet.FindWindow(ID_WIZDIVIDER));
    EXPECT_FALSE(Shown(sheet, KX_ID_HELP));
}

TEST_F(SheetFixture, FinishOnlyFromTheFirstFinishPage)
{
    TestSheet sheet(true, 3);
    ASSERT_TRUE(sheet.Build());
    // Without a call to SetFirstFinishPage, the last page is the first that may finish: index 2 of
    // three.
    EXPECT_EQ(2, sheet.GetFirstFinishPage());
    EXPECT_FALSE(Enabled(sheet, ID_WIZFINISH));
    EXPECT_FALSE(Enabled(sheet, ID_WIZBACK));
    sheet.HandleCommand(ID_WIZNEXT);
    EXPECT_EQ(1, sheet.GetActiveIndex());
    EXPECT_FALSE(Enabled(sheet, ID_WIZFINISH));
    sheet.HandleCommand(ID_WIZNEXT);
    EXPECT_TRUE(Enabled(sheet, ID_WIZFINISH));
    EXPECT_FALSE(Enabled(sheet, ID_WIZNEXT));
    // Only the two moves by Next are listed; showing page 0 at the start does not ask
    // OnPageChanging.
    EXPECT_EQ((std::vector<std::pair<int, int>>{{0, 1}, {1, 2}}), sheet.changes);

    TestSheet second(true, 3);
    second.SetFirstFinishPage(1);
    second.Build();
    second.HandleCommand(ID_WIZNEXT);
    EXPECT_TRUE(Enabled(second, ID_WIZFINISH));
    second.vetoChanges = true;
    second.HandleCommand(ID_WIZNEXT);
    EXPECT_EQ(1, second.GetActiveIndex());
}

TEST_F(SheetFixture, OkValidatesEveryPageAndKeepsTheFailingOne)
{
    MessageBoxRecorder boxes;
    TestSheet failing(false, 3, {true, false, true});
    failing.Build();
    failing.HandleCommand(KX_ID_OK);
    EXPECT_EQ(0, failing.finished);
    EXPECT_EQ(1, failing.GetActiveIndex());
    // Validation runs from the first page and stops at the first failure: page 1 refuses and
    // becomes active, and page 2 is not asked.
    EXPECT_EQ(0, failing.list[2]->validated);

    TestSheet passing(false, 3);
    passing.Build();
    // Starts away from page 0, so that the check of finishedOn shows the return to the user's page
    // after all pages were validated.
    passing.SetActivePage(2);
    passing.HandleCommand(KX_ID_OK);
    EXPECT_EQ(1, passing.finished);
    EXPECT_EQ(2, passing.finishedOn); // reactivated before OnFinish
    EXPECT_EQ(1, passing.list[0]->validated);
}

TEST_F(SheetFixture, EnterKey)
{
    TestSheet editor(false, 2);
    editor.Build();
    TestPage* page = editor.list[0];
    // The result says whether the sheet used up the key. False leaves it to the control.
    EXPECT_FALSE(editor.HandleEnterKey(page->notes, false, false)); // the line break goes to the edit
    EXPECT_FALSE(editor.HandleEnterKey(page->name, true, false));
    EXPECT_TRUE(editor.HandleEnterKey(page->name, false, false));
    EXPECT_EQ(1, editor.finished);

    TestSheet wizard(true, 3);
    wizard.SetFirstFinishPage(3); // beyond every page
    wizard.Build();
    wizard.SetActivePage(2);
    wizard.HandleEnterKey(wizard.list[2]->name, false, false);
    EXPECT_EQ(0, wizard.finished);
    // Finish allowed from the last page on: the page, shown again, enables
    // the button, and Return presses it.
    wizard.SetFirstFinishPage(2);
    wizard.SetActivePage(1);
    wizard.SetActivePage(2);
    wizard.HandleEnterKey(wizard.list[2]->name, false, false);
    EXPECT_EQ(1, wizard.finished);
}

TEST_F(SheetFixture, ValidateOnNextAndCancel)
{
    struct Sheet : TestSheet
    {
        // Asks the base for no pages, because the first page needs validateOnNext, which the base
        // constructor does not set.
        Sheet() : TestSheet(true, 0)
        {
            first = new TestPage(false, true);
            AddPage(first, "One", "");
            AddPage(new TestPage, "Two", "");
        }
        bool CanCancel() override { return allowCancel; }
        TestPage* first;
        bool allowCancel = false;
    } sheet;
    sheet.Build();
    sheet.HandleCommand(ID_WIZNEXT);
    EXPECT_EQ(0, sheet.GetActiveIndex());
    // Next asked the page once, and its refusal kept the sheet on index 0.
    EXPECT_EQ(1, sheet.first->validated);
    sheet.first->valid = true;
    sheet.HandleCommand(ID_WIZNEXT);
    EXPECT_EQ(1, sheet.GetActiveIndex());
    // The sheet must be visible first, or the check after the refused cancel could not show that
    // it stayed open.
    sheet.Show();
    sheet.HandleCommand(KX_ID_CANCEL);
    EXPECT_TRUE(sheet.IsShown()); // swallowed
    sheet.allowCancel = true;
    sheet.HandleCommand(KX_ID_CANCEL);
    EXPECT_FALSE(sheet.IsShown());
    EXPECT_EQ(IDCANCEL, sheet.GetReturnCode());
}

TEST_F(SheetFixture, HelpButtonAndMissingHeaderBitmap)
{
    TestSheet sheet(false, 1);
    sheet.SetShowHelpButton(true);
    sheet.Build();
    EXPECT_TRUE(Shown(sheet, KX_ID_HELP));
    EXPECT_FALSE(sheet.ShowButtons(KX_WIZBTN_NEXT, true)); // no wizard buttons in an editor

    // Points to a folder that was not created, so the picture cannot be found and SetBackground
    // reports failure, leaving the sheet an ordinary editor.
    KxSetResourceFolder(dir.File("nothing"));
    struct Editor : TestSheet
    {
        Editor() : TestSheet(false, 1) { loaded = SetBackground(9999, 0, 0, 0); }
        bool loaded;
    } editor;
    EXPECT_FALSE(editor.loaded);
    EXPECT_FALSE(editor.IsWizardMode());
}

TEST_F(SheetFixture, ModalRunEndsWithOnFinishsCode)
{
    struct Sheet : TestSheet
    {
        Sheet() : TestSheet(false, 1) {}
        void OnFinish() override { EndDialog(IDOK); }
    } sheet;
    // Queued before DoModal because that call blocks: the modal loop runs the command, OK
    // validates the page, and OnFinish ends the loop with the code DoModal returns.
    wxTheApp->CallAfter([&sheet] { sheet.HandleCommand(KX_ID_OK); });
    EXPECT_EQ(IDOK, sheet.DoModal());
}
