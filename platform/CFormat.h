// printf-style formatting and number reading that always use the "C" rules
// ("." as decimal point), whatever locale a library may have set for the
// process. The switch is made for the calling thread only and undone at once,
// so the process locale is never touched.
#pragma once

#include <string>

// vsnprintf of the arguments under the "C" locale.
std::string KxFormatC(const char* format, ...) __attribute__((format(printf, 1, 2)));
// strtod under the "C" locale: reads the longest valid beginning of text.
double KxStrtodC(const char* text, char** end = nullptr);
