/*
 * Points the C library's message locale and wxWidgets' translations to one language. A list of
 * locale names, best first, is tried until the system accepts one; that name is kept in static
 * variables, so a repeated call with the same language returns it without touching anything.
 */
#include "platform/KxMessagesLanguage.h"

#include <wx/translation.h>

#include <clocale>
#include <cstdlib>
#include <vector>

namespace {
// The desktop's choice for messages, read from the variables as the C
// library reads them.
std::string DesktopMessagesLocale()
{
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = std::getenv(var); v && *v)
            return v;
    return std::string();
}

std::vector<std::string> Candidates(int language)
{
    const std::string prefix = language == 0 ? "de" : "en";
    std::vector<std::string> names;
    const std::string desktop = DesktopMessagesLocale();
    // For German a desktop set to "de_AT.UTF-8" keeps its region by going first; a plain "de" or
    // "C" does not match and is passed over.
    if (desktop.rfind(prefix + "_", 0) == 0)
        names.push_back(desktop);
    const char* const regions[] = {language == 0 ? "DE" : "US", language == 0 ? "AT" : "GB",
                                   language == 0 ? "CH" : "IE", language == 0 ? "LU" : "CA",
                                   language == 0 ? "BE" : "AU", language == 0 ? "LI" : "NZ"};
    for (const char* region : regions)
        for (const char* codeset : {".UTF-8", ".utf8"})
            names.push_back(prefix + "_" + region + codeset);
    // English texts are the catalogs' own: any UTF-8 locale shows them.
    if (language != 0)
        names.insert(names.end(), {"C.UTF-8", "C.utf8", "C"});
    return names;
}
} // namespace

std::string KxSetMessagesLanguage(int language)
{
    static int applied = -1;
    static std::string chosen;
    // An empty result is remembered too, so a language without a locale is not searched again.
    if (language == applied)
        return chosen;
    static bool firstCall = true;
    if (firstCall)
    {
        // The catalogs' language list would win over the messages locale.
        ::unsetenv("LANGUAGE");
        firstCall = false;
    }
    applied = language;
    chosen.clear();
    // setlocale returns null for a locale the system lacks and leaves the current one in place, so
    // the loop can go on.
    for (const std::string& name : Candidates(language))
        if (std::setlocale(LC_MESSAGES, name.c_str()))
        {
            chosen = name;
            break;
        }

    auto* translations = new wxTranslations;
    translations->SetLanguage(language == 0 ? "de" : "en");
    if (language == 0)
        translations->AddStdCatalog();
    // Set takes ownership of the object and deletes the one set before.
    wxTranslations::Set(translations);
    return chosen;
}
