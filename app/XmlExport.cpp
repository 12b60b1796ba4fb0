/*
 * Takes an export from the user's questions to the closing message. RunXmlExport keeps one
 * XmlExportParams on its stack and passes its address through the progress window to
 * ExportXmlTask, which hands it on to QvExportXml. What the export leaves there, Failure and
 * Replaced, is read only after the window has returned.
 */
#include "app/XmlExport.h"

#include "core/text/Translator.h"
#include "exchange/ImportInfo.h"
#include "model/AppAccess.h"
#include "model/DocExport.h"
#include "model/QuillavenDoc.h"
#include "platform/Seams.h"
#include "ui/KxProgressDlg.h"

bool ExportXmlTask(IKxProgressDlg* progress)
{
    CQuillavenDoc* doc = QvApp::GetDocument();
    // The cast is unchecked, so whoever starts this task must pass an XmlExportParams as the
    // window's data.
    auto* params = static_cast<XmlExportParams*>(progress->GetData());
    return doc && params && QvExportXml(doc, *params, progress);
}

CString XmlExportReplacedText(const std::vector<KxXmlReplacement>& replaced)
{
    // A long list is cut: the first values name where to look.
    constexpr size_t kShown = 10;
    CString text = CTranslator::GetText(7282);
    for (size_t i = 0; i < replaced.size() && i < kShown; ++i)
    {
        const KxXmlReplacement& r = replaced[i];
        int kind = 0;
        // An unmatched section leaves kind at KindCount, which is no valid index, so list name and
        // field name are both left out below.
        while (kind < KindCount && r.section != QvImportSectionName(kind))
            ++kind;
        text << "\n" << (kind < KindCount ? CTranslator::GetText(QvImportKindTextId(kind)) : CString());
        const CString entry = KxXmlCarriable(r.entry);
        if (!entry.empty())
            text << ": " << entry;
        if (kind < KindCount)
            text << " (" << QvImportFieldName(kind, r.element, r.attribute) << ")";
    }
    // With 13 replaced values ten are listed and %1 becomes 3.
    if (replaced.size() > kShown)
    {
        CString more = CTranslator::GetText(7283);
        more.Replace("%1", wxString::Format("%zu", replaced.size() - kShown));
        text << "\n" << more;
    }
    return text;
}

CString XmlExportFailureText(const XmlExportParams& params)
{
    CString text = CTranslator::GetText(5613);
    if (!params.Failure.empty())
        text << "\n\n" << params.Failure;
    return text;
}

int RunXmlExport(wxWindow* parent, const CString& path)
{
    CQuillavenDoc* doc = QvApp::GetDocument();
    if (!doc)
        return -1;
    const CString title = CTranslator::GetPlainText(4492);
    bool anyChanged = false, anyUnchanged = false;
    doc->IsChanged(&anyChanged, &anyUnchanged);
    XmlExportParams params;
    params.Path = path;
    if (!anyChanged && !anyUnchanged)
    {
        KxMessageBox(CTranslator::GetText(5635), MB_OK | MB_ICONINFORMATION, 0, title);
        return -1;
    }
    // Only a mix of rows needs this choice; when every row is changed, the export starts without a
    // question and ChangedOnly keeps its default.
    if (anyChanged && anyUnchanged)
    {
        const int answer = KxMessageBox(CTranslator::GetText(5636), MB_YESNOCANCEL | MB_ICONQUESTION, 0, title);
        if (answer == IDCANCEL)
            return -1;
        params.ChangedOnly = answer == IDYES;
    }
    else if (!anyChanged)
    {
        if (KxMessageBox(CTranslator::GetText(5637), MB_YESNO | MB_ICONQUESTION, 0, title) != IDYES)
            return -1;
    }
    // A cancelled run (1) gets no message, as the user caused it.
    const int result = CKxProgressDlg::Run(parent, ExportXmlTask, &params, title, true);
    if (result == 2)
        KxMessageBox(XmlExportFailureText(params), MB_OK | MB_ICONERROR, 0, title);
    else if (result == 0 && !params.Replaced.empty())
        KxMessageBox(XmlExportReplacedText(params.Replaced), MB_OK | MB_ICONWARNING, 0, title);
    return result;
}
