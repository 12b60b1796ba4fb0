// The base of the plain (single-page) dialogs, the one file and folder
// chooser of the program, and a splitter for the text lines of the
// flight-timer devices.
#pragma once

#include "platform/Types.h"

#include <wx/dialog.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

class CKxDialog : public wxDialog
{
public:
    // templateId names the dialog (its help and layout); the window is
    // created at once, its controls are added by the derived dialog.
    CKxDialog(int templateId, wxWindow* parent, const wxString& title = wxString(),
              long style = wxDEFAULT_DIALOG_STYLE);

    int GetTemplateId() const { return m_templateId; }

    // The property pages' check (KxCheckText): trims the text in place; an
    // empty text where one is required, or a text longer than maxLength, is
    // told to the user in a message box (the length message led by the
    // field's name), the control with that id gets the focus, and the answer
    // is false.
    bool CheckText(int controlId, CString& text, int maxLength, bool allowEmpty, const CString& missing,
                   unsigned nameId);
    bool CheckText(int controlId, CString& text, int maxLength, bool allowEmpty, const CString& missing,
                   const CString& name);

private:
    int m_templateId;
};

// ---- Choosing files and folders ------------------------------------------------

enum KxBrowseMode
{
    KX_BROWSE_OPEN = 0, // an existing file to open
    KX_BROWSE_SAVE = 1, // a file to save
    KX_BROWSE_FOLDER = 2, // a folder
};

// What the chooser is opened with, worked out from the arguments.
struct KxBrowsePlan
{
    CString startFolder;
    CString patternList; // "bmp;*.jpg;*.png" for "bmp,jpg,png"
    CString proposedName; // the proposed path, or "*." + pattern list
    CString filterName; // "Pictures (*.bmp;*.jpg;*.png)"
    CString filterPattern; // "*.bmp;*.jpg;*.png"
};

// The folder part of a path (without the file name and the last slash).
CString KxFolderOfPath(const CString& path);
// True when a part of the folder's path is hidden (starts with a dot).
bool KxIsHiddenFolder(const CString& folder);
// remembered: the configuration's folder for the key; documents: the user's
// documents folder. A default folder that is hidden gives way to documents.
KxBrowsePlan KxPlanBrowse(int mode, const CString& path, const CString& remembered, const CString& description,
                          const CString& extensions, const CString& defaultFolder, const CString& documents);
// In save mode a name without extension gets the first of the extensions; a
// name that has one of them twice (the chooser's proposal kept behind a typed
// name) has it once.
CString KxApplyDefaultExtension(const CString& path, const CString& extensions);
// The folder to remember for a chosen path.
CString KxRememberedFolder(int mode, const CString& chosen);

// Lets the user choose a file (mode 0 open, 1 save) or a folder (mode 2).
// path: in the proposal, out the chosen full path. key: the name under which
// the last folder is remembered ("GPX-Import", "Database", ...) in the
// configuration's section "RecentDirectories". description
// and extensions ("gpx", "bmp,jpg,png") make the file filter. With remember,
// the folder of the choice is stored. False on Cancel (path unchanged).
bool BrowseForPath(int mode, const CString& key, CString& path, const CString& title, const CString& description,
                   const CString& extensions, const CString& defaultFolder, bool remember);
// Tests answer the chooser instead of a user: the handler gets the mode, the
// key and the proposed path, and answers the choice in path (false: Cancel).
// An empty handler restores the real chooser.
using KxBrowseHandler = std::function<bool(int mode, const CString& key, CString& path)>;
void KxSetBrowseHandler(KxBrowseHandler handler);

// ---- Device text lines ----------------------------------------------------

// The maximal runs of characters not in the delimiter set, in order.
std::vector<std::string> TokenizeString(std::string text, std::string delimiters);

// A "..." button beside a field that opens a chooser: as wide as its text
// needs in the desktop's theme, never narrower than it is high.
class wxButton;
wxButton* KxBrowseButton(wxWindow* parent, int id);
// The smallest size of a field for the given number of average characters
// and lines in its own font (a note field, a text of several lines): it
// grows with the font instead of being a fixed number of pixels.
wxSize KxTextAreaSize(wxWindow* field, int columns, int lines);
// OK closes the dialog with wxID_OK once accepted() agrees (it checks and
// stores, telling the pilot what is wrong); otherwise the dialog stays open.
void KxCloseOnOkWhen(wxDialog* dialog, std::function<bool()> accepted);
class wxStaticText;
// A label as wide as the widest of the texts it may show (a code, or the
// words for a missing code): the row does not move when the text changes.
wxStaticText* KxFixedLabel(wxWindow* parent, int id, std::initializer_list<wxString> texts);
// A label for texts set while the window is open (an info line): a fixed
// room of the given characters and lines, so the window does not move.
wxStaticText* KxInfoLabel(wxWindow* parent, int id, int columns, int lines);
// Sets its text broken into lines at the label's width, so a long text
// is never cut at the window's edge; a word wider than the label (a path)
// is broken after a slash, or anywhere.
void KxSetInfoText(wxStaticText* label, const wxString& text);
// The text broken into lines no wider than width in the window's font, by
// the rule of KxSetInfoText.
wxString KxWrapText(const wxWindow* window, const wxString& text, int width);
// The same rule with the measure given: fits tells whether a line fits.
wxString KxWrapText(const std::function<bool(const wxString&)>& fits, const wxString& text);
class wxStaticBoxSizer;
// The picture of the information groups ("Info" with the information icon).
constexpr int KX_IDI_INFO = 303;
// An information group: a box "Info" (id groupId) holding the information
// icon (id iconId) beside an info label (id labelId, see KxInfoLabel),
// which is handed back in label.
wxStaticBoxSizer* KxInfoGroup(wxWindow* parent, int groupId, int iconId, int labelId, int columns, int lines,
                              wxStaticText*& label);
// Gives a text or number field (a spin control with its buttons included)
// the width of the given text in its own font, e.g. "00:00" or "0000".
template <class Field>
Field* KxFitText(Field* field, const wxString& widest)
{
    field->SetInitialSize(field->GetSizeFromTextSize(field->GetTextExtent(widest).x));
    return field;
}
