// Page Times of the flight-log editor: off-block, take-off, landing and
// on-block times (UTC), flight and block time, landings and the counter
// readings. A changed time completes the others (CLogTimes); the shared
// entry announces the completions to the pages that follow them.
#pragma once

#include "editors/LogEntryState.h"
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
    CLogEntryState& Entry() const;
    // Follows the aircraft's counter for a new entry.
    void ListenToEntry();
    int GetCounterMode() const { return Entry().counterMode; }
    void SetCounterMode(int mode) { Entry().counterMode = mode; }
    // The counter's start reading alone (hundredths, or minutes in h:min).
    void SetCounterStart(int from);

    // The values (times of day and durations in minutes), kept in the entry.
    CLogTimes& Times() const { return Entry().timing; }
    int GetFlightTimeMinutes() const { return Entry().GetFlightTimeMinutes(); }
    int GetLandings() const { return Entry().landings; }
    void SetLandings(int landings) { Entry().landings = landings; }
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
    // A time field was left: the other times are completed from it.
    void OnTimeLeft(Field& field, bool modified, int old);
    void OnLandingsKillFocus(wxFocusEvent& event);
    // Copies the counter readings' difference and validity to the entry.
    void PublishCounters();
    bool Fail(int control, const CString& text);

    CKxTimeCtrl m_offBlockCtrl{23}, m_takeOffCtrl{23}, m_landingCtrl{23}, m_onBlockCtrl{23}, m_flightTimeCtrl{23},
        m_blockTimeCtrl{23};
    CKxNumCtrl m_counterFrom{2}, m_counterTo{2};
    CKxTimeCtrl m_counterFromHm{9999}, m_counterToHm{9999};
    std::vector<Field> m_fields;
    wxTextCtrl* m_landingsCtrl = nullptr;
};
