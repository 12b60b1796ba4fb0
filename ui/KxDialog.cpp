#include "ui/KxDialog.h"
#include "ui/KxEvents.h"

#include "core/text/TextChoice.h"
#include "platform/Seams.h"
#include "ui/KxMessageBox.h"
#include "ui/KxPropertySheet.h"
#include "ui/KxResources.h"
#include "ui/KxToolkitWindows.h"
#include "ui/UiIds.h"
#include "ui/UiServices.h"

#include <wx/app.h>
#include <wx/arrstr.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dcclient.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/module.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/stdpaths.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstdint>
#include <functional>

#include <gtk/gtk.h>

namespace {
const char* const kRecentSection = "RecentDirectories";

CString RememberedFolder(const CString& key)
{
    if (key.empty())
        return CString();
    return UiConfigGetString(kRecentSection, key.ToStdString(wxConvUTF8), CString());
}

void RememberFolder(const CString& key, const CString& folder)
{
    if (!key.empty())
        UiConfigSetString(kRecentSection, key.ToStdString(wxConvUTF8), folder);
}

CString DocumentsFolder() { return wxStandardPaths::Get().GetUserDir(wxStandardPaths::Dir_Documents); }

// A chooser belongs to the window that opened it: the innermost open modal
// dialog (a wizard), else the main window. A window manager raises a dialog's
// owner with it (openbox does), so a chooser owned by the main window would
// leave the main window over the wizard once it closes.
wxWindow* ChooserOwner() { return KxMessageOwner(nullptr); }

// Gives the keys back to the chooser's owner: a window manager that hands
// them to another window when the chooser closes would leave the pilot
// looking at a window that does not answer.
void BackToOwner(wxWindow* owner)
{
    if (owner && owner->IsShown() && owner->IsTopLevel())
        KxPresentToolkitWindow(owner->GetHandle());
}

// Runs a chooser that answers Enter at once and gives the keys back to its
// owner when it closes; the chosen path, or empty when it was cancelled.
template <class Chooser>
CString RunChooser(Chooser& dialog, wxWindow* owner)
{
    KxAnswerChooserAtOnce(dialog.GetHandle());
    const int answer = dialog.ShowModal();
    BackToOwner(owner);
    return answer == wxID_OK ? CString(dialog.GetPath()) : CString();
}

// The toolkit's chooser asks before it replaces the name typed into it. When
// the file's extension makes another name of it, that question would be
// about a file that is not written: the chooser lets such a name pass, and
// BrowseForPath asks about the final name itself.
GtkFileChooserConfirmation ConfirmTypedName(GtkFileChooser* chooser, gpointer extensions);
void ForgetExtensions(gpointer extensions, GClosure*) { delete static_cast<CString*>(extensions); }

void AskOnlyAboutTheFinalName(GtkWidget* chooser, const CString& extensions)
{
    if (!chooser)
        return;
    g_signal_connect_data(chooser, "confirm-overwrite", G_CALLBACK(ConfirmTypedName), new CString(extensions),
                          ForgetExtensions, GConnectFlags(0));
}

GtkFileChooserConfirmation ConfirmTypedName(GtkFileChooser* chooser, gpointer extensions)
{
    char* file = gtk_file_chooser_get_filename(chooser);
    if (!file)
        return GTK_FILE_CHOOSER_CONFIRMATION_CONFIRM;
    const CString typed = wxString::FromUTF8(file);
    g_free(file);
    return KxApplyDefaultExtension(typed, *static_cast<const CString*>(extensions)) == typed
               ? GTK_FILE_CHOOSER_CONFIRMATION_CONFIRM
               : GTK_FILE_CHOOSER_CONFIRMATION_ACCEPT_FILENAME;
}

// Wildcards in a proposed name filter the list on Windows; the desktop's
// chooser would take them as part of the name, so they are not proposed.
bool HasWildcards(const CString& name) { return name.find_first_of("*?") != CString::npos; }
} // namespace

namespace {
// The plain (single-page) dialog a window belongs to; null for a property
// sheet (it takes its Return itself) and outside dialogs.
wxDialog* PlainDialogOf(wxWindow* window)
{
    auto* dialog = dynamic_cast<wxDialog*>(window ? wxGetTopLevelParent(window) : nullptr);
    return dialog && !dynamic_cast<CKxPropertySheet*>(dialog) ? dialog : nullptr;
}

wxButton* UsableButton(wxWindow* window)
{
    auto* button = dynamic_cast<wxButton*>(window);
    return button && button->IsShown() && button->IsEnabled() ? button : nullptr;
}

// The button Return confirms a plain dialog with: its default button, or
// else its OK button.
wxButton* ConfirmingButton(wxDialog* dialog)
{
    if (wxButton* button = UsableButton(dialog->GetDefaultItem()))
        return button;
    return UsableButton(dialog->FindWindow(dialog->GetAffirmativeId()));
}

// A field on which Return confirms the dialog: a one-line text or list box
// (with or without an edit field), a number field with arrows, a check box
// or an option button. The toolkit would do something else on some of
// them: toggle the box, open the list, or nothing where the dialog has no
// default button. Buttons, multi-line texts, lists of rows and fields that
// take Return themselves (a date field) keep it.
bool ConfirmsOnReturn(wxWindow* focus)
{
    if (auto* combo = dynamic_cast<wxComboBox*>(focus))
        return !combo->HasFlag(wxTE_PROCESS_ENTER);
    if (dynamic_cast<wxCheckBox*>(focus) || dynamic_cast<wxRadioButton*>(focus) || dynamic_cast<wxChoice*>(focus))
        return true;
    if (auto* text = dynamic_cast<wxTextCtrl*>(focus))
        return !text->IsMultiLine() && !text->HasFlag(wxTE_PROCESS_ENTER);
    return dynamic_cast<wxSpinCtrl*>(focus) != nullptr;
}

// Opens the list of a list box without an edit field (the toolkit's own
// Alt+Down does it as well); the program's boxes with an edit field open
// theirs themselves.
void OpenList(wxChoice* choice)
{
    if (choice->GetHandle())
        gtk_combo_box_popup(GTK_COMBO_BOX(choice->GetHandle()));
}

// The button of the dialog whose mnemonic the letter is (the underlined
// letter of its caption, pressed with Alt), when no other control the pilot
// can reach in the dialog shows that letter; null otherwise (the toolkit then
// moves the keys from one of them to the next).
wxButton* MnemonicButton(wxWindow* dialog, wxChar letter)
{
    wxButton* found = nullptr;
    int count = 0;
    const std::function<void(wxWindow*)> visit = [&](wxWindow* window) {
        for (wxWindow* child : window->GetChildren())
        {
            if (child->IsTopLevel() || !child->IsShownOnScreen())
                continue;
            if (auto* control = dynamic_cast<wxControl*>(child); control && control->IsEnabled())
            {
                wxString caption;
                const int at = wxControl::FindAccelIndex(control->GetLabel(), &caption);
                if (at >= 0 && at < static_cast<int>(caption.length()) &&
                    wxToupper(caption[static_cast<size_t>(at)]) == wxToupper(letter))
                {
                    ++count;
                    found = dynamic_cast<wxButton*>(control);
                }
            }
            visit(child);
        }
    };
    visit(dialog);
    return count == 1 ? found : nullptr;
}

// The keyboard in every plain dialog of the program, also those not built on
// CKxDialog:
// - Return in a field presses the dialog's default button, as in its text
//   fields, with what the field shows (a completion the field has queued
//   is made first);
// - F4 opens a list box's list, as Alt+Down does;
// - a dialog without a default button gets its OK button as the default
//   when it is shown;
// - Alt and the underlined letter of a button press it at once, in every
//   dialog and sheet. The toolkit would press it only when the key is let go
//   in that button or a quarter of a second later, and keys typed meanwhile
//   (Alt+W for Next, then Tab on the next page) would reach the page the
//   button leaves.
class CReturnPressesDefault : public wxEventFilter
{
public:
    int FilterEvent(wxEvent& event) override
    {
        const wxEventType type = event.GetEventType();
        if (type == wxEVT_SHOW)
        {
            MakeOkTheDefault(event);
            return Event_Skip;
        }
        if (type != wxEVT_CHAR_HOOK && type != wxEVT_KEY_DOWN)
            return Event_Skip;
        const auto& key = static_cast<const wxKeyEvent&>(event);
        const int code = key.GetKeyCode();
        if (type == wxEVT_CHAR_HOOK && key.GetModifiers() == wxMOD_ALT)
            return PressMnemonicButton(key);
        if (key.HasAnyModifiers())
            return Event_Skip;
        // The dialog hears of a key before the field; the toolkit does not
        // tell which list box without an edit field has the keys, whose own
        // key then names it. The window the key came to is asked which of
        // its fields has the keys, also in a dialog opened from a pop-up
        // menu.
        auto* target = dynamic_cast<wxWindow*>(event.GetEventObject());
        wxWindow* focus = type == wxEVT_CHAR_HOOK ? KxFocusIn(target) : target;
        if (!focus || (type == wxEVT_KEY_DOWN && focus != KxFocusIn(focus) && !dynamic_cast<wxChoice*>(focus)))
            return Event_Skip;
        if (code == WXK_F4)
        {
            auto* choice = dynamic_cast<wxChoice*>(focus);
            if (!choice || dynamic_cast<wxComboBox*>(focus))
                return Event_Skip;
            OpenList(choice);
            return Event_Processed;
        }
        if (code != WXK_RETURN && code != WXK_NUMPAD_ENTER)
            return Event_Skip;
        wxDialog* dialog = PlainDialogOf(focus);
        // A focused link acts itself: it opens its address.
        if (dialog && type == wxEVT_CHAR_HOOK && KxActivateLink(focus))
            return Event_Processed;
        if (!dialog || !ConfirmsOnReturn(focus))
            return Event_Skip;
        // A completion or a field's own work queued by the keys before.
        if (wxTheApp)
            wxTheApp->ProcessPendingEvents();
        if (PlainDialogOf(focus) != dialog || !focus->IsEnabled())
            return Event_Skip;
        wxButton* button = ConfirmingButton(dialog);
        if (!button)
            return Event_Skip;
        KxPressButton(*button);
        return Event_Processed;
    }

private:
    static int PressMnemonicButton(const wxKeyEvent& key)
    {
        const wxChar letter = key.GetUnicodeKey();
        auto* target = dynamic_cast<wxWindow*>(key.GetEventObject());
        auto* dialog = dynamic_cast<wxDialog*>(target ? wxGetTopLevelParent(target) : nullptr);
        if (letter == WXK_NONE || !dialog)
            return Event_Skip;
        // What the keys before queued (a completion, a field taken as it is
        // left) runs first, as before a press by the mouse.
        if (wxTheApp)
            wxTheApp->ProcessPendingEvents();
        const auto open = std::find(wxTopLevelWindows.begin(), wxTopLevelWindows.end(), dialog);
        if (open == wxTopLevelWindows.end() || !dialog->IsShown())
            return Event_Skip;
        wxButton* button = MnemonicButton(dialog, letter);
        if (!button)
            return Event_Skip;
        KxPressButton(*button);
        return Event_Processed;
    }

    static void MakeOkTheDefault(wxEvent& event)
    {
        auto* dialog = dynamic_cast<wxDialog*>(event.GetEventObject());
        if (!dialog || !static_cast<wxShowEvent&>(event).IsShown() || dynamic_cast<CKxPropertySheet*>(dialog) ||
            dialog->GetDefaultItem())
            return;
        if (wxButton* ok = UsableButton(dialog->FindWindow(dialog->GetAffirmativeId())))
            ok->SetDefault();
    }
};

// Puts the filter in place when the toolkit starts, for every dialog of the
// program, also those not built on CKxDialog.
class CReturnPressesDefaultModule : public wxModule
{
public:
    bool OnInit() override
    {
        m_filter = new CReturnPressesDefault;
        wxEvtHandler::AddFilter(m_filter);
        return true;
    }
    void OnExit() override
    {
        wxEvtHandler::RemoveFilter(m_filter);
        delete m_filter;
        m_filter = nullptr;
    }

private:
    CReturnPressesDefault* m_filter = nullptr;
    wxDECLARE_DYNAMIC_CLASS(CReturnPressesDefaultModule);
};
} // namespace

wxIMPLEMENT_DYNAMIC_CLASS(CReturnPressesDefaultModule, wxModule);

CKxDialog::CKxDialog(int templateId, wxWindow* parent, const wxString& title, long style)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, style),
      m_templateId(templateId)
{
}

bool CKxDialog::CheckText(int controlId, CString& text, int maxLength, bool allowEmpty, const CString& missing,
                          unsigned nameId)
{
    return KxCheckText(FindWindow(controlId), text, maxLength, allowEmpty, missing, nameId);
}

bool CKxDialog::CheckText(int controlId, CString& text, int maxLength, bool allowEmpty, const CString& missing,
                          const CString& name)
{
    return KxCheckText(FindWindow(controlId), text, maxLength, allowEmpty, missing, name);
}

// ---- Choosing files and folders ------------------------------------------------

CString KxFolderOfPath(const CString& path)
{
    const size_t slash = path.find_last_of("/\\");
    if (slash == CString::npos)
        return CString();
    return path.Left(slash == 0 ? 1 : slash);
}

bool KxIsHiddenFolder(const CString& folder)
{
    for (const wxString& part : wxSplit(folder, '/', '\0'))
        if (part.length() > 1 && part[0] == '.' && part != "..")
            return true;
    return false;
}

KxBrowsePlan KxPlanBrowse(int mode, const CString& path, const CString& remembered, const CString& description,
                          const CString& extensions, const CString& defaultFolder, const CString& documents)
{
    KxBrowsePlan plan;
    if (!path.empty())
        plan.startFolder = mode == KX_BROWSE_FOLDER ? path : KxFolderOfPath(path);
    if (plan.startFolder.empty())
        plan.startFolder = remembered;
    // A program's default folder inside a hidden folder (the logbook kept
    // under ~/.local/share on a fresh home) is one the pilot cannot find again
    // in a chooser; the documents folder is.
    if (plan.startFolder.empty() && !KxIsHiddenFolder(defaultFolder))
        plan.startFolder = defaultFolder;
    if (plan.startFolder.empty())
        plan.startFolder = documents;
    if (mode == KX_BROWSE_FOLDER)
        return plan;

    plan.patternList = extensions;
    plan.patternList.Replace(",", ";*.");
    plan.proposedName = path.empty() ? "*." + plan.patternList : path;
    plan.filterName = description + " (*." + plan.patternList + ")";
    plan.filterPattern = "*." + plan.patternList;
    return plan;
}

namespace {
// The name ends with "." and the extension (any case) after at least one
// character of its own.
bool EndsWithExtension(const CString& name, const wxString& extension)
{
    const wxString dotted = "." + extension;
    return name.length() > dotted.length() && name.Right(dotted.length()).CmpNoCase(dotted) == 0;
}
} // namespace

CString KxApplyDefaultExtension(const CString& path, const CString& extensions)
{
    const CString first = extensions.BeforeFirst(',');
    if (first.empty())
        return path;
    const size_t slash = path.find_last_of('/');
    const CString folder = slash == CString::npos ? CString() : path.Left(slash + 1);
    CString name = slash == CString::npos ? path : path.Mid(slash + 1);
    const wxArrayString known = wxSplit(extensions, ',');
    for (const wxString& extension : known)
    {
        if (!EndsWithExtension(name, extension))
            continue;
        // A name typed over the proposal's name keeps the proposal's
        // extension behind its own ("flights.xlsx" typed:
        // "flights.xlsx.xlsx"): the name had its extension already.
        const CString inner = name.Left(name.length() - extension.length() - 1);
        if (EndsWithExtension(inner, extension))
            return folder + inner;
        return path;
    }
    // Whatever else follows a dot ("Flugbuch 2024.12", "fb4.txt") is part of
    // the name: the file gets its kind's extension, so the desktop opens it
    // with the program for its kind. A dot typed at the end is not doubled.
    while (!name.empty() && name.Last() == '.')
        name.RemoveLast();
    if (name.empty())
        return path + "." + first;
    return folder + name + "." + first;
}

CString KxRememberedFolder(int mode, const CString& chosen)
{
    return mode == KX_BROWSE_FOLDER ? chosen : KxFolderOfPath(chosen);
}

namespace {
KxBrowseHandler& BrowseHandler()
{
    static KxBrowseHandler handler;
    return handler;
}
} // namespace

void KxSetBrowseHandler(KxBrowseHandler handler) { BrowseHandler() = std::move(handler); }

bool BrowseForPath(int mode, const CString& key, CString& path, const CString& title, const CString& description,
                   const CString& extensions, const CString& defaultFolder, bool remember)
{
    if (BrowseHandler())
    {
        CString chosen = path;
        if (!BrowseHandler()(mode, key, chosen))
            return false;
        path = chosen;
        if (remember)
            RememberFolder(key, KxRememberedFolder(mode, chosen));
        return true;
    }
    const KxBrowsePlan plan =
        KxPlanBrowse(mode, path, RememberedFolder(key), description, extensions, defaultFolder, DocumentsFolder());
    CString chosen;
    wxWindow* const owner = ChooserOwner();
    if (mode == KX_BROWSE_FOLDER)
    {
        wxDirDialog dialog(owner, title, plan.startFolder, wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
        chosen = RunChooser(dialog, owner);
        if (chosen.empty())
            return false;
    }
    else
    {
        const long style =
            mode == KX_BROWSE_OPEN ? wxFD_OPEN | wxFD_FILE_MUST_EXIST : wxFD_SAVE | wxFD_OVERWRITE_PROMPT;
        CString proposed = HasWildcards(plan.proposedName) ? CString() : wxFileName(plan.proposedName).GetFullName();
        CString folder = plan.startFolder;
        for (;;)
        {
            wxFileDialog dialog(owner, title, folder, proposed, plan.filterName + "|" + plan.filterPattern, style);
            if (mode == KX_BROWSE_SAVE)
                AskOnlyAboutTheFinalName(dialog.GetHandle(), extensions);
            chosen = RunChooser(dialog, owner);
            if (chosen.empty())
                return false;
            if (mode != KX_BROWSE_SAVE)
                break;
            // The chooser asked before replacing the name it was given; a
            // name that its extension changes is asked for here.
            const CString named = KxApplyDefaultExtension(chosen, extensions);
            const bool replaces = named != chosen && wxFileName::Exists(named);
            chosen = named;
            if (!replaces || KxMessageBox(wxString::Format(QvChosenText(IDS_REPLACE_FILE), named),
                                          MB_YESNO | MB_ICONQUESTION) == IDYES)
                break;
            // Asked again, the name proposed as it would be stored.
            proposed = wxFileName(named).GetFullName();
            folder = KxFolderOfPath(named);
        }
    }
    path = chosen;
    if (remember)
        RememberFolder(key, KxRememberedFolder(mode, chosen));
    return true;
}

// ---- Device text lines ----------------------------------------------------

std::vector<std::string> TokenizeString(std::string text, std::string delimiters)
{
    std::vector<std::string> tokens;
    size_t start = text.find_first_not_of(delimiters);
    while (start != std::string::npos)
    {
        const size_t end = text.find_first_of(delimiters, start);
        tokens.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        start = end == std::string::npos ? end : text.find_first_not_of(delimiters, end);
    }
    return tokens;
}

void KxCloseOnOkWhen(wxDialog* dialog, std::function<bool()> accepted)
{
    dialog->Bind(
        wxEVT_BUTTON,
        [dialog, accepted = std::move(accepted)](wxCommandEvent&) {
            if (accepted())
                dialog->EndModal(wxID_OK);
        },
        wxID_OK);
}

wxSize KxTextAreaSize(wxWindow* field, int columns, int lines)
{
    const wxSize text(field->GetCharWidth() * columns, field->GetCharHeight() * lines);
    if (auto* edit = dynamic_cast<wxTextCtrl*>(field))
        return edit->GetSizeFromTextSize(text);
    return text;
}

wxStaticText* KxFixedLabel(wxWindow* parent, int id, std::initializer_list<wxString> texts)
{
    auto* label = new wxStaticText(parent, id, wxString(), wxDefaultPosition, wxDefaultSize, wxST_NO_AUTORESIZE);
    int width = 0;
    for (const wxString& text : texts)
        width = std::max(width, label->GetTextExtent(text).x);
    label->SetMinSize(wxSize(width + label->GetCharWidth(), -1));
    return label;
}

wxStaticText* KxInfoLabel(wxWindow* parent, int id, int columns, int lines)
{
    auto* label = new wxStaticText(parent, id, wxString(), wxDefaultPosition, wxDefaultSize, wxST_NO_AUTORESIZE);
    const wxSize room = KxTextAreaSize(label, columns, lines);
    label->SetMinSize(room);
    // The room's height, kept for the texts set later: a longer text makes
    // the room taller, a shorter one gives it back down to this.
    label->SetClientData(reinterpret_cast<void*>(static_cast<intptr_t>(room.y)));
    return label;
}

wxString KxWrapText(const wxWindow* window, const wxString& text, int width)
{
    if (width <= 0)
        return text;
    return KxWrapText([&](const wxString& part) { return window->GetTextExtent(part).x <= width; }, text);
}

wxString KxWrapText(const std::function<bool(const wxString&)>& fits, const wxString& text)
{
    wxString out;
    wxString line;
    const auto endLine = [&] {
        out << line << "\n";
        line.clear();
    };
    const wxArrayString paragraphs = wxSplit(text, '\n', '\0');
    for (size_t p = 0; p < paragraphs.size(); ++p)
    {
        if (p > 0)
            endLine();
        const wxArrayString words = wxSplit(paragraphs[p], ' ', '\0');
        for (size_t w = 0; w < words.size(); ++w)
        {
            wxString word = words[w];
            const wxString joined = line.empty() ? word : line + " " + word;
            if (fits(joined))
            {
                line = joined;
                continue;
            }
            if (!line.empty())
                endLine();
            // A word too wide for a line of its own: the longest head that
            // fits, cut after its last slash when it has one.
            while (!fits(word) && word.length() > 1)
            {
                size_t take = 1;
                while (take < word.length() && fits(word.Left(take + 1)))
                    ++take;
                const size_t slash = word.Left(take).find_last_of('/');
                if (slash != wxString::npos && slash > 0)
                    take = slash + 1;
                out << word.Left(take) << "\n";
                word = word.Mid(take);
            }
            line = word;
        }
    }
    out << line;
    return out;
}

void KxSetInfoText(wxStaticText* label, const wxString& text)
{
    if (!label)
        return;
    const int width = std::max(label->GetSize().x, label->GetMinSize().x);
    const wxString wrapped = width > 0 ? KxWrapText(label, text, width) : text;
    label->SetLabel(wrapped);
    // Every line shows: the label is at least as tall as its lines (the
    // window's layout then gives it the room).
    wxClientDC dc(label);
    dc.SetFont(label->GetFont());
    // The room made for the label's texts, or (a label made elsewhere) its
    // height now, which only grows.
    const void* kept = label->GetClientData();
    const int room = kept ? static_cast<int>(reinterpret_cast<intptr_t>(kept)) : label->GetMinSize().y;
    const int height = std::max(room, wrapped.empty() ? 0 : dc.GetMultiLineTextExtent(wrapped).y);
    if (height != label->GetMinSize().y)
    {
        label->SetMinSize(wxSize(label->GetMinSize().x, height));
        label->InvalidateBestSize();
    }
}

wxStaticBoxSizer* KxInfoGroup(wxWindow* parent, int groupId, int iconId, int labelId, int columns, int lines,
                              wxStaticText*& label)
{
    auto* group = new wxStaticBoxSizer(new wxStaticBox(parent, groupId, "Info"), wxHORIZONTAL);
    wxWindow* box = group->GetStaticBox();
    group->Add(new wxStaticBitmap(box, iconId, KxLoadIcon(KX_IDI_INFO, 32, 32)), 0, wxALL, 6);
    label = KxInfoLabel(box, labelId, columns, lines);
    group->Add(label, 1, wxTOP | wxBOTTOM | wxRIGHT | wxEXPAND, 6);
    return group;
}

wxButton* KxBrowseButton(wxWindow* parent, int id)
{
    auto* button = new wxButton(parent, id, "...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    const wxSize best = button->GetBestSize();
    button->SetMinSize(wxSize(std::max(best.x, best.y), -1));
    return button;
}
