// The import wizard by real keys (xdotool, under a window manager on a
// display of the test's own): a path typed into the empty field and Return
// go on to the next page, and the figures of the last page leave the keys
// to "Close", which Return presses.
#include "ExchangeFixture.h"

#include "core/config/KxConfig.h"
#include "core/text/Translator.h"
#include "exchange/DlgImport.h"
#include "support/Capture.h"
#include "support/OwnDisplay.h"
#include "ui/KxResources.h"
#include "ui/KxToolkitWindows.h"
#include "ui/UiIds.h"
#include "ui/UiTestSupport.h"

#include <wx/button.h>
#include <wx/textctrl.h>

#include <future>
#include <string>

namespace {
// The keys that type the path, one by one.
std::string KeysOfPath(const std::string& path)
{
    std::string keys;
    for (const char c : path)
        keys += c == '/'   ? " slash"
                : c == '.' ? " period"
                : c == '_' ? " underscore"
                : c == '-' ? " minus"
                           : std::string(" ") + c;
    return keys;
}

class ImportWizardKeys : public ExchangeFixture
{
protected:
    void SetUp() override
    {
        ExchangeFixture::SetUp();
        KxEnsureImageHandlers();
        KxSetResourceFolder(QV_SOURCE_DIR "/res");
        config.Init(CKxConfig::ModeFile, 0, false, wxString::FromUTF8(dir.File("Quillaven.config")));
        QvSetExchangeServices(&config, nullptr);
    }
    void TearDown() override
    {
        QvSetExchangeServices(nullptr, nullptr);
        KxSetResourceFolder(wxString());
        ExchangeFixture::TearDown();
    }

    // Presses the keys on the wizard and waits until the last one, a press
    // of lastKey, has been handled.
    static void Press(CDlgImport& wizard, const std::string& keys, int lastKey)
    {
        KeysHandled handled(lastKey);
        std::future<std::string> pressed = PressKeysWhenActive(wizard.GetTitle().ToStdString(), keys);
        EXPECT_TRUE(PumpUntil([&] { return handled.Count() >= 1; }, 90000)) << keys << " never reached the wizard";
        EXPECT_FALSE(pressed.get().empty()) << "the wizard was never active for " << keys;
    }

    CKxConfig config;
};
} // namespace

TEST_F(ImportWizardKeys, ReturnGoesOnAfterThePathIsTypedAndClosesTheLastPage)
{
    if (RanOnOwnDisplay(std::string(), true))
        return;
    const std::string file = dir.File("Persons.xml");
    WriteAll(file, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><quillaven version=\"2.0\" creator=\"Other 2.1\" "
                   "uuid=\"u-1\" mod=\"2024-05-01T08:00:00Z\"><persons><item name=\"Neu A\"/><item name=\"Neu B\"/>"
                   "</persons></quillaven>");
    CDlgImport wizard(nullptr, 0);
    ASSERT_TRUE(wizard.Create());
    wizard.Show();
    wizard.Raise();
    ASSERT_TRUE(PumpUntil([&] { return KxFocusIn(&wizard) == wizard.FilePage->PathEdit; }, 60000));
    ASSERT_FALSE(wizard.GetButton(ID_WIZNEXT)->IsEnabled());

    // The empty field filled in enables Next, and Return presses it.
    Press(wizard, KeysOfPath(file) + " Return", WXK_RETURN);
    EXPECT_EQ(wizard.FilePage->PathEdit->GetValue(), wxString::FromUTF8(file));
    ASSERT_EQ(wizard.GetActiveIndex(), 1) << "Return did not go on to the kinds of data";

    // Return on the kinds starts the import, which ends on the last page.
    Press(wizard, "Return", WXK_RETURN);
    ASSERT_TRUE(PumpUntil([&] { return !wizard.Busy && wizard.GetActiveIndex() == 3; }, 60000));
    EXPECT_EQ(wizard.StatusPage->NewEdits[KindPerson]->GetValue(), "2");
    wxButton* close = wizard.GetButton(KX_ID_CANCEL);
    EXPECT_TRUE(PumpUntil([&] { return KxFocusIn(&wizard) == close; }, 30000)) << "the keys are not on Close";
    // Tab finds no figure to stop at: the keys stay on "Close".
    Press(wizard, "Tab", WXK_TAB);
    EXPECT_EQ(KxFocusIn(&wizard), close);
    std::future<std::string> pressed = PressKeysWhenActive(wizard.GetTitle().ToStdString(), "Return");
    EXPECT_TRUE(PumpUntil([&] { return !wizard.IsShown(); }, 90000)) << "Return did not close the wizard";
    EXPECT_FALSE(pressed.get().empty());
    EXPECT_EQ(wizard.GetReturnCode(), IDCANCEL);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Person WHERE Name IN ('Neu A','Neu B')"), 2);
}
