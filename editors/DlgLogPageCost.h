// Page Costs of the flight-log editor: what the price per hour is applied
// to, the prices, the discount, and the person charged; proposed from the
// aircraft (with its yearly discount threshold) and totalled as the entry
// will compute it. It follows the entry's crew, date, aircraft, times and
// counter.
#pragma once

#include "editors/CostParameters.h"
#include "editors/LogEntryState.h"
#include "ui/KxInputs.h"
#include "ui/KxPropertySheet.h"

#include <memory>

class CDlgLog;
class wxChoice;
class CKxComboBox;
class wxStaticText;

class CDlgLogPageCost : public CKxPropertyPage
{
public:
    CDlgLogPageCost();

    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool DoDataExchange(bool save) override;
    bool Validate() override;

    CDlgLog* Sheet() const;
    CLogEntryState& Entry() const;
    void ListenToEntry();
    void SetValues(bool active, int costInputType, const CString& chargeTo, int perHour, int perFlight,
                   int discountFrom, int discountPrice);
    bool IsActive() const { return Entry().costActive; }
    int GetCostInputType() const;
    int GetListIndex() const;
    // The aircraft's cost basis where it is one the entry cannot count
    // (operating time without counter readings, block time without block
    // times), else 0.
    int GetUncountedAircraftType() const;
    const CString& GetChargeTo() const { return m_chargeTo; }
    int GetPerHour() const { return m_perHour.GetValue(); }
    int GetPerFlight() const { return m_perFlight.GetValue(); }
    int GetDiscountFrom() const { return m_discountFrom.GetMinutes(); }
    int GetDiscountPrice() const { return m_discountPrice.GetValue(); }
    const CCostParameters* GetParameters() const { return m_parameters.get(); }

    void Recompute(bool fromAircraft);
    void PresetChargeTo(bool onlyIfEmpty);
    void UpdateTotal();
    void UpdateParameters(bool force);
    int GetTotalCost() const;
    // The information line: empty, "differs" or the discount reminder.
    CString GetInfoText() const;

private:
    bool HasCounterType() const;
    bool HasBlockType() const;
    void SetCostInputType(int type);
    void ShowValues();
    void EnableControls();
    void OnTypeChanged(wxCommandEvent& event);
    bool Fail(int control, const CString& text);
    // The persons to charge are listed when the page is first shown, not
    // when the editor opens.
    void FillChargeToList();

    bool m_chargeToFilled = false;
    std::unique_ptr<CCostParameters> m_parameters;
    CString m_chargeTo;
    CKxNumCtrl m_perHour{2}, m_perFlight{2}, m_discountPrice{2};
    CKxTimeCtrl m_discountFrom{23};
    wxChoice* m_typeList = nullptr;
    CKxComboBox* m_chargeToCtrl = nullptr;
    wxTextCtrl* m_totalCtrl = nullptr;
    wxStaticText* m_info = nullptr;
    wxStaticText* m_recalc = nullptr;
};
