// Machine information: the computer's name and the operating system's word size.
#pragma once

#include "bridge/BridgeApi.h"
#include <string>

namespace QuillavenBridge {

class QV_BRIDGE_API CKxSysInfo
{
public:
    CKxSysInfo& operator=(const CKxSysInfo&) { return *this; }

    // The computer's host name (up to its first '.') in Windows-1252;
    // characters the code page lacks become '?'. Throws std::runtime_error
    // when the system does not tell the name.
    static std::string GetMachineName();

    // True on a 64-bit operating system, whatever this process is built for.
    static bool Is64BitOperatingSystem();
};

} // namespace QuillavenBridge
