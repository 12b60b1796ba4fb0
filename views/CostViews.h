// The lists of costs, persons, and events and notes.
#pragma once

// Registers the cost, person and events-and-notes views for their folders.
void RegisterCostViews();
