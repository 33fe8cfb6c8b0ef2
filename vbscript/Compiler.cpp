// Parser and code generator in one pass. Each statement parser emits its code directly; the last
// element of a name chain (a.b(1).c) is kept pending until the parser knows whether it is read,
// assigned or called. Loops keep their state in hidden local slots, so the operand stack is empty
// at every statement boundary; that is what lets On Error Resume Next continue with a clean stack.
#include "vbscript/Compiler.h"

#include "vbscript/Errors.h"
#include "vbscript/Lexer.h"
#include "vbscript/Machine.h"
#include "vbscript/Operators.h"

#include <algorithm>
#include <cassert>
#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace vbscript {

namespace {

constexpr int kMaxNesting = 160;

// An array element passed as a bare argument goes by reference: it is read into a hidden local, the
// callee gets a reference to that, and the value is written back into the element after the call.
struct CopyBack {
    int32_t var;                 // the array variable
    std::vector<uint16_t> slots; // hidden locals holding the evaluated indices
    uint16_t value;              // the hidden local passed by reference
};

// Hash and equality of names regardless of case. On lower-case keys they agree with the plain ones
// (lowerCase folds each character, and folding twice is folding once), and they let a name as
// written look up its key without being copied.
char16_t foldName(char16_t c) {
    if (c < 0x80) return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
    return foldCase(c);
}
// equalsNoCase, with the usual case of the same spelling decided here.
bool sameName(std::u16string_view a, std::u16string_view b) {
    return a.size() == b.size() && (a == b || equalsNoCase(a, b));
}
struct NoCaseHash {
    using is_transparent = void;
    size_t operator()(std::u16string_view s) const noexcept {
        uint64_t h = 14695981039346656037ull; // FNV-1a
        for (char16_t c : s)
            h = (h ^ foldName(c)) * 1099511628211ull;
        return size_t(h);
    }
};
struct NoCaseEqual {
    using is_transparent = void;
    bool operator()(std::u16string_view a, std::u16string_view b) const noexcept { return sameName(a, b); }
};

struct Pending {
    enum Kind { None, Var, Member, Value, Builtin } kind = None;
    int32_t var = -1;     // VarRef index (Var)
    int32_t name = -1;    // name index (Member)
    int32_t builtin = -1; // builtin index
    int argc = 0;
    bool parens = false;
    bool constant = false;           // Value: a constant's name, which takes no assignment
    std::u16string_view text;        // the name as written
    std::u16string shown;            // the chain so far as written, while it is names and dots only
    bool alone = false;              // a name and nothing after it yet: the chain shown is text
    std::u16string object;           // Member: the object's chain as written, when it has one
    std::vector<CopyBack> copyBacks; // from the arguments of this element
};

// The entry into a For loop's body after its header failed: the step slot is cleared, which
// makes the loop's Next raise "For loop not initialized".
struct ForStub {
    size_t exit;   // the loop's HeaderExit
    uint16_t step; // the hidden slot of the step
    size_t body;
};

struct Loop {
    enum Kind { For, Do, While } kind; // Exit Do leaves a Do loop only, never a While
    std::vector<size_t> exits;
};

// Names a unit declares at its top level and in its classes, found before compiling so that code
// may use a procedure or global declared further down.
struct Declarations {
    std::unordered_set<std::u16string> globals;
    std::unordered_map<std::u16string, std::unordered_set<std::u16string>> classMembers;
    bool optionExplicit = false;
};

// The tokens the compiler is looking at: those of the statement being read and what it looks
// ahead at, read from the lexer on demand and forgotten once a statement is done, so that a long
// script never exists as a token list. Positions count from the start of the text. Tokens sit in
// blocks that never move, so a reference to one stays good while more are read. Past the end, End
// repeats.
class TokenWindow {
public:
    TokenWindow(std::u16string_view text, int firstLine, bool values) : lexer_(text, firstLine, values) {}
    const Token& operator[](size_t k) {
        if (k >= end_) [[unlikely]]
            k = readTo(k);
        size_t r = k - first_;
        return blocks_[r / kBlock][r % kBlock];
    }
    // Forgets the blocks wholly before k; nothing may refer to their tokens any more.
    void release(size_t k) {
        size_t whole = (std::min(k, end_ - 1) - first_) / kBlock;
        if (whole == 0) return;
        for (size_t i = 0; i < whole; ++i)
            spare_.push_back(std::move(blocks_[i]));
        blocks_.erase(blocks_.begin(), blocks_.begin() + std::ptrdiff_t(whole));
        first_ += whole * kBlock;
    }

private:
    static constexpr size_t kBlock = 64;
    // Out of line, so that the look at a token already read stays a few instructions wherever it
    // is inlined; answers the position to look at (End's, past the end).
    [[gnu::noinline]] size_t readTo(size_t k) {
        read(k);
        return k < end_ ? k : end_ - 1;
    }
    // Reads on to the end of k's block: one call fills many tokens. A lexical error ahead cannot
    // come before its turn, as the first look at the unit has read the whole text already. Every
    // block but the one with End is filled whole.
    void read(size_t k) {
        while (end_ <= k && !ended_) {
            std::unique_ptr<Token[]> block;
            if (spare_.empty()) {
                block = std::make_unique<Token[]>(kBlock);
            } else {
                block = std::move(spare_.back());
                spare_.pop_back();
            }
            Token* t = blocks_.emplace_back(std::move(block)).get();
            size_t n = 0;
            while (n < kBlock) {
                lexer_.next(t[n++]);
                if (t[n - 1].kind == Tok::End) {
                    ended_ = true;
                    break;
                }
            }
            end_ += n;
        }
    }
    Lexer lexer_;
    std::vector<std::unique_ptr<Token[]>> blocks_;
    std::vector<std::unique_ptr<Token[]>> spare_;
    size_t first_ = 0; // the position of the first block's first token
    size_t end_ = 0;   // the positions read so far
    bool ended_ = false;
};

class Compiler {
public:
    Compiler(Machine& m, std::u16string text, CompileMode mode, const Procedure* scope, int firstLine,
             Frame* scopeFrame)
        : m_(m), mode_(mode), scope_(scope), scopeFrame_(scopeFrame), firstLine_(firstLine) {
        unit_ = std::make_shared<SourceUnit>();
        unit_->text = std::move(text);
        toks_.emplace(unit_->text, firstLine, true);
    }

    CompiledUnit run() {
        try {
            prescan();
            cur_ = &tok(0);
            out_.main = std::make_unique<Procedure>();
            P_ = out_.main.get();
            P_->unit = unit_;
            P_->firstLine = firstLine_;
            P_->optionExplicit = decl_.optionExplicit;
            P_->name = u"";
            if (scope_) {
                P_->owner = scope_->owner;
            }
            if (mode_ == CompileMode::Expression) {
                P_->kind = ProcKind::Function;
                P_->localCount = 1; // the result
                markStatement(cur());
                expr();
                emit(Op::StoreLocal, 1, 0, 0, -1);
                P_->code.back().a = 1;
                skipSeparators();
                if (cur().kind != Tok::End) fail(Error::ExpectedEndOfStatement);
            } else {
                P_->localCount = 1;
                block(true);
                if (cur().kind != Tok::End) failStatementStart();
            }
            finish(*P_);
        } catch (ScriptError& e) {
            e.lineText = unit_->lineText(e.line, firstLine_);
            throw;
        }
        return std::move(out_);
    }

private:
    // ---- tokens

    // The current token is kept at hand (it is asked for most); pos_ moves only through next() and
    // seek(), which keep the two in step.
    const Token& cur() const {
        assert(cur_ == &tok(pos_));
        return *cur_;
    }
    const Token& peek(size_t k = 1) const { return tok(pos_ + k); }
    const Token& tok(size_t k) const { return (*toks_)[k]; }
    void next() {
        if (cur_->kind != Tok::End) cur_ = &tok(++pos_);
    }
    void seek(size_t k) { // forward only: what lies before the statement may be gone
        pos_ = k;
        cur_ = &tok(k);
    }
    bool isKw(Kw k) const { return cur().kind == Tok::Name && cur().kw == k; }
    bool acceptKw(Kw k) {
        if (!isKw(k)) return false;
        next();
        return true;
    }
    bool accept(Tok t) {
        if (cur().kind != t) return false;
        next();
        return true;
    }
    void expectKw(Kw k, Error e) {
        if (!acceptKw(k)) fail(e);
    }
    void expect(Tok t, Error e) {
        if (!accept(t)) fail(e);
    }
    // Whether the token at k ends a statement: a line end, a colon, the Else of a one-line If, or
    // an End that closes a procedure, class or If on the statement's own line (x = 1 End Sub).
    bool endsStatementAt(size_t k) const { return endsStatement(tok(k), k); }
    bool endsStatement(const Token& t, size_t k) const { // t: the token at k
        if (t.kind == Tok::Newline || t.kind == Tok::Colon || t.kind == Tok::End) return true;
        if (t.kind != Tok::Name) return false;
        if (t.kw == Kw::Else) return singleLineIf_;
        if (t.kw != Kw::End) return false;
        Kw what = tok(k + 1).kw;
        return what == Kw::Sub || what == Kw::Function || what == Kw::Property || what == Kw::Class ||
               what == Kw::If;
    }
    bool endOfStatement() const { return endsStatementAt(pos_); }
    void expectEndOfStatement() {
        if (!endOfStatement()) fail(Error::ExpectedEndOfStatement);
    }
    void skipSeparators() {
        while (cur().kind == Tok::Newline || cur().kind == Tok::Colon)
            next();
    }

    [[noreturn]] void fail(Error e) { failAt(e, cur()); }
    [[noreturn]] void failAt(Error e, const Token& t) {
        ScriptError err(static_cast<int32_t>(e), std::u16string(errorText(e)),
                        std::u16string(kCompileSource));
        err.line = t.line;
        err.column = t.column;
        throw err;
    }
    [[noreturn]] void failStatementStart() {
        if (isKw(Kw::End) || isKw(Kw::Next) || isKw(Kw::Loop) || isKw(Kw::Wend) || isKw(Kw::Else) ||
            isKw(Kw::ElseIf) || isKw(Kw::Case))
            fail(isKw(Kw::Loop)   ? Error::LoopWithoutDo
                 : isKw(Kw::Next) ? Error::UnexpectedNext
                                  : Error::ExpectedStatement);
        fail(Error::ExpectedStatement);
    }

    std::u16string_view nameText() {
        if (cur().kind != Tok::Name || cur().reserved) fail(Error::ExpectedIdentifier);
        std::u16string_view t = cur().text;
        next();
        return t;
    }
    // After a '.', any word is a member name, reserved or not.
    std::u16string_view memberText() {
        if (cur().kind != Tok::Name) fail(Error::ExpectedIdentifier);
        std::u16string_view t = cur().text;
        next();
        return t;
    }

    struct Nest {
        Compiler& c;
        explicit Nest(Compiler& c) : c(c) {
            if (++c.nesting_ > kMaxNesting) c.fail(Error::SyntaxError);
        }
        ~Nest() { --c.nesting_; }
    };

    // ---- emitting

    size_t emit(Op op, uint8_t a = 0, uint16_t b = 0, int32_t c = 0, int delta = 0) {
        // A comparison straight before a conditional jump becomes one instruction.
        if ((op == Op::JumpFalse || op == Op::JumpTrue) && !P_->code.empty()) {
            Op last = P_->code.back().op;
            if (last == Op::Eq || last == Op::Ne || last == Op::Lt || last == Op::Le || last == Op::Gt ||
                last == Op::Ge) {
                depth_ += delta;
                size_t n = P_->code.size();
                const Instr& k = n >= 2 ? P_->code[n - 2] : P_->code.back();
                if (n >= 2 && fuseBarrier_ < n - 1 && k.op == Op::PushInt && k.a == 0) {
                    // compared with an Integer constant
                    // (+64 when the constant is not one the script wrote, as in Select Case)
                    static_assert(uint8_t(Op::Ge) < 64 && uint8_t(Op::Eq) < 64);
                    bool written = P_->code.back().b & kRightLiteral;
                    P_->code[n - 2] =
                        Instr{Op::CompareIntJump,
                              uint8_t(uint8_t(last) | (op == Op::JumpTrue ? 0x80 : 0) | (written ? 0 : 0x40)),
                              uint16_t(int16_t(k.c)), c};
                    P_->code.pop_back();
                    return n - 2;
                }
                P_->code.back() = Instr{Op::CompareJump, uint8_t(last),
                                        uint16_t((op == Op::JumpTrue ? 1 : 0) | P_->code.back().b << 1), c};
                return P_->code.size() - 1;
            }
        }
        if (op == Op::RefVar) { // plain locals and globals are named directly
            const VarRef& r = P_->vars[size_t(c)];
            if (r.kind == VarKind::Local) {
                op = Op::RefLocal;
                b = r.slot;
            } else if (r.kind == VarKind::Global) {
                op = Op::RefGlobal;
                c = r.global;
            }
        }
        if (op == Op::CallVar) {
            // b gains the global a name of a global stands for (plus one, from bit 2) and bit 1 when
            // the name is a declared global, so that the call needs no VarRef lookup
            const VarRef& r = P_->vars[size_t(c)];
            if ((r.kind == VarKind::Global || r.kind == VarKind::GlobalChecked || r.kind == VarKind::Name) &&
                r.global >= 0 && r.global < 0x3FFF)
                b = uint16_t(b | ((r.global + 1) << 2) | (r.kind == VarKind::Global ? 2 : 0));
        }
        if (op == Op::StoreIndexVar) { // the same for a declared global array
            const VarRef& r = P_->vars[size_t(c)];
            if (r.kind == VarKind::Global && r.global >= 0 && r.global < 0x3FFF)
                b = uint16_t(b | ((r.global + 1) << 2));
        }
        if (fuse(op, a, c)) {
            depth_ += delta;
            return P_->code.size() - 1;
        }
        P_->code.push_back(Instr{op, a, b, c});
        depth_ += delta;
        if (depth_ > maxDepth_) maxDepth_ = depth_;
        return P_->code.size() - 1;
    }
    // Replaces the last instruction and the one being emitted with their combined form, where
    // there is one: a constant or a variable read straight into x = x + value, an Integer
    // constant added, a loop's interrupt check and back jump. Nothing may jump to the second of
    // the two, which here() watches: every target and statement start is taken from it.
    bool fuse(Op op, uint8_t a, int32_t c) {
        size_t n = P_->code.size();
        if (n == 0 || fuseBarrier_ >= n) return false;
        Instr& last = P_->code.back();
        switch (op) {
        case Op::AddToVar: {
            // the variable assigned: a plain local or global named directly, else its VarRef
            const VarRef& target = P_->vars[size_t(c)];
            uint16_t t;
            if (target.kind == VarKind::Local) {
                a |= 4;
                t = target.slot;
            } else if (target.kind == VarKind::Global && target.global <= 0xFFFF) {
                a |= 8;
                t = uint16_t(target.global);
            } else if (c <= 0xFFFF) {
                t = uint16_t(c);
            } else {
                return false;
            }
            if (last.op == Op::LoadGlobal)
                last = Instr{Op::AddGlobalToVar, a, t, last.c};
            else if (last.op == Op::LoadLocal)
                last = Instr{Op::AddLocalToVar, a, t, last.b};
            else if (last.op == Op::PushInt)
                last = Instr{Op::AddIntToVar, uint8_t(a | (last.a ? 2 : 0)), t, last.c};
            else
                return false;
            return true;
        }
        case Op::Add:
        case Op::Sub: {
            if (last.op != Op::PushInt) return false;
            Instr sum{Op::AddInt, uint8_t((op == Op::Sub ? 1 : 0) | (last.a ? 2 : 0)), 0, last.c};
            // the other operand read by the same instruction: a plain local, parameter or global
            const Instr& before = n >= 2 ? P_->code[n - 2] : last;
            uint16_t source = 0;
            if (n >= 2 && fuseBarrier_ < n - 1) {
                if (before.op == Op::LoadLocal && before.b < 0x4000)
                    source = uint16_t(before.b << 2 | 1);
                else if (before.op == Op::LoadArg && before.b < 0x4000)
                    source = uint16_t(before.b << 2 | 2);
                else if (before.op == Op::LoadGlobal && before.c >= 0 && before.c < 0x4000)
                    source = uint16_t(before.c << 2 | 3);
            }
            if (source) {
                sum.b = source;
                P_->code.pop_back();
            }
            P_->code.back() = sum;
            return true;
        }
        case Op::Jump:
            if (last.op != Op::Interrupt) return false;
            last = Instr{Op::JumpBack, 0, 0, c};
            return true;
        default:
            return false;
        }
    }
    size_t here() {
        fuseBarrier_ = P_->code.size();
        return fuseBarrier_;
    }
    void patch(size_t at, size_t target) { P_->code[at].c = static_cast<int32_t>(target); }
    void markStatement(const Token& t) {
        statementOffset_ = t.offset;
        uint32_t pc = static_cast<uint32_t>(here());
        if (!P_->lines.empty() && P_->lines.back().pc == pc)
            P_->lines.back() = {pc, t.offset};
        else
            P_->lines.push_back({pc, t.offset});
    }
    int32_t constant(const Value& v) {
        P_->constants.push_back(v);
        return int32_t(P_->constants.size() - 1);
    }
    // Keeps the text of the object a member instruction applies to, for its "Object required".
    void nameObject(size_t at, const Pending& p) {
        if (!p.object.empty()) P_->objectTexts.emplace_back(uint32_t(at), p.object);
    }
    int32_t nameIndex(std::u16string_view n) {
        for (size_t i = 0; i < P_->names.size(); ++i)
            if (equalsNoCase(P_->spellings[i], n)) return int32_t(i);
        P_->names.push_back(lowerCase(n));
        P_->spellings.emplace_back(n);
        return int32_t(P_->names.size() - 1);
    }
    void pushValue(const Value& v) {
        switch (v.type()) {
        case Type::Integer:
            emit(Op::PushInt, 0, 0, v.asInteger(), 1);
            return;
        case Type::Long:
            emit(Op::PushInt, 1, 0, v.asLong(), 1);
            return;
        case Type::Boolean:
            emit(Op::PushBool, v.asBool() ? 1 : 0, 0, 0, 1);
            return;
        case Type::Empty:
            emit(Op::PushEmpty, 0, 0, 0, 1);
            return;
        case Type::Null:
            emit(Op::PushNull, 0, 0, 0, 1);
            return;
        default:
            emit(Op::PushConst, 0, 0, constant(v), 1);
        }
    }
    uint16_t hidden(int count = 1) {
        uint16_t slot = P_->localCount;
        P_->localCount = uint16_t(P_->localCount + count);
        P_->localNames.resize(P_->localCount);
        return slot;
    }

    void finish(Procedure& p) {
        markStatement(cur());
        emit(Op::Ret);
        // Past the closing Ret, where nothing runs into them: the entries of For loops whose
        // header failed (see forStatement).
        for (const ForStub& stub : forStubs_) {
            p.headerExits[stub.exit].target = uint32_t(here());
            emit(Op::PushEmpty, 0, 0, 0, 1);
            emit(Op::StoreLocal, 1, stub.step, 0, -1);
            emit(Op::Jump, 0, 0, int32_t(stub.body));
        }
        forStubs_.clear();
        p.maxStack = uint32_t(maxDepth_ + 8);
        p.frameSize = p.localCount + p.maxStack;
        p.entryCheck = uint16_t(0x2000 | (std::count(p.byRef.begin(), p.byRef.end(), 0) ? 0x4000 : 0) |
                                (p.fixedArrays.empty() ? 0 : 0x8000));
        p.localNames.resize(p.localCount);
        p.memberCache.resize(p.names.size());
        depth_ = maxDepth_ = 0;
        pairLoads(p);
    }

    // A load of a variable followed by a comparison, an index or arithmetic becomes a load that
    // runs both when the values are plain numbers (see LoadCompareInt in Program.h). The second
    // instruction stays where it was, so a jump to it, its line entry and the general path that
    // runs it after the load are all as before.
    static void pairLoads(Procedure& p) {
        for (size_t i = 0; i + 1 < p.code.size(); ++i) {
            Instr& load = p.code[i];
            const Instr& next = p.code[i + 1];
            uint8_t kind = load.op == Op::LoadLocal ? 1 : load.op == Op::LoadArg ? 2 : load.op == Op::LoadGlobal ? 3 : 0;
            if (!kind || load.a) continue;
            Op paired;
            switch (next.op) {
            case Op::CompareIntJump:
                paired = Op::LoadCompareInt;
                break;
            case Op::CompareJump:
                paired = Op::LoadCompare;
                break;
            case Op::CallVar:
                if (next.a != 1 || (next.b & 3) != 3 || !(next.b >> 2)) continue;
                paired = Op::LoadIndex;
                break;
            case Op::Add:
            case Op::Sub:
            case Op::Mul:
                paired = Op::LoadArith;
                break;
            default:
                continue;
            }
            load.op = paired;
            load.a = kind;
        }
    }

    // ---- names

    // Keyed by lower-case names; a name as written finds its entry without being lowered first.
    struct ProcScope {
        std::unordered_map<std::u16string, int32_t, NoCaseHash, NoCaseEqual> locals; // -> VarRef
        std::unordered_map<std::u16string, Value, NoCaseHash, NoCaseEqual> consts;
    };

    int32_t addVar(VarRef r) {
        P_->vars.push_back(std::move(r));
        return int32_t(P_->vars.size() - 1);
    }

    // Declares a local (Dim, parameter, ReDim of a new name) and answers its VarRef.
    int32_t declareLocal(std::u16string_view name, bool isArg) {
        std::u16string key = lowerCase(name);
        auto it = scope().locals.find(key);
        if (it != scope().locals.end()) {
            VarRef& r = P_->vars[size_t(it->second)];
            if (r.kind == VarKind::Name || r.kind == VarKind::GlobalChecked) { // used before its Dim
                r.kind = VarKind::Local;
                if (r.slot == 0) r.slot = hidden();
                P_->localNames[r.slot] = key;
            }
            return it->second;
        }
        VarRef r;
        r.kind = isArg ? VarKind::Arg : VarKind::Local;
        r.slot = isArg ? uint16_t(P_->paramCount) : hidden();
        r.name = key;
        if (!isArg) P_->localNames[r.slot] = key;
        int32_t idx = addVar(std::move(r));
        scope().locals[key] = idx;
        return idx;
    }

    ProcScope& scope() { return scopes_.back(); }
    bool inProcedure() const { return P_ != out_.main.get(); }
    bool atGlobalLevel() const { return !inProcedure() && !scope_ && mode_ == CompileMode::Program; }

    bool isDeclaredGlobal(const std::u16string& key) {
        if (decl_.globals.count(key)) return true;
        int32_t g = m_.findGlobal(key);
        return g >= 0 && (m_.global(g).defined || m_.global(g).proc || m_.global(g).cls);
    }

    bool classHasMember(const std::u16string& key) const {
        const ClassInfo* cls = class_ ? class_ : (scope_ ? scope_->owner : nullptr);
        if (!cls) return false;
        if (class_) {
            auto it = decl_.classMembers.find(lowerCase(class_->name));
            return it != decl_.classMembers.end() && it->second.count(key);
        }
        return cls->find(key) >= 0;
    }
    int classField(const std::u16string& key) const {
        if (class_) {
            for (size_t i = 0; i < class_->members.size(); ++i)
                if (class_->members[i].field >= 0 && lowerCase(class_->members[i].name) == key)
                    return class_->members[i].field;
            return -1;
        }
        if (scope_ && scope_->owner) {
            int i = scope_->owner->find(key);
            return i >= 0 ? scope_->owner->members[size_t(i)].field : -1;
        }
        return -1;
    }

    // In Eval or Execute code inside a procedure: the VarRef of the caller's local of that name
    // (made on first use), or -1.
    int32_t outerLocal(const std::u16string& key) {
        if (!scope_ || inProcedure() || key.empty()) return -1;
        for (size_t i = 0; i < scope_->localNames.size(); ++i) {
            if (scope_->localNames[i] != key) continue;
            VarRef r;
            r.kind = i < scope_->paramCount ? VarKind::OuterArg : VarKind::Outer;
            r.slot = uint16_t(i);
            r.name = key;
            int32_t v = addVar(std::move(r));
            scope().locals[key] = v;
            return v;
        }
        return -1;
    }

    // In Execute or Eval code inside a procedure that runs Execute: the VarRef of the local of
    // that name an earlier Dim run by Execute made in the running call, or -1. dim: this is such a
    // Dim (with its bounds), which makes the local when there is none.
    int32_t dynamicLocal(const std::u16string& key, const std::vector<int32_t>* dim, bool isArray = false) {
        if (!scopeFrame_ || !scope_ || inProcedure() || !scope_->dynamicSlot || key.empty()) return -1;
        DynamicLocals* table = dynamicLocals(*scopeFrame_, dim != nullptr);
        if (!table) return -1;
        int i = table->find(key);
        if (i < 0) {
            if (!dim || table->names.size() >= 0xFFFF) return -1;
            table->names.push_back(key);
            table->values.push_back(isArray ? declaredArray(dim->empty() ? std::vector<int32_t>{-1} : *dim) : Value());
            i = int(table->names.size() - 1);
        }
        VarRef r;
        r.kind = VarKind::OuterDynamic;
        r.slot = uint16_t(i);
        r.name = key;
        int32_t v = addVar(std::move(r));
        scope().locals[key] = v;
        return v;
    }

    // Resolves a name in the current scope.
    Pending resolve(std::u16string_view name) {
        Pending p;
        p.text = name;
        p.alone = true;
        auto& sc = scope();
        if (auto c = sc.consts.find(name); c != sc.consts.end()) {
            p.kind = Pending::Value;
            p.constant = true;
            pushValue(c->second);
            return p;
        }
        if (auto it = sc.locals.find(name); it != sc.locals.end()) {
            p.kind = Pending::Var;
            p.var = it->second;
            return p;
        }
        std::u16string key = lowerCase(name);
        if (int32_t v = outerLocal(key); v >= 0) { // Eval/Execute inside a procedure: the caller's locals
            p.kind = Pending::Var;
            p.var = v;
            return p;
        }
        if (int32_t v = dynamicLocal(key, nullptr); v >= 0) { // ... and those earlier Executes made
            p.kind = Pending::Var;
            p.var = v;
            return p;
        }
        if (classHasMember(key)) {
            int field = classField(key);
            if (field >= 0) {
                VarRef r;
                r.kind = VarKind::Field;
                r.slot = uint16_t(field);
                r.name = key;
                p.kind = Pending::Var;
                p.var = addVar(std::move(r));
                sc.locals[key] = p.var;
                return p;
            }
            emit(Op::LoadMe, 0, 0, 0, 1);
            p.kind = Pending::Member;
            p.name = nameIndex(name);
            return p;
        }
        if (auto gc = globalConsts_.find(key); gc != globalConsts_.end()) {
            p.kind = Pending::Value;
            p.constant = true;
            pushValue(gc->second);
            return p;
        }
        if (isDeclaredGlobal(key)) {
            VarRef r;
            r.kind = VarKind::Global;
            r.global = m_.globalSlot(key);
            r.name = key;
            p.kind = Pending::Var;
            p.var = addVar(std::move(r));
            sc.locals[key] = p.var;
            return p;
        }
        if (const Value* c = vbConstant(key)) {
            p.kind = Pending::Value;
            p.constant = true;
            pushValue(*c);
            return p;
        }
        int32_t b = builtinIndex(key);
        if (b >= 0) {
            p.kind = Pending::Builtin;
            p.builtin = b;
            return p;
        }
        VarRef r;
        r.name.assign(name);
        r.global = m_.globalSlot(key);
        if (P_->optionExplicit) {
            r.kind = VarKind::GlobalChecked;
            if (inProcedure()) { // a slot an Execute'd Dim may declare, undeclared until then
                r.slot = hidden();
                P_->localNames[r.slot] = key;
                P_->fixedArrays.push_back({r.slot, {}});
            }
        } else if (inProcedure() || scope_) {
            r.kind = VarKind::Name;
            r.slot = hidden();
            P_->localNames[r.slot] = key;
        } else {
            r.kind = VarKind::Global;
        }
        p.kind = Pending::Var;
        p.var = addVar(std::move(r));
        sc.locals[key] = p.var;
        return p;
    }

    // ---- variable access

    void loadVar(int32_t v) {
        const VarRef& r = P_->vars[size_t(v)];
        if (r.kind == VarKind::Local)
            emit(Op::LoadLocal, 0, r.slot, 0, 1);
        else if (r.kind == VarKind::Arg)
            emit(Op::LoadArg, 0, r.slot, 0, 1);
        else if (r.kind == VarKind::Global)
            emit(Op::LoadGlobal, 0, 0, r.global, 1);
        else
            emit(Op::LoadVar, 0, 0, v, 1);
    }
    void storeVar(int32_t v, bool raw = false) {
        const VarRef& r = P_->vars[size_t(v)];
        if (r.kind == VarKind::Local)
            emit(Op::StoreLocal, raw ? 1 : 0, r.slot, 0, -1);
        else if (r.kind == VarKind::Arg)
            emit(Op::StoreArg, raw ? 1 : 0, r.slot, 0, -1);
        else if (r.kind == VarKind::Global)
            emit(Op::StoreGlobal, raw ? 1 : 0, 0, r.global, -1);
        else
            emit(Op::StoreVar, raw ? 1 : 0, 0, v, -1);
    }

    // Emits the read of a pending element.
    void materialize(Pending& p) {
        switch (p.kind) {
        case Pending::Var:
            if (p.parens || p.argc)
                emit(Op::CallVar, uint8_t(p.argc), 1, p.var, 1 - p.argc);
            else
                loadVar(p.var);
            break;
        case Pending::Member:
            nameObject(emit(Op::CallMember, uint8_t(p.argc), 1, p.name, -p.argc), p);
            break;
        case Pending::Builtin:
            emit(Op::CallBuiltin, uint8_t(p.argc), 1, p.builtin, 1 - p.argc);
            break;
        case Pending::Value:
            if (p.parens) emit(Op::CallIndex, uint8_t(p.argc), 0, 0, -p.argc);
            break;
        case Pending::None:
            break;
        }
        emitCopyBacks(p.copyBacks);
        p = Pending{};
        p.kind = Pending::Value;
    }

    // Parses "(args)" after an element. byValue: arguments in parentheses of a statement head,
    // which VBScript passes by value.
    int args(bool references, bool allowMissing) {
        copyBacks_.emplace_back(); // taken by the caller (chainRest) once the list is read
        expect(Tok::LParen, Error::ExpectedLParen);
        int n = 0;
        if (accept(Tok::RParen)) return 0;
        while (true) {
            argument(references, allowMissing);
            ++n;
            if (n > 250) fail(Error::SyntaxError);
            if (accept(Tok::Comma)) continue;
            expect(Tok::RParen, Error::ExpectedRParen);
            return n;
        }
    }

    void argument(bool references, bool allowMissing) {
        Tok k = cur().kind;
        if (allowMissing && (k == Tok::Comma || k == Tok::RParen)) {
            emit(Op::PushConst, 0, 0, constant(Value::error(DISP_E_PARAMNOTFOUND)), 1);
            return;
        }
        if (references && k == Tok::Name && !cur().reserved && peek().kind == Tok::LParen &&
            elementArgument())
            return;
        if (references && k == Tok::Name && !cur().reserved) {
            Tok after = peek().kind;
            if (after == Tok::Comma || after == Tok::RParen || endsStatementAt(pos_ + 1)) {
                size_t save = here();
                int saveDepth = depth_;
                Pending p = resolve(cur().text);
                if (p.kind == Pending::Var && P_->vars[size_t(p.var)].kind != VarKind::Global) {
                    next();
                    emit(Op::RefVar, 0, 0, p.var, 1);
                    return;
                }
                if (p.kind == Pending::Var) { // a global: only a variable, not a procedure, goes by reference
                    int32_t g = P_->vars[size_t(p.var)].global;
                    if (!m_.global(g).proc && !declaredProc(P_->vars[size_t(p.var)].name)) {
                        next();
                        emit(Op::RefVar, 0, 0, p.var, 1);
                        return;
                    }
                }
                P_->code.resize(save); // resolve() may have pushed a constant or Me
                depth_ = saveDepth;
            }
        }
        expr();
    }
    bool declaredProc(const std::u16string& key) const { return declaredProcs_.count(key) > 0; }

    // "name(i, j)" alone as an argument, where name is a variable (an array, or a name that may
    // hold one when the code runs): the element is passed by reference.
    bool elementArgument() {
        if (peek(2).kind == Tok::RParen) return false; // name(): a call, or the array itself
        size_t k = pos_ + 1;
        int parens = 0;
        for (;; ++k) {
            if (tok(k).kind == Tok::LParen)
                ++parens;
            else if (tok(k).kind == Tok::RParen && --parens == 0)
                break;
            else if (tok(k).kind == Tok::Newline || tok(k).kind == Tok::End)
                return false;
        }
        Tok after = tok(k + 1).kind;
        if (!(after == Tok::Comma || after == Tok::RParen || endsStatementAt(k + 1))) return false;
        size_t save = here();
        int saveDepth = depth_;
        Pending p = resolve(cur().text);
        if (p.kind != Pending::Var || isProcedure(p.var) || selfResult(p.var)) {
            P_->code.resize(save);
            depth_ = saveDepth;
            return false;
        }
        next(); // name
        next(); // (
        CopyBack cb;
        cb.var = p.var;
        do {
            expr();
            uint16_t h = hidden();
            emit(Op::StoreLocal, 1, h, 0, -1);
            cb.slots.push_back(h);
        } while (accept(Tok::Comma));
        expect(Tok::RParen, Error::ExpectedRParen);
        for (uint16_t h : cb.slots)
            emit(Op::LoadLocal, 0, h, 0, 1);
        int n = int(cb.slots.size());
        emit(Op::CallVar, uint8_t(n), 1, p.var, 1 - n);
        cb.value = hidden();
        emit(Op::StoreLocal, 1, cb.value, 0, -1);
        VarRef t;
        t.kind = VarKind::Local;
        t.slot = cb.value;
        emit(Op::RefVar, 0, 0, addVar(std::move(t)), 1);
        copyBacks_.back().push_back(std::move(cb));
        return true;
    }

    void emitCopyBacks(const std::vector<CopyBack>& list) {
        for (const CopyBack& cb : list) {
            for (uint16_t h : cb.slots)
                emit(Op::LoadLocal, 0, h, 0, 1);
            emit(Op::LoadLocal, 0, cb.value, 0, 1);
            int n = int(cb.slots.size());
            emit(Op::StoreIndexVar, uint8_t(n), 2, cb.var, -n - 1);
            emit(Op::PushEmpty, 0, 0, 0, 1);
            emit(Op::StoreLocal, 1, cb.value, 0, -1);
        }
    }

    // Parses the chain after its head until something that is not '.' or '('.
    void chainRest(Pending& p, bool statementHead) {
        while (true) {
            if (cur().kind == Tok::LParen &&
                !(statementHead && p.kind != Pending::Value && argumentsStart(p))) {
                if (p.parens) materialize(p);
                if (p.kind == Pending::Var && selfResult(p.var)) p = selfCall(p);
                bool refs = p.kind != Pending::Builtin && !(statementHead && !callKeyword_) &&
                            !(p.kind == Pending::Var && isArrayLike(p.var));
                int n = args(refs, p.kind == Pending::Builtin || p.kind == Pending::Member ||
                                       p.kind == Pending::Var);
                p.argc = n;
                p.copyBacks = std::move(copyBacks_.back());
                copyBacks_.pop_back();
                p.parens = true;
                p.shown.clear();
                p.alone = false;
                // the head goes on to its last member: a(0).M (2) * 8 passes (2) * 8 to M, while
                // S(1) (2) indexes what S(1) answers
                if (cur().kind != Tok::Dot) statementHead = false;
                continue;
            }
            if (cur().kind == Tok::Dot) {
                next();
                std::u16string object = p.alone ? std::u16string(p.text) : std::move(p.shown);
                p.alone = false;
                materialize(p);
                std::u16string_view n = memberText();
                p.kind = Pending::Member;
                p.name = nameIndex(n);
                p.text = n;
                p.argc = 0;
                p.parens = false;
                if (!object.empty()) p.shown = object + u'.' + std::u16string(n);
                p.object = std::move(object);
                continue;
            }
            return;
        }
    }
    // At the '(' after the last name of a call statement's head: whether it starts the statement's
    // arguments rather than the name's own. With a blank before it, it does (S (1), 2) unless
    // an assignment to a variable's element follows (a (1) = 5; o.M (1) = 1 passes a comparison);
    // without, it does when an operator or comma follows the parentheses (S(10 \ 2) + 1 passes 6).
    bool argumentsStart(const Pending& p) const {
        size_t k = pos_;
        for (int depth = 0;; ++k) {
            if (tok(k).kind == Tok::LParen) {
                ++depth;
            } else if (tok(k).kind == Tok::RParen) {
                if (--depth == 0) break;
            } else if (tok(k).kind == Tok::Newline || tok(k).kind == Tok::End) {
                return cur().spaceBefore;
            }
        }
        const Token& after = tok(k + 1);
        if (cur().spaceBefore) return after.kind != Tok::Eq || p.kind != Pending::Var;
        switch (after.kind) {
        case Tok::Comma:
        case Tok::Plus:
        case Tok::Minus:
        case Tok::Star:
        case Tok::Slash:
        case Tok::Backslash:
        case Tok::Caret:
        case Tok::Amp:
        case Tok::Ne:
        case Tok::Lt:
        case Tok::Le:
        case Tok::Gt:
        case Tok::Ge:
            return true;
        case Tok::Name:
            return after.kw == Kw::Mod || after.kw == Kw::And || after.kw == Kw::Or || after.kw == Kw::Xor ||
                   after.kw == Kw::Eqv || after.kw == Kw::Imp || after.kw == Kw::Is;
        default:
            return false;
        }
    }

    // Inside Function f, "f" is the result, but "f(args)" calls f again.
    bool selfResult(int32_t v) const {
        const VarRef& r = P_->vars[size_t(v)];
        return inProcedure() && r.kind == VarKind::Local && r.slot == P_->paramCount &&
               (P_->kind == ProcKind::Function || P_->kind == ProcKind::PropertyGet) &&
               equalsNoCase(r.name, P_->name);
    }
    Pending selfCall(const Pending& p) {
        Pending q = p;
        if (class_) {
            emit(Op::LoadMe, 0, 0, 0, 1);
            q.kind = Pending::Member;
            q.name = nameIndex(P_->name);
            return q;
        }
        VarRef r;
        r.kind = VarKind::Global;
        r.global = m_.globalSlot(P_->name);
        r.name = lowerCase(P_->name);
        q.var = addVar(std::move(r));
        return q;
    }
    // Whether a name is known to stand for a procedure or class (here, or in code already run).
    bool isProcedure(int32_t v) const {
        const VarRef& r = P_->vars[size_t(v)];
        if (r.kind != VarKind::Global && r.kind != VarKind::GlobalChecked && r.kind != VarKind::Name)
            return false;
        const Global& g = m_.global(r.global);
        return declaredProc(lowerCase(r.name)) || g.proc || g.cls;
    }

    // A declared variable (not a procedure) with arguments is indexed: its arguments go by value.
    bool isArrayLike(int32_t v) const {
        const VarRef& r = P_->vars[size_t(v)];
        if (r.kind == VarKind::Local || r.kind == VarKind::Field) return true;
        if (r.kind != VarKind::Global) return false;
        std::u16string key = lowerCase(r.name);
        const Global& g = m_.global(r.global);
        if (declaredProc(key) || g.proc || g.cls) return false;
        return decl_.globals.count(key) > 0 || g.defined; // a variable something declared
    }

    Pending chainHead() {
        Pending p;
        const Token& t = cur();
        if (t.kind == Tok::WithDot) {
            next();
            if (withSlots_.empty()) // an error when it runs, which On Error Resume Next can pass over
                emit(Op::Raise, 0, 0, int32_t(Error::InvalidReference), 1);
            else
                emit(Op::LoadLocal, 0, withSlots_.back(), 0, 1);
            std::u16string_view n = memberText();
            p.kind = Pending::Member;
            p.name = nameIndex(n);
            p.text = n;
            return p;
        }
        if (t.kind == Tok::Name && t.kw == Kw::Me) {
            if (!class_ && !(scope_ && scope_->owner)) fail(Error::InvalidMe);
            next();
            emit(Op::LoadMe, 0, 0, 0, 1);
            p.kind = Pending::Value;
            return p;
        }
        if (t.kind == Tok::LParen) { // Call (New C).M(), Call (f)(x)
            if (size_t name; parenthesisedName(name, false)) return parenthesisedHead(name);
            next();
            expr();
            expect(Tok::RParen, Error::ExpectedRParen);
            p.kind = Pending::Value;
            return p;
        }
        std::u16string_view n = nameText();
        return resolve(n);
    }

    // Whether a name stands alone in parentheses here, (f) or ((f)), so that what follows applies
    // to the name itself: (f)(x) calls f with x. calledOnly: only when arguments follow.
    bool parenthesisedName(size_t& name, bool calledOnly) const {
        size_t k = pos_, depth = 0;
        while (tok(k).kind == Tok::LParen) {
            ++k;
            ++depth;
        }
        if (tok(k).kind != Tok::Name || tok(k).reserved) return false;
        name = k++;
        for (size_t d = 0; d < depth; ++d, ++k)
            if (tok(k).kind != Tok::RParen) return false;
        return !calledOnly || tok(k).kind == Tok::LParen;
    }
    Pending parenthesisedHead(size_t name) {
        size_t depth = name - pos_;
        seek(name);
        Pending p = resolve(nameText());
        for (size_t d = 0; d < depth; ++d)
            next();
        return p;
    }

    // ---- expressions

    void expr() { impExpr(); }

    void impExpr() {
        Nest guard(*this);
        eqvExpr();
        while (acceptKw(Kw::Imp)) {
            eqvExpr();
            emit(Op::Imp, 0, 0, 0, -1);
        }
    }
    void eqvExpr() {
        xorExpr();
        while (acceptKw(Kw::Eqv)) {
            xorExpr();
            emit(Op::Eqv, 0, 0, 0, -1);
        }
    }
    void xorExpr() {
        orExpr();
        while (acceptKw(Kw::Xor)) {
            orExpr();
            emit(Op::Xor, 0, 0, 0, -1);
        }
    }
    void orExpr() {
        andExpr();
        while (acceptKw(Kw::Or)) {
            andExpr();
            emit(Op::Or, 0, 0, 0, -1);
        }
    }
    void andExpr() {
        notExpr();
        while (acceptKw(Kw::And)) {
            notExpr();
            emit(Op::And, 0, 0, 0, -1);
        }
    }
    void notExpr() {
        if (acceptKw(Kw::Not)) {
            Nest guard(*this);
            notExpr();
            emit(Op::Not);
            return;
        }
        compareExpr();
    }
    // Whether the code from start on is one number written in the script: comparisons read a text
    // against such a number as a number (see compareOp).
    bool numericLiteralFrom(size_t start) const {
        if (P_->code.size() != start + 1) return false;
        const Instr& i = P_->code[start];
        return i.op == Op::PushInt || (i.op == Op::PushConst && P_->constants[size_t(i.c)].isNumeric());
    }
    void compareExpr() {
        size_t start = P_->code.size();
        concatExpr();
        bool leftLiteral = numericLiteralFrom(start);
        while (true) {
            Op op;
            switch (cur().kind) {
            case Tok::Eq:
                op = Op::Eq;
                break;
            case Tok::Ne:
                op = Op::Ne;
                break;
            case Tok::Lt:
                op = Op::Lt;
                break;
            case Tok::Le:
                op = Op::Le;
                break;
            case Tok::Gt:
                op = Op::Gt;
                break;
            case Tok::Ge:
                op = Op::Ge;
                break;
            default:
                if (isKw(Kw::Is)) {
                    op = Op::Is;
                    break;
                }
                return;
            }
            next();
            // Not binds looser than a comparison, yet may stand as its right operand: 1 <> Not 0 = 0
            // compares 1 with Not (0 = 0).
            size_t right = P_->code.size();
            if (isKw(Kw::Not))
                notExpr();
            else
                concatExpr();
            unsigned literals =
                (leftLiteral ? kLeftLiteral : 0) | (numericLiteralFrom(right) ? kRightLiteral : 0);
            emit(op, 0, op == Op::Is ? 0 : uint16_t(literals), 0, -1);
            leftLiteral = false;
        }
    }
    void concatExpr() {
        addExpr();
        while (accept(Tok::Amp)) {
            addExpr();
            emit(Op::Concat, 0, 0, 0, -1);
        }
    }
    void addExpr() {
        modExpr();
        while (cur().kind == Tok::Plus || cur().kind == Tok::Minus) {
            Op op = cur().kind == Tok::Plus ? Op::Add : Op::Sub;
            next();
            modExpr();
            emit(op, 0, 0, 0, -1);
        }
    }
    void modExpr() {
        intDivExpr();
        while (acceptKw(Kw::Mod)) {
            intDivExpr();
            emit(Op::Mod, 0, 0, 0, -1);
        }
    }
    void intDivExpr() {
        mulExpr();
        while (accept(Tok::Backslash)) {
            mulExpr();
            emit(Op::IntDiv, 0, 0, 0, -1);
        }
    }
    void mulExpr() {
        unaryExpr();
        while (cur().kind == Tok::Star || cur().kind == Tok::Slash) {
            Op op = cur().kind == Tok::Star ? Op::Mul : Op::Div;
            next();
            unaryExpr();
            emit(op, 0, 0, 0, -1);
        }
    }
    void unaryExpr() {
        if (cur().kind == Tok::Minus) {
            Nest guard(*this);
            next();
            // A negative literal folds to what negating it gives: -32768 is the Long that 32768 is,
            // and -&H8000 the Long 32768.
            if ((cur().kind == Tok::Integer || cur().kind == Tok::Real) && peek().kind != Tok::Caret) {
                Value v = cur().value;
                next();
                if (v.type() == Type::Integer && v.asInteger() == -32768)
                    pushValue(Value::longValue(32768));
                else if (v.type() == Type::Integer)
                    pushValue(Value::integer(int16_t(-v.asInteger())));
                else if (v.type() == Type::Long)
                    pushValue(Value::longValue(-v.asLong()));
                else
                    pushValue(Value::doubleValue(-v.asDouble()));
                powTail();
                return;
            }
            unaryExpr();
            emit(Op::Neg);
            return;
        }
        if (cur().kind == Tok::Plus) {
            Nest guard(*this);
            next();
            unaryExpr();
            return;
        }
        powExpr();
    }
    void powExpr() {
        primary();
        powTail();
    }
    void powTail() {
        while (accept(Tok::Caret)) {
            Nest guard(*this);
            if (cur().kind == Tok::Minus || cur().kind == Tok::Plus) {
                bool neg = cur().kind == Tok::Minus;
                next();
                primary();
                if (neg) emit(Op::Neg);
            } else {
                primary();
            }
            emit(Op::Pow, 0, 0, 0, -1);
        }
    }

    void primary() {
        Nest guard(*this);
        const Token& t = cur();
        switch (t.kind) {
        case Tok::Integer:
        case Tok::Real:
        case Tok::String:
        case Tok::Date:
            pushValue(t.value);
            next();
            return;
        case Tok::LParen: {
            Pending p;
            if (size_t name; parenthesisedName(name, true)) {
                p = parenthesisedHead(name); // (F)(1) is F(1)
            } else {
                next();
                expr();
                expect(Tok::RParen, Error::ExpectedRParen);
                p.kind = Pending::Value;
            }
            chainRest(p, false);
            materialize(p);
            return;
        }
        case Tok::Name:
            switch (t.kw) {
            case Kw::True:
            case Kw::False:
                emit(Op::PushBool, t.kw == Kw::True ? 1 : 0, 0, 0, 1);
                next();
                return;
            case Kw::Empty:
                emit(Op::PushEmpty, 0, 0, 0, 1);
                next();
                return;
            case Kw::Null:
                emit(Op::PushNull, 0, 0, 0, 1);
                next();
                return;
            case Kw::Nothing:
                emit(Op::PushNothing, 0, 0, 0, 1);
                next();
                return;
            case Kw::New: {
                next();
                std::u16string_view n = nameText();
                emit(Op::New, 0, 0, nameIndex(n), 1);
                return;
            }
            default:
                break;
            }
            [[fallthrough]];
        case Tok::WithDot: {
            Pending p = chainHead();
            chainRest(p, false);
            materialize(p);
            return;
        }
        default:
            fail(Error::ExpectedExpression);
        }
    }

    // ---- statements

    bool blockEnd() const {
        if (cur().kind == Tok::End) return true;
        if (cur().kind != Tok::Name) return false;
        switch (cur().kw) {
        case Kw::End:
        case Kw::Else:
        case Kw::ElseIf:
        case Kw::Next:
        case Kw::Loop:
        case Kw::Wend:
        case Kw::Case:
            return true;
        default:
            return false;
        }
    }

    void block(bool top = false) {
        Nest guard(*this);
        while (true) {
            skipSeparators();
            if (cur().kind == Tok::End) return;
            if (blockEnd()) {
                if (top) failStatementStart();
                return;
            }
            toks_->release(pos_); // no statement looks back
            statement();
            if (!endOfStatement()) fail(Error::ExpectedEndOfStatement);
        }
    }

    void statement() {
        const Token& t = cur();
        markStatement(t);
        if (t.kind == Tok::WithDot) {
            assignOrCall(false);
            return;
        }
        if (t.kind != Tok::Name) fail(Error::ExpectedStatement);
        // Option Explicit comes before every other statement, outside procedures.
        if (t.kw == Kw::Option) {
            if (pastOptions_ || inProcedure()) fail(Error::ExpectedStatement);
        } else {
            pastOptions_ = true;
        }
        switch (t.kw) {
        case Kw::Dim:
            next();
            dim(true);
            return;
        case Kw::ReDim:
            next();
            redim();
            return;
        case Kw::Const:
            next();
            constStatement(false);
            return;
        case Kw::Public:
        case Kw::Private:
            visibility();
            return;
        case Kw::Sub:
        case Kw::Function:
            procedure(true, false);
            return;
        case Kw::Class:
            classStatement();
            return;
        case Kw::If:
            ifStatement();
            return;
        case Kw::For:
            forStatement();
            return;
        case Kw::Do:
            doStatement();
            return;
        case Kw::While:
            whileStatement();
            return;
        case Kw::Select:
            selectStatement();
            return;
        case Kw::With:
            withStatement();
            return;
        case Kw::Exit:
            exitStatement();
            return;
        case Kw::Call:
            next();
            callKeyword_ = true;
            assignOrCall(true);
            callKeyword_ = false;
            return;
        case Kw::Set:
            next();
            setStatement();
            return;
        case Kw::Let:
            next();
            assignOrCall(false, true);
            return;
        case Kw::On:
            onError();
            return;
        case Kw::Option:
            next();
            if (!acceptKw(Kw::Explicit)) fail(Error::SyntaxError);
            return;
        case Kw::Erase:
            next();
            do {
                Pending p = chainHead();
                if (p.kind != Pending::Var) fail(Error::ExpectedIdentifier);
                emit(Op::EraseVar, 0, 0, p.var);
            } while (accept(Tok::Comma));
            return;
        case Kw::Stop: {
            // Stop breaks into a debugger; with none attached it does nothing.
            if (endsStatementAt(pos_ + 1)) {
                next();
                return;
            }
            assignOrCall(false);
            return;
        }
        case Kw::Property: // a name like any other, unless it starts a property's declaration
            if (peek().kw == Kw::Get || peek().kw == Kw::Let || peek().kw == Kw::Set)
                fail(Error::MustBeInsideClass);
            assignOrCall(false);
            return;
        case Kw::Me:
            assignOrCall(false);
            return;
        default:
            if (t.reserved) failStatementStart();
            assignOrCall(false);
        }
    }

    // Dim name[(bounds)], ...
    void dim(bool allowArrays) {
        do {
            const Token at = cur();
            std::u16string_view n = nameText();
            std::vector<int32_t> bounds;
            bool isArray = false;
            if (allowArrays && accept(Tok::LParen)) {
                isArray = true;
                if (!accept(Tok::RParen)) {
                    do {
                        if (cur().kind != Tok::Integer) fail(Error::ExpectedIntegerConstant);
                        bounds.push_back(toLong(cur().value));
                        next();
                    } while (accept(Tok::Comma));
                    expect(Tok::RParen, Error::ExpectedRParen);
                }
            }
            declareVariable(n, at, isArray, bounds);
        } while (accept(Tok::Comma));
    }

    void declareVariable(std::u16string_view n, const Token& at, bool isArray,
                         const std::vector<int32_t>& bounds) {
        std::u16string key = lowerCase(n);
        if (class_ && !inProcedure()) {
            if (class_->find(key) >= 0) failAt(Error::NameRedefined, at);
            ClassMember mem;
            mem.name.assign(n);
            mem.field = class_->fieldCount++;
            mem.isPublic = memberPublic_;
            class_->members.push_back(mem);
            class_->index[key] = int(class_->members.size() - 1);
            if (isArray) // Dim a(): the single bound -1 (no bounds would mark the field undeclared)
                class_->fieldArrays.push_back(
                    {mem.field, bounds.empty() ? std::vector<int32_t>{-1} : bounds});
            return;
        }
        if (atGlobalLevel()) {
            // One unit declares a name once; another unit may declare it again.
            if (!unitDims_.insert(key).second || globalConsts_.count(key)) failAt(Error::NameRedefined, at);
            int32_t g = m_.globalSlot(key);
            out_.declaredGlobals.push_back(g);
            if (isArray)
                out_.fixedGlobalArrays.push_back(
                    {g, bounds.empty() ? std::vector<int32_t>{-1} : bounds, statementOffset_, true});
            return;
        }
        if (scope_ && !inProcedure()) {
            // Execute's Dim inside a procedure: a local the procedure names becomes a declared one
            auto known = scope().locals.find(key);
            int32_t v = known != scope().locals.end() ? known->second : outerLocal(key);
            if (v >= 0 && P_->vars[size_t(v)].kind == VarKind::Outer) {
                uint16_t b = 0;
                if (isArray) {
                    P_->declaredBounds.push_back(bounds.empty() ? std::vector<int32_t>{-1} : bounds);
                    b = uint16_t(P_->declaredBounds.size());
                }
                emit(Op::Declare, 0, b, v);
                return;
            }
            if (v >= 0 && P_->vars[size_t(v)].kind == VarKind::OuterDynamic) return; // made before
            if (v < 0 && dynamicLocal(key, &bounds, isArray) >= 0) return; // one the procedure never names
        }
        bool predeclared = predeclared_.erase(key) > 0; // the Dim predeclareDims() saw ahead
        if (!predeclared && scope().locals.count(key) &&
            P_->vars[size_t(scope().locals[key])].kind != VarKind::Name &&
            P_->vars[size_t(scope().locals[key])].kind != VarKind::GlobalChecked && inProcedure())
            failAt(Error::NameRedefined, at);
        int32_t v = declareLocal(n, false);
        if (P_->vars[size_t(v)].kind == VarKind::Global || P_->vars[size_t(v)].kind == VarKind::Field) {
            // Dim inside Execute at global scope: a global
            return;
        }
        if (isArray)
            P_->fixedArrays.push_back({P_->vars[size_t(v)].slot,
                                       bounds.empty() ? std::vector<int32_t>{-1} : bounds, statementOffset_,
                                       true});
    }

    void redim() {
        bool preserve = acceptKw(Kw::Preserve);
        do {
            const Token at = cur();
            std::u16string_view n = nameText();
            std::u16string key = lowerCase(n);
            Pending p;
            if (!scope().locals.count(key) && inProcedure() && !classHasMember(key) &&
                !isDeclaredGlobal(key)) {
                p.kind = Pending::Var;
                p.var = declareLocal(n, false);
            } else {
                if (atGlobalLevel() && !isDeclaredGlobal(key))
                    out_.declaredGlobals.push_back(m_.globalSlot(key));
                p = resolve(n);
            }
            if (p.kind != Pending::Var) failAt(Error::ExpectedIdentifier, at);
            if (P_->vars[size_t(p.var)].kind == VarKind::Outer) emit(Op::Declare, 0, 0, p.var);
            expect(Tok::LParen, Error::ExpectedLParen);
            int dims = 0;
            do {
                expr();
                ++dims;
            } while (accept(Tok::Comma));
            expect(Tok::RParen, Error::ExpectedRParen);
            if (dims > 60) fail(Error::SyntaxError);
            emit(Op::ReDimVar, uint8_t(dims), preserve ? 1 : 0, p.var, -dims);
        } while (accept(Tok::Comma));
    }

    Value literal() {
        bool neg = false;
        if (accept(Tok::Minus))
            neg = true;
        else
            accept(Tok::Plus);
        const Token t = cur();
        Value v;
        switch (t.kind) {
        case Tok::Integer:
        case Tok::Real:
        case Tok::String:
        case Tok::Date:
            v = t.value;
            break;
        case Tok::Name:
            if (t.kw == Kw::True || t.kw == Kw::False)
                v = Value::boolean(t.kw == Kw::True);
            else if (t.kw == Kw::Empty)
                v = Value();
            else if (t.kw == Kw::Null)
                v = Value::null();
            else if (t.kw == Kw::Nothing)
                v = Value::nothing();
            else if (const Value* c = vbConstant(lowerCase(t.text)))
                v = *c;
            else if (auto gc = globalConsts_.find(lowerCase(t.text)); gc != globalConsts_.end())
                v = gc->second;
            else if (auto lc = scope().consts.find(lowerCase(t.text)); lc != scope().consts.end())
                v = lc->second;
            else
                fail(Error::ExpectedLiteral);
            break;
        case Tok::LParen: {
            next();
            Value inner = literal();
            if (cur().kind != Tok::RParen) fail(Error::ExpectedRParen);
            v = inner;
            break;
        }
        default:
            fail(Error::ExpectedLiteral);
        }
        next();
        if (neg) {
            if (v.type() == Type::Integer)
                v = v.asInteger() == -32768 ? Value::longValue(32768)
                                            : Value::integer(int16_t(-v.asInteger()));
            else if (v.type() == Type::Long)
                v = v.asLong() == 32768 ? Value::integer(-32768) : Value::longValue(-v.asLong());
            else if (v.type() == Type::Double)
                v = Value::doubleValue(-v.asDouble());
            else
                fail(Error::ExpectedLiteral);
        }
        return v;
    }

    void constStatement(bool isPublic) {
        (void)isPublic;
        do {
            const Token at = cur();
            std::u16string_view n = nameText();
            expect(Tok::Eq, Error::ExpectedEquals);
            Value v = literal();
            std::u16string key = lowerCase(n);
            if (atGlobalLevel()) {
                int32_t g = m_.globalSlot(key);
                if ((m_.global(g).constant && !m_.global(g).proc) || unitDims_.count(key))
                    failAt(Error::NameRedefined, at);
                out_.constantGlobals.push_back({g, v});
                globalConsts_[key] = v;
            } else {
                if (scope().consts.count(key) || scope().locals.count(key)) failAt(Error::NameRedefined, at);
                scope().consts[key] = v;
            }
        } while (accept(Tok::Comma));
    }

    void visibility() {
        bool isPublic = isKw(Kw::Public);
        next();
        bool isDefault = false;
        if (acceptKw(Kw::Default)) {
            if (!isPublic) fail(Error::DefaultMustBePublic);
            isDefault = true;
        }
        if (isKw(Kw::Sub) || isKw(Kw::Function)) {
            procedure(isPublic, isDefault);
            return;
        }
        if (isKw(Kw::Property)) {
            if (!class_) fail(Error::MustBeInsideClass);
            property(isPublic, isDefault);
            return;
        }
        if (isDefault) fail(Error::DefaultPlacement);
        if (isKw(Kw::Const)) {
            next();
            constStatement(isPublic);
            return;
        }
        if (isKw(Kw::Class) && atGlobalLevel()) {
            classStatement();
            return;
        }
        if (inProcedure()) fail(Error::SyntaxError);
        memberPublic_ = isPublic;
        dim(true);
        memberPublic_ = true;
    }

    struct SavedProc {
        Procedure* P;
        size_t fuseBarrier;
        int depth, maxDepth;
        std::vector<Loop> loops;
        std::vector<uint16_t> withSlots;
        std::vector<ForStub> forStubs;
    };

    Procedure* beginProcedure(std::u16string_view name, ProcKind kind) {
        auto proc = std::make_unique<Procedure>();
        proc->name.assign(name);
        proc->kind = kind;
        proc->unit = unit_;
        proc->firstLine = firstLine_;
        proc->optionExplicit = decl_.optionExplicit;
        proc->owner = class_;
        Procedure* p = proc.get();
        out_.procedures.push_back(std::move(proc));
        saved_.push_back({P_, fuseBarrier_, depth_, maxDepth_, std::move(loops_), std::move(withSlots_),
                          std::move(forStubs_)});
        forStubs_.clear();
        P_ = p;
        fuseBarrier_ = 0;
        depth_ = maxDepth_ = 0;
        loops_.clear();
        withSlots_.clear();
        predeclared_.clear();
        scopes_.emplace_back();
        return p;
    }

    void endProcedure() {
        finish(*P_);
        scopes_.pop_back();
        SavedProc s = std::move(saved_.back());
        saved_.pop_back();
        P_ = s.P;
        fuseBarrier_ = s.fuseBarrier;
        depth_ = s.depth;
        maxDepth_ = s.maxDepth;
        loops_ = std::move(s.loops);
        withSlots_ = std::move(s.withSlots);
        forStubs_ = std::move(s.forStubs);
    }

    void parameters(Procedure* p) {
        if (!accept(Tok::LParen)) return;
        if (accept(Tok::RParen)) return;
        do {
            bool byRef = true;
            if (acceptKw(Kw::ByVal))
                byRef = false;
            else
                acceptKw(Kw::ByRef);
            const Token at = cur();
            std::u16string_view n = nameText();
            if (accept(Tok::LParen)) expect(Tok::RParen, Error::ExpectedRParen);
            std::u16string key = lowerCase(n);
            if (scope().locals.count(key)) failAt(Error::NameRedefined, at);
            declareLocal(n, true);
            p->byRef.push_back(byRef ? 1 : 0);
            p->localNames.push_back(key);
            ++p->paramCount;
            if (p->paramCount > 250) fail(Error::SyntaxError);
        } while (accept(Tok::Comma));
        expect(Tok::RParen, Error::ExpectedRParen);
    }

    void procedureBody(Procedure* p, Kw endKw, Error expectedEnd) {
        // Slot layout: parameters, then the result.
        p->localCount = uint16_t(p->paramCount + 1);
        p->localNames.resize(p->localCount);
        // The procedure's own name inside it stands for the result.
        if (p->kind == ProcKind::Function || p->kind == ProcKind::PropertyGet) {
            VarRef r;
            r.kind = VarKind::Local;
            r.slot = p->paramCount;
            r.name = lowerCase(p->name);
            std::u16string key = r.name;
            int32_t v = addVar(std::move(r));
            scope().locals[key] = v;
        }
        // The first statement may follow the header on its line: Sub P(s) WScript.Echo s : End Sub
        predeclareDims();
        block();
        if (!acceptKw(Kw::End)) fail(Error::ExpectedEnd);
        if (!acceptKw(endKw)) fail(expectedEnd);
    }

    // A Dim anywhere in a procedure declares its local for the whole procedure, the uses before it
    // included: the names are declared before the body is compiled.
    void predeclareDims() {
        int parens = 0;
        bool inDim = false, expectName = false, runsExecute = false;
        for (size_t k = pos_; tok(k).kind != Tok::End; ++k) {
            const Token& t = tok(k);
            if (t.kind == Tok::Name && t.kw == Kw::End) {
                Kw what = tok(k + 1).kw;
                if (what == Kw::Sub || what == Kw::Function || what == Kw::Property) break;
            }
            if (t.kind == Tok::Name && !t.reserved && equalsNoCase(t.text, u"execute")) runsExecute = true;
            if (t.kind == Tok::Newline || t.kind == Tok::Colon) {
                inDim = false;
                continue;
            }
            if (t.kind == Tok::Name && t.kw == Kw::Dim) {
                inDim = expectName = true;
                parens = 0;
                continue;
            }
            if (!inDim) continue;
            if (t.kind == Tok::LParen) {
                ++parens;
            } else if (t.kind == Tok::RParen) {
                --parens;
            } else if (t.kind == Tok::Comma && parens == 0) {
                expectName = true;
            } else if (t.kind == Tok::Name && expectName && parens == 0) {
                expectName = false;
                std::u16string key = lowerCase(t.text);
                if (t.reserved || scope().locals.count(key)) continue;
                declareLocal(t.text, false);
                predeclared_.insert(std::move(key));
            }
        }
        if (runsExecute) P_->dynamicSlot = hidden(); // for the locals its Dims make (DynamicLocals)
    }

    void procedure(bool isPublic, bool isDefault) {
        if (inProcedure()) fail(Error::SyntaxError);
        if (mode_ != CompileMode::Program) fail(Error::SyntaxError);
        bool isFunction = isKw(Kw::Function);
        next();
        const Token at = cur();
        std::u16string_view n = nameText();
        Procedure* p = beginProcedure(n, isFunction ? ProcKind::Function : ProcKind::Sub);
        p->isPublic = isPublic;
        parameters(p);
        procedureBody(p, isFunction ? Kw::Function : Kw::Sub,
                      isFunction ? Error::ExpectedFunction : Error::ExpectedSub);
        endProcedure();
        std::u16string key = lowerCase(n);
        if (class_) {
            if (class_->find(key) >= 0) failAt(Error::NameRedefined, at);
            ClassMember mem;
            mem.name.assign(n);
            mem.method = p;
            mem.isPublic = isPublic;
            class_->members.push_back(mem);
            class_->index[key] = int(class_->members.size() - 1);
            if (isDefault) {
                if (class_->defaultMember >= 0) failAt(Error::MultipleDefaults, at);
                class_->defaultMember = int(class_->members.size() - 1);
            }
            if (key == u"class_initialize" || key == u"class_terminate") {
                if (p->paramCount) failAt(Error::InitTerminateArgs, at);
                (key == u"class_initialize" ? class_->initialize : class_->terminate) = p;
            }
            return;
        }
        if (isDefault) failAt(Error::DefaultPlacement, at);
        out_.procedureGlobals.push_back({m_.globalSlot(key), p});
    }

    void property(bool isPublic, bool isDefault) {
        next(); // Property
        ProcKind kind;
        if (acceptKw(Kw::Get))
            kind = ProcKind::PropertyGet;
        else if (acceptKw(Kw::Let))
            kind = ProcKind::PropertyLet;
        else if (acceptKw(Kw::Set))
            kind = ProcKind::PropertySet;
        else
            fail(Error::ExpectedLetSetGet);
        const Token at = cur();
        std::u16string_view n = nameText();
        Procedure* p = beginProcedure(n, kind);
        p->isPublic = isPublic;
        parameters(p);
        if (kind != ProcKind::PropertyGet && p->paramCount == 0) failAt(Error::PropertyNeedsArgument, at);
        procedureBody(p, Kw::Property, Error::ExpectedProperty);
        endProcedure();
        std::u16string key = lowerCase(n);
        int idx = class_->find(key);
        if (idx < 0) {
            ClassMember mem;
            mem.name.assign(n);
            mem.isPublic = isPublic;
            class_->members.push_back(mem);
            idx = int(class_->members.size() - 1);
            class_->index[key] = idx;
        }
        ClassMember& mem = class_->members[size_t(idx)];
        if (mem.field >= 0 || mem.method) failAt(Error::NameRedefined, at);
        Procedure*& slot = kind == ProcKind::PropertyGet   ? mem.get
                           : kind == ProcKind::PropertyLet ? mem.let
                                                           : mem.set;
        if (slot) failAt(Error::NameRedefined, at);
        slot = p;
        if (isDefault) {
            if (kind != ProcKind::PropertyGet) failAt(Error::DefaultOnlyPropertyGet, at);
            if (class_->defaultMember >= 0) failAt(Error::MultipleDefaults, at);
            class_->defaultMember = idx;
        }
    }

    void classStatement() {
        if (!atGlobalLevel() || class_) fail(Error::SyntaxError);
        next();
        const Token at = cur();
        std::u16string_view n = nameText();
        auto cls = std::make_unique<ClassInfo>();
        cls->name.assign(n);
        class_ = cls.get();
        out_.classes.push_back(std::move(cls));
        out_.classGlobals.push_back({m_.globalSlot(lowerCase(n)), class_});
        (void)at;
        expectEndOfStatement();
        while (true) {
            skipSeparators();
            if (isKw(Kw::End)) break;
            if (cur().kind == Tok::End) fail(Error::ExpectedEnd);
            markStatement(cur());
            if (isKw(Kw::Public) || isKw(Kw::Private)) {
                visibility();
            } else if (isKw(Kw::Dim)) {
                next();
                dim(true);
            } else if (isKw(Kw::Sub) || isKw(Kw::Function)) {
                procedure(true, false);
            } else if (isKw(Kw::Property)) {
                property(true, false);
            } else if (isKw(Kw::Const)) {
                next();
                constStatement(false);
            } else {
                fail(Error::ExpectedStatement);
            }
            expectEndOfStatement();
        }
        next(); // End
        expectKw(Kw::Class, Error::ExpectedClass);
        class_ = nullptr;
    }

    // x(i)(j) = v: an element of an element of a variable, assigned in place.
    bool nestedAssignment(const Pending& p, bool isSet) {
        if (p.kind != Pending::Var || cur().kind != Tok::LParen || selfResult(p.var)) return false;
        size_t k = pos_;
        int groups = 0;
        while (tok(k).kind == Tok::LParen) {
            for (int depth = 0;; ++k) {
                Tok t = tok(k).kind;
                if (t == Tok::LParen)
                    ++depth;
                else if (t == Tok::RParen && --depth == 0)
                    break;
                else if (t == Tok::Newline || t == Tok::End)
                    return false;
            }
            ++k;
            ++groups;
        }
        if (groups < 2 || tok(k).kind != Tok::Eq) return false;
        std::vector<int> counts;
        int total = 0;
        while (accept(Tok::LParen)) {
            int n = 0;
            if (!accept(Tok::RParen)) {
                do {
                    expr();
                    ++n;
                } while (accept(Tok::Comma));
                expect(Tok::RParen, Error::ExpectedRParen);
            }
            if (n > 60 || counts.size() >= 60) fail(Error::SyntaxError);
            counts.push_back(n);
            total += n;
        }
        expect(Tok::Eq, Error::ExpectedEquals);
        expr();
        emit(Op::StoreNestedVar, uint8_t(counts.size()), isSet ? 1 : 0, p.var, -total - 1);
        for (int n : counts)
            emit(Op::Nop, 0, 0, n);
        return true;
    }

    // Either an assignment (lhs = expr) or a call statement.
    void assignOrCall(bool afterCall, bool afterLet = false) {
        const Token& start = cur();
        Pending p = chainHead();
        if (!afterCall && nestedAssignment(p, false)) return;
        // x = x & ... : append in place
        if (p.kind == Pending::Var && cur().kind == Tok::Eq && !afterCall &&
            (appendForm(p) || accumulateForm(p))) {
            return;
        }
        chainRest(p, !afterCall);
        if (cur().kind == Tok::Eq && !afterCall) {
            next();
            assignTo(p, false, start);
            return;
        }
        if (afterLet) fail(Error::ExpectedEquals);
        // A call statement.
        if (!endOfStatement()) {
            if (p.parens) fail(Error::ExpectedEndOfStatement);
            if (p.kind == Pending::Value) fail(Error::ExpectedStatement);
            bool refs = p.kind != Pending::Builtin;
            copyBacks_.emplace_back();
            int n = 0;
            while (true) {
                if (cur().kind == Tok::Comma) {
                    emit(Op::PushConst, 0, 0, constant(Value::error(DISP_E_PARAMNOTFOUND)), 1);
                } else {
                    argument(refs, false);
                }
                ++n;
                if (n > 250) fail(Error::SyntaxError);
                if (!accept(Tok::Comma)) break;
                if (endOfStatement()) fail(Error::ExpectedExpression);
            }
            p.argc = n;
            p.copyBacks = std::move(copyBacks_.back());
            copyBacks_.pop_back();
        } else if (p.parens && !afterCall && p.argc > 1) {
            failAt(Error::ParenthesesOnSubCall, start);
        }
        switch (p.kind) {
        case Pending::Var:
            emit(Op::CallVar, uint8_t(p.argc), 0, p.var, -p.argc);
            break;
        case Pending::Member:
            nameObject(emit(Op::CallMember, uint8_t(p.argc), 0, p.name, -p.argc - 1), p);
            break;
        case Pending::Builtin:
            emit(Op::CallBuiltin, uint8_t(p.argc), 0, p.builtin, -p.argc);
            break;
        case Pending::Value:
            if (!p.parens) fail(Error::ExpectedStatement);
            emit(Op::CallIndex, uint8_t(p.argc), 0, 0, -p.argc);
            emit(Op::Pop, 0, 0, 0, -1);
            break;
        case Pending::None:
            fail(Error::ExpectedStatement);
        }
        emitCopyBacks(p.copyBacks);
    }

    // Whether evaluating the tokens after "x = x op" could see x change half-way: they name x
    // again, or (for anything but a plain local) they call something that might reach it.
    bool restMayObserve(const Pending& p, size_t from) const {
        bool local = P_->vars[size_t(p.var)].kind == VarKind::Local;
        for (size_t k = from;; ++k) {
            const Token& t = tok(k);
            if (endsStatement(t, k)) break;
            if (t.kind == Tok::Name && sameName(t.text, p.text)) return true;
            if (!local && (t.kind == Tok::Dot || t.kind == Tok::WithDot ||
                           (t.kind == Tok::Name && tok(k + 1).kind == Tok::LParen &&
                            builtinIndex(lowerCase(t.text)) < 0)))
                return true;
        }
        return false;
    }

    // Recognises "x = x + term" and "x = x - term", where term holds nothing of the same or lower
    // precedence at its top level: the sum then goes straight into the variable.
    bool accumulateForm(const Pending& p) {
        if (peek().kind != Tok::Name || !sameName(peek().text, p.text)) return false;
        Tok op = peek(2).kind;
        if (op != Tok::Plus && op != Tok::Minus) return false;
        if (restMayObserve(p, pos_ + 3)) return false;
        int parens = 0;
        for (size_t k = pos_ + 3;; ++k) {
            const Token& t = tok(k);
            if (t.kind == Tok::LParen)
                ++parens;
            else if (t.kind == Tok::RParen)
                --parens;
            if (parens < 0) return false;
            if (endsStatement(t, k)) break;
            if (parens == 0) {
                switch (t.kind) {
                case Tok::Plus:
                case Tok::Minus:
                    if (k == pos_ + 3) break; // a sign
                    return false;
                case Tok::Amp:
                case Tok::Eq:
                case Tok::Ne:
                case Tok::Lt:
                case Tok::Le:
                case Tok::Gt:
                case Tok::Ge:
                    return false;
                case Tok::Name:
                    if (t.kw == Kw::Is || t.kw == Kw::Not || t.kw == Kw::And || t.kw == Kw::Or ||
                        t.kw == Kw::Xor || t.kw == Kw::Eqv || t.kw == Kw::Imp)
                        return false;
                    break;
                default:
                    break;
                }
            }
        }
        next(); // =
        next(); // x
        next(); // + or -
        modExpr();
        emit(Op::AddToVar, op == Tok::Minus ? 1 : 0, 0, p.var, -1);
        return true;
    }

    // Recognises "x = x & a & b ..." with nothing of lower precedence than & at the top level.
    bool appendForm(const Pending& p) {
        if (peek().kind != Tok::Name || !sameName(peek().text, p.text) || peek(2).kind != Tok::Amp)
            return false;
        if (restMayObserve(p, pos_ + 3)) return false;
        int parens = 0;
        for (size_t k = pos_ + 3;; ++k) {
            const Token& t = tok(k);
            if (t.kind == Tok::LParen)
                ++parens;
            else if (t.kind == Tok::RParen)
                --parens;
            if (parens < 0) return false;
            if (endsStatement(t, k)) break;
            if (parens == 0) {
                switch (t.kind) {
                case Tok::Eq:
                case Tok::Ne:
                case Tok::Lt:
                case Tok::Le:
                case Tok::Gt:
                case Tok::Ge:
                    return false;
                case Tok::Name:
                    if (t.kw == Kw::Is || t.kw == Kw::Not || t.kw == Kw::And || t.kw == Kw::Or ||
                        t.kw == Kw::Xor || t.kw == Kw::Eqv || t.kw == Kw::Imp)
                        return false;
                    break;
                default:
                    break;
                }
            }
        }
        next(); // =
        next(); // x
        while (accept(Tok::Amp)) {
            addExpr();
            emit(Op::AppendVar, 0, 0, p.var, -1);
        }
        return true;
    }

    void assignTo(Pending& p, bool isSet, const Token& at) {
        switch (p.kind) {
        case Pending::Var: {
            const VarRef& r = P_->vars[size_t(p.var)];
            expr();
            if (p.parens) {
                emit(Op::StoreIndexVar, uint8_t(p.argc), isSet ? 1 : 0, p.var, -p.argc - 1);
            } else if (isSet) {
                emit(Op::SetVar, 0, 0, p.var, -1);
            } else {
                (void)r;
                storeVar(p.var);
            }
            return;
        }
        case Pending::Member:
            expr();
            nameObject(emit(Op::StoreMember, uint8_t(p.argc), isSet ? 1 : 0, p.name, -p.argc - 2), p);
            return;
        case Pending::Value:
            if (p.parens) { // (expr)(i) = v : the default member of an object
                expr();
                emit(Op::StoreMember, uint8_t(p.argc), isSet ? 1 : 0, -1, -p.argc - 2);
                return;
            }
            if (p.constant) { // a run-time error, which On Error Resume Next can pass over
                expr();
                emit(Op::Raise, 0, uint16_t(nameIndex(p.text) + 1), int32_t(Error::IllegalAssignmentVar), -2);
                return;
            }
            failAt(Error::IllegalAssignment, at);
        default:
            failAt(Error::IllegalAssignment, at);
        }
    }

    void setStatement() {
        const Token start = cur();
        Pending p = chainHead();
        if (nestedAssignment(p, true)) return;
        chainRest(p, false);
        expect(Tok::Eq, Error::ExpectedEquals);
        assignTo(p, true, start);
    }

    void ifStatement() {
        next();
        expr();
        expectKw(Kw::Then, Error::ExpectedThen);
        if (cur().kind != Tok::Newline && cur().kind != Tok::End) {
            singleLineIf();
            return;
        }
        size_t jf = emit(Op::JumpFalse, 0, 0, 0, -1);
        std::vector<size_t> ends;
        block();
        while (true) {
            if (isKw(Kw::ElseIf)) {
                markStatement(cur());
                next();
                ends.push_back(emit(Op::Jump));
                patch(jf, here());
                expr();
                expectKw(Kw::Then, Error::ExpectedThen);
                jf = emit(Op::JumpFalse, 0, 0, 0, -1);
                if (cur().kind != Tok::Newline && cur().kind != Tok::Colon) {
                    // ElseIf ... Then statement on the same line
                    statement();
                }
                block();
                continue;
            }
            if (isKw(Kw::Else)) {
                markStatement(cur()); // the branch's end: Resume Next after its last statement comes here
                next();
                ends.push_back(emit(Op::Jump));
                patch(jf, here());
                jf = SIZE_MAX;
                block();
            }
            break;
        }
        if (!acceptKw(Kw::End)) fail(Error::ExpectedEnd);
        expectKw(Kw::If, Error::ExpectedIf);
        if (jf != SIZE_MAX) patch(jf, here());
        for (size_t e : ends)
            patch(e, here());
    }

    // The statements of one branch of a one-line If; answers whether an End If closed the whole If
    // (If a Then x = 1 End If : y = 2 runs y = 2 after the If).
    bool singleLineStatements() {
        while (true) {
            if (cur().kind == Tok::Newline || cur().kind == Tok::End || isKw(Kw::Else)) return false;
            if (accept(Tok::Colon)) continue;
            if (isKw(Kw::End)) {
                if (peek().kw != Kw::If) return false; // End Sub and the like close what holds the If
                next();
                next();
                return true;
            }
            statement();
            if (!endOfStatement()) fail(Error::ExpectedEndOfStatement);
        }
    }

    void singleLineIf() {
        bool saved = singleLineIf_;
        singleLineIf_ = true;
        size_t jf = emit(Op::JumpFalse, 0, 0, 0, -1);
        bool closed = singleLineStatements();
        if (!closed && isKw(Kw::Else)) {
            markStatement(cur()); // where the Then branch ends: Resume Next never goes on into Else
            next();
            size_t end = emit(Op::Jump);
            patch(jf, here());
            if (cur().kind != Tok::Newline && cur().kind != Tok::End) markStatement(cur());
            singleLineStatements();
            patch(end, here());
        } else {
            patch(jf, here());
        }
        singleLineIf_ = saved;
    }

    // The loop variable of For and For Each.
    int32_t loopVariable(bool& isLocal) {
        const Token at = cur();
        std::u16string_view n = nameText();
        Pending p = resolve(n);
        if (p.kind != Pending::Var) failAt(Error::InvalidForVariable, at);
        isLocal = P_->vars[size_t(p.var)].kind == VarKind::Local;
        return p.var;
    }

    void forStatement() {
        next();
        if (acceptKw(Kw::Each)) {
            forEach();
            return;
        }
        bool local = false;
        size_t headerStart = P_->code.size();
        int32_t var = loopVariable(local);
        expect(Tok::Eq, Error::ExpectedEquals);
        // The counter is assigned once start, limit and step are all known: a header that fails
        // leaves it as it was.
        expr();
        expectKw(Kw::To, Error::ExpectedTo);
        uint16_t h = hidden(2);
        expr();
        emit(Op::StoreLocal, 1, h, 0, -1);
        if (acceptKw(Kw::Step)) {
            expr();
        } else {
            emit(Op::PushInt, 0, 0, 1, 1);
        }
        emit(Op::StoreLocal, 1, uint16_t(h + 1), 0, -1);
        emit(Op::ForPrep, 0, h);
        storeVar(var);
        loops_.push_back({Loop::For, {}});
        size_t exitJump;
        size_t bodyStart;
        size_t testAt = here();
        loadVar(var);
        exitJump = emit(Op::ForTest, 0, h, 0, -1);
        bodyStart = here();
        // After an error in the header or in the test, Resume Next runs the body once through a
        // stub that marks the loop as not started, and its Next raises 92: no error makes it loop.
        P_->headerExits.push_back({uint32_t(headerStart), uint32_t(bodyStart), 0});
        forStubs_.push_back({P_->headerExits.size() - 1, uint16_t(h + 1), bodyStart});
        expectEndOfStatement();
        block();
        if (!isKw(Kw::Next)) fail(Error::ExpectedNext);
        markStatement(cur());
        next(); // the language's Next takes no counter: "Next i" is a compile error
        if (local) {
            emit(Op::ForLocal, 0, P_->vars[size_t(var)].slot, int32_t(bodyStart));
            emit(Op::Nop, 0, h);
        } else if (P_->vars[size_t(var)].kind == VarKind::Global) {
            emit(Op::ForGlobal, 0, 0, P_->vars[size_t(var)].global);
            emit(Op::Nop, 0, h, int32_t(bodyStart));
        } else {
            loadVar(var);
            emit(Op::ForIncr, 0, h);
            storeVar(var);
            emit(Op::Interrupt);
            emit(Op::Jump, 0, 0, int32_t(testAt));
        }
        patch(exitJump, here());
        for (size_t e : loops_.back().exits)
            patch(e, here());
        loops_.pop_back();
    }

    void forEach() {
        bool local = false;
        int32_t var = loopVariable(local);
        expectKw(Kw::In, Error::ExpectedIn);
        expr();
        uint16_t h = hidden();
        size_t prep = emit(Op::ForEachPrep, 0, h, 0, -1);
        loops_.push_back({Loop::For, {}});
        size_t top = here();
        size_t exitJump = emit(Op::ForEachNext, 0, h, 0, 1);
        storeVar(var, true);
        expectEndOfStatement();
        block();
        if (!isKw(Kw::Next)) fail(Error::ExpectedNext);
        markStatement(cur());
        next();
        emit(Op::Interrupt);
        emit(Op::Jump, 0, 0, int32_t(top));
        patch(exitJump, here());
        patch(prep, here());
        for (size_t e : loops_.back().exits)
            patch(e, here());
        emit(Op::PushEmpty, 0, 0, 0, 1); // drop the enumerator
        emit(Op::StoreLocal, 1, h, 0, -1);
        loops_.pop_back();
    }

    void doStatement() {
        next();
        loops_.push_back({Loop::Do, {}});
        size_t top = here();
        size_t exitJump = SIZE_MAX;
        if (isKw(Kw::While) || isKw(Kw::Until)) {
            bool until = isKw(Kw::Until);
            next();
            expr();
            exitJump = emit(until ? Op::JumpTrue : Op::JumpFalse, 0, 0, 0, -1);
        }
        expectEndOfStatement();
        block();
        if (!isKw(Kw::Loop)) fail(Error::ExpectedLoop);
        markStatement(cur());
        next();
        if (isKw(Kw::While) || isKw(Kw::Until)) {
            if (exitJump != SIZE_MAX) fail(Error::ExpectedEndOfStatement);
            bool until = isKw(Kw::Until);
            next();
            expr();
            emit(Op::Interrupt);
            emit(until ? Op::JumpFalse : Op::JumpTrue, 0, 0, int32_t(top), -1);
        } else {
            emit(Op::Interrupt);
            emit(Op::Jump, 0, 0, int32_t(top));
        }
        if (exitJump != SIZE_MAX) patch(exitJump, here());
        for (size_t e : loops_.back().exits)
            patch(e, here());
        loops_.pop_back();
    }

    void whileStatement() {
        next();
        size_t top = here();
        expr();
        size_t exitJump = emit(Op::JumpFalse, 0, 0, 0, -1);
        expectEndOfStatement();
        loops_.push_back({Loop::While, {}});
        block();
        if (!isKw(Kw::Wend)) fail(Error::ExpectedWend);
        markStatement(cur()); // Resume Next after the body's last statement goes on with the loop
        next();
        emit(Op::Interrupt);
        emit(Op::Jump, 0, 0, int32_t(top));
        patch(exitJump, here());
        loops_.pop_back();
    }

    void selectStatement() {
        size_t headerStart = P_->code.size();
        next();
        expectKw(Kw::Case, Error::ExpectedCase);
        uint16_t h = hidden();
        expr();
        emit(Op::StoreLocal, 1, h, 0, -1);
        // a failed header runs none of the cases
        P_->headerExits.push_back({uint32_t(headerStart), uint32_t(P_->code.size()), 0});
        size_t exitIndex = P_->headerExits.size() - 1;
        expectEndOfStatement();
        skipSeparators();
        std::vector<size_t> ends;
        bool sawElse = false;
        while (isKw(Kw::Case)) {
            markStatement(cur());
            next();
            if (acceptKw(Kw::Else)) {
                sawElse = true;
                block();
                break;
            }
            std::vector<size_t> hits;
            do {
                emit(Op::LoadLocal, 0, h, 0, 1);
                expr();
                emit(Op::Eq, 0, 0, 0, -1);
                hits.push_back(emit(Op::JumpTrue, 0, 0, 0, -1));
            } while (accept(Tok::Comma));
            size_t miss = emit(Op::Jump);
            for (size_t x : hits)
                patch(x, here());
            block();
            markStatement(cur()); // the case's end: Resume Next never goes on into the next case
            ends.push_back(emit(Op::Jump));
            patch(miss, here());
        }
        (void)sawElse;
        if (!acceptKw(Kw::End)) fail(Error::ExpectedEnd);
        expectKw(Kw::Select, Error::ExpectedSelect);
        for (size_t e : ends)
            patch(e, here());
        P_->headerExits[exitIndex].target = uint32_t(here());
    }

    void withStatement() {
        next();
        expr();
        emit(Op::RequireObject);
        uint16_t h = hidden();
        emit(Op::StoreLocal, 1, h, 0, -1);
        withSlots_.push_back(h);
        expectEndOfStatement();
        block();
        if (!acceptKw(Kw::End)) fail(Error::ExpectedEnd);
        expectKw(Kw::With, Error::ExpectedWith);
        withSlots_.pop_back();
        emit(Op::PushEmpty, 0, 0, 0, 1);
        emit(Op::StoreLocal, 1, h, 0, -1);
    }

    void exitStatement() {
        next();
        auto exitLoop = [&](Loop::Kind k) {
            for (auto it = loops_.rbegin(); it != loops_.rend(); ++it) {
                if (it->kind == k) {
                    it->exits.push_back(emit(Op::Jump));
                    next();
                    return;
                }
            }
            fail(Error::InvalidExit);
        };
        if (isKw(Kw::For)) {
            exitLoop(Loop::For);
            return;
        }
        if (isKw(Kw::Do)) {
            exitLoop(Loop::Do);
            return;
        }
        ProcKind k = P_->kind;
        bool ok = (isKw(Kw::Sub) && k == ProcKind::Sub) || (isKw(Kw::Function) && k == ProcKind::Function) ||
                  (isKw(Kw::Property) &&
                   (k == ProcKind::PropertyGet || k == ProcKind::PropertyLet || k == ProcKind::PropertySet));
        if (!ok || !inProcedure()) fail(Error::InvalidExit);
        next();
        emit(Op::Ret, 1);
    }

    void onError() {
        next();
        if (!acceptKw(Kw::Error)) fail(Error::SyntaxError);
        if (acceptKw(Kw::Resume)) {
            if (!acceptKw(Kw::Next)) fail(Error::SyntaxError);
            emit(Op::OnErrorResume);
            return;
        }
        if (acceptKw(Kw::GoTo)) {
            if (cur().kind != Tok::Integer || toLong(cur().value) != 0) fail(Error::SyntaxError);
            next();
            emit(Op::OnErrorGoto0);
            return;
        }
        fail(Error::SyntaxError);
    }

    // ---- the prescan

    // Reads the whole text once before compiling: the names of procedures, classes and the
    // globals Dim, Public, Private and ReDim declare at the top level, Option Explicit, and every
    // lexical error, which must come before any syntax error. Only the statements that start with
    // one of those words, and an End anywhere (End Sub, End Class close a declaration), are read
    // as tokens; the lexer passes over the rest.
    void prescan() {
        constexpr uint64_t kDeclaring = Lexer::bit(Kw::Option) | Lexer::bit(Kw::Public) |
                                        Lexer::bit(Kw::Private) | Lexer::bit(Kw::Default) |
                                        Lexer::bit(Kw::Class) | Lexer::bit(Kw::Sub) | Lexer::bit(Kw::Function) |
                                        Lexer::bit(Kw::Property) | Lexer::bit(Kw::Dim) | Lexer::bit(Kw::Const) |
                                        Lexer::bit(Kw::ReDim);
        int depthProc = 0;
        std::u16string currentClass;
        Lexer lexer(unit_->text, firstLine_, false); // names and keywords only
        // The rest of a statement the lexer stopped in, up to the token that ends it.
        std::vector<Token> toks;
        while (true) {
            Tok skipped = lexer.skipStatement(kDeclaring, Lexer::bit(Kw::End));
            if (skipped == Tok::End) break;
            if (skipped != Tok::Name) continue;
            toks.clear();
            do {
                lexer.next(toks.emplace_back());
            } while (toks.back().kind != Tok::Newline && toks.back().kind != Tok::Colon &&
                     toks.back().kind != Tok::End);
            // The lexer stops in a statement's middle only before an End, so a statement that
            // does not start with End starts here. Nothing looks past the token that ends it.
            auto word = [&](size_t k) -> const Token& { return toks[std::min(k, toks.size() - 1)]; };
            if (toks[0].kind == Tok::Name && toks[0].kw != Kw::End) declarations(toks, depthProc, currentClass);
            for (size_t i = 0; i + 1 < toks.size(); ++i) {
                if (toks[i].kind == Tok::Name && toks[i].kw == Kw::End) { // also after a statement on the line
                    Kw k = word(i + 1).kw;
                    if (k == Kw::Sub || k == Kw::Function || k == Kw::Property)
                        depthProc = 0;
                    else if (k == Kw::Class)
                        currentClass.clear();
                }
            }
            if (toks.back().kind == Tok::End) break;
        }
        if (mode_ != CompileMode::Program) decl_.globals.clear(); // Execute and Eval declare nothing ahead
        decl_.optionExplicit = decl_.optionExplicit || (scope_ && scope_->optionExplicit);
        scopes_.emplace_back();
    }

    // What a statement that starts with a name declares; toks ends with the token that ends it.
    void declarations(const std::vector<Token>& toks, int& depthProc, std::u16string& currentClass) {
        auto word = [&](size_t k) -> const Token& { return toks[std::min(k, toks.size() - 1)]; };
        const Token& t = toks[0];
        size_t j = 0;
        if (t.kw == Kw::Option && word(1).kw == Kw::Explicit) {
            decl_.optionExplicit = true;
            return;
        }
        if (t.kw == Kw::Public || t.kw == Kw::Private) ++j;
        if (word(j).kw == Kw::Default) ++j;
        Kw k = word(j).kw;
        if (k == Kw::Class && depthProc == 0) {
            if (word(j + 1).kind == Tok::Name) {
                currentClass = lowerCase(word(j + 1).text);
                decl_.globals.insert(currentClass);
                decl_.classMembers[currentClass];
            }
            return;
        }
        bool declaresProperty = k == Kw::Property && (word(j + 1).kw == Kw::Get || word(j + 1).kw == Kw::Let ||
                                                      word(j + 1).kw == Kw::Set);
        if (k == Kw::Sub || k == Kw::Function || declaresProperty) {
            size_t n = j + 1;
            if (k == Kw::Property) ++n;
            if (word(n).kind == Tok::Name) {
                std::u16string key = lowerCase(word(n).text);
                if (!currentClass.empty())
                    decl_.classMembers[currentClass].insert(key);
                else if (depthProc == 0) {
                    decl_.globals.insert(key);
                    declaredProcs_.insert(key);
                }
            }
            depthProc = 1;
            return;
        }
        if (depthProc) return;
        if (k == Kw::Dim || k == Kw::Const || k == Kw::ReDim || j != 0) {
            size_t n = (k == Kw::Dim || k == Kw::Const || k == Kw::ReDim) ? j + 1 : j;
            if (word(n).kw == Kw::Preserve) ++n;
            int parens = 0;
            bool expectName = true;
            for (; n + 1 < toks.size(); ++n) {
                const Token& w = toks[n];
                if (w.kind == Tok::LParen)
                    ++parens;
                else if (w.kind == Tok::RParen)
                    --parens;
                else if (w.kind == Tok::Comma && parens == 0)
                    expectName = true;
                else if (w.kind == Tok::Name && expectName && parens == 0) {
                    std::u16string key = lowerCase(w.text);
                    if (!currentClass.empty())
                        decl_.classMembers[currentClass].insert(key);
                    else if (k != Kw::Const)
                        decl_.globals.insert(key);
                    expectName = false;
                }
            }
        }
    }

    Machine& m_;
    CompileMode mode_;
    const Procedure* scope_;
    Frame* scopeFrame_; // the running frame of scope_, if any
    int firstLine_;
    std::shared_ptr<SourceUnit> unit_;
    mutable std::optional<TokenWindow> toks_;
    size_t pos_ = 0;
    const Token* cur_ = nullptr;
    CompiledUnit out_;
    Procedure* P_ = nullptr;
    size_t fuseBarrier_ = 0; // the last position here() answered
    // Where the statement being compiled starts.
    uint32_t statementOffset_ = 0;
    ClassInfo* class_ = nullptr;
    std::vector<ProcScope> scopes_;
    std::vector<SavedProc> saved_;
    std::vector<Loop> loops_;
    std::vector<uint16_t> withSlots_;
    std::vector<ForStub> forStubs_;                // of the procedure being compiled
    std::vector<std::vector<CopyBack>> copyBacks_; // one list per argument list being read
    std::unordered_map<std::u16string, Value> globalConsts_;
    std::unordered_set<std::u16string> unitDims_; // the globals this unit's Dim, Public and Private declare
    std::unordered_set<std::u16string> declaredProcs_;
    std::unordered_set<std::u16string> predeclared_; // locals declared ahead of their Dim
    Declarations decl_;
    bool pastOptions_ = false; // a statement other than Option Explicit has been read
    int depth_ = 0, maxDepth_ = 0;
    int nesting_ = 0;
    bool singleLineIf_ = false;
    bool callKeyword_ = false;
    bool memberPublic_ = true;
};

} // namespace

SourcePosition SourceUnit::position(uint32_t offset, int firstLine) const {
    SourcePosition at{firstLine, 1, 0};
    size_t& lineStart = at.lineStart;
    size_t end = std::min<size_t>(offset, text.size());
    for (size_t i = 0; i < end; ++i) {
        char16_t c = text[i];
        if (c != u'\r' && c != u'\n') continue;
        if (c == u'\r' && i + 1 < end && text[i + 1] == u'\n') ++i;
        ++at.line;
        lineStart = i + 1;
    }
    at.column = int(end - lineStart) + 1;
    return at;
}

std::u16string SourceUnit::lineText(int line, int firstLine) const {
    int n = line - firstLine;
    if (n < 0) return {};
    size_t i = 0;
    for (int k = 0; k < n; ++k) {
        size_t nl = text.find_first_of(u"\r\n", i);
        if (nl == std::u16string::npos) return {};
        if (text[nl] == u'\r' && nl + 1 < text.size() && text[nl + 1] == u'\n') ++nl;
        i = nl + 1;
    }
    return lineTextFrom(i);
}

std::u16string SourceUnit::lineTextFrom(size_t i) const {
    size_t end = text.find_first_of(u"\r\n", i);
    std::u16string out = text.substr(i, end == std::u16string::npos ? std::u16string::npos : end - i);
    while (!out.empty() && (out.back() == u' ' || out.back() == u'\t'))
        out.pop_back();
    size_t lead = out.find_first_not_of(u" \t");
    return lead == std::u16string::npos ? std::u16string() : out.substr(lead);
}

int ClassInfo::find(std::u16string_view name) const {
    auto it = index.find(lowerCase(name));
    return it == index.end() ? -1 : it->second;
}

CompiledUnit compile(Machine& machine, std::u16string text, CompileMode mode, const Procedure* scope,
                     int firstLine, Frame* scopeFrame) {
    return Compiler(machine, std::move(text), mode, scope, firstLine, scopeFrame).run();
}

} // namespace vbscript
