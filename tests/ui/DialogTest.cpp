#include "support/Capture.h"
#include "support/TempDir.h"
#include "support/OwnDisplay.h"
#include "support/ModalKeys.h"
#include "UiTestSupport.h"
#include "core/config/KxConfig.h"
#include "core/text/Translator.h"
#include "ui/KxDialog.h"
#include "ui/KxEdit.h"
#include "ui/KxMessageBox.h"
#include "ui/KxPropertySheet.h"
#include "ui/KxToolkitWindows.h"
#include "ui/UiServices.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/modalhook.h>
#include <wx/uiaction.h>

#include <wx/stdpaths.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <thread>

#include <gtk/gtk.h>

namespace {
struct LanguageScope
{
    int previous = CTranslator::GetLanguage();
    explicit LanguageScope(int language) { CTranslator::SetLanguage(language); }
    ~LanguageScope() { CTranslator::SetLanguage(previous); }
};
} // namespace

// Each message names its field: the empty text by what is missing, the
// too long one led by the field's label (6107, "Tail number").
TEST(CheckText, MessagesByLanguageAndLength)
{
    struct Case
    {
        int language;
        const char* text;
        int maxLength;
        bool allowEmpty;
        const char* missing;
        const char* message; // empty: accepted
    };
    const std::string fifty(50, 'x');
    const std::string fiftyOne(51, 'x');
    const Case cases[] = {
        {CTranslator::English, "   ", 255, false, "", "Tail number: The field must not be empty."},
        {CTranslator::German, "   ", 255, false, "", "Kennzeichen: Das Feld darf nicht leer sein."},
        {CTranslator::English, "", 255, false, "the name", "Please enter the name."},
        {CTranslator::German, "\t", 255, false, "den Namen", "Bitte geben Sie den Namen ein."},
        {CTranslator::English, "  ", 255, true, "the name", ""},
        {CTranslator::English, fifty.c_str(), 50, false, "", ""},
        {CTranslator::English, fiftyOne.c_str(), 50, false, "",
         "Tail number: Please do not enter more than 50 characters."},
        {CTranslator::German, fiftyOne.c_str(), 50, true, "",
         "Kennzeichen: Geben Sie bitte nicht mehr als 50 Zeichen ein."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        LanguageScope language(c.language);
        MessageBoxRecorder boxes;
        CString text = c.text;
        const bool accepted = *c.message == 0;
        EXPECT_EQ(accepted, KxCheckText(nullptr, text, c.maxLength, c.allowEmpty, c.missing, 6107));
        ASSERT_EQ(accepted ? 0u : 1u, boxes.texts.size());
        if (!accepted)
        {
            EXPECT_EQ(wxString::FromUTF8(c.message), boxes.texts[0]);
        }
        EXPECT_EQ(wxString(c.text).Trim(true).Trim(false), text); // trimmed in place
    }
}

TEST(CheckText, DialogFocusesTheControlAndTellsTheUser)
{
    LanguageScope english(CTranslator::English);
    MessageBoxRecorder boxes;
    auto* dialog = new CKxDialog(100, nullptr, "test");
    auto* first = new wxTextCtrl(dialog, 1010, "x");
    auto* name = new wxTextCtrl(dialog, 1011, "   ");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(first);
    sizer->Add(name);
    dialog->SetSizerAndFit(sizer);
    dialog->Show();
    first->SetFocus();
    Pump();

    CString text = name->GetValue();
    EXPECT_FALSE(dialog->CheckText(1011, text, 50, false, "a name", "Name"));
    EXPECT_EQ("", text);
    ASSERT_EQ(1u, boxes.texts.size());
    EXPECT_EQ("Please enter a name.", boxes.texts[0]);
    EXPECT_EQ(MB_OK, boxes.styles[0]);
    EXPECT_EQ(name, wxWindow::FindFocus());

    text = "Anna";
    EXPECT_TRUE(dialog->CheckText(1011, text, 50, false, "a name", "Name"));
    EXPECT_EQ(1u, boxes.texts.size());
    // A name too long is named by the name given where the label is not a
    // text of the table.
    text = "Annabelle";
    EXPECT_FALSE(dialog->CheckText(1011, text, 5, false, "a name", "Name"));
    ASSERT_EQ(2u, boxes.texts.size());
    EXPECT_EQ("Name: Please do not enter more than 5 characters.", boxes.texts[1]);
    EXPECT_EQ(name, wxWindow::FindFocus());
    dialog->Destroy();
    Pump();
}

TEST(CheckText, EnterInMultiLineEditMakesALineBreak)
{
    if (RanOnOwnDisplay())
        return;

    auto* dialog = new CKxDialog(101, nullptr, "enter");
    auto* note = new wxTextCtrl(dialog, 1012, "", wxDefaultPosition, wxSize(200, 80), wxTE_MULTILINE);
    auto* ok = new wxButton(dialog, wxID_OK, "OK");
    ok->SetDefault();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(note);
    sizer->Add(ok);
    dialog->SetSizerAndFit(sizer);
    bool okPressed = false;
    dialog->Bind(wxEVT_BUTTON, [&](wxCommandEvent& e) {
        if (e.GetId() == wxID_OK)
            okPressed = true;
    });
    dialog->Show();
    note->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return note->HasFocus(); }, 30000));

    wxUIActionSimulator sim;
    sim.Text("ab");
    sim.Char(WXK_RETURN);
    sim.Text("c");
    PumpUntil([&] { return note->GetValue().length() >= 4; }, 30000);
    EXPECT_EQ("ab\nc", note->GetValue());
    EXPECT_FALSE(okPressed);
    EXPECT_TRUE(dialog->IsShown());
    dialog->Destroy();
    Pump();
}

TEST(Browse, StartFolderAndFilter)
{
    // Save mode, nothing proposed, remembered or given: documents, "*.xml".
    KxBrowsePlan plan = KxPlanBrowse(KX_BROWSE_SAVE, "", "", "XML files", "xml", "", "/home/u/Documents");
    EXPECT_EQ("/home/u/Documents", plan.startFolder);
    EXPECT_EQ("*.xml", plan.proposedName);
    EXPECT_EQ("XML files (*.xml)", plan.filterName);
    EXPECT_EQ("*.xml", plan.filterPattern);

    plan = KxPlanBrowse(KX_BROWSE_OPEN, "/data/pics/a.png", "/remembered", "Pictures", "bmp,jpg,png", "/def", "/docs");
    EXPECT_EQ("/data/pics", plan.startFolder);
    EXPECT_EQ("/data/pics/a.png", plan.proposedName);
    EXPECT_EQ("Pictures (*.bmp;*.jpg;*.png)", plan.filterName);
    EXPECT_EQ("*.bmp;*.jpg;*.png", plan.filterPattern);

    EXPECT_EQ("/remembered", KxPlanBrowse(KX_BROWSE_OPEN, "", "/remembered", "", "gpx", "/def", "/docs").startFolder);
    EXPECT_EQ("/def", KxPlanBrowse(KX_BROWSE_OPEN, "", "", "", "gpx", "/def", "/docs").startFolder);
    // A default folder inside a hidden one (a fresh home's logbook folder)
    // gives way to the documents; the pilot's own choices never do.
    EXPECT_EQ("/docs",
              KxPlanBrowse(KX_BROWSE_OPEN, "", "", "", "xml", "/home/u/.local/share/Quillaven", "/docs").startFolder);
    EXPECT_EQ("/home/u/.x", KxPlanBrowse(KX_BROWSE_OPEN, "", "/home/u/.x", "", "xml", "/def", "/docs").startFolder);
    EXPECT_EQ("/home/u/.x",
              KxPlanBrowse(KX_BROWSE_OPEN, "/home/u/.x/a.xml", "", "", "xml", "/def", "/docs").startFolder);
    EXPECT_EQ("/home/u/my.logs",
              KxPlanBrowse(KX_BROWSE_OPEN, "", "", "", "xml", "/home/u/my.logs", "/docs").startFolder);
    // A bare file name has no folder part: the remembered folder is used.
    EXPECT_EQ("/remembered", KxPlanBrowse(KX_BROWSE_OPEN, "a.gpx", "/remembered", "", "gpx", "", "").startFolder);
    // Folder mode starts in the proposed folder itself.
    EXPECT_EQ("/data/backup", KxPlanBrowse(KX_BROWSE_FOLDER, "/data/backup", "/r", "", "", "", "").startFolder);

    EXPECT_EQ("/data/pics", KxRememberedFolder(KX_BROWSE_SAVE, "/data/pics/a.png"));
    EXPECT_EQ("/data/backup", KxRememberedFolder(KX_BROWSE_FOLDER, "/data/backup"));
}

// A saved file ends with its kind's extension: a name that does not end
// with it (in any case) gets it, whatever else follows a dot in the name.
TEST(Browse, ASavedNameEndsWithItsKindsExtension)
{
    const struct
    {
        const char* typed;
        const char* extensions;
        const char* saved;
    } cases[] = {
        {"/x/log", "xml", "/x/log.xml"},
        {"/x/p", "bmp,jpg,png", "/x/p.bmp"},
        {"/x/p.JPG", "bmp,jpg,png", "/x/p.JPG"},
        {"/x/log.xml", "xml", "/x/log.xml"},
        {"/x/Flugbuch.XLSX", "xlsx", "/x/Flugbuch.XLSX"},
        // A dot with something else after it is part of the name.
        {"/x/Flugbuch 2024.12", "xlsx", "/x/Flugbuch 2024.12.xlsx"},
        {"/x/fb.5", "ods", "/x/fb.5.ods"},
        {"/x/fb4.txt", "pdf", "/x/fb4.txt.pdf"},
        {"/x/log.pdf", "xml", "/x/log.pdf.xml"},
        {"/x/a.ods", "xlsx", "/x/a.ods.xlsx"},
        {"/x/track.gpx.kml", "gpx", "/x/track.gpx.kml.gpx"},
        {"/x/fbxlsx", "xlsx", "/x/fbxlsx.xlsx"},
        {"/x/.xlsx", "xlsx", "/x/.xlsx.xlsx"},
        // A dot typed at the end is not doubled.
        {"/x/fb.", "xlsx", "/x/fb.xlsx"},
        // A typed name with its extension, the proposal's kept behind it:
        // the extension once. Other doubled names stay as typed.
        {"/x/flugbuch.xlsx.xlsx", "xlsx", "/x/flugbuch.xlsx"},
        {"/x/Flugbuch.XLSX.xlsx", "xlsx", "/x/Flugbuch.XLSX"},
        {"/x/track.kml.kml", "gpx,kml", "/x/track.kml"},
        {"/x/a.ods.xlsx", "xlsx", "/x/a.ods.xlsx"},
        {"/x/a.txt.txt", "xlsx", "/x/a.txt.txt.xlsx"},
        // Only the file's name counts, not a folder's.
        {"/x.xlsx/a", "xlsx", "/x.xlsx/a.xlsx"},
        {"/x.v2/fb", "pdf", "/x.v2/fb.pdf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.saved, KxApplyDefaultExtension(wxString::FromUTF8(c.typed), c.extensions))
            << c.typed << " as " << c.extensions;
}

namespace {
// Answers the next modal chooser as a user would: the path is picked and
// OK (or Cancel) pressed, through the hook that sees every modal dialog.
class ChooserAnswer : public wxModalDialogHook
{
public:
    ChooserAnswer(const wxString& path, bool ok) : m_path(path), m_ok(ok) { Register(); }
    ~ChooserAnswer() override { Unregister(); }
    bool asked = false;

protected:
    int Enter(wxDialog* dialog) override
    {
        // A native chooser passes the hook twice (its own and the dialog's).
        if (asked)
            return wxID_NONE;
        asked = true;
        // Once the chooser is up, pick the path and press the button.
        const wxString path = m_path;
        const int answer = m_ok ? wxID_OK : wxID_CANCEL;
        wxTheApp->CallAfter([dialog, path, answer] {
            if (auto* dir = dynamic_cast<wxDirDialog*>(dialog))
                dir->SetPath(path);
            else if (auto* file = dynamic_cast<wxFileDialog*>(dialog))
            {
                // The chooser changes its folder in the background.
                file->SetPath(path);
                PumpUntil([&] { return file->GetPath() == path; }, 30000);
            }
            dialog->EndModal(answer);
        });
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}

private:
    wxString m_path;
    bool m_ok;
};
} // namespace

TEST(Browse, ChooserRemembersTheFolderUnderItsKey)
{
    TempDir dir;
    wxMkdir(dir.File("sub"));
    CKxConfig config;
    config.Init(2, 0, false, dir.File("Quillaven.config"));
    UiUseConfig(&config);

    // The folder chooser: Cancel leaves the path and stores nothing. (Its
    // OK is not driven here: the desktop's chooser reports the folder only
    // from its own button.)
    CString path = dir.File("sub");
    {
        ChooserAnswer answer(dir.Path(), false);
        EXPECT_FALSE(BrowseForPath(KX_BROWSE_FOLDER, "Backup", path, "Backup folder", "", "", "", true));
        EXPECT_TRUE(answer.asked);
        EXPECT_EQ(dir.File("sub"), path);
        EXPECT_EQ("", config.GetString("RecentDirectories", "Backup", ""));
    }
    {
        // Save mode: the extension is added and the folder remembered.
        ChooserAnswer answer(dir.File("sub/export"), true);
        CString file;
        ASSERT_TRUE(BrowseForPath(KX_BROWSE_SAVE, "XML-Export", file, "Export", "XML", "xml", "", true));
        EXPECT_EQ(dir.File("sub/export.xml"), file);
        EXPECT_EQ(dir.File("sub"), config.GetString("RecentDirectories", "XML-Export", ""));
    }
    {
        // Without remember nothing is stored.
        ChooserAnswer answer(dir.File("other.gpx"), true);
        CString gpx;
        ASSERT_TRUE(BrowseForPath(KX_BROWSE_SAVE, "GPX-Import", gpx, "Import", "GPX", "gpx", "", false));
        EXPECT_EQ(dir.File("other.gpx"), gpx);
        EXPECT_EQ("", config.GetString("RecentDirectories", "GPX-Import", ""));
    }
    UiUseConfig(nullptr);
}

namespace {
// The longest time the toolkit showed the accepting button (Save) of the
// next chooser pressed, watched from the chooser's showing on.
class AcceptPressWatch : public wxModalDialogHook
{
public:
    AcceptPressWatch() { Register(); }
    ~AcceptPressWatch() override { Unregister(); }
    double longestMs = 0;
    int presses = 0;

protected:
    int Enter(wxDialog* dialog) override
    {
        // A native chooser passes the hook twice (its own and the dialog's).
        GtkWidget* handle = dialog->GetHandle();
        GtkWidget* button = handle && GTK_IS_DIALOG(handle)
                                ? gtk_dialog_get_widget_for_response(GTK_DIALOG(handle), GTK_RESPONSE_ACCEPT)
                                : nullptr;
        if (!m_button && button)
        {
            m_button = button;
            g_signal_connect(button, "state-flags-changed", G_CALLBACK(OnStateChanged), this);
        }
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}

private:
    static void OnStateChanged(GtkWidget* button, GtkStateFlags previous, AcceptPressWatch* self)
    {
        // Shown pressed, now and before.
        const bool now = gtk_widget_get_state_flags(button) & GTK_STATE_FLAG_ACTIVE;
        const bool before = previous & GTK_STATE_FLAG_ACTIVE;
        if (now && !before)
        {
            ++self->presses;
            self->m_pressedAt = std::chrono::steady_clock::now();
        }
        else if (!now && before)
            self->longestMs =
                std::max(self->longestMs,
                         std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - self->m_pressedAt)
                             .count());
    }
    GtkWidget* m_button = nullptr;
    std::chrono::steady_clock::time_point m_pressedAt;
};
} // namespace

// A real Return (xdotool presses and lets go of the key) in the save chooser
// answers it as soon as the chooser has looked at the name, without GTK's
// quarter second of showing its Save button pressed after those checks. On
// a loaded machine the time from the key to the chooser's return holds the
// machine's delays too, so the check is on what the quarter second is made
// of: the time GTK showed Save pressed, which no other process lengthens.
TEST(Browse, ARealEnterAnswersTheSaveChooserAtOnce)
{
    if (RanOnOwnDisplay(std::string(), true))
        return;
    using Clock = std::chrono::steady_clock;
    TempDir dir;
    CKxConfig config;
    config.Init(2, 0, false, dir.File("Quillaven.config"));
    UiUseConfig(&config);
    // Return on the chooser (the proposed name taken) once the window
    // manager has made it active; Escape when it never did or Return did not
    // end it, so that the chooser ends and the checks below tell.
    std::atomic<bool> ended{false};
    const auto pressReturn = [&ended](Clock::time_point& pressed) {
        const auto until = Clock::now() + std::chrono::seconds(60);
        while (Clock::now() < until && !ended)
        {
            const std::string active = Capture("timeout 10 xdotool getactivewindow 2>/dev/null");
            if (!active.empty() &&
                Capture("timeout 10 xdotool getwindowname " + active + " 2>/dev/null") == "Export enter\n")
            {
                pressed = Clock::now();
                Capture("timeout 10 xdotool key Return 2>/dev/null");
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        while (Clock::now() < until && !ended)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (!ended)
            Capture("timeout 10 xdotool key Escape 2>/dev/null");
    };
    const CString proposed = dir.File("export.xml");
    CString file = proposed;
    Clock::time_point pressed{};
    AcceptPressWatch watch;
    std::future<void> keys = std::async(std::launch::async, [&] { pressReturn(pressed); });
    const bool saved = BrowseForPath(KX_BROWSE_SAVE, "XML-Export", file, "Export enter", "XML", "xml", "", false);
    const auto returned = Clock::now();
    ended = true;
    keys.wait();
    ASSERT_TRUE(saved) << "the chooser did not take Return";
    EXPECT_EQ(proposed, file);
    // Pressed by Return, and again after the chooser's checks of the name:
    // that press no key ends.
    EXPECT_GE(watch.presses, 2);
    EXPECT_LT(watch.longestMs, 100) << "Save was shown pressed before it answered";
    std::printf("answered %.0f ms after Return was sent; Save shown pressed %d times, %.1f ms at most\n",
                std::chrono::duration<double, std::milli>(returned - pressed).count(), watch.presses, watch.longestMs);
    UiUseConfig(nullptr);
}

TEST(Tokenize, RunsBetweenDelimiters)
{
    using V = std::vector<std::string>;
    EXPECT_EQ((V{"12", "34"}), TokenizeString("12;;34", ";"));
    EXPECT_EQ((V{}), TokenizeString("", ";"));
    EXPECT_EQ((V{}), TokenizeString(";;;", ";"));
    EXPECT_EQ((V{"a", "b", "c"}), TokenizeString(" a,b ;c;", " ,;"));
    EXPECT_EQ((V{"abc"}), TokenizeString("abc", ""));
}

// ---- Edit with cue and completing combo box ----------------------------------------

namespace {
void Focus(wxWindow* w, bool gained)
{
    wxFocusEvent event(gained ? wxEVT_SET_FOCUS : wxEVT_KILL_FOCUS, w->GetId());
    event.SetEventObject(w);
    w->GetEventHandler()->ProcessEvent(event);
}
// What the control itself shows, cue included.
wxString Shown(CKxEdit* edit) { return edit->wxTextCtrl::GetValue(); }
// Takes the frame's focus, so that the frame becoming active (whenever the
// display lets it) does not focus the control under test.
void FocusSink(wxWindow* parent)
{
    auto* sink = new wxTextCtrl(parent, wxID_ANY);
    sink->SetFocus();
}
} // namespace

TEST(CueEdit, CueShowsOnlyWhileEmptyAndNeverReachesTheCaller)
{
    TestFrame frame;
    FocusSink(frame.frame);
    auto* edit = new CKxEdit(frame.frame, 1020);
    int changes = 0;
    edit->Bind(wxEVT_TEXT, [&](wxCommandEvent& e) {
        ++changes;
        e.Skip();
    });
    edit->SetCueText("Search");
    EXPECT_TRUE(edit->IsShowingCue());
    EXPECT_EQ("Search", Shown(edit));
    EXPECT_EQ("", edit->GetValue());
    EXPECT_EQ(edit->GetCueColour(), edit->GetForegroundColour());
    EXPECT_EQ(0, changes); // showing the cue is no change of the value

    edit->SetValue("abc"); // from code: replaces the cue, normal colour
    EXPECT_FALSE(edit->IsShowingCue());
    EXPECT_EQ("abc", edit->GetValue());
    EXPECT_NE(edit->GetCueColour(), edit->GetForegroundColour());

    edit->SetValue("");
    Focus(edit, false);
    EXPECT_TRUE(edit->IsShowingCue());
    EXPECT_EQ("", edit->GetValue());

    Focus(edit, true); // the cue leaves when the user comes in
    EXPECT_EQ("", Shown(edit));
    edit->ChangeValue("   ");
    Focus(edit, false); // blanks only: the cue comes back
    EXPECT_TRUE(edit->IsShowingCue());
    EXPECT_EQ("", edit->GetValue());

    edit->SetValue(""); // ignored while the cue shows
    EXPECT_TRUE(edit->IsShowingCue());
    SendMouse(edit, wxEVT_LEFT_DOWN, 2, 2, true);
    EXPECT_FALSE(edit->IsShowingCue());
    EXPECT_EQ("", Shown(edit));

    // A value equal to the cue text is still a value.
    edit->SetValue("");
    Focus(edit, false);
    edit->SetValue("Search");
    EXPECT_EQ("Search", edit->GetValue());

    edit->SetValue("");
    edit->SetCueText("");
    Focus(edit, false);
    EXPECT_FALSE(edit->IsShowingCue());
}

TEST(ComboBox, CompletionSelection)
{
    // Caret at the end of the typed text: the completed rest is highlighted.
    KxEditSelection s = KxCompletionSelection(1, 5, KxEditSelection{1, 1});
    EXPECT_EQ(1, s.from);
    EXPECT_EQ(5, s.to);
    s = KxCompletionSelection(3, 5, KxEditSelection{-1, -1});
    EXPECT_EQ(3, s.from);
    // Typing inside the text keeps the caret where it was.
    s = KxCompletionSelection(4, 8, KxEditSelection{2, 2});
    EXPECT_EQ(2, s.from);
    EXPECT_EQ(2, s.to);
}

TEST(ComboBox, ItemDataAndCompletion)
{
    if (RanOnOwnDisplay())
        return;
    TestFrame frame;
    FocusSink(frame.frame);
    auto* plain = new CKxComboBox(false);
    plain->Create(frame.frame, 1030, wxDefaultPosition, wxDefaultSize, wxCB_DROPDOWN | wxCB_SORT);
    plain->AddItem(7, "Zulu");
    plain->AddItem(3, "Alpha");
    EXPECT_EQ("Alpha", plain->GetString(0)); // sorted box
    EXPECT_EQ(-1, plain->GetSelectedItemData());
    plain->SelectItemData(7);
    EXPECT_EQ(7, plain->GetSelectedItemData());
    EXPECT_EQ("Zulu", plain->GetStringSelection());
    plain->SelectItemData(99); // no entry carries it: no change
    EXPECT_EQ(7, plain->GetSelectedItemData());

    auto* combo = new CKxComboBox(true);
    combo->Create(frame.frame, 1031);
    combo->AddItem(1, "Alpha");
    combo->AddItem(2, "Beta");

    // Typing "a": the typed letter stays as typed, "lpha" is proposed and
    // highlighted.
    SendKeyDown(combo, 'A');
    combo->WriteText("a");
    Pump();
    EXPECT_EQ("alpha", combo->GetValue());
    long from = 0;
    long to = 0;
    combo->GetSelection(&from, &to);
    EXPECT_EQ(1, from);
    EXPECT_EQ(5, to);

    // Backspace removes the highlighted rest without completing again.
    SendKeyDown(combo, WXK_BACK);
    combo->Remove(1, 5);
    Pump();
    EXPECT_EQ("a", combo->GetValue());

    // Nothing matches: the typed text stays.
    SendKeyDown(combo, 'X');
    combo->SetInsertionPointEnd();
    combo->WriteText("x");
    Pump();
    EXPECT_EQ("ax", combo->GetValue());

    // The same with real keys; a text that is an entry selects it.
    combo->ChangeValue("");
    combo->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return combo->HasFocus(); }, 30000));
    wxUIActionSimulator sim;
    sim.Char('B', wxMOD_SHIFT);
    ASSERT_TRUE(PumpUntil([&] { return combo->GetValue() == "Beta"; }, 30000)) << combo->GetValue();
    combo->GetSelection(&from, &to);
    EXPECT_EQ(1, from);
    EXPECT_EQ(4, to);
    EXPECT_EQ(2, combo->GetSelectedItemData());
    sim.Char(WXK_BACK);
    ASSERT_TRUE(PumpUntil([&] { return combo->GetValue() == "B"; }, 30000)) << combo->GetValue();
    sim.Char('E', wxMOD_SHIFT);
    sim.Char(' ');
    sim.Char('x');
    ASSERT_TRUE(PumpUntil([&] { return combo->GetValue() == "BE x"; }, 30000)) << combo->GetValue();

    // Deferred texts: offered for completion at once, in the list once the
    // box has the focus, a text appended meanwhile after them.
    auto* late = new CKxComboBox(true);
    late->Create(frame.frame, 1032);
    late->SetDeferredTexts({"Anna Pilot", "Bert Crew"});
    late->AppendText("Carl New");
    EXPECT_EQ(0u, late->GetCount());
    EXPECT_EQ(late->GetTexts(), (std::vector<wxString>{"Anna Pilot", "Bert Crew", "Carl New"}));
    late->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return late->GetCount() == 3; }, 30000));
    EXPECT_EQ("Carl New", late->GetString(2));
    sim.Char('c');
    ASSERT_TRUE(PumpUntil([&] { return late->GetValue() == "carl New"; }, 30000)) << late->GetValue();
    late->AppendText("Dora");
    EXPECT_EQ(4u, late->GetCount());

    // More texts than a list takes: all completed from, never all in the
    // list; F4 lists the first of those that begin with the typed text.
    std::vector<CString> many;
    for (int i = 0; i < 1000; ++i)
        many.push_back(wxString::Format("%s %03d", i % 2 ? "Rundflug" : "Schulung", i));
    auto* big = new CKxComboBox(true);
    big->Create(frame.frame, 1033);
    big->SetDeferredTexts(many);
    big->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return big->HasFocus(); }, 30000));
    sim.Char('r');
    sim.Char('u');
    ASSERT_TRUE(PumpUntil([&] { return big->GetValue() == "rundflug 001"; }, 30000)) << big->GetValue();
    EXPECT_EQ(0u, big->GetCount());
    sim.Char(WXK_F4);
    ASSERT_TRUE(PumpUntil([&] { return big->GetCount() > 0; }, 30000));
    EXPECT_EQ(CKxComboBox::ListedAtMost, big->GetCount());
    EXPECT_EQ("Rundflug 001", big->GetString(0));
    EXPECT_EQ("Rundflug 399", big->GetString(big->GetCount() - 1));
    EXPECT_EQ("rundflug 001", big->GetValue());
    big->Dismiss();
}

// A list box with an edit field is one stop for Tab: Tab from its text
// reaches the next field, Shift+Tab from there comes back to the text, and
// F4 and Alt+Down open the list from the text. Real keys.
TEST(ComboBox, OneTabStopAndTheKeysOpenTheList)
{
    if (RanOnOwnDisplay())
        return;
    TestFrame frame;
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* combo = new CKxComboBox(true);
    combo->Create(frame.frame, 1040);
    combo->AddItem(1, "Alpha");
    combo->AddItem(2, "Beta");
    auto* next = new wxTextCtrl(frame.frame, 1041, "");
    sizer->Add(combo);
    sizer->Add(next);
    frame->SetSizer(sizer);
    frame->Layout();
    int opened = 0;
    combo->Bind(wxEVT_COMBOBOX_DROPDOWN, [&](wxCommandEvent& e) {
        ++opened;
        e.Skip();
    });
    frame->Raise();
    combo->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return combo->HasFocus(); }, 30000));
    wxUIActionSimulator sim;
    sim.Char(WXK_TAB);
    EXPECT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == next; }, 10000)) << "one Tab stays in the box";
    sim.Char(WXK_TAB, wxMOD_SHIFT);
    ASSERT_TRUE(PumpUntil([&] { return combo->HasFocus(); }, 30000)) << "Shift+Tab did not come back";
    const struct
    {
        const char* what;
        int key;
        int modifiers;
    } keys[] = {{"F4", WXK_F4, wxMOD_NONE}, {"Alt+Down", WXK_DOWN, wxMOD_ALT}};
    for (const auto& k : keys)
    {
        const int before = opened;
        sim.Char(k.key, k.modifiers);
        EXPECT_TRUE(PumpUntil([&] { return opened > before; }, 10000)) << k.what << " did not open the list";
        combo->Dismiss();
        Pump();
        combo->SetFocus();
        ASSERT_TRUE(PumpUntil([&] { return combo->HasFocus(); }, 30000));
    }
}

// In a plain dialog Return on a focused check box presses the default
// button (the one set so, else OK) instead of toggling the box; Space ticks
// it. Real keys.
TEST(CheckBox, ReturnPressesTheDefaultButtonAndSpaceTicks)
{
    if (RanOnOwnDisplay(std::string(), true))
        return;
    for (const bool defaultSet : {false, true})
    {
        SCOPED_TRACE(defaultSet ? "OK set as the default" : "OK and Cancel as they are");
        wxDialog dialog(nullptr, wxID_ANY, "return on a box");
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        auto* box = new wxCheckBox(&dialog, wxID_ANY, "Crew");
        sizer->Add(box);
        auto* buttons = new wxStdDialogButtonSizer();
        auto* ok = new wxButton(&dialog, wxID_OK, "OK");
        buttons->AddButton(ok);
        buttons->AddButton(new wxButton(&dialog, wxID_CANCEL, "Cancel"));
        buttons->Realize();
        if (defaultSet)
            ok->SetDefault();
        sizer->Add(buttons);
        dialog.SetSizerAndFit(sizer);
        bool tickedAtOk = false;
        ok->Bind(wxEVT_BUTTON, [&](wxCommandEvent& e) {
            tickedAtOk = box->GetValue();
            e.Skip();
        });
        EXPECT_EQ(wxID_OK, ShowModalPressing(dialog, "return on a box", "space Return"));
        EXPECT_TRUE(box->GetValue()) << "Return unticked the box";
        EXPECT_TRUE(tickedAtOk);
    }
}

// A plain dialog shown without a default button gets its OK button (its
// affirmative one) as the default; a default set by the dialog stays, and a
// disabled or hidden OK is made none.
TEST(DefaultButton, ADialogShownWithoutOneGetsItsOk)
{
    const struct
    {
        const char* what;
        std::function<void(wxDialog&, wxButton& ok, wxButton& cancel)> set;
        const char* expected; // the default's label once shown, "" for none
    } cases[] = {
        {"OK and Cancel as they are", [](wxDialog&, wxButton&, wxButton&) {}, "OK"},
        {"Cancel set as the default", [](wxDialog&, wxButton&, wxButton& cancel) { cancel.SetDefault(); }, "Cancel"},
        {"a disabled OK", [](wxDialog&, wxButton& ok, wxButton&) { ok.Disable(); }, ""},
        {"a hidden OK", [](wxDialog&, wxButton& ok, wxButton&) { ok.Hide(); }, ""},
        {"Cancel as the affirmative button",
         [](wxDialog& dialog, wxButton&, wxButton&) { dialog.SetAffirmativeId(wxID_CANCEL); }, "Cancel"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        wxDialog dialog(nullptr, wxID_ANY, "default button");
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(new wxTextCtrl(&dialog, wxID_ANY, "Name"));
        auto* buttons = new wxStdDialogButtonSizer();
        auto* ok = new wxButton(&dialog, wxID_OK, "OK");
        auto* cancel = new wxButton(&dialog, wxID_CANCEL, "Cancel");
        buttons->AddButton(ok);
        buttons->AddButton(cancel);
        buttons->Realize();
        sizer->Add(buttons);
        dialog.SetSizerAndFit(sizer);
        // Built without a default: only a case that sets one has it.
        ASSERT_EQ(dialog.GetDefaultItem(), nullptr);
        c.set(dialog, *ok, *cancel);
        dialog.Show();
        ASSERT_TRUE(PumpUntil([&] { return dialog.IsShownOnScreen(); }));
        Pump();
        auto* chosen = dynamic_cast<wxButton*>(dialog.GetDefaultItem());
        EXPECT_EQ(chosen ? chosen->GetLabel() : wxString(), wxString(c.expected));
        dialog.Hide();
    }
}

namespace {
// Answers every message dialog as a user would press one of its buttons (or
// close it: wxID_CANCEL), and notes what the dialog looked like.
class MessageAnswer : public wxModalDialogHook
{
public:
    MessageAnswer() { Register(); }
    ~MessageAnswer() override { Unregister(); }
    int answer = wxID_OK;
    int shown = 0;
    bool onMain = false;
    long style = 0;
    wxString yes, no, ok, cancel;

protected:
    int Enter(wxDialog* dialog) override
    {
        ++shown;
        onMain = wxIsMainThread();
        if (auto* box = dynamic_cast<wxMessageDialogBase*>(dialog))
        {
            style = box->GetMessageDialogStyle();
            yes = box->GetYesLabel();
            no = box->GetNoLabel();
            ok = box->GetOKLabel();
            cancel = box->GetCancelLabel();
        }
        return answer;
    }
    void Exit(wxDialog*) override {}
};
} // namespace

TEST(MessageBoxHandler, StylesAndAnswersBothWays)
{
    LanguageScope german(0);
    KxInstallMessageBoxHandler();
    MessageAnswer dialog;
    constexpr long buttons = wxOK | wxCANCEL | wxYES_NO | wxNO_DEFAULT | wxCANCEL_DEFAULT | wxICON_MASK;
    struct Case
    {
        long style;
        int pressed;
        long dialogStyle;
        int answer;
    };
    const Case cases[] = {
        {MB_OK, wxID_OK, wxOK, IDOK},
        // One button: nothing else to make the default; closing is "OK".
        {MB_OK | MB_ICONINFORMATION | MB_DEFBUTTON2, wxID_CANCEL, wxOK | wxICON_INFORMATION, IDOK},
        {MB_OKCANCEL | MB_ICONWARNING | MB_DEFBUTTON2, wxID_OK, wxOK | wxCANCEL | wxCANCEL_DEFAULT | wxICON_WARNING,
         IDOK},
        {MB_OKCANCEL, wxID_CANCEL, wxOK | wxCANCEL, IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION, wxID_YES, wxYES_NO | wxICON_QUESTION, IDYES},
        // A question closed without an answer is a "No", never a Cancel it
        // does not have.
        {MB_YESNO | MB_DEFBUTTON2, wxID_CANCEL, wxYES_NO | wxNO_DEFAULT, IDNO},
        // ... or a "Yes" where the caller says that "Yes" changes nothing.
        {MB_YESNO | MB_ESCAPEYES, wxID_CANCEL, wxYES_NO, IDYES},
        {MB_YESNO | MB_ESCAPEYES, wxID_NO, wxYES_NO, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON2, wxID_NO, wxYES_NO | wxCANCEL | wxNO_DEFAULT, IDNO},
        {MB_YESNOCANCEL | MB_ICONERROR | MB_DEFBUTTON3, wxID_CANCEL,
         wxYES_NO | wxCANCEL | wxCANCEL_DEFAULT | wxICON_ERROR, IDCANCEL},
        {MB_RETRYCANCEL, wxID_OK, wxOK | wxCANCEL, IDRETRY},
        {MB_RETRYCANCEL, wxID_CANCEL, wxOK | wxCANCEL, IDCANCEL},
        {MB_ABORTRETRYIGNORE, wxID_YES, wxYES_NO | wxCANCEL, IDABORT},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, wxID_NO, wxYES_NO | wxCANCEL | wxNO_DEFAULT, IDRETRY},
        {MB_ABORTRETRYIGNORE, wxID_CANCEL, wxYES_NO | wxCANCEL, IDIGNORE},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "style 0x" << std::hex << c.style << " pressed " << std::dec << c.pressed);
        dialog.answer = c.pressed;
        EXPECT_EQ(c.answer, KxMessageBox("Text", c.style));
        EXPECT_EQ(c.dialogStyle, dialog.style & buttons);
        if ((c.style & MB_TYPEMASK) == MB_RETRYCANCEL)
        {
            EXPECT_TRUE(dialog.ok.Contains("Wiederholen"));
        }
        if ((c.style & MB_TYPEMASK) == MB_ABORTRETRYIGNORE)
        {
            EXPECT_TRUE(dialog.yes.Contains("Abbrechen"));
            EXPECT_TRUE(dialog.no.Contains("Wiederholen"));
            EXPECT_TRUE(dialog.cancel.Contains("Ignorieren"));
        }
    }
    EXPECT_EQ(static_cast<int>(std::size(cases)), dialog.shown);

    // Asked from a worker: shown on the main thread while the worker waits.
    dialog.answer = wxID_NO;
    int answer = 0;
    std::thread worker([&] { answer = KxMessageBox("Weiter?", MB_YESNO); });
    EXPECT_TRUE(PumpUntil([&] { return answer != 0; }));
    worker.join();
    EXPECT_EQ(IDNO, answer);
    EXPECT_TRUE(dialog.onMain);
    KxSetMessageBoxHandler({});
}

// A box shown over a window that the window manager has not put on the
// screen yet (shown by the program, not mapped) was one the manager knew no
// owner for: a click on the owner would bring it over the box. Once the owner
// is on the screen the manager is told the box's owner again: after a click
// on the owner the box stays above it, and it keeps the keys' answer.
TEST(MessageBoxOwner, ABoxShownBeforeItsOwnerIsOnTheScreenStaysAboveItAfterAClick)
{
    if (RanOnOwnDisplay(std::string(), true))
        return;
    auto* owner = new wxFrame(nullptr, wxID_ANY, "Owner before the box", wxPoint(60, 60), wxSize(900, 700));
    owner->Show();
    ASSERT_FALSE(KxToolkitWindowOnScreen(owner->GetHandle())) << "the owner is on the screen already";
    const auto run = [](const std::string& command) { return Capture(command); };
    const auto find = [&](const std::string& name) {
        std::string id;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (id.empty() && std::chrono::steady_clock::now() < until)
        {
            const std::vector<std::string> ids = SearchWindows(std::string(), "--onlyvisible --name '^" + name + "$'");
            id = ids.empty() ? std::string() : ids.front();
            if (id.empty())
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return id;
    };
    std::atomic<bool> ended{false};
    bool stackedAbove = false, stayedAbove = false, caughtUp = false;
    std::future<void> checks = std::async(std::launch::async, [&] {
        const std::string box = find("Box before its owner"), frame = find("Owner before the box");
        if (box.empty() || frame.empty())
            return;
        const auto above = [&] {
            const std::string stack = run("timeout 10 xprop -root _NET_CLIENT_LIST_STACKING 2>/dev/null");
            char boxId[32], frameId[32];
            std::snprintf(boxId, sizeof boxId, "0x%lx", std::stoul(box));
            std::snprintf(frameId, sizeof frameId, "0x%lx", std::stoul(frame));
            const size_t b = stack.find(boxId), f = stack.find(frameId);
            return b != std::string::npos && f != std::string::npos && b > f;
        };
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!(stackedAbove = above()) && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // A click on the owner's inside, away from the box.
        run("timeout 10 xdotool mousemove --window " + frame + " 40 600 click 1 2>/dev/null");
        caughtUp = WindowManagerCaughtUp(run);
        stayedAbove = above();
        run("timeout 10 xdotool windowactivate --sync " + box + " key Return 2>/dev/null");
        const auto closing = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!ended && std::chrono::steady_clock::now() < closing)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (!ended)
            run("timeout 10 xdotool key Escape 2>/dev/null");
    });
    wxTimer bound;
    bound.Bind(wxEVT_TIMER, [](wxTimerEvent&) {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog && dialog->IsModal())
                dialog->EndModal(wxID_CANCEL);
    });
    bound.StartOnce(180000);
    KxShowMessageDialog(owner, "Shown before its owner was on the screen.", "Box before its owner", MB_OK);
    ended = true;
    bound.Stop();
    checks.wait();
    EXPECT_TRUE(stackedAbove) << "the box never stood above its owner";
    EXPECT_TRUE(caughtUp) << "the window manager does not answer";
    EXPECT_TRUE(stayedAbove) << "the click brought the owner over the box";
    owner->Destroy();
    wxTheApp->ProcessPendingEvents();
}
