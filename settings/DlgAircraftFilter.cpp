/*
 * Edits an aircraft filter through a dialog. The constructor copies the filter into members,
 * DoDataExchange moves these to and from the controls, and StoreCriteria writes them back, so the
 * controls must have been saved first. The rows for the type codes are free functions that take
 * their control ids, so another window can show the same rows.
 */
#include "settings/DlgAircraftFilter.h"

#include "model/AircraftFilter.h"
#include "model/QuillavenDoc.h"
#include "model/Type.h"
#include "settings/DlgLogFilterPageAircraft.h"
#include "settings/FilterSheet.h"
#include "settings/PageControls.h"
#include "settings/SettingsCommon.h"
#include "settings/SettingsIds.h"

#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/sizer.h>

using namespace QvSet;

void QvAddTypeCodeRows(wxWindow* parent, wxFlexGridSizer* grid, const int ids[5], const int labels[5])
{
    // Each entry carries its code as data, with -1 for the first, so the order of the list is
    // free. The four choices below go by position alone.
    auto* category = QvUi::Choice(parent, ids[0]);
    QvUi::AppendData(category, -1, T(6148));
    for (int c : CDlgLogFilterPageAircraft::Categories)
        QvUi::AppendData(category, c, CType::CategoryText(c));
    QvUi::Row(grid, QvUi::Label(parent, labels[0], T(6069)), category);
    CString (*texts[4])(int) = {&CType::ClassText, &CType::EngineText, &CType::WeightText, &CType::OperationText};
    // How many codes each text function is asked for, from 0 up: 3 classes make four entries with
    // the general one in front. The three arrays share one order, which ids and labels follow from
    // their second element on.
    const int counts[4] = {3, 4, 5, 7};
    const int names[4] = {6071, 6072, 6073, 6074};
    for (int i = 0; i < 4; ++i)
    {
        std::vector<CString> entries = {T(6148)};
        for (int v = 0; v < counts[i]; ++v)
            entries.push_back(texts[i](v));
        QvUi::Row(grid, QvUi::Label(parent, labels[i + 1], T(names[i])), QvUi::Choice(parent, ids[i + 1], entries));
    }
}

void QvExchangeTypeCodes(wxWindow* parent, const int ids[5], bool save, int& category, int* indices[4])
{
    // Stands for the whole group: without this choice the values stay untouched in both
    // directions.
    auto* list = dynamic_cast<wxChoice*>(parent->FindWindow(ids[0]));
    if (!list)
        return;
    if (save)
    {
        category = QvUi::SelectedData(list);
        // A choice with nothing selected answers -1, which is taken as the first entry.
        for (int i = 0; i < 4; ++i)
            *indices[i] = std::max(0, QvUi::GetSelection(parent, ids[i + 1]));
    }
    else
    {
        QvUi::SelectData(list, category);
        for (int i = 0; i < 4; ++i)
            QvUi::SetSelection(parent, ids[i + 1], *indices[i]);
    }
}

namespace {
// Category first, then class, engine, weight and operation, as both functions above expect; the
// labels keep the same order.
const int kAircraftIds[5] = {IDC_AF_CATEGORY, IDC_AF_CLASS, IDC_AF_ENGINE, IDC_AF_WEIGHT, IDC_AF_OPERATION};
const int kAircraftLabels[5] = {2041, 2016, 2018, 2020, 2022};

} // namespace

CDlgAircraftFilter::CDlgAircraftFilter(wxWindow* parent, CQuillavenDoc* doc, CAircraftFilter* filter, bool isNew)
    : CListFilterDialog(IDD_AIRCRAFT_FILTER, parent, doc, filter, isNew),
      m_aircraftFilter(filter)
{
    ActiveSelect = filter->GetActiveSelect();
    TypeText = TypeName(doc, filter->GetTypeId());
    Category = filter->GetCategory();
    // The filter counts codes from 0 and uses -1 for no restriction, while the choice has that
    // entry at position 0: -1 becomes 0 and code 2 becomes 3.
    ClassIndex = filter->GetClass() + 1;
    EngineIndex = filter->GetEngine() + 1;
    WeightIndex = filter->GetWeight() + 1;
    OperationIndex = filter->GetOperation() + 1;
}

void CDlgAircraftFilter::CreateControls(wxFlexGridSizer* grid)
{
    QvUi::Row(grid, QvUi::Label(this, 2010, T(6169)), QvUi::Choice(this, IDC_AF_ACTIVE, {T(6148), T(6254), T(6255)}));
    auto* type = QvUi::Combo(this, IDC_AF_TYPE, TypeList(m_document));
    type->SetMaxLength(20);
    QvUi::Row(grid, QvUi::Label(this, 2012, T(6070)), type);
    QvAddTypeCodeRows(this, grid, kAircraftIds, kAircraftLabels);
}

void CDlgAircraftFilter::DoDataExchange(bool save)
{
    // Before the controls exist there is nothing to exchange; saving then would overwrite the
    // members taken from the filter.
    if (!FindWindow(IDC_AF_ACTIVE))
        return;
    // Same order as the ids after the category, or values would land in the wrong row.
    int* indices[4] = {&ClassIndex, &EngineIndex, &WeightIndex, &OperationIndex};
    if (save)
    {
        ActiveSelect = std::max(0, QvUi::GetSelection(this, IDC_AF_ACTIVE));
        TypeText = QvUi::GetText(this, IDC_AF_TYPE);
    }
    else
    {
        QvUi::SetSelection(this, IDC_AF_ACTIVE, ActiveSelect);
        QvUi::SetText(this, IDC_AF_TYPE, TypeText);
    }
    QvExchangeTypeCodes(this, kAircraftIds, save, Category, indices);
}

bool CDlgAircraftFilter::StoreCriteria()
{
    // The type is typed as text and stored as an id; the last argument tells the lookup that the
    // text means no restriction.
    const long typeId = TypeIdByName(m_document, TypeText, QvIsNoRestriction(TypeText));
    // Takes back the constructor's shift: position 0 is stored as -1. The category already is a
    // code and goes in unchanged.
    m_aircraftFilter->SetValues(ActiveSelect, static_cast<int>(typeId), Category, ClassIndex - 1, EngineIndex - 1,
                                WeightIndex - 1, OperationIndex - 1);
    return true;
}
