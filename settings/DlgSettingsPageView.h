// Settings page View: the optional functions, the own splash picture and
// the application log (which acts at once, not on Finish).
#pragma once

#include "ui/KxPropertySheet.h"

class CQuillavenDoc;

class CDlgSettingsPageView : public CKxPropertyPage
{
public:
    CDlgSettingsPageView();

    bool OnInitDialog() override;
    bool DoDataExchange(bool save) override;
    bool Validate() override;

    // Handlers, each with the box's new state.
    void OnCost(bool on);
    void OnFlightTimer(bool on);
    void OnOskar(bool on);
    void OnGpsLogger(bool on);
    void OnGpsData(bool on);
    void OnAircraftLog(bool on);
    void OnGpsTracking(bool on);
    void OnSplash(bool on);
    void OnSplashBrowse();
    void OnAppLog(bool on);
    void OnShowAppLog();
    void OnDeleteAppLog();

    // Whether the logbook holds data behind a switch; a test that cannot
    // run counts as data present, so the question is asked.
    bool HasData(const CString& sql);
    bool HasModuleData(int module);

    bool Cost = false;
    bool FlightTimer = false;
    bool Oskar = false;
    bool GpsLogger = false;
    bool GpsData = false;
    bool AircraftLog = false;
    bool GpsTracking = false;
    bool Splash = false;
    CString SplashPath;
    bool AppLog = false;

private:
    // Unticking a box with data behind it asks first; false keeps it ticked.
    bool ConfirmOff(int controlId, bool hasData, int textId);
    CQuillavenDoc* Document() const;
    // GPS data follows the two GPS-recording imports (MacScan, GPX).
    void FollowGpsImport(bool on, bool otherImportOn);
    void SyncChecks();
};
