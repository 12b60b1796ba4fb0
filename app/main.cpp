// Start of the program. Until the main window exists it opens (or creates)
// the logbook named on the command line, or the default logbook in the
// user's data folder, and prints its schema version.
#include "app/QuillavenDoc.h"
#include "platform/ProgramFolder.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/init.h>

#include <cstdio>

int main(int argc, char** argv)
{
    wxInitializer init(argc, argv);
    if (!init.IsOk())
    {
        std::fprintf(stderr, "Quillaven: the program could not start.\n");
        return 1;
    }
    wxString path;
    if (argc > 1)
        path = wxFileName(wxString::FromUTF8(argv[1])).GetAbsolutePath();
    else
    {
        const wxString folder = GetUserDataFolder();
        wxFileName::Mkdir(folder, 0700, wxPATH_MKDIR_FULL);
        path = folder + "/Quillaven.mdb";
    }
    const std::string shown(path.utf8_str());

    if (!wxFileExists(path))
    {
        if (!CQuillavenDoc::CreateDatabase(path))
        {
            std::fprintf(stderr, "%s: the logbook could not be created.\n", shown.c_str());
            return 1;
        }
        std::printf("%s: new logbook created.\n", shown.c_str());
    }
    int version = 0;
    if (!CQuillavenDoc::ReadSchemaVersion(path, version))
    {
        // Say why: the open's own error text, or the missing version.
        CKxDbConnection connection;
        CString errorText;
        if (!connection.Open(CQuillavenDoc::ConnectionStringOf(path), errorText))
            std::fprintf(stderr, "%s: not a logbook.\n%s", shown.c_str(), static_cast<const char*>(errorText.utf8_str()));
        else
            std::fprintf(stderr, "%s: not a logbook (no schema version).\n", shown.c_str());
        return 1;
    }
    std::printf("%s: schema version %d\n", shown.c_str(), version);
    return 0;
}
