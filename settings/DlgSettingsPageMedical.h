// Settings page Medical: the next medical examination and its reminder.
#pragma once

#include "platform/OleDateTime.h"
#include "ui/KxPropertySheet.h"

class CDlgSettingsPageMedical : public CKxPropertyPage
{
public:
    CDlgSettingsPageMedical();

    bool OnInitDialog() override;
    bool DoDataExchange(bool save) override;
    bool Validate() override;
    void OnReminder(bool on);

    COleDateTime NextExamination;
    bool Reminder = true;
    int DaysBefore = 0;
};
