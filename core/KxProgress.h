// What a long task calls on the window that runs it (progress popup or a
// wizard's progress page). Tasks get a pointer to it, or null when they run
// without a window, and test for null before each call.
#pragma once

#include "platform/Types.h"

class IKxProgress
{
public:
    virtual void SetText(const CString& text) = 0;
    virtual void SetStatus(const CString& text) = 0;
    // Percent of the current range, 0 to 100.
    virtual void SetPos(int percent) = 0;
    virtual void SetRange(int minimum, int maximum) = 0;
    // False once the user has cancelled the task.
    virtual bool IsRunning() = 0;
    // Shows a message box on the window's thread and answers the button.
    virtual int MessageBox(const CString& text, UINT style, UINT helpId) = 0;

protected:
    ~IKxProgress() = default;
};
