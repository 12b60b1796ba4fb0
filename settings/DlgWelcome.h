// The first-start wizards: the language, then (installed edition) whether
// to create a new logbook or open one. CWelcomeSheet is what both editions
// share: the look, the caption, the button texts and Help.
#pragma once

#include "ui/KxPropertySheet.h"

#include <functional>

class CDlgWelcomePageLanguage;
class CDlgWelcomePageOpen;

class CWelcomeSheet : public CKxPropertySheet
{
public:
    explicit CWelcomeSheet(wxWindow* parent);

    bool BuildWindow();
    // The start that shows the wizard was asked to end (its window's close
    // came meanwhile): the wizard does not come up, and one that is up ends
    // as Cancel does, storing nothing.
    void EndWhen(std::function<bool()> ended) { m_ended = std::move(ended); }
    int DoModal();
    void OnFinish() override;
    // Button texts and the pages' texts in the program language.
    virtual void UpdateTexts();

private:
    std::function<bool()> m_ended;
};

class CDlgWelcome : public CWelcomeSheet
{
public:
    explicit CDlgWelcome(wxWindow* parent);

    bool IsNewDatabase() const;
    void UpdateTexts() override;
    CDlgWelcomePageLanguage* GetLanguagePage() const { return m_language; }
    CDlgWelcomePageOpen* GetOpenPage() const { return m_open; }

private:
    CDlgWelcomePageLanguage* m_language;
    CDlgWelcomePageOpen* m_open;
};
