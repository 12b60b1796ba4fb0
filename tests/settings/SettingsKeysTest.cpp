// The settings sheet by real keys (xdotool, under a window manager on a
// display of the test's own).
#include "settings/DlgSettings.h"
#include "settings/SettingsIds.h"
#include "support/Capture.h"
#include "support/OwnDisplay.h"
#include "ui/KxDialog.h"
#include "ui/KxToolkitWindows.h"
#include "ui/UiIds.h"
#include "ui/UiTestSupport.h"
#include "SettingsFixture.h"

#include <wx/textctrl.h>

#include <future>
#include <string>

namespace {
class SettingsKeys : public SettingsFixture
{
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        KxSetBrowseHandler([](int, const CString&, CString&) { return false; });
    }
    void TearDown() override
    {
        KxSetBrowseHandler(nullptr);
        SettingsFixture::TearDown();
    }
};
} // namespace

// Return on the focused "Help" link beside "MacScan FlightTimer" opens the
// device's help page: the sheet stays open and the name typed on the Owner
// page is not stored. In the sheet of tabs and in the new-logbook wizard.
TEST_F(SettingsKeys, ReturnOnTheDeviceHelpLinkOpensItsPageAndStoresNothing)
{
    if (RanOnOwnDisplay(std::string(), true))
        return;
    for (const int mode : {2, 0})
    {
        SCOPED_TRACE(mode == 0 ? "new logbook" : "tabs");
        if (mode == 2)
            OpenLogbook();
        std::vector<CString> opened;
        QvSettingsHost().showHelp = [&](const CString& file, const CString&) { opened.push_back(file); };
        CDlgSettings sheet(nullptr, doc.get(), mode);
        ASSERT_TRUE(sheet.BuildWindow());
        int view = 2;
        if (mode == 0)
        {
            // The new logbook's file first: the pages after it need it.
            CKxPropertyPage* database = sheet.GetPage(0);
            dynamic_cast<wxTextCtrl*>(database->FindWindow(IDC_SET_DB_FILENAME))->ChangeValue("Keys");
            dynamic_cast<wxTextCtrl*>(database->FindWindow(IDC_SET_DB_FOLDER))->ChangeValue(wxString::FromUTF8(dir.Path()));
            ASSERT_TRUE(sheet.HandleCommand(ID_WIZNEXT));
            ASSERT_EQ(sheet.GetActiveIndex(), 1);
            view = 3;
        }
        const int owner = view - 2;
        dynamic_cast<wxTextCtrl*>(sheet.GetPage(owner)->FindWindow(IDC_SET_NAME))->ChangeValue("Half Edited");
        sheet.SetActivePage(view);
        wxWindow* link = sheet.GetPage(view)->FindWindow(IDC_SET_MACSCAN_LINK);
        ASSERT_NE(link, nullptr);
        sheet.Show();
        sheet.Raise();
        link->SetFocus();
        const std::string title = sheet.GetTitle().ToStdString();
        ASSERT_TRUE(PumpUntil(
            [&] {
                return Capture("timeout 10 xdotool getactivewindow getwindowname 2>/dev/null") == title + "\n" &&
                       KxFocusIn(&sheet) == link;
            },
            60000))
            << "the link never had the keys";
        KeysHandled handled(WXK_RETURN);
        std::future<std::string> pressed = PressKeysWhenActive(title, "Return");
        EXPECT_TRUE(PumpUntil([&] { return handled.Count() >= 1 || !sheet.IsShown(); }, 90000));
        EXPECT_FALSE(pressed.get().empty());
        EXPECT_EQ(opened, std::vector<CString>{"MacScanFlightTimer.htm"});
        EXPECT_TRUE(sheet.IsShown()) << "Return on the link closed the sheet";
        EXPECT_NE(sheet.GetReturnCode(), IDOK);
        EXPECT_NE(Value("SELECT Name FROM Settings"), "Half Edited");
        sheet.HandleCommand(KX_ID_CANCEL);
        Pump();
    }
}
