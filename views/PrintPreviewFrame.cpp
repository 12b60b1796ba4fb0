/*
 * Shows a report's pages in a frame of its own and lets the user page, zoom and print. Run creates
 * the frame on the heap, and the frame destroys itself when it is closed. Toolbar buttons and zoom
 * menu items both end in RunCommand, which changes the page or zoom and has UpdateCanvas resize
 * and repaint the canvas. Idle events lay out the remaining pages in slices, sharing the caller's
 * document with painting, so that document must outlive the frame.
 */
#include "views/PrintPreviewFrame.h"

#include "core/text/TextChoice.h"
#include "core/text/Translator.h"
#include "platform/Seams.h"
#include "ui/KxEvents.h"
#include "ui/KxResources.h"
#include "views/ViewIds.h"
#include "ui/UiIds.h"
#include "ui/KxToolBar.h"
#include "ui/UiServices.h"
#include "views/ReportPrinting.h"
#include "views/ViewHost.h"
#include "views/report/Report.h"

#include <wx/dcclient.h>
#include <wx/utils.h>
#include <wx/evtloop.h>
#include <memory>
#include <wx/menu.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>

bool QvPrintReportPages(const QvReport::Document& document, const wxString& title, int first, int last, bool prompt,
                        wxWindow* parent, bool* stopped);

namespace {
// The page movement ids must stay consecutive, because range tests from ID_FIRST_PAGE to
// ID_LAST_PAGE pick them out. ID_ZOOM_FIRST starts a run of ZoomSteps ids: 33050 + 3 = 33053
// selects zoom index 3.
enum
{
    ID_PREVIEW_TOOLBAR = 1002,
    ID_FIRST_PAGE = 32836,
    ID_PREVIOUS_PAGE = 32837,
    ID_NEXT_PAGE = 32838,
    ID_LAST_PAGE = 32839,
    ID_PREVIEW_CLOSE = 32840,
    ID_ZOOM = 32841,
    ID_PREVIEW_PRINT = 32842,
    ID_ZOOM_FIRST = 33050,
};
// Values from 100 up are percentages; 1 and 2 are markers that GetScale turns into page width and
// whole page. The order must match the zoom menu, and the stored setting is an index into this
// table.
const int kZoomValues[CPrintPreviewFrame::ZoomSteps] = {400, 200, 100, 1, 2};
constexpr double kScreenPerPoint = 96.0 / 72.0;
} // namespace

CPrintPreviewFrame::CPrintPreviewFrame(QvReport::Document& document, bool* openFlag)
    : m_openFlag(openFlag),
      m_document(document)
{
    // The stored value indexes kZoomValues, so anything outside 0 to 4 falls back to 4, the whole
    // page.
    m_zoomIndex = UiConfigGetInt("General", "Zoom", 4);
    if (m_zoomIndex < 0 || m_zoomIndex >= ZoomSteps)
        m_zoomIndex = 4;
    if (m_openFlag)
        *m_openFlag = true;
}

CPrintPreviewFrame::~CPrintPreviewFrame() = default;

bool CPrintPreviewFrame::CreateWindow(wxWindow* parent, const wxString& caption)
{
    if (!Create(parent, wxID_ANY, caption, wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE))
        return false;
    // Its commands and their enabled states stay here: the main window
    // behind would take (and refuse) the ones this frame does not know.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_BLOCK_EVENTS);
    wxIcon icon;
    icon.CopyFromBitmap(KxLoadIcon(259, 16, 16));
    SetIcon(icon);
    m_toolBar = new CKxToolBar();
    if (!m_toolBar->Create(this, ID_PREVIEW_TOOLBAR, true))
        return false;
    // Each button takes three consecutive images: 136 stands for 136, 137 and 138, and the next
    // button starts at 139.
    auto add = [this](int id, const wxString& text, int image) {
        m_toolBar->AddButton(id, text, -1)->SetBitmaps(image, image + 1, image + 2);
    };
    add(ID_PREVIEW_CLOSE, CTranslator::GetText(6354), 136);
    add(ID_PREVIEW_PRINT, CTranslator::GetPlainText(4469), 139);
    m_toolBar->AddSeparator();
    add(ID_FIRST_PAGE, QvChosenText(IDS_VIEW_PREVIEW_FIRST_PAGE), 175);
    add(ID_PREVIOUS_PAGE, QvChosenText(IDS_VIEW_PREVIEW_PREVIOUS_PAGE), 178);
    add(ID_NEXT_PAGE, QvChosenText(IDS_VIEW_PREVIEW_NEXT_PAGE), 181);
    add(ID_LAST_PAGE, QvChosenText(IDS_VIEW_PREVIEW_LAST_PAGE), 184);
    m_toolBar->AddSeparator();
    add(ID_ZOOM, "Zoom", 187);
    m_toolBar->FindButton(ID_ZOOM)->SetDropDown(true);
    m_pageCount = m_document.PageCount();

    // The two fitted zooms change the scale with the window size, so a resize has to repaint the
    // whole canvas and not just the newly exposed strip.
    m_canvas = new wxScrolledWindow(this, 1691, wxDefaultPosition, wxDefaultSize,
                                    wxHSCROLL | wxVSCROLL | wxFULL_REPAINT_ON_RESIZE);
    m_canvas->SetBackgroundColour(wxColour(128, 128, 128));
    m_canvas->Bind(wxEVT_PAINT, &CPrintPreviewFrame::OnPaintCanvas, this);
    m_canvas->Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        e.Skip();
        UpdateCanvas();
    });
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_toolBar, 0, wxEXPAND);
    sizer->Add(m_canvas, 1, wxEXPAND);
    SetSizer(sizer);

    // Tools and buttons send the command ids as they are; menu items carry ids mapped by
    // QvToMenuId and must be mapped back first.
    Bind(wxEVT_TOOL, [this](wxCommandEvent& e) { RunCommand(e.GetId()); });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { RunCommand(e.GetId()); });
    Bind(wxEVT_MENU, [this](wxCommandEvent& e) { RunCommand(QvFromMenuId(e.GetId())); });
    // The drop-down part of the zoom button.
    Bind(wxEVT_KX_NOTIFY, [this](CKxNotifyEvent& e) {
        if (e.GetCode() == TBN_DROPDOWN && e.GetIndex() == ID_ZOOM)
            OnZoomMenu();
        else
            e.Skip();
    });
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) {
        const int id = QvFromMenuId(e.GetId());
        if (id >= ID_ZOOM_FIRST && id < ID_ZOOM_FIRST + ZoomSteps)
            e.Check(id - ID_ZOOM_FIRST == m_zoomIndex);
        else if (id >= ID_FIRST_PAGE && id <= ID_LAST_PAGE)
            e.Enable(IsCommandEnabled(id));
    });
    // The close box only ends the preview; the runner removes the window.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) {
        // The flag is a local variable of the caller, so the pointer is dropped once it is
        // cleared. Destroy only queues the deletion of a frame, and m_closed keeps OnIdle away
        // from the document in the meantime.
        if (m_openFlag)
            *m_openFlag = false;
        m_openFlag = nullptr;
        m_closed = true;
        // Hidden at once: the page model it draws ends with the print.
        Hide();
        Destroy();
    });
    Bind(wxEVT_IDLE, &CPrintPreviewFrame::OnIdle, this);
    UpdateCanvas();
    return true;
}

void CPrintPreviewFrame::OnIdle(wxIdleEvent& event)
{
    event.Skip();
    if (m_closed || m_layoutFailed || m_document.PagesLaidOut() >= m_pageCount)
        return;
    // A slice short enough that a key or a repaint waits for no one.
    wxString reason;
    if (!m_document.LayOutFor(0.03, reason))
    {
        // Set before the message is queued: idle events go on while the box is open and would
        // otherwise try the layout again and queue more boxes.
        m_layoutFailed = true;
        CallAfter([this, reason] {
            KxMessageBox(QvLayoutFailedText(reason), MB_OK | MB_ICONERROR, 0, CTranslator::GetText(6099));
            Close();
        });
        return;
    }
    if (m_document.PagesLaidOut() < m_pageCount)
    {
        event.RequestMore();
        // A modal loop that only dispatches events turns once more.
        wxWakeUpIdle();
    }
}

// Pages count from 1. On page 1 of 3 only next and last are enabled, on page 3 only first and
// previous; with no pages all four are disabled.
bool CPrintPreviewFrame::IsCommandEnabled(int id) const
{
    switch (id)
    {
    case ID_FIRST_PAGE:
    case ID_PREVIOUS_PAGE: return m_currentPage >= 2;
    case ID_NEXT_PAGE:
    case ID_LAST_PAGE: return m_currentPage < m_pageCount;
    default: return true;
    }
}

void CPrintPreviewFrame::RunCommand(int id)
{
    // A command can arrive without its button being enabled; this check keeps the steps below from
    // moving the page outside 1 to m_pageCount.
    if (id >= ID_FIRST_PAGE && id <= ID_LAST_PAGE && !IsCommandEnabled(id))
        return;
    switch (id)
    {
    case ID_FIRST_PAGE: m_currentPage = 1; break;
    case ID_PREVIOUS_PAGE: --m_currentPage; break;
    case ID_NEXT_PAGE: ++m_currentPage; break;
    case ID_LAST_PAGE:
    {
        // The pages before it are laid out first (each carries their sums).
        std::unique_ptr<wxBusyCursor> wait;
        if (m_document.PagesLaidOut() < m_pageCount)
            wait = std::make_unique<wxBusyCursor>();
        m_currentPage = m_pageCount;
        wxString reason;
        // The document counts pages from 0, so for 5 pages the last one is 4.
        m_document.LayOut(m_pageCount - 1, reason);
        break;
    }
    case ID_PREVIEW_CLOSE: Close(); return;
    case ID_PREVIEW_PRINT: QvPrintReportPages(m_document, GetTitle(), 1, m_pageCount, true, this, nullptr); return;
    case ID_ZOOM: OnZoomMenu(); return;
    default:
        if (id < ID_ZOOM_FIRST || id >= ID_ZOOM_FIRST + ZoomSteps)
            return;
        m_zoomIndex = id - ID_ZOOM_FIRST;
        UiConfigSetInt("General", "Zoom", m_zoomIndex);
    }
    UpdateCanvas();
}

void CPrintPreviewFrame::OnZoomMenu()
{
    wxMenu menu;
    const char* texts[] = {"400 %", "200 %", "100 %"};
    // The first three texts are fixed; indexes 3 and 4 take the translated texts 6281 and 6282.
    for (int i = 0; i < ZoomSteps; ++i)
        menu.AppendCheckItem(QvToMenuId(ID_ZOOM_FIRST + i),
                             i < 3 ? wxString(texts[i]) : CTranslator::GetText(6281 + i - 3));
    menu.Check(QvToMenuId(ID_ZOOM_FIRST + m_zoomIndex), true);
    wxPoint at(0, m_toolBar->GetSize().y);
    if (IKxToolBarButton* button = m_toolBar->FindButton(ID_ZOOM); button && button->GetRect())
        at.x = button->GetRect()->left;
    PopupMenu(&menu, m_toolBar->GetPosition() + at);
}

// Returns pixels per page unit. At page width, a canvas 820 pixels wide and a page 600 wide give
// (820 - 20) / 600, about 1.33. Whole page takes the smaller of the width and height ratios so
// that both fit. The floor of 0.05 keeps the scale positive when the canvas is smaller than its
// margins.
double CPrintPreviewFrame::GetScale() const
{
    const wxSize room = m_canvas ? m_canvas->GetClientSize() : wxSize(800, 600);
    const double margin = 20;
    switch (kZoomValues[m_zoomIndex])
    {
    case 1: return std::max(0.05, (room.x - margin) / m_document.PageWidth());
    case 2:
        return std::max(
            0.05, std::min((room.x - margin) / m_document.PageWidth(), (room.y - margin) / m_document.PageHeight()));
    default: return kZoomValues[m_zoomIndex] / 100.0 * kScreenPerPoint;
    }
}

void CPrintPreviewFrame::UpdateCanvas()
{
    if (!m_canvas)
        return;
    const double scale = GetScale();
    // The extra 20 pixels are the 10 pixel margin on each side that GetScale subtracts and
    // OnPaintCanvas shifts by.
    m_canvas->SetVirtualSize(static_cast<int>(m_document.PageWidth() * scale) + 20,
                             static_cast<int>(m_document.PageHeight() * scale) + 20);
    m_canvas->SetScrollRate(10, 10);
    m_canvas->Refresh();
}

void CPrintPreviewFrame::OnPaintCanvas(wxPaintEvent&)
{
    // Created even when there is no page to draw, since a paint handler must always make its paint
    // DC.
    wxPaintDC dc(m_canvas);
    m_canvas->DoPrepareDC(dc);
    if (m_pageCount == 0)
        return;
    const double scale = GetScale();
    // Added to the origin DoPrepareDC has set, so the margin scrolls along with the page.
    dc.SetDeviceOrigin(dc.GetDeviceOrigin().x + 10, dc.GetDeviceOrigin().y + 10);
    QvDrawReportPage(dc, m_document, m_currentPage - 1, scale);
}

void CPrintPreviewFrame::Run(wxWindow* parent, QvReport::Document& document, const wxString& caption)
{
    bool open = false;
    auto* frame = new CPrintPreviewFrame(document, &open);
    wxWindow* top = wxGetTopLevelParent(parent);
    if (!frame->CreateWindow(top, caption))
    {
        frame->Destroy();
        return;
    }
    if (IQvMainWindow* main = QvGetMainWindow())
    {
        main->RunModalFrame(frame);
        return;
    }
    // Without a main window (tests): a loop of our own until closed.
    if (top)
        frame->SetSize(top->GetRect());
    // The loop ends when the window is gone, not only closed: it draws the
    // caller's page model until then.
    bool alive = true;
    // Destroy events of child windows travel up to the frame as well; only the frame's own may end
    // the loop.
    frame->Bind(wxEVT_DESTROY, [&alive, frame](wxWindowDestroyEvent& e) {
        if (e.GetEventObject() == frame)
            alive = false;
        e.Skip();
    });
    frame->Show();
    if (top)
        top->Disable();
    // Outside a running main loop (tests) a loop of our own turns.
    std::unique_ptr<wxGUIEventLoop> own;
    std::unique_ptr<wxEventLoopActivator> activator;
    if (!wxEventLoopBase::GetActive())
    {
        own = std::make_unique<wxGUIEventLoop>();
        activator = std::make_unique<wxEventLoopActivator>(own.get());
    }
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    while (alive && loop)
    {
        // Dispatch waits for an event, so it is called only while the preview is open. After
        // closing, the loop just runs idle processing, which carries out the queued deletion and
        // so clears alive.
        if (open)
            loop->Dispatch();
        while (open && loop->Pending())
            loop->Dispatch();
        wxTheApp->ProcessIdle();
    }
    if (top)
        top->Enable();
}
