// The option dialogs of the airfield updates, the date dialog and the about box.
#include "views/DlgAirfieldWebUpdate.h"
#include "app/DlgAbout.h"
#include "core/config/KxConfig.h"
#include "core/text/Translator.h"
#include "support/TempDir.h"
#include "ui/DlgDate.h"
#include "ui/KxDateCtrl.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>

namespace {
// Checks what the airfield option dialogs store and how the date dialog and the about box present
// a date or the current language. The airfield tests build a dialog over a file-mode config, set
// its controls, call Accept and read back the keys under Dialogs\Airfield. The other two tests
// need no config but switch the language, which is global, and end by setting it to German.
struct ConfigFixture : ::testing::Test
{
    // Declared before config, so it is destroyed after it: the folder outlives the object that
    // works on a file inside it.
    TempDir dir;
    CKxConfig config;
    void SetUp() override { config.Init(CKxConfig::ModeFile, 0, false, wxString::FromUTF8(dir.File("q.config"))); }
    // The default -7 stands for "not stored", so a key that really held -7 would count as missing.
    bool Has(const char* key) const { return config.GetInt("Dialogs\\Airfield", key, -7) != -7; }
};
} // namespace

TEST_F(ConfigFixture, OneAirfieldWritesOnlyTheShownOptions)
{
    struct Case
    {
        // The first two are the constructor's flags for the options on show; noteChecked is the
        // state then given to the note box.
        bool coordinate, note, noteChecked;
        bool writesCoordinate, writesNote, writesParts;
    };
    const Case cases[] = {
        {false, false, true, false, false, false}, // nothing shown: nothing written
        {true, false, true, true, false, false},
        {true, true, false, true, true, false}, // note unchecked: the parts are kept
        {false, true, true, false, true, true},
    };
    for (const Case& c : cases)
    {
        CKxConfig fresh;
        // The rows share one path, yet the last expects no coordinate key after two rows that
        // wrote it, so no row may leave its values in the file for the next.
        fresh.Init(CKxConfig::ModeFile, 0, false, wxString::FromUTF8(dir.File("fresh.config")));
        CDlgAirfieldWebUpdate dialog(nullptr, fresh, c.coordinate, c.note);
        EXPECT_EQ(c.coordinate, dialog.Coordinate()->IsShown());
        // Set even while the box is hidden: the first row has it checked and still expects no key.
        dialog.Note()->SetValue(c.noteChecked);
        dialog.Part(0)->SetValue(false);
        dialog.Accept();
        auto has = [&fresh](const char* key) { return fresh.GetInt("Dialogs\\Airfield", key, -7) != -7; };
        EXPECT_EQ(c.writesCoordinate, has("IsCoordinateUpdate"));
        EXPECT_EQ(c.writesNote, has("IsNoteUpdate"));
        EXPECT_EQ(c.writesParts, has("SetRunway"));
        if (c.writesParts)
        {
            // The default is true, so only a stored false passes.
            EXPECT_FALSE(fresh.GetBool("Dialogs\\Airfield", "SetRunway", true));
        }
        dialog.Destroy();
    }
    // Hidden options make the window shorter.
    CDlgAirfieldWebUpdate full(nullptr, config, true, true), bare(nullptr, config, false, false);
    EXPECT_LT(bare.GetSize().y, full.GetSize().y);
    full.Destroy();
    bare.Destroy();
}

TEST_F(ConfigFixture, AllAirfieldsKeepsAnUnknownTypeAndTheNoteTypeWithoutParts)
{
    config.SetInt("Dialogs\\Airfield", "CoordinateUpdateType", 2);
    // With all three parts off the note type has nothing to apply to: its radio button is disabled
    // and Accept leaves its key unwritten.
    for (const char* key : {"SetRunway", "SetFrequency", "SetFuel"})
        config.SetBool("Dialogs\\Airfield", key, false);
    CDlgAirfieldsWebUpdate dialog(nullptr, config);
    // GTK keeps one button of a group checked; the stored type stays until a click.
    EXPECT_EQ(2, dialog.GetCoordinateType());
    EXPECT_FALSE(dialog.NoteRadio(0)->IsEnabled());
    dialog.Accept();
    EXPECT_EQ(2, config.GetInt("Dialogs\\Airfield", "CoordinateUpdateType", -1));
    EXPECT_FALSE(Has("NoteUpdateType"));
    dialog.Destroy();
}

TEST(DateDialog, ShowsTheDateAndKeepsItOnCancel)
{
    // Months count from 1 here, while wxDateTime uses an enum counting from 0, hence the
    // comparison with Jul and not with 7.
    const COleDateTime date(2023, 7, 14, 0, 0, 0);
    CTranslator::SetLanguage(CTranslator::English);
    {
        CDlgDate dialog(nullptr, date);
        EXPECT_EQ("Date", dialog.GetTitle());
        const wxDateTime shown = dialog.GetPicker()->GetDate();
        EXPECT_EQ(2023, shown.GetYear());
        EXPECT_EQ(wxDateTime::Jul, shown.GetMonth());
        EXPECT_EQ(14, shown.GetDay());
        EXPECT_EQ(date.FormatIso(), dialog.GetDate().FormatIso()); // nothing taken before OK
        // The picker alone changes here; GetDate follows once TakeDate has run.
        dialog.GetPicker()->SetDate(wxDateTime(1, wxDateTime::Feb, 2024));
        ASSERT_TRUE(dialog.TakeDate());
        EXPECT_EQ(COleDateTime(2024, 2, 1, 0, 0, 0).FormatIso(), dialog.GetDate().FormatIso());
        dialog.Destroy();
    }
    CTranslator::SetLanguage(CTranslator::German);
}

TEST(AboutBox, FollowsTheLanguage)
{
    CTranslator::SetLanguage(CTranslator::English);
    EXPECT_TRUE(CDlgAbout::ProductLine().StartsWith("Quillaven "));
    const wxString english = CDlgAbout::WebAddress();
    CTranslator::SetLanguage(CTranslator::German);
    EXPECT_TRUE(CDlgAbout::ProductLine().StartsWith("Vantelbo "));
    EXPECT_NE(english, CDlgAbout::WebAddress());
    CDlgAbout about(nullptr);
    EXPECT_EQ(CTranslator::GetPlainText(4488), about.GetTitle());
    about.Destroy();
}
