// The core services the toolkit calls, gathered in one place: the program
// language and texts, and the application's configuration store.
#pragma once

#include "platform/Types.h"

#include <functional>
#include <string>

// The program language: 0 German, anything else English.
int UiGetLanguage();
// Text number id in the program language.
CString UiGetText(int id);

// The application's configuration store (column widths, remembered
// folders), reached through access functions the application installs once
// the store exists, as it does for the translator. Without them values read
// as their defaults and nothing is stored.
struct UiConfigAccess
{
    std::function<int(const std::string& section, const std::string& key, int defaultValue)> getInt;
    std::function<void(const std::string& section, const std::string& key, int value)> setInt;
    std::function<CString(const std::string& section, const std::string& key, const CString& defaultValue)> getString;
    std::function<void(const std::string& section, const std::string& key, const CString& value)> setString;
};
void UiSetConfigAccess(UiConfigAccess access);
// Installs access functions over a configuration store the caller keeps
// alive (the application's main store); null removes them.
class CKxConfig;
void UiUseConfig(CKxConfig* config);
// The store given to UiUseConfig, null when none.
CKxConfig* UiGetConfig();

int UiConfigGetInt(const std::string& section, const std::string& key, int defaultValue);
void UiConfigSetInt(const std::string& section, const std::string& key, int value);
CString UiConfigGetString(const std::string& section, const std::string& key, const CString& defaultValue);
void UiConfigSetString(const std::string& section, const std::string& key, const CString& value);
