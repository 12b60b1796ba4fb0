/*
 * Holds the process-wide state through which main window, views and editors find each other: a
 * plain pointer, null until set, and two tables built on first use, so that start-up code may fill
 * them in any order.
 */
#include "views/ViewHost.h"

#include "model/AppAccess.h"
#include "model/QuillavenDoc.h"
#include "ui/KxDialog.h"

namespace {
IQvMainWindow* g_mainWindow = nullptr; // set and read on the main thread only
}

void QvSetMainWindow(IQvMainWindow* mainWindow) { g_mainWindow = mainWindow; }
IQvMainWindow* QvGetMainWindow() { return g_mainWindow; }

CQvRegistry& QvRegistry()
{
    static CQvRegistry registry;
    return registry;
}

#include "views/EditorHost.h"

CQvEditors& QvEditors()
{
    static CQvEditors editors;
    return editors;
}

CString LogbookFolder()
{
    const CQuillavenDoc* document = QvApp::GetDocument();
    return document ? KxFolderOfPath(document->GetDatabasePath()) : CString();
}
