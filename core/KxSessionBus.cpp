#include "core/KxSessionBus.h"

#include <gio/gio.h>

#include <cstdlib>

void KxSettleSessionBus()
{
    // A bus named by the desktop (an empty name included) is left as it is.
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS"))
        return;
    GError* error = nullptr;
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    ::setenv("DBUS_SESSION_BUS_ADDRESS", address && *address ? address : "disabled:", 1);
    g_free(address);
    if (error)
        g_error_free(error);
}
