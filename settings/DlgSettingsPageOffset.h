// Settings page Offsets: the 28 totals carried forward from earlier flights.
#pragma once

#include "ui/KxPropertySheet.h"

#include <array>
#include <memory>

class CKxTimeCtrl;
class wxSizer;

class CDlgSettingsPageOffset : public CKxPropertyPage
{
public:
    // The 28 values in the column order of CSettings::SetOffsets.
    enum Field
    {
        FlightNumber,
        WinchLaunchs,
        Aerotows,
        SelfLaunchs,
        BlockTime,
        FlightTime,
        FlightTimeIfr,
        FlightTimeIfrAct,
        FlightTimeIfrSim,
        FlightTimeNight,
        Landings,
        LandingsNight,
        SingleEngineLand,
        MultiEngineLand,
        SingleEngineSea,
        MultiEngineSea,
        Ultralight,
        MotorGlider,
        Glider,
        Jet,
        Simulator,
        CrossCountry,
        DualRcv,
        Solo,
        PIC,
        SIC,
        Dual,
        Instructor,
        FieldCount
    };

    CDlgSettingsPageOffset();
    ~CDlgSettingsPageOffset() override;

    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool DoDataExchange(bool save) override;
    bool Validate() override;

    // Control id of a field; whether it is a time (minutes) or a count.
    static int ControlOf(Field field);
    static bool IsTime(Field field);

    // Minutes or counts; a time the user typed badly reads as -1.
    std::array<int, FieldCount> Values{};

private:
    std::array<std::unique_ptr<CKxTimeCtrl>, FieldCount> m_times;
    wxSizer* m_firstRow = nullptr;
    wxSizer* m_middleRow = nullptr;
    wxSizer* m_nightGroup = nullptr;
    bool m_nightBeside = false;
};
