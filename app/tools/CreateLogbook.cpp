// Creates an empty logbook at the path given (used to make test and fuzz
// seeds without the program's window); status 1 when it could not.
// "--help" (or "-h") says the usage; any other word that starts with "-" is
// refused, so that a mistyped option makes no logbook of that name (a file
// whose name starts with "-" follows "--").
#include "model/QuillavenDoc.h"

#include <wx/init.h>

#include <cstdio>
#include <cstring>

namespace {
const char kUsage[] = "usage: quillaven_create_logbook [--] <file>\n"
                      "Creates an empty logbook at the path given.\n";
}

int main(int argc, char** argv)
{
    wxInitializer init(argc, argv);
    if (!init.IsOk())
        return 2;
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0))
    {
        std::fputs(kUsage, stdout);
        return 0;
    }
    const bool separated = argc == 3 && std::strcmp(argv[1], "--") == 0;
    const char* file = separated ? argv[2] : argc == 2 ? argv[1] : nullptr;
    if (!file || *file == '\0' || (!separated && *file == '-'))
    {
        if (file && *file == '-')
            std::fprintf(stderr, "quillaven_create_logbook: unknown option %s\n", file);
        std::fputs(kUsage, stderr);
        return 2;
    }
    const wxString path = wxString::FromUTF8(file);
    if (!CQuillavenDoc::CreateDatabase(path))
    {
        std::fprintf(stderr, "%s: the logbook could not be created.\n", file);
        return 1;
    }
    return 0;
}
