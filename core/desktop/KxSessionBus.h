// The desktop's session bus, as the program's libraries (GLib, the toolkit)
// find it.
#pragma once

// Settles which session bus the program's libraries use, once at its start
// while the program is still small and before any thread runs. Without a bus
// named in DBUS_SESSION_BUS_ADDRESS, GLib looks for one each time the file
// dialog, the desktop's settings or a portal ask for it, by running
// "dbus-launch" from the running program: a fork of a program that holds a
// big logbook, whose pages are then copied or faulted back on their next
// write. The bus GLib finds now is named for the rest of the run; where it
// finds none, the variable names no usable bus ("disabled:"), so later
// questions fail at once, as they would fail after the launcher anyway, and
// the programs the program starts see the same. Where neither the user's
// runtime folder holds a bus nor a launcher is installed, nothing is run to
// learn that. Without a bus, the desktop's settings are kept in memory (its
// settings database takes changes only through the bus), unless
// GSETTINGS_BACKEND names another place.
void KxSettleSessionBus();
