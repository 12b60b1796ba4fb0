/*
 * Keeps the program language in one atomic number and looks texts up by it in the compiled-in
 * table. LoadLanguage and SetLanguage change the number on the main thread and pass it on to
 * KxSetMessagesLanguage; the lookups read it on whichever thread asks. GetText and GetPlainText
 * use the current language, while GetString and GetPlainString take it as an argument.
 * SetConfigAccess has to run before LoadLanguage, or the stored language is not seen.
 */
#include "core/text/Translator.h"

#include "core/text/TextTable.h"
#include "platform/KxMessagesLanguage.h"

#include <wx/debug.h>
#include <wx/thread.h>

#include <algorithm>
#include <atomic>
#include <utility>

namespace {

// The program language. Written on the main thread only, read by worker tasks
// as well; atomic so that those reads are well defined.
std::atomic<int> g_language{CTranslator::German};

CTranslator::ConfigGetInt& ConfigGetter()
{
    // Built at the first call, so it does not depend on the order in which static objects of other
    // sources start; empty until SetConfigAccess fills it.
    static CTranslator::ConfigGetInt getter;
    return getter;
}

CTranslator::ConfigSetInt& ConfigSetter()
{
    static CTranslator::ConfigSetInt setter;
    return setter;
}

const char kSection[] = "Settings";
const char kKey[] = "Language";

} // namespace

const KxTextEntry* KxFindText(unsigned id)
{
    const KxTextEntry* begin = KxTextTable();
    const KxTextEntry* end = begin + KxTextTableSize();
    // Finds the first entry not below id, which is why the table must be ascending: between 10 and
    // 12 a search for 11 lands on 12, and the comparison below turns that into null.
    const KxTextEntry* it =
        std::lower_bound(begin, end, id, [](const KxTextEntry& entry, unsigned wanted) { return entry.id < wanted; });
    return it != end && it->id == id ? it : nullptr;
}

void CTranslator::SetConfigAccess(ConfigGetInt getInt, ConfigSetInt setInt)
{
    ConfigGetter() = std::move(getInt);
    ConfigSetter() = std::move(setInt);
}

void CTranslator::LoadLanguage()
{
    wxASSERT_MSG(wxIsMainThread(), "the program language is changed on the main thread only");
    const ConfigGetInt& get = ConfigGetter();
    // A stored number of no language the program speaks (a hand edit, a
    // damaged file) would leave every text empty: German, as without one.
    const int stored = get ? get(kSection, kKey, German) : German;
    g_language.store(stored == English ? English : German, std::memory_order_relaxed);
    KxSetMessagesLanguage(GetLanguage());
}

void CTranslator::SetLanguage(int language)
{
    wxASSERT_MSG(wxIsMainThread(), "the program language is changed on the main thread only");
    g_language.store(language, std::memory_order_relaxed);
    KxSetMessagesLanguage(language);
    if (const ConfigSetInt& set = ConfigSetter())
        set(kSection, kKey, language);
}

int CTranslator::GetLanguage() { return g_language.load(std::memory_order_relaxed); }

CString CTranslator::GetString(int language, unsigned id)
{
    if (language != German && language != English)
        return CString();
    const KxTextEntry* entry = KxFindText(id);
    if (!entry)
        return CString();
    const char* text = entry->german;
    if (language == English && entry->english)
        text = entry->english;
    return text ? CString::FromUTF8(text) : CString();
}

CString CTranslator::GetText(unsigned id) { return GetString(GetLanguage(), id); }

CString CTranslator::GetPlainString(int language, unsigned id) { return ToPlain(GetString(language, id)); }

CString CTranslator::ToPlain(const CString& source)
{
    CString text = source;
    // Cutting at the TAB comes first, so what follows it goes whole: "&Save as...\tCtrl+S" gives
    // "Save as".
    const int tab = text.Find('\t');
    if (tab != wxNOT_FOUND)
        text.Truncate(static_cast<size_t>(tab));
    text.Replace("\n", " ");
    text.Replace("&", "");
    text.Replace("...", "");
    return text;
}

CString CTranslator::GetPlainText(unsigned id) { return GetPlainString(GetLanguage(), id); }
