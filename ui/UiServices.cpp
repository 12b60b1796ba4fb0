#include "ui/UiServices.h"

#include "core/Translator.h"

namespace
{
UiConfigAccess g_config;
}

int UiGetLanguage() { return CTranslator::GetLanguage(); }

CString UiGetText(int id) { return CTranslator::GetText(static_cast<unsigned>(id)); }

void UiSetConfigAccess(UiConfigAccess access) { g_config = std::move(access); }

int UiConfigGetInt(const std::string& section, const std::string& key, int defaultValue)
{
    return g_config.getInt ? g_config.getInt(section, key, defaultValue) : defaultValue;
}

void UiConfigSetInt(const std::string& section, const std::string& key, int value)
{
    if (g_config.setInt)
        g_config.setInt(section, key, value);
}

CString UiConfigGetString(const std::string& section, const std::string& key, const CString& defaultValue)
{
    return g_config.getString ? g_config.getString(section, key, defaultValue) : defaultValue;
}

void UiConfigSetString(const std::string& section, const std::string& key, const CString& value)
{
    if (g_config.setString)
        g_config.setString(section, key, value);
}
