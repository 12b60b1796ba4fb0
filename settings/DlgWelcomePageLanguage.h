// First page of both welcome wizards: the program language, which takes
// effect and is stored at once.
#pragma once

#include "ui/KxPropertySheet.h"

class CDlgWelcomePageLanguage : public CKxPropertyPage
{
public:
    CDlgWelcomePageLanguage();

    bool OnInitDialog() override;
    // 0 German, 1 English: switches, stores and refreshes the wizard.
    void OnLanguageClicked(int language);
};
