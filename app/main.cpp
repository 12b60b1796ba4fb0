// Start of the program: the application object runs it.
#include "app/QuillavenApp.h"

wxIMPLEMENT_APP(CQuillavenApp);
