// Settings page Owner: the pilot's name, licence, regulation and ratings.
#pragma once

#include "ui/KxPropertySheet.h"

class CDlgSettingsPageOwner : public CKxPropertyPage
{
public:
    CDlgSettingsPageOwner();

    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool DoDataExchange(bool save) override;
    bool Validate() override;

    // A new licence type (item data) chosen by the user.
    void OnLicenceTypeChanged(int licenceType);
    // A new regulation (list index) chosen by the user.
    void OnRegulationChanged(int regulation);

    CString Name;
    int LicenceType = -1; // 0 PPL, 1 CPL, 2 ATPL, 3 SPL
    CString LicenceNumber;
    int Regulation = -1; // 0 EASA, 1 FAR, 2 other
    int RatingNight = 0;
    int RatingIfr = 0;
    int RatingGlider = 0;
    int RatingTow = 0;
};
