/*
 * Answers single values of the current locale as text and builds the set of values for a Windows
 * locale id. KxGetLocaleInfo asks KxGetLocale anew on each call and keeps nothing in between.
 * KxLocaleForId starts from a default-constructed KxLocale and overwrites fields per id, so a
 * field that a case leaves out follows the defaults of that type.
 */
#include "platform/LocaleInfo.h"

bool KxGetLocaleInfo(KxLocaleField field, wxString& out)
{
    const KxLocale loc = KxGetLocale();
    switch (field)
    {
    // For the pictures and the decimal separator an empty text counts as not given, so the answer
    // is false and out stays empty.
    case KxLocaleField::ShortDate: out = loc.shortDate; return !out.empty();
    case KxLocaleField::LongDate: out = loc.longDate; return !out.empty();
    case KxLocaleField::TimeFormat: out = loc.timeFormat; return !out.empty();
    case KxLocaleField::DecimalSep: out = loc.decimalSep; return !out.empty();
    // An empty thousands separator is a value: the locale groups no digits.
    case KxLocaleField::ThousandSep: out = loc.thousandSep; return true;
    case KxLocaleField::CurrencySymbol: out = loc.currencySymbol; return true;
    case KxLocaleField::CurrencyDigits: out = wxString::Format("%d", loc.currencyDigits); return true;
    case KxLocaleField::LocaleId: out = wxString::Format("%d", loc.lcid); return true;
    }
    out.clear();
    return false;
}

KxLocale KxLocaleForId(int lcid)
{
    KxLocale loc;
    loc.lcid = lcid;
    switch (lcid)
    {
    case 1031: // German (Germany): the defaults
        return loc;
    case 3079: // German (Austria)
        loc.longDate = "dddd, dd. MMMM yyyy";
        return loc;
    case 2055: // German (Switzerland)
        loc.decimalSep = ".";
        loc.thousandSep = "'";
        loc.currencySymbol = "CHF";
        return loc;
    case 2057: // English (United Kingdom)
        loc.shortDate = "dd/MM/yyyy";
        loc.longDate = "dd MMMM yyyy";
        loc.timeFormat = "HH:mm:ss";
        loc.decimalSep = ".";
        loc.thousandSep = ",";
        loc.currencySymbol = wxString::FromUTF8("\xC2\xA3");
        return loc;
    // No currency symbol is set here, so French keeps the default one, as 3079 does.
    case 1036: // French (France)
        loc.shortDate = "dd/MM/yyyy";
        loc.longDate = "dddd d MMMM yyyy";
        loc.timeFormat = "HH:mm:ss";
        loc.decimalSep = ",";
        loc.thousandSep = wxString(wxUniChar(0x00A0));
        return loc;
    default: // English (United States)
        loc.shortDate = "M/d/yyyy";
        loc.longDate = "dddd, MMMM d, yyyy";
        loc.timeFormat = "h:mm:ss tt";
        loc.decimalSep = ".";
        loc.thousandSep = ",";
        loc.currencySymbol = "$";
        return loc;
    }
}
