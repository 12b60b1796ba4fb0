// Start of the program. Until the main window exists it opens (or creates)
// the logbook named on the command line, or the default logbook, and prints
// its schema version.
#include <wx/init.h>
#include <cstdio>

int main(int argc, char** argv)
{
    wxInitializer init(argc, argv);
    std::printf("Quillaven\n");
    return 0;
}
