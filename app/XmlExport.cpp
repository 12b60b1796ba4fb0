#include "app/XmlExport.h"

#include "core/Translator.h"
#include "model/AppAccess.h"
#include "model/DocExport.h"
#include "model/QuillavenDoc.h"
#include "platform/Seams.h"
#include "ui/KxProgressDlg.h"

bool ExportXmlTask(IKxProgressDlg* progress)
{
    CQuillavenDoc* doc = QvApp::GetDocument();
    const auto* params = static_cast<const XmlExportParams*>(progress->GetData());
    return doc && params && QvExportXml(doc, *params, progress);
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
    const int result = CKxProgressDlg::Run(parent, ExportXmlTask, &params, title, true);
    if (result == 2)
        KxMessageBox(CTranslator::GetText(5613), MB_OK | MB_ICONERROR, 0, title);
    return result;
}
