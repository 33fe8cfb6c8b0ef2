// Splits script text into tokens. Names and keywords are case-insensitive; a keyword is a name
// token with its keyword code set, so the parser can accept the words that VBScript allows as
// names in some places (Error, Step, Property, ...).
#pragma once

#include "vbscript/Errors.h"
#include "vbscript/Value.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vbscript {

enum class Tok : uint8_t {
    End,
    Newline, // end of a line
    Colon,   // ':' between statements
    Name,
    Integer, // value in number (Integer or Long by size)
    Real,
    String,
    Date,
    LParen,
    RParen,
    Comma,
    Dot,     // '.' directly after a name, ')' or another member: member access
    WithDot, // '.' at the start of an operand: a member of the With object
    Plus,
    Minus,
    Star,
    Slash,
    Backslash,
    Caret,
    Amp,
    Eq,
    Ne,
    Lt,
    Le,
    Gt,
    Ge,
};

#define VBSCRIPT_KEYWORDS(X)                                                                                 \
    X(And, true)                                                                                             \
    X(ByRef, true)                                                                                           \
    X(ByVal, true)                                                                                           \
    X(Call, true)                                                                                            \
    X(Case, true)                                                                                            \
    X(Class, true) X(Const, true) X(Default, false) X(Dim, true) X(Do, true) X(Each, true) X(Else, true)     \
        X(ElseIf, true) X(Empty, true) X(End, true) X(Eqv, true) X(Erase, true) X(Error, false)              \
            X(Exit, true) X(Explicit, false) X(False, true) X(For, true) X(Function, true) X(Get, false)     \
                X(GoTo, true) X(If, true) X(Imp, true) X(In, true) X(Is, true) X(Let, true) X(Loop, true)    \
                    X(Me, true) X(Mod, true) X(New, true) X(Next, true) X(Not, true) X(Nothing, true)        \
                        X(Null, true) X(On, true) X(Option, true) X(Or, true) X(Preserve, false)             \
                            X(Private, true) X(Property, false) X(Public, true) X(ReDim, true) X(Rem, true)  \
                                X(Resume, true) X(Select, true) X(Set, true) X(Step, false) X(Stop, false)   \
                                    X(Sub, true) X(Then, true) X(To, true) X(True, true) X(Until, true)      \
                                        X(Wend, true) X(While, true) X(With, true) X(Xor, true)

enum class Kw : uint8_t {
    None,
#define VBSCRIPT_KW_ENUM(name, reserved) name,
    VBSCRIPT_KEYWORDS(VBSCRIPT_KW_ENUM)
#undef VBSCRIPT_KW_ENUM
};

struct Token {
    Tok kind = Tok::End;
    Kw kw = Kw::None;
    bool reserved = false; // a keyword that cannot be a name
    bool spaceBefore = false;
    uint32_t offset = 0; // where the token starts in the text
    int line = 1;
    int column = 1;
    std::u16string_view text; // the name as written (names only)
    Value value;              // literals
};

// Reads the text one token at a time, so that a long script never exists as a whole token list:
// the compiler keeps only the tokens of the statement it is reading. After the last token, next()
// gives End again. A lexical error raises a compile error (ScriptError with line and column set).
// With values false, literals are scanned but their values are not built (the compiler's first
// look at a unit needs only names and keywords).
class Lexer {
public:
    explicit Lexer(std::u16string_view source, int firstLine = 1, bool values = true)
        : s_(source), line_(firstLine), values_(values) {}
    void next(Token& t); // t is overwritten whole
    // For a first look at the text that wants the tokens of a few statements only: reads on from
    // a statement's start as next() would, with the same lexical errors at the same places, but
    // without making tokens. Stops before a name whose keyword is in anywhere, or in first when
    // the name begins the statement, and answers Tok::Name; else it reads the statement's end and
    // answers Tok::Newline, Tok::Colon or Tok::End. Bit k of a mask stands for Kw(k) (see bit()).
    Tok skipStatement(uint64_t first, uint64_t anywhere);
    static constexpr uint64_t bit(Kw k) { return uint64_t(1) << unsigned(k); }

private:
    void rare(Token& t);
    bool atStatementStart() const;
    bool numberStart() const;
    bool radixStart() const;
    void newline();
    bool skipBlanks();
    bool moreBlanks();
    bool continuation();
    void skipComment();
    bool name(Token& t);
    void number(Token& t);
    void radix(Token& t);
    void string(Token& t);
    void date(Token& t);
    void symbol(Token& t);
    [[noreturn]] void fail(Error e, int column);

    std::u16string_view s_;
    size_t i_ = 0;
    int line_;
    size_t lineStart_ = 0;
    bool values_;
    bool continued_ = false; // the blanks before the current token hold a line continuation
    // the token before, for what depends on it: Rem at a statement's start, '.' after a name
    bool first_ = true;
    Tok lastKind_ = Tok::End;
    Kw lastKw_ = Kw::None;
};

} // namespace vbscript
