// The print preview: a frame with its toolbar (close, print, page movement,
// zoom) over a scrolled canvas that draws the pages of one page model. The
// model's pages that are not laid out yet are laid out in short slices while
// the frame is idle, on the main thread, so the first page shows at once.
#pragma once

#include <wx/frame.h>

class CKxToolBar;
class wxScrolledWindow;
namespace QvReport {
class Document;
}

class CPrintPreviewFrame : public wxFrame
{
public:
    // Zoom steps: 400 %, 200 %, 100 %, page width, whole page.
    static constexpr int ZoomSteps = 5;

    CPrintPreviewFrame(QvReport::Document& document, bool* openFlag);
    ~CPrintPreviewFrame() override;

    // Creates the window with its caption; false when it could not be made.
    bool CreateWindow(wxWindow* parent, const wxString& caption);
    // Runs a preview of the document modally through the main window (or a
    // loop of its own without one) until it is closed.
    static void Run(wxWindow* parent, QvReport::Document& document, const wxString& caption);

    int GetCurrentPage() const { return m_currentPage; }
    int GetPageCount() const { return m_pageCount; }
    int GetZoomIndex() const { return m_zoomIndex; }
    // The commands of the toolbar and the zoom menu (public for the tests).
    void RunCommand(int id);
    bool IsCommandEnabled(int id) const;
    // The scale of the drawn page at the current zoom and canvas size.
    double GetScale() const;
    CKxToolBar* GetPreviewToolBar() const { return m_toolBar; }

private:
    void OnPaintCanvas(wxPaintEvent& event);
    void OnZoomMenu();
    void UpdateCanvas();
    void OnIdle(wxIdleEvent& event);

    CKxToolBar* m_toolBar = nullptr;
    int m_zoomIndex = 4;
    bool* m_openFlag;
    wxScrolledWindow* m_canvas = nullptr;
    QvReport::Document& m_document;
    int m_currentPage = 1;
    int m_pageCount = 0;
    bool m_layoutFailed = false;
    bool m_closed = false;
};
