// WScript.Shell: running programs (Run, Exec), the environment, the current folder, Popup and the
// special folders, mapped onto Linux; what needs the registry or a window system raises an error.
// WScript.Network: the user's and the machine's names.
#pragma once

#include "vbscript/Value.h"

namespace vbscript::objects {

Value CreateShell();
Value CreateNetwork();

} // namespace vbscript::objects
