// The session bus the program settles at its start, on a desktop without one.

#include "core/desktop/KxSessionBus.h"

#include "support/EnvScope.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

// Neither a bus in the runtime folder nor a launcher on the PATH: the
// desktop's settings are kept in memory, unless the user named a place for
// them, which stays as the user set it.
TEST(SessionBus, WithoutABusTheSettingsGoToMemoryUnlessTheUserChoseAPlace)
{
    TempDir runtime, bin;
    const EnvScope noBus("DBUS_SESSION_BUS_ADDRESS", nullptr);
    const EnvScope folder("XDG_RUNTIME_DIR", runtime.Path());
    const EnvScope path("PATH", bin.Path());
    for (const char* chosen : {static_cast<const char*>(nullptr), "keyfile", ""})
    {
        const EnvScope clearBus("DBUS_SESSION_BUS_ADDRESS", nullptr);
        const EnvScope backend("GSETTINGS_BACKEND", chosen);
        KxSettleSessionBus();
        const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        EXPECT_STREQ(bus ? bus : "(none)", "disabled:");
        const char* settings = std::getenv("GSETTINGS_BACKEND");
        EXPECT_STREQ(settings ? settings : "(none)", chosen ? chosen : "memory") << (chosen ? chosen : "(none)");
    }
}
