// Machine information from the kernel.
#include "bridge/KxSysInfo.h"
#include "bridge/BridgeText.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include <sys/utsname.h>
#include <unistd.h>

namespace QuillavenBridge {

std::string CKxSysInfo::GetMachineName()
{
    char buffer[256] = {};
    if (::gethostname(buffer, sizeof buffer - 1) != 0)
        throw std::runtime_error(std::string("The computer's name is not available: ") + std::strerror(errno));
    std::string name = buffer;
    // The computer's own name, without the network domain a host name may carry.
    const size_t dot = name.find('.');
    if (dot != std::string::npos)
        name.erase(dot);
    if (name.empty())
        throw std::runtime_error("The computer has no name");
    return Text::Utf8ToAnsi(name);
}

bool CKxSysInfo::Is64BitOperatingSystem()
{
    if (sizeof(void*) == 8)
        return true;
    // A 32-bit process on a 64-bit kernel: the kernel's machine name tells.
    struct utsname info;
    if (::uname(&info) != 0)
        return false;
    const std::string machine = info.machine;
    return machine.find("64") != std::string::npos || machine == "s390x";
}

} // namespace QuillavenBridge
