// The logbook XML export's work on the document, without windows: the
// export command runs it behind its progress window.
#pragma once

class CQuillavenDoc;
class IKxProgress;
struct XmlExportParams;

// Writes the file that the params name and clears the change marks after a
// complete export. False when the file could not be written; the marks then
// stay and an older file is kept. A cancelled export (the progress no longer
// running) leaves no file, keeps every mark and answers true.
// Values that held characters XML cannot carry are written with blanks in
// their place and listed in the params' Replaced.
bool QvExportXml(CQuillavenDoc* doc, XmlExportParams& params, IKxProgress* progress);
