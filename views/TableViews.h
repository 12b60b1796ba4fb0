// Registers the aircraft, aircraft-log, airfield and type lists for their
// navigation folders.
#pragma once

void RegisterTableViews();
