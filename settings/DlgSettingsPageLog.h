// Settings page Log: which times are entered, presets, numbering, sum row.
#pragma once

#include "ui/KxPropertySheet.h"

class CQuillavenDoc;

class CDlgSettingsPageLog : public CKxPropertyPage
{
public:
    explicit CDlgSettingsPageLog(CQuillavenDoc* document);

    bool OnInitDialog() override;
    bool DoDataExchange(bool save) override;
    bool Validate() override;

    // A time check box changed (take-off/landing or block).
    void OnTimeKindChanged();
    // Shows the time-difference group exactly when both time kinds are on.
    void ApplyTimeDifferenceRule();

    CQuillavenDoc* Document;
    int HobbsInputType = 0;
    bool SumWithOffsets = true;
    int HasTakeOffAndLandingTime = 0;
    int HasBlockTime = 0;
    int StudentSoloPic = 0;
    int SimulatorFlightTime = 0;
    int PresetDate = -1;
    int TimeOffsetStart = 0;
    int TimeOffsetLanding = 0;
    int PresetNote = 0;
    int FlightNoType = -1;
    int PresetType = 0;
};
