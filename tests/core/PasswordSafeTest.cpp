// The tracking-service password: kept only in the secret store, an old
// scrambled value moved there once. The store here is an in-memory stand-in
// for the desktop's secret service (a platform seam); the libsecret store is
// checked against a session bus that does not answer.
#include "core/internet/KxDigest.h"
#include "core/secrets/KxSecretStore.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <map>
#include <cstdlib>

namespace {

class MemorySecretStore : public IKxSecretStore
{
public:
    bool available = true;
    // Makes only Store fail while IsAvailable still says true. That separates a passing refusal,
    // after which the old value must be kept, from having no store at all.
    bool refuseStore = false;
    std::map<wxString, wxString> items;

    bool IsAvailable() override { return available; }
    bool Store(const wxString& name, const wxString& secret) override
    {
        if (!available || refuseStore)
            return false;
        items[name] = secret;
        return true;
    }
    bool Lookup(const wxString& name, wxString& secret) override
    {
        auto it = items.find(name);
        // On failure the caller's secret is left untouched.
        if (!available || it == items.end())
            return false;
        secret = it->second;
        return true;
    }
    bool Remove(const wxString& name) override
    {
        if (!available)
            return false;
        // Removing a name that is not there still counts as success.
        items.erase(name);
        return true;
    }
};

const wxString kName = wxS("GPS Tracking System");

} // namespace

TEST(PasswordSafe, OldScrambledValueMovesIntoTheStoreOnce)
{
    const wxString password = wxString::FromUTF8("geh\xC3\xA9im!");
    const wxString old = ScrambleText(password, PasswordKey);

    struct Case
    {
        const char* what;
        bool available;
        bool refuse;
        bool alreadyStored;
        wxString expected;
        // Whether the caller is told to delete the old scrambled value. It is false only when an
        // available store refuses the password, because the old copy is then needed for another
        // try.
        bool removeOld;
        bool storedAfter;
    } cases[] = {
        {"moved into the store", true, false, false, password, true, true},
        {"store refuses: kept for the next try", true, true, false, password, false, false},
        {"no store: used now, not remembered", false, false, false, password, true, false},
        {"already moved: the store wins, leftover goes", true, false, true, wxS("newer"), true, true},
    };
    for (const Case& c : cases)
    {
        MemorySecretStore store;
        store.available = c.available;
        store.refuseStore = c.refuse;
        if (c.alreadyStored)
            store.items[kName] = wxS("newer");
        CKxPasswordSafe safe(store);
        // Starts as the opposite of the expected answer, so a Load that never sets it fails the
        // row.
        bool removeOld = !c.removeOld;
        EXPECT_EQ(safe.Load(old, removeOld), c.expected) << c.what;
        EXPECT_EQ(removeOld, c.removeOld) << c.what;
        EXPECT_EQ(store.items.count(kName) == 1, c.storedAfter) << c.what;
        if (c.storedAfter)
        {
            // Reading through [] would insert a missing entry, so this comes after the count check
            // and only where an entry is expected.
            EXPECT_EQ(store.items[kName], c.expected) << c.what;
        }
    }
}

TEST(PasswordSafe, NothingOldNothingStored)
{
    MemorySecretStore store;
    CKxPasswordSafe safe(store);
    // Set to true beforehand to prove that Load writes false when there is nothing to remove.
    bool removeOld = true;
    EXPECT_EQ(safe.Load(wxString(), removeOld), wxString());
    EXPECT_FALSE(removeOld);
    EXPECT_TRUE(store.items.empty());
}

TEST(PasswordSafe, SaveRemembersOnlyInTheStoreAndForgets)
{
    MemorySecretStore store;
    CKxPasswordSafe safe(store);
    EXPECT_TRUE(safe.Save(wxS("secret"), true));
    bool removeOld = false;
    EXPECT_EQ(safe.Load(wxString(), removeOld), wxS("secret"));
    EXPECT_TRUE(safe.Save(wxS("secret"), false));
    EXPECT_TRUE(store.items.empty()) << "unticked: the password is forgotten";

    // A password equal to the key at some place is kept as it is (no scramble).
    wxString clash = wxS("x");
    // The "x" fills place 0, so the key's second character lands at the same index, 1, in the
    // password.
    clash += wxString(PasswordKey)[1];
    EXPECT_TRUE(safe.Save(clash, true));
    EXPECT_EQ(store.items[kName], clash);

    store.available = false;
    EXPECT_FALSE(safe.Save(wxS("secret"), true)) << "without a store it is not remembered";
}

TEST(PasswordSafe, LibSecretWithoutASessionBusIsUnavailable)
{
    TempDir dir;
    // Nothing listens at this path in the fresh folder, so connecting fails. The variable is set
    // before the store is created, so the store cannot reach a real session bus.
    const std::string address = "unix:path=" + dir.File("no-bus");
    ASSERT_EQ(setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1), 0);
    CKxLibSecretStore store;
    EXPECT_FALSE(store.IsAvailable());
    // Without a bus, lookups and stores have to come back as plain failures.
    wxString secret;
    EXPECT_FALSE(store.Lookup(kName, secret));
    EXPECT_FALSE(store.Store(kName, wxS("x")));

    CKxPasswordSafe safe(store);
    bool removeOld = false;
    // The old password can still be used for this run, and its scrambled copy is given up, as in
    // the "no store" row of the first test. Save then reports false because nothing was
    // remembered.
    EXPECT_EQ(safe.Load(ScrambleText(wxS("pw"), PasswordKey), removeOld), wxS("pw"));
    EXPECT_TRUE(removeOld);
    EXPECT_FALSE(safe.Save(wxS("pw"), true));
}
