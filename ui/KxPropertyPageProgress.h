// The wizard page on which a wizard runs its long step: a status line and a
// progress bar, a task on a worker thread that reports through IKxProgress,
// and the result handed back on the user-interface thread through
// IKxProgressObserver (0 done, 1 cancelled, 2 failed).
#pragma once

#include "core/base/KxProgress.h"
#include "ui/KxProgressDlg.h"
#include "ui/KxPropertySheet.h"

#include <atomic>
#include <thread>

class wxGauge;
class wxStaticText;

class CKxPropertyPageProgress : public CKxPropertyPage, public IKxProgress
{
public:
    using Task = bool (*)(CKxPropertyPageProgress* page, IKxProgressObserver* observer);

    explicit CKxPropertyPageProgress(bool stoppable);
    ~CKxPropertyPageProgress() override;

    // Starts the task on a worker thread; false when one is still running.
    bool Start(Task task, IKxProgressObserver* observer);
    // A stoppable page asks the task to stop and waits for it, at most
    // 5000 ms, while the windows stay painted and boxes the task asks for are
    // shown; keys and clicks wait, and the observer hears the result only
    // afterwards, never inside Stop.
    void Stop();
    bool IsCancelled() const { return !m_running; }
    bool IsBusy() const { return m_worker.joinable(); }

    void SetText(const CString& text) override;
    void SetStatus(const CString& text, int percent) override;
    void SetPos(int percent) override;
    void SetRange(int minimum, int maximum, bool reset) override;
    bool IsRunning() override { return m_running; }
    int MessageBox(const CString& text, UINT type, UINT helpId) override;

    bool OnInitDialog() override;
    bool OnSetActive() override;

    wxStaticText* GetStatusControl() const { return m_status; }
    wxGauge* GetBar() const { return m_bar; }

private:
    void OnDone(wxCommandEvent& event);
    void OnMainThread(std::function<void()> fn);

    bool m_stoppable;
    std::atomic<bool> m_running{true};
    std::atomic<int> m_min{0};
    std::atomic<int> m_max{100};
    std::thread m_worker;
    std::atomic<bool> m_finished{false};
    Task m_task = nullptr;
    IKxProgressObserver* m_observer = nullptr;
    wxStaticText* m_status = nullptr;
    wxGauge* m_bar = nullptr;
};
