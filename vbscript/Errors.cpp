// The error table's lookups and the raise path.
#include "vbscript/Errors.h"

#include "platform/com/Com.h"

namespace vbscript {

namespace {

// Turns the error lists of the header into a searchable table and builds each ScriptError from it.
// Every raise form ends in a throw; they differ in how much the caller supplies and how much comes
// from the table. The table's compile flag selects the default source text. errorFromHResult works
// the other way, from a COM failure code to a script error number. Line and column are not set
// here and stay 0.
struct Entry {
    int32_t number;
    std::u16string_view text;
    bool compile;
};

// Joining u"" with the narrow text makes one UTF-16 literal. The name is ignored here; the Error
// enum uses it.
#define VBSCRIPT_RUNTIME_ENTRY(number, name, text) {number, u"" text, false},
#define VBSCRIPT_COMPILE_ENTRY(number, name, text) {number, u"" text, true},
// Both lists form one array. Lookups go by number, as texts can repeat: "Out of memory" is both 7
// and 1001.
constexpr Entry kErrors[] = {VBSCRIPT_RUNTIME_ERRORS(VBSCRIPT_RUNTIME_ENTRY)
                                 VBSCRIPT_COMPILE_ERRORS(VBSCRIPT_COMPILE_ENTRY)};
#undef VBSCRIPT_RUNTIME_ENTRY
#undef VBSCRIPT_COMPILE_ENTRY

// Answers null for a number outside the table, which is normal for numbers a script chooses
// itself.
const Entry* find(int32_t number) {
    for (const Entry& e : kErrors)
        if (e.number == number) return &e;
    return nullptr;
}

} // namespace

// The view points at a string literal, so it never expires.
std::u16string_view errorText(int32_t number) {
    const Entry* e = find(number);
    return e ? e->text : std::u16string_view{};
}

// An unknown number counts as run-time, which gives it the run-time source in raise.
bool isCompileError(int32_t number) {
    const Entry* e = find(number);
    return e && e->compile;
}

// Codes of the form 0x800Annnn carry the script number in their low 16 bits: 0x800A01B6 gives 438.
// That number is passed on even if the table lacks it. Other codes are looked up in kPairs, and 0
// means no match.
int32_t errorFromHResult(uint32_t hr) {
    if ((hr & 0xFFFF0000u) == 0x800A0000u) return int32_t(hr & 0xFFFF);
    struct Pair {
        HRESULT hr;
        Error error;
    };
    static constexpr Pair kPairs[] = {
        {DISP_E_MEMBERNOTFOUND, Error::NoSuchMember},
        {DISP_E_UNKNOWNNAME, Error::NoSuchMember},
        {DISP_E_TYPEMISMATCH, Error::TypeMismatch},
        {DISP_E_BADPARAMCOUNT, Error::WrongArgumentCount},
        {DISP_E_PARAMNOTOPTIONAL, Error::ArgumentNotOptional},
        {DISP_E_OVERFLOW, Error::Overflow},
        {DISP_E_BADINDEX, Error::SubscriptOutOfRange},
        {DISP_E_NOTACOLLECTION, Error::NotACollection},
        {DISP_E_DIVBYZERO, Error::DivisionByZero},
        {E_INVALIDARG, Error::InvalidCall},
        {E_NOTIMPL, Error::ActionNotSupported},
        {E_NOINTERFACE, Error::NoAutomation},
        {E_OUTOFMEMORY, Error::OutOfMemory},
        {DISP_E_NONAMEDARGS, Error::NoNamedArguments},
    };
    for (const Pair& p : kPairs)
        if (uint32_t(p.hr) == hr) return int32_t(p.error);
    return 0;
}

// what() is a fixed text; the real message is in description. In the initializers the name in
// parentheses is the parameter, not the member.
ScriptError::ScriptError(int32_t number, std::u16string description, std::u16string source)
    : std::runtime_error("script error"), number(number), description(std::move(description)),
      source(std::move(source)) {}

void raise(Error e) {
    int32_t n = static_cast<int32_t>(e);
    throw ScriptError(n, std::u16string(errorText(n)),
                      std::u16string(isCompileError(n) ? kCompileSource : kRuntimeSource));
}

// Without a detail this is the bare description; with one it reads like "Class not defined:
// 'Foo'".
std::u16string ScriptError::reported() const {
    if (detail.empty()) return description;
    return description + u": '" + detail + u"'";
}

void raise(Error e, std::u16string_view detail) {
    int32_t n = static_cast<int32_t>(e);
    ScriptError error(n, std::u16string(errorText(n)),
                      std::u16string(isCompileError(n) ? kCompileSource : kRuntimeSource));
    // Kept apart from the description, so that Err.Description stays the standard text.
    error.detail = detail;
    throw error;
}

// Fills in only what the caller left empty. Number 1002 with both empty becomes "Syntax error"
// with the compile source; number 1000 is not in the table, so its description stays empty and its
// source is the run-time one.
void raise(int32_t number, std::u16string description, std::u16string source) {
    if (description.empty()) description = std::u16string(errorText(number));
    if (source.empty()) source = std::u16string(isCompileError(number) ? kCompileSource : kRuntimeSource);
    throw ScriptError(number, std::move(description), std::move(source));
}

} // namespace vbscript
