/*
 * Carries the criteria of a CTypeFilter into the dialog's fields and back. The constructor reads
 * them from the filter, DoDataExchange moves them between fields and controls, and StoreCriteria
 * writes them to the filter. Class, engine, weight and operation are held one above the filter's
 * value, so the shift made on the way in is undone on the way out.
 */
#include "settings/DlgTypeFilter.h"

#include "model/TypeFilter.h"
#include "settings/DlgAircraftFilter.h"
#include "settings/PageControls.h"
#include "settings/SettingsCommon.h"
#include "settings/SettingsIds.h"

#include <wx/sizer.h>

using namespace QvSet;

namespace {
const int kTypeIds[5] = {IDC_TF_CATEGORY, IDC_TF_CLASS, IDC_TF_ENGINE, IDC_TF_WEIGHT, IDC_TF_OPERATION};
const int kTypeLabels[5] = {1996, 1998, 2000, 2002, 2004};
} // namespace

CDlgTypeFilter::CDlgTypeFilter(wxWindow* parent, CQuillavenDoc* doc, CTypeFilter* filter, bool isNew)
    : CListFilterDialog(IDD_TYPE_FILTER, parent, doc, filter, isNew),
      m_typeFilter(filter)
{
    ActiveSelect = filter->GetActiveSelect();
    Category = filter->GetCategory();
    // A filter value of -1 becomes position 0 and a value of 2 becomes position 3; Category above
    // stays unshifted.
    ClassIndex = filter->GetClass() + 1;
    EngineIndex = filter->GetEngine() + 1;
    WeightIndex = filter->GetWeight() + 1;
    OperationIndex = filter->GetOperation() + 1;
}

void CDlgTypeFilter::CreateControls(wxFlexGridSizer* grid)
{
    QvUi::Row(grid, QvUi::Label(this, 1526, T(6169)), QvUi::Choice(this, IDC_TF_ACTIVE, {T(6148), T(6254), T(6255)}));
    QvAddTypeCodeRows(this, grid, kTypeIds, kTypeLabels);
}

void CDlgTypeFilter::DoDataExchange(bool save)
{
    // Without the controls there is nothing to exchange, and the fields keep their values.
    if (!FindWindow(IDC_TF_ACTIVE))
        return;
    // Same order as the last four entries of kTypeIds.
    int* indices[4] = {&ClassIndex, &EngineIndex, &WeightIndex, &OperationIndex};
    // A negative position, meaning no selection, is stored as 0.
    if (save)
        ActiveSelect = std::max(0, QvUi::GetSelection(this, IDC_TF_ACTIVE));
    else
        QvUi::SetSelection(this, IDC_TF_ACTIVE, ActiveSelect);
    QvExchangeTypeCodes(this, kTypeIds, save, Category, indices);
}

bool CDlgTypeFilter::StoreCriteria()
{
    m_typeFilter->SetValues(ActiveSelect, Category, ClassIndex - 1, EngineIndex - 1, WeightIndex - 1,
                            OperationIndex - 1);
    return true;
}
