// The language of the texts the program does not write itself: those GTK
// looks up in the C library's message catalogs (print dialog, file chooser)
// and wxWidgets' own (stock buttons such as "Cancel" and "Save").
#pragma once

#include <string>

// Sets the C library's messages locale (LC_MESSAGES only: numbers and dates
// keep the program's own formatting) to the program's language, 0 German or
// 1 English, where the system has a locale of it, the desktop's own first;
// and wxWidgets' translations to the same language. Main thread; does
// nothing when that language is set already. Answers the locale set, empty
// when the system has none of the language.
std::string KxSetMessagesLanguage(int language);
