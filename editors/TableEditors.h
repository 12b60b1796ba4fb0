// Registers the editors of the aircraft, aircraft-log, airfield and type
// tables with the views (and the flight-log editor's questions).
#pragma once

void RegisterTableEditors();
