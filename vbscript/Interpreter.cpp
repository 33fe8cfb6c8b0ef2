// Machine::run, the instruction loop. The operand stack pointer lives in a local; every slot above
// it is Empty, so an error can reset the operand stack by clearing the frame's operand area.
#include "vbscript/Errors.h"
#include "vbscript/Machine.h"
#include "vbscript/Operators.h"

#include <array>
#include <cmath>
#include <deque>
#include <new>
#include <stdexcept>

namespace vbscript {

namespace {

Value letValue(const Value& v) {
    const Value& d = v.deref();
    if (d.isObject()) return defaultValue(d);
    return d;
}

// The element of an array that the arguments name.
Value& arrayElement(Array* a, std::span<Value> args) {
    int32_t ix[60];
    if (args.size() > 60) raise(Error::SubscriptOutOfRange);
    for (size_t i = 0; i < args.size(); ++i) {
        const Value& v = args[i].deref();
        ix[i] = v.type() == Type::Integer ? v.asInteger() : v.type() == Type::Long ? v.asLong() : toLong(v);
    }
    return a->at(std::span<const int32_t>(ix, args.size()));
}

// An assignment to a variable: one that Dim made a fixed array takes no other value, and a fixed
// array assigned to another variable (or to a For Each variable, a raw store) arrives there as a
// dynamic copy.
[[gnu::noinline, gnu::cold]] void assignArray(const Value& dst, Value& v, bool raw) {
    if (!raw && dst.isArray() && dst.asArray()->fixed) raise(Error::TypeMismatch);
    v.unfixArray();
}

// An argument moved into a callee's slot k that is a Reference or an array: a Reference to a ByVal
// parameter becomes a copy of what it points at, and an array the callee receives as a copy
// (ByVal, or an expression) is a dynamic one, even when it was a fixed array at the caller. On
// failure the new frame's slots are cleared, as nothing may stay above the stack top.
[[gnu::noinline, gnu::cold]] void passArgument(Value* base, size_t slots, size_t k, bool byRef) {
    if (base[k].isReference()) {
        if (byRef) return;
        base[k] = Value(*base[k].target());
    }
    if (!base[k].isArray()) return;
    try {
        base[k].unfixArray();
    } catch (...) {
        for (size_t i = 0; i < slots; ++i)
            base[i].clear();
        throw;
    }
}

// The cache of a member instruction's name (none for a procedure that has not been finished).
inline MemberCache* memberCache(const Procedure& p, int32_t name) {
    return size_t(name) < p.memberCache.size() ? &p.memberCache[size_t(name)] : nullptr;
}

// Empties the slots [from, end), releasing what they hold in order.
[[gnu::always_inline]] inline void clearSlots(Value* from, Value* end) {
    for (Value* v = from; v != end; ++v)
        v->clear();
}

// Integer or Long (tags 2 and 3).
[[gnu::always_inline]] inline bool smallInt(const Value& v) {
    return unsigned(v.type()) - 2u <= 1u;
}
[[gnu::always_inline]] inline int32_t smallValue(const Value& v) {
    return v.asIntegerOrLong();
}

// Integer + Integer stays Integer, anything with Long is Long; overflow moves up a type. out holds
// a number, so nothing needs releasing.
[[gnu::always_inline]] inline void setSum(Value& out, int64_t r, bool bothInteger) {
    if (bothInteger && r >= -32768 && r <= 32767)
        out.overwriteInteger(int16_t(r));
    else if (r >= INT32_MIN && r <= INT32_MAX)
        out.overwriteLong(int32_t(r));
    else
        out.overwriteDouble(double(r));
}

[[gnu::always_inline]] inline bool fastArith(Op op, Value& a, const Value& b) {
    if (smallInt(a) && smallInt(b)) {
        int64_t x = smallValue(a), y = smallValue(b);
        int64_t r = op == Op::Add ? x + y : op == Op::Sub ? x - y : x * y;
        setSum(a, r, a.type() == Type::Integer && b.type() == Type::Integer);
        return true;
    }
    double x, y;
    if (a.type() == Type::Double) {
        x = a.asDouble();
        if (b.type() == Type::Double)
            y = b.asDouble();
        else if (smallInt(b))
            y = smallValue(b);
        else
            return false;
    } else if (b.type() == Type::Double && smallInt(a)) {
        x = smallValue(a);
        y = b.asDouble();
    } else {
        return false;
    }
    {
        double r = op == Op::Add ? x + y : op == Op::Sub ? x - y : x * y;
        if (!std::isfinite(r)) return false;
        a.overwriteDouble(r);
        return true;
    }
    return false;
}

// A Double total a taking an Integer or Long b (a sum past the range of a Long): a += b or a -= b
// in place; false for a sum that is no finite number.
[[gnu::always_inline]] inline bool addToDouble(Value& a, const Value& b, bool subtract) {
    const double y = smallValue(b);
    const double r = a.asDouble() + (subtract ? -y : y);
    if (!std::isfinite(r)) return false;
    a.overwriteDouble(r);
    return true;
}

// fastArith's Add and Sub for an operation chosen at run time: x - y is x + (-y), for Doubles too.
[[gnu::always_inline]] inline bool fastAddSub(Value& a, const Value& b, bool subtract) {
    if (a.type() == Type::Double && smallInt(b)) return addToDouble(a, b, subtract);
    if (smallInt(a) && smallInt(b)) {
        int64_t y = smallValue(b);
        setSum(a, smallValue(a) + (subtract ? -y : y), a.type() == Type::Integer && b.type() == Type::Integer);
        return true;
    }
    double x, y;
    if (a.type() == Type::Double) {
        x = a.asDouble();
        if (b.type() == Type::Double)
            y = b.asDouble();
        else if (smallInt(b))
            y = smallValue(b);
        else
            return false;
    } else if (b.type() == Type::Double && smallInt(a)) {
        x = smallValue(a);
        y = b.asDouble();
    } else {
        return false;
    }
    double r = x + (subtract ? -y : y);
    if (!std::isfinite(r)) return false;
    a.overwriteDouble(r);
    return true;
}

// The general paths of the helpers below are kept out of line, so that the registers and stack
// slots they need are not reserved around the fast paths in run().
[[gnu::noinline, gnu::cold]] void addIntoSlow(Value& x, const Value& v, Op op) {
    Value cur = x;
    binaryOp(op, cur, v);
    x = std::move(cur);
}

// x = x + v, x = x - v.
[[gnu::always_inline]] inline void addInto(Value& x, const Value& v, bool subtract) {
    if (!fastAddSub(x, v, subtract)) addIntoSlow(x, v, subtract ? Op::Sub : Op::Add);
}

// out = v + the constant of AddInt or AddIntToVar (c; bit 0 of a subtracts it, bit 1 makes it a
// Long), for an Integer or Long v; out holds a number or is Empty, so nothing needs releasing.
[[gnu::always_inline]] inline void addConstant(Value& out, const Value& v, const Instr& in) {
    const int64_t k = in.a & 1 ? -int64_t(in.c) : int64_t(in.c);
    setSum(out, smallValue(v) + k, v.type() == Type::Integer && !(in.a & 2));
}

// The Integer or Long constant of AddInt and AddIntToVar (bit 1 of a: a Long).
[[gnu::always_inline]] inline Value intOperand(const Instr& in) {
    return in.a & 2 ? Value::longValue(in.c) : Value::integer(int16_t(in.c));
}

// The outcomes of comparing two Integers or Longs (1 less, 2 equal, 4 greater) for which a
// comparison's jump is taken, by an instruction's a as CompareIntJump lays it out: bits 0-5 the
// comparison, bit 7 set when the jump is taken when the comparison holds. A table look instead of a
// branch on the comparison.
constexpr std::array<uint8_t, 256> kJumpOutcomes = [] {
    std::array<uint8_t, 256> t{};
    for (unsigned a = 0; a < 256; ++a) {
        uint8_t holds = 0;
        switch (Op(a & 0x3F)) {
        case Op::Eq: holds = 2; break;
        case Op::Ne: holds = 5; break;
        case Op::Lt: holds = 1; break;
        case Op::Le: holds = 3; break;
        case Op::Gt: holds = 4; break;
        case Op::Ge: holds = 6; break;
        default: break;
        }
        t[a] = a & 0x80 ? holds : uint8_t(holds ^ 7);
    }
    return t;
}();

// Whether the jump goes for x against y, given kJumpOutcomes' entry.
[[gnu::always_inline]] inline bool smallJump(uint8_t outcomes, int32_t x, int32_t y) {
    const unsigned outcome = x < y ? 1u : x == y ? 2u : 4u;
    return outcomes & outcome;
}

// Steps a loop whose header has run; its step is never Empty then (see ForPrep).
[[gnu::noinline, gnu::cold]] void forStepRaw(Value& c, const Value& step) {
    if (step.isEmpty()) raise(Error::ForNotInitialized);
    c = addValues(c, step);
}

// The comparisons the fast paths do not take, as the condition of a jump: Null counts as False.
// CompareJump carries which operands the script wrote as numbers from bit 1 of b; CompareIntJump's
// constant is one unless bit 6 of a says otherwise.
[[gnu::noinline, gnu::cold]] bool compareJumpSlow(const Instr& in, Value& a, const Value& b) {
    compareOp(Op(in.a), a, b, in.b >> 1);
    return truth(a);
}
[[gnu::noinline, gnu::cold]] bool compareIntJumpSlow(const Instr& in, Value& a) {
    compareOp(Op(in.a & 0x3F), a, Value::integer(int16_t(in.b)), in.a & 0x40 ? 0 : kRightLiteral);
    return truth(a);
}

[[gnu::noinline, gnu::cold]] bool forStepSlow(Value& c, const Value& limit, const Value& step) {
    if (!fastArith(Op::Add, c, step)) forStepRaw(c, step);
    double cv = toDouble(c), lv = toDouble(limit), sv = toDouble(step);
    return sv >= 0 ? cv <= lv : cv >= lv;
}

// One step of a counted loop: counter += step, then whether the loop goes on. ForLocal and ForGlobal
// step a Long counter that stays a Long themselves (VBSCRIPT_FOR_LONG) and come here for the rest.
[[gnu::always_inline]] inline bool forStep(Value& c, const Value& limit, const Value& step) {
    // all three Integer or Long: tags 2 and 3
    if (((unsigned(c.type()) - 2u) | (unsigned(step.type()) - 2u) | (unsigned(limit.type()) - 2u)) <= 1u) {
        int64_t r = int64_t(smallValue(c)) + smallValue(step);
        setSum(c, r, c.type() == Type::Integer && step.type() == Type::Integer);
        return smallValue(step) >= 0 ? r <= smallValue(limit) : r >= smallValue(limit);
    }
    return forStepSlow(c, limit, step);
}

// The state of a For Each loop, kept in a hidden local slot.
class ForEachState final : public Object {
public:
    std::u16string typeName() const override { return u"Object"; }
    DispId memberId(std::u16string_view) override { return kUnknownMember; }
    Value invoke(DispId, Invoke, std::span<Value>) override { raise(Error::NoSuchMember); }
    ~ForEachState() override {
        if (array.isArray() && array.asArray()->locks) --array.asArray()->locks;
    }
    Value array;
    size_t index = 0;
    std::unique_ptr<Enumerator> enumerator;
};

} // namespace

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
#endif
#if defined(__clang__)
#pragma clang diagnostic ignored "-Wgnu-label-as-value"
#endif

// The variable a VarRef names in the current frame, for reading or writing (procedure globals are
// handled by the callers).
Value& Machine::variable(const VarRef& r, bool write) {
    Frame* F = frame_;
    Value* L = F->locals;
    switch (r.kind) {
    case VarKind::Local:
        return L[r.slot];
    case VarKind::Arg:
        return L[r.slot].deref();
    case VarKind::Outer: {
        Value& v = F->outer->locals[r.slot];
        if (isUndeclared(v)) [[unlikely]]
            raise(Error::UndefinedVariable, r.name);
        return v;
    }
    case VarKind::OuterArg:
        return F->outer->locals[r.slot].deref();
    case VarKind::OuterDynamic:
        return dynamicLocal(*F->outer, r.slot);
    case VarKind::Global: {
        Global& g = globals_[size_t(r.global)];
        if (write) {
            if (g.locked) raise(Error::IllegalAssignmentVar, r.name);
            g.defined = true;
        }
        return g.value;
    }
    case VarKind::GlobalChecked: {
        Global& g = globals_[size_t(r.global)];
        if (!g.defined) {
            // in a procedure, a local that a Dim run by Execute may have declared
            if (r.slot && !isUndeclared(L[r.slot])) return L[r.slot];
            raise(Error::UndefinedVariable, r.name);
        }
        if (write && g.locked) raise(Error::IllegalAssignmentVar, r.name);
        return g.value;
    }
    case VarKind::Name: {
        Global& g = globals_[size_t(r.global)];
        if (g.defined) {
            if (write && g.locked) raise(Error::IllegalAssignmentVar, r.name);
            return g.value;
        }
        return L[r.slot];
    }
    case VarKind::Field:
        if (!F->me) raise(Error::InvalidReference);
        return F->me->fields[r.slot];
    }
    raise(Error::InternalError);
}

// The value a paired load reads (see LoadCompareInt in Program.h); null for a global that names a
// procedure, whose call only the plain load makes.
[[gnu::always_inline]] inline const Value* Machine::pairedSource(Value* L, const Instr& in) {
    if (in.a == 3) {
        Global& g = globals_[size_t(in.c)];
        return g.proc ? nullptr : &g.value;
    }
    if (in.a == 1) return &L[in.b];
    return &L[in.b].deref();
}

// The variable that x = x + v assigns: plain locals and assignable globals directly.
[[gnu::always_inline]] inline Value& Machine::assignTarget(Value* L, const VarRef& r) {
    if (r.kind == VarKind::Local) return L[r.slot];
    if (r.kind == VarKind::Global) {
        Global& g = globals_[size_t(r.global)];
        if (!g.locked) return g.value;
    }
    return variable(r, true);
}

// The variable a combined x = x + v assigns (see AddGlobalToVar in Program.h).
[[gnu::always_inline]] inline Value& Machine::fusedTarget(Value* L, const Instr& in) {
    if (in.a & 4) return L[in.b];
    if (in.a & 8) {
        Global& g = globals_[in.b];
        if (g.locked) raise(Error::IllegalAssignmentVar, g.name);
        return g.value;
    }
    return assignTarget(L, frame_->proc->vars[in.b]);
}

// a(i)(j) = v: each level but the last picks an element (of an array in place, or what an
// object's default member answers), the last one assigns. See StoreNestedVar in Program.h.
[[gnu::noinline]] Value* Machine::storeNested(Value* sp, const Instr& in) {
    const Instr* levels = &in + 1;
    size_t total = 0;
    for (int k = 0; k < in.a; ++k)
        total += size_t(levels[k].c);
    Value* args = sp - total - 1;
    Value& v = sp[-1];
    const bool set = in.b & 1;
    const VarRef& r = frame_->proc->vars[size_t(in.c)];
    if (set && !v.isObject()) raise(Error::ObjectRequired);
    // Whatever runs script code (default values of objects) runs before the walk, so that no
    // script can move an array under an element being assigned.
    Value value = set ? v : letValue(v);
    for (Value* a = args; a < args + total; ++a)
        if (a->deref().isObject()) *a = letValue(*a);
    std::deque<Value> answers; // what objects' default members gave on the way, kept while in use
    Value* target = &variable(r, true);
    size_t at = 0;
    for (int k = 0; k < in.a; ++k) {
        size_t n = size_t(levels[k].c);
        bool last = k + 1 == in.a;
        std::span<Value> ix(args + at, n);
        at += n;
        if (target->isArray()) {
            Value& el = arrayElement(target->mutableArray(), ix);
            if (last)
                el = std::move(value);
            else
                target = &el;
        } else if (target->isObject()) {
            Value object = *target;
            if (last) {
                v = std::move(value);
                invokeObject(object, kDefaultMember, set ? Invoke::Set : Invoke::Let,
                             std::span<Value>(ix.data(), n + 1));
            } else {
                target = &answers.emplace_back(invokeObject(object, kDefaultMember, Invoke::Get, ix));
            }
        } else {
            raise(Error::TypeMismatch, r.name);
        }
    }
    for (Value* a = args; a < sp; ++a)
        a->clear();
    return args;
}

// Leaves an inlined frame after an error: its slots are cleared, which drops the arguments from the
// caller's operand stack too, and the caller becomes the current frame. Answers the caller.
Frame* Machine::leaveInlined(Frame* callee) {
    for (size_t i = 0, n = callee->proc->frameSize; i < n; ++i)
        callee->locals[i].clear();
    stackTop_ = callee->callerTop;
    Frame* caller = callee->caller;
    frame_ = caller;
    --depth_;
    freeFrame_ = callee;
    return caller;
}

// A frame for the pool when every one is in use (see freeFrame_).
Frame* Machine::newPoolFrame() {
    Frame* last = inlineFrames_.empty() ? nullptr : inlineFrames_.back().get();
    Frame* made = inlineFrames_.emplace_back(std::make_unique<Frame>()).get();
    // Frames of this pool only ever run inlined calls of plain procedures.
    made->inlined = true;
    if (last) last->poolNext = made;
    return made;
}

void Machine::run(Frame& entry) {
    // The current frame is frame_ (entry to begin with; inlined calls move it) and its procedure
    // frame_->proc: both are read from the machine rather than kept in locals, which leaves the
    // registers to the values every instruction uses.
    Value* L = entry.locals;
    // GCC left to itself spills the operand stack and instruction pointers to memory in a function
    // this size, which puts a store and a load on every instruction's critical path; they are
    // pinned to callee-saved registers instead.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
    register Value* sp asm("r14") = L + entry.proc->localCount;
    register const Instr* ip asm("r15") = entry.ip;
#else
    Value* sp = L + entry.proc->localCount;
    const Instr* ip = entry.ip;
#endif
    const Instr* code = entry.proc->code.data();

    // Leaves the inlined current frame (see leaveInlined) and picks up the caller's state again; the
    // caller's operand stack ends where its arguments started.
#define VBSCRIPT_LEAVE()                                                                                     \
    do {                                                                                                     \
        Value* args_ = frame_->locals;                                                                       \
        Frame* caller_ = leaveInlined(frame_);                                                               \
        L = caller_->locals;                                                                                 \
        code = caller_->proc->code.data();                                                                   \
        ip = caller_->ip;                                                                                    \
        sp = args_;                                                                                          \
    } while (0)

    // Leaves every inlined frame and lets the exception being handled go on to execute().
#define VBSCRIPT_PASS_ON()                                                                                   \
    do {                                                                                                     \
        const Instr* at_ = ip - 1;                                                                           \
        while (frame_->inlined) {                                                                            \
            VBSCRIPT_LEAVE();                                                                                \
            at_ = ip - 1;                                                                                    \
        }                                                                                                    \
        frame_->ip = at_;                                                                                    \
        throw;                                                                                               \
    } while (0)

    // The procedure or class behind a global-ish VarRef, if any.
    auto globalOf = [this](const VarRef& r) -> Global* {
        if (r.kind == VarKind::Global || r.kind == VarKind::GlobalChecked || r.kind == VarKind::Name)
            return &globals_[size_t(r.global)];
        return nullptr;
    };

    // Members of objects added with addMembers, reached by a bare name.
    auto hostMember = [this](const VarRef& r, std::span<Value> args, Value& result) -> bool {
        for (auto& d : memberObjects) {
            std::u16string name = r.name;
            LPOLESTR names[1] = {name.data()};
            DISPID id = 0;
            if (SUCCEEDED(d->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id))) {
                Value obj = Value::object(new DispatchObject(d.get()));
                result = invokeObject(obj, id, Invoke::Method, args);
                return true;
            }
        }
        return false;
    };

    // obj(args), arr(i), f(args): what a name with arguments does.
    auto callValue = [this](Value& target, std::span<Value> args, bool want,
                            std::u16string_view name) -> Value {
        Value& t = target.deref();
        if (t.isArray()) {
            if (args.empty()) return t;
            return arrayElement(t.asArray(), args);
        }
        if (t.isObject()) {
            if (args.empty() && want) return t;
            return invokeObject(t, kDefaultMember, Invoke::Method, args);
        }
        raise(Error::TypeMismatch, name); // x() of a number or a string too
    };

    // Threaded dispatch where the compiler offers label addresses: each hot instruction jumps
    // straight to the next one's code, which predicts far better than one shared switch jump.
#if defined(__GNUC__)
#define VBSCRIPT_OP_LABEL(name) &&op_##name,
    static const void* const labels[] = {VBSCRIPT_OPCODES(VBSCRIPT_OP_LABEL)};
#undef VBSCRIPT_OP_LABEL
#define DISPATCH() goto* labels[size_t((ip++)->op)]
#else
#define DISPATCH() break
#endif
    // The instruction being run: ip has already moved past it.
#define pin (ip - 1)

    // Set when the C++ library ran out of memory in an instruction: the loop comes round and raises
    // Out of memory there, so that it takes the script error's road (On Error included). When even
    // that finds no memory, the C++ exception goes on to the host.
    bool outOfMemory = false;
    for (;;) {
        try {
            if (outOfMemory) [[unlikely]]
                raise(Error::OutOfMemory);
            for (;;) {
#if defined(__GNUC__)
                // Handlers that end with break come back here; the switch itself is never entered.
                DISPATCH();
#endif
                switch ((ip++)->op) {
                case Op::Nop:
                op_Nop:
                    DISPATCH();
                case Op::Pop:
                op_Pop:
                    (--sp)->clear();
                    DISPATCH();
                case Op::Dup:
                op_Dup:
                    *sp = sp[-1];
                    ++sp;
                    break;
                case Op::PushEmpty:
                op_PushEmpty:
                    ++sp;
                    DISPATCH();
                case Op::PushNull:
                op_PushNull:
                    *sp++ = Value::null();
                    break;
                case Op::PushNothing:
                op_PushNothing:
                    *sp++ = Value::nothing();
                    break;
                case Op::PushBool:
                op_PushBool:
                    (sp++)->setBoolean(pin->a != 0);
                    DISPATCH();
                case Op::PushInt:
                op_PushInt:
                    if (pin->a)
                        (sp++)->setLong(pin->c);
                    else
                        (sp++)->setInteger(int16_t(pin->c));
                    DISPATCH();
                case Op::PushConst:
                op_PushConst:
                    new (sp++) Value(frame_->proc->constants[size_t(pin->c)]); // slots above sp are Empty
                    DISPATCH();
                case Op::LoadLocal:
                op_LoadLocal:
                    new (sp++) Value(L[pin->b]);
                    DISPATCH();
                case Op::StoreLocal:
                op_StoreLocal : {
                    Value& v = *--sp;
                    if (Value::plainPair(v, L[pin->b])) [[likely]] {
                        L[pin->b].takePlain(v);
                        DISPATCH();
                    }
                    if (v.isArray() || L[pin->b].isArray()) [[unlikely]]
                        assignArray(L[pin->b], v, pin->a);
                    if (v.isObject() && !pin->a) {
                        L[pin->b] = defaultValue(v);
                        v.clear();
                    } else {
                        L[pin->b] = std::move(v); // leaves v Empty
                    }
                    DISPATCH();
                }
                case Op::LoadGlobal:
                op_LoadGlobal : {
                    Global& g = globals_[size_t(pin->c)];
                    if (g.proc) {
                        Value r = callProcedure(g.proc, nullptr, {});
                        *sp++ = std::move(r);
                    } else {
                        new (sp++) Value(g.value);
                    }
                    DISPATCH();
                }
                case Op::StoreGlobal:
                op_StoreGlobal : {
                    Global& g = globals_[size_t(pin->c)];
                    if (g.locked) raise(Error::IllegalAssignmentVar, g.name);
                    Value& v = *--sp;
                    if (Value::plainPair(v, g.value)) [[likely]] {
                        g.value.takePlain(v);
                        g.defined = true;
                        DISPATCH();
                    }
                    if (v.isArray() || g.value.isArray()) [[unlikely]]
                        assignArray(g.value, v, pin->a);
                    if (v.isObject() && !pin->a) {
                        g.value = defaultValue(v);
                        v.clear();
                    } else {
                        g.value = std::move(v);
                    }
                    g.defined = true;
                    DISPATCH();
                }
                case Op::LoadArg:
                op_LoadArg:
                    new (sp++) Value(L[pin->b].deref());
                    DISPATCH();
                case Op::StoreArg:
                op_StoreArg : {
                    Value& v = *--sp;
                    Value& dst = L[pin->b].deref();
                    if (Value::plainPair(v, dst)) [[likely]] {
                        dst.takePlain(v);
                        DISPATCH();
                    }
                    if (v.isArray() || dst.isArray()) [[unlikely]]
                        assignArray(dst, v, pin->a);
                    if (v.isObject() && !pin->a) {
                        dst = defaultValue(v);
                        v.clear();
                    } else {
                        dst = std::move(v);
                    }
                    DISPATCH();
                }
                case Op::LoadVar:
                op_LoadVar : {
                    const VarRef& r = frame_->proc->vars[size_t(pin->c)];
                    if (Global* g = globalOf(r); g && (g->proc || (!g->defined && r.kind != VarKind::Name))) {
                        if (g->proc) {
                            Value res = callProcedure(g->proc, nullptr, {});
                            *sp++ = std::move(res);
                            break;
                        }
                        Value res;
                        if (!memberObjects.empty() && hostMember(r, {}, res)) {
                            *sp++ = std::move(res);
                            break;
                        }
                    }
                    *sp++ = variable(r, false);
                    DISPATCH();
                }
                case Op::StoreVar:
                op_StoreVar:
                case Op::SetVar:
                op_SetVar : {
                    const VarRef& r = frame_->proc->vars[size_t(pin->c)];
                    Value& v = *--sp;
                    Value& dst = variable(r, true);
                    if (v.isArray() || dst.isArray()) [[unlikely]]
                        assignArray(dst, v, pin->a);
                    if (pin->op == Op::SetVar) {
                        if (!v.isObject()) raise(Error::ObjectRequired);
                        dst = std::move(v);
                    } else if (v.isObject() && !pin->a) {
                        dst = defaultValue(v);
                    } else {
                        dst = std::move(v);
                    }
                    v.clear();
                    break;
                }
                case Op::RefVar:
                op_RefVar : {
                    const VarRef& r = frame_->proc->vars[size_t(pin->c)];
                    Value* target;
                    switch (r.kind) {
                    case VarKind::Local:
                        target = &L[r.slot];
                        break;
                    case VarKind::Global:
                        target = &globals_[size_t(r.global)].value;
                        break;
                    case VarKind::Arg:
                    case VarKind::OuterArg: {
                        Value& slot = r.kind == VarKind::Arg ? L[r.slot] : frame_->outer->locals[r.slot];
                        target = &slot.deref();
                        break;
                    }
                    default:
                        target = &variable(r, false);
                        break;
                    }
                    *sp++ = Value::reference(target);
                    DISPATCH();
                }
                case Op::RefLocal:
                op_RefLocal:
                    new (sp++) Value(Value::reference(&L[pin->b]));
                    DISPATCH();
                case Op::RefGlobal:
                op_RefGlobal:
                    new (sp++) Value(Value::reference(&globals_[size_t(pin->c)].value));
                    DISPATCH();
                case Op::AddToVar:
                op_AddToVar:
                    addInto(assignTarget(L, frame_->proc->vars[size_t(pin->c)]), sp[-1], pin->a != 0);
                    (--sp)->clear();
                    DISPATCH();
                // The fused forms: numbers are added in place; anything else is pushed as the
                // instruction pair would and goes the general way.
                case Op::AddGlobalToVar:
                op_AddGlobalToVar : {
                    Global& g = globals_[size_t(pin->c)];
                    if (pin->a & 8) {
                        // a global total, the usual case in a script's main code
                        Global& t = globals_[pin->b];
                        if (!g.proc && !t.locked) [[likely]] {
                            // a Double total taking a counter first, laid out as the likely case
                            Value& x = t.value;
                            const Value& v = g.value;
                            if (x.type() == Type::Double && smallInt(v)) [[likely]] {
                                if (addToDouble(x, v, pin->a & 1)) [[likely]]
                                    DISPATCH();
                            }
                            if (fastAddSub(x, v, pin->a & 1)) DISPATCH();
                        }
                    }
                    if (!g.proc) {
                        if (fastAddSub(fusedTarget(L, *pin), g.value, pin->a & 1)) DISPATCH();
                        new (sp++) Value(g.value);
                    } else {
                        Value res = callProcedure(g.proc, nullptr, {});
                        new (sp++) Value(std::move(res));
                    }
                    addInto(fusedTarget(L, *pin), sp[-1], pin->a & 1);
                    (--sp)->clear();
                    break;
                }
                case Op::AddLocalToVar:
                op_AddLocalToVar : {
                    if (fastAddSub(fusedTarget(L, *pin), L[pin->c], pin->a & 1)) DISPATCH();
                    new (sp++) Value(L[pin->c]);
                    addInto(fusedTarget(L, *pin), sp[-1], pin->a & 1);
                    (--sp)->clear();
                    DISPATCH();
                }
                case Op::AddIntToVar:
                op_AddIntToVar : {
                    Value& x = fusedTarget(L, *pin);
                    if (smallInt(x)) [[likely]] {
                        addConstant(x, x, *pin);
                        DISPATCH();
                    }
                    {
                        const Value k = intOperand(*pin);
                        addInto(x, k, pin->a & 1);
                    }
                    DISPATCH();
                }
                case Op::AddInt:
                op_AddInt : {
                    if (pin->b) {
                        // The operand is a variable: a number's sum is pushed straight away; anything
                        // else is pushed as the load would and goes the general way.
                        const Value* v;
                        uint16_t at = pin->b >> 2;
                        switch (pin->b & 3) {
                        case 1:
                            v = &L[at];
                            break;
                        case 2:
                            v = &L[at].deref();
                            break;
                        default: {
                            Global& g = globals_[at];
                            if (g.proc) {
                                Value res = callProcedure(g.proc, nullptr, {});
                                new (sp++) Value(std::move(res));
                                goto addIntOnStack;
                            }
                            v = &g.value;
                            break;
                        }
                        }
                        if (smallInt(*v)) {
                            addConstant(*sp++, *v, *pin); // an Empty slot
                            DISPATCH();
                        }
                        new (sp++) Value(*v);
                    }
                addIntOnStack : {
                    const Value k = intOperand(*pin);
                    Op op = pin->a & 1 ? Op::Sub : Op::Add;
                    if (!fastArith(op, sp[-1], k)) binaryOp(op, sp[-1], k);
                }
                    DISPATCH();
                }
                case Op::AppendVar:
                op_AppendVar : {
                    const VarRef& r = frame_->proc->vars[size_t(pin->c)];
                    Value& dst = variable(r, true);
                    Value& v = *--sp;
                    if (dst.isString() && v.isString()) {
                        dst.append(v);
                    } else {
                        Value cur = dst;
                        binaryOp(Op::Concat, cur, v);
                        dst = std::move(cur);
                    }
                    v.clear();
                    DISPATCH();
                }
                case Op::LoadMe:
                op_LoadMe:
                    if (!frame_->me) raise(Error::InvalidMe);
                    *sp++ = Value::object(frame_->me);
                    DISPATCH();
                case Op::Add:
                op_Add:
                case Op::Sub:
                op_Sub:
                case Op::Mul:
                op_Mul:
                    if (!fastArith(pin->op, sp[-2], sp[-1])) binaryOp(pin->op, sp[-2], sp[-1]);
                    (--sp)->clear();
                    DISPATCH();
                case Op::Concat:
                op_Concat : {
                    Value& a = sp[-2];
                    Value& b = sp[-1];
                    if (a.isString() && b.isString() && a.stringData()->refs == 1)
                        a.append(b);
                    else
                        binaryOp(Op::Concat, a, b);
                    (--sp)->clear();
                    DISPATCH();
                }
                case Op::Lt:
                op_Lt:
                case Op::Le:
                op_Le:
                case Op::Gt:
                op_Gt:
                case Op::Ge:
                op_Ge:
                case Op::Eq:
                op_Eq:
                case Op::Ne:
                op_Ne : {
                    Value& a = sp[-2];
                    Value& b = sp[-1];
                    if (smallInt(a) && smallInt(b)) {
                        int32_t x = smallValue(a), y = smallValue(b);
                        bool r = pin->op == Op::Lt   ? x < y
                                 : pin->op == Op::Le ? x <= y
                                 : pin->op == Op::Gt ? x > y
                                 : pin->op == Op::Ge ? x >= y
                                 : pin->op == Op::Eq ? x == y
                                                     : x != y;
                        a.setBoolean(r);
                    } else {
                        compareOp(pin->op, a, b, pin->b);
                    }
                    (--sp)->clear();
                    DISPATCH();
                }
                case Op::Div:
                op_Div:
                case Op::IntDiv:
                op_IntDiv:
                case Op::Mod:
                op_Mod:
                case Op::Pow:
                op_Pow:
                case Op::Is:
                op_Is:
                case Op::And:
                op_And:
                case Op::Or:
                op_Or:
                case Op::Xor:
                op_Xor:
                case Op::Eqv:
                op_Eqv:
                case Op::Imp:
                op_Imp:
                    binaryOp(pin->op, sp[-2], sp[-1]);
                    (--sp)->clear();
                    DISPATCH();
                case Op::Neg:
                op_Neg:
                case Op::Not:
                op_Not:
                    if (pin->op == Op::Not && sp[-1].type() == Type::Boolean)
                        sp[-1].setBoolean(!sp[-1].asBool());
                    else
                        unaryOp(pin->op, sp[-1]);
                    DISPATCH();
                case Op::Jump:
                op_Jump:
                    ip = code + pin->c;
                    DISPATCH();
                case Op::CompareJump:
                op_CompareJump : {
                    Value& a = sp[-2];
                    Value& b = sp[-1];
                    Op cmp = Op(pin->a);
                    bool jump;
                    if (smallInt(a) && smallInt(b)) {
                        jump = smallJump(kJumpOutcomes[size_t(cmp) | (pin->b & 1) << 7], smallValue(a), smallValue(b));
                        a.overwriteEmpty();
                        b.overwriteEmpty();
                    } else {
                        jump = compareJumpSlow(*pin, a, b) == ((pin->b & 1) != 0);
                        a.clear();
                        b.clear();
                    }
                    sp -= 2;
                    if (jump) ip = code + pin->c;
                    DISPATCH();
                }
                case Op::CompareIntJump:
                op_CompareIntJump : {
                    Value& a = sp[-1];
                    bool jump;
                    if (smallInt(a)) {
                        jump = smallJump(kJumpOutcomes[pin->a], smallValue(a), int16_t(pin->b));
                        a.overwriteEmpty();
                    } else {
                        jump = compareIntJumpSlow(*pin, a) == ((pin->a & 0x80) != 0);
                        a.clear();
                    }
                    --sp;
                    if (jump) ip = code + pin->c;
                    DISPATCH();
                }
                case Op::JumpBack:
                op_JumpBack:
                    tick();
                    ip = code + pin->c;
                    DISPATCH();
                case Op::JumpFalse:
                op_JumpFalse:
                case Op::JumpTrue:
                op_JumpTrue : {
                    Value& c = *--sp;
                    bool t = c.type() == Type::Boolean ? c.asBool() : truth(c);
                    c.clear();
                    if (t == (pin->op == Op::JumpTrue)) ip = code + pin->c;
                    DISPATCH();
                }
                case Op::CallVar:
                op_CallVar : {
                    const Procedure* callee;
                    const bool want = pin->b & 1;
                    if (uint16_t gb = pin->b >> 2) {
                        // The name of a global, by index: a script procedure, or a(i) on an array
                        Global& g = globals_[gb - 1u];
                        if (g.proc) {
                            callee = g.proc;
                            goto callScript;
                        }
                        if ((pin->b & 2) && want && pin->a == 1 && g.value.isArray()) {
                            const Value& ix = sp[-1].deref();
                            if (smallInt(ix)) {
                                if (const Value* e = g.value.asArray()->element(smallValue(ix))) {
                                    sp[-1] = *e;
                                    DISPATCH();
                                }
                            }
                        }
                    }
                    {
                        const VarRef& r = frame_->proc->vars[size_t(pin->c)];
                        Global* g = globalOf(r);
                        if (g && g->proc) {
                            callee = g->proc;
                            goto callScript;
                        }
                        // a(i) on a plain array variable
                        if (pin->a == 1 && want && smallInt(sp[-1].deref())) {
                            Value* arr = r.kind == VarKind::Local    ? &L[r.slot]
                                         : r.kind == VarKind::Global ? &g->value
                                                                     : nullptr;
                            if (arr && arr->isArray()) {
                                if (const Value* e = arr->asArray()->element(smallValue(sp[-1].deref()))) {
                                    sp[-1] = *e;
                                    DISPATCH();
                                }
                            }
                        }
                        std::span<Value> args(sp - pin->a, pin->a);
                        Value result;
                        bool local = r.kind == VarKind::Name ? !L[r.slot].isEmpty()
                                                             : r.kind == VarKind::GlobalChecked && r.slot &&
                                                                   !isUndeclared(L[r.slot]);
                        if (g && !g->defined && !local) {
                            if (memberObjects.empty() || !hostMember(r, args, result)) {
                                // name() of nothing defined is a failed call, not an Empty value
                                if (pin->a == 0 && want && r.kind == VarKind::GlobalChecked)
                                    raise(Error::UndefinedVariable, r.name);
                                raise(Error::TypeMismatch, r.name);
                            }
                        } else if (g && g->cls) {
                            raise(Error::TypeMismatch, r.name);
                        } else {
                            result = callValue(variable(r, false), args, want, r.name);
                        }
                        for (Value& a : args)
                            a.clear();
                        sp -= pin->a;
                        if (want) *sp++ = std::move(result);
                        break;
                    }
                callScript : {
                    // A call of a script procedure runs in this loop. The new frame starts at the
                    // arguments on the caller's operand stack, which so become its parameter slots
                    // where they are; the slots above them are Empty (the caller's operand slots
                    // above its stack pointer, and the free slots past the stack top). The stack top
                    // still moves up by a whole frame, so that the room a call takes, and with it the
                    // depth where error 28 comes, does not depend on where the frame starts.
                    static_assert(kStackValues < 100000, "the value stack runs out before depth 100,000");
                    if (pin->a != callee->paramCount) raise(Error::WrongArgumentCount, callee->name);
                    Value* top = stackTop_ + callee->frameSize;
                    if (top > constructed_) [[unlikely]] {
                        if (top > stackEnd_) raise(Error::OutOfStack);
                        while (constructed_ < top)
                            new (constructed_++) Value();
                    }
                    tick();
                    // Before the arguments are looked at: a failure here leaves them to the caller.
                    Frame* nf = freeFrame_;
                    if (!nf) [[unlikely]]
                        nf = newPoolFrame();
                    Value* base = sp - pin->a;
                    // References and arrays (the only tags with bit 13 or 14) may need a second
                    // look: a Reference that a ByVal parameter takes becomes a copy, an array a
                    // dynamic one. One test of all the arguments' tags together says whether any
                    // does (see Procedure::entryCheck).
                    uint16_t tags = 0x8000;
                    for (Value* a = base; a != sp; ++a)
                        tags |= uint16_t(a->type());
                    if (tags & callee->entryCheck) [[unlikely]] {
                        for (size_t k = 0, n = pin->a; k < n; ++k)
                            if (uint16_t(base[k].type()) & 0x6000)
                                if (!base[k].isReference() || !callee->byRef[k])
                                    passArgument(base, callee->frameSize, k, false);
                        try {
                            for (const FixedArray& d : callee->fixedArrays)
                                base[d.slot] = declaredArray(d, callee);
                        } catch (...) {
                            // nothing may stay above the stack top
                            for (size_t k = 0; k < callee->frameSize; ++k)
                                base[k].clear();
                            throw;
                        }
                    }
                    freeFrame_ = nf->poolNext;
                    nf->proc = callee;
                    nf->locals = base;
                    nf->resumeNext = false;
                    nf->caller = frame_;
                    nf->want = pin->b & 1;
                    nf->callerTop = stackTop_;
                    frame_->ip = ip;
                    stackTop_ = top;
                    frame_ = nf;
                    ++depth_;
                    L = base;
                    code = callee->code.data();
                    ip = code;
                    sp = L + callee->localCount;
                    DISPATCH();
                }
                }
                case Op::CallBuiltin:
                op_CallBuiltin : {
                    const Builtin& b = builtins()[size_t(pin->c)];
                    if (pin->a < b.minArgs || pin->a > b.maxArgs) raise(Error::WrongArgumentCount, b.name);
                    if (!pin->b && builtinResultRequired(size_t(pin->c)))
                        raise(Error::UnsupportedAutomationType);
                    std::span<Value> args(sp - pin->a, pin->a);
                    Value result = b.function(*this, args);
                    for (Value& a : args)
                        a.clear();
                    sp -= pin->a;
                    if (pin->b) *sp++ = std::move(result);
                    break;
                }
                case Op::CallMember:
                op_CallMember : {
                    std::span<Value> args(sp - pin->a, pin->a);
                    Value& obj = sp[-pin->a - 1];
                    const std::u16string& name = frame_->proc->names[size_t(pin->c)];
                    if (!obj.isObject() || !obj.asObject())
                        raise(Error::ObjectRequired, frame_->proc->objectText(uint32_t(pin - code)));
                    Value result = callObjectMember(obj, name, Invoke::Method, args,
                                                    frame_->proc->spellings[size_t(pin->c)],
                                                    memberCache(*frame_->proc, pin->c));
                    for (Value& a : args)
                        a.clear();
                    sp -= pin->a;
                    if (pin->b)
                        sp[-1] = std::move(result);
                    else
                        (--sp)->clear();
                    break;
                }
                case Op::CallIndex:
                op_CallIndex : {
                    std::span<Value> args(sp - pin->a, pin->a);
                    Value& target = sp[-pin->a - 1];
                    Value result = callValue(target, args, true, u"");
                    for (Value& a : args)
                        a.clear();
                    sp -= pin->a;
                    sp[-1] = std::move(result);
                    break;
                }
                case Op::StoreIndexVar:
                op_StoreIndexVar : {
                    // a(i) = v on a plain, unshared array variable
                    if (pin->a == 1 && !(pin->b & 3) && smallInt(sp[-2]) && !sp[-1].isObject()) {
                        Value* arr;
                        if (uint16_t gb = pin->b >> 2) {
                            arr = &globals_[gb - 1u].value;
                        } else {
                            const VarRef& r = frame_->proc->vars[size_t(pin->c)];
                            arr = r.kind == VarKind::Local    ? &L[r.slot]
                                  : r.kind == VarKind::Global ? &globals_[size_t(r.global)].value
                                                              : nullptr;
                        }
                        if (arr && arr->isArray() && arr->asArray()->refs() == 1) {
                            if (Value* e = arr->asArray()->element(smallValue(sp[-2]))) {
                                *e = std::move(sp[-1]); // leaves sp[-1] Empty
                                sp[-2].overwriteEmpty(); // an Integer or a Long
                                sp -= 2;
                                DISPATCH();
                            }
                        }
                    }
                    const VarRef& r = frame_->proc->vars[size_t(pin->c)];
                    std::span<Value> args(sp - pin->a - 1, pin->a + 1u);
                    Value& v = sp[-1];
                    bool set = (pin->b & 3) == 1;
                    bool copyBack = (pin->b & 3) == 2; // an element passed by reference comes back as it is
                    if (Global* g = globalOf(r);
                        g && (g->proc || g->cls ||
                              (copyBack && !g->defined && r.kind != VarKind::Name))) {
                        if (!copyBack) raise(Error::IllegalAssignmentVar, r.name);
                        // the name turned out to be a procedure or a host's: nothing to write back
                        for (Value& a : args)
                            a.clear();
                        sp -= pin->a + 1;
                        break;
                    }
                    Value& target = variable(r, true);
                    if (set && !v.isObject()) raise(Error::ObjectRequired);
                    if (target.isArray()) {
                        Value& el = arrayElement(target.mutableArray(), args.first(pin->a));
                        el = (set || copyBack) ? v : letValue(v);
                    } else if (copyBack) {
                        // the variable no longer holds an array: nothing to write back
                    } else if (target.isObject()) {
                        invokeObject(target, kDefaultMember, set ? Invoke::Set : Invoke::Let, args);
                    } else {
                        raise(Error::TypeMismatch, r.name);
                    }
                    for (Value& a : args)
                        a.clear();
                    sp -= pin->a + 1;
                    break;
                }
                case Op::StoreMember:
                op_StoreMember : {
                    std::span<Value> args(sp - pin->a - 1, pin->a + 1u);
                    Value& obj = sp[-pin->a - 2];
                    bool set = pin->b != 0;
                    if (set && !args.back().isObject()) raise(Error::ObjectRequired);
                    if (pin->c < 0) {
                        invokeObject(obj, kDefaultMember, set ? Invoke::Set : Invoke::Let, args);
                    } else {
                        const std::u16string& name = frame_->proc->names[size_t(pin->c)];
                        if (!obj.isObject() || !obj.asObject())
                            raise(Error::ObjectRequired, frame_->proc->objectText(uint32_t(pin - code)));
                        callObjectMember(obj, name, set ? Invoke::Set : Invoke::Let, args,
                                         frame_->proc->spellings[size_t(pin->c)],
                                         memberCache(*frame_->proc, pin->c));
                    }
                    for (Value& a : args)
                        a.clear();
                    sp -= pin->a + 1;
                    (--sp)->clear();
                    break;
                }
                case Op::New:
                op_New : {
                    const std::u16string& name = frame_->proc->names[size_t(pin->c)];
                    int32_t gi = findGlobal(name);
                    if (gi >= 0 && globals_[size_t(gi)].cls) {
                        *sp++ = newInstance(globals_[size_t(gi)].cls);
                        break;
                    }
                    bool found = false;
                    for (const ProgId& c : builtinClasses()) {
                        if (equalsNoCase(c.name, name)) {
                            *sp++ = adoptLibraryObject(c.create());
                            found = true;
                            break;
                        }
                    }
                    if (!found) raise(Error::ClassNotDefined, frame_->proc->spellings[size_t(pin->c)]);
                    break;
                }
                case Op::ForPrep:
                op_ForPrep : {
                    for (int k = 0; k < 2; ++k) {
                        Value& v = L[pin->b + k];
                        switch (v.type()) {
                        case Type::Integer:
                        case Type::Long:
                        case Type::Double:
                        case Type::Single:
                        case Type::Currency:
                        case Type::Byte:
                            break;
                        case Type::Null:
                            raise(Error::InvalidUseOfNull);
                        case Type::Empty:
                            v.setInteger(0);
                            break;
                        case Type::Boolean:
                            v.setInteger(v.asBool() ? -1 : 0);
                            break;
                        default:
                            v = Value::doubleValue(toDouble(v));
                            break;
                        }
                    }
                    break;
                }
                case Op::ForTest:
                op_ForTest : {
                    Value& c = *--sp;
                    const Value& limit = L[pin->b];
                    const Value& step = L[pin->b + 1];
                    bool done;
                    if (smallInt(c) && smallInt(limit) && smallInt(step)) {
                        done = smallValue(step) >= 0 ? smallValue(c) > smallValue(limit)
                                                     : smallValue(c) < smallValue(limit);
                    } else {
                        double cv = toDouble(c), lv = toDouble(limit), sv = toDouble(step);
                        done = sv >= 0 ? cv > lv : cv < lv;
                    }
                    c.clear();
                    if (done) ip = code + pin->c;
                    break;
                }
                case Op::ForIncr:
                op_ForIncr : {
                    Value& c = sp[-1];
                    if (!fastArith(Op::Add, c, L[pin->b + 1])) forStepRaw(c, L[pin->b + 1]);
                    break;
                }
                // The step of a Long counter with an Integer or Long limit and step (see forStep)
                // is written out in both handlers, so that it runs straight through to the
                // dispatch of the body's first instruction.
#define VBSCRIPT_FOR_LONG(counter, limit, step, bodyStart)                                                    \
    if ((counter).type() == Type::Long && ((unsigned((step).type()) - 2u) | (unsigned((limit).type()) - 2u)) <= 1u) \
        [[likely]] {                                                                                          \
        int32_t r_;                                                                                           \
        if (!__builtin_add_overflow((counter).asIntegerOrLong(), smallValue(step), &r_)) [[likely]] {        \
            (counter).overwriteLong(r_);                                                                      \
            if (smallValue(step) >= 0) {                                                                      \
                if (r_ > smallValue(limit)) [[unlikely]]                                                      \
                    DISPATCH();                                                                               \
            } else if (r_ < smallValue(limit)) [[unlikely]] {                                                 \
                DISPATCH();                                                                                   \
            }                                                                                                 \
            tick();                                                                                           \
            ip = code + (bodyStart);                                                                          \
            DISPATCH();                                                                                       \
        }                                                                                                     \
    }
                case Op::ForLocal:
                op_ForLocal : {
                    uint16_t h = ip->b; // the Nop that follows carries the hidden slots
                    VBSCRIPT_FOR_LONG(L[pin->b], L[h], L[h + 1], pin->c)
                    if (forStep(L[pin->b], L[h], L[h + 1])) {
                        tick();
                        ip = code + pin->c;
                    }
                    DISPATCH();
                }
                case Op::ForGlobal:
                op_ForGlobal : {
                    const Instr& extra = *ip;
                    Global& g = globals_[size_t(pin->c)];
                    VBSCRIPT_FOR_LONG(g.value, L[extra.b], L[extra.b + 1], extra.c)
                    if (forStep(g.value, L[extra.b], L[extra.b + 1])) {
                        tick();
                        ip = code + extra.c;
                    }
                    DISPATCH();
                }
#undef VBSCRIPT_FOR_LONG
                case Op::ForEachPrep:
                op_ForEachPrep : {
                    Value col = std::move(sp[-1].deref());
                    (--sp)->clear();
                    auto* st = new ForEachState();
                    Value holder = Value::object(st);
                    if (col.isArray()) {
                        st->array = col;
                        ++col.asArray()->locks;
                    } else if (col.isObject() && col.asObject()) {
                        st->enumerator = col.asObject()->enumerate();
                        if (!st->enumerator) raise(Error::NotACollection);
                    } else if (col.isObject()) {
                        raise(Error::ObjectRequired);
                    } else {
                        raise(Error::NotACollection);
                    }
                    L[pin->b] = std::move(holder);
                    break;
                }
                case Op::ForEachNext:
                op_ForEachNext : {
                    if (!L[pin->b].isObject()) { // the loop never started
                        ip = code + pin->c;
                        break;
                    }
                    auto* st = static_cast<ForEachState*>(L[pin->b].asObject());
                    if (st->array.isArray()) {
                        Array* a = st->array.asArray();
                        if (st->index < a->size()) {
                            *sp++ = a->items()[st->index++];
                            break;
                        }
                    } else if (st->enumerator) {
                        Value item;
                        if (st->enumerator->next(item)) {
                            *sp++ = std::move(item);
                            break;
                        }
                    }
                    ip = code + pin->c;
                    break;
                }
                case Op::OnErrorResume:
                op_OnErrorResume:
                    frame_->resumeNext = true;
                    clearErr();
                    break;
                case Op::OnErrorGoto0:
                op_OnErrorGoto0:
                    frame_->resumeNext = false;
                    clearErr();
                    break;
                case Op::ClearErr:
                op_ClearErr:
                    clearErr();
                    break;
                case Op::ReDimVar:
                op_ReDimVar : {
                    const VarRef& r = frame_->proc->vars[size_t(pin->c)];
                    std::vector<Bound> bounds(pin->a);
                    for (int k = 0; k < pin->a; ++k) {
                        bounds[size_t(k)] = Bound::upTo(toLong(sp[-pin->a + k]));
                    }
                    for (int k = 0; k < pin->a; ++k)
                        (--sp)->clear();
                    Value& target = variable(r, true);
                    if (target.isArray()) {
                        if (target.asArray()->fixed) raise(Error::ArrayLocked);
                        if (pin->b) {
                            target.mutableArray()->redim(std::move(bounds), true);
                            break;
                        }
                        if (target.asArray()->locks) raise(Error::ArrayLocked);
                    }
                    target = Value::array(new Array(std::move(bounds)));
                    break;
                }
                case Op::EraseVar:
                op_EraseVar : {
                    const VarRef& r = frame_->proc->vars[size_t(pin->c)];
                    Value& target = variable(r, true);
                    if (!target.isArray()) raise(Error::TypeMismatch, r.name);
                    if (target.asArray()->locks) raise(Error::ArrayLocked);
                    if (target.asArray()->fixed) {
                        for (Value& v : target.mutableArray()->items())
                            v = Value();
                    } else {
                        target.clear(); // first, so that the empty array has room when memory ran out
                        target = Value::array(new Array());
                    }
                    break;
                }
                case Op::Interrupt:
                op_Interrupt:
                    tick();
                    DISPATCH();
                case Op::Raise:
                op_Raise:
                    if (pin->b) raise(Error(pin->c), frame_->proc->spellings[size_t(pin->b - 1)]);
                    raise(Error(pin->c));
                case Op::Declare:
                op_Declare : {
                    const VarRef& r = frame_->proc->vars[size_t(pin->c)];
                    Value& v = frame_->outer->locals[r.slot];
                    if (pin->b)
                        v = declaredArray(frame_->proc->declaredBounds[size_t(pin->b - 1)]);
                    else if (isUndeclared(v))
                        v.clear();
                    break;
                }
                case Op::RequireObject:
                op_RequireObject:
                    if (!sp[-1].deref().isObject()) raise(Error::ObjectRequired);
                    break;
                case Op::StoreNestedVar:
                op_StoreNestedVar:
                    sp = storeNested(sp, *pin);
                    break;
                // The paired loads (see pairLoads in the compiler): ip points at the second
                // instruction, which is skipped when the pair ran here and otherwise runs after the
                // plain load.
                case Op::LoadCompareInt:
                op_LoadCompareInt : {
                    const Value* v = pairedSource(L, *pin);
                    if (v && smallInt(*v)) {
                        const Instr& cmp = *ip;
                        ip = smallJump(kJumpOutcomes[cmp.a], smallValue(*v), int16_t(cmp.b)) ? code + cmp.c : ip + 1;
                        DISPATCH();
                    }
                    goto pairedLoad;
                }
                case Op::LoadCompare:
                op_LoadCompare : {
                    const Value* v = pairedSource(L, *pin);
                    Value& a = sp[-1];
                    if (v && smallInt(*v) && smallInt(a)) {
                        const Instr& cmp = *ip;
                        const bool jump =
                            smallJump(kJumpOutcomes[cmp.a | (cmp.b & 1) << 7], smallValue(a), smallValue(*v));
                        a.overwriteEmpty();
                        --sp;
                        ip = jump ? code + cmp.c : ip + 1;
                        DISPATCH();
                    }
                    goto pairedLoad;
                }
                case Op::LoadIndex:
                op_LoadIndex : {
                    // CallVar's a(i) on a declared global array, with the index read here
                    const Value* v = pairedSource(L, *pin);
                    if (v && smallInt(*v)) {
                        Global& g = globals_[(ip->b >> 2) - 1u];
                        if (!g.proc && g.value.isArray()) {
                            if (const Value* e = g.value.asArray()->element(smallValue(*v))) {
                                new (sp++) Value(*e);
                                ++ip;
                                DISPATCH();
                            }
                        }
                    }
                    goto pairedLoad;
                }
                case Op::LoadArith:
                op_LoadArith : {
                    const Value* v = pairedSource(L, *pin);
                    if (v && fastArith(ip->op, sp[-1], *v)) {
                        ++ip;
                        DISPATCH();
                    }
                    goto pairedLoad;
                }
                pairedLoad:
                    if (pin->a == 1) goto op_LoadLocal;
                    if (pin->a == 2) goto op_LoadArg;
                    goto op_LoadGlobal;
                case Op::Ret:
                op_Ret : {
                    if (pin->a) clearErr();
                    Frame* f = frame_;
                    if (!f->inlined) return;
                    const Procedure* p = f->proc;
                    // The result goes to the frame's first slot, where the caller pushed the
                    // arguments (only a Function's or a Property Get's result slot is ever written;
                    // any other's is Empty). The operand stack is empty here: only the locals need
                    // clearing, the result slot with them when it is unwanted.
                    Value* from = L;
                    sp = L;
                    if (f->want) {
                        Value* result = L + p->resultSlot();
                        if (result != L) {
                            L->clear();
                            new (L) Value(std::move(*result));
                            clearSlots(L + 1, result); // the other parameters
                        }
                        from = result + 1;
                        ++sp;
                    }
                    clearSlots(from, L + p->localCount);
                    Frame* caller = f->caller;
                    stackTop_ = f->callerTop;
                    frame_ = caller;
                    --depth_;
                    freeFrame_ = f;
                    L = caller->locals;
                    code = caller->proc->code.data();
                    ip = caller->ip;
                    DISPATCH();
                }
                }
            }
        } catch (ScriptError& e) {
            outOfMemory = false;
            // An error in an inlined call: each frame without Resume Next passes it to its caller, whose
            // failing instruction is the call. The entry frame's own handling is execute()'s.
            const Instr* at = ip - 1;
            while (frame_->inlined) {
                locate(e, *frame_, at);
                if (frame_->resumeNext && !interrupted_) break;
                VBSCRIPT_LEAVE();
                at = ip - 1;
            }
            if (!frame_->inlined) {
                frame_->ip = at;
                throw;
            }
            setErr(e);
            // A handled error costs a full check interval: the host's check comes at the next step.
            ticksLeft_ = 1;
            for (size_t i = frame_->proc->localCount; i < frame_->proc->frameSize; ++i)
                L[i].clear();
            sp = L + frame_->proc->localCount;
            uint32_t resume = frame_->proc->resumePoint(uint32_t(at - code));
            // the closing Ret when no statement follows
            ip = code + (resume < frame_->proc->code.size() ? resume : frame_->proc->code.size() - 1);
        } catch (const std::bad_alloc&) {
            if (outOfMemory) VBSCRIPT_PASS_ON();
            outOfMemory = true;
            releaseMemoryReserve();
        } catch (const std::length_error&) {
            if (outOfMemory) VBSCRIPT_PASS_ON();
            outOfMemory = true;
        } catch (...) {
            VBSCRIPT_PASS_ON();
        }
    }
}

#undef DISPATCH
#undef pin
#undef VBSCRIPT_LEAVE
#undef VBSCRIPT_PASS_ON
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

} // namespace vbscript
