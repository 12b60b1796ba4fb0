// The last page of both import wizards: the flights read, ticked for
// import, with other block times to pick where the track offers them; on
// Finish each ticked flight becomes a flight-log entry through the editor.
#pragma once

#include "model/ImportFlight.h"
#include "ui/KxPropertySheet.h"

#include <map>
#include <tuple>

class wxGrid;

class CDlgGpsFlightPageFlights : public CKxPropertyPage
{
public:
    explicit CDlgGpsFlightPageFlights(IDlgGpsFlight* wizard);

    bool OnInitDialog() override;
    bool OnSetActive() override;
    // Stores the ticked flights; false keeps the wizard open.
    bool StoreFlights();

    wxGrid* GetGrid() const { return m_grid; }
    bool IsTicked(int row) const;
    void SetTicked(int row, bool ticked);

private:
    // What the pilot chose for one flight: the tick and the block times
    // picked from the track.
    struct Choice
    {
        bool ticked = true;
        bool offPicked = false, onPicked = false;
        COleDateTime offBlock, onBlock;
    };
    // A flight by its date, take-off and landing, which no pick changes: a
    // flight read again finds the pilot's choice.
    using FlightKey = std::tuple<double, double, double>;
    static FlightKey KeyOf(const CDeviceImportFlight& flight);
    Choice& ChoiceOf(int row);
    // A pick still open in its drop-down list is taken first.
    void CommitEdit();

    CDeviceImportFlight* GetFlight(int row) const;
    bool Overlaps(const CDeviceImportFlight& flight) const;
    void UpdateColours(int row);
    void OnCellChanged(int row, int column);

    IDlgGpsFlight* m_wizard;
    wxGrid* m_grid = nullptr;
    // Filled by the pilot's ticks and picks and by storing; showing the page
    // again (Back, Next, the check of all pages on Finish) never resets them.
    std::map<FlightKey, Choice> m_choices;
};
