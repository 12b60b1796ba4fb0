// Export of a list view into an .xlsx or .ods file: a snapshot of the list
// on the main thread, the file written on the progress window's worker
// under a temporary name and renamed when complete, then opened with the
// desktop's program for it.
#pragma once

#include "exchange/SpreadsheetExport.h"

class CQuillavenView;
class IKxProgress;
class wxWindow;

// Everything the file needs of the list, taken while nothing repaints.
struct CListSnapshot
{
    CString title;
    std::vector<CString> headings;
    std::vector<int> types;
    std::vector<std::vector<CString>> cells;
    CSheetLocale locale;
};

CListSnapshot SnapshotList(CQuillavenView& view);

// The number formats in the file formats' own notation.
CString BuildMoneyFormat();
// The order of the short-date pattern: "dd.mm.yyyy", "mm/dd/yyyy".
CString BuildDateFormat(const CString& shortDatePattern);
CString BuildDurationFormat();

// Writes the snapshot to path (through a temporary file in its folder). An
// older file at path stays when writing fails or is cancelled. False with
// the reason in error; cancelled is set when the progress stopped running.
bool WriteListSpreadsheet(int kind, const CListSnapshot& snapshot, const CString& path, IKxProgress* progress,
                          CString& error, bool& cancelled);

// The whole export of the view as the main window's commands start it.
void ExportListToSpreadsheet(wxWindow* parent, CQuillavenView& view, int kind, const CString& defaultFolder);
