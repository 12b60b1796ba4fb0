// Small helpers the settings pages, wizards and filter dialogs use to build
// and read their controls: labelled rows in a grid, drop-down lists whose
// entries carry a value, and show, enable and text by control id.
#pragma once

#include "platform/OleDateTime.h"
#include "platform/Types.h"

#include <initializer_list>
#include <vector>

class wxWindow;
class wxSizer;
class wxFlexGridSizer;
class wxChoice;
class wxComboBox;
class wxStaticText;
class wxCheckBox;
class wxRadioButton;
class wxTextCtrl;

namespace QvUi {
wxStaticText* Label(wxWindow* parent, int id, const CString& text);
wxCheckBox* Check(wxWindow* parent, int id, const CString& text);
wxRadioButton* Radio(wxWindow* parent, int id, const CString& text, bool firstOfGroup);
wxTextCtrl* Edit(wxWindow* parent, int id, int maxLength = 0, long style = 0);
// A drop-down list of texts.
wxChoice* Choice(wxWindow* parent, int id, const std::vector<CString>& entries = {});
// An editable combo box with auto-completion.
wxComboBox* Combo(wxWindow* parent, int id, const std::vector<CString>& entries, bool sorted = false);
// A date picker in the locale's short-date format (GTK's generic picker).
wxWindow* DatePicker(wxWindow* parent, int id);

// Adds a label and a control as one grid row (an empty label id: no label).
void Row(wxFlexGridSizer* grid, wxWindow* label, wxWindow* control, wxWindow* extra = nullptr);

// Entries carrying a value.
void AppendData(wxChoice* choice, int data, const CString& text);
bool SelectData(wxChoice* choice, int data);
int SelectedData(const wxChoice* choice, int none = -1);

// Controls by id below a window.
void Show(wxWindow* page, std::initializer_list<int> ids, bool show);
void Enable(wxWindow* page, std::initializer_list<int> ids, bool enable);
void SetText(wxWindow* page, int id, const CString& text);
CString GetText(wxWindow* page, int id);
bool IsChecked(wxWindow* page, int id);
void SetChecked(wxWindow* page, int id, bool checked);
int GetSelection(wxWindow* page, int id);
void SetSelection(wxWindow* page, int id, int index);
void Focus(wxWindow* page, int id);

// Date picker values as COleDateTime (date part).
COleDateTime GetDate(wxWindow* page, int id);
void SetDate(wxWindow* page, int id, const COleDateTime& date);
// An enabled date field that cannot be read (or is empty, unless allowEmpty)
// says so, takes the focus and gives false.
bool CheckDate(wxWindow* page, int id, unsigned nameId, bool allowEmpty = false);
} // namespace QvUi
