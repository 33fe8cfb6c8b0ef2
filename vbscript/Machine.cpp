// The interpreter loop and the call paths. Hot instructions (locals, globals, integer arithmetic
// and comparison, counted loops) are handled inline in run(); everything else goes through the
// general Value operations.
#include "vbscript/Machine.h"

#include "vbscript/Errors.h"
#include "vbscript/Operators.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <pthread.h>
#include <stdexcept>

namespace vbscript {

namespace {

constexpr ptrdiff_t kStackReserve = 256 << 10; // C++ stack kept free below the deepest script call

// The bytes of C++ stack left below this point in the current thread. The stack's bounds are asked
// for once per thread: for the main thread the C library reads them from /proc, which costs more
// than a short script call (Class_Terminate run at shutdown, outside any other call).
ptrdiff_t stackRoom(const char* here) {
    // The lambda runs at the thread's first call only, and low then keeps the lowest address of
    // that thread's stack. It stays null when the bounds can't be read.
    thread_local const char* low = [] {
        pthread_attr_t attr;
        if (pthread_getattr_np(pthread_self(), &attr) != 0) return static_cast<const char*>(nullptr);
        void* bottom = nullptr;
        size_t size = 0;
        pthread_attr_getstack(&attr, &bottom, &size);
        pthread_attr_destroy(&attr);
        return static_cast<const char*>(bottom);
    }();
    // Unknown bounds count as 1 MB of room, from which execute() then takes kStackReserve.
    // Otherwise the room is the distance down to low, because the stack grows towards lower
    // addresses.
    if (!low) return 1 << 20;
    ptrdiff_t room = here - low;
    return room > 0 ? room : 0;
}

std::vector<int32_t> indicesOf(std::span<Value> args) {
    std::vector<int32_t> ix(args.size());
    for (size_t i = 0; i < args.size(); ++i)
        ix[i] = toLong(args[i]);
    return ix;
}

// The element of an array named by the arguments.
Value& element(Array* a, std::span<Value> args) {
    // Up to four indices are gathered in a buffer on the stack, so the usual access allocates
    // nothing. Integer and Long are read directly; other types go through toLong(). The result
    // refers to the element inside the array, so the array must outlive its use.
    int32_t small[4];
    if (args.size() <= 4) {
        for (size_t i = 0; i < args.size(); ++i) {
            const Value& v = args[i].deref();
            small[i] = v.type() == Type::Integer ? v.asInteger()
                       : v.type() == Type::Long  ? v.asLong()
                                                 : toLong(v);
        }
        return a->at(std::span<const int32_t>(small, args.size()));
    }
    std::vector<int32_t> ix = indicesOf(args);
    return a->at(ix);
}

// The value a Let assignment stores: objects give their default value.
Value letValue(const Value& v) {
    const Value& d = v.deref();
    if (d.isObject()) return defaultValue(d);
    return d;
}

} // namespace

// ---- the machine

Machine::Machine(Engine& engine) : engine_(engine) {
    // This is raw storage: no Value exists in it yet. constructed_ marks how far execute() has
    // built slots, and everything below it is a live Value; stackTop_ is where the next frame
    // begins.
    stack_ = std::allocator<Value>().allocate(kStackValues);
    stackEnd_ = stack_ + kStackValues;
    constructed_ = stack_;
    stackTop_ = stack_;
    err_ = new ErrObject();
    errRef_ = Ref<ErrObject>(err_);
    restoreMemoryReserve();
}

Machine::~Machine() {
    releaseMemoryReserve();
    // reset() can run Class_Terminate, whose frames live on the value stack, so it has to finish
    // before the stack is destroyed. After it, only the slots below constructed_ have a destructor
    // to run.
    reset();
    for (Value* v = stack_; v < constructed_; ++v)
        v->~Value();
    std::allocator<Value>().deallocate(stack_, kStackValues);
}

void Machine::reset() {
    terminating_ = true;
    // Values first (Class_Terminate still runs against intact code), then reference cycles.
    // Script values go first; the host's named objects stay until every Class_Terminate has run, so
    // that a handler running at shutdown can still reach them.
    globals_.forEach([](Global& g) {
        // A global is kept only if it is both constant and an object, which is how addHostObject()
        // marks its names. A constant holding a plain value is cleared at once.
        if (!g.constant || !g.value.isObject()) g.value = Value();
    });
    // Each round works on a snapshot, because a Class_Terminate may create or free instances
    // meanwhile. Two instances that hold only each other go in one round: the snapshot raises both
    // counts from 1 to 2, clearing the fields brings them back to 1, and the release below ends
    // them.
    while (!instances.empty()) {
        std::vector<Instance*> live(instances.begin(), instances.end());
        for (Instance* i : live) // held while any of them is cleared, so none goes away early
            i->addRef();
        for (Instance* i : live) {
            // Only references can form cycles; plain values stay for the Class_Terminate to read.
            std::vector<Value> held;
            // The references are moved out first and let go only after the walk, so a handler
            // started by one of them can't change the fields while they are being walked.
            for (Value& v : i->fields)
                if (v.isObject() || v.isArray()) held.push_back(std::move(v));
            held.clear();
        }
        for (Instance* i : live)
            i->release();
        // The same set before and after means that the round freed nothing and made nothing new.
        // What remains is held from elsewhere, and another round would not change that.
        if (std::vector<Instance*>(instances.begin(), instances.end()) == live) break;
    }
    // Then cycles through the library's objects: every one that something besides the list still
    // holds lets go of its objects and arrays. What that frees may run Class_Terminate, which may
    // make more of them; a few rounds end that.
    for (int round = 0; round < 8 && !libraryObjects_.empty(); ++round) {
        // The list is taken over whole, so objects that handlers create during this round gather
        // in the emptied member and get their turn in the next round.
        std::vector<Value> made = std::move(libraryObjects_);
        libraryObjects_.clear();
        // One reference belongs to the list itself, so a count above 1 means another holder. The
        // rest go away when made is destroyed at the end of the round.
        for (Value& v : made)
            if (v.asObject()->refs() > 1) v.asObject()->dropReferences();
    }
    libraryObjects_.clear();
    libraryObjectsPruneAt_ = 64;
    globals_.forEach([](Global& g) { g.value = Value(); });
    // What the host still holds outlives the code it came from.
    for (Instance* i : std::vector<Instance*>(instances.begin(), instances.end()))
        i->orphan();
    instances.clear();
    *alive = false;
    // Holders of the old flag go on seeing false, while the machine, which can be used again after
    // a reset, starts with a new one.
    alive = std::make_shared<bool>(true);
    globals_.clear();
    globalIndex_.clear();
    memberObjects.clear();
    // Code and classes go last: the handlers run above execute these procedures, and instances
    // point to their ClassInfo until orphan() cuts them off.
    procedures_.clear();
    classes_.clear();
    err_->number = 0;
    err_->description.clear();
    err_->source.clear();
    terminating_ = false;
}

// Names are keyed in lower case, so Total and TOTAL share one slot. A new name is appended at the
// end, so the slot numbers already handed out stay valid until reset().
int32_t Machine::globalSlot(std::u16string_view name) {
    std::u16string key = lowerCase(name);
    auto it = globalIndex_.find(key);
    if (it != globalIndex_.end()) return it->second;
    int32_t i = int32_t(globals_.size());
    globals_.emplace_back();
    globals_.back().name = key;
    globalIndex_.emplace(std::move(key), i);
    return i;
}

// Unlike globalSlot(), this never creates a slot; -1 means that the name is unknown.
int32_t Machine::findGlobal(std::u16string_view name) const {
    auto it = globalIndex_.find(lowerCase(name));
    return it == globalIndex_.end() ? -1 : it->second;
}

std::u16string_view Machine::builtinName(int32_t i) const {
    return builtins()[size_t(i)].name;
}

void Machine::checkInterrupt() {
    // An interval of 0 counts as 1, so the counter restarts from a positive number.
    ticksLeft_ = engine_.interruptInterval ? engine_.interruptInterval : 1;
    if (interrupted_ || (engine_.interruptCheck && engine_.interruptCheck())) {
        // The stop is remembered: later checks raise again without asking the host, and execute()
        // lets no On Error Resume Next swallow it. The flag is cleared when a call starts at depth
        // 0.
        interrupted_ = true;
        raise(Error::Interrupted);
    }
}

// The object exists so that a local slot can own the names and values; it has no members for a
// script to call.
Value DynamicLocals::invoke(DispId, Invoke, std::span<Value>) {
    raise(Error::NoSuchMember);
}

// The comparison is exact, so key must be in the same letter case as the stored names.
int DynamicLocals::find(const std::u16string& key) const {
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == key) return int(i);
    return -1;
}

DynamicLocals* dynamicLocals(Frame& f, bool create) {
    // Slot 0 means that the procedure has no place for dynamic locals. Where there is one, the
    // table is made on the first request with create set; until then callers that only look get
    // nullptr.
    if (!f.proc || !f.proc->dynamicSlot) return nullptr;
    Value& slot = f.locals[f.proc->dynamicSlot];
    if (!slot.isObject()) {
        if (!create) return nullptr;
        slot = Value::object(new DynamicLocals());
    }
    // The cast is unchecked, so nothing but a DynamicLocals may ever be stored as an object in
    // this slot.
    return static_cast<DynamicLocals*>(slot.asObject());
}

Value& dynamicLocal(Frame& f, size_t i) {
    DynamicLocals* t = dynamicLocals(f, false);
    if (!t || i >= t->values.size()) raise(Error::InternalError);
    return t->values[i];
}

// The array a Dim makes: fixed with the upper bounds as written (Dim a(3, 4)), or dynamic and empty
// for the single bound -1 (Dim a()); no bounds, the mark of an undeclared name (see isUndeclared).
Value declaredArray(const std::vector<int32_t>& upperBounds) {
    if (upperBounds.empty()) return Value::error(kUndeclaredMark);
    try {
        std::vector<Bound> b;
        if (!(upperBounds.size() == 1 && upperBounds[0] == -1))
            for (int32_t u : upperBounds)
                b.push_back(Bound::upTo(u));
        Value made = Value::array(new Array(b));
        // For a class field, fixed is what makes instanceInvoke() refuse an assignment to the
        // whole array; its elements can still be assigned.
        made.asArray()->fixed = !b.empty();
        return made;
    } catch (const std::bad_alloc&) {
        // Converted here because execute() makes a procedure's fixed arrays ahead of the block in
        // which it handles std::bad_alloc itself.
        raise(Error::OutOfMemory);
    }
}

Value declaredArray(const FixedArray& d, const Procedure* where) {
    try {
        return declaredArray(d.upperBounds);
    } catch (ScriptError& e) {
        // The Dim runs before any statement of its scope, so no instruction tells where it is.
        if (d.known && e.line == 0 && where && where->unit) {
            SourcePosition at = where->unit->position(d.offset, where->firstLine);
            e.line = at.line;
            e.column = at.column;
            e.lineText = where->unit->lineTextFrom(at.lineStart);
        }
        // The error was caught by reference, so this passes on the same object with its position
        // filled in.
        throw;
    }
}

// Called when an allocation has failed, so that raising and handling the error has memory to work
// with. setErr() takes the reserve again once the script goes on.
void Machine::releaseMemoryReserve() noexcept {
    std::free(memoryReserve_);
    memoryReserve_ = nullptr;
}

void Machine::restoreMemoryReserve() noexcept {
    // Above the C library's threshold for a mapping of its own, so giving it up frees address space.
    constexpr size_t kReserve = 256 << 10;
    // A failed malloc leaves the pointer null, and the next call tries again.
    if (!memoryReserve_) memoryReserve_ = std::malloc(kReserve);
}

void Machine::checkStack() {
    char here = 0;
    if (!stackBase_) return;
    // The stack grows down, so the difference is the number of bytes used since the outermost
    // execute(). The depth limit applies as well, whatever the size of the frames. Without a base
    // no script is running and there is nothing to measure.
    if (stackBase_ - &here > stackLimit_ || depth_ > 100000) raise(Error::OutOfStack);
}

void Machine::addHostObject(std::u16string_view name, IDispatch* object, bool addMembers) {
    int32_t g = globalSlot(name);
    Global& G = globals_[size_t(g)];
    G.value = Value::object(new DispatchObject(object));
    G.defined = true;
    // A constant that holds an object is what the first pass of reset() spares, so host objects
    // stay reachable for handlers that run at shutdown.
    G.constant = true;
    G.locked = true;
    if (addMembers) memberObjects.push_back(ComPtr<IDispatch>(object));
}

// ---- errors

Value Machine::errValue() {
    // errRef_ holds a reference of its own, so err_ stays valid however many script values that
    // name Err come and go.
    return Value::object(err_);
}

void Machine::setErr(const ScriptError& e) noexcept {
    restoreMemoryReserve(); // the script goes on
    err_->number = e.number;
    try {
        err_->description = e.description;
        err_->source = e.source;
        err_->helpFile = e.helpFile;
    } catch (...) {
        // Copying the texts may itself run out of memory. The number is already set by then, so
        // the script still sees that an error happened, only without its texts.
        err_->description.clear();
        err_->source.clear();
        err_->helpFile.clear();
    }
    err_->helpContext = e.helpContext;
}

void Machine::clearErr() {
    err_->number = 0;
    err_->description.clear();
    err_->source.clear();
    err_->helpFile.clear();
    err_->helpContext = 0;
}

void Machine::locate(ScriptError& e, const Frame& f, const Instr* at) const noexcept {
    // A position already set is kept, so as the error travels outwards the innermost frame that
    // could locate it decides.
    if (e.line != 0 || !f.proc) return;
    const Procedure& p = *f.proc;
    uint32_t pc = uint32_t(at - p.code.data());
    const LineEntry* best = nullptr;
    // The entries are in order of pc, and the last one not beyond the instruction wins. With
    // entries at 0, 4 and 9, an error at pc 6 belongs to the entry at 4.
    for (const LineEntry& l : p.lines) {
        if (l.pc > pc) break;
        best = &l;
    }
    if (!best || !p.unit) return;
    SourcePosition where = p.unit->position(best->offset, p.firstLine);
    e.line = where.line;
    e.column = where.column;
    try {
        e.lineText = p.unit->lineTextFrom(where.lineStart);
    } catch (...) {
        e.lineText.clear();
    }
}

// ---- running

void Machine::runProgram(CompiledUnit unit) {
    // Procedures, classes and constants are entered before the main code runs, so a statement may
    // use one that is declared further down.
    for (auto& [g, proc] : unit.procedureGlobals) {
        Global& G = globals_[size_t(g)];
        G.proc = proc;
        // A name stands for a procedure or a class, not both, so a redefinition of the other sort
        // has to clear the old pointer.
        G.cls = nullptr;
        G.defined = true;
        G.locked = true;
        G.value = Value();
    }
    for (auto& [g, cls] : unit.classGlobals) {
        Global& G = globals_[size_t(g)];
        G.cls = cls;
        G.proc = nullptr;
        G.defined = true;
        G.locked = true;
    }
    for (int32_t g : unit.declaredGlobals)
        globals_[size_t(g)].defined = true;
    for (auto& [g, v] : unit.constantGlobals) {
        Global& G = globals_[size_t(g)];
        G.value = v;
        G.defined = true;
        G.constant = true;
        G.locked = true;
    }
    for (const FixedArray& d : unit.fixedGlobalArrays) {
        Global& G = globals_[size_t(d.slot)];
        // The main procedure is passed for the position of a failing Dim, so this has to happen
        // before unit.main is moved away below.
        G.value = declaredArray(d, unit.main.get());
        G.defined = true;
    }
    // The pointer stays good after the move into procedures_, since only the ownership changes
    // hands, not the object.
    const Procedure* main = unit.main.get();
    // With this environment variable set, the code of the main program and of the unit's
    // procedures is listed on stderr before anything runs.
    if (std::getenv("VBSCRIPT_DUMP")) {
        static const char* names[] = {
#define VBSCRIPT_OP_NAME(name) #name,
            VBSCRIPT_OPCODES(VBSCRIPT_OP_NAME)
#undef VBSCRIPT_OP_NAME
        };
        auto dump = [](const Procedure& p) {
            std::fprintf(stderr, "== %s\n", toUtf8(p.name).c_str());
            for (size_t i = 0; i < p.code.size(); ++i)
                std::fprintf(stderr, "%4zu %-14s a=%d b=%d c=%d\n", i, names[size_t(p.code[i].op)],
                             p.code[i].a, p.code[i].b, p.code[i].c);
        };
        dump(*main);
        for (auto& p : unit.procedures)
            dump(*p);
    }
    // The machine takes over the whole unit before running it, because globals and instances go on
    // pointing to these procedures and classes after this call returns.
    procedures_.push_back(std::move(unit.main));
    for (auto& p : unit.procedures)
        procedures_.push_back(std::move(p));
    for (auto& c : unit.classes)
        classes_.push_back(std::move(c));
    execute(main, nullptr, {});
}

Value Machine::runDynamic(std::u16string_view text, CompileMode mode, bool global) {
    // Execute and Eval see the locals of the procedure that calls them (and of the procedure that
    // called the Eval that calls them); at the top level, and for ExecuteGlobal, the global scope.
    Frame* f = frame_;
    Frame* scopeFrame = nullptr;
    if (!global && f) {
        // If the caller is itself dynamic code, its outer frame is used. When P calls Eval and
        // that text calls Eval again, both work on P's frame, so the scopes don't form a chain.
        scopeFrame = f->outer ? f->outer : f;
        // The main program's variables are globals already, so its frame gives no local scope.
        if (scopeFrame->proc->kind == ProcKind::Main && !scopeFrame->outer) scopeFrame = nullptr;
    }
    const Procedure* scope = scopeFrame ? scopeFrame->proc : nullptr;
    // The mode follows the scope found above: statements without a local scope run as a program,
    // and a program inside a procedure becomes statements. Other modes pass unchanged.
    if (mode == CompileMode::Statements && !scopeFrame) mode = CompileMode::Program;
    if (mode == CompileMode::Program && scopeFrame) mode = CompileMode::Statements;
    CompiledUnit unit = compile(*this, std::u16string(text), mode, scope, 1, scopeFrame);
    if (mode == CompileMode::Program) {
        runProgram(std::move(unit));
        return Value();
    }
    const Procedure* main = unit.main.get();
    // The machine owns the code while it runs. If that code leaves procedures of its own behind,
    // main is no longer the last entry afterwards and stays until reset().
    procedures_.push_back(std::move(unit.main));
    for (int32_t g : unit.declaredGlobals)
        globals_[size_t(g)].defined = true;
    Value result = execute(main, scopeFrame ? scopeFrame->me : nullptr, {}, scopeFrame);
    // Dynamic code is compiled per call; drop it again unless something still refers to it.
    if (!procedures_.empty() && procedures_.back().get() == main) procedures_.pop_back();
    return result;
}

uint32_t Procedure::resumePoint(uint32_t pc) const {
    // A pc inside one of these ranges, whose end is exclusive, goes to the target set for it and
    // not to the next statement.
    for (const HeaderExit& h : headerExits)
        if (pc >= h.from && pc < h.to) return h.target;
    // The default is the end of the code, which execute() takes as a finished procedure. With
    // entries at 0, 4 and 9, a failure at pc 6 resumes at 9 and one at pc 10 ends the procedure.
    uint32_t next = uint32_t(code.size());
    for (const LineEntry& l : lines) {
        if (l.pc > pc) {
            next = l.pc;
            break;
        }
    }
    // A For Each whose collection failed has no loop to run: go on after its Next.
    for (uint32_t k = pc; k < next; ++k)
        if (code[k].op == Op::ForEachPrep) return uint32_t(code[k].c);
    return next;
}

const std::u16string& Procedure::objectText(uint32_t pc) const {
    // The binary search needs objectTexts sorted by pc. Without an entry for this pc, the
    // instruction's operand c must be an index into spellings.
    auto it = std::lower_bound(objectTexts.begin(), objectTexts.end(), pc,
                               [](const auto& entry, uint32_t at) { return entry.first < at; });
    if (it != objectTexts.end() && it->first == pc) return it->second;
    return spellings[size_t(code[pc].c)];
}

Value Machine::callProcedure(const Procedure* proc, Instance* me, std::span<Value> args) {
    // The count must match exactly; execute() does not check it and would leave missing parameters
    // empty.
    if (args.size() != proc->paramCount) raise(Error::WrongArgumentCount, proc->name);
    return execute(proc, me, args);
}

Value Machine::execute(const Procedure* proc, Instance* me, std::span<Value> args, Frame* outer) {
    char marker = 0;
    if (depth_ == 0) interrupted_ = false; // a new call from the host
    tick(); // before the stack base is taken, so that a stop here leaves none behind
    if (!stackBase_) {
        stackBase_ = &marker;
        // The limit is the room left minus the reserve, but at least 64 KB: 8192 KB of room gives
        // 7936 KB, while 300 KB would give 44 KB and is raised to 64 KB.
        stackLimit_ = std::max<ptrdiff_t>(stackRoom(&marker) - kStackReserve, 64 << 10);
    }
    checkStack();
    size_t need = proc->frameSize;
    Value* base = stackTop_;
    if (base + need > stackEnd_) raise(Error::OutOfStack);
    // Slots are built when a frame first reaches them and are reused later. Guard clears the slots
    // a frame leaves holding values, so locals start out empty without being reset here.
    while (constructed_ < base + need)
        new (constructed_++) Value();
    for (size_t i = 0; i < proc->paramCount && i < args.size(); ++i) {
        Value& a = args[i];
        // A ByRef parameter takes over the reference, so assignments reach the caller's variable.
        // A ByVal parameter, or an argument that is no reference, gets the value itself, and an
        // array received that way is no longer fixed.
        if (proc->byRef[i] && a.isReference())
            base[i] = a;
        else
            (base[i] = a.deref()).unfixArray();
    }
    for (const FixedArray& d : proc->fixedArrays)
        base[d.slot] = declaredArray(d, proc);
    Frame f;
    f.proc = proc;
    f.locals = base;
    f.outer = outer;
    f.me = me;
    f.ip = proc->code.data();
    f.caller = frame_;
    // The script may drop its last reference to the object while one of its methods runs; this
    // keeps Me alive until then. It is declared before guard, so the locals are cleared before it
    // lets go.
    Ref<Instance> keepMe(me);
    struct Guard {
        Machine& m;
        Frame& f;
        Value* base;
        size_t need;
        bool top;
        size_t dirty; // after a normal return only the locals hold values
        ~Guard() {
            // Clearing a local can run Class_Terminate, which starts a frame at stackTop_. The
            // stack top, frame and depth must therefore still describe this call here; restoring
            // them first would let the handler overwrite slots not yet cleared.
            for (size_t i = 0; i < dirty; ++i)
                base[i].clear();
            m.stackTop_ = base;
            m.frame_ = f.caller;
            --m.depth_;
            // Only the call that took the stack base gives it up. The next outermost call measures
            // afresh, since it may start elsewhere on the stack or in another thread.
            if (top) m.stackBase_ = nullptr;
        }
    } guard{*this, f, base, need, stackBase_ == &marker, need};
    stackTop_ = base + need;
    frame_ = &f;
    ++depth_;
    bool outOfMemory = false; // as in run(): raised again where a script error is handled
    for (;;) {
        try {
            // An exception thrown inside a catch block skips the handlers beside it. The error is
            // therefore raised on the next turn, within the try, where the ScriptError handler
            // below can apply On Error Resume Next.
            if (outOfMemory) raise(Error::OutOfMemory);
            run(f);
            break;
        } catch (const std::bad_alloc&) {
            // Memory ran out again while the error was being raised, so the C++ exception is
            // passed on and the loop can't go round forever.
            if (outOfMemory) throw;
            outOfMemory = true;
            releaseMemoryReserve();
        } catch (const std::length_error&) {
            if (outOfMemory) throw;
            // The reserve is kept here: the requested length was impossible, and memory is not
            // short.
            outOfMemory = true;
        } catch (ScriptError& e) {
            outOfMemory = false;
            locate(e, f, f.ip);
            if (!f.resumeNext || interrupted_) throw;
            setErr(e);
            // A handled error costs a full check interval: the host's check comes at the next step.
            ticksLeft_ = 1;
            // The failed statement leaves its temporaries above the locals. They are dropped
            // before resuming, while the locals keep their values.
            for (size_t i = proc->localCount; i < need; ++i)
                base[i].clear();
            uint32_t resume = proc->resumePoint(uint32_t(f.ip - proc->code.data()));
            if (resume >= proc->code.size()) break;
            f.ip = proc->code.data() + resume;
        }
    }
    // Reached only without an exception. On any other way out dirty still equals need, and the
    // temporaries are cleared as well.
    guard.dirty = proc->localCount;
    // The result is moved out before guard clears its slot. Other kinds of procedure answer Empty.
    if (proc->kind == ProcKind::Function || proc->kind == ProcKind::PropertyGet)
        return std::move(base[proc->resultSlot()]);
    return Value();
}

// ---- objects

Value Machine::adoptLibraryObject(Value made) {
    // The list lets reset() break cycles among library objects. It holds a reference to each, so
    // something has to prune it during a long run; Nothing and plain values are not recorded.
    if (!made.isObject() || !made.asObject()) return made;
    if (libraryObjects_.size() >= libraryObjectsPruneAt_) {
        std::erase_if(libraryObjects_, [](const Value& v) { return v.asObject()->refs() == 1; });
        // A count of 1 means only the list still holds the object. The next pruning waits until
        // the list has doubled: 40 survivors set it at 80 entries, 10 survivors at 64. This keeps
        // the average cost of an adoption small.
        libraryObjectsPruneAt_ = std::max<size_t>(64, 2 * libraryObjects_.size());
    }
    libraryObjects_.push_back(made);
    return made;
}

Value Machine::newInstance(ClassInfo* cls) {
    auto* inst = new Instance(*this, cls);
    // v holds the new object before Class_Initialize runs, so a handler that passes Me around and
    // drops it again can't free it.
    Value v = Value::object(inst);
    for (const FixedArray& d : cls->fieldArrays)
        inst->fields[size_t(d.slot)] = declaredArray(d, nullptr);
    if (cls->initialize) execute(cls->initialize, inst, {});
    // Set only after Class_Initialize has succeeded. If that raises, the object goes away without
    // its Class_Terminate being run.
    inst->initialized = true;
    return v;
}

namespace {
// Nothing has no default value, and a script instance has one only through a default member of its
// class. Objects of other kinds are taken to have one.
bool hasDefaultValue(const Value& object) {
    Object* o = object.asObject();
    if (!o) return false;
    auto* inst = asInstance(o);
    return !inst || inst->cls->defaultMember >= 0;
}
} // namespace

Value Machine::instanceInvoke(Instance* inst, DispId id, Invoke kind, std::span<Value> args,
                              bool fromInside) {
    ClassInfo* cls = inst->cls;
    // Ids are member indices plus 1, as memberId() gives them: index 2 travels as id 3. A class
    // without a default member gives a negative index, which the next line rejects.
    int idx = id == kDefaultMember ? cls->defaultMember : id - 1;
    if (idx < 0 || idx >= int(cls->members.size())) raise(Error::NoSuchMember);
    const ClassMember& m = cls->members[size_t(idx)];
    if (!m.isPublic && !fromInside) raise(Error::NoSuchMember, m.name);
    Ref<Instance> keep(inst);
    if (m.field >= 0) {
        Value& fv = inst->fields[size_t(m.field)];
        if (kind == Invoke::Let || kind == Invoke::Set) {
            // For Let and Set the last argument is the new value and those before it are indices,
            // so callers must pass at least one argument.
            std::span<Value> ix = args.first(args.size() - 1);
            Value& nv = args.back();
            if (kind == Invoke::Set && !nv.deref().isObject()) raise(Error::ObjectRequired);
            if (ix.empty()) {
                if (fv.isArray() && fv.asArray()->fixed) raise(Error::TypeMismatch);
                fv = kind == Invoke::Set ? nv.deref() : letValue(nv);
                // The fixed bounds belong to the variable that was declared with them, so an array
                // copied into this field does not bring them along.
                fv.unfixArray();
                return Value();
            }
            if (fv.isArray()) {
                Value& el = element(fv.mutableArray(), ix);
                el = kind == Invoke::Set ? nv.deref() : letValue(nv);
                return Value();
            }
            if (fv.isObject()) {
                // With indices on a field that holds an object, the assignment goes to that
                // object's default member. The arguments are passed whole, the new value still
                // last.
                return invokeObject(fv, kDefaultMember, kind, args);
            }
            raise(Error::TypeMismatch);
        }
        if (args.empty()) return fv;
        if (fv.isArray()) return element(fv.asArray(), args);
        if (fv.isObject()) return invokeObject(fv, kDefaultMember, Invoke::Get, args);
        raise(Error::TypeMismatch);
    }
    if (m.method) {
        if (kind == Invoke::Let || kind == Invoke::Set) raise(Error::WrongArgumentCount, m.name);
        return callProcedure(m.method, inst, args);
    }
    if (kind == Invoke::Let || kind == Invoke::Set) {
        const Procedure* p = kind == Invoke::Set ? m.set : m.let;
        // A Set on a property without Property Set falls back to Property Let, which then receives
        // the object itself. A Let has no such fallback to Property Set.
        if (!p) p = kind == Invoke::Set ? m.let : nullptr;
        if (!p) raise(Error::WrongArgumentCount, m.name);
        // Property Let takes an object's value; an object that has none (a class without a
        // default member, Nothing) arrives as it is.
        if (kind == Invoke::Let && p == m.let && args.back().deref().isObject() &&
            hasDefaultValue(args.back().deref()))
            args.back() = letValue(args.back());
        return callProcedure(p, inst, args);
    }
    if (!m.get) raise(Error::WrongArgumentCount, m.name);
    // With a P of one parameter, obj.P(1, 2) calls P(1) and uses 2 as an index into the answer.
    // Too few arguments go on to callProcedure(), which raises the error.
    if (args.size() > m.get->paramCount) {
        // Extra arguments index into what the property answers.
        Value v = callProcedure(m.get, inst, args.first(m.get->paramCount));
        return invokeObject(v, kDefaultMember, Invoke::Get, args.subspan(m.get->paramCount));
    }
    return callProcedure(m.get, inst, args);
}

bool Machine::roomForNestedHandler() const {
    char here = 0;
    // Half of the value stack and half of the C++ stack must still be free. instanceFinalRelease()
    // opens an ImmediateReleases scope only then, so handlers that set off further handlers don't
    // use up either stack.
    if (stackTop_ - stack_ > ptrdiff_t(kStackValues / 2) || depth_ > 1000) return false;
    return !stackBase_ || stackBase_ - &here < stackLimit_ / 2;
}

void Machine::instanceFinalRelease(Instance* inst) noexcept {
    if (inst->cls->terminate && inst->initialized) {
        // Cleared before the handler runs, so Class_Terminate runs once at most, even if the
        // object is stored somewhere and released again later.
        inst->initialized = false;
        // The count has reached zero. Without this extra reference, the handler's own use of Me
        // would bring it back to zero and start the final release a second time.
        inst->addRef();
        try {
            if (roomForNestedHandler()) {
                ImmediateReleases scope;
                execute(inst->cls->terminate, inst, {});
            } else {
                execute(inst->cls->terminate, inst, {});
            }
        } catch (...) {
            // An error in Class_Terminate ends the handler; the object goes away regardless.
        }
        if (inst->refs() > 1) { // the handler stored Me somewhere
            // Gives back only the reference taken above and leaves the object to its new holder,
            // with its fields untouched.
            inst->releaseQuietly();
            return;
        }
    }
    // Field by field, in their order; what that frees waits for the caller's release loop.
    for (Value& v : inst->fields)
        v.clear();
    delete inst;
}

Value Machine::invokeObject(const Value& target, DispId id, Invoke kind, std::span<Value> args) {
    const Value& t = target.deref();
    if (t.isArray()) {
        if (kind == Invoke::Let || kind == Invoke::Set) {
            raise(Error::TypeMismatch);
        }
        // An array without arguments answers itself; with arguments they are its indices.
        // Assignments to elements don't come this way and were refused above.
        return args.empty() ? t : element(t.asArray(), args);
    }
    if (!t.isObject()) raise(Error::ObjectRequired);
    Object* o = t.asObject();
    if (!o) raise(Error::ObjectNotSet);
    Ref<Object> keep(o);
    // Private members are open here only if the running code's Me is this very instance.
    // callObjectMember() is wider and accepts any instance of the same class.
    if (auto* inst = asInstance(o)) return instanceInvoke(inst, id, kind, args, frame_ && frame_->me == inst);
    if (!o->takesReferences()) {
        // These objects get copies with the references resolved, so what they do to their
        // arguments does not reach the caller's variables.
        std::vector<Value> plain(args.begin(), args.end());
        for (Value& v : plain)
            v = Value(v.deref());
        return o->invoke(id, kind, plain);
    }
    return o->invoke(id, kind, args);
}

Value Machine::callObjectMember(const Value& object, const std::u16string& name, Invoke kind,
                                std::span<Value> args, std::u16string_view shown, MemberCache* cache) {
    if (shown.empty()) shown = name;
    const Value& t = object.deref();
    if (!t.isObject() || !t.asObject()) raise(Error::ObjectRequired, shown);
    Object* o = t.asObject();
    if (auto* inst = asInstance(o)) {
        int idx;
        // The cached index holds for one class. An object of another class is looked up by name,
        // which must be in lower case for findLower(), and then replaces the entry.
        if (cache && cache->cls == inst->cls && inst->cls) {
            idx = cache->member;
        } else {
            idx = inst->cls->findLower(name);
            if (idx < 0) raise(Error::NoSuchMember, shown);
            if (cache) *cache = {inst->cls, idx};
        }
        return instanceInvoke(inst, idx + 1, kind, args,
                              frame_ && frame_->me && frame_->me->cls == inst->cls);
    }
    // Objects that are not script instances are asked for the id on each call; the cache does not
    // serve them.
    DispId id = o->memberId(name);
    if (id == kUnknownMember) raise(Error::NoSuchMember, shown);
    return invokeObject(t, id, kind, args);
}

Value Machine::callMember(const Value& object, std::u16string_view name, std::span<Value> args) {
    return callObjectMember(object, lowerCase(name), Invoke::Method, args);
}

// ---- Instance and the Err object

Instance::Instance(Machine& m, ClassInfo* c) : machine(&m), cls(c), fields(size_t(c->fieldCount)) {
    scriptInstance_ = true;
    // Registration lets reset() find every living instance. The destructor takes it out again,
    // unless orphan() has already cut the tie to the machine.
    m.instances.insert(this);
}

Instance::~Instance() {
    if (machine) machine->instances.erase(this);
}

void Instance::orphan() {
    // The name is copied while the class still exists. From here on memberId() knows no member and
    // invoke() raises ObjectRequired.
    orphanName = cls->name;
    machine = nullptr;
    cls = nullptr;
}

DispId Instance::memberId(std::u16string_view name) {
    if (!machine) return kUnknownMember;
    int i = cls->find(name);
    // To callers from outside, a private member looks the same as one that does not exist.
    if (i < 0 || !cls->members[size_t(i)].isPublic) return kUnknownMember;
    return i + 1;
}

Value Instance::invoke(DispId id, Invoke kind, std::span<Value> args) {
    if (!machine) raise(Error::ObjectRequired);
    return machine->instanceInvoke(this, id, kind, args, false);
}

void Instance::lastReleased() noexcept {
    if (!machine) {
        // An orphan's code is gone, so no Class_Terminate can run and the object is simply
        // deleted.
        delete this;
        return;
    }
    machine->instanceFinalRelease(this);
}

namespace {
enum ErrMember { ENumber = 0, EDescription, ESource, EHelpFile, EHelpContext, EClear, ERaise };
}

DispId ErrObject::memberId(std::u16string_view name) {
    // The names stand in the order of ErrMember, and the position plus 100 is the id: source is
    // 102, which invoke() turns back into 2. Only number differs, as the default member.
    static const std::u16string_view names[] = {u"number",      u"description", u"source", u"helpfile",
                                                u"helpcontext", u"clear",       u"raise"};
    for (int i = 0; i < 7; ++i)
        if (equalsNoCase(names[i], name)) return i == 0 ? kDefaultMember : i + 100;
    return kUnknownMember;
}

Value ErrObject::invoke(DispId id, Invoke kind, std::span<Value> args) {
    int m = id == kDefaultMember ? ENumber : id - 100;
    bool put = kind == Invoke::Let || kind == Invoke::Set;
    if (put && args.size() != 1) raise(Error::WrongArgumentCount);
    switch (m) {
    case ENumber:
        if (put) {
            number = toLong(args.back());
            return Value();
        }
        return Value::longValue(number);
    case EDescription:
        if (put) {
            description = toString(args.back());
            return Value();
        }
        return Value::string(description);
    case ESource:
        if (put) {
            source = toString(args.back());
            return Value();
        }
        return Value::string(source);
    case EHelpFile:
        if (put) {
            helpFile = toString(args.back());
            return Value();
        }
        return Value::string(helpFile);
    case EHelpContext:
        if (put) {
            helpContext = toLong(args.back());
            return Value();
        }
        return Value::longValue(helpContext);
    case EClear:
        number = 0;
        description.clear();
        source.clear();
        helpFile.clear();
        helpContext = 0;
        return Value();
    case ERaise: {
        if (args.empty() || args.size() > 5) raise(Error::WrongArgumentCount, u"Raise");
        int32_t n = toLong(args[0]);
        // Zero means no error, so it can't be raised and is an error in itself.
        if (n == 0) raise(Error::InvalidCall);
        // An HRESULT with a known script counterpart is replaced by that number; 0 from the lookup
        // leaves n as given.
        if (int32_t mapped = errorFromHResult(uint32_t(n))) n = mapped;
        std::u16string src = hasArg(args, 1) ? toString(args[1]) : std::u16string();
        std::u16string desc = hasArg(args, 2) ? toString(args[2]) : std::u16string();
        // A description left out or empty is taken from the number's standard text, and failing
        // that from the general one below.
        if (desc.empty()) desc = std::u16string(errorText(n));
        if (desc.empty()) desc = u"Unknown runtime error";
        if (src.empty()) src = std::u16string(kRuntimeSource);
        // Help file and context are stored in Err itself, so when they are left out, the values
        // set earlier go with the new error.
        if (hasArg(args, 3)) helpFile = toString(args[3]);
        if (hasArg(args, 4)) helpContext = toLong(args[4]);
        ScriptError error(n, std::move(desc), std::move(src));
        error.helpFile = helpFile;
        error.helpContext = helpContext;
        // number, source and description of Err are not touched here. setErr() fills them in if a
        // procedure with On Error Resume Next handles the error.
        throw error;
    }
    default:
        raise(Error::NoSuchMember);
    }
}

} // namespace vbscript
