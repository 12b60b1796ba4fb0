/*
 * Ties a filter to its logbook, lets the filter's own criteria decide the form of the sheet, and
 * runs it modally. DoModal goes through BuildWindow, which sets caption and button texts once the
 * window exists; EndIfActive guards the way out by asking the filter itself.
 */
#include "settings/FilterSheet.h"

#include "model/DbFilter.h"
#include "platform/Seams.h"
#include "settings/SettingsCommon.h"
#include "settings/SettingsIds.h"
#include "ui/UiIds.h"

#include <wx/button.h>

using namespace QvSet;

bool QvIsNoRestriction(const CString& text) { return text == T(6148); }

CFilterSheet::CFilterSheet(wxWindow* parent, CQuillavenDoc* doc, CDbFilterEntry* filter, bool isNew)
    : CKxPropertySheet(CString(), parent),
      m_filterEntry(filter),
      m_isNew(isNew)
{
    // The logbook comes first because IsActive below needs its settings to tell which criteria
    // count.
    filter->SetLogbook(doc);
    // A filter without criteria is set up step by step.
    if (!filter->IsActive())
        SetBackground(IDB_WIZARD_HEADER, IDI_FILTER, 0, 0);
}

CString CFilterSheet::Caption(const CDbFilterEntry* filter, bool isNew)
{
    if (isNew)
        return P(4481);
    CString caption = P(4473);
    if (!filter->GetName().empty())
        caption << " - " << filter->GetName();
    return caption;
}

bool CFilterSheet::BuildWindow()
{
    if (!Build())
        return false;
    SetTitle(Caption(m_filterEntry, m_isNew));
    const struct
    {
        int id, text;
    } buttons[] = {{ID_WIZBACK, 6161}, {ID_WIZNEXT, 6162}, {ID_WIZFINISH, 6163}, {KX_ID_CANCEL, 6000}};
    // A button the sheet does not have is skipped, so one table serves both forms.
    for (const auto& b : buttons)
        if (wxButton* button = GetButton(b.id))
            button->SetLabel(T(b.text));
    return true;
}

int CFilterSheet::DoModal()
{
    if (!BuildWindow())
        return IDCANCEL;
    return ShowModal();
}

bool CFilterSheet::EndIfActive()
{
    if (m_filterEntry->IsActive())
    {
        EndDialog(IDOK);
        return true;
    }
    KxMessageBox(T(5647), MB_OK);
    return false;
}
