// Creates an empty logbook at the path given (used to make test and fuzz
// seeds without the program's window); status 1 when it could not.
#include "model/QuillavenDoc.h"

#include <wx/init.h>

#include <cstdio>

int main(int argc, char** argv)
{
    wxInitializer init(argc, argv);
    if (!init.IsOk() || argc != 2)
    {
        std::fprintf(stderr, "usage: quillaven_create_logbook <file>\n");
        return 2;
    }
    const wxString path = wxString::FromUTF8(argv[1]);
    if (!CQuillavenDoc::CreateDatabase(path))
    {
        std::fprintf(stderr, "%s: the logbook could not be created.\n", argv[1]);
        return 1;
    }
    return 0;
}
