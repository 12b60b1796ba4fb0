// Secrets (the tracking-service password) live in the desktop's secret store,
// never in the configuration. IKxSecretStore is the seam to that store;
// CKxLibSecretStore reaches the desktop's store through libsecret.
#pragma once

#include "platform/Types.h"

class IKxSecretStore
{
public:
    virtual ~IKxSecretStore() = default;
    // True when secrets can be kept (a secret service answers).
    virtual bool IsAvailable() = 0;
    // Keeps the secret under the name, replacing an older one.
    virtual bool Store(const wxString& name, const wxString& secret) = 0;
    // True and the secret when one is kept under the name.
    virtual bool Lookup(const wxString& name, wxString& secret) = 0;
    // True when no secret is kept under the name afterwards.
    virtual bool Remove(const wxString& name) = 0;
};

// The desktop's secret store over D-Bus (GNOME Keyring, KWallet, KeePassXC).
// Items carry the attributes "application" = "Quillaven" and "name".
class CKxLibSecretStore : public IKxSecretStore
{
public:
    bool IsAvailable() override;
    bool Store(const wxString& name, const wxString& secret) override;
    bool Lookup(const wxString& name, wxString& secret) override;
    bool Remove(const wxString& name) override;
};

// The password of the GPS tracking service. It is remembered only in the
// secret store; without one it is not remembered at all. The scrambled form
// that older configurations hold under "GPS Tracking System"/"Password" is
// read once, moved into the secret store and then deleted by the caller;
// it is never written.
class CKxPasswordSafe
{
public:
    explicit CKxPasswordSafe(IKxSecretStore& store, const wxString& name = wxS("GPS Tracking System"));

    // The remembered password. oldScrambled is the configuration's old
    // "Password" value (empty when there is none; the caller reads it, this
    // class does not touch the configuration). removeOldValue tells the caller
    // to delete that key now: set when the value has reached the secret store,
    // is already there, or cannot be kept at all (no store). It stays false
    // only when the store is there but refused to take the value, so the next
    // start tries again.
    wxString Load(const wxString& oldScrambled, bool& removeOldValue);

    // Remembers the password, or forgets it when remember is false (or the
    // password is empty). False when it was to be remembered but cannot be
    // (no store, or the store refused).
    bool Save(const wxString& password, bool remember);

private:
    IKxSecretStore& m_store;
    wxString m_name;
};
