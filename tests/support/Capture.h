#pragma once

#include <string>

// What a command run by the shell writes to its standard output (empty when
// it cannot be started). The tests read files back with outside programs
// (pdftotext, sqlite3, xdotool) through it.
std::string Capture(const std::string& command);
