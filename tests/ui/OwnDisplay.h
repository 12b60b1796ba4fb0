// Tests that need the X server to themselves.
#pragma once

#include <gtest/gtest.h>

#include <wx/stdpaths.h>
#include <wx/utils.h>

#include <cstdlib>
#include <string>

// Real keys go through the X server to whichever window has the focus, and
// a text selection is cleared when another program on the display selects
// text. Tests that depend on either run themselves again on a display of
// their own, where no window of a parallel test interferes: this answers
// true in the outer run (after the inner run's result is checked).
inline bool RanOnOwnDisplay(const std::string& testName)
{
    if (wxGetEnv("QV_OWN_DISPLAY", nullptr))
        return false;
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
    {
        ADD_FAILURE() << "xvfb-run is not installed";
        return true;
    }
    const std::string self = wxStandardPaths::Get().GetExecutablePath().ToStdString();
    // Parallel runs start their search for a free display at different
    // numbers. The screen is the suite's: xvfb-run's own is 640x480 with 256
    // colours.
    const std::string first = std::to_string(100 + wxGetProcessId() % 800);
    const std::string command =
        "QV_OWN_DISPLAY=1 xvfb-run -a -n " + first + " -s '-screen 0 1280x1024x24' '" + self +
        "' --gtest_filter=" + testName;
    EXPECT_EQ(0, std::system(command.c_str())) << command;
    return true;
}

