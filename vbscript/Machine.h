// The virtual machine: the global table, the value stack, frames, the Err object and the call
// paths between scripts, built-ins, script classes and host objects.
//
// A call of a script procedure from script code runs inside the caller's instruction loop; every
// other call (from C++: members of script classes, default values, Eval) runs in its own activation
// of execute(), where the C++ stack depth is watched so that deep recursion ends in error 28 rather
// than a crash. A frame's locals and operand stack live in one preallocated value stack, which
// never moves, so References into frames stay valid.
#pragma once

#include "platform/com/Com.h"
#include "vbscript/Builtins.h"
#include "vbscript/Compiler.h"
#include "vbscript/Engine.h"
#include "vbscript/Program.h"

#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace vbscript {

class Instance;
class ErrObject;

struct Frame {
    const Procedure* proc = nullptr;
    Value* locals = nullptr;
    Frame* outer = nullptr; // the frame whose locals Eval/Execute code sees
    Instance* me = nullptr;
    const Instr* ip = nullptr;
    bool resumeNext = false;
    Frame* caller = nullptr;
    // Frames of calls that run inside the caller's instruction loop, whose slots start where the
    // caller pushed the arguments (locals then is where the result goes):
    bool inlined = false;
    bool want = false;          // the caller wants the result pushed
    Value* callerTop = nullptr; // the stack top to go back to
    Frame* poolNext = nullptr;  // the pool's next frame (see Machine::freeFrame_)
};

// Globals stay at one address for their lifetime (References point into them) and are found by
// index in one step.
class GlobalTable {
public:
    Global& operator[](size_t i) { return *items_[i]; }
    const Global& operator[](size_t i) const { return *items_[i]; }
    size_t size() const { return items_.size(); }
    Global& emplace_back() { return *items_.emplace_back(std::make_unique<Global>()); }
    Global& back() { return *items_.back(); }
    void clear() { items_.clear(); }
    // By index: f may run script code (a Class_Terminate) that adds globals, which moves items_.
    template <class F> void forEach(F&& f) {
        for (size_t i = 0; i < items_.size(); ++i)
            f(*items_[i]);
    }

private:
    std::vector<std::unique_ptr<Global>> items_;
};

class Machine final : public Context {
public:
    explicit Machine(Engine& engine);
    ~Machine() override;

    // Context
    Engine& engine() override { return engine_; }
    Value callMember(const Value& object, std::u16string_view name, std::span<Value> args) override;

    // ---- the global table
    int32_t globalSlot(std::u16string_view name);       // finds or creates (undefined)
    int32_t findGlobal(std::u16string_view name) const; // -1 when absent
    Global& global(int32_t i) { return globals_[size_t(i)]; }

    // ---- running code
    // Installs and runs a compiled program in the global scope.
    void runProgram(CompiledUnit unit);
    // Compiles and runs text in the scope of the current frame (Execute, Eval) or globally.
    Value runDynamic(std::u16string_view text, CompileMode mode, bool global);
    Value execute(const Procedure* proc, Instance* me, std::span<Value> args, Frame* outer = nullptr);
    Value callProcedure(const Procedure* proc, Instance* me, std::span<Value> args);

    // ---- objects
    Value invokeObject(const Value& target, DispId id, Invoke kind, std::span<Value> args);
    // name in lower case; shown, when given, is how the script spelled it (for messages).
    // cache, when given, remembers which member of a script class the name is.
    Value callObjectMember(const Value& object, const std::u16string& name, Invoke kind,
                           std::span<Value> args, std::u16string_view shown = {},
                           MemberCache* cache = nullptr);
    Value newInstance(ClassInfo* cls);
    // An object of the library the script made (CreateObject, New RegExp), kept on a list so that
    // reset() can break reference cycles through it; entries only the list still holds are let go
    // as the list grows.
    Value adoptLibraryObject(Value made);
    Value instanceInvoke(Instance* inst, DispId id, Invoke kind, std::span<Value> args, bool fromInside);
    // Runs the instance's Class_Terminate, then frees it (see Releaser in Value.h for the order).
    void instanceFinalRelease(Instance* inst) noexcept;
    void addHostObject(std::u16string_view name, IDispatch* object, bool addMembers);

    // ---- errors
    ErrObject& err() { return *err_; }
    Value errValue();
    // Neither setErr nor locate fails: they run while an error is being handled, perhaps one of
    // memory, and leave a text out rather than throw.
    void setErr(const ScriptError& e) noexcept;
    void clearErr();
    Frame* currentFrame() { return frame_; }
    // Fills in line, column and line text of an error from the frame it happened in.
    void locate(ScriptError& e, const Frame& f, const Instr* at) const noexcept;

    void reset();
    // Counts one loop step or call; every engine().interruptInterval steps the host's interrupt
    // check runs.
    void tick() {
        if (--ticksLeft_ == 0) checkInterrupt();
    }
    bool everTerminating() const { return terminating_; }

    // A little memory held back while scripts run: given up when an allocation fails, so that the
    // Out of memory error can still be made and reported, and taken again when there is room.
    void releaseMemoryReserve() noexcept;
    void restoreMemoryReserve() noexcept;

    std::u16string_view builtinName(int32_t i) const;

    // Live instances, so that reset() can break reference cycles.
    std::unordered_set<Instance*> instances;
    std::vector<ComPtr<IDispatch>> memberObjects; // added with addMembers
    // False once the machine is gone; objects the host may keep longer (GetRef's) check it.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    ErrorInfo lastError; // what Engine::lastError() answers

private:
    void run(Frame& f);
    Frame* leaveInlined(Frame* callee);
    Frame* newPoolFrame();
    void checkStack();
    // Whether a Class_Terminate may run its releases as a fresh top level (see ImmediateReleases).
    bool roomForNestedHandler() const;
    void checkInterrupt();
    Value& variable(const VarRef& r, bool write);
    Value& assignTarget(Value* locals, const VarRef& r);
    Value& fusedTarget(Value* locals, const Instr& in);
    const Value* pairedSource(Value* locals, const Instr& in);
    Value* storeNested(Value* sp, const Instr& in);

    Engine& engine_;
    GlobalTable globals_;
    // Frames of calls that run inside run()'s loop, kept for reuse and chained through poolNext in
    // the order they were made. They are taken and given back as a stack, so the frames in use
    // are the chain's first ones and freeFrame_ (null when every one is in use) the next to take.
    std::vector<std::unique_ptr<Frame>> inlineFrames_;
    Frame* freeFrame_ = nullptr;
    std::unordered_map<std::u16string, int32_t> globalIndex_;
    std::vector<std::unique_ptr<Procedure>> procedures_;
    std::vector<std::unique_ptr<ClassInfo>> classes_;
    std::vector<Value> libraryObjects_; // see adoptLibraryObject
    size_t libraryObjectsPruneAt_ = 64;
    // The value stack: allocated once and never moved; slots are constructed when first used.
    // 1 MB of values; deeper recursion ends in error 28.
    static constexpr size_t kStackValues = 1 << 16;
    Value* stack_ = nullptr;
    Value* stackEnd_ = nullptr;
    Value* constructed_ = nullptr; // slots below this point have been constructed
    Value* stackTop_ = nullptr;    // first free slot above every active frame
    Frame* frame_ = nullptr;
    Ref<ErrObject> errRef_;
    ErrObject* err_ = nullptr;
    const char* stackBase_ = nullptr;
    ptrdiff_t stackLimit_ = 0;
    int64_t ticksLeft_ = 1; // steps until the next interrupt check, at least 1
    int depth_ = 0;
    bool terminating_ = false;
    // Set when the host's check stopped the script: no On Error handler may hold the stop, and
    // every later check repeats it, until the outermost call has unwound.
    bool interrupted_ = false;
    void* memoryReserve_ = nullptr;
};

// An instance of a script class.
class Instance final : public Object {
public:
    Instance(Machine& m, ClassInfo* cls);
    ~Instance() override;
    std::u16string typeName() const override { return machine ? cls->name : orphanName; }
    DispId memberId(std::u16string_view name) override;
    Value invoke(DispId id, Invoke kind, std::span<Value> args) override;
    bool takesReferences() const override { return true; }

    // Gives back the reference Class_Terminate took, without another final release.
    void releaseQuietly() { --refs_; }

    // Called when the engine goes away while the host still holds this object: it keeps its name
    // and answers every call with an error from then on.
    void orphan();

    Machine* machine;
    ClassInfo* cls;
    std::vector<Value> fields;
    bool initialized = false;
    std::u16string orphanName;

protected:
    void lastReleased() noexcept override;
};

// The object as a script class's instance, or null.
inline Instance* asInstance(Object* o) {
    return o && o->isScriptInstance() ? static_cast<Instance*>(o) : nullptr;
}

// The Err object.
class ErrObject final : public Object {
public:
    std::u16string typeName() const override { return u"ErrObject"; }
    DispId memberId(std::u16string_view name) override;
    Value invoke(DispId id, Invoke kind, std::span<Value> args) override;

    int32_t number = 0;
    std::u16string description;
    std::u16string source;
    std::u16string helpFile;
    int32_t helpContext = 0;
};

// The locals that Dims run by Execute make in a procedure whose own code names them nowhere (so
// that it has no slot for them): held in the procedure's Procedure::dynamicSlot for the call's
// lifetime, found by name when later Execute or Eval code is compiled.
class DynamicLocals final : public Object {
public:
    std::u16string typeName() const override { return u"Object"; }
    DispId memberId(std::u16string_view) override { return kUnknownMember; }
    Value invoke(DispId id, Invoke kind, std::span<Value> args) override;
    int find(const std::u16string& key) const; // -1 when absent
    std::vector<std::u16string> names;         // lower case
    std::deque<Value> values;                  // never moves an element
};
// The table of the frame (a call of a procedure with a dynamicSlot); made when create is set.
DynamicLocals* dynamicLocals(Frame& f, bool create);
// Local i of the frame's table, which compiling the code that names it found or made.
Value& dynamicLocal(Frame& f, size_t i);

// ---- host interop (Interop.cpp)

// A host IDispatch seen from scripts.
class DispatchObject final : public Object {
public:
    explicit DispatchObject(IDispatch* d) : dispatch(d) {}
    std::u16string typeName() const override;
    DispId memberId(std::u16string_view name) override;
    Value invoke(DispId id, Invoke kind, std::span<Value> args) override;
    std::unique_ptr<Enumerator> enumerate() override;
    bool takesReferences() const override { return true; }
    ComPtr<IDispatch> dispatch;

private:
    std::unordered_map<std::u16string, DispId> ids_;
};

// Converts between the engine's values and VARIANTs. toVariant wraps script objects in an
// IDispatch; fromVariant unwraps them again (so identity survives the round trip).
// The array a Dim makes: fixed with the upper bounds as written (Dim a(3, 4)), or dynamic and
// empty for the single bound -1 (Dim a()). No bounds at all: the slot of a name that a procedure
// uses undeclared under Option Explicit, which holds isUndeclared's mark until a Dim that
// Execute runs in the procedure declares it.
Value declaredArray(const std::vector<int32_t>& upperBounds);
// The same for a Dim of the code (see FixedArray); where, when given, is the procedure the Dim stands
// in, whose source places an error.
Value declaredArray(const FixedArray& d, const Procedure* where);
inline constexpr int32_t kUndeclaredMark = int32_t(0x800A01F4); // a VT_ERROR no script can make
inline bool isUndeclared(const Value& v) {
    return v.type() == Type::Error && v.asError() == kUndeclaredMark;
}

void toVariant(const Value& v, VARIANT* out);
Value fromVariant(const VARIANT& v);
// The IDispatch of an object value (a new reference), wrapping script objects.
IDispatch* dispatchOf(Object* o);
// Raises the VBScript error that a failed HRESULT stands for.
[[noreturn]] void raiseHResult(HRESULT hr, const EXCEPINFO* info);

// ---- tables (Constants.cpp, EngineBuiltins.cpp)
const Value* vbConstant(std::u16string_view name);
int32_t builtinIndex(std::u16string_view name);

} // namespace vbscript
