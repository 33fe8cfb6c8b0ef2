// The compiled form of scripts: procedures of bytecode, the variables they name, classes and the
// global table. The compiler fills these; the Machine runs them.
//
// The bytecode is a stack machine of 8-byte instructions {op, a, b, c}. Plain locals and globals
// have their own load and store instructions; every other kind of variable (by-reference
// parameters, implicit names, fields of Me, the caller's locals seen from Eval) goes through a
// per-procedure table of VarRefs, so one instruction kind serves every variable kind.
#pragma once

#include "vbscript/Value.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace vbscript {

// X(name, stack effect as documented)
#define VBSCRIPT_OPCODES(X)                                                                                  \
    X(Nop)                                                                                                   \
    X(Pop) /* value -> */                                                                                    \
    X(Dup) /* v -> v v */                                                                                    \
    X(PushEmpty)                                                                                             \
    X(PushNull)                                                                                              \
    X(PushNothing)                                                                                           \
    X(PushBool)    /* a: 0 or 1 */                                                                           \
    X(PushInt)     /* c: value; a: 0 Integer, 1 Long */                                                      \
    X(PushConst)   /* c: constant index */                                                                   \
    X(LoadLocal)   /* b: slot */                                                                             \
    X(StoreLocal)  /* b: slot; value -> (objects give their default value) */                                \
    X(LoadGlobal)  /* c: global */                                                                           \
    X(StoreGlobal) /* c: global */                                                                           \
    X(LoadVar)     /* c: VarRef */                                                                           \
    X(StoreVar)    /* c: VarRef */                                                                           \
    X(SetVar)      /* c: VarRef; object -> */                                                                \
    X(RefVar)      /* c: VarRef; -> Reference */                                                             \
    X(RefLocal)    /* b: slot; -> Reference (RefVar of a plain local) */                                     \
    X(RefGlobal)   /* c: global; -> Reference (RefVar of a plain global) */                                  \
    X(AppendVar)   /* c: VarRef; text -> (x = x & text, in place) */                                         \
    X(AddToVar)    /* c: VarRef, a: 0 add 1 subtract; value -> (x = x + value, x = x - value) */             \
    /* x = x + v with v read by the instruction itself; a: bit 0 subtract, bit 2 x is local slot b, */   \
    /* bit 3 x is global b, neither: b is x's VarRef */                                                  \
    X(AddGlobalToVar) /* c: global; LoadGlobal and AddToVar in one */                                    \
    X(AddLocalToVar)  /* c: slot; LoadLocal and AddToVar in one */                                       \
    X(AddIntToVar)    /* c: value, a: bit 1 a Long; PushInt and AddToVar in one */                       \
    X(AddInt)         /* c: value, a: bit 0 subtract, bit 1 a Long; v -> v + c (PushInt and Add or Sub); */  \
    /* b, when not 0, reads v itself (LoadLocal, LoadArg or LoadGlobal before): bits 0-1 1 local, */     \
    /* 2 parameter, 3 global; from bit 2 the slot or global; -> v + c */                                 \
    X(LoadMe)                                                                                                \
    X(Add)                                                                                                   \
    X(Sub)                                                                                                   \
    X(Mul)                                                                                                   \
    X(Div)                                                                                                   \
    X(IntDiv)                                                                                                \
    X(Mod) X(Pow) X(Concat) X(Eq) X(Ne) X(Lt) X(Le) X(Gt) X(Ge) X(Is) X(And) X(Or) X(Xor) X(Eqv) X(Imp)      \
        X(Neg) X(Not) X(Jump) /* c: target */                                                                \
        X(JumpFalse)          /* c: target; cond -> */                                                       \
        X(JumpTrue)           /* c: target; cond -> */                                                       \
        X(CompareJump)        /* a: comparison Op, b: 1 jump when true, +2, +4 literals; c: target */       \
        X(CompareIntJump) /* a: comparison Op, +128 jump when true, +64 no literal; b: Integer; c: target */ \
        X(JumpBack)       /* c: target; Interrupt and Jump in one */                                         \
        X(CallVar) /* c: VarRef, a: argc, b: bit 0 want result, bit 1 a declared global, from bit 2 */      \
        /* the global plus one when the name is one; args -> [result] */                                  \
        X(CallBuiltin)        /* c: builtin, a: argc, b: 1 want result */                                    \
        X(CallMember)         /* c: name, a: argc, b: 1 want result; object args -> [result] */              \
        X(CallIndex)          /* a: argc; value args -> result (array element or default member) */          \
        X(StoreIndexVar) /* c: VarRef, a: argc, b: bits 0-1: 1 Set, 2 write back a by-reference element; */ \
        /* from bit 2 the global plus one when the variable is a declared global; args value -> */          \
        X(StoreMember)        /* c: name, a: argc, b: 1 Set; object args value -> */                         \
        X(New)                /* c: name (class) -> object */                                                \
        X(ForPrep)     /* b: hidden slot (limit, step follow it); checks and converts limit and step */      \
        X(ForTest)     /* b: hidden, c: exit target; counter -> */                                           \
        X(ForIncr)     /* b: hidden; counter -> counter+step */                                              \
        X(ForLocal)    /* b: counter slot, c: body start; the next Nop's b: hidden slots */                  \
        X(ForGlobal)   /* c: counter global; the next Nop's b: hidden slots, c: body start */                \
        X(LoadArg)     /* b: parameter slot (follows a Reference) */                                         \
        X(StoreArg)    /* b: parameter slot (writes through a Reference) */                                  \
        X(ForEachPrep) /* b: hidden, c: loop exit; collection -> */                                          \
        X(ForEachNext) /* b: hidden, c: exit target; -> item */                                              \
        X(OnErrorResume) X(OnErrorGoto0) X(ClearErr)                                                         \
            X(ReDimVar) /* c: VarRef, a: dimensions, b: 1 preserve; bounds -> */                             \
        X(EraseVar)     /* c: VarRef */                                                                      \
        X(Interrupt)    /* a loop's back edge: counts toward the host's interrupt check */                   \
        X(Raise)        /* c: error number, b: 1 + the name shown with it, or 0 */                           \
        X(Declare) /* c: VarRef of a local of Execute's caller; b: 0, or 1 + its bounds in declaredBounds */ \
        X(RequireObject) /* value -> value; 424 unless it is an object */                                   \
        X(StoreNestedVar) /* c: VarRef, a: levels, b: 1 Set; the next a Nops' c: each level's argc; */       \
        /* a(i)(j) = v: the arguments of every level, value -> */                                            \
        /* A load that also runs the instruction after it when the values allow: a is 1 LoadLocal, */     \
        /* 2 LoadArg, 3 LoadGlobal, with that load's b or c; otherwise it is that load alone. */           \
        X(LoadCompareInt) /* the next is a CompareIntJump: an Integer or Long compared */                   \
        X(LoadCompare)    /* the next is a CompareJump, the value its right operand: two Integers or Longs */ \
        X(LoadIndex)      /* the next is a CallVar of one argument: an element of a declared global array */ \
        X(LoadArith)      /* the next is an Add, Sub or Mul that fastArith takes */                         \
        X(Ret)

enum class Op : uint8_t {
#define VBSCRIPT_OP_ENUM(name) name,
    VBSCRIPT_OPCODES(VBSCRIPT_OP_ENUM)
#undef VBSCRIPT_OP_ENUM
};

struct Instr {
    Op op;
    uint8_t a = 0;
    uint16_t b = 0;
    int32_t c = 0;
};

enum class VarKind : uint8_t {
    Local,         // slot in this frame
    Arg,           // a parameter slot that may hold a Reference
    Outer,         // a local of the frame that called Eval/Execute
    OuterArg,      // a parameter of that frame
    OuterDynamic,  // a local that a Dim run by Execute made in that frame: slot indexes its DynamicLocals
    Global,        // declared global
    GlobalChecked, // undeclared under Option Explicit: error 500 until something defines it
    Name,          // undeclared in a procedure: the global when one exists, else an implicit local
    Field,         // a field of Me
};

struct VarRef {
    VarKind kind;
    uint16_t slot = 0;
    int32_t global = -1;
    std::u16string name;
    bool constant = false;
};

// Where a statement's code starts, and where its text starts in the unit; the line and column are
// worked out from the text when an error needs them, so a long script keeps 8 bytes a statement.
struct LineEntry {
    uint32_t pc;
    uint32_t offset;
};

struct SourcePosition {
    int line = 0;
    int column = 0;
    size_t lineStart = 0; // where that line starts in the text
};

// Where Resume Next goes after an error in the header of a compound statement, code [from, to),
// instead of the next statement.
struct HeaderExit {
    uint32_t from, to, target;
};

struct SourceUnit {
    std::u16string text;
    std::u16string lineText(int line, int firstLine) const;
    // The same for the line that starts at lineStart, as position() found it.
    std::u16string lineTextFrom(size_t lineStart) const;
    // Counts line breaks as the lexer does: CR LF, CR and LF each end a line.
    SourcePosition position(uint32_t offset, int firstLine) const;
};

struct ClassInfo;

// An array that Dim makes before the code of its scope runs: fixed with the upper bounds as written
// (Dim a(3, 4)), or dynamic and empty for the single bound -1 (Dim a()). offset is where the Dim
// stands in its source, for the error of an array too large to make; not known where the statement
// that makes it is the one to blame (New, for a class's fields).
struct FixedArray {
    int32_t slot; // the local, field or global
    std::vector<int32_t> upperBounds;
    uint32_t offset = 0;
    bool known = false;
};

enum class ProcKind : uint8_t { Main, Sub, Function, PropertyGet, PropertyLet, PropertySet };

// The member of a script class that a member name of a procedure last named (see
// Machine::callObjectMember).
struct MemberCache {
    const ClassInfo* cls = nullptr;
    int member = -1;
};

struct Procedure {
    std::u16string name;
    ProcKind kind = ProcKind::Main;
    uint16_t paramCount = 0;
    std::vector<uint8_t> byRef; // per parameter
    uint16_t localCount = 0;    // parameters, the result slot, then locals and hidden temporaries
    uint32_t maxStack = 0;
    uint32_t frameSize = 0; // localCount + maxStack: the value-stack slots a call takes
    // The tag bits of arguments that a call must look at before the frame starts: arrays (bit 13),
    // References when a parameter is ByVal (bit 14); bit 15 when the procedure Dims fixed arrays,
    // which the call makes (see Machine::run). Set when the procedure is finished; until then a
    // call looks at everything.
    uint16_t entryCheck = 0xE000;
    std::vector<Instr> code;
    std::vector<LineEntry> lines; // statement starts, in code order
    std::vector<HeaderExit> headerExits;
    std::vector<Value> constants;
    std::vector<std::u16string>
        names; // member and class names used by CallMember, StoreMember, New (lower case)
    std::vector<std::u16string> spellings;        // the same names as written, for messages
    mutable std::vector<MemberCache> memberCache; // by name index, as many as names once finished
    // The object of a member instruction as written (o, or a.b for a.b.c), by instruction index in
    // code order: "Object required" names it.
    std::vector<std::pair<uint32_t, std::u16string>> objectTexts;
    std::vector<VarRef> vars;
    std::vector<std::u16string> localNames; // slot -> name (for Eval and Execute inside the procedure)
    std::vector<FixedArray> fixedArrays;    // Dim a(3)
    std::vector<std::vector<int32_t>> declaredBounds; // of the arrays Execute's Dim makes in its caller
    std::shared_ptr<SourceUnit> unit;
    int firstLine = 1;
    uint16_t dynamicSlot = 0; // in a procedure that runs Execute: the hidden slot of its DynamicLocals
    ClassInfo* owner = nullptr;
    bool isPublic = true;
    bool optionExplicit = false;
    uint16_t resultSlot() const { return paramCount; }
    // Where On Error Resume Next goes on after the instruction at pc failed: the next statement, or
    // where a failed header leaves its compound statement for (past a Select or a For Each, into
    // a For that then stops at its Next); code.size() when no statement follows.
    uint32_t resumePoint(uint32_t pc) const;
    // What "Object required" names for the member instruction at pc: its object as written, or
    // else the member's name.
    const std::u16string& objectText(uint32_t pc) const;
};

struct ClassMember {
    std::u16string name;
    int field = -1;
    Procedure* method = nullptr;
    Procedure* get = nullptr;
    Procedure* let = nullptr;
    Procedure* set = nullptr;
    bool isPublic = true;
};

struct ClassInfo {
    std::u16string name;
    std::vector<ClassMember> members;
    std::unordered_map<std::u16string, int> index; // lower-case name -> member
    int fieldCount = 0;
    std::vector<FixedArray> fieldArrays;
    int defaultMember = -1;
    Procedure* initialize = nullptr;
    Procedure* terminate = nullptr;
    int find(std::u16string_view name) const;
    // The same for a name already in lower case (no copy).
    int findLower(const std::u16string& lower) const {
        auto it = index.find(lower);
        return it == index.end() ? -1 : it->second;
    }
};

struct Global {
    std::u16string name;
    Value value;
    Procedure* proc = nullptr;
    ClassInfo* cls = nullptr;
    bool defined = false;
    bool constant = false;
    bool locked = false; // constant, proc or cls set: no assignment (one test on the store paths)
};

} // namespace vbscript
