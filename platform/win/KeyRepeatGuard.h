// Keeps a held key's auto-repeat inside the window where the key went down: a repeat that began
// in one window (a message box that the press closed) never reaches the next one (the input box
// that follows it), which acts only on a key's own first press, as Windows boxes do.
#pragma once

namespace win {

// Installs the guard on the Qt application object once; later calls do nothing. Needs the
// application object to exist.
void InstallKeyRepeatGuard();

} // namespace win
