// Other programs: the user's four programs of the toolbar and their dialog,
// and the one way the program starts another program (argv, no shell).
#pragma once

#include <wx/bitmap.h>
#include <wx/dialog.h>
#include <wx/string.h>

#include <vector>

class CKxConfig;
class wxTextCtrl;
class wxNotebook;
class wxBookCtrlEvent;

// One user program, section "Programs", keys "Name%d", "File%d", "Args%d", "Dir%d".
struct CProgram
{
    wxString Name;
    wxString File;
    wxString Args;
    wxString Dir;

    void Load(const CKxConfig& config, int number);
    void Save(CKxConfig& config, int number) const;
    void Set(const wxString& name, const wxString& file, const wxString& args, const wxString& dir)
    {
        Name = name;
        File = file;
        Args = args;
        Dir = dir;
    }
    bool IsEmpty() const { return Name.empty() && File.empty() && Args.empty() && Dir.empty(); }
};

// Splits parameters the way a shell would quote them ('...', "...", \x),
// without running a shell; false on an unterminated quote.
bool SplitProgramArguments(const wxString& text, std::vector<wxString>& args);
// Environment variables ($HOME, ${HOME}) expanded in a file or folder text.
wxString ExpandProgramPath(const wxString& path);
// Starts file with the arguments in the folder: an executable file directly
// (argv form), any other file with the desktop's default program. With wait
// the call returns when the program has ended, the windows painted meanwhile.
// False when it could not be started.
bool RunProgram(wxWindow* owner, const wxString& file, const wxString& args, const wxString& folder, bool wait);
// Whether the program runs with administrator rights (effective user root).
bool IsElevated();
// Whether the desktop has a program that opens files of the extension.
bool HasDefaultProgramFor(const wxString& extension);
// The button picture of a program file: its file type's icon from the
// desktop, else the program's icon 128.
wxBitmap ProgramIcon(const wxString& file);

// Dialog 207: the four programs on four tabs.
class CDlgPrograms : public wxDialog
{
public:
    CDlgPrograms(wxWindow* parent, CKxConfig& config);

    // For the tests: the program shown on a tab and the edits' contents.
    int GetCurrentIndex() const { return m_current; }
    void SelectProgram(int index);
    void SetFields(const wxString& name, const wxString& file, const wxString& args, const wxString& dir);
    const CProgram& GetProgram(int index) const { return m_programs[index]; }
    // OK: checks and stores; false (dialog kept open) on a refusal, with the
    // message shown.
    bool Accept();

private:
    void TakeFields();
    void ShowFields();
    void OnBrowse();

    CKxConfig& m_config;
    CProgram m_programs[4];
    int m_current = 0;
    wxNotebook* m_tabs = nullptr;
    wxTextCtrl* m_name = nullptr;
    wxTextCtrl* m_file = nullptr;
    wxTextCtrl* m_args = nullptr;
    wxTextCtrl* m_dir = nullptr;
};
