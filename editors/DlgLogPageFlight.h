// Page Flight of the flight-log editor: the IFR part (IFR, actual and
// simulated IFR time) and the night part (night time and landings), the
// latter computed from the airfields' positions and the times whenever
// the entry announces a change of them. Without the page in the sheet its
// values still follow.
#pragma once

#include "editors/LogEntryState.h"
#include "ui/KxInputs.h"
#include "ui/KxPropertySheet.h"

class CDlgLog;
class wxCheckBox;

class CDlgLogPageFlight : public CKxPropertyPage
{
public:
    CDlgLogPageFlight();

    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool DoDataExchange(bool save) override;
    bool Validate() override;

    CDlgLog* Sheet() const;
    CLogEntryState& Entry() const;
    // Follows the times, the date, the airfields and the landings.
    void ListenToEntry();
    void SetIfrTime(int minutes);
    // Recomputes the night part when what it is computed from (airfields,
    // date, times, landings) changed since it was last computed or shown,
    // so that a value typed since is kept; always with force (the night
    // box).
    void UpdateNightTime(bool force);
    // The night part shown is the stored entry's: it stands until what it
    // is computed from changes.
    void KeepNightAsStored();

    void SetValues(bool ifr, int ifrTime, int ifrAct, int ifrSim, bool night, int nightTime, int nightLandings);
    bool IsIfr() const { return Entry().ifr; }
    int GetIfrTime() const { return m_ifrTime.GetMinutes(); }
    int GetIfrAct() const { return m_ifrAct.GetMinutes(); }
    int GetIfrSim() const { return m_ifrSim.GetMinutes(); }
    bool IsNight() const { return m_night; }
    int GetNightTime() const { return m_nightTime.GetMinutes(); }
    int GetNightLandings() const { return m_nightLandings; }
    // All four fields show decimal hours.
    bool AreFieldsDecimal() const;

private:
    // What the night part is computed from.
    struct NightBasis
    {
        long from = -1, to = -1;
        double fromLat = 0, fromLon = 0, toLat = 0, toLon = 0;
        double date = 0;
        bool blockBasis = false;
        int start = 0, duration = 0, field = 0, landings = 0;
        bool operator==(const NightBasis&) const = default;
    };
    NightBasis CurrentNightBasis() const;
    // The entry's aircraft is of the simulator category.
    bool IsSimulatorEntry() const;
    // The night part shown is the one last computed, not changed by the
    // pilot since.
    bool ShowsComputedNight() const;
    // The aircraft changed: an entry that became a simulator's loses the
    // night part computed for the aircraft before (what the pilot typed
    // stays).
    void OnAircraftChanged();

    void OnIfrClicked(wxCommandEvent& event);
    void OnNightClicked(wxCommandEvent& event);
    void EnableIfrControls();
    void EnableNightControls();
    void ShowNight();
    bool Fail(int control, const CString& text);

    CKxTimeCtrl m_ifrTime{23}, m_ifrAct{23}, m_ifrSim{23};
    bool m_night = false;
    CKxTimeCtrl m_nightTime{23};
    int m_nightLandings = 0;
    wxCheckBox* m_ifrBox = nullptr;
    wxCheckBox* m_nightBox = nullptr;
    wxTextCtrl* m_nightLandingsCtrl = nullptr;
    NightBasis m_nightBasis;
    bool m_nightBasisKnown = false;
    // The night part the last computation showed, and the night landings
    // the entry had before it.
    struct ComputedNight
    {
        bool known = false;
        bool night = false;
        int minutes = 0, landings = 0, landingsBefore = 0;
    };
    ComputedNight m_computedNight;
};
