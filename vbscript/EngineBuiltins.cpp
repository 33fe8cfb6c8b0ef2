// The built-ins that belong to the engine itself (dynamic code, arrays, type questions, MsgBox and
// InputBox, CreateObject, the Err object) and the tables that join them with the library's.
#include "vbscript/Builtins.h"
#include "vbscript/Engine.h"
#include "vbscript/Machine.h"

#include <mutex>
#include <unordered_map>

#if __has_include("vbscript/lib/Library.def")
// Implements built-ins that need the running engine and joins them with the library's in one set
// of tables. Each built-in takes the Context and its arguments; those that need the Machine reach
// it through machineOf, and MsgBox and InputBox go to the Engine's callbacks. Library.def is
// included three times with different macros: to declare the functions, to fill the tables, and to
// run the initializers. builtinIndex turns a name into a position, which is valid for builtins()
// and builtinResultRequired alike. When Library.def is absent, only the engine's own entries
// remain.
#define VBSCRIPT_HAVE_LIBRARY 1
#endif

namespace vbscript {

#ifdef VBSCRIPT_HAVE_LIBRARY
namespace lib {
// First pass over the list: each entry becomes a declaration in namespace lib. Each pass must
// define all four macros and undefine them afterwards, or the next pass would clash.
#define VB_FUNCTION(name, lo, hi, fn) Value fn(Context&, std::span<Value>);
#define VB_PROGID(name, fn) Value fn();
#define VB_CLASS(name, fn) Value fn();
#define VB_INIT(fn) void fn();
#include "vbscript/lib/Library.def"
#undef VB_FUNCTION
#undef VB_PROGID
#undef VB_CLASS
#undef VB_INIT
} // namespace lib
#endif

namespace {

// An unchecked downcast: it holds only while the Context handed to a built-in is a Machine.
Machine& machineOf(Context& c) {
    return static_cast<Machine&>(c);
}

// An argument left out becomes an empty string, so callers need no separate case for it.
std::u16string textArg(std::span<Value> args, size_t i) {
    return hasArg(args, i) ? toString(args[i]) : std::u16string();
}

// Compiles one expression and answers its value. Passing false rather than true separates it from
// the host's eval, which works in the global scope. Reading a[0] unchecked relies on the minimum
// of 1 argument in kEngineBuiltins.
Value fnEval(Context& c, std::span<Value> a) {
    return machineOf(c).runDynamic(toString(a[0]), CompileMode::Expression, false);
}

// Statements mode accepts no procedure or class definitions, unlike ExecuteGlobal. The value of
// runDynamic is dropped and the script gets Empty.
Value fnExecute(Context& c, std::span<Value> a) {
    machineOf(c).runDynamic(toString(a[0]), CompileMode::Statements, false);
    return Value();
}

// Uses the same mode and global flag as Engine::executeStatement, so definitions in the text are
// allowed and land in the global scope.
Value fnExecuteGlobal(Context& c, std::span<Value> a) {
    machineOf(c).runDynamic(toString(a[0]), CompileMode::Program, true);
    return Value();
}

// What GetRef answers: calling its default member calls the procedure.
class ProcedureRef final : public Object {
public:
    // Shares ownership of the Machine's alive flag, so the flag can still be read after the
    // Machine is gone.
    ProcedureRef(Machine& m, const Procedure* p) : machine_(m), proc_(p), alive_(m.alive) {}
    std::u16string typeName() const override { return u"Object"; }
    // No name is known here; the procedure can be reached only through the default member.
    DispId memberId(std::u16string_view) override { return kUnknownMember; }
    // Calls the procedure with a null Me. The alive flag must be tested before anything else,
    // since machine_ and proc_ may dangle once the engine is destroyed; the script then gets error
    // 424. Assigning to the reference, or using any other member, gives 438.
    Value invoke(DispId id, Invoke kind, std::span<Value> args) override {
        if (!*alive_) raise(Error::ObjectRequired); // the engine that made it is gone
        if (id != kDefaultMember || kind == Invoke::Let || kind == Invoke::Set) raise(Error::NoSuchMember);
        return machine_.callProcedure(proc_, nullptr, args);
    }
    bool takesReferences() const override { return true; }

private:
    Machine& machine_;
    // Not owned; valid only while the flag in alive_ is true.
    const Procedure* proc_;
    std::shared_ptr<bool> alive_;
};

// Binds to the procedure found now, not to its name, so giving the name a new procedure later does
// not change an existing reference. An unknown name, or a global that is no procedure, gives error
// 5.
Value fnGetRef(Context& c, std::span<Value> a) {
    Machine& m = machineOf(c);
    std::u16string name = toString(a[0]);
    int32_t g = m.findGlobal(name);
    if (g < 0 || !m.global(g).proc) raise(Error::InvalidCall);
    return Value::object(new ProcedureRef(m, m.global(g).proc));
}

Value fnIsObject(Context&, std::span<Value> a) {
    return Value::boolean(a[0].isObject());
}
Value fnIsArray(Context&, std::span<Value> a) {
    return Value::boolean(a[0].isArray());
}

Value fnTypeName(Context&, std::span<Value> a) {
    const Value& v = a[0];
    switch (v.type()) {
    case Type::Empty:
        return Value::string(u"Empty");
    case Type::Null:
        return Value::string(u"Null");
    case Type::Integer:
        return Value::string(u"Integer");
    case Type::Long:
        return Value::string(u"Long");
    case Type::Single:
        return Value::string(u"Single");
    case Type::Double:
        return Value::string(u"Double");
    case Type::Currency:
        return Value::string(u"Currency");
    case Type::Date:
        return Value::string(u"Date");
    case Type::String:
        return Value::string(u"String");
    case Type::Boolean:
        return Value::string(u"Boolean");
    case Type::Byte:
        return Value::string(u"Byte");
    case Type::Error:
        return Value::string(u"Error");
    case Type::Array:
        return Value::string(u"Variant()");
    case Type::Object:
        // An object Value can hold a null pointer, which is Nothing; otherwise the object names
        // its own type.
        return Value::string(v.asObject() ? v.asObject()->typeName() : u"Nothing");
    default:
        return Value::string(u"Unknown");
    }
}

// An object is described by its default value, so one whose default member yields a String reports
// the type of a String. When the default member is missing or fails with a script error, the
// answer is 9, the number of vbObject. Nothing has no member to ask and skips that branch.
Value fnVarType(Context&, std::span<Value> a) {
    const Value& v = a[0];
    if (v.isObject() && v.asObject()) {
        try {
            Value d = defaultValue(v);
            return Value::integer(int16_t(d.type()));
        } catch (const ScriptError&) {
            return Value::integer(9);
        }
    }
    return Value::integer(int16_t(uint16_t(v.type())));
}

Value fnArray(Context&, std::span<Value> a) {
    std::vector<Value> items(a.begin(), a.end());
    return Value::array(Array::vector(std::move(items)));
}

// Shared by UBound and LBound. Nothing is refused with 91 before its default member would be asked
// for. The dimension is 1-based for the script and 0-based for the Array: UBound(a, 2) asks for
// ubound(1), and on a one-dimensional array it gives error 9.
Value bound(std::span<Value> a, bool upper) {
    if (a[0].isNothing()) raise(Error::ObjectNotSet);
    // an object's default member: 438 without one, 450 when it needs an argument
    Value v = a[0].isObject() ? defaultValue(a[0]) : a[0];
    if (!v.isArray()) raise(Error::TypeMismatch);
    // Borrowed from v, which has to stay in scope: the array may come from a default member and
    // have no other owner.
    Array* arr = v.asArray();
    int32_t dim = a.size() > 1 && hasArg(a, 1) ? toLong(a[1]) : 1;
    if (dim < 1 || size_t(dim) > arr->rank()) raise(Error::SubscriptOutOfRange);
    return Value::longValue(upper ? arr->ubound(size_t(dim - 1)) : arr->lbound(size_t(dim - 1)));
}

Value fnUBound(Context&, std::span<Value> a) {
    return bound(a, true);
}
Value fnLBound(Context&, std::span<Value> a) {
    return bound(a, false);
}

// The UI check comes first, so a forbidden MsgBox gives error 70 even when its arguments are bad.
// Up to five arguments are accepted, but only prompt, buttons and title are read. With no callback
// the answer stays 1, vbOK.
Value fnMsgBox(Context& c, std::span<Value> a) {
    Engine& e = c.engine();
    if (!e.allowUI) raise(Error::PermissionDenied);
    std::u16string prompt = toString(a[0]);
    int buttons = hasArg(a, 1) ? toLong(a[1]) : 0;
    std::u16string title = textArg(a, 2);
    int answer = 1;
    // The request only holds views of prompt and title, so a callback that keeps the texts must
    // copy them.
    if (e.onMessageBox) answer = e.onMessageBox(MessageBoxRequest{prompt, buttons, title});
    return Value::integer(int16_t(answer));
}

Value fnInputBox(Context& c, std::span<Value> a) {
    Engine& e = c.engine();
    if (!e.allowUI) raise(Error::PermissionDenied);
    std::u16string prompt = toString(a[0]);
    std::u16string title = textArg(a, 1);
    std::u16string def = textArg(a, 2);
    std::u16string answer;
    // The answer counts only when the callback returns true; text it wrote before returning false
    // is dropped. With no callback the result is the same as for Cancel.
    if (e.onInputBox && e.onInputBox(InputBoxRequest{prompt, title, def}, answer))
        return Value::string(answer);
    return Value::string(u"");
}

// Searches the library's ProgIDs without regard to case and hands the new object to the Machine.
// No match gives 429 with the name as detail. The optional second argument is accepted but not
// read.
Value fnCreateObject(Context& c, std::span<Value> a) {
    std::u16string name = toString(a[0]);
    for (const ProgId& p : progIds())
        if (equalsNoCase(p.name, name)) return machineOf(c).adoptLibraryObject(p.create());
    raise(Error::CantCreateObject, name);
}

// GetObject(, class) or GetObject("", class) makes a new object of the class, as no instance is
// running to be handed over; a file or moniker (winmgmts:, a document) names nothing here (432).
Value fnGetObject(Context& c, std::span<Value> a) {
    std::u16string path = textArg(a, 0);
    if (!path.empty()) raise(Error::AutomationNameNotFound, path);
    if (!hasArg(a, 1)) raise(Error::AutomationNameNotFound);
    // Only the class name is passed on, as a list of one, so fnCreateObject sees the same
    // arguments as a plain CreateObject call.
    std::vector<Value> name{a[1]};
    return fnCreateObject(c, name);
}

Value fnErr(Context& c, std::span<Value>) {
    return machineOf(c).errValue();
}

// Name, fewest and most arguments, function. The functions read their required arguments without
// checking, so the minimum must match what they use.
const Builtin kEngineBuiltins[] = {
    {u"Eval", 1, 1, fnEval},
    {u"Execute", 1, 1, fnExecute},
    {u"ExecuteGlobal", 1, 1, fnExecuteGlobal},
    {u"GetRef", 1, 1, fnGetRef},
    {u"IsObject", 1, 1, fnIsObject},
    {u"IsArray", 1, 1, fnIsArray},
    {u"TypeName", 1, 1, fnTypeName},
    {u"VarType", 1, 1, fnVarType},
    {u"Array", 0, 255, fnArray},
    {u"UBound", 1, 2, fnUBound},
    {u"LBound", 1, 2, fnLBound},
    {u"MsgBox", 1, 5, fnMsgBox},
    {u"InputBox", 1, 7, fnInputBox},
    {u"CreateObject", 1, 2, fnCreateObject},
    {u"GetObject", 0, 2, fnGetObject},
    {u"Err", 0, 0, fnErr},
};

struct Tables {
    std::vector<Builtin> functions;
    std::vector<ProgId> progIds;
    std::vector<ProgId> classes;
    // From lower-cased name to position in functions.
    std::unordered_map<std::u16string, int32_t> index;
    std::vector<bool> resultRequired; // kept beside the entries, which stay 32 bytes for the calls
};

// Builds everything once, on the first call, and never changes it, so the spans and indexes given
// out stay valid for the life of the process.
const Tables& tables() {
    static const Tables t = [] {
        Tables t;
        for (const Builtin& b : kEngineBuiltins)
            t.functions.push_back(b);
#ifdef VBSCRIPT_HAVE_LIBRARY
// Second pass: the macro turns the bare name into a UTF-16 literal, so Foo becomes u"Foo". ProgIDs
// are already quoted in the list and only get the u"" prefix.
#define VB_FUNCTION(name, lo, hi, fn) t.functions.push_back({u## #name, lo, hi, lib::fn});
#define VB_PROGID(name, fn) t.progIds.push_back({u"" name, lib::fn});
#define VB_CLASS(name, fn) t.classes.push_back({u## #name, lib::fn});
#define VB_INIT(fn)
#include "vbscript/lib/Library.def"
#undef VB_FUNCTION
#undef VB_PROGID
#undef VB_CLASS
#undef VB_INIT
#endif
        // The engine's entries were added first, so they win over a library function of the same
        // name. Positions follow that order: Eval is 0, Err is 15, and the library starts at 16.
        for (size_t i = 0; i < t.functions.size(); ++i)
            t.index.emplace(lowerCase(t.functions[i].name), int32_t(i)); // first entry wins
        // Sized only after all functions are in, so that one index serves both vectors.
        t.resultRequired.assign(t.functions.size(), false);
        // The names must be lower case, as the index keys are. A name that is not in the index, as
        // when the library is absent, is passed over.
        for (std::u16string_view name :
             {u"cbool", u"cbyte", u"ccur", u"cdate", u"cdbl", u"cint", u"clng", u"csng", u"cstr"})
            if (auto it = t.index.find(std::u16string(name)); it != t.index.end())
                t.resultRequired[size_t(it->second)] = true;
        return t;
    }();
    return t;
}

} // namespace

std::span<const Builtin> builtins() {
    return tables().functions;
}
std::span<const ProgId> progIds() {
    return tables().progIds;
}
std::span<const ProgId> builtinClasses() {
    return tables().classes;
}
// The index is not checked: it must be below builtins().size(), so the -1 of builtinIndex has to
// be ruled out first.
bool builtinResultRequired(size_t index) {
    return tables().resultRequired[index];
}

// Answers -1 for a name that is no built-in; case does not matter.
int32_t builtinIndex(std::u16string_view name) {
    const Tables& t = tables();
    auto it = t.index.find(lowerCase(name));
    return it == t.index.end() ? -1 : it->second;
}

// Third pass: only the VB_INIT entries produce code. call_once makes later engines skip it, also
// when they are created on other threads; if an initializer throws, the next call tries again.
void initializeLibrary() {
    static std::once_flag once;
    std::call_once(once, [] {
#ifdef VBSCRIPT_HAVE_LIBRARY
#define VB_FUNCTION(name, lo, hi, fn)
#define VB_PROGID(name, fn)
#define VB_CLASS(name, fn)
#define VB_INIT(fn) lib::fn();
#include "vbscript/lib/Library.def"
#undef VB_FUNCTION
#undef VB_PROGID
#undef VB_CLASS
#undef VB_INIT
#endif
    });
}

} // namespace vbscript
