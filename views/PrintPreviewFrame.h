// The print preview: a frame with its toolbar (close, print, page movement,
// zoom) over a scrolled canvas that draws the pages of one page model.
#pragma once

#include <wx/frame.h>

class CKxToolBar;
class wxScrolledWindow;
namespace QvReport
{
class Document;
}

class CPrintPreviewFrame : public wxFrame
{
public:
    // Zoom steps: 400 %, 200 %, 100 %, page width, whole page.
    static constexpr int ZoomSteps = 5;

    CPrintPreviewFrame(const QvReport::Document& document, bool* openFlag);
    ~CPrintPreviewFrame() override;

    // Creates the window with its caption; false when it could not be made.
    bool CreateWindow(wxWindow* parent, const wxString& caption);
    // Runs a preview of the document modally through the main window (or a
    // loop of its own without one) until it is closed.
    static void Run(wxWindow* parent, const QvReport::Document& document, const wxString& caption);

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

    CKxToolBar* m_toolBar = nullptr;
    int m_zoomIndex = 4;
    bool* m_openFlag;
    wxScrolledWindow* m_canvas = nullptr;
    const QvReport::Document& m_document;
    int m_currentPage = 1;
    int m_pageCount = 0;
};
