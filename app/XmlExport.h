// The logbook XML export: the task that writes the exchange file behind the
// progress window, and the export command's sequence after the user chose
// the file.
#pragma once

#include "core/xml/KxXMLFile.h"
#include "platform/Types.h"

#include <vector>

class IKxProgressDlg;
struct XmlExportParams;
class wxWindow;

// Writes the file that the XmlExportParams of the progress window name and
// clears the change marks after a complete export. False when the file could
// not be written; the marks then stay and an older file is kept.
bool ExportXmlTask(IKxProgressDlg* progress);

// Decides between a full and a changed-only export (asking when both kinds
// of rows exist), runs the task behind the progress window and reports a
// failure. Answers the progress window's result (0 done, 1 cancelled,
// 2 failed) or -1 when nothing was exported.
// After a complete export that wrote blanks in place of characters an XML
// file cannot hold, it says so, naming each value changed.
int RunXmlExport(wxWindow* parent, const CString& path);

// The message of an export whose file could not be written, with why (a
// full disk named as such).
CString XmlExportFailureText(const XmlExportParams& params);

// The message naming the values written with blanks in place of characters
// an XML file cannot hold: each as the entry's list and the import name it.
CString XmlExportReplacedText(const std::vector<KxXmlReplacement>& replaced);
