// The application object: the one process-wide object through which the
// program reaches the document, the main window, the country table, the
// edition and the program's folders, and which holds the printer settings
// every print job starts from.
#pragma once

#include "airfields/Countrys.h"

#include <wx/app.h>
#include <wx/cmndata.h>
#include <wx/string.h>

#include <memory>

class CAirfields;
class CKxConfig;
class CMainFrame;
class CQuillavenStart;
class CQuillavenDoc;

class CQuillavenApp : public wxApp
{
public:
    CQuillavenApp();
    ~CQuillavenApp() override;

    bool OnInit() override;
    int OnRun() override;
    int OnExit() override;

    // The edition, decided once at start-up.
    bool IsPortable() const { return m_portable; }
    bool IsU3Edition() const { return m_portable && m_u3; }
    void SetEdition(bool portable, bool u3);

    // The document of the open logbook window; null before it exists.
    CQuillavenDoc* GetDocument() const;
    // The main window; null before it exists.
    CMainFrame* GetMainFrame() const { return m_mainFrame; }
    void SetMainFrame(CMainFrame* frame) { m_mainFrame = frame; }

    CCountrys& GetCountrys() { return m_countrys; }
    // Fills the country table again in the program language.
    void RefillCountries();

    // The program's private temporary folder, created when missing.
    wxString GetTempFolder() const { return TempFolderOf(IsU3Edition()); }
    // The default folder for logbook files of the edition.
    wxString GetDatabaseFolder(bool withBackslash) const
    {
        return DatabaseFolderOf(IsPortable(), IsU3Edition(), withBackslash);
    }

    // Printer settings shared by every print job of the program.
    wxPrintData& GetPrintData();
    // 1 portrait, 2 landscape.
    void SetPrinterOrientation(int orientation);
    int GetPrinterOrientation() const;
    // The print-setup dialog on the shared settings (owned by the parent,
    // else the top window); IDOK or IDCANCEL.
    int DoPrintSetup(wxWindow* parent = nullptr);

    // The temporary folder: $XDG_CACHE_HOME/Belquix (mode 0700), or the
    // host program folder + "/temp" for the smart-drive edition; the parent
    // when the folder cannot be created.
    static wxString TempFolderOf(bool u3Edition);
    // Smart drive: its document folder + the product name (text 6099);
    // portable: "Data" beside the program's folder; installed: the
    // configured "RecentDirectories"/"Database", else the documents folder
    // or its product-named subfolder when that exists.
    static wxString DatabaseFolderOf(bool portable, bool u3Edition, bool withBackslash);

    // Makes the store the program's main configuration (g_pConfig) and
    // gives the translator, the toolkit and the document their access to
    // it; null removes both.
    static void ConnectConfig(CKxConfig* config);
    // Fills the main window's registry with the settings sheet, the welcome
    // wizards and the filter dialogs (app/AppDialogs.cpp).
    void RegisterDialogs();

    // True in the running program, whose end leaves freeing its memory to
    // the system once everything is saved.
    bool EndsWithoutFreeing() const { return m_start != nullptr; }
    // Keeps the main window's reference airfields until the process ends.
    void KeepUntilEnd(std::unique_ptr<CAirfields> airfields);

private:
    bool m_portable = false;
    bool m_u3 = false;
    CCountrys m_countrys;
    CMainFrame* m_mainFrame = nullptr;
    int m_exitCode = 0;
    bool m_ended = false;
    std::unique_ptr<CQuillavenStart> m_start;
    std::unique_ptr<CAirfields> m_keptAirfields;
    // The document, closed, with what was read from its file.
    std::unique_ptr<CQuillavenDoc> m_keptDocument;
};

wxDECLARE_APP(CQuillavenApp);
