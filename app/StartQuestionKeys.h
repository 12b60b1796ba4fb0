// Keys typed ahead never answer a question of the start. While the start
// runs, the pilot types into a window he sees (the start picture, the main
// window); a question that the start then shows itself (the restore offer
// after an unclean end, a due event, a notice, the first-start wizard) takes
// no key pressed before it was shown: such keys are dropped when they reach
// it, and it waits for a key pressed while it is on the screen. A window the
// pilot opens from such a question is his own and takes what he typed.
//
// Where the toolkit does not run on X the times of the keys cannot be
// compared with the server's and nothing is dropped.
#pragma once

#include <memory>

class CStartQuestionKeys
{
public:
    // From here until the object goes, the start's questions hold.
    CStartQuestionKeys();
    ~CStartQuestionKeys();
    CStartQuestionKeys(const CStartQuestionKeys&) = delete;
    CStartQuestionKeys& operator=(const CStartQuestionKeys&) = delete;

private:
    class CHook;
    std::unique_ptr<CHook> m_hook;
    unsigned m_snooper = 0;
};
