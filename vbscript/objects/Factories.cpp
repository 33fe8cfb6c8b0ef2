// The system objects as the function library lists them for CreateObject (Library.def names
// factories in vbscript::lib).
#include "vbscript/objects/FileSystem.h"
#include "vbscript/objects/Shell.h"

namespace vbscript::lib {

Value CreateFileSystemObject() {
    return objects::CreateFileSystemObject();
}

Value CreateShell() {
    return objects::CreateShell();
}

} // namespace vbscript::lib
