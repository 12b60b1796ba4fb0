// The logbook document is declared with the data model, which reaches it
// through QvApp::GetDocument; the application layer defines its database
// opening, upgrade, export and closing (app/).
#pragma once

#include "model/QuillavenDoc.h"
