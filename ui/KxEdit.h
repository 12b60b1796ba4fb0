// An edit control with a grey hint (cue) while it is empty and unfocused,
// and a combo box whose entries carry an integer and that can complete the
// typed text from its list (the typed text kept as typed).
#pragma once

#include "platform/Types.h"

#include <wx/arrstr.h>
#include <wx/colour.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>

#include <vector>

// GTK's list of rows, declared here as GTK declares it, so that this header
// stays free of the GTK headers.
typedef struct _GtkListStore GtkListStore;

class CKxEdit : public wxTextCtrl
{
public:
    CKxEdit();
    CKxEdit(wxWindow* parent, wxWindowID id, const wxString& value = wxString(), const wxPoint& pos = wxDefaultPosition,
            const wxSize& size = wxDefaultSize, long style = 0);
    bool Create(wxWindow* parent, wxWindowID id, const wxString& value = wxString(),
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize, long style = 0);

    // An empty cue switches the hint off.
    void SetCueText(const CString& text);
    const CString& GetCueText() const { return m_cueText; }
    bool IsShowingCue() const { return m_showingCue; }
    const wxColour& GetCueColour() const { return m_cueColour; }

    // The value: never the cue.
    wxString GetValue() const override;

protected:
    void DoSetValue(const wxString& value, int flags) override;

private:
    void Init();
    void BeginCue();
    void EndCue();
    void OnSetFocus(wxFocusEvent& event);
    void OnKillFocus(wxFocusEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnMouseDown(wxMouseEvent& event);
    void OnSysColourChanged(wxSysColourChangedEvent& event);

    bool m_showingCue = false;
    CString m_cueText;
    wxColour m_cueColour;
    wxColour m_textColour;
};

// The edit selection after completing an airfield name: the completed rest
// highlighted when the caret stood at the end of the typed text (or there
// was no selection), otherwise the previous selection.
struct KxEditSelection
{
    long from = -1;
    long to = -1;
};
KxEditSelection KxCompletionSelection(long typedLength, long completedLength, const KxEditSelection& previous);

class CKxComboBox : public wxComboBox
{
public:
    explicit CKxComboBox(bool autoComplete = false);
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = wxCB_DROPDOWN);

    // Appends the entry (sorted in a sorted box) carrying the value.
    void AddItem(int data, const CString& text);
    // Appends the texts at the end of an unsorted box in one step.
    void AppendTexts(const std::vector<CString>& texts);
    // The texts in the order a sorted box keeps them (the toolkit's
    // collation). A sorted box takes its rows one at a time, each walking
    // the list again; an unsorted box given them in this order in one step
    // offers the same list.
    static std::vector<CString> InSortedOrder(std::vector<CString> texts);
    // The texts of an unsorted box, put into its list only when the pilot
    // first needs it (the box gets the focus or its list drops down), so a
    // dialog opens without building a drop-down it may never show. The box
    // completes from them at once. More texts than a drop-down takes
    // (ListedAtMost) all stay for the completion; the list then shows the
    // first of them that begin with the typed text, each time it drops down.
    void SetDeferredTexts(std::vector<CString> texts);
    static constexpr size_t ListedAtMost = 200;
    // Appends one text: to the deferred texts while they wait.
    void AppendText(const CString& text);
    // The texts the box offers, deferred ones included.
    std::vector<wxString> GetTexts() const;
    // Selects the first entry carrying the value; no change when none does.
    void SelectItemData(int data);
    // The value of the selected entry; -1 (CB_ERR) when nothing is selected.
    int GetSelectedItemData() const;

    bool IsAutoComplete() const { return m_autoComplete; }

protected:
    void GTKInsertComboBoxTextItem(unsigned int n, const wxString& text) override;

private:
    void OnKeyDown(wxKeyEvent& event);
    void OnText(wxCommandEvent& event);
    void Complete();
    void PutDeferredTexts();
    // The rows of a box of many texts: those that begin with the typed text.
    void ListMatching(bool shown);

    std::vector<CString> m_deferred;
    bool m_hasDeferred = false;
    // More texts than the list takes: m_deferred keeps them all.
    bool m_many = false;
    // The typed text the rows of a box of many texts were chosen by.
    wxString m_listedFor;
    bool m_listed = false;

    // The toolkit's list the texts go into while the box is detached from it.
    GtkListStore* m_detachedList = nullptr;

    bool m_autoComplete;
    bool m_completeNow = false;
    bool m_completing = false;
};

// The character a pressed key types, as the toolkit maps its key symbol
// (also the keypad's digits and signs); 0 for a key that types none. A
// field that refuses characters judges them at the key's press: the
// toolkit's field takes a selection away before it offers the typed
// character to its handlers.
unsigned KxTypedCharacter(const wxKeyEvent& event);

// A whole-number field: a typed character other than a digit is refused
// where it is typed, as in every number field of the program. Pasted or
// dropped text keeps its digits alone, as typing it would.
void KxDigitsOnly(wxTextCtrl* field);
// The digits 0 to 9 of the text, in their order.
wxString KxDigitsOf(const wxString& text);

// Upper-cases what is typed or pasted into the field where it is typed, so
// the letters stay in the typed order (codes such as ICAO and IATA).
void KxUpperCaseInput(wxTextCtrl* field);
