// Settings page Update: the automatic check for program updates.
#pragma once

#include "platform/OleDateTime.h"
#include "ui/KxPropertySheet.h"

class CDlgSettingsPageUpdate : public CKxPropertyPage
{
public:
    CDlgSettingsPageUpdate();

    bool OnInitDialog() override;
    bool DoDataExchange(bool save) override;
    bool Validate() override;
    void EnableUpdateControls();
    void UpdateNextCheck();
    // Reads "LastCheck" and "NextCheck" and computes the date shown.
    void ReadDates();

    bool Automatic = true;
    int Interval = 1;
    int Unit = -1;
    COleDateTime NextCheck;
    bool Initialised = false;
    bool HasLastCheck = false;
    COleDateTime LastCheck;
};
