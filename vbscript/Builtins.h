// How built-in functions and library objects join the engine.
//
// Functions are described by a table entry {name, minimum and maximum argument count, function}.
// The engine checks the argument count (error 450) before calling, and hands the arguments as plain
// values (a variable passed to a built-in arrives as its value, never as a Reference).
//
// The function library lists its entries in vbscript/lib/Library.def, one macro per line:
//   VB_FUNCTION(Name, min, max, cppFunction)   Value cppFunction(Context&, std::span<Value>)
//   VB_PROGID("Scripting.Dictionary", factory) Value factory() -> the new object, for CreateObject
//   VB_CLASS(RegExp, factory)                  Value factory() -> the new object, for New RegExp
//   VB_INIT(cppFunction)                       void cppFunction(), run once before the first engine
// with the C++ functions defined in namespace vbscript::lib. The engine includes the file where it
// builds its tables, so every entry is linked in.
//
// A built-in raises a VBScript error with vbscript::raise (Errors.h); the engine turns the exception
// into the script's error (Err, On Error Resume Next, the host's report).
#pragma once

#include "vbscript/Errors.h"
#include "vbscript/Value.h"

#include <span>
#include <string_view>

namespace vbscript {

class Engine;

// What a built-in sees of the engine that calls it.
class Context {
public:
    virtual ~Context() = default;
    virtual Engine& engine() = 0;
    // Calls a member of an object by name (Invoke::Method or Invoke::Get), as script code would.
    virtual Value callMember(const Value& object, std::u16string_view name, std::span<Value> args) = 0;
};

using BuiltinFunction = Value (*)(Context& context, std::span<Value> args);
using ObjectFactory = Value (*)();

struct Builtin {
    std::u16string_view name;
    uint8_t minArgs;
    uint8_t maxArgs;
    BuiltinFunction function;
};

struct ProgId {
    std::u16string_view name; // case-insensitive
    ObjectFactory create;
};

// The tables the engine consults: the engine's own functions followed by the library's.
std::span<const Builtin> builtins();
std::span<const ProgId> progIds();        // CreateObject
std::span<const ProgId> builtinClasses(); // New Name
// Whether builtins()[index] must be called for its result: the conversions raise 458 as statements.
bool builtinResultRequired(size_t index);

// Runs the library's VB_INIT entries once; the Engine constructor calls it.
void initializeLibrary();

// Helpers for built-ins.
inline size_t argCount(std::span<Value> args) {
    return args.size();
}
// An optional argument: absent when not given or given as a missing-argument Error value.
inline bool hasArg(std::span<Value> args, size_t i) {
    return i < args.size() && args[i].type() != Type::Error;
}

} // namespace vbscript
