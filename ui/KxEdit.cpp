#include "ui/KxEdit.h"

#include "core/text/KxFold.h"
#include "core/text/KxTypedCompletion.h"
#include "ui/KxTheme.h"

#include <wx/clipbrd.h>
#include <wx/utils.h>
#include <wx/valtext.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include <gtk/gtk.h>

// ---- Edit with a cue ----------------------------------------------------------

CKxEdit::CKxEdit() { Init(); }

CKxEdit::CKxEdit(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos, const wxSize& size,
                 long style)
{
    Init();
    Create(parent, id, value, pos, size, style);
}

void CKxEdit::Init() { m_cueColour = KxSysColor(COLOR_GRAYTEXT); }

bool CKxEdit::Create(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos, const wxSize& size,
                     long style)
{
    if (!wxTextCtrl::Create(parent, id, value, pos, size, style))
        return false;
    m_textColour = GetForegroundColour();
    Bind(wxEVT_SET_FOCUS, &CKxEdit::OnSetFocus, this);
    Bind(wxEVT_KILL_FOCUS, &CKxEdit::OnKillFocus, this);
    Bind(wxEVT_KEY_DOWN, &CKxEdit::OnKeyDown, this);
    Bind(wxEVT_LEFT_DOWN, &CKxEdit::OnMouseDown, this);
    Bind(wxEVT_MIDDLE_DOWN, &CKxEdit::OnMouseDown, this);
    Bind(wxEVT_RIGHT_DOWN, &CKxEdit::OnMouseDown, this);
    Bind(wxEVT_SYS_COLOUR_CHANGED, &CKxEdit::OnSysColourChanged, this);
    return true;
}

void CKxEdit::SetCueText(const CString& text)
{
    m_cueText = text;
    if (!GetHandle())
        return;
    if (m_cueText.empty())
    {
        if (m_showingCue)
            EndCue();
        return;
    }
    if (GetValue().empty())
        BeginCue();
    else if (m_showingCue)
        EndCue();
}

wxString CKxEdit::GetValue() const { return m_showingCue ? wxString() : wxTextCtrl::GetValue(); }

void CKxEdit::DoSetValue(const wxString& value, int flags)
{
    if (m_showingCue)
    {
        // An empty value keeps the cue; any other replaces it.
        if (value.empty())
            return;
        m_showingCue = false;
        SetForegroundColour(m_textColour);
    }
    wxTextCtrl::DoSetValue(value, flags);
}

void CKxEdit::BeginCue()
{
    m_showingCue = true;
    SetForegroundColour(m_cueColour);
    wxTextCtrl::DoSetValue(m_cueText, SetValue_NoEvent);
}

void CKxEdit::EndCue()
{
    m_showingCue = false;
    SetForegroundColour(m_textColour);
    wxTextCtrl::DoSetValue(wxString(), SetValue_NoEvent);
}

void CKxEdit::OnSetFocus(wxFocusEvent& event)
{
    if (m_showingCue)
        EndCue();
    event.Skip();
}

void CKxEdit::OnKillFocus(wxFocusEvent& event)
{
    if (!m_cueText.empty() && !m_showingCue)
    {
        wxString text = wxTextCtrl::GetValue();
        if (text.Trim(true).Trim(false).empty())
            BeginCue();
    }
    event.Skip();
}

void CKxEdit::OnKeyDown(wxKeyEvent& event)
{
    if (m_showingCue)
        EndCue();
    event.Skip();
}

void CKxEdit::OnMouseDown(wxMouseEvent& event)
{
    if (m_showingCue)
        EndCue();
    event.Skip();
}

void CKxEdit::OnSysColourChanged(wxSysColourChangedEvent& event)
{
    m_cueColour = KxSysColor(COLOR_GRAYTEXT);
    if (m_showingCue)
        SetForegroundColour(m_cueColour);
    event.Skip();
}

// ---- Completing combo box ---------------------------------------------------

KxEditSelection KxCompletionSelection(long typedLength, long completedLength, const KxEditSelection& previous)
{
    const bool hadSelection = previous.from >= 0 && previous.to >= 0;
    if (!hadSelection || previous.to >= typedLength)
        return KxEditSelection{typedLength, completedLength};
    return previous;
}

namespace {
// Calls visit for every widget inside the toolkit's container, its own inner
// parts (a combo box's arrow button) included, depth first.
void ForEachInnerWidget(GtkWidget* container, const std::function<void(GtkWidget*)>& visit)
{
    if (!container || !GTK_IS_CONTAINER(container))
        return;
    struct Walk
    {
        const std::function<void(GtkWidget*)>* visit;
    } walk{&visit};
    gtk_container_forall(
        GTK_CONTAINER(container),
        [](GtkWidget* widget, gpointer data) {
            const auto* w = static_cast<Walk*>(data);
            (*w->visit)(widget);
            ForEachInnerWidget(widget, *w->visit);
        },
        &walk);
}

void KeepArrowOutOfTabOrder(GtkWidget* box)
{
    // The toolkit's box with an edit field is two stops for Tab: the field,
    // then the arrow button beside it, where typed keys go nowhere. The
    // field alone takes the focus; the arrow still opens the list by a
    // click, Alt+Down and F4 from the field.
    ForEachInnerWidget(box, [](GtkWidget* widget) {
        if (GTK_IS_BUTTON(widget))
            gtk_widget_set_can_focus(widget, FALSE);
    });
}
} // namespace

CKxComboBox::CKxComboBox(bool autoComplete) : m_autoComplete(autoComplete) {}

bool CKxComboBox::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
{
    if (!wxComboBox::Create(parent, id, wxString(), pos, size, 0, nullptr, style))
        return false;
    // Read-only or not, the box is one stop: its field (which the toolkit
    // keeps also for a read-only box) takes the keys.
    KeepArrowOutOfTabOrder(GetHandle());
    Bind(wxEVT_KEY_DOWN, &CKxComboBox::OnKeyDown, this);
    Bind(wxEVT_TEXT, &CKxComboBox::OnText, this);
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
        event.Skip();
        if (m_hasDeferred)
            CallAfter(&CKxComboBox::PutDeferredTexts);
    });
    Bind(wxEVT_COMBOBOX_DROPDOWN, [this](wxCommandEvent& event) {
        event.Skip();
        if (m_many)
            ListMatching(true);
        if (!m_hasDeferred)
            return;
        // The list already shows: its rows go in where it can see them.
        m_hasDeferred = false;
        std::vector<CString> texts;
        texts.swap(m_deferred);
        Append(texts);
    });
    return true;
}

void CKxComboBox::SetDeferredTexts(std::vector<CString> texts)
{
    m_deferred = std::move(texts);
    // The toolkit builds a menu item for every row, in time growing with
    // the square of the rows: many texts never go into the list whole.
    m_many = m_deferred.size() > ListedAtMost;
    m_hasDeferred = !m_many;
    m_listed = false;
    if (HasFocus())
        PutDeferredTexts();
}

void CKxComboBox::ListMatching(bool shown)
{
    const wxString value = wxComboBox::GetValue();
    long from = 0;
    long to = 0;
    wxComboBox::GetSelection(&from, &to);
    // The typed text: without the completed rest selected behind it.
    const wxString typed = from < to && to == static_cast<long>(value.length()) ? value.Left(from) : value;
    if (m_listed && typed == m_listedFor)
        return;
    const wxString key = KxFoldCase(typed);
    std::vector<CString> rows;
    for (const CString& text : m_deferred)
    {
        if (rows.size() >= ListedAtMost)
            break;
        if (KxFoldCase(text).StartsWith(key))
            rows.push_back(text);
    }
    wxItemContainer::Clear();
    // A list already on the screen takes its rows where it can see them.
    if (shown)
        Append(rows);
    else
        AppendTexts(rows);
    if (wxComboBox::GetValue() != value)
        ChangeValue(value);
    wxComboBox::SetSelection(from, to);
    m_listedFor = typed;
    m_listed = true;
}

void CKxComboBox::PutDeferredTexts()
{
    if (!m_hasDeferred)
        return;
    m_hasDeferred = false;
    std::vector<CString> texts;
    texts.swap(m_deferred);
    // The list's own rows keep the edit's text and caret as they are.
    const wxString value = wxComboBox::GetValue();
    long from = 0;
    long to = 0;
    wxComboBox::GetSelection(&from, &to);
    AppendTexts(texts);
    if (wxComboBox::GetValue() != value)
        ChangeValue(value);
    wxComboBox::SetSelection(from, to);
}

void CKxComboBox::AppendText(const CString& text)
{
    if (m_hasDeferred || m_many)
        m_deferred.push_back(text);
    else
        Append(text);
}

std::vector<wxString> CKxComboBox::GetTexts() const
{
    if (m_many)
        return std::vector<wxString>(m_deferred.begin(), m_deferred.end());
    std::vector<wxString> texts;
    const unsigned count = GetCount();
    texts.reserve(count + m_deferred.size());
    for (unsigned i = 0; i < count; ++i)
        texts.push_back(GetString(i));
    texts.insert(texts.end(), m_deferred.begin(), m_deferred.end());
    return texts;
}

void CKxComboBox::AddItem(int data, const CString& text)
{
    Append(text, reinterpret_cast<void*>(static_cast<intptr_t>(data)));
}

void CKxComboBox::AppendTexts(const std::vector<CString>& texts)
{
    // The toolkit's drop-down builds and then searches a menu item for every
    // list row the moment it is added, which grows with the square of the
    // count. Detached from its list while the rows go in, the box builds its
    // menu once when the list comes back.
    GtkComboBox* box = m_widget ? GTK_COMBO_BOX(m_widget) : nullptr;
    GtkTreeModel* list = box ? gtk_combo_box_get_model(box) : nullptr;
    if (texts.empty() || IsSorted() || !list || !GTK_IS_LIST_STORE(list))
    {
        Append(texts);
        return;
    }
    const unsigned int first = GetCount();
    // An empty box gets a new list of the same columns: nothing listens to
    // it while it is filled, where the old list may still tell its menu.
    GtkListStore* fresh = nullptr;
    if (first == 0)
    {
        std::vector<GType> types(static_cast<size_t>(std::max(0, gtk_tree_model_get_n_columns(list))));
        for (size_t i = 0; i < types.size(); ++i)
            types[i] = gtk_tree_model_get_column_type(list, static_cast<int>(i));
        if (!types.empty())
            fresh = gtk_list_store_newv(static_cast<int>(types.size()), types.data());
    }
    g_object_ref(list);
    GTKDisableEvents();
    gtk_combo_box_set_model(box, nullptr);
    m_detachedList = fresh ? fresh : GTK_LIST_STORE(list);
    DoInsertItems(texts, first, nullptr, wxClientData_None);
    m_detachedList = nullptr;
    gtk_combo_box_set_model(box, fresh ? GTK_TREE_MODEL(fresh) : list);
    GTKEnableEvents();
    g_object_unref(list);
    if (fresh)
        g_object_unref(fresh);
}

std::vector<CString> CKxComboBox::InSortedOrder(std::vector<CString> texts)
{
    // One collation key per text, as the toolkit's sorted box compares
    // them; equal keys keep their order.
    std::vector<std::pair<std::string, size_t>> keys;
    keys.reserve(texts.size());
    for (size_t i = 0; i < texts.size(); ++i)
    {
        gchar* key = g_utf8_collate_key(texts[i].utf8_str(), -1);
        keys.emplace_back(key, i);
        g_free(key);
    }
    std::sort(keys.begin(), keys.end());
    std::vector<CString> ordered;
    ordered.reserve(texts.size());
    for (const auto& key : keys)
        ordered.push_back(std::move(texts[key.second]));
    return ordered;
}

void CKxComboBox::GTKInsertComboBoxTextItem(unsigned int n, const wxString& text)
{
    if (!m_detachedList)
    {
        wxComboBox::GTKInsertComboBoxTextItem(n, text);
        return;
    }
    // The text in the list's first column, as the toolkit's text box keeps it.
    gtk_list_store_insert_with_values(m_detachedList, nullptr, static_cast<int>(n), 0,
                                      static_cast<const char*>(text.utf8_str()), -1);
}

void CKxComboBox::SelectItemData(int data)
{
    const unsigned count = GetCount();
    for (unsigned i = 0; i < count; ++i)
    {
        if (static_cast<int>(reinterpret_cast<intptr_t>(GetClientData(i))) == data)
        {
            SetSelection(static_cast<int>(i));
            return;
        }
    }
}

int CKxComboBox::GetSelectedItemData() const
{
    const int selection = GetSelection();
    if (selection == wxNOT_FOUND)
        return -1;
    return static_cast<int>(reinterpret_cast<intptr_t>(GetClientData(static_cast<unsigned>(selection))));
}

void CKxComboBox::OnKeyDown(wxKeyEvent& event)
{
    const int code = event.GetKeyCode();
    // F4 and Alt+Down open the list, as they do in every list box.
    if ((code == WXK_F4 && event.GetModifiers() == wxMOD_NONE) ||
        ((code == WXK_DOWN || code == WXK_NUMPAD_DOWN) && event.GetModifiers() == wxMOD_ALT))
    {
        if (m_many)
            ListMatching(false);
        Popup();
        return;
    }
    m_completeNow = code != WXK_BACK && code != WXK_DELETE && code != WXK_NUMPAD_DELETE;
    event.Skip();
}

void CKxComboBox::OnText(wxCommandEvent& event)
{
    event.Skip();
    if (!m_autoComplete || !m_completeNow || m_completing)
        return;
    // The edit finishes its own insertion (and places its caret) first.
    CallAfter(&CKxComboBox::Complete);
}

void CKxComboBox::Complete()
{
    if (m_completing)
        return;
    m_completing = true;
    const wxString typed = wxComboBox::GetValue();
    long from = 0;
    long to = 0;
    wxComboBox::GetSelection(&from, &to);
    // The typed text stays; only the first entry's untyped rest is added.
    KxTypedCompletion result;
    if (KxCompleteTyped(typed, from, to, GetTexts(), true, wxString(), result))
    {
        // A text that is an entry as it stands selects that entry (and its
        // value).
        const int entry = FindString(result.text, true);
        if (entry != wxNOT_FOUND)
            SetSelection(entry);
        if (wxComboBox::GetValue() != result.text)
            ChangeValue(result.text);
        wxComboBox::SetSelection(result.selectionStart, result.selectionEnd);
    }
    m_completing = false;
}

void KxUpperCaseInput(wxTextCtrl* field)
{
    // A typed lower-case letter is written upper-cased at the caret (over
    // the selection); the field's own length limit still applies.
    field->Bind(wxEVT_CHAR, [field](wxKeyEvent& event) {
        const wxChar c = event.GetUnicodeKey();
        if (c != WXK_NONE && !event.HasAnyModifiers() && wxIslower(c) && wxToupper(c) != c)
        {
            field->WriteText(wxString(static_cast<wxChar>(wxToupper(c))));
            return;
        }
        event.Skip();
    });
    // Pasted text: upper-cased in place, the caret kept.
    field->Bind(wxEVT_TEXT, [field](wxCommandEvent& event) {
        const wxString value = field->GetValue();
        const wxString upper = value.Upper();
        if (upper != value)
        {
            const long caret = field->GetInsertionPoint();
            field->ChangeValue(upper);
            field->SetInsertionPoint(caret);
        }
        event.Skip();
    });
}

wxString KxDigitsOf(const wxString& text)
{
    wxString digits;
    for (const wxUniChar c : text)
        if (c >= '0' && c <= '9')
            digits += c;
    return digits;
}

unsigned KxTypedCharacter(const wxKeyEvent& event)
{
    if (event.GetRawKeyCode() != 0)
        return gdk_keyval_to_unicode(event.GetRawKeyCode());
    const wxChar c = event.GetUnicodeKey();
    return c == WXK_NONE ? 0 : static_cast<unsigned>(c);
}

namespace {
// How many more characters the field's length limit lets in where the
// selection is replaced; -1 for a field without a limit.
long RoomLeftIn(wxTextCtrl* field)
{
    if (field->IsMultiLine() || !field->GetHandle())
        return -1;
    const int limit = gtk_entry_get_max_length(GTK_ENTRY(field->GetHandle()));
    if (limit <= 0)
        return -1;
    long from = 0, to = 0;
    field->GetSelection(&from, &to);
    const long kept = field->GetLastPosition() - (to - from);
    return std::max(0L, static_cast<long>(limit) - kept);
}

// Puts the digits of a pasted text in at the caret, over the selection, as
// many as the field's limit takes, as typing them would. The toolkit refuses
// a text longer than the room left as a whole, so it is cut here first.
void PasteDigits(wxTextCtrl* field, const wxString& text)
{
    wxString digits = KxDigitsOf(text);
    const long room = RoomLeftIn(field);
    if (room >= 0 && static_cast<long>(digits.length()) > room)
        digits.Truncate(static_cast<size_t>(room));
    if (digits.empty())
        wxBell();
    else
        field->WriteText(digits);
}

wxString ClipboardText(bool primarySelection)
{
    wxString text;
    wxTheClipboard->UsePrimarySelection(primarySelection);
    if (wxTheClipboard->Open())
    {
        wxTextDataObject data;
        if (wxTheClipboard->IsSupported(wxDF_UNICODETEXT) && wxTheClipboard->GetData(data))
            text = data.GetText();
        wxTheClipboard->Close();
    }
    wxTheClipboard->UsePrimarySelection(false);
    return text;
}
} // namespace

void KxDigitsOnly(wxTextCtrl* field)
{
    field->SetValidator(wxTextValidator(wxFILTER_DIGITS));
    // A key that types anything but a digit is refused at its press. The
    // toolkit's field takes a selection away before it offers the typed
    // character for the check, so a letter refused only then would still
    // delete the selected text. Keys with Ctrl or Alt (copy, paste, a
    // label's key) and keys that type nothing (arrows, Delete) go on.
    field->Bind(wxEVT_KEY_DOWN, [field](wxKeyEvent& event) {
        const unsigned c = KxTypedCharacter(event);
        const bool typesNonDigit = c >= 0x20 && c != 0x7F && !(c >= '0' && c <= '9');
        if (typesNonDigit && (event.GetModifiers() & ~wxMOD_SHIFT) == 0 && field->IsEditable())
        {
            wxBell();
            return;
        }
        event.Skip();
    });
    // The clipboard's text is put in as its digits alone, at the caret over
    // the selection, as if typed; as many as the field's length limit takes.
    // Text without a digit is refused as a typed letter is.
    field->Bind(wxEVT_TEXT_PASTE, [field](wxClipboardTextEvent&) { PasteDigits(field, ClipboardText(false)); });
    // The selection pasted by the middle button goes in the same way, at the
    // place of the click; like the toolkit's own paste there, it replaces
    // nothing the field has selected.
    field->Bind(wxEVT_MIDDLE_DOWN, [field](wxMouseEvent& event) {
        if (!field->IsEditable() || !field->IsEnabled())
        {
            event.Skip();
            return;
        }
        const wxString text = ClipboardText(true);
        long at = field->GetLastPosition();
        field->HitTest(event.GetPosition(), &at);
        field->SetFocus();
        field->SetInsertionPoint(std::clamp(at, 0L, field->GetLastPosition()));
        PasteDigits(field, text);
    });
    // Text that came in another way (a drop) loses what is not a digit; the
    // field's readers then hear of the change with the digits alone.
    field->Bind(wxEVT_TEXT, [field](wxCommandEvent& event) {
        const wxString value = field->GetValue();
        const wxString digits = KxDigitsOf(value);
        if (digits == value)
        {
            event.Skip();
            return;
        }
        const long caret = field->GetInsertionPoint();
        const long caretAfter = static_cast<long>(KxDigitsOf(value.Left(static_cast<size_t>(caret))).length());
        field->ChangeValue(digits);
        field->SetInsertionPoint(caretAfter);
        wxCommandEvent clean(wxEVT_TEXT, field->GetId());
        clean.SetEventObject(field);
        clean.SetString(digits);
        field->GetEventHandler()->ProcessEvent(clean);
    });
}
