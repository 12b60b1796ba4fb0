// Sets the program's locale seam for one test and puts the previous provider
// back afterwards.
#pragma once

#include "platform/LocaleInfo.h"
#include "platform/Seams.h"

#include <ostream>

enum : int
{
    kGerman = 1031,
    kEnglishUS = 1033,
    kEnglishUK = 2057,
    kFrench = 1036,
};

class LocaleScope
{
public:
    explicit LocaleScope(int lcid) : LocaleScope(KxLocaleForId(lcid)) {}
    explicit LocaleScope(const KxLocale& locale) : m_previous(KxGetLocaleProvider())
    {
        KxSetLocaleProvider([locale] { return locale; });
    }
    ~LocaleScope() { KxSetLocaleProvider(m_previous); }
    LocaleScope(const LocaleScope&) = delete;
    LocaleScope& operator=(const LocaleScope&) = delete;

private:
    KxLocaleProvider m_previous;
};

inline const char* LocaleName(int lcid)
{
    switch (lcid)
    {
    case kGerman: return "de";
    case kEnglishUS: return "en-US";
    case kEnglishUK: return "en-GB";
    case kFrench: return "fr";
    default: return "other";
    }
}

// Readable wxString values in test failure messages.
inline void PrintTo(const wxString& s, std::ostream* os) { *os << '"' << s.utf8_string() << '"'; }
