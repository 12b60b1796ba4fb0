/*
 * Shows the document's aircraft types as a table and lets the user sort, add, edit and delete
 * them. Column ids tie the parts together: OnUpdate assigns them, and OrderOf and GetCellText both
 * choose by them, so a new column needs a change in all three. A row number is an index into the
 * type data. Adding and editing go through the callback in QvEditors().
 */
#include "views/ViewType.h"

#include "core/text/Translator.h"
#include "model/QuillavenDoc.h"
#include "platform/Seams.h"
#include "ui/KxListCtrl.h"
#include "views/EditorHost.h"
#include "views/ViewIds.h"

CViewType::CViewType(wxWindow* parent) : CQvTableView(parent, {5036, 5037, 5038}) {}

CTypeData* CViewType::Types() const { return Document()->GetTypeData(); }

CDbDataFiltered* CViewType::GetData() const { return Types(); }

CDbFilterData* CViewType::GetFilterData() const { return Document()->GetTypeFilterData(); }

wxString CViewType::GetTitle() const { return CTranslator::GetPlainText(5008); }

void CViewType::OnUpdate()
{
    try
    {
        // The crew column stands between weight and operation.
        ApplyColumns({{0, 6070, "XXXXXXXXXXXXXX"},
                      {1, 6069, "XXXXXXXXXXXXXX"},
                      {2, 6071, "XXXXXXXXXXXXXX"},
                      {3, 6072, "XXXXXXXXXXXXXX"},
                      {4, 6073, "XXXXXXX"},
                      {7, 6181, "XXXXXXXXXXXXX"},
                      {5, 6074, "XXXXXXXXXXXXX"},
                      {6, 6102, "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX"}});
    }
    catch (const CString& text)
    {
        ReportFailure(text);
    }
    // Runs after a reported column failure too, since the catch above does not return.
    CQuillavenView::OnUpdate();
}

bool CViewType::SortOrder(int columnId, bool ascending, CString& orderBy) const
{
    return OrderOf(columnId, ascending, orderBy);
}

bool CViewType::OrderOf(int id, bool ascending, CString& orderBy)
{
    // Indexed by column id, not by place on screen: Crew comes last here as id 7, though it is
    // shown before Operation.
    static const char* const keys[] = {"Name", "Category", "Class", "Engine", "Weight", "Operation", "Comment", "Crew"};
    if (id < 0 || id > 7)
        return false;
    // Name needs no second key; other columns fall back on ascending Name for equal values. Id 7
    // descending gives "Crew DESC,Name ASC".
    if (id == 0)
        orderBy = ascending ? "Name" : "Name DESC";
    else
        orderBy = CString(keys[id]) + (ascending ? ",Name" : " DESC,Name ASC");
    return true;
}

CString CViewType::GetCellText(int row, int column)
{
    if (row < 0 || row >= Types()->GetCount())
        return CString();
    CType* type = Types()->GetAt(row);
    if (!type)
        return CString();
    switch (GetList()->GetColumnId(column))
    {
    case 0: return type->GetName();
    case 1: return type->GetCategoryText();
    case 2: return type->GetClassText();
    case 3: return type->GetEngineText();
    case 4: return type->GetWeightText();
    case 5: return type->GetOperationText();
    case 6: return type->GetComment();
    case 7: return type->GetCrewText();
    default: return CString();
    }
}

bool CViewType::GetRowColor(int row, wxColour& colour)
{
    if (row < 0 || row >= Types()->GetCount())
        return false;
    CType* type = Types()->GetAt(row);
    if (!type || type->GetIsActive())
        return false;
    colour = wxColour(128, 128, 128);
    return true;
}

CDbEntryBase* CViewType::NewEntry(int)
{
    // The editor gets the address of this null pointer, so the entry returned is the one it leaves
    // there on wxID_OK.
    CType* type = nullptr;
    if (!QvEditors().type || QvEditors().type(this, Document(), &type, CString(), CString()) != wxID_OK)
        return nullptr;
    return type;
}

CDbEntryBase* CViewType::EditEntry(int row)
{
    CType* type = Types()->GetAt(row);
    if (!type || !QvEditors().type || QvEditors().type(this, Document(), &type, CString(), CString()) != wxID_OK)
        return nullptr;
    return type;
}

bool CViewType::CanDeleteEntry(int row)
{
    // A row outside the list becomes null and so cannot be deleted, without a query being run.
    CType* type = row >= 0 && row < Types()->GetCount() ? Types()->GetAt(row) : nullptr;
    return type && !Exists(wxString::Format("SELECT 1 FROM Aircraft WHERE TypeId=%ld", type->GetId()));
}

void CViewType::DeleteEntry(int row)
{
    if (CType* type = Types()->GetAt(row))
        AskAndDelete(row, QvReplace1(5549, type->GetName()));
}

// False while no editor is set, the same case in which NewEntry and EditEntry return null.
bool CViewType::HasEditor() const { return static_cast<bool>(QvEditors().type); }
