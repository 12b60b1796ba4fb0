// The wizard that imports flights from a GPS logger's GPX file: the file,
// import mode and speed thresholds; reading and analysing on a worker
// thread; the flights to store.
#pragma once

#include "devices/DlgGpsFlightPage.h"
#include "devices/GpxImport.h"
#include "ui/KxPropertyPageProgress.h"

class CKxConfig;
class wxRadioButton;
class wxSpinCtrl;
class wxTextCtrl;

class CDlgGpsLoggerPageSelect : public CKxPropertyPage
{
public:
    CDlgGpsLoggerPageSelect();
    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool DoDataExchange(bool save) override;
    bool Validate() override;
    // Whether the file can be read, said when not; asked before a reading
    // only, not by the check of all pages on Finish.
    bool CheckReadable() const;

    CString Path;
    int ImportMode = -1;
    int ThresholdTaxi = 3;
    int ThresholdToLa = 40;
    bool GpsDataActive = false;
    wxTextCtrl* GetPathEdit() const { return m_path; }

private:
    void UpdateNext();
    wxTextCtrl* m_path = nullptr;
    wxRadioButton* m_modes[2] = {nullptr, nullptr};
    wxSpinCtrl* m_taxi = nullptr;
    wxSpinCtrl* m_toLa = nullptr;
};

class CDlgGpsLogger : public CKxPropertySheet, public IDlgGpsFlight, public IKxProgressObserver
{
public:
    CDlgGpsLogger(wxWindow* parent, CKxConfig* config);
    ~CDlgGpsLogger() override;

    // Builds the window and its pages with the wizard's button texts.
    bool Start();

    ImportFlightList& GetFlights() override { return m_flights; }
    bool IsGpsDataWanted() const override { return m_select->ImportMode == 1; }
    bool OnPageChanging(int from, int to) override;
    bool CanCancel() override;
    void OnFinish() override;
    void OnProgressDone(int status) override;

    CDlgGpsLoggerPageSelect* GetSelectPage() const { return m_select; }
    CKxPropertyPageProgress* GetProgressPage() const { return m_progress; }
    CDlgGpsFlightPageFlights* GetFlightsPage() const { return m_flightsPage; }

private:
    static bool ReadTask(CKxPropertyPageProgress* page, IKxProgressObserver* observer);

    CKxConfig* m_config;
    CDlgGpsLoggerPageSelect* m_select;
    CKxPropertyPageProgress* m_progress;
    CDlgGpsFlightPageFlights* m_flightsPage;
    ImportFlightList m_flights;
    bool m_running = false;
    CString m_error;
};

// Fills the main window's device wizard entries and the flight log's
// GPS-data commands.
void QvRegisterDevices(CKxConfig* config);
void QvRegisterGpsDataCommands();
