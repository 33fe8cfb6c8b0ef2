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

} // namespace win
