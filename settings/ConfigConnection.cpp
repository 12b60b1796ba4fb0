/*
 * Hands one configuration store to the global pointer, the toolkit, the translator and the
 * document, or takes it away from them all. The functions given out hold the bare pointer, so the
 * store must live until null or another store is connected.
 */
#include "settings/ConfigConnection.h"

#include "core/config/AppConfig.h"
#include "core/config/KxConfig.h"
#include "core/text/Translator.h"
#include "model/QuillavenDoc.h"
#include "ui/UiServices.h"

#include <string>

namespace {
// The store takes its section and key names as UTF-8.
std::string Narrow(const CString& text) { return std::string(text.utf8_str()); }
} // namespace

void QvConnectConfig(CKxConfig* config)
{
    g_pConfig = config;
    UiUseConfig(config);
    if (!config)
    {
        CTranslator::SetConfigAccess(nullptr, nullptr);
        CQuillavenDoc::SetConfigAccess(nullptr);
        return;
    }
    CTranslator::SetConfigAccess(
        [config](const CString& section, const CString& key, int defaultValue) {
            return config->GetInt(Narrow(section), Narrow(key), defaultValue);
        },
        [config](const CString& section, const CString& key, int value) {
            config->SetInt(Narrow(section), Narrow(key), value);
        });
    CQuillavenDoc::SetConfigAccess([config](const CString& section, const CString& key, bool defaultValue) {
        return config->GetBool(Narrow(section), Narrow(key), defaultValue);
    });
}
