#include "views/TableViews.h"

#include "views/ViewIds.h"
#include "views/ViewAircraft.h"
#include "views/ViewAircraftLog.h"
#include "views/ViewAirfield.h"
#include "views/ViewType.h"

namespace {
template <class View>
void Register(int folder)
{
    QvRegistry().views[folder] = [](wxWindow* parent) -> IQvView* {
        auto* view = new View(parent);
        // Made hidden: the main window shows one view at a time, and each
        // reads its list when it is first shown.
        view->Hide();
        view->InitialUpdate();
        return view;
    };
}
} // namespace

void RegisterTableViews()
{
    Register<CViewType>(ID_FOLDER_TYPE);
    Register<CViewAircraft>(ID_FOLDER_AIRCRAFT);
    Register<CViewAircraftLog>(ID_FOLDER_AIRCRAFT_LOG);
    Register<CViewAirfield>(ID_FOLDER_AIRFIELD);
}
