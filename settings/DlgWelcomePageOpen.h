// Second page of the installed edition's welcome wizard: new or existing
// logbook.
#pragma once

#include "ui/KxPropertySheet.h"

class CDlgWelcomePageOpen : public CKxPropertyPage
{
public:
    CDlgWelcomePageOpen();

    bool OnInitDialog() override;
    void UpdateTexts();

    bool NewDatabase = true;
};
