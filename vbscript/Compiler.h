// The compiler: a recursive-descent parser that emits bytecode as it goes (no syntax tree).
// Names are resolved while parsing: parameters and Dims to frame slots, class members to fields of
// Me, declared globals to global slots; what is left is looked up when the code runs.
#pragma once

#include "vbscript/Program.h"

#include <memory>
#include <string_view>
#include <vector>

namespace vbscript {

class Machine;
struct Frame;

enum class CompileMode {
    Program,    // statements, procedures and classes (AddCode, ExecuteGlobal)
    Statements, // statements only, in the scope of a running frame (Execute)
    Expression, // one expression whose value is the result (Eval)
};

// Everything one piece of code defines; the Machine installs it only when the whole text compiled.
struct CompiledUnit {
    std::unique_ptr<Procedure> main;
    std::vector<std::unique_ptr<Procedure>> procedures;
    std::vector<std::unique_ptr<ClassInfo>> classes;
    std::vector<std::pair<int32_t, Procedure*>> procedureGlobals;
    std::vector<std::pair<int32_t, ClassInfo*>> classGlobals;
    std::vector<int32_t> declaredGlobals;
    std::vector<std::pair<int32_t, Value>> constantGlobals;
    std::vector<FixedArray> fixedGlobalArrays;
};

// Compiles the text; raises a ScriptError with line, column and line text on a compile error.
// scope: for Statements and Expression, the procedure whose frame the code runs in (its locals
// become visible), or null for the global scope.
// The unit keeps the text for the line of a later error, so it is taken, not copied.
// scopeFrame: the running frame of scope, whose DynamicLocals Execute's Dim adds to.
CompiledUnit compile(Machine& machine, std::u16string text, CompileMode mode, const Procedure* scope,
                     int firstLine = 1, Frame* scopeFrame = nullptr);

} // namespace vbscript
