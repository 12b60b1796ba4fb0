/*
 * Bundles three view registrations, so a caller needs this one function alone.
 */
#include "views/CostViews.h"

#include "views/ViewCost.h"
#include "views/ViewNote.h"
#include "views/ViewPerson.h"

void RegisterCostViews()
{
    RegisterCostView();
    RegisterPersonView();
    RegisterNoteView();
}
