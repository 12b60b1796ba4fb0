// The secret store through libsecret, and the tracking-service password on it.
#include "core/secrets/KxSecretStore.h"
#include "core/internet/KxDigest.h"

#include <libsecret/secret.h>

namespace {

const SecretSchema* QuillavenSchema()
{
    // Static, because callers get a pointer to it. Entries are found by schema name and both
    // attributes, so changing any of these makes stored passwords unreachable. The null name ends
    // the attribute list.
    static const SecretSchema schema = {"org.quillaven.Password",
                                        SECRET_SCHEMA_NONE,
                                        {
                                            {"application", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                            {"name", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
                                        },
                                        0,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr};
    return &schema;
}

const char* const kApplication = "Quillaven";

} // namespace

bool CKxLibSecretStore::IsAvailable()
{
    GError* error = nullptr;
    // Opening a session makes sure a secret service really answers, not only
    // that a session bus exists.
    SecretService* service = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &error);
    if (error)
        g_error_free(error);
    if (!service)
        return false;
    // The call hands over a reference; only the answer matters here, so it is released at once.
    g_object_unref(service);
    return true;
}

// Blocks until the service answers. An entry with the same application and name is replaced; the
// label is only for display and plays no part in finding it.
bool CKxLibSecretStore::Store(const wxString& name, const wxString& secret)
{
    GError* error = nullptr;
    const wxString label = wxS("Quillaven: ") + name;
    // The attributes are variadic arguments, which get no implicit conversion, hence the cast of
    // the utf8_str() buffer to a plain pointer. The final nullptr ends the list.
    const gboolean ok = secret_password_store_sync(QuillavenSchema(), SECRET_COLLECTION_DEFAULT, label.utf8_str(),
                                                   secret.utf8_str(), nullptr, &error, "application", kApplication,
                                                   "name", static_cast<const char*>(name.utf8_str()), nullptr);
    if (error)
    {
        g_error_free(error);
        return false;
    }
    return ok != FALSE;
}

// An error and a missing entry both give false, and secret then keeps its previous value.
bool CKxLibSecretStore::Lookup(const wxString& name, wxString& secret)
{
    GError* error = nullptr;
    gchar* found = secret_password_lookup_sync(QuillavenSchema(), nullptr, &error, "application", kApplication, "name",
                                               static_cast<const char*>(name.utf8_str()), nullptr);
    if (error)
        g_error_free(error);
    if (!found)
        return false;
    secret = wxString::FromUTF8(found);
    // The returned string belongs to the caller and needs libsecret's own free function, which
    // also wipes the memory; the copy must therefore be made first.
    secret_password_free(found);
    return true;
}

bool CKxLibSecretStore::Remove(const wxString& name)
{
    GError* error = nullptr;
    // The return value is passed over because it is also FALSE when nothing matched; only error
    // tells a real failure.
    secret_password_clear_sync(QuillavenSchema(), nullptr, &error, "application", kApplication, "name",
                               static_cast<const char*>(name.utf8_str()), nullptr);
    if (error)
    {
        g_error_free(error);
        return false;
    }
    return true; // removed, or there was nothing to remove
}

CKxPasswordSafe::CKxPasswordSafe(IKxSecretStore& store, const wxString& name) : m_store(store), m_name(name) {}

// The store takes precedence over oldScrambled, which is used only when the store yields nothing.
// removeOldValue tells the caller whether to delete the old value; this method doesn't delete it
// itself.
wxString CKxPasswordSafe::Load(const wxString& oldScrambled, bool& removeOldValue)
{
    removeOldValue = false;
    const bool available = m_store.IsAvailable();
    wxString password;
    if (available && m_store.Lookup(m_name, password))
    {
        removeOldValue = !oldScrambled.empty(); // a leftover of an earlier move
        return password;
    }
    if (oldScrambled.empty())
        return wxString();

    password = ScrambleText(oldScrambled, PasswordKey, false);
    // If the store is available but Store fails, removeOldValue stays false: the old value
    // survives and the next Load tries the move again. The password is returned in each case.
    if (!available || password.empty())
        removeOldValue = true; // cannot be kept (or nothing to keep): only used now
    else
        removeOldValue = m_store.Store(m_name, password);
    return password;
}

// False comes only from the path that should keep the password, when no service answers or storing
// fails. An empty password is treated like remember being off.
bool CKxPasswordSafe::Save(const wxString& password, bool remember)
{
    if (!remember || password.empty())
    {
        // Nothing to keep: an older secret must not linger.
        if (m_store.IsAvailable())
            m_store.Remove(m_name);
        return true;
    }
    // Store is reached only after IsAvailable succeeds.
    return m_store.IsAvailable() && m_store.Store(m_name, password);
}
