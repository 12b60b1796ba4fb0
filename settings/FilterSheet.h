// What the flight-log and aircraft-log filter sheets share: the wizard or
// tabbed form by the filter's criteria, the caption, the button texts and
// the check that a Finish leaves at least one criterion.
#pragma once

#include "ui/KxPropertySheet.h"

class CDbFilterEntry;
class CQuillavenDoc;

class CFilterSheet : public CKxPropertySheet
{
public:
    // The filter is edited for the logbook doc: its settings decide which
    // criteria count.
    CFilterSheet(wxWindow* parent, CQuillavenDoc* doc, CDbFilterEntry* filter, bool isNew);

    // Builds the window with caption and button texts.
    bool BuildWindow();
    int DoModal();

    // New filter: plain text 4481; else plain text 4473 with " - " and the name.
    static CString Caption(const CDbFilterEntry* filter, bool isNew);
    // Ends the dialog with OK when the filter restricts anything, else
    // shows message 5647 and stays; answers whether it ended.
    bool EndIfActive();

protected:
    CDbFilterEntry* m_filterEntry;
    bool m_isNew;
};

// The filter dialogs' answer to "is this the no-restriction entry".
bool QvIsNoRestriction(const CString& text);
