/*
 * Builds the property sheet shared by the record editors and adds an "Active" box to its button
 * row, then offers small helpers for choices, grid rows and date conversion. Run goes through
 * BuildSheet and shows the sheet modally only when building succeeded.
 */
#include "editors/RecordSheet.h"

#include "core/text/Translator.h"
#include "platform/Seams.h"
#include "ui/KxResources.h"
#include "ui/UiIds.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/datetime.h>

#include "platform/OleDateTime.h"

constexpr int IDC_SHEET_ACTIVE = 2008;

CQvRecordSheet::CQvRecordSheet(const wxString& caption, wxWindow* parent, bool isNew, int iconId)
    : CKxPropertySheet(caption, parent),
      m_isNew(isNew)
{
    if (isNew)
        SetBackground(IDB_WIZARD_HEADER, iconId, 0, 0);
    KxSetSmallIcon(this, iconId);
}

wxSizer* CQvRecordSheet::ButtonRow() const
{
    wxButton* cancel = GetButton(KX_ID_CANCEL);
    return cancel ? cancel->GetContainingSizer() : nullptr;
}

bool CQvRecordSheet::BuildSheet()
{
    // The box doubles as the mark that the sheet is built, so Run after an earlier BuildSheet does
    // not build twice. m_activeValue is read here once; a derived sheet must set it before this
    // call.
    if (m_activeBox)
        return true;
    if (!Build())
        return false;
    wxSizer* row = ButtonRow();
    m_activeBox = new wxCheckBox(this, IDC_SHEET_ACTIVE, CTranslator::GetText(6169));
    m_activeBox->SetValue(m_activeValue);
    // Beside the (hidden) Help button at the left.
    if (row)
        row->Insert(1, m_activeBox, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 7);
    // Tab visits it where it stands: after the page, before the buttons
    // right of it (it is made after them).
    if (wxButton* cancel = GetButton(KX_ID_CANCEL))
        m_activeBox->MoveBeforeInTabOrder(cancel);
    AddButtons();
    Layout();
    GetSizer()->SetSizeHints(this);
    return true;
}

int CQvRecordSheet::Run()
{
    if (!BuildSheet())
        return IDCANCEL;
    return DoModal();
}

bool CQvRecordSheet::IsActiveChecked() const { return m_activeBox ? m_activeBox->GetValue() : m_activeValue; }

wxChoice* QvMakeChoice(wxWindow* parent, int id, const std::vector<CString>& texts, int selection)
{
    auto* choice = new wxChoice(parent, id);
    for (const CString& text : texts)
        choice->Append(text);
    // An index outside the list, such as -1, leaves the choice without a selection.
    if (selection >= 0 && selection < static_cast<int>(texts.size()))
        choice->SetSelection(selection);
    return choice;
}

void QvAddRow(wxWindow* parent, wxSizer* grid, int labelId, const CString& label, wxWindow* control)
{
    grid->Add(new wxStaticText(parent, labelId, label), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(control, 1, wxEXPAND);
}

wxDateTime QvToWxDate(const COleDateTime& date)
{
    // An invalid date comes back from the picker as today's date, so a caller that must keep "no
    // date" has to remember it separately.
    if (date.GetStatus() != COleDateTime::valid)
        return wxDateTime::Today();
    // wxDateTime counts months from 0 and COleDateTime from 1: March is 2 here and 3 there.
    // QvFromWxDate adds the 1 again.
    return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(date.GetDay()),
                      static_cast<wxDateTime::Month>(date.GetMonth() - 1), date.GetYear());
}

COleDateTime QvFromWxDate(const wxDateTime& date)
{
    if (!date.IsValid())
        return COleDateTime::Null();
    return COleDateTime(date.GetYear(), date.GetMonth() + 1, date.GetDay(), 0, 0, 0);
}
