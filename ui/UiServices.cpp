/*
 * Gives the toolkit's controls plain functions for language, texts and stored settings, so they
 * need not know the core classes. The setting functions go through the function objects in
 * g_config, which UiUseConfig fills with lambdas over a store or UiSetConfigAccess replaces as a
 * whole.
 */
#include "ui/UiServices.h"

#include "core/config/KxConfig.h"
#include "core/text/Translator.h"

namespace {
UiConfigAccess g_config;
CKxConfig* g_configStore = nullptr;
} // namespace

int UiGetLanguage() { return CTranslator::GetLanguage(); }

CString UiGetText(int id) { return CTranslator::GetText(static_cast<unsigned>(id)); }

void UiSetConfigAccess(UiConfigAccess access) { g_config = std::move(access); }

// UiSetConfigAccess does not touch this pointer, so it need not be the store behind g_config.
CKxConfig* UiGetConfig() { return g_configStore; }

void UiUseConfig(CKxConfig* config)
{
    g_configStore = config;
    if (!config)
    {
        g_config = UiConfigAccess();
        return;
    }
    // The lambdas hold the raw pointer: call UiUseConfig(nullptr) before the store is destroyed.
    g_config.getInt = [config](const std::string& s, const std::string& k, int d) { return config->GetInt(s, k, d); };
    g_config.setInt = [config](const std::string& s, const std::string& k, int v) { config->SetInt(s, k, v); };
    g_config.getString = [config](const std::string& s, const std::string& k, const CString& d) {
        return config->GetString(s, k, d);
    };
    g_config.setString = [config](const std::string& s, const std::string& k, const CString& v) {
        config->SetString(s, k, v);
    };
}

int UiConfigGetInt(const std::string& section, const std::string& key, int defaultValue)
{
    // Tested first because calling an empty std::function throws std::bad_function_call.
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
