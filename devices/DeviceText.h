// A text of the device dialogs in the program language, from its German
// and English form.
#pragma once

#include "core/Translator.h"
#include "platform/Types.h"

inline CString DeviceText(const char* german, const char* english)
{
    return wxString::FromUTF8(CTranslator::GetLanguage() == CTranslator::English ? english : german);
}
