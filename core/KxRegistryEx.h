// Reads and writes single string values under a key of one of the three
// roots the program uses, the way the Windows registry would:
// - HKEY_CURRENT_USER is the user's own settings file (a wxFileConfig file in
//   the user's XDG config folder), shared with the configuration store's
//   registry mode;
// - HKEY_CLASSES_ROOT answers file-association look-ups from the desktop:
//   the default value of ".ext" is the desktop's default application for
//   that file type (asked of GIO, which reads the desktop's association
//   files as xdg-mime does, inside the process), and the default value of
//   "<application>\shell\Open\command" is that application's command line;
// - HKEY_LOCAL_MACHINE holds nothing the program can read on Linux.
// Writes go only to HKEY_CURRENT_USER.
#pragma once

#include "platform/Types.h"

#include <vector>

// The parts of a "/"-separated path as a reader of paths takes them: empty
// parts and "." left out, ".." taking back the part before it. For the
// toolkit's section paths and the settings file's alike.
template <class String> std::vector<String> KxPathParts(const String& path)
{
    std::vector<String> parts;
    String part;
    for (size_t i = 0; i <= path.length(); ++i)
    {
        if (i == path.length() || path[i] == '/')
        {
            if (part == "..")
            {
                if (!parts.empty())
                    parts.pop_back();
            }
            else if (!part.empty() && part != ".")
                parts.push_back(part);
            part.clear();
        }
        else
            part += path[i];
    }
    return parts;
}

class wxConfigBase;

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

    // The user's settings file that stands for HKEY_CURRENT_USER. Its values
    // are stored on every write. Empty path: the default place,
    // $XDG_CONFIG_HOME/Quillaven/Quillaven.conf (~/.config when unset).
    static void SetUserStoreFile(const CString& path);
    static CString GetUserStoreFile();
    // Opens the file at the first call. A damaged file (a line the reader
    // cannot take, an entry twice in a section, bytes that are no UTF-8) is
    // kept as it is under another name ("<file>.unreadable", numbered when
    // that is taken), and what could be read of it is written into a new
    // file; the reader's own messages are never shown.
    static wxConfigBase* GetUserStore();
    // What the opening of the settings file found damaged, told once.
    struct UserStoreDamage
    {
        enum Kind
        {
            None,
            NoEquals, // a line that is neither a section nor "name=value"
            OpenSection, // "[" without its "]"
            AfterSection, // text after a section's "]"
            Repeated, // an entry a second time in its section
            NotUtf8, // bytes that are no UTF-8 text
            Other, // the reader complained of something else
        };
        Kind kind = None;
        int line = 0; // the first damaged line, counted from 1
        CString text; // the repeated entry, or what follows the "]"
        int firstLine = 0; // where the repeated entry stood first
        CString file; // the settings file
        CString keptAs; // where the damaged file was kept
    };
    static UserStoreDamage TakeUserStoreDamage();
    // Writes pending changes of the user's settings file now; false on failure.
    static bool FlushUserStore();
    // Called after every change of the user's settings file: writes it now,
    // or, while writes are held, once the last hold ends.
    static bool ChangedUserStore();
    // The program's close sets a dozen keys one after another: while held,
    // they stay in memory and the file is written once (as every write:
    // under a temporary name, then renamed) when the last hold ends or
    // FlushUserStore is called.
    static void HoldUserStoreWrites();
    static bool ReleaseUserStoreWrites();
    // The user store's path of a registry key ("A\B" gives "/A/B").
    static CString ToStorePath(const CString& keyPath);

    // The desktop's file associations.
    // MIME type of a file extension (".kml"), empty when unknown.
    static CString GetMimeType(const CString& extension);
    // Desktop file id of the default application for a MIME type, empty
    // when none is set (asks GIO; no program is run).
    static CString GetDefaultApplication(const CString& mimeType);
    // The Exec line of an installed desktop file, empty when not found.
    static CString GetApplicationCommand(const CString& desktopId);

private:
    CString KeyOf(const CString& subKey) const;

    HKEY m_root;
    CString m_keyPath;
};

// The command line of the desktop's program for a file type, as the
// HKEY_CLASSES_ROOT look-ups of CKxRegistryEx find it, for a window that asks
// often (a menu's command state): looked up through GIO on a thread of its
// own, once and again only after GIO told that the desktop's association
// files changed. No program is run for it; the asking thread waits only when
// asked before the first look-up ended.
class CKxFileTypeProgram
{
public:
    // Starts the look-up of the type (".kml") now, unless one runs or the
    // association files did not change since the last answer.
    static void LookUp(const CString& extension);
    // The "Exec" command line of the type's default program, empty when it
    // has none. Answers from the last look-up that ended, and starts another
    // when the association files changed since (its answer counts from the
    // next asking on).
    static CString GetCommand(const CString& extension);
};
