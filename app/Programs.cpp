/*
 * Starts other programs without a shell, and keeps four of the user's own in the configuration
 * with a dialog to edit them. The dialog has one set of fields for all tabs: they show
 * m_programs[m_current], TakeFields copies them into that entry and ShowFields fills them from it,
 * so a change of tab takes, moves m_current, then shows. Accept writes the entries to the
 * configuration once all of them pass. RunProgram expands the paths, splits the parameters and
 * passes on an argument list, while files that are not executable go to the desktop.
 */
#include "app/Programs.h"

#include "app/AppIds.h"
#include "core/config/KxConfig.h"
#include "core/text/TextChoice.h"
#include "core/text/Translator.h"
#include "platform/Seams.h"
#include "ui/KxDialog.h"
#include "ui/KxIconButton.h"
#include "ui/KxMessageBox.h"
#include "ui/KxResources.h"
#include "ui/DesktopOpen.h"

#include <wx/button.h>
#include <wx/config.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/iconloc.h>
#include <wx/mimetype.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <map>
#include <mutex>
#include <unistd.h>

void CProgram::Load(const CKxConfig& config, int number)
{
    // Numbers count from 1, so the dialog's entry 0 is stored under Name1, File1, Args1 and Dir1.
    // The default is empty text, and four empty texts make an unused entry.
    const std::string n = std::to_string(number);
    Name = config.GetString("Programs", "Name" + n, "");
    File = config.GetPath("Programs", "File" + n, "");
    Args = config.GetString("Programs", "Args" + n, "");
    Dir = config.GetPath("Programs", "Dir" + n, "");
}

void CProgram::Save(CKxConfig& config, int number) const
{
    const std::string n = std::to_string(number);
    config.SetString("Programs", "Name" + n, Name);
    config.SetPath("Programs", "File" + n, File);
    config.SetString("Programs", "Args" + n, Args);
    config.SetPath("Programs", "Dir" + n, Dir);
}

bool SplitProgramArguments(const wxString& text, std::vector<wxString>& args)
{
    args.clear();
    wxString current;
    // inWord, not the length of current, tells whether a word has begun: '' gives one empty
    // argument, a run of blanks none. So -a "b c" '' yields three arguments: -a, b c and an empty
    // one.
    bool inWord = false;
    wxChar quote = 0;
    for (size_t i = 0; i < text.length(); ++i)
    {
        const wxChar c = text[i];
        if (quote == '\'')
        {
            if (c == '\'')
                quote = 0;
            else
                current += c;
        }
        else if (quote == '"')
        {
            // Here a backslash escapes just a double quote, backslash, dollar or backtick. Before
            // another character it stays, so "a\nb" keeps both the backslash and the n.
            if (c == '"')
                quote = 0;
            else if (c == '\\' && i + 1 < text.length() &&
                     (text[i + 1] == '"' || text[i + 1] == '\\' || text[i + 1] == '$' || text[i + 1] == '`'))
                current += text[++i];
            else
                current += c;
        }
        else if (c == '\'' || c == '"')
        {
            quote = c;
            inWord = true;
        }
        else if (c == '\\' && i + 1 < text.length())
        {
            current += text[++i];
            inWord = true;
        }
        else if (c == ' ' || c == '\t' || c == '\n')
        {
            if (inWord)
                args.push_back(current);
            current.clear();
            inWord = false;
        }
        else
        {
            current += c;
            inWord = true;
        }
    }
    // An open quote refuses the text, yet args still holds the words finished before it: for a 'b
    // that is a.
    if (quote)
        return false;
    if (inWord)
        args.push_back(current);
    return true;
}

wxString ExpandProgramPath(const wxString& path) { return wxExpandEnvVars(path); }

bool RunProgram(wxWindow* owner, const wxString& file, const wxString& args, const wxString& folder, bool wait)
{
    const wxString path = ExpandProgramPath(file);
    const wxString dir = ExpandProgramPath(folder);
    if (path.empty() || !wxFileExists(path))
        return false;
    // wxFileExists has already refused folders, for which X_OK would mean something else.
    // Arguments, folder and wait play no part when the desktop opens the file.
    if (::access(path.fn_str(), X_OK) != 0)
        return QvOpenWithDesktop(path);
    std::vector<wxString> list;
    if (!SplitProgramArguments(args, list))
        return false;
    // argv borrows the text of path and list, so neither may change until wxExecute has been
    // called. The closing null marks its end.
    std::vector<const wxChar*> argv;
    argv.push_back(path.wc_str());
    for (const wxString& a : list)
        argv.push_back(a.wc_str());
    argv.push_back(nullptr);
    wxExecuteEnv env;
    // A folder that does not exist is no failure: the program then starts in this process's own
    // working folder.
    if (!dir.empty() && wxDirExists(dir))
        env.cwd = dir;
    (void)owner;
    // A synchronous call answers the exit code, so a program ending with 3 still counts as
    // started. The asynchronous call below answers a process id, and 0 for failure.
    if (wait)
        return wxExecute(argv.data(), wxEXEC_SYNC, nullptr, &env) != -1;
    return wxExecute(argv.data(), wxEXEC_ASYNC, nullptr, &env) > 0;
}

bool IsElevated() { return ::geteuid() == 0; }

bool HasDefaultProgramFor(const wxString& extension)
{
    // Answers, the negative ones too, are kept until the process ends, so a program installed
    // meanwhile goes unnoticed for an extension already asked. The lock covers the desktop query
    // as well as the map.
    static std::mutex lock;
    static std::map<wxString, bool> known;
    std::lock_guard<std::mutex> guard(lock);
    auto it = known.find(extension);
    if (it != known.end())
        return it->second;
    bool has = false;
    if (std::unique_ptr<wxFileType> type{wxTheMimeTypesManager->GetFileTypeFromExtension(extension)})
    {
        wxString command;
        // The file name is made up to fill the command's placeholder; nothing is opened, and an
        // empty command counts as no program.
        has = type->GetOpenCommand(&command, wxFileType::MessageParameters("x." + extension)) && !command.empty();
    }
    known[extension] = has;
    return has;
}

wxBitmap ProgramIcon(const wxString& file)
{
    const wxString ext = wxFileName(file).GetExt();
    if (!ext.empty())
    {
        if (std::unique_ptr<wxFileType> type{wxTheMimeTypesManager->GetFileTypeFromExtension(ext)})
        {
            wxIconLocation location;
            if (type->GetIcon(&location) && location.IsOk() && wxFileExists(location.GetFileName()))
            {
                wxImage image(location.GetFileName());
                if (image.IsOk())
                    return wxBitmap(image.Rescale(24, 24, wxIMAGE_QUALITY_HIGH));
            }
        }
    }
    // Reached without an extension (/usr/bin/foo), with an unknown type, or when the type's icon
    // is not an existing, readable image file.
    return KxLoadIcon(IDR_MAINFRAME, 24, 24);
}

// Dialog 207.

CDlgPrograms::CDlgPrograms(wxWindow* parent, CKxConfig& config)
    : wxDialog(parent, 207, CTranslator::GetPlainText(4482), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_config(config)
{
    for (int i = 0; i < 4; ++i)
        m_programs[i].Load(m_config, i + 1);
    wxIcon icon;
    icon.CopyFromBitmap(KxLoadIcon(IDR_MAINFRAME, 16, 16));
    SetIcon(icon);

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, 1161, CTranslator::GetText(4988)), 0, wxALL | wxEXPAND, 8);
    m_tabs = new wxNotebook(this, 1172);
    // The pages stay empty: the fields below are children of the dialog, so changing the page
    // swaps their text and not the controls.
    for (int i = 1; i <= 4; ++i)
        m_tabs->AddPage(new wxPanel(m_tabs), CTranslator::GetText(6208) + wxString::Format(" %d", i));
    top->Add(m_tabs, 0, wxLEFT | wxRIGHT | wxEXPAND, 8);

    auto* grid = new wxFlexGridSizer(2, 4, 6);
    grid->AddGrowableCol(1);
    // The program file's browse button (the folder picture) stands right
    // beside its field, and Tab reaches it from there.
    CIconButton* browse = nullptr;
    // The row with the browse button also sets browse, captured by reference, which must be
    // non-null when its handler is bound below.
    auto addRow = [&](int labelId, const wxString& label, int editId, int maxLength, bool withBrowse = false) {
        grid->Add(new wxStaticText(this, labelId, label), 0, wxALIGN_CENTER_VERTICAL);
        auto* edit = new wxTextCtrl(this, editId);
        edit->SetMaxLength(static_cast<unsigned long>(maxLength));
        if (!withBrowse)
        {
            grid->Add(edit, 1, wxEXPAND);
            return edit;
        }
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(edit, 1, wxALIGN_CENTER_VERTICAL);
        browse = new CIconButton(this, 1163, CString());
        browse->SetIcon(IDI_BROWSE);
        browse->SetIconSize(12, 12);
        row->Add(browse, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 4);
        grid->Add(row, 1, wxEXPAND);
        return edit;
    };
    m_name = addRow(1941, "Name", 1164, 20);
    m_file = addRow(1489, CTranslator::GetText(1490), 1162, 255, true);
    m_args = addRow(1942, "Parameter", 1165, 100);
    m_dir = addRow(1491, CTranslator::GetText(1492), 1166, 255);
    top->Add(grid, 0, wxALL | wxEXPAND, 8);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, wxID_CANCEL, CTranslator::GetText(6000)), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, wxID_OK, "OK"));
    top->Add(buttons, 0, wxALL | wxEXPAND, 8);
    SetSizerAndFit(top);
    SetSize(wxSize(std::max(GetSize().x, 460), GetSize().y));

    ShowFields();
    // Bound after the fields exist, because the handler uses them. The old tab's text must be
    // taken before m_current moves, or it would land in the new tab's entry.
    m_tabs->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, [this](wxBookCtrlEvent& e) {
        if (e.GetSelection() >= 0 && e.GetSelection() != m_current)
        {
            TakeFields();
            m_current = e.GetSelection();
            ShowFields();
            m_name->SetFocus();
        }
    });
    browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); });
    KxCloseOnOkWhen(this, [this] { return Accept(); });
}

void CDlgPrograms::TakeFields()
{
    m_programs[m_current].Set(m_name->GetValue(), m_file->GetValue(), m_args->GetValue(), m_dir->GetValue());
}

void CDlgPrograms::ShowFields()
{
    const CProgram& p = m_programs[m_current];
    m_name->ChangeValue(p.Name);
    m_file->ChangeValue(p.File);
    m_args->ChangeValue(p.Args);
    m_dir->ChangeValue(p.Dir);
}

void CDlgPrograms::SelectProgram(int index)
{
    if (index < 0 || index > 3 || index == m_current)
        return;
    TakeFields();
    m_current = index;
    // ChangeSelection sends no page event, so the handler above does not run and the focus stays
    // where it is.
    m_tabs->ChangeSelection(static_cast<size_t>(index));
    ShowFields();
}

void CDlgPrograms::SetFields(const wxString& name, const wxString& file, const wxString& args, const wxString& dir)
{
    // This fills the fields alone; GetProgram answers the old values until the next TakeFields.
    m_name->SetValue(name);
    m_file->SetValue(file);
    m_args->SetValue(args);
    m_dir->SetValue(dir);
}

void CDlgPrograms::OnBrowse()
{
    TakeFields();
    CString path = m_file->GetValue();
    // Any file: executables have no extension here.
    if (!BrowseForPath(0, "Programs", path, QvTextGermanUnlessEnglish(IDS_APP_SELECT_APPLICATION),
                       QvTextGermanUnlessEnglish(IDS_APP_APPLICATION_FILE), "", "/usr/bin", false))
        return;
    m_file->SetValue(path);
    // The working folder follows the chosen file, replacing what stood there: /usr/bin/foo gives
    // /usr/bin.
    m_dir->SetValue(wxPathOnly(path));
    TakeFields();
}

bool CDlgPrograms::Accept()
{
    // The open tab's latest text is still in the fields alone, and the check below reads the
    // array.
    TakeFields();
    for (int i = 0; i < 4; ++i)
    {
        const CProgram& p = m_programs[i];
        // A wholly empty entry is allowed; any other needs both name and file. Parameters alone
        // are refused, with the missing name reported first.
        if (p.IsEmpty() || (!p.Name.empty() && !p.File.empty()))
            continue;
        // Brings the refused entry's tab to the front so that the focus set below lands in its
        // field. The array is already up to date, so p keeps its values.
        SelectProgram(i);
        const bool noName = p.Name.empty();
        KxMessageBox(CTranslator::GetText(noName ? 5596 : 5594), MB_OK | MB_ICONEXCLAMATION, 0,
                     CTranslator::GetText(6099));
        (noName ? m_name : m_file)->SetFocus();
        return false;
    }
    // Saving waits until all four have passed, so a refusal leaves the configuration untouched.
    // Empty entries are written too, which clears a program the user has removed.
    for (int i = 0; i < 4; ++i)
        m_programs[i].Save(m_config, i + 1);
    return true;
}
