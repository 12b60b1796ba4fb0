// What the views' printing road shares: the layout file of a layout name,
// the paper, and drawing a page of the page model into any window or printer
// device context.
#pragma once

#include <wx/string.h>

class wxDC;
class wxWindow;
class wxPrintData;
namespace QvReport {
class Document;
}

// The layout file for a layout name (or a file path) and the view's
// orientation; false with missingPath = the file looked for.
bool QvChooseLayoutFile(const wxString& layout, int viewOrientation, const wxString& programFolder, wxString& path,
                        int& orientation, wxString& missingPath);

// The program's one set of printer settings (A4; Letter in the US and Canada),
// edited by the main window's page setup.
wxPrintData& QvPrintData();
// The paper of those settings in points (0 when none is known).
void QvPaperPoints(double& width, double& height);

// Lays out every page of the document before it is printed; work longer than
// a moment shows its progress over parent, can be cancelled, and lets the
// program's end through. False with the layout's message, or with an empty
// message when cancelled or the program ends.
bool QvLayOutForPrint(QvReport::Document& document, wxString& errorText, wxWindow* parent);

// Prints pages first..last (1-based) through the print dialog (prompt) or
// straight to the printer of the settings; true when printed or cancelled in
// the print dialog. The job shows its progress once the dialog is answered;
// a job stopped on its way (Esc, Cancel, the program's end) sends nothing to
// the printer and answers false, with stopped set.
bool QvPrintReportPages(const QvReport::Document& document, const wxString& title, int first, int last, bool prompt,
                        wxWindow* parent, bool* stopped = nullptr);

// Writes the document's pages as a PDF over path; a PDF that takes longer
// than a moment shows its progress over parent and can be cancelled. False
// with the message (layout or file, in the program's language), or with an
// empty message when cancelled or the program ends; the file that was at
// path is then kept as it was.
bool QvExportPdf(const QvReport::Document& document, const wxString& path, wxString& errorText, wxWindow* parent);

// Draws a page scaled onto a device context at its origin.
void QvDrawReportPage(wxDC& dc, const QvReport::Document& document, int page, double scale);

// The message of a layout whose rows cannot be laid out, with the reason.
wxString QvLayoutFailedText(const wxString& reason);
