// Reads and writes single string values under a key of one of the three
// roots the program uses, the way the Windows registry would:
// - HKEY_CURRENT_USER is the user's own settings file (a wxFileConfig file in
//   the user's XDG config folder, CKxUserStore), shared with the
//   configuration store's registry mode;
// - HKEY_CLASSES_ROOT answers file-association look-ups from the desktop:
//   the default value of ".ext" is the desktop's default application for
//   that file type (CKxFileTypes), and the default value of
//   "<application>\shell\Open\command" is that application's command line;
// - HKEY_LOCAL_MACHINE holds nothing the program can read on Linux.
// Writes go only to HKEY_CURRENT_USER.
#pragma once

#include "platform/Types.h"

enum HKEY : unsigned
{
    HKEY_CLASSES_ROOT = 0x80000000u,
    HKEY_CURRENT_USER = 0x80000001u,
    HKEY_LOCAL_MACHINE = 0x80000002u,
};

class CKxRegistryEx
{
public:
    // A key below HKEY_CURRENT_USER.
    explicit CKxRegistryEx(const CString& keyPath);
    CKxRegistryEx(HKEY root, const CString& keyPath);
    virtual ~CKxRegistryEx() = default;

    // The value of that name (an empty name: the key's default value) under
    // the key path, followed by "\" and the sub key when one is given. Empty
    // when the key or the value is missing, or the value is longer than 2047
    // characters.
    CString ReadString(const CString& valueName, const CString& subKey = CString()) const;
    // Stores the value, creating the key; only below HKEY_CURRENT_USER.
    // False when it could not be stored.
    bool WriteString(const CString& valueName, const CString& value, const CString& subKey = CString());

    // The user store's path of a registry key ("A\B" gives "/A/B").
    static CString ToStorePath(const CString& keyPath);

private:
    CString KeyOf(const CString& subKey) const;

    HKEY m_root;
    CString m_keyPath;
};
