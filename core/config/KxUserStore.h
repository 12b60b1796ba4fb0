// The user's own settings file that stands for the registry's
// HKEY_CURRENT_USER (a wxFileConfig file in the user's XDG config folder),
// shared by the configuration store's registry mode and CKxRegistryEx. It
// is opened at the first use and repaired when damaged; its values are
// stored on every write.
#pragma once

#include "platform/Types.h"

class wxConfigBase;

class CKxUserStore
{
public:
    // The file. Empty path: the default place,
    // $XDG_CONFIG_HOME/Quillaven/Quillaven.conf (~/.config when unset).
    static void SetFile(const CString& path);
    static CString GetFile();
    // Opens the file at the first call. A damaged file (a line the reader
    // cannot take, an entry twice in a section or marked unchangeable, a
    // section twice, bytes that are no UTF-8) is kept as it is under another name
    // ("<file>.unreadable", numbered when that is taken), and what could be
    // read of it is written into a new file at once. A file that is there
    // and cannot be read, or a folder in its place, is left as it is: the
    // settings then live in memory alone. The reader's own messages are
    // never shown.
    static wxConfigBase* Get();
    // What the opening of the settings file found damaged, told once.
    struct Damage
    {
        enum Kind
        {
            None,
            NoEquals, // a line that is neither a section nor "name=value"
            OpenSection, // "[" without its "]"
            AfterSection, // text after a section's "]"
            Repeated, // an entry a second time in its section
            RepeatedSection, // a section's "[name]" a second time in the file
            NotUtf8, // bytes that are no UTF-8 text
            Immutable, // an entry marked unchangeable ("!" before its name)
            Other, // the reader complained of something else
            CannotRead, // the file is there but cannot be read (error)
            FolderInPlace, // a folder stands in the file's place
        };
        Kind kind = None;
        int line = 0; // the first damaged line, counted from 1
        CString text; // the repeated entry or section, or what follows the "]"
        int firstLine = 0; // where the repeated entry or section stood first
        CString file; // the settings file
        CString keptAs; // where the damaged file was kept
        int error = 0; // why the file could not be read (CannotRead)
        // Why the file's folder takes no files (the system's error), 0 when
        // it does.
        int writeError = 0;
    };
    static Damage TakeDamage();
    // Writes pending changes of the user's settings file now; false on
    // failure, never a message of its own.
    static bool Flush();
    // Writes pending changes (quietly, as Flush) and lets go of the file;
    // the next Get opens it again. Called at the program's end while the
    // toolkit still stands: a store left to the process's end would be
    // written after the toolkit's text converters are gone.
    static void Close();
    // Why the last Flush failed (EISDIR: a folder in the file's place; else
    // the system's error, 0 when unknown).
    static int LastWriteError();
    // Called after every change of the user's settings file: writes it now,
    // or, while writes are held, once the last hold ends.
    static bool Changed();
    // The program's close sets a dozen keys one after another: while held,
    // they stay in memory and the file is written once (as every write:
    // under a temporary name, then renamed) when the last hold ends or
    // Flush is called.
    static void HoldWrites();
    static bool ReleaseWrites();
};
