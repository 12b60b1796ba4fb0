/*
 * Shows the aircraft category and four coded type values as lists and keeps the choices in public
 * fields for the sheet. Two schemes are used: the category list carries its code as row data,
 * while the other four lists use the row number, with row 0 for no restriction.
 */
#include "settings/DlgLogFilterPageAircraft.h"

#include "model/Type.h"
#include "settings/PageControls.h"
#include "settings/SettingsCommon.h"
#include "settings/SettingsIds.h"

#include <wx/choice.h>
#include <wx/sizer.h>

using namespace QvSet;

// The order in which the codes are listed. Code 9 stands between 6 and 7, so a position here is
// not a code: position 7 holds 9 and position 8 holds 7.
const int CDlgLogFilterPageAircraft::Categories[10] = {0, 1, 2, 3, 4, 5, 6, 9, 7, 8};

CDlgLogFilterPageAircraft::CDlgLogFilterPageAircraft(CQuillavenDoc* doc)
    : CKxPropertyPage(IDD_LOGFILTER_AIRCRAFT, false),
      Document(doc)
{
}

namespace {
// Puts code i on row i + 1, after the no-restriction row. A count of 3 gives four rows, for codes
// 0 to 2.
wxChoice* CodeList(wxWindow* parent, int id, CString (*text)(int), int count)
{
    std::vector<CString> entries = {T(6148)};
    for (int i = 0; i < count; ++i)
        entries.push_back(text(i));
    return QvUi::Choice(parent, id, entries);
}
} // namespace

bool CDlgLogFilterPageAircraft::OnInitDialog()
{
    CKxPropertyPage::OnInitDialog();
    auto* grid = new wxFlexGridSizer(2, wxSize(4, 4));
    grid->AddGrowableCol(1);
    auto* category = QvUi::Choice(this, IDC_LF_CATEGORY);
    QvUi::AppendData(category, -1, T(6148));
    for (int c : Categories)
        QvUi::AppendData(category, c, CType::CategoryText(c));
    QvUi::Row(grid, QvUi::Label(this, 1516, T(6069)), category);
    // The last argument limits the codes on offer, so a type code added to the model needs a
    // higher count here to be selectable.
    QvUi::Row(grid, QvUi::Label(this, 1518, T(6071)), CodeList(this, IDC_LF_CLASS, &CType::ClassText, 3));
    QvUi::Row(grid, QvUi::Label(this, 1320, T(6072)), CodeList(this, IDC_LF_ENGINE, &CType::EngineText, 4));
    QvUi::Row(grid, QvUi::Label(this, 1522, T(6073)), CodeList(this, IDC_LF_WEIGHT, &CType::WeightText, 5));
    QvUi::Row(grid, QvUi::Label(this, 1524, T(6074)), CodeList(this, IDC_LF_OPERATION, &CType::OperationText, 7));
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(grid, 0, wxEXPAND | wxALL, 7);
    SetSizer(top);
    // Keeps Category current at each change; the other four lists are read only in
    // DoDataExchange(true).
    category->Bind(wxEVT_CHOICE, [this, category](wxCommandEvent&) { Category = QvUi::SelectedData(category); });
    DoDataExchange(false);
    return true;
}

bool CDlgLogFilterPageAircraft::DoDataExchange(bool save)
{
    // Before OnInitDialog there are no controls, and the fields keep the values the sheet has set.
    auto* category = dynamic_cast<wxChoice*>(FindWindow(IDC_LF_CATEGORY));
    if (!category)
        return true;
    // Pairs each list with its field, so that loading and saving cannot get out of step.
    const struct
    {
        int id;
        int* value;
    } lists[] = {{IDC_LF_CLASS, &ClassIndex},
                 {IDC_LF_ENGINE, &EngineIndex},
                 {IDC_LF_WEIGHT, &WeightIndex},
                 {IDC_LF_OPERATION, &OperationIndex}};
    if (save)
    {
        Category = QvUi::SelectedData(category);
        // A list without a selection is stored as row 0, never as a negative row.
        for (const auto& l : lists)
            *l.value = std::max(0, QvUi::GetSelection(this, l.id));
    }
    else
    {
        QvUi::SelectData(category, Category);
        for (const auto& l : lists)
            QvUi::SetSelection(this, l.id, *l.value);
    }
    return true;
}
