/*
 * Answers registry-style reads and writes of string values from other sources. The root picks the
 * source: the current user's keys become paths in the settings store, while default values below
 * the classes root are looked up in the desktop's file types. Any other read gives an empty text,
 * and any other write fails.
 */
#include "core/config/KxRegistryEx.h"

#include "core/desktop/KxFileTypes.h"
#include "core/config/KxUserStore.h"

#include <wx/confbase.h>

namespace {
// Longest value a read hands back; longer values read as missing.
constexpr size_t kMaxValueLength = 2047;
// Name under which a key's default value (the empty value name) is kept.
const char kDefaultValueName[] = "@";
} // namespace

CKxRegistryEx::CKxRegistryEx(const CString& keyPath) : m_root(HKEY_CURRENT_USER), m_keyPath(keyPath) {}

CKxRegistryEx::CKxRegistryEx(HKEY root, const CString& keyPath) : m_root(root), m_keyPath(keyPath) {}

CString CKxRegistryEx::KeyOf(const CString& subKey) const
{
    return subKey.empty() ? m_keyPath : m_keyPath + "\\" + subKey;
}

CString CKxRegistryEx::ToStorePath(const CString& keyPath)
{
    CString path = keyPath;
    path.Replace("\\", "/");
    if (!path.StartsWith("/"))
        path = "/" + path;
    // Stops at a lone "/", so an empty key path gives the store's root, while "A\B\" gives "/A/B".
    while (path.length() > 1 && path.EndsWith("/"))
        path.RemoveLast();
    return path;
}

CString CKxRegistryEx::ReadString(const CString& valueName, const CString& subKey) const
{
    const CString key = KeyOf(subKey);
    if (m_root == HKEY_CURRENT_USER)
    {
        // Fetched on each call, because closing the store or changing its file deletes the object
        // and a kept pointer would dangle.
        wxConfigBase* store = CKxUserStore::Get();
        if (!store)
            return CString();
        CString entry = ToStorePath(key);
        // Only the root path ends in "/" here; the test avoids a doubled separator in front of the
        // value name.
        entry += (entry.EndsWith("/") ? "" : "/") + (valueName.empty() ? CString(kDefaultValueName) : valueName);
        CString value;
        if (!store->Read(entry, &value) || value.length() > kMaxValueLength)
            return CString();
        return value;
    }
    if (m_root == HKEY_CLASSES_ROOT && valueName.empty())
    {
        // ".kml": the program registered for the file type.
        if (key.StartsWith(".") && key.Find('\\') == wxNOT_FOUND)
        {
            CString mime = CKxFileTypes::GetMimeType(key);
            return mime.empty() ? CString() : CKxFileTypes::GetDefaultApplication(mime);
        }
        // "<program>\shell\Open\command": its command line.
        CString lower = key.Lower();
        const CString tail = "\\shell\\open\\command";
        // The lower-case copy serves the comparison alone; the program's name is cut from the key
        // itself and keeps its case.
        if (lower.EndsWith(tail))
            return CKxFileTypes::GetApplicationCommand(key.Left(key.length() - tail.length()));
    }
    return CString();
}

bool CKxRegistryEx::WriteString(const CString& valueName, const CString& value, const CString& subKey)
{
    if (m_root != HKEY_CURRENT_USER)
        return false;
    wxConfigBase* store = CKxUserStore::Get();
    if (!store)
        return false;
    CString entry = ToStorePath(KeyOf(subKey));
    entry += (entry.EndsWith("/") ? "" : "/") + (valueName.empty() ? CString(kDefaultValueName) : valueName);
    // Changed writes the file at once unless writes are held. During a hold it returns true with
    // the value only in memory, and a failure to write shows up at the later flush.
    return store->Write(entry, value) && CKxUserStore::Changed();
}
