#include "ui/KxProgressDlg.h"

#include "core/text/TextChoice.h"
#include "ui/UiIds.h"

#include "platform/Seams.h"
#include "ui/KxMessageBox.h"
#include "ui/KxTheme.h"
#include "ui/UiServices.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/graphics.h>
#include <wx/thread.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <chrono>
#include <cmath>
#include <exception>
#include <utility>

int KxMapProgress(unsigned percent, int minimum, int maximum)
{
    return static_cast<int>(static_cast<unsigned>(minimum) + percent * static_cast<unsigned>(maximum - minimum) / 100u);
}

wxPoint KxProgressWindowPos(const wxRect* parent, const wxRect& screen)
{
    const wxRect& area = parent && parent->width >= 400 && parent->height >= 200 ? *parent : screen;
    return wxPoint(area.x + (area.width - 400) / 2, area.y + (area.height - 200) / 2);
}

void KxGetProgressColors(KxVisualStyle style, wxColour& first, wxColour& second)
{
    switch (style)
    {
    case KxVisualStyle::Vista:
        first = wxColour(179, 210, 255);
        second = wxColour(223, 240, 255);
        return;
    case KxVisualStyle::XpZune:
        first = wxColour(81, 81, 81);
        second = wxColour(198, 198, 198);
        return;
    case KxVisualStyle::XpMetallic:
        first = wxColour(150, 148, 178);
        second = wxColour(225, 226, 236);
        return;
    case KxVisualStyle::XpHomeStead:
        first = wxColour(178, 193, 140);
        second = wxColour(234, 240, 207);
        return;
    case KxVisualStyle::Classic:
        first = KxSysColor(COLOR_ACTIVECAPTION);
        second = KxSysColor(COLOR_GRADIENTACTIVECAPTION);
        return;
    case KxVisualStyle::Windows7:
    case KxVisualStyle::XpOther: break;
    }
    first = wxColour(126, 166, 225);
    second = wxColour(203, 225, 252);
}

namespace {
// The window: its drawing, and below it the Cancel button when the task may
// be cancelled. Esc, the button, the close box and Alt+F4 ask the task to
// stop; the window ends only when the task has returned.
class CProgressWindow : public wxDialog
{
public:
    CProgressWindow(wxWindow* parent, CKxProgressDlg* owner)
        : wxDialog(parent, wxID_ANY, owner->GetTitle(), wxDefaultPosition, wxDefaultSize,
                   wxCAPTION | (owner->IsCancellable() ? wxCLOSE_BOX : 0)),
          m_owner(owner)
    {
        m_canvas = new wxWindow(this, wxID_ANY, wxDefaultPosition, wxSize(400, 200));
        m_canvas->SetMinSize(wxSize(400, 200));
        m_canvas->SetBackgroundStyle(wxBG_STYLE_PAINT);
        m_canvas->Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            wxAutoBufferedPaintDC dc(m_canvas);
            m_owner->Draw(dc);
        });
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(m_canvas, 0, wxEXPAND);
        if (owner->IsCancellable())
        {
            auto* cancel = new wxButton(this, wxID_CANCEL, QvChosenText(IDS_CANCEL));
            cancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_owner->Cancel(); });
            sizer->Add(cancel, 0, wxALIGN_RIGHT | wxALL, 8);
            SetEscapeId(wxID_CANCEL);
        }
        else
            SetEscapeId(wxID_NONE);
        SetSizerAndFit(sizer);
        if (CanSetTransparent())
            SetTransparent(220);
        Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
            if (e.GetKeyCode() == WXK_ESCAPE)
                m_owner->Cancel();
            else
                e.Skip();
        });
        // The close box and Alt+F4 ask the task to stop as Cancel does; the
        // window stays until the task has returned.
        Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& e) {
            e.Veto();
            m_owner->Cancel();
        });
        KxBringToFrontWhenShown(*this);
        Bind(wxEVT_TIMER, [this](wxTimerEvent&) { RefreshNow(); }, m_pause.GetId());
    }
    // Any other end of the modal run (a program that is ending closes every
    // modal window) asks the task to stop: the window goes with the task.
    void EndModal(int code) override
    {
        if (m_finished)
            wxDialog::EndModal(code);
        else
            m_owner->Stop();
    }
    void Finish()
    {
        m_finished = true;
        EndModal(2);
    }
    void RefreshDrawing()
    {
        m_canvas->Refresh(false);
        m_canvas->Update();
    }
    // Draws the progress anew, at most a few times a second: a task that
    // moves on in small steps would otherwise keep the window's thread
    // drawing. A request within the pause is drawn when the pause ends;
    // drawn() is called just before the drawing reads the progress.
    void RefreshSoon(std::function<void()> drawn)
    {
        m_drawn = std::move(drawn);
        const auto since = std::chrono::steady_clock::now() - m_lastDrawing;
        if (since >= kPause)
            RefreshNow();
        else if (!m_pause.IsRunning())
            m_pause.StartOnce(int(std::chrono::duration_cast<std::chrono::milliseconds>(kPause - since).count()) + 1);
    }

private:
    static constexpr std::chrono::milliseconds kPause{200};
    void RefreshNow()
    {
        m_lastDrawing = std::chrono::steady_clock::now();
        if (m_drawn)
            std::exchange(m_drawn, nullptr)();
        RefreshDrawing();
    }

    CKxProgressDlg* m_owner;
    wxWindow* m_canvas = nullptr;
    bool m_finished = false;
    std::chrono::steady_clock::time_point m_lastDrawing{};
    std::function<void()> m_drawn;
    wxTimer m_pause{this};
};
} // namespace

CKxProgressDlg::CKxProgressDlg(Task task, void* data, const wxString& title, bool cancellable)
    : m_cancellable(cancellable),
      m_task(task),
      m_data(data),
      m_title(title)
{
    KxGetProgressColors(KxGetVisualStyle(), m_color1, m_color2);
}

CKxProgressDlg::~CKxProgressDlg()
{
    Close();
    if (m_worker.joinable())
        m_worker.join();
}

int CKxProgressDlg::Run(wxWindow* parent, Task task, void* data, const wxString& title, bool cancellable,
                        const std::function<void()>& alongside)
{
    if (!wxTheApp)
        return 2;
    CKxProgressDlg progress(task, data, title, cancellable);
    return progress.RunModal(parent, alongside);
}

namespace {
// The progress whose window runs on the main thread; an inner one's run
// puts back the outer one when it ends.
CKxProgressDlg* g_current = nullptr;

// The window centred over its parent (its drawing, not the button below).
void PlaceWindow(wxDialog& window, wxWindow* parent)
{
    wxRect parentRect;
    if (parent)
        parentRect = parent->GetScreenRect();
    const int display = wxDisplay::GetFromWindow(parent ? parent : &window);
    const wxRect screen = wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetGeometry();
    const wxSize size = window.GetSize();
    window.Move(KxProgressWindowPos(parent ? &parentRect : nullptr, screen) - wxSize(size.x - 400, size.y - 200) / 2);
}
} // namespace

CKxProgressDlg* CKxProgressDlg::Current() { return g_current; }

void CKxProgressDlg::Open(wxWindow* parent)
{
    if (m_window || !wxTheApp)
        return;
    auto* window = new CProgressWindow(parent, this);
    PlaceWindow(*window, parent);
    m_window = window;
    m_open = true;
    m_othersDisabled = std::make_unique<wxWindowDisabler>(window);
    window->Show();
}

void CKxProgressDlg::Close()
{
    if (!m_open)
        return;
    m_open = false;
    m_othersDisabled.reset();
    // Deleted now, with its pacing timer: nothing of it runs later.
    delete std::exchange(m_window, nullptr);
}

bool CKxProgressDlg::IsRunning()
{
    // An open window runs no modal loop that the program's end could end
    // (see Open): the end on a signal stops the work here.
    if (m_open && m_running && KxEndingOnSignal())
        Stop();
    return m_running;
}

int CKxProgressDlg::RunModal(wxWindow* parent, const std::function<void()>& alongside)
{
    std::exception_ptr failure;
    struct CurrentRun
    {
        CKxProgressDlg* outer;
        explicit CurrentRun(CKxProgressDlg* run) : outer(g_current) { g_current = run; }
        ~CurrentRun() { g_current = outer; }
    } current(this);
    {
        CProgressWindow window(parent, this);
        PlaceWindow(window, parent);
        m_window = &window;
        // The task starts at once, beside the window coming up: its end is
        // queued to the window, whose modal run takes it however soon it comes.
        m_worker = std::thread([this, &window] {
            m_result = m_task ? m_task(this) : false;
            m_taskDone = true;
            window.CallAfter([&window] { window.Finish(); });
        });
        // What fails here reaches the caller once the task has ended: the
        // task still refers to the window.
        if (alongside)
            try
            {
                alongside();
            }
            catch (...)
            {
                failure = std::current_exception();
            }
        window.ShowModal();
        // A task that still runs may wait for a box on this thread: the
        // wait serves it, so the two never wait for each other.
        if (m_worker.joinable())
        {
            KxWaitForWorker([this] { return m_taskDone.load(); }, -1);
            m_worker.join();
        }
        m_window = nullptr;
    }
    if (failure)
        std::rethrow_exception(failure);
    if (!m_running)
        return 1;
    return m_result ? 0 : 2;
}

wxString CKxProgressDlg::GetText() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_text;
}

void CKxProgressDlg::Repaint()
{
    ++m_repaints;
    auto* window = static_cast<CProgressWindow*>(m_window);
    if (!window || m_repaintQueued.exchange(true))
        return;
    const auto refresh = [this, window] {
        window->RefreshSoon([this] {
            m_repaintQueued = false;
            ++m_drawings;
        });
    };
    // Work on the main thread beside an open window draws at once: the loop
    // it runs in (the toolkit's print loop) may run no queued call until the
    // work is done.
    if (m_open && wxIsMainThread())
        refresh();
    else
        window->CallAfter(refresh);
}

void CKxProgressDlg::SetText(const CString& text)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (text == m_text)
            return;
        m_text = text;
    }
    Repaint();
}

void CKxProgressDlg::SetPos(int percent)
{
    const int pos = KxMapProgress(static_cast<unsigned>(percent), m_min, m_max);
    if (pos == m_pos)
        return;
    m_pos = pos;
    Repaint();
}

void CKxProgressDlg::SetStatus(const CString& text, int percent)
{
    const int pos = KxMapProgress(static_cast<unsigned>(percent), m_min, m_max);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (text == m_text && pos == m_pos)
            return;
        m_text = text;
        m_pos = pos;
    }
    Repaint();
}

void CKxProgressDlg::SetRange(int minimum, int maximum, bool reset)
{
    m_min = minimum;
    m_max = maximum;
    if (reset)
        SetPos(0);
}

int CKxProgressDlg::MessageBox(const CString& text, UINT type, UINT helpId)
{
    // Asked by the task: the box is shown on the main thread while the task
    // waits, also when the window's run has just ended. The window stays: the
    // box belongs to it and stands above it (a window hidden before the
    // window manager has put it up would come back over the box).
    int answer = IDCANCEL;
    KxRunOnMainThread([&] { answer = KxMessageBox(text, type, helpId); });
    return answer;
}

void CKxProgressDlg::Cancel()
{
    if (m_cancellable)
        Stop();
}

void CKxProgressDlg::Stop()
{
    // The task is asked to stop; the window stays, still painted, until the
    // task has returned (it ends the modal run itself).
    m_running = false;
    Repaint();
}

void CKxProgressDlg::Draw(wxDC& target)
{
    wxBitmap bitmap(400, 200);
    {
        wxMemoryDC dc(bitmap);
        GradientFillRect(dc, KxRc(-5, -5, 410, 210), m_color2, m_color1, GRADIENT_FILL_RECT_V);
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
        if (gc)
        {
            gc->SetAntialiasMode(wxANTIALIAS_DEFAULT);
            const double cx = 100, cy = 100, r = 75;
            const wxColour surround(64, 64, 64);
            gc->SetBrush(gc->CreateRadialGradientBrush(cx, cy, cx, cy, r, m_color1, surround));
            gc->SetPen(*wxTRANSPARENT_PEN);
            gc->DrawEllipse(25, 25, 150, 150);
            const int pos = m_pos;
            wxGraphicsPath sector = gc->CreatePath();
            if (pos > 0)
            {
                const double start = -M_PI / 2;
                const double sweep = pos * 2 * M_PI / 100;
                sector.MoveToPoint(cx, cy);
                sector.AddArc(cx, cy, r, start, start + sweep, true);
                sector.CloseSubpath();
                gc->SetBrush(gc->CreateRadialGradientBrush(cx, cy, cx, cy, r, wxColour(255, 128, 64), surround));
                gc->FillPath(sector);
            }
            if (pos < 100)
            {
                gc->SetPen(wxPen(wxColour(100, 100, 100), 1));
                gc->SetBrush(*wxTRANSPARENT_BRUSH);
                gc->DrawEllipse(25, 25, 150, 150);
                if (pos > 0)
                    gc->StrokePath(sector);
            }
        }
        dc.SetTextForeground(*wxBLACK);
        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        dc.SetFont(KxLogFont(-16, 700));
        KxDrawText(dc, m_title, KxRc(200, 25, 375, 175), DT_WORDBREAK | DT_NOPREFIX);
        dc.SetFont(KxLogFont(-12, 400));
        KxDrawText(dc, GetText(), KxRc(200, 70, 375, 175), DT_WORDBREAK | DT_NOPREFIX);
        if (m_cancellable)
        {
            const wxString hint = m_running ? QvChosenText(IDS_PRESS_ESC_TO_ABORT) : QvChosenText(IDS_ABORTING);
            KxDrawText(dc, hint, KxRc(200, 160, 375, 175), DT_SINGLELINE | DT_NOPREFIX);
        }
    }
    target.DrawBitmap(bitmap, 0, 0);
}
