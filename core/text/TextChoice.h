// The text of a number by the choice the program makes between its two
// built-in languages: German for the German program language, English for
// every other one (a stored language the table has no texts for included).
#pragma once

#include "core/text/Translator.h"

inline CString QvChosenText(unsigned id)
{
    const bool german = CTranslator::GetLanguage() == CTranslator::German;
    return CTranslator::GetString(german ? CTranslator::German : CTranslator::English, id);
}

// The text of a number for places that show English only for the English
// program language and German for every other one.
inline CString QvTextGermanUnlessEnglish(unsigned id)
{
    const bool english = CTranslator::GetLanguage() == CTranslator::English;
    return CTranslator::GetString(english ? CTranslator::English : CTranslator::German, id);
}
