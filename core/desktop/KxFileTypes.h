// The desktop's file types and their default programs: the MIME type of a
// file extension (the shared MIME database), the desktop's default program
// for a type (asked of GIO, which reads the same association files as
// xdg-mime, inside the process; no program is run for it) and the command
// line of an installed desktop file.
#pragma once

#include "platform/Types.h"

#include <string>

class CKxFileTypes
{
public:
    // MIME type of a file extension (".kml"), empty when unknown.
    static CString GetMimeType(const CString& extension);
    // Desktop file id of the default application for a MIME type, empty
    // when none is set.
    static CString GetDefaultApplication(const CString& mimeType);
    // The Exec line of an installed desktop file, empty when not found.
    static CString GetApplicationCommand(const CString& desktopId);

    // The same in plain standard C++, so that a worker thread may ask.
    // The MIME type of a file extension ("kml" or ".kml"), empty when unknown.
    static std::string MimeTypeOf(const std::string& extension);
    // The desktop's default program for a MIME type; empty when the type
    // has none.
    struct DesktopProgram
    {
        std::string id; // the desktop file id
        std::string command; // its Exec command line
    };
    static DesktopProgram DefaultProgramOf(const std::string& mime);
};
