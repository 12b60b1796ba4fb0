// The editors' wizards name their Back and Next buttons as the welcome
// wizard does ("&Zurück", "&Weiter"; "&Back", "&Next"), in the program's
// language, not with the toolkit's arrows.
#include "views/TableViewFixture.h"

#include "core/text/Translator.h"
#include "editors/DlgAircraft.h"
#include "editors/DlgAircraftLog.h"
#include "editors/DlgAirfield.h"
#include "editors/DlgLog.h"
#include "editors/DlgType.h"
#include "ui/UiIds.h"

#include <wx/button.h>

// Builds five editor sheets on the fixture's document without showing them, first in German and
// then in English. One shared lambda checks each sheet's two buttons, so the sheets differ only in
// how they are constructed and built. The language is set through a static call and so outlasts
// each sheet, which is why it is chosen before a sheet is built.
class WizardButtons : public TableViewFixture
{
};

TEST_F(WizardButtons, EveryEditorsWizardSaysBackAndNextInTheProgramsLanguage)
{
    for (int language : {CTranslator::German, CTranslator::English})
    {
        CTranslator::SetLanguage(language);
        const bool german = language == CTranslator::German;
        // The ampersand marks the keyboard mnemonic; GetLabel returns it too, so it belongs in the
        // expected text.
        const wxString back = wxString::FromUTF8(german ? "&Zurück" : "&Back");
        const wxString next = wxString::FromUTF8(german ? "&Weiter" : "&Next");
        const auto check = [&](CKxPropertySheet& sheet, const char* what) {
            // The same lines run ten times, five sheets in two languages; the trace tells which
            // run failed.
            SCOPED_TRACE(std::string(what) + (german ? " in German" : " in English"));
            ASSERT_TRUE(sheet.IsWizardMode());
            // A failed ASSERT leaves only this lambda, before a null button is dereferenced, and
            // the test goes on to the next sheet.
            ASSERT_NE(sheet.GetButton(ID_WIZBACK), nullptr);
            ASSERT_NE(sheet.GetButton(ID_WIZNEXT), nullptr);
            EXPECT_EQ(sheet.GetButton(ID_WIZBACK)->GetLabel(), back);
            EXPECT_EQ(sheet.GetButton(ID_WIZNEXT)->GetLabel(), next);
        };
        {
            // The pointer is declared before the sheet that takes its address, so it outlives the
            // sheet.
            CLog* entry = nullptr;
            CDlgLog sheet(nullptr, 0, doc.get(), &entry, nullptr, nullptr);
            ASSERT_TRUE(sheet.Build());
            check(sheet, "new flight");
        }
        {
            CAircraftLog* entry = nullptr;
            CDlgAircraftLog sheet(nullptr, doc.get(), sep, &entry, nullptr);
            ASSERT_TRUE(sheet.Build());
            check(sheet, "new aircraft-log entry");
        }
        {
            CAirfield* airfield = nullptr;
            CDlgAirfield sheet(nullptr, 0, doc.get(), &airfield, "EDDF");
            ASSERT_TRUE(sheet.BuildSheet());
            check(sheet, "new airfield");
        }
        {
            CAircraft* aircraft = nullptr;
            CDlgAircraft sheet(nullptr, false, doc.get(), &aircraft, "D-EFGH");
            ASSERT_TRUE(sheet.BuildSheet());
            check(sheet, "new aircraft");
        }
        {
            CType* type = nullptr;
            CDlgType sheet(nullptr, 0, doc.get(), &type, CString(), CString());
            ASSERT_TRUE(sheet.BuildSheet());
            check(sheet, "new type");
        }
    }
    // The loop ends in English.
    CTranslator::SetLanguage(CTranslator::German);
}
