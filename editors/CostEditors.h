// The small editors of the cost, person and events-and-notes lists.
#pragma once

// Fills the view's editor entries of the person, cost, event and note editors.
void RegisterCostEditors();
