// The system objects as the function library lists them for CreateObject (Library.def names
// factories in vbscript::lib).
#include "vbscript/objects/DotNet.h"
#include "vbscript/objects/FileSystem.h"
#include "vbscript/objects/Shell.h"

namespace vbscript::lib {

Value CreateFileSystemObject() {
    return objects::CreateFileSystemObject();
}

Value CreateShell() {
    return objects::CreateShell();
}

Value CreateArrayList() {
    return objects::CreateArrayList();
}

Value CreateSortedList() {
    return objects::CreateSortedList();
}

Value CreateStack() {
    return objects::CreateStack();
}

Value CreateQueue() {
    return objects::CreateQueue();
}

Value CreateHashtable() {
    return objects::CreateHashtable();
}

Value CreateStringBuilder() {
    return objects::CreateStringBuilder();
}

Value CreateRandom() {
    return objects::CreateRandom();
}

} // namespace vbscript::lib
