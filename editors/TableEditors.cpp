/*
 * Fills the editor table returned by QvEditors with lambdas that open the dialogs for types,
 * aircraft, aircraft logs and airfields. Each dialog lives on the stack for one call, and its
 * result is translated into what the views expect: a wx id, a pointer or an aircraft id.
 */
#include "editors/TableEditors.h"

#include "editors/DlgAircraft.h"
#include "editors/DlgAircraftLog.h"
#include "editors/DlgAirfield.h"
#include "editors/DlgType.h"
#include "model/QuillavenDoc.h"
#include "platform/Seams.h"
#include "views/EditorHost.h"

void RegisterTableEditors()
{
    CQvEditors& editors = QvEditors();
    editors.type = [](wxWindow* parent, CQuillavenDoc* document, CType** type, const CString& name,
                      const CString& registration) {
        // A null *type opens the dialog with 0, an existing one with 1.
        CDlgType dialog(parent, *type ? 1 : 0, document, type, name, registration);
        return dialog.Run() == IDOK ? wxID_OK : wxID_CANCEL;
    };
    editors.aircraft = [](wxWindow* parent, CQuillavenDoc* document, CAircraft** aircraft, const CString& tailNumber) {
        CDlgAircraft dialog(parent, *aircraft != nullptr, document, aircraft, tailNumber);
        if (dialog.Run() == IDOK)
            return wxID_OK;
        // Types created from within the aircraft dialog would otherwise outlive a cancelled
        // aircraft.
        dialog.DropUnusedNewTypes();
        return wxID_CANCEL;
    };
    editors.aircraftLog = [](wxWindow* parent, CQuillavenDoc* document, long aircraftId, CAircraftLog** entry,
                             CAircraftLog* templateEntry, bool comment) {
        if (comment)
        {
            CDlgAircraftLogComment dialog(parent, document, aircraftId, entry);
            return dialog.ShowModal() == wxID_OK ? wxID_OK : wxID_CANCEL;
        }
        CDlgAircraftLog dialog(parent, document, aircraftId, entry, templateEntry);
        return dialog.DoModal() == IDOK ? wxID_OK : wxID_CANCEL;
    };
    // A new airfield (null) with the typed text, or a change.
    editors.airfield = [](wxWindow* parent, CQuillavenDoc* document, CAirfield* airfield, const CString& text,
                          const CGpsAirfield* imported) {
        // The dialog takes the address of a pointer, so it gets this local one, which is returned
        // after OK.
        CAirfield* stored = airfield;
        CDlgAirfield dialog(parent, airfield ? 1 : 0, document, &stored, text, imported);
        // The cast gives both returns the same type, which the lambda's deduced return type
        // requires.
        if (dialog.Run() != IDOK)
            return static_cast<CAirfield*>(nullptr);
        return stored;
    };
    // The flight-log editor's new aircraft.
    editors.newAircraft = [](wxWindow* parent, CQuillavenDoc* document, const CString& tailNumber) {
        CAircraft* aircraft = nullptr;
        CDlgAircraft dialog(parent, false, document, &aircraft, tailNumber);
        // OK without an aircraft counts as a cancel too; the caller gets -1 in place of an id.
        if (dialog.Run() != IDOK || !aircraft)
        {
            dialog.DropUnusedNewTypes();
            return -1L;
        }
        return aircraft->GetId();
    };
}
