// The system objects as the function library lists them for CreateObject (Library.def names
// factories in vbscript::lib).
#include "vbscript/Engine.h"
#include "vbscript/Errors.h"
#include "vbscript/objects/DotNet.h"
#include "vbscript/objects/FileSystem.h"
#include "vbscript/objects/Shell.h"

namespace vbscript::lib {

namespace {

// Files and programs are out of reach of an engine that runs untrusted scripts.
void RequireSystemAccess(std::u16string_view progId) {
    Engine* e = Engine::current();
    if (e && !e->allowSystemAccess)
        raise(int32_t(Error::CantCreateObject), std::u16string(errorText(Error::CantCreateObject)) +
                                                    u": this host does not let scripts create " +
                                                    std::u16string(progId));
}

} // namespace

Value CreateFileSystemObject() {
    RequireSystemAccess(u"Scripting.FileSystemObject");
    return objects::CreateFileSystemObject();
}

Value CreateNetwork() {
    return objects::CreateNetwork();
}

Value CreateShell() {
    RequireSystemAccess(u"WScript.Shell");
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
