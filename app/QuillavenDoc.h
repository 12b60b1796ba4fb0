// The logbook document is declared with the data model, which reaches it
// through QvApp::GetDocument; the application layer defines its database
// creation, opening and closing (app/QuillavenDoc.cpp).
#pragma once

#include "model/QuillavenDoc.h"
