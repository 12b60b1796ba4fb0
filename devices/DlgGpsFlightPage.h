// The last page of both import wizards: the flights read, ticked for
// import, with other block times to pick where the track offers them; on
// Finish each ticked flight becomes a flight-log entry through the editor.
#pragma once

#include "model/ImportFlight.h"
#include "ui/KxPropertySheet.h"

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
    CDeviceImportFlight* GetFlight(int row) const;
    bool Overlaps(const CDeviceImportFlight& flight) const;
    void UpdateColours(int row);
    void OnCellChanged(int row, int column);

    IDlgGpsFlight* m_wizard;
    wxGrid* m_grid = nullptr;
};
