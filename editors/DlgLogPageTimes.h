// Page Times of the flight-log editor: off-block, take-off, landing and
// on-block times (UTC), flight and block time, landings and the counter
// readings. A changed time completes the others (CLogTimes) and passes the
// new values on to the Flight and Cost pages.
#pragma once

#include "editors/LogTimes.h"
#include "ui/KxInputs.h"
#include "ui/KxPropertySheet.h"

class CDlgLog;
class wxStaticText;

class CDlgLogPageTimes : public CKxPropertyPage
{
public:
    CDlgLogPageTimes();

    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool DoDataExchange(bool save) override;
    bool Validate() override;

    CDlgLog* Sheet() const;
    // Flags and counter mode, set by the sheet before the page exists.
    void SetRecorded(bool times, bool block);
    bool HasTimes() const { return m_times.times; }
    bool HasBlock() const { return m_times.block; }
    int GetCounterMode() const { return m_counterMode; }
    void SetCounterMode(int mode) { m_counterMode = mode; }
    // The counter's start reading alone (hundredths, or minutes in h:min).
    void SetCounterStart(int from);

    // The values (times of day and durations in minutes).
    CLogTimes& Times() { return m_times; }
    const CLogTimes& Times() const { return m_times; }
    int GetFlightDuration() const { return m_times.GetFlightDuration(); }
    int GetBlockDuration() const { return m_times.GetBlockDuration(); }
    int GetFlightTimeMinutes() const { return m_times.flightTime.valid ? m_times.flightTime.minutes : -1; }
    int GetLandings() const { return m_landings; }
    void SetLandings(int landings) { m_landings = landings; }
    bool IsFlightTimeDecimal() const { return m_flightTimeCtrl.IsDecimal(); }

    // Counter readings (hundredths of an hour, or minutes in modes 3 and 4).
    void SetCounter(int from, int to);
    bool HasCounter() const;
    int GetCounterFrom() const;
    int GetCounterTo() const;
    int GetCounterDifference() const;
    bool AreCountersValid() const;

private:
    struct Field
    {
        int id;
        QvTime CLogTimes::*value;
        CKxTimeCtrl* ctrl;
    };
    void SyncToControls();
    void OnTimeKillFocus(wxFocusEvent& event);
    void OnLandingsKillFocus(wxFocusEvent& event);
    void Connect();
    bool Fail(int control, const CString& text);

    CLogTimes m_times;
    int m_counterMode = 0;
    int m_landings = 1;
    CKxTimeCtrl m_offBlockCtrl{23}, m_takeOffCtrl{23}, m_landingCtrl{23}, m_onBlockCtrl{23}, m_flightTimeCtrl{23},
        m_blockTimeCtrl{23};
    CKxNumCtrl m_counterFrom{2}, m_counterTo{2};
    CKxTimeCtrl m_counterFromHm{9999}, m_counterToHm{9999};
    std::vector<Field> m_fields;
    wxTextCtrl* m_landingsCtrl = nullptr;
};
