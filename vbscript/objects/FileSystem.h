// Scripting.FileSystemObject and what it hands out (File, Folder, the Files and SubFolders
// collections, Drive and Drives), working on the Linux file system.
#pragma once

#include "vbscript/Value.h"

namespace vbscript::objects {

Value CreateFileSystemObject();

} // namespace vbscript::objects
