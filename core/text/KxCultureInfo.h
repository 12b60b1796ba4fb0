// Switches the program's regional settings to a known locale for the length
// of an operation (the logbook's creation and opening run with English (United
// States) when the user's locale is neither German nor English) and puts the
// user's settings back afterwards.
//
// The switch is made on the program's locale seam only: the desktop's
// settings, other programs and the process locale are never touched.
#pragma once

#include "platform/Seams.h"
#include "platform/Types.h"

class CKxCultureInfo
{
public:
    // Remembers the current locale.
    CKxCultureInfo();
    // Puts the remembered locale back when it was changed and not restored.
    virtual ~CKxCultureInfo();
    CKxCultureInfo(const CKxCultureInfo&) = delete;
    CKxCultureInfo& operator=(const CKxCultureInfo&) = delete;

    // The current Windows locale id (1031 German, 1033 English (US) ...);
    // 0 when it is not known.
    int GetLocale() const;
    // Switches to the locale id when it is not the current one.
    void SetLocale(int id);
    // Puts the remembered locale back.
    void Restore();

private:
    static CString ReadLocale();

    KxLocaleProvider m_savedProvider;
    CString m_savedLocale;
    CString m_currentLocale;
};
