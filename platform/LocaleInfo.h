// The few values of the user's regional settings that the program reads, in
// the form Windows gives them (pictures such as "dd.MM.yyyy", separators as
// texts). They come from the locale seam (KxGetLocale), so tests and the
// culture switch can set them for the program without touching the desktop
// or the process locale.
#pragma once

#include "platform/Seams.h"

#include <wx/string.h>

enum class KxLocaleField
{
    ShortDate, // short-date picture, e.g. "dd.MM.yyyy"
    LongDate, // long-date picture
    TimeFormat, // time picture, e.g. "HH:mm:ss"
    DecimalSep, // decimal separator
    ThousandSep, // thousands separator, may be empty
    CurrencySymbol, // currency symbol
    CurrencyDigits, // decimals of money, as decimal text
    LocaleId, // Windows locale id, as decimal text
};

// One value of the user's current locale. Answers false (and leaves out
// empty) when the locale does not give the value.
bool KxGetLocaleInfo(KxLocaleField field, wxString& out);

// The regional settings of a Windows locale id as the program knows them:
// 1031 German (Germany), 1033 English (United States), 2057 English (United
// Kingdom), 1036 French (France), 3079 German (Austria), 2055 German
// (Switzerland). Other ids get the English (United States) values with
// their own id.
KxLocale KxLocaleForId(int lcid);

// The first day of the week of the user's locale, 0 Sunday .. 6 Saturday:
// the C library's data of the desktop's time locale (LC_ALL, LC_TIME,
// LANG); while a locale is set through the seam, Sunday for the United
// States and Monday elsewhere.
int KxFirstWeekDay();
