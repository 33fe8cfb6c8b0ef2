// The few things the boxes ask of an X11 desktop that Qt has no words for. Everything here does
// nothing when the application does not run on X11.
#pragma once

#include <cstdint>

namespace win {

// True when the display is managed by Openbox. Openbox draws minimise and maximise buttons on
// every dialog whatever its Motif hints say; it leaves them off only its helper windows.
bool ManagedByOpenbox();

// Types a top-level window (created, not yet mapped) as a toolbar, with the dialog type after it:
// Openbox then offers only moving and closing it, and treats it as its owner's helper.
void TypeAsHelperWindow(std::uintptr_t window);

// Watches for a window manager taking over the display. A window mapped while a manager starts
// can fall between the two: too late to be adopted with the windows already on the screen, and
// its map request dropped while the manager sets itself up (seen with Openbox in two starts out
// of three). On every change of a root window property while a manager runs, each visible
// top-level window of ours that is neither mapped nor managed is mapped again, and looked at
// again shortly after until the manager has it. Installs once; needs the Qt application object.
void WatchForWindowManager();

} // namespace win
