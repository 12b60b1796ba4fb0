// Flight-log filter page Pilot: function on board, pilot flying, crew.
#pragma once

#include "ui/KxPropertySheet.h"

#include <vector>

class CQuillavenDoc;

class CDlgLogFilterPagePilot : public CKxPropertyPage
{
public:
    explicit CDlgLogFilterPagePilot(CQuillavenDoc* doc);

    bool OnInitDialog() override;
    bool DoDataExchange(bool save) override;
    void OnRoleChanged(int role);
    void FillPilotFlying();
    void UpdateControls();

    // The roles of the role list (data), and the texts of the pilot-flying
    // list for a role.
    std::vector<int> Roles() const;
    std::vector<CString> PilotFlyingEntries(int role) const;

    CQuillavenDoc* Document;
    int FlightAs = -1;
    int PilotFlying = -1;
    CString CrewText;
};
