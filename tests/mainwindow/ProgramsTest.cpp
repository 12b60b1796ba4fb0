// The user's programs: parameters split as a shell would quote them (no
// shell runs), a program started in its folder, and the dialog's checks.
#include "app/Programs.h"
#include "ui/KxDialog.h"
#include "ui/KxIconButton.h"
#include "core/config/KxConfig.h"
#include "platform/Seams.h"
#include "support/OwnDisplay.h"
#include "support/TempDir.h"
#include "ui/UiTestSupport.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <fstream>
#include <sys/stat.h>

// Splits typed parameter lines into arguments, starts a real script with such a line, and drives
// the dialog that edits and stores programs. The script writes down what it received, so its
// output shows both the arguments and the folder it ran in. The dialog tests keep their settings
// in a temporary folder and put a handler in place of the message box or file chooser; the handler
// writes into the test's local variables and is cleared at the end.
TEST(Programs, ArgumentsSplitLikeAShell)
{
    struct Case
    {
        const char* text;
        std::vector<const char*> args;
        bool ok;
    };
    // Empty text gives no argument, while a quoted empty string gives one empty argument. A
    // backslash keeps the next blank or quote as a plain character, and a quote left open makes
    // the split fail.
    const Case cases[] = {
        {"", {}, true},
        {"a b  c", {"a", "b", "c"}, true},
        {"\"a b\" 'c d'", {"a b", "c d"}, true},
        {"x\\ y \"q\\\"\"", {"x y", "q\""}, true},
        {"'$HOME;rm -rf' `x`", {"$HOME;rm -rf", "`x`"}, true}, // no shell: nothing is expanded or run
        {"\"\"", {""}, true},
        {"'open", {}, false},
    };
    for (const Case& c : cases)
    {
        std::vector<wxString> args;
        EXPECT_EQ(c.ok, SplitProgramArguments(c.text, args)) << c.text;
        if (!c.ok)
            continue;
        // Stops here on a count mismatch, because the loop below indexes the expected list by the
        // actual size.
        ASSERT_EQ(c.args.size(), args.size()) << c.text;
        for (size_t i = 0; i < args.size(); ++i)
            EXPECT_EQ(wxString::FromUTF8(c.args[i]), args[i]) << c.text;
    }
}

TEST(Programs, RunInItsFolderAndWait)
{
    TempDir dir;
    const std::string script = dir.File("prog.sh");
    // The relative out.txt lands in the temporary folder only if the program was started there.
    // The stream is a temporary, closed at the end of this statement; Linux refuses to execute a
    // file still open for writing.
    std::ofstream(script) << "#!/bin/sh\nprintf '%s|' \"$@\" > out.txt\n";
    ::chmod(script.c_str(), 0700);
    wxSetEnv("QV_TEST_FOLDER", wxString::FromUTF8(dir.Path()));
    // The variable in the folder is expanded, but $x in the parameters arrives literally. The last
    // argument asks to wait, so out.txt is complete when it is read next.
    EXPECT_TRUE(RunProgram(nullptr, wxString::FromUTF8(script), "one 'two three' \"$x\"", "$QV_TEST_FOLDER", true));
    std::ifstream in(dir.File("out.txt"));
    std::string out;
    std::getline(in, out);
    EXPECT_EQ("one|two three|$x|", out);
    EXPECT_FALSE(RunProgram(nullptr, wxString::FromUTF8(dir.File("missing")), "", "", true));
    EXPECT_FALSE(RunProgram(nullptr, wxString::FromUTF8(script), "'unterminated", "", true));
    EXPECT_EQ(::geteuid() == 0, IsElevated());
}

TEST(Programs, DialogRefusesHalfFilledProgramsAndStoresOnOk)
{
    TempDir dir;
    CKxConfig config;
    config.Init(CKxConfig::ModeFile, 0, false, wxString::FromUTF8(dir.File("Quillaven.config")));
    std::vector<wxString> messages;
    KxSetMessageBoxHandler([&messages](const wxString& text, const wxString&, long, unsigned) {
        messages.push_back(text);
        return IDOK;
    });
    {
        CDlgPrograms dialog(nullptr, config);
        dialog.SelectProgram(2);
        dialog.SetFields("", "", "-x", ""); // only arguments
        // Leaves the half-filled tab, so that Accept has to find the fault on a tab that isn't
        // current.
        dialog.SelectProgram(0);
        dialog.SetFields("Editor", "/usr/bin/editor", "", "");
        EXPECT_FALSE(dialog.Accept());
        EXPECT_EQ(2, dialog.GetCurrentIndex()); // the offending tab is shown
        ASSERT_EQ(1u, messages.size());
        // Goes to tab 2, which the refused Accept selected. A name without a file is still
        // refused.
        dialog.SetFields("Tool", "", "-x", "");
        EXPECT_FALSE(dialog.Accept());
        dialog.SetFields("Tool", "/usr/bin/tool", "-x", "/tmp");
        EXPECT_TRUE(dialog.Accept());
        dialog.Destroy();
    }
    // The handler refers to the local message list, so it must not outlast this test.
    KxSetMessageBoxHandler(nullptr);
    CProgram first, third, fourth;
    // Stored programs count from 1 and tabs from 0: tab 2 is loaded as program 3.
    first.Load(config, 1);
    third.Load(config, 3);
    fourth.Load(config, 4);
    EXPECT_EQ("Editor", first.Name);
    EXPECT_EQ("/usr/bin/tool", third.File);
    EXPECT_EQ("-x", third.Args);
    EXPECT_TRUE(fourth.IsEmpty());
}

// The program file's browse button is the icon button with the folder
// picture at 12 x 12; clicked by the real pointer, it offers the file
// chooser from the file typed and fills the file and its folder.
TEST(Programs, TheBrowseButtonShowsTheFolderPictureAndFillsFileAndFolder)
{
    if (RanOnOwnDisplay())
        return;
    TempDir dir;
    CKxConfig config;
    config.Init(CKxConfig::ModeFile, 0, false, wxString::FromUTF8(dir.File("Quillaven.config")));
    CString offered;
    KxSetBrowseHandler([&offered](int, const CString&, CString& path) {
        // The path comes in as the typed file and goes out as the chosen one, so it is copied
        // before being overwritten.
        offered = path;
        path = "/opt/tools/bin/logtool";
        return true;
    });
    {
        CDlgPrograms dialog(nullptr, config);
        auto* browse = dynamic_cast<CIconButton*>(dialog.FindWindow(1163));
        ASSERT_NE(nullptr, browse) << "no icon button";
        EXPECT_EQ(347, browse->GetIconId());
        EXPECT_EQ(wxSize(12, 12), browse->GetIconSize());
        dialog.SetFields("Tool", "/usr/bin/tool", "", "");
        dialog.Show();
        ASSERT_TRUE(PumpUntil([&] { return browse->IsShownOnScreen(); })) << "the dialog does not show";
        Pump();
        wxUIActionSimulator pointer;
        pointer.MouseMove(browse->GetScreenRect().GetPosition() + browse->GetSize() / 2);
        // The click lands wherever the pointer is, so the move must have arrived first.
        ASSERT_TRUE(PumpUntil([&] { return browse->GetScreenRect().Contains(wxGetMousePosition()); }));
        pointer.MouseClick();
        EXPECT_TRUE(PumpUntil([&] { return !offered.empty(); })) << "the click offered no file chooser";
        EXPECT_EQ("/usr/bin/tool", offered);
        EXPECT_EQ("/opt/tools/bin/logtool", static_cast<wxTextCtrl*>(dialog.FindWindow(1162))->GetValue());
        EXPECT_EQ("/opt/tools/bin", static_cast<wxTextCtrl*>(dialog.FindWindow(1166))->GetValue());
        dialog.Destroy();
    }
    KxSetBrowseHandler({});
}
