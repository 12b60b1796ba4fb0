#include "ui/KxDialog.h"

#include "core/TextChoice.h"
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
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/stdpaths.h>
#include <wx/textctrl.h>

#include <algorithm>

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
template <class Chooser> CString RunChooser(Chooser& dialog, wxWindow* owner)
{
    KxAnswerChooserAtOnce(dialog.GetHandle());
    const int answer = dialog.ShowModal();
    BackToOwner(owner);
    return answer == wxID_OK ? CString(dialog.GetPath()) : CString();
}

// Wildcards in a proposed name filter the list on Windows; the desktop's
// chooser would take them as part of the name, so they are not proposed.
bool HasWildcards(const CString& name) { return name.find_first_of("*?") != CString::npos; }
} // namespace

CKxDialog::CKxDialog(int templateId, wxWindow* parent, const wxString& title, long style)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, style),
      m_templateId(templateId)
{
}

bool CKxDialog::CheckText(int controlId, CString& text, int maxLength, bool allowEmpty, const CString& fieldName)
{
    return KxCheckText(FindWindow(controlId), text, maxLength, allowEmpty, fieldName);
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

CString KxApplyDefaultExtension(const CString& path, const CString& extensions)
{
    const CString first = extensions.BeforeFirst(',');
    if (first.empty())
        return path;
    const wxFileName name(path);
    const CString ext = name.GetExt();
    if (ext.empty())
        return path + "." + first;
    // A name typed over the proposal's name keeps the proposal's extension
    // behind its own ("flights.xlsx" typed: "flights.xlsx.xlsx"): the name
    // had its extension already.
    const CString inner = wxFileName(name.GetName()).GetExt();
    if (!inner.empty() && inner.CmpNoCase(ext) == 0)
    {
        wxArrayString known = wxSplit(extensions, ',');
        for (const wxString& candidate : known)
            if (candidate.CmpNoCase(ext) == 0)
                return path.Left(path.length() - ext.length() - 1);
    }
    return path;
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
    label->SetMinSize(KxTextAreaSize(label, columns, lines));
    return label;
}

wxString KxWrapText(const wxWindow* window, const wxString& text, int width)
{
    if (width <= 0)
        return text;
    const auto fits = [&](const wxString& part) { return window->GetTextExtent(part).x <= width; };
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
    label->SetLabel(width > 0 ? KxWrapText(label, text, width) : text);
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
