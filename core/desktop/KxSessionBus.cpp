#include "core/desktop/KxSessionBus.h"

#include <gio/gio.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>

namespace {
// The bus socket a desktop session keeps in the user's runtime folder,
// which GLib takes first; found without starting anything.
bool HasRuntimeFolderBus()
{
    const char* folder = std::getenv("XDG_RUNTIME_DIR");
    struct stat info
    {
    };
    return folder && *folder && ::stat((std::string(folder) + "/bus").c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

// Whether the launcher GLib runs to find or start a bus is on the PATH.
bool HasBusLauncher()
{
    gchar* launcher = g_find_program_in_path("dbus-launch");
    const bool found = launcher != nullptr;
    g_free(launcher);
    return found;
}
} // namespace

void KxSettleSessionBus()
{
    // A bus named by the desktop (an empty name included) is left as it is.
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS"))
        return;
    // GLib asks the runtime folder, then the launcher: without either, the
    // answer is known without forking the program to run a launcher that
    // is not there.
    gchar* address = nullptr;
    if (HasRuntimeFolderBus() || HasBusLauncher())
    {
        GError* error = nullptr;
        address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error);
        if (error)
            g_error_free(error);
    }
    const bool found = address && *address;
    ::setenv("DBUS_SESSION_BUS_ADDRESS", found ? address : "disabled:", 1);
    g_free(address);
    // The desktop's settings database takes changes only through its
    // service on the bus: without a bus every change the toolkit makes (a
    // file dialog's size and columns) fails with a warning on the terminal.
    // The settings are then kept in memory for the run, unless the user
    // chose where they go.
    if (!found && !std::getenv("GSETTINGS_BACKEND"))
        ::setenv("GSETTINGS_BACKEND", "memory", 1);
}
