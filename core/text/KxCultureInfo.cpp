/*
 * Swaps the program's locale provider for a fixed one and can put the saved one back. SetLocale
 * and Restore read the id again after a swap, and the destructor compares the saved id text with
 * the current one to learn whether a swap is still in force.
 */
#include "core/text/KxCultureInfo.h"

#include "platform/LocaleInfo.h"

CKxCultureInfo::CKxCultureInfo()
    : m_savedProvider(KxGetLocaleProvider()),
      m_savedLocale(ReadLocale()),
      m_currentLocale(m_savedLocale)
{
}

CKxCultureInfo::~CKxCultureInfo()
{
    if (m_savedLocale != m_currentLocale)
        KxSetLocaleProvider(m_savedProvider);
}

// The locale id as Windows keeps it: eight hexadecimal digits, "00000407".
CString CKxCultureInfo::ReadLocale()
{
    const int id = KxGetLocale().lcid;
    if (id <= 0)
        return CString();
    return CString::Format("%08X", static_cast<unsigned>(id));
}

int CKxCultureInfo::GetLocale() const
{
    unsigned long id = 0;
    if (m_currentLocale.empty() || !m_currentLocale.ToULong(&id, 16))
        return 0;
    return static_cast<int>(id);
}

void CKxCultureInfo::SetLocale(int id)
{
    if (GetLocale() == id)
        return;
    const KxLocale locale = KxLocaleForId(id);
    // The lambda holds its own copy of the locale, as it can be called after this method has
    // returned.
    KxSetLocaleProvider([locale] { return locale; });
    m_currentLocale = ReadLocale();
}

void CKxCultureInfo::Restore()
{
    if (m_savedLocale == m_currentLocale)
        return;
    KxSetLocaleProvider(m_savedProvider);
    m_currentLocale = ReadLocale();
}
