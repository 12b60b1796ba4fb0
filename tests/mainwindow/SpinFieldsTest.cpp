// The number fields with up and down buttons beside them, on every page of
// the editors and the settings that have them, in German and English: the
// digits stand at the height of the buttons' signs, read from what the
// page shows.
#include "model/LogFixture.h"

#include "core/config/KxConfig.h"
#include "core/text/Translator.h"
#include "editors/DlgAircraftLog.h"
#include "editors/DlgEvent.h"
#include "editors/EditorIds.h"
#include "model/AppAccess.h"
#include "settings/ConfigConnection.h"
#include "settings/DlgSettings.h"
#include "settings/SettingsHost.h"
#include "settings/SettingsIds.h"
#include "support/OwnDisplay.h"
#include "ui/UiTestSupport.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

namespace {
void Windows(wxWindow* window, std::vector<wxWindow*>& all)
{
    for (wxWindow* child : window->GetChildren())
    {
        all.push_back(child);
        Windows(child, all);
    }
}

// The middle of the dark pixels (text, signs) in a part of a picture; -1
// when there are none.
double InkMiddle(const wxImage& picture, const wxRect& part)
{
    int top = -1, bottom = -1;
    for (int y = part.y; y <= part.GetBottom(); ++y)
        for (int x = part.x; x <= part.GetRight(); ++x)
            if (picture.GetRed(x, y) + picture.GetGreen(x, y) + picture.GetBlue(x, y) < 300)
            {
                top = top < 0 ? y : top;
                bottom = y;
            }
    return top < 0 ? -1 : (top + bottom) / 2.0;
}

// Every shown spin button of the window with its number field left of it:
// the digits' middle and the buttons' signs' middle, within a pixel.
void ExpectDigitsLevelWithTheButtons(wxWindow* sheet, const wxString& where)
{
    std::vector<wxWindow*> all;
    Windows(sheet, all);
    for (wxWindow* window : all)
    {
        auto* spin = dynamic_cast<wxSpinButton*>(window);
        if (!spin || !spin->IsShownOnScreen())
            continue;
        const wxRect buttons = spin->GetScreenRect();
        wxTextCtrl* field = nullptr;
        for (wxWindow* other : all)
            if (auto* text = dynamic_cast<wxTextCtrl*>(other); text && text->IsShownOnScreen())
            {
                const wxRect r = text->GetScreenRect();
                if (std::abs(r.GetRight() + 1 - buttons.x) <= 2 && r.y < buttons.GetBottom() &&
                    r.GetBottom() > buttons.y)
                    field = text;
            }
        ASSERT_NE(field, nullptr) << where << ": no field beside the buttons " << spin->GetId();
        // Both read from the page that draws them (a group's box draws none).
        wxWindow* page = field->GetParent();
        while (dynamic_cast<wxStaticBox*>(page))
            page = page->GetParent();
        double digitsMiddle = -1, signsMiddle = -1;
        // Read again until the page shows both level (inside the frames): a
        // busy display may still show the buttons as they were drawn before
        // the page's last layout. A field that stands off stays off and
        // fails when the wait runs out.
        PumpUntil(
            [&] {
                const wxRect both = field->GetScreenRect().Union(spin->GetScreenRect());
                wxRect digits = field->GetScreenRect(), signs = spin->GetScreenRect();
                digits.Offset(-both.x, -both.y);
                signs.Offset(-both.x, -both.y);
                const wxPoint origin = page->ScreenToClient(both.GetPosition());
                wxBitmap bitmap(both.width, both.height);
                {
                    wxMemoryDC memory(bitmap);
                    wxClientDC shown(page);
                    memory.Blit(0, 0, both.width, both.height, &shown, origin.x, origin.y);
                }
                const wxImage picture = bitmap.ConvertToImage();
                digitsMiddle = InkMiddle(picture, wxRect(digits).Deflate(3));
                signsMiddle = InkMiddle(picture, wxRect(signs).Deflate(2));
                return digitsMiddle >= 0 && signsMiddle >= 0 && std::abs(digitsMiddle - signsMiddle) <= 1.0;
            },
            10000);
        ASSERT_GE(digitsMiddle, 0) << where << ": no digits in the field " << field->GetId();
        ASSERT_GE(signsMiddle, 0) << where << ": no signs on the buttons " << spin->GetId();
        EXPECT_NEAR(digitsMiddle, signsMiddle, 1.0)
            << where << ": the digits of the field " << field->GetId() << " stand "
            << (digitsMiddle < signsMiddle ? "above" : "below") << " the buttons' signs";
    }
}

// The reminders switched on by a real click, so that their day fields take
// input.
void SwitchRemindersOn(wxWindow* page)
{
    for (const int id : {IDC_SET_MEDICAL_REMINDER, IDC_EVENT_NOTIFY})
        if (auto* box = dynamic_cast<wxCheckBox*>(page->FindWindow(id)); box && !box->GetValue())
        {
            ASSERT_TRUE(PumpUntil([&] { return box->IsShownOnScreen(); }, 10000));
            const wxRect rect = box->GetScreenRect();
            const wxPoint at(rect.x + std::min(rect.width / 2, 8), rect.y + rect.height / 2);
            wxUIActionSimulator sim;
            sim.MouseMove(at);
            ASSERT_TRUE(PumpUntil([&] { return wxGetMousePosition() == at; }, 10000));
            sim.MouseClick();
            ASSERT_TRUE(PumpUntil([&] { return box->GetValue(); }, 10000)) << "the click left the reminder off";
        }
}
} // namespace

class SpinFields : public LogFixture
{
protected:
    void SetUp() override
    {
        LogFixture::SetUp();
        if (HasFatalFailure())
            return;
        config.Init(CKxConfig::ModeFile, 4, false, wxString::FromUTF8(dir.File("Quillaven.config")));
        QvConnectConfig(&config);
        CQvSettingsHost host;
        host.databaseFolder = [this] { return wxString::FromUTF8(dir.Path()); };
        host.tempFolder = host.databaseFolder;
        QvSettingsHost() = host;
        QvApp::SetDocument(doc.get());
    }
    void TearDown() override
    {
        QvApp::SetDocument(nullptr);
        QvSettingsHost() = CQvSettingsHost();
        QvConnectConfig(nullptr);
        CTranslator::SetLanguage(CTranslator::German);
        LogFixture::TearDown();
    }
    CKxConfig config;
};

TEST_F(SpinFields, TheDigitsStandLevelWithTheButtonsOnEveryPage)
{
    // The reminders are ticked by the real pointer and the digits read from
    // the screen: another test's window must neither take the click nor
    // cover the fields.
    if (RanOnOwnDisplay())
        return;
    Exec(wxString::Format("UPDATE Aircraft SET HasLog=1 WHERE Id=%ld", sep));
    doc->GetAircraftData()->Requery();
    CAircraftLog* aircraftLog = nullptr;
    CDbEvent* event = nullptr;
    const struct
    {
        const char* what;
        std::function<std::unique_ptr<CKxPropertySheet>()> open;
    } sheets[] = {
        {"aircraft log entry",
         [&] {
             auto sheet = std::make_unique<CDlgAircraftLog>(nullptr, doc.get(), sep, &aircraftLog, nullptr);
             EXPECT_TRUE(sheet->Build());
             return sheet;
         }},
        {"event",
         [&] {
             auto sheet = std::make_unique<CDlgEvent>(nullptr, 0, doc.get(), &event);
             EXPECT_TRUE(sheet->Build());
             return sheet;
         }},
        // The assistant of a new logbook has the medical's reminder and the
        // update check.
        {"settings assistant",
         [&] {
             auto sheet = std::make_unique<CDlgSettings>(nullptr, doc.get(), 1);
             EXPECT_TRUE(sheet->BuildWindow());
             return sheet;
         }},
    };
    for (const int language : {CTranslator::German, CTranslator::English})
    {
        CTranslator::SetLanguage(language);
        for (const auto& row : sheets)
        {
            const std::unique_ptr<CKxPropertySheet> sheet = row.open();
            sheet->Show();
            for (int i = 0; i < sheet->GetPageCount(); ++i)
            {
                ASSERT_TRUE(sheet->SetActivePage(i));
                PumpUntil([&] { return sheet->GetPage(i)->IsShownOnScreen(); }, 10000);
                ASSERT_NO_FATAL_FAILURE(SwitchRemindersOn(sheet->GetPage(i)));
                Pump();
                ExpectDigitsLevelWithTheButtons(
                    sheet.get(), wxString::Format("%s, %s, page %d", row.what,
                                                  language == CTranslator::German ? "German" : "English", i));
            }
            sheet->Hide();
        }
    }
}
