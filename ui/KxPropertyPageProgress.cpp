#include "ui/KxPropertyPageProgress.h"

#include "core/text/TextChoice.h"
#include "platform/Seams.h"
#include "ui/KxMessageBox.h"
#include "ui/UiIds.h"
#include "ui/UiServices.h"

#include <wx/app.h>
#include <wx/gauge.h>
#include <wx/stattext.h>
#include <wx/thread.h>

#include <chrono>
#include <thread>

CKxPropertyPageProgress::CKxPropertyPageProgress(bool stoppable)
    : CKxPropertyPage(IDD_PROGRESS_PAGE, false),
      m_stoppable(stoppable)
{
}

CKxPropertyPageProgress::~CKxPropertyPageProgress()
{
    // A task still running is waited for: it reads the page. A box it asks
    // for meanwhile is still shown, or the task would never end.
    m_running = false;
    if (!m_worker.joinable())
        return;
    while (!m_finished)
    {
        KxServeMainThreadCalls();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    m_worker.join();
}

bool CKxPropertyPageProgress::OnInitDialog()
{
    // Template 360: status text at (32, 57) and bar at (32, 71), 314 x 8
    // dialog units each.
    const wxPoint textPos = ConvertDialogToPixels(wxPoint(32, 57));
    const wxPoint barPos = ConvertDialogToPixels(wxPoint(32, 71));
    const wxSize size = ConvertDialogToPixels(wxSize(314, 8));
    m_status = new wxStaticText(this, IDC_PROGRESS_TEXT, "Lese Datei...", textPos, wxSize(size.x, -1),
                                wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END);
    m_bar = new wxGauge(this, IDC_PROGRESS_BAR, 100, barPos, wxSize(size.x, std::max(size.y, 12)));
    SetMinSize(ConvertDialogToPixels(wxSize(379, 154)));
    Bind(wxEVT_MENU, &CKxPropertyPageProgress::OnDone, this, KX_CMD_PROGRESS_DONE);
    return true;
}

void CKxPropertyPageProgress::OnMainThread(std::function<void()> fn)
{
    if (wxIsMainThread())
        fn();
    else
        CallAfter(std::move(fn));
}

void CKxPropertyPageProgress::SetText(const CString& text)
{
    OnMainThread([this, text] {
        if (m_status)
            m_status->SetLabel(text);
    });
}

void CKxPropertyPageProgress::SetPos(int percent)
{
    const int pos = KxMapProgress(static_cast<unsigned>(percent), m_min, m_max);
    OnMainThread([this, pos] {
        if (m_bar)
            m_bar->SetValue(std::clamp(pos, 0, m_bar->GetRange()));
    });
}

void CKxPropertyPageProgress::SetStatus(const CString& text, int percent)
{
    SetText(text);
    SetPos(percent);
}

void CKxPropertyPageProgress::SetRange(int minimum, int maximum, bool reset)
{
    m_min = minimum;
    m_max = maximum;
    if (reset)
        SetPos(0);
}

int CKxPropertyPageProgress::MessageBox(const CString& text, UINT type, UINT helpId)
{
    int answer = IDCANCEL;
    KxRunOnMainThread([&] { answer = KxMessageBox(text, type, helpId); });
    return answer;
}

bool CKxPropertyPageProgress::OnSetActive()
{
    SetText(QvChosenText(IDS_INITIALIZING));
    SetPos(0);
    m_running = true;
    if (GetSheet() && GetSheet()->IsWizardMode())
        GetSheet()->EnableButtons(KX_WIZBTN_BACK | KX_WIZBTN_NEXT | KX_WIZBTN_FINISH, false);
    return true;
}

bool CKxPropertyPageProgress::Start(Task task, IKxProgressObserver* observer)
{
    if (m_worker.joinable())
        return false;
    m_task = task;
    m_observer = observer;
    m_finished = false;
    m_worker = std::thread([this] {
        const bool ok = m_task ? m_task(this, m_observer) : false;
        const int status = ok && m_running ? 0 : m_running ? 2 : 1;
        m_finished = true;
        // The result crosses to the user-interface thread as a posted command.
        wxCommandEvent done(wxEVT_MENU, KX_CMD_PROGRESS_DONE);
        done.SetInt(status);
        GetEventHandler()->AddPendingEvent(done);
    });
    return true;
}

void CKxPropertyPageProgress::Stop()
{
    if (!m_stoppable)
        return;
    m_running = false;
    if (!m_worker.joinable())
        return;
    // The windows stay painted and a box the task asks for is shown, but no
    // key or click is handled and the result is not delivered inside the
    // wait: Stop is called from the wizard's own Cancel handling.
    KxWaitForWorker([this] { return m_finished.load(); }, 5000);
}

void CKxPropertyPageProgress::OnDone(wxCommandEvent& event)
{
    if (m_worker.joinable())
        m_worker.join();
    IKxProgressObserver* observer = m_observer;
    m_task = nullptr;
    m_observer = nullptr;
    if (observer)
        observer->OnProgressDone(event.GetInt());
}
