// What a long task calls on the window that runs it (progress popup or a
// wizard's progress page). Tasks get a pointer to it, or null when they run
// without a window, and test for null before each call.
//
// Positions: a percentage p (0 to 100) is shown at min + p * (max - min) / 100
// of the current range, which is 0 to 100 until SetRange gives a task's phase
// its part of the bar.
#pragma once

#include "platform/Types.h"

class IKxProgress
{
public:
    virtual void SetText(const CString& text) = 0;
    // Text and position together.
    virtual void SetStatus(const CString& text, int percent) = 0;
    // Percent of the current range, 0 to 100.
    virtual void SetPos(int percent) = 0;
    // The range later percentages are mapped into; with reset the position
    // goes to 0 percent.
    virtual void SetRange(int minimum, int maximum, bool reset) = 0;
    // False once the user has cancelled the task.
    virtual bool IsRunning() = 0;
    // Shows a message box on the window's thread and answers the button.
    virtual int MessageBox(const CString& text, UINT style, UINT helpId) = 0;

protected:
    ~IKxProgress() = default;
};
