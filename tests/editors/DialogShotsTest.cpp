// Pictures of the editors' windows, every page, in German and English, for
// looking at by eye (cut labels, empty buttons, blank headers). Runs only
// when QV_SHOT_DIR names the folder for the PNG files:
//   QV_SHOT_DIR=/tmp/shots xvfb-run -a build/bin/editors_tests --gtest_filter='DialogShots*'
#include "views/TableViewFixture.h"

#include "core/text/Translator.h"
#include "editors/DlgAircraft.h"
#include "editors/DlgAircraftLog.h"
#include "editors/DlgAirfield.h"
#include "editors/DlgCost.h"
#include "editors/DlgEvent.h"
#include "editors/DlgLog.h"
#include "editors/DlgNote.h"
#include "editors/DlgPerson.h"
#include "editors/DlgSelectPerson.h"
#include "editors/DlgType.h"
#include "platform/LocaleInfo.h"
#include "platform/Seams.h"
#include "ui/Shots.h"

namespace {
void ShootDialog(wxDialog& dialog, const wxString& name)
{
    dialog.Show();
    Pump(150);
    Shoot(&dialog, name);
    dialog.Hide();
}
} // namespace

class DialogShots : public TableViewFixture
{
};

TEST_F(DialogShots, EveryEditorInBothLanguages)
{
    if (!ShotsWanted())
        GTEST_SKIP() << "QV_SHOT_DIR not set";
    const KxLocaleProvider previous = KxGetLocaleProvider();
    for (int language : {CTranslator::German, CTranslator::English})
    {
        CTranslator::SetLanguage(language);
        const int lcid = language == CTranslator::German ? 1031 : 1033;
        KxSetLocaleProvider([lcid] { return KxLocaleForId(lcid); });
        const wxString tag = language == CTranslator::German ? "de" : "en";
        {
            CLog* entry = nullptr;
            CDlgLog sheet(nullptr, 0, doc.get(), &entry, nullptr, nullptr);
            ASSERT_TRUE(sheet.Build());
            ShootPages(sheet, "log-new-" + tag);
        }
        {
            CAircraftLog* entry = nullptr;
            CDlgAircraftLog sheet(nullptr, doc.get(), sep, &entry, nullptr);
            ASSERT_TRUE(sheet.Build());
            ShootPages(sheet, "aircraftlog-new-" + tag);
        }
        {
            CAircraftLog* entry = nullptr;
            CDlgAircraftLogComment dialog(nullptr, doc.get(), sep, &entry);
            ShootDialog(dialog, "aircraftlog-remark-" + tag);
        }
        {
            CAirfield* airfield = nullptr;
            CDlgAirfield sheet(nullptr, 0, doc.get(), &airfield, "EDDF");
            ASSERT_TRUE(sheet.BuildSheet());
            ShootPages(sheet, "airfield-new-" + tag);
        }
        {
            CAircraft* aircraft = nullptr;
            CDlgAircraft sheet(nullptr, false, doc.get(), &aircraft, "D-EFGH");
            ASSERT_TRUE(sheet.BuildSheet());
            ShootPages(sheet, "aircraft-new-" + tag);
        }
        {
            CType* type = nullptr;
            CDlgType sheet(nullptr, 0, doc.get(), &type, CString(), CString());
            ASSERT_TRUE(sheet.BuildSheet());
            ShootPages(sheet, "type-new-" + tag);
        }
        {
            CDbEvent* event = nullptr;
            CDlgEvent sheet(nullptr, 0, doc.get(), &event);
            ASSERT_TRUE(sheet.Build());
            ShootPages(sheet, "event-new-" + tag);
        }
        {
            CCost* cost = nullptr;
            CDlgCost dialog(nullptr, 0, doc.get(), &cost, -1);
            ShootDialog(dialog, "cost-new-" + tag);
        }
        {
            CPerson* person = nullptr;
            CDlgPerson dialog(nullptr, 0, doc.get(), &person, CString(), false, false);
            ShootDialog(dialog, "person-new-" + tag);
        }
        {
            CNote* note = nullptr;
            CDlgNote dialog(nullptr, 0, doc.get(), &note);
            ShootDialog(dialog, "note-new-" + tag);
        }
        {
            CString persons = "Anna Pilot";
            CDlgSelectPerson dialog(nullptr, doc.get(), &persons, false, false);
            ShootDialog(dialog, "selectperson-" + tag);
        }
    }
    CTranslator::SetLanguage(CTranslator::German);
    KxSetLocaleProvider(previous);
}
