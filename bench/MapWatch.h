// The moments windows come onto the screen and leave it, as the X server
// tells them (no polling): a thread of its own reads the server's map
// events on a connection of its own, for the windows directly below the
// root (menus, and the window manager's frames) and for the windows it is
// asked to watch (a program's own top-level windows).
#pragma once

#include <chrono>
#include <memory>

class QvMapWatch
{
public:
    using Clock = std::chrono::steady_clock;
    // Connects to the display of $DISPLAY; Ok() says whether that worked.
    QvMapWatch();
    ~QvMapWatch();
    QvMapWatch(const QvMapWatch&) = delete;
    QvMapWatch& operator=(const QvMapWatch&) = delete;

    bool Ok() const;
    // Watches the window from now on (its id as xdotool prints it).
    void Watch(unsigned long window);
    // When the window was last seen mapped (its first map after Watch, or
    // the moment Watch found it already viewable); time_point{} when not.
    Clock::time_point MappedAt(unsigned long window) const;
    // When it was last seen unmapped or destroyed; time_point{} when not.
    Clock::time_point GoneAt(unsigned long window) const;
    // The moment of the first window directly below the root mapped after
    // the moment given (a menu that opened), waited for up to seconds;
    // time_point{} when none came.
    Clock::time_point FirstTopMapAfter(Clock::time_point after, double seconds) const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};
