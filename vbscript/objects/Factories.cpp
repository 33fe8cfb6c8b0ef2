// The system objects as the function library lists them for CreateObject (Library.def names
// factories in vbscript::lib).
#include "vbscript/objects/FileSystem.h"

namespace vbscript::lib {

Value CreateFileSystemObject() {
    return objects::CreateFileSystemObject();
}

} // namespace vbscript::lib
