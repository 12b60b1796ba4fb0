// A whole-number field of the program (KxDigitsOnly with a length limit) in
// a window on a display of the test's own with a window manager: real keys
// and a real middle click (xdotool), the clipboard and the primary selection
// of the display, filled by this program as another program would.
#include "support/Capture.h"
#include "support/OwnDisplay.h"
#include "UiTestSupport.h"
#include "ui/KxEdit.h"

#include <gtest/gtest.h>
#include <wx/clipbrd.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <future>
#include <string>

namespace {
void Offer(const char* text, bool primarySelection)
{
    wxTheClipboard->UsePrimarySelection(primarySelection);
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTheClipboard->SetData(new wxTextDataObject(text));
    wxTheClipboard->Close();
    wxTheClipboard->UsePrimarySelection(false);
}

// Runs a command of xdotool's while this thread keeps the window going.
bool RunWhilePumping(const std::string& command)
{
    std::future<std::string> done =
        std::async(std::launch::async, [command] { return Capture("timeout 30 " + command + " 2>/dev/null"); });
    return PumpUntil([&] { return done.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 90000);
}
} // namespace

// Typed, pasted with Ctrl+V or with the middle button, the field keeps the
// digits of the text, as many as its limit lets in: a text longer than the
// room left is not refused whole. A typed letter is refused where it is
// typed: the field's readers hear of no change, and a letter typed over the
// selected text changes nothing, the selection included (the next digit
// replaces it all). Keys with Ctrl still work the field.
TEST(DigitField, TypedAndPastedTextKeepsTheDigitsThatFit)
{
    if (RanOnOwnDisplay(std::string(), true))
        return;
    TestFrame frame(wxSize(300, 120));
    frame->SetTitle("digits");
    auto* panel = new wxPanel(frame.frame);
    auto* field = new wxTextCtrl(panel, wxID_ANY, "", wxDefaultPosition, wxSize(120, -1), wxTE_RIGHT);
    KxDigitsOnly(field);
    int heard = 0;
    field->Bind(wxEVT_TEXT, [&heard](wxCommandEvent& event) {
        ++heard;
        event.Skip();
    });
    // The keys after each step go on to this field: once it shows them,
    // the step's keys have all been handled.
    auto* marker = new wxTextCtrl(panel, wxID_ANY, "");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(field, 0, wxALL, 10);
    sizer->Add(marker, 0, wxALL, 10);
    panel->SetSizer(sizer);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(panel, 1, wxEXPAND);
    frame->SetSizer(outer);
    frame->Layout();
    frame->Raise();

    enum How
    {
        Typed,
        CtrlV,
        MiddleButton
    };
    const struct
    {
        How how;
        int limit;
        const char* before;
        bool selected; // the field's text selected, else the caret at its end
        const char* text; // the keys typed, or the text offered
        const char* expected;
        int heard; // the changes the field's readers hear of; -1: not counted
    } cases[] = {
        {Typed, 3, "", false, "1 a 2 b 3 4", "123", -1},
        {Typed, 3, "12", false, "a", "12", 0},
        {Typed, 2, "12", true, "7", "7", -1},
        {Typed, 3, "987", true, "a", "987", 0},
        {Typed, 3, "987", true, "space", "987", 0},
        {Typed, 3, "987", true, "a 5", "5", 1},
        {Typed, 3, "98", false, "ctrl+a 5", "5", 1},
        {CtrlV, 2, "", false, "12x3", "12", -1},
        {CtrlV, 3, "", false, "1234", "123", -1},
        {CtrlV, 3, "5", false, "1234", "512", -1},
        {CtrlV, 3, "987", true, "1x2y3z4", "123", -1},
        {CtrlV, 3, "98", false, "x", "98", -1},
        {CtrlV, 3, "987", false, "1", "987", -1},
        {MiddleButton, 3, "", false, "Ab7cD", "7", -1},
        // At the click, before the text shown at the field's right end.
        {MiddleButton, 3, "1", false, "a2b3c4", "231", -1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.how == Typed   ? "typed "
                                 : c.how == CtrlV ? "Ctrl+V "
                                                  : "middle button ") +
                     c.text + " into \"" + c.before + "\", limit " + std::to_string(c.limit));
        field->SetMaxLength(static_cast<unsigned long>(c.limit));
        field->ChangeValue(c.before);
        heard = 0;
        marker->ChangeValue(wxString());
        field->SetFocus();
        ASSERT_TRUE(PumpUntil([&] { return field->HasFocus(); }, 30000));
        if (c.selected)
            field->SelectAll();
        else
            field->SetInsertionPointEnd();
        std::string keys = c.how == Typed ? c.text : c.how == CtrlV ? "ctrl+v" : "";
        if (c.how == CtrlV)
            Offer(c.text, false);
        else if (c.how == MiddleButton)
        {
            Offer(c.text, true);
            // A middle click at the field's left end.
            const wxPoint at = field->GetScreenPosition() + wxPoint(4, field->GetSize().y / 2);
            ASSERT_TRUE(RunWhilePumping("xdotool mousemove --sync " + std::to_string(at.x) + " " +
                                        std::to_string(at.y) + " click 2"));
        }
        std::future<std::string> pressed = PressKeysWhenActive("digits", keys + " Tab 9");
        ASSERT_TRUE(
            PumpUntil([&] { return pressed.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 90000));
        ASSERT_FALSE(pressed.get().empty()) << "the window never became the active one";
        ASSERT_TRUE(PumpUntil([&] { return marker->GetValue() == "9"; }, 30000)) << marker->GetValue();
        EXPECT_TRUE(PumpUntil([&] { return field->GetValue() == c.expected; }, 5000));
        EXPECT_EQ(c.expected, field->GetValue());
        if (c.heard >= 0)
        {
            EXPECT_EQ(c.heard, heard);
        }
    }
}
