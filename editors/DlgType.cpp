/*
 * Edits an aircraft type on two pages whose public members carry the values. The CDlgType
 * constructor fills these members from the existing type, or from remembered settings and the
 * registration for a new one. Each page builds its controls from them in OnInitDialog, and
 * DoDataExchange copies between controls and members. OnFinish reads the members, not the
 * controls, so the pages must have been saved before it runs. Finishing a new type also remembers
 * its classification as the preset for the next.
 */
#include "editors/DlgType.h"

#include "core/text/TextChoice.h"
#include "core/xml/KxXMLFile.h"
#include "core/text/Translator.h"
#include "editors/EditorIds.h"
#include "model/QuillavenDoc.h"
#include "platform/Seams.h"
#include "ui/KxDialog.h"
#include "ui/KxEdit.h"
#include "ui/UiServices.h"

#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

// Row and value differ from row 7 on: row 7 holds value 9, row 8 holds 7 and row 9 holds 8.
// Category is therefore read as item data, while the other five lists use the row as the value.
const int kQvCategoryOrder[10] = {0, 1, 2, 3, 4, 5, 6, 9, 7, 8};

namespace {
constexpr int IDD_TYPE_GENERAL = 367;
constexpr int IDD_TYPE_NOTE = 368;
constexpr int IDI_TYPE = 232;
constexpr int IDC_TYPE_NAME = 1227;
constexpr int IDC_TYPE_CATEGORY = 1229;
constexpr int IDC_TYPE_NOTE = 1994;
const char* const kSection = "Dialogs\\Type";
// The order must match the values arrays in the CDlgType constructor and in OnFinish, which pair
// with these keys by index.
const char* const kKeys[6] = {"Category", "Class", "Engine", "Weight", "Crew", "Operation"};

// Collects the texts for 0 to count - 1 in order, so that a row in the list equals the stored
// value.
std::vector<CString> Texts(CString (*text)(int), int count)
{
    std::vector<CString> texts;
    for (int i = 0; i < count; ++i)
        texts.push_back(text(i));
    return texts;
}
} // namespace

CDlgTypePageGeneral::CDlgTypePageGeneral() : CKxPropertyPage(IDD_TYPE_GENERAL, false) {}

bool CDlgTypePageGeneral::OnInitDialog()
{
    auto* grid = new wxFlexGridSizer(2, 6, 8);
    grid->AddGrowableCol(1);
    m_name = new wxTextCtrl(this, IDC_TYPE_NAME, name);
    // A name given by the caller for a new type is shown but cannot be edited.
    m_name->Enable(!nameFixed);
    QvAddRow(this, grid, 1226, CTranslator::GetText(6070), m_name);
    m_category = new CKxComboBox(false);
    m_category->Create(this, IDC_TYPE_CATEGORY, wxDefaultPosition, wxDefaultSize, wxCB_DROPDOWN | wxCB_READONLY);
    for (int value : kQvCategoryOrder)
        m_category->AddItem(value, CType::CategoryText(value));
    m_category->SelectItemData(category);
    QvAddRow(this, grid, 1228, CTranslator::GetText(6069), m_category);
    // The rows must keep the order class, engine, weight, crew, operation, because DoDataExchange
    // addresses m_lists by the same positions.
    const struct
    {
        int label, text, id;
        CString (*values)(int);
        int count;
        int value;
    } lists[5] = {{1230, 6071, 1231, &CType::ClassText, 3, classCode},
                  {1232, 6072, 1233, &CType::EngineText, 4, engine},
                  {1234, 6073, 1235, &CType::WeightText, 5, weight},
                  {2071, 6181, 1238, &CType::CrewText, 2, crew},
                  {1236, 6074, 1237, &CType::OperationText, 7, operation}};
    for (int i = 0; i < 5; ++i)
    {
        m_lists[i] = QvMakeChoice(this, lists[i].id, Texts(lists[i].values, lists[i].count), lists[i].value);
        QvAddRow(this, grid, lists[i].label, CTranslator::GetText(lists[i].text), m_lists[i]);
    }
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(grid, 1, wxALL | wxEXPAND, 12);
    SetSizer(outer);
    // Keeps the member current as soon as a category is picked, without waiting for the next save.
    m_category->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { category = m_category->GetSelectedItemData(); });
    return true;
}

bool CDlgTypePageGeneral::DoDataExchange(bool save)
{
    // Before OnInitDialog there are no controls to exchange with, so the members keep what the
    // constructor put there.
    if (!m_name)
        return true;
    if (save)
    {
        name = KxXmlCarriable(m_name->GetValue());
        // A stored value the lists do not offer shows no selection and is
        // kept as stored until the user picks another.
        if (m_category->GetSelectedItemData() >= 0)
            category = m_category->GetSelectedItemData();
        int* values[5] = {&classCode, &engine, &weight, &crew, &operation};
        for (int i = 0; i < 5; ++i)
            if (m_lists[i]->GetSelection() != wxNOT_FOUND)
                *values[i] = m_lists[i]->GetSelection();
    }
    else
    {
        m_name->ChangeValue(name);
        m_category->SelectItemData(category);
        // A value outside the list clears the selection. Operation has 7 rows, 0 to 6, so a stored
        // 7 shows nothing, and saving then leaves the 7 untouched.
        const int values[5] = {classCode, engine, weight, crew, operation};
        for (int i = 0; i < 5; ++i)
            m_lists[i]->SetSelection(
                values[i] >= 0 && values[i] < static_cast<int>(m_lists[i]->GetCount()) ? values[i] : wxNOT_FOUND);
    }
    return true;
}

// Works on the member name, so the control must have been saved through DoDataExchange first.
bool CDlgTypePageGeneral::Validate()
{
    if (!CheckText(IDC_TYPE_NAME, name, 20, false, QvChosenText(IDS_EDIT_A_TYPE), 6070))
        return false;
    // record is the type being changed, or null for a new one, and tells the check which record
    // the name belongs to.
    if (document->GetTypeData()->IsNameUsed(name, record))
    {
        KxMessageBox(CTranslator::GetText(5546), MB_OK);
        m_name->SetFocus();
        return false;
    }
    return true;
}

CDlgTypePageNote::CDlgTypePageNote() : CKxPropertyPage(IDD_TYPE_NOTE, false) {}

bool CDlgTypePageNote::OnInitDialog()
{
    m_note = new wxTextCtrl(this, IDC_TYPE_NOTE, note, wxDefaultPosition, wxDefaultSize, wxTE_MULTILINE | wxHSCROLL);
    m_note->SetMinSize(KxTextAreaSize(m_note, 40, 8));
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(m_note, 1, wxALL | wxEXPAND, 12);
    SetSizer(outer);
    return true;
}

// Without a control, both branches are passed over and the note keeps the text set by the
// constructor.
bool CDlgTypePageNote::DoDataExchange(bool save)
{
    if (m_note && save)
        note = KxXmlCarriable(m_note->GetValue());
    else if (m_note)
        m_note->ChangeValue(note);
    return true;
}

CDlgType::CDlgType(wxWindow* parent, int mode, CQuillavenDoc* document, CType** type, const CString& name,
                   const CString& registration)
    : CQvRecordSheet(CTranslator::GetPlainText(mode == 1 ? 5037 : 5036), parent, mode == 0, IDI_TYPE),
      m_mode(mode),
      m_document(document),
      m_type(type),
      m_general(new CDlgTypePageGeneral()),
      m_note(new CDlgTypePageNote())
{
    CDlgTypePageGeneral& g = *m_general;
    g.document = document;
    // Null selects the presets below, so type is not read for a new record.
    const CType* existing = mode == 1 ? *type : nullptr;
    g.record = existing;
    if (existing)
    {
        m_activeValue = existing->GetIsActive();
        g.name = existing->GetName();
        g.category = existing->GetCategory();
        g.classCode = existing->GetClass();
        g.engine = existing->GetEngine();
        g.weight = existing->GetWeight();
        g.crew = existing->GetCrew();
        g.operation = existing->GetOperation();
        m_note->note = existing->GetComment();
    }
    else
    {
        g.name = name;
        g.nameFixed = !name.empty();
        // Loads the classification remembered from the last new type. With nothing stored, index
        // 5, Operation, falls back to 6 and the other five to 0.
        int* values[6] = {&g.category, &g.classCode, &g.engine, &g.weight, &g.crew, &g.operation};
        for (int i = 0; i < 6; ++i)
            *values[i] = UiConfigGetInt(kSection, kKeys[i], i == 5 ? 6 : 0);
        // Runs after the remembered values are loaded, so whatever it derives from the
        // registration takes precedence over them.
        CType::ClassifyRegistration(registration, g.category, g.classCode, g.engine, g.weight, g.crew, g.operation);
    }
    AddPage(m_general, CTranslator::GetText(6164), CTranslator::GetText(5120));
    AddPage(m_note, CTranslator::GetText(6102), CTranslator::GetText(5150));
    SetFirstFinishPage(0);
}

// Writes the type and closes the sheet. On failure it shows a message and returns, leaving the
// sheet open and the settings unchanged.
void CDlgType::OnFinish()
{
    const CDlgTypePageGeneral& g = *m_general;
    bool written = false;
    // A local pointer takes the result, and *m_type is assigned after success, so a failed write
    // does not alter the caller's pointer.
    CType* stored = m_mode == 1 ? *m_type : nullptr;
    if (!m_document->GetTypeData()->AddOrUpdate(&stored, &written, g.name, IsActiveChecked(), g.category, g.classCode,
                                                g.engine, g.weight, g.crew, g.operation, m_note->note))
    {
        KxMessageBox(CTranslator::GetText(m_mode == 1 ? 5548 : 5547), MB_OK);
        return;
    }
    *m_type = stored;
    // Changing an existing type does not touch the remembered presets; they follow newly created
    // types.
    if (m_mode == 0)
    {
        const int values[6] = {g.category, g.classCode, g.engine, g.weight, g.crew, g.operation};
        for (int i = 0; i < 6; ++i)
            UiConfigSetInt(kSection, kKeys[i], values[i]);
    }
    EndDialog(IDOK);
}
