// SIGTERM as the desktop's request to close the program (a session that ends, a `kill`, a
// compositor without a close button of ours to press): the main form is closed the ordinary way,
// as if its close button had been pressed.
#pragma once

namespace vcl {

// Turns SIGTERM into a WM_CLOSE for the application's window, handled by the message loop. Once
// per Qt application object; does nothing the second time.
void CloseOnTerminationSignal();

} // namespace vcl
