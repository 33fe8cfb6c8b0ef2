// WScript.Shell: running programs (Run, Exec), the environment, the current folder, Popup and the
// special folders, mapped onto Linux; what needs the registry or a window system raises an error.
#pragma once

#include "vbscript/Value.h"

namespace vbscript::objects {

Value CreateShell();

} // namespace vbscript::objects
