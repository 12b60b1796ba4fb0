// Settings page Format: currency, time input, airfields, coordinates,
// person separator and the print layouts with the user's own files.
#pragma once

#include "ui/KxPropertySheet.h"

class CDlgSettingsPageFormat : public CKxPropertyPage
{
public:
    CDlgSettingsPageFormat();

    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool DoDataExchange(bool save) override;
    bool Validate() override;

    // Decimal flight-time input exists only without take-off/landing and
    // block times: a ticked time kind turns it back to h:min.
    void ApplyFlightTimeRule(bool anyTimeKind);
    // Shows the own-layout rows for the current layouts.
    void ApplyLayoutRows();
    // The user chose a log (or aircraft-log) layout.
    void OnLogLayoutChanged(int layout);
    void OnAircraftLogLayoutChanged(int layout);
    void OnLayoutChanged(bool aircraftLog, int layout);
    void BrowseLayout(bool aircraftLog);

    int LogLayout = -1;
    int AircraftLogLayout = 0;
    CString CurrencySymbol;
    int FlightTimeInput = -1; // 0 h:min, 1 decimal
    int ShowAirfieldsAs = -1;
    int CoordinateFormat = -1;
    int PersonSeparator = -1; // 0 ";", 1 ","
    CString LogLayoutPath;
    CString AircraftLogLayoutPath;
};
