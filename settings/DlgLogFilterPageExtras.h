// Flight-log filter page Extras: approaches, passengers, comment, airfields
// and launch type.
#pragma once

#include "settings/AirfieldInput.h"
#include "ui/KxPropertySheet.h"

class CQuillavenDoc;

class CDlgLogFilterPageExtras : public CKxPropertyPage
{
public:
    explicit CDlgLogFilterPageExtras(CQuillavenDoc* doc);

    bool OnInitDialog() override;
    bool DoDataExchange(bool save) override;
    bool Validate() override;

    // Which optional rows the page shows.
    bool ShowsApproaches() const;
    bool ShowsPassengerCount() const;
    bool ShowsTakeOffType() const;
    // The text of the passenger field's label, which follows the logbook's
    // kind (passenger, person, cabin crew).
    unsigned PassengerLabelText() const;

    CAirfieldInput& GetAirfieldFrom() { return m_from; }
    CAirfieldInput& GetAirfieldTo() { return m_to; }

    CQuillavenDoc* Document;
    int Approaches = -1;
    int TakeOffType = -1;
    CString PassengerText;
    int PaxFrom = 0;
    int PaxTo = 999;
    CString Comment;
    CString AirfieldFrom;
    CString AirfieldTo;

private:
    CAirfieldInput m_from;
    CAirfieldInput m_to;
};
