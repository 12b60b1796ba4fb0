// The modal progress window: a long task runs on a worker thread while this
// semi-transparent window, titled by the task, shows a 400 x 200 drawing of a
// circular progress indicator, the title, a status line and (when the task
// may be cancelled) an Esc hint above a Cancel button. The task reports through IKxProgress; the window is repainted on
// the main thread through queued calls, so the worker never waits for it
// except while a message box it asked for is up.
#pragma once

#include "core/base/KxProgress.h"
#include "ui/KxRect.h"

#include <wx/colour.h>
#include <wx/string.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class wxDialog;
class wxWindow;
enum class KxVisualStyle;

class IKxProgressDlg : public IKxProgress
{
public:
    // The context pointer given to Run.
    virtual void* GetData() = 0;

protected:
    ~IKxProgressDlg() = default;
};

// How a wizard hears that its task ended: 0 done, 1 cancelled, 2 failed.
class IKxProgressObserver
{
public:
    virtual void OnProgressDone(int status) = 0;

protected:
    ~IKxProgressObserver() = default;
};

// A percentage mapped into the range: min + p * (max - min) / 100 in
// unsigned arithmetic.
int KxMapProgress(unsigned percent, int minimum, int maximum);
// The popup's place: centred in the parent's rectangle, or on the screen
// when there is no parent or it is smaller than 400 x 200.
wxPoint KxProgressWindowPos(const wxRect* parent, const wxRect& screen);
// The gradient pair of the visual style (colour 1, colour 2).
void KxGetProgressColors(KxVisualStyle style, wxColour& first, wxColour& second);

class CKxProgressDlg : public IKxProgressDlg
{
public:
    using Task = bool (*)(IKxProgressDlg* progress);

    // Runs the task on a worker thread behind the modal popup and answers
    // 0 when it returned true, 1 when the user cancelled, 2 when it failed.
    // The popup cannot fail to appear here; when no application object
    // exists the task is not run and the answer is 2. Work the task needs
    // from the main thread (alongside) runs there once the task has
    // started, before the popup shows; the task may wait for it.
    static int Run(wxWindow* parent, Task task, void* data, const wxString& title, bool cancellable,
                   const std::function<void()>& alongside = {});

    // The progress whose window runs now on the main thread (the innermost
    // one), or null: what a test watches while the task goes on.
    static CKxProgressDlg* Current();
    // The object alone, without window (its operations then only keep state).
    CKxProgressDlg(Task task, void* data, const wxString& title, bool cancellable);
    virtual ~CKxProgressDlg();

    // For work that runs on the main thread in a loop that is not the
    // window's own (the toolkit's print loop, which asks for one page after
    // the other): Open shows the window over parent at once, and the other
    // windows take no input until Close (or the object's end) takes it
    // away. The work asks IsRunning() between its steps and reports through
    // SetStatus, which draws at once; Esc and Cancel stop it, and so does
    // the program's end on a signal, which cannot end a window that runs no
    // loop of its own.
    void Open(wxWindow* parent);
    void Close();

    void SetText(const CString& text) override;
    void SetStatus(const CString& text, int percent) override;
    void SetPos(int percent) override;
    void SetRange(int minimum, int maximum, bool reset) override;
    bool IsRunning() override;
    int MessageBox(const CString& text, UINT type, UINT helpId) override;
    void* GetData() override { return m_data; }

    // State, for the window and for tests.
    int GetPos() const { return m_pos; }
    wxString GetText() const;
    const wxString& GetTitle() const { return m_title; }
    bool IsCancellable() const { return m_cancellable; }
    // Times a repaint was asked for.
    int GetRepaintCount() const { return m_repaints; }
    // Times the progress had its window drawn anew; the drawings the window
    // manager or the X server cause (mapping, uncovering) are not counted.
    int GetDrawCount() const { return m_drawings; }
    // Esc: asks the task to stop (only when cancellable).
    void Cancel();
    // Asks the task to stop whether cancellable or not (the program ends).
    void Stop();
    const wxColour& GetColor1() const { return m_color1; }
    const wxColour& GetColor2() const { return m_color2; }
    // Draws the whole popup (400 x 200).
    void Draw(class wxDC& dc);

private:
    void Repaint();
    int RunModal(wxWindow* parent, const std::function<void()>& alongside);

    wxDialog* m_window = nullptr;
    // Shown by Open, with the other windows' input taken away.
    bool m_open = false;
    std::unique_ptr<class wxWindowDisabler> m_othersDisabled;
    std::atomic<bool> m_result{true};
    std::atomic<bool> m_taskDone{false};
    bool m_cancellable;
    std::thread m_worker;
    Task m_task;
    void* m_data;
    mutable std::mutex m_mutex;
    wxString m_text;
    std::atomic<int> m_pos{0};
    std::atomic<int> m_min{0};
    std::atomic<int> m_max{100};
    wxString m_title;
    std::atomic<bool> m_running{true};
    std::atomic<bool> m_repaintQueued{false};
    std::atomic<int> m_repaints{0};
    std::atomic<int> m_drawings{0};
    wxColour m_color1, m_color2;
};
