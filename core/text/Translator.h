// The text of a string number in the program language, German or English.
#pragma once

#include "platform/Types.h"

#include <functional>

class CTranslator
{
public:
    // Program languages. Places that pick between two built-in texts treat
    // every value other than German as English.
    static constexpr int German = 0;
    static constexpr int English = 1;

    CTranslator() = delete; // all operations are static
    virtual ~CTranslator() = default;

    // Reads "Settings"/"Language" from the configuration store (default 0)
    // and makes it the program language; a number other than 0 and 1 gives
    // German. Main thread only, once at start-up after the store is open.
    static void LoadLanguage();
    // Makes the value the program language and stores it at once under
    // "Settings"/"Language", also when it is the current value. Main thread
    // only.
    static void SetLanguage(int language);
    // The program language; safe to read from any thread.
    static int GetLanguage();

    // The text of a number: language 0 the German text; language 1 the
    // English text, or the German one where there is no English text; any
    // other language, or a number without a text, gives an empty text.
    static CString GetString(int language, unsigned id);
    static CString GetText(unsigned id);
    // GetString reduced to a plain caption: only what stands before the first
    // TAB, line feeds turned into blanks, every "&" and every "..." removed.
    static CString GetPlainString(int language, unsigned id);
    static CString GetPlainText(unsigned id);
    // The reduction that GetPlainString applies, for any text.
    static CString ToPlain(const CString& text);

    // Access to the configuration store for LoadLanguage and SetLanguage,
    // installed by the application once the store exists. Without it the
    // stored language reads as 0 and SetLanguage stores nothing.
    using ConfigGetInt = std::function<int(const CString& section, const CString& key, int defaultValue)>;
    using ConfigSetInt = std::function<void(const CString& section, const CString& key, int value)>;
    static void SetConfigAccess(ConfigGetInt getInt, ConfigSetInt setInt);
};
