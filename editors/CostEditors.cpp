/*
 * Fills four entries of the QvEditors() table with functions that open the matching dialog
 * modally, so that callers holding the table need not know the dialog classes. The results are
 * reduced to wxID_OK or wxID_CANCEL.
 */
#include "editors/CostEditors.h"

#include "editors/DlgCost.h"
#include "editors/DlgEvent.h"
#include "editors/DlgNote.h"
#include "editors/DlgPerson.h"
#include "platform/Seams.h"
#include "views/EditorHost.h"

void RegisterCostEditors()
{
    QvEditors().person = [](wxWindow* parent, int edit, CQuillavenDoc* document, CPerson** person) {
        CDlgPerson dialog(parent, edit, document, person, CString(), false, false);
        return dialog.ShowModal() == wxID_OK ? wxID_OK : wxID_CANCEL;
    };
    QvEditors().cost = [](wxWindow* parent, int mode, CQuillavenDoc* document, CCost** cost, long personId) {
        CDlgCost dialog(parent, mode, document, cost, personId);
        return dialog.ShowModal() == wxID_OK ? wxID_OK : wxID_CANCEL;
    };
    // The event editor is a sheet: Prepare comes before DoModal, and its IDOK is turned into the
    // wxID_OK that the others return.
    QvEditors().event = [](wxWindow* parent, int edit, CQuillavenDoc* document, CDbEvent** event) {
        CDlgEvent sheet(parent, edit, document, event);
        sheet.Prepare();
        return sheet.DoModal() == IDOK ? wxID_OK : wxID_CANCEL;
    };
    QvEditors().note = [](wxWindow* parent, int edit, CQuillavenDoc* document, CNote** note) {
        CDlgNote dialog(parent, edit, document, note);
        return dialog.ShowModal() == wxID_OK ? wxID_OK : wxID_CANCEL;
    };
}
