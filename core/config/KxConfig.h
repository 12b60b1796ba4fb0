// The program's own settings and the user's choices in dialogs, addressed by
// a section path ("Dialogs\Settings") and a key, with typed getters and
// setters. Two modes, fixed at start-up:
// - registry mode: values live in the user's settings file (see
//   CKxRegistryEx, HKEY_CURRENT_USER), below Software\<company>\<profile>,
//   and are stored at once;
// - file mode: values live in an XML file ("Quillaven.config" of the edition
//   that runs from a removable drive), held in memory as a tree of sections
//   and settings and written back by Save.
// The store also owns the list of recently used files.
#pragma once

#include "core/xml/KxXMLParser.h"
#include "platform/OleDateTime.h"
#include "platform/Types.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class CKxXMLFile;
class CRecentFileList;

class CKxConfig : public IKxXMLParserObserver
{
public:
    enum
    {
        ModeNone = 0,
        ModeRegistry = 1,
        ModeFile = 2,
    };

    // One node of the file mode's tree: a section (with children) or a
    // setting (with its value in the escaped form of the file).
    class CNode : public IKxXMLParserObserver
    {
    public:
        // A section when isSection, else a setting with that stored text.
        explicit CNode(bool isSection, std::string value = std::string());
        virtual ~CNode();
        CNode(const CNode&) = delete;
        CNode& operator=(const CNode&) = delete;

        bool OnStartElement(CKxXMLParser* parser, const std::string& name) override;

        bool IsSection() const { return m_children != nullptr; }
        const std::string& GetValue() const { return m_value; }

        // The stored text of the key below the section path, or null when
        // the path or the key does not exist (a section under the key gives
        // an empty text).
        const std::string* FindValue(const std::string& section, const std::string& key) const;
        // Stores the escaped text, creating missing sections. Nothing is
        // stored when a setting stands where a section is needed.
        void SetValue(const std::string& section, const std::string& key, const std::string& text);
        // Removes the key's child with all it contains.
        void DeleteValue(const std::string& section, const std::string& key);
        // Adds the node unless the name is taken (the first one wins); false
        // when it was not added.
        bool AddChild(const std::string& name, std::unique_ptr<CNode> node);
        bool HasChild(const std::string& name) const;
        // Writes the node as the element of that name.
        void Write(CKxXMLFile& writer, const std::string& name) const;
        // Removes all children.
        void Clear();
        // Frees the sections that were read but not kept (repeated names).
        // Every value of mended bytes with its marks turned back.
        void RestoreMarked();
        void DropDiscarded();

    private:
        CNode* Walk(const std::string& section, bool create);

        std::string m_value;
        std::unique_ptr<std::map<std::string, std::unique_ptr<CNode>>> m_children;
        std::vector<std::unique_ptr<CNode>> m_discarded;
        // Sections between the root and this node, counted while reading.
        int m_depth = 0;
    };

    CKxConfig();
    virtual ~CKxConfig();
    CKxConfig(const CKxConfig&) = delete;
    CKxConfig& operator=(const CKxConfig&) = delete;

    // Opens the store. In file mode the file at path is read as XML reads
    // it; when it cannot be read and "<path>.bak" exists, that backup is read
    // instead. A file that no XML reader reads is first kept under another
    // name ("<path>.unreadable", numbered when that is taken); a file whose
    // bytes cannot be read stays where it is. With a recent-file count the
    // list is created and loaded.
    void Init(int mode, int recentFileCount, bool relativePaths, const CString& path = CString());
    // Once after Init kept an unreadable file: what the pilot is told (the
    // file, what is wrong and in which line, where it is kept, what was
    // read instead), in the program's language; empty otherwise. So too
    // for a file that is there and cannot be read (no permission, an error
    // of the disk, a folder in its place), which is left as it is, and in
    // registry mode for a settings file that cannot be written.
    CString TakeUnreadableNotice();
    // Whether Init read the backup file because the file itself could not
    // be read (or was missing): the settings are those of the save before.
    bool IsReadFromBackup() const { return m_unreadableFromBackup; }
    // Writes the recent-file list into the store and, in file mode, the
    // file: the new file is complete before it replaces the old one, which
    // is kept as "<path>.bak". False when the file could not be written (the
    // previous file is then untouched) or the settings file not stored; the
    // first failure is told (in a box, or on standard error and in the
    // program's log at an end a signal asked for, or once no window is left
    // to hold a box). A file Init could not read is not written over.
    bool Save();
    // The program's main window has gone: a save that fails from here on
    // is told on standard error and in the program's log, never in a box
    // that no window holds.
    void SetNoWindowLeft() { m_noWindowLeft = true; }

    CString GetString(const std::string& section, const std::string& key,
                      const CString& defaultValue = CString()) const;
    void SetString(const std::string& section, const std::string& key, const CString& value);
    int GetInt(const std::string& section, const std::string& key, int defaultValue) const;
    void SetInt(const std::string& section, const std::string& key, int value);
    bool GetBool(const std::string& section, const std::string& key, bool defaultValue) const;
    void SetBool(const std::string& section, const std::string& key, bool value);
    // Null when missing or unreadable; a well-formed text of an impossible
    // day gives a date with status invalid.
    COleDateTime GetDate(const std::string& section, const std::string& key) const;
    // A null, invalid or zero date is stored as an empty text.
    void SetDate(const std::string& section, const std::string& key, const COleDateTime& value);
    // GetString; a relative result is taken relative to the configuration
    // file's folder.
    CString GetPath(const std::string& section, const std::string& key, const CString& defaultValue = CString()) const;
    // SetString of the path, relative to the configuration file when the
    // relative-paths flag is set and the path lies on the same file system.
    void SetPath(const std::string& section, const std::string& key, const CString& path);
    // Removes the value (or the whole subsection the key names); an empty
    // key does nothing.
    void DeleteValue(const std::string& section, const std::string& key);

    CRecentFileList* GetRecentFileList() const { return m_recentFiles.get(); }
    // The most recent entry of the list, empty when there is none.
    CString GetLastFile() const;
    bool IsRelativePaths() const { return m_relativePaths; }
    int GetMode() const { return m_mode; }
    // The configuration file (file mode), else empty.
    const CString& GetFilePath() const { return m_path; }

    // The computer's name, for per-computer sections.
    static std::string GetMachineName();

    // Where registry mode keeps the values: Software\<company>\<profile>
    // below HKEY_CURRENT_USER. The application sets the company key before
    // Init; the defaults are "Belquix" and "Quillaven".
    static void SetRegistryKey(const CString& company, const CString& profile = "Quillaven");
    // The company of that key, which also names the program's folder in
    // the user's cache.
    static const CString& GetCompany();

    // Parser observer: the file's root element hands its content to the tree.
    bool OnStartElement(CKxXMLParser* parser, const std::string& name) override;

    // Path helpers of the relative-path operations.
    // The path of target relative to the folder of file; false when there
    // is none (target not absolute, or on another file system).
    static bool MakeRelativePath(const CString& file, const CString& target, CString& relative);
    // The relative path combined with the folder of file and tidied; false
    // when the folder cannot be taken from file.
    static bool CombineWithFolder(const CString& file, const CString& relative, CString& combined);

private:
    enum class ReadOutcome
    {
        Read,
        Missing, // no file
        Unreadable, // damaged: no settings file an XML reader reads
        CannotRead, // there, but its bytes cannot be read (m_readError)
    };
    // Reads the file into a new tree; reason, when given, gets what the
    // reader found wrong.
    ReadOutcome ReadFile(const CString& path, CString* reason);

    const std::string* FindRaw(const std::string& section, const std::string& key) const;
    void SetRaw(const std::string& section, const std::string& key, const std::string& text);
    // The settings file's entry of a value; olderForm: where an older
    // program put it (names read as Windows-1252).
    CString RegistryEntry(const std::string& section, const std::string& key, bool olderForm = false) const;
    template <class Value> bool ReadRegistry(const std::string& section, const std::string& key, Value& value) const;
    bool IsRegistry() const { return m_mode == ModeRegistry; }
    bool IsFile() const { return m_mode == ModeFile && m_root; }

    int m_mode = ModeNone;
    CString m_path;
    std::unique_ptr<CNode> m_root;
    std::unique_ptr<CRecentFileList> m_recentFiles;
    bool m_relativePaths = false;
    bool m_sawElement = false; // the file being read had an element
    CString m_unreadableKeptAs; // where Init kept a file it could not read
    bool m_unreadableFromBackup = false; // and the backup was read instead
    bool m_saveFailureSaid = false; // the last save failed and the pilot was told
    bool m_noWindowLeft = false; // no window is left to hold a box
    int m_readError = 0; // why the last ReadFile could not read its file
    int m_cannotReadError = 0; // why Init could not read the file, until told
    bool m_leaveFile = false; // no save writes over the file Init could not read
    bool m_backupRead = false; // Init read the backup file whole
};
