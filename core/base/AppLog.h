// The application log: an optional text file ("Quillaven.log" in the
// program's temporary folder) with one line per notable step. The log exists
// only while logging is switched on; every caller tests g_pAppLog first.
#pragma once

#include <wx/string.h>

#include <memory>
#include <mutex>
#include <ostream>
#include <vector>

class CAppLog
{
public:
    // Levels and their names on a line.
    enum
    {
        LevelInfo = 0, // "INF"
        LevelDebug = 1, // "DBG"
        LevelWarning = 2, // "WRN"
        LevelError = 3, // "ERR"
    };
    // Which fields precede the message, in the order of the line.
    enum
    {
        FlagTime = 0x08,
        FlagThread = 0x10,
        FlagName = 0x20,
        FlagLevel = 0x40,
        FlagFunction = 0x04,
        FlagFile = 0x01,
        FlagLine = 0x02,
    };

    CAppLog(const wxString& name, int flags);
    ~CAppLog();
    CAppLog(const CAppLog&) = delete;
    CAppLog& operator=(const CAppLog&) = delete;

    // Appends an output; an owned stream is deleted by Clear.
    void AddStream(std::ostream* stream, bool owned, int minLevel);
    // Deletes the owned streams and empties the list.
    void Clear();

    // Formats the message once and writes one line to every stream whose
    // minimum level is at most the level.
    template <typename... Args>
    void Write(int level, const wxString& file, int line, const wxString& function, const wxFormatString& format,
               Args... args)
    {
        WriteText(level, file, line, function, wxString::Format(format, args...));
    }
    // The same with a message that is written as it is (no format
    // directives).
    void WriteText(int level, const wxString& file, int line, const wxString& function, const wxString& message);

    // The three-letter name of a level, empty for another number.
    static const char* LevelName(int level);
    // The line without its ending, as the flags lay it out; the time stamp
    // is the local time of now.
    std::string FormatLine(int level, const wxString& file, int line, const wxString& function,
                           const wxString& message) const;
    // One byte per character: up to U+00FF as it is, anything above as "?".
    static std::string ToLatin1(const wxString& text);

private:
    struct Entry
    {
        std::ostream* stream;
        bool owned;
        int minLevel;
    };
    int m_flags;
    wxString m_name;
    std::vector<Entry> m_streams;
    // Workers write too: lines never interleave.
    std::mutex m_lock;
};

// Null while logging is off.
extern CAppLog* g_pAppLog;

// Creates the program's log (time stamp and message, appended to
// "Quillaven.log" in the folder) unless one exists. The file is created for
// the user alone and never opened through a symbolic link; when it cannot be
// opened the log still exists and takes no text.
void StartAppLog(const wxString& folder);
// Deletes the log and clears g_pAppLog; nothing when there is none.
void StopAppLog();
// Opens the log file for appending as StartAppLog does; null on failure.
std::unique_ptr<std::ostream> OpenAppLogFile(const wxString& path);
