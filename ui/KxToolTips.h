// Tips of the desktop (GTK) hide themselves when the mouse leaves or a key
// or button is pressed on their window; a tip already on the screen when a
// menu pops up or a dialog opens would stay on top of it. Windows that show
// tips call KxHideToolTipsOnMenusAndDialogs once: from then on every menu
// that opens and every dialog that is shown first takes any tip off the
// screen, whichever toolbar, list or button showed it.
#pragma once

void KxHideToolTipsOnMenusAndDialogs();
// Takes every tip off the screen now.
void KxHideToolTips();
// Whether a tip is on the screen (for tests).
bool KxToolTipShown();
