/*
 * Gives print tests a round trip: PrintText prints a view into a temporary folder and returns the
 * PDF's text, and ListSumRow supplies the totals the list computes, to hold against it. SetUp
 * builds on the logbook of the base fixture, and TearDown takes things down in reverse, so the
 * frame and its views are gone before the logbook closes.
 */
#pragma once

// A logbook, a frame for the views and a folder for their PDFs; a view's
// print is read back with pdftotext.
#include "LogViewFixture.h"
#include "support/Capture.h"

#include "ui/UiServices.h"
#include "views/QuillavenView.h"
#include "views/ViewLog.h"

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/frame.h>

#include <map>
#include <string>

class PrintFixture : public LogViewFixture
{
protected:
    void SetUp() override
    {
        LogViewFixture::SetUp();
        UseConfigMap();
        // The call creates a file to reserve a unique name; the file must go before a folder can
        // take the same name.
        out = wxFileName::CreateTempFileName("qvprint");
        wxRemoveFile(out);
        wxMkdir(out);
        frame = new wxFrame(nullptr, wxID_ANY, "print", wxDefaultPosition, wxSize(900, 500));
        frame->Show();
    }
    void TearDown() override
    {
        UiSetConfigAccess(UiConfigAccess());
        frame->Destroy();
        // Destroy only queues the frame; these two passes delete it while the logbook is still
        // open.
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
        wxFileName::Rmdir(out, wxPATH_RMDIR_RECURSIVE);
        LogViewFixture::TearDown();
    }

    // The flight-log list's sum row by carried-total index.
    static std::map<int, CString> ListSumRow(CViewLog* view)
    {
        CLogList& list = view->GetLogList();
        const std::vector<QvLogColumn> columns = list.BuildColumns();
        const std::vector<CString> texts = list.ComputeSumTexts(columns);
        std::map<int, CString> byTotal;
        // Slot 0 belongs to no summed column. A column with a sum but no total index still uses up
        // a slot, or the later texts would shift.
        size_t cell = 1;
        for (const QvLogColumn& c : columns)
            if (c.sum >= 0)
            {
                if (c.total >= 0)
                    byTotal[c.total] = texts[cell];
                ++cell;
            }
        return byTotal;
    }

    static std::string PdfText(const wxString& path)
    {
        return Capture("pdftotext -layout '" + std::string(path.utf8_str()) + "' - 2>/dev/null");
    }
    // The view printed to "<name>.pdf" in the folder, as text.
    std::string PrintText(CQuillavenView* view, const std::string& name)
    {
        const wxString pdf = out + "/" + wxString::FromUTF8(name) + ".pdf";
        wxString error;
        EXPECT_TRUE(view->DoPrint(2, error, false, pdf)) << name << ": " << error;
        return PdfText(pdf);
    }

    wxString out;
    wxFrame* frame = nullptr;
};
