// The tokenizer: one pass over the text, producing every token with its line and column.
#include "vbscript/Lexer.h"

#include "vbscript/Errors.h"
#include "vbscript/Regional.h"

#include <array>
#include <cmath>
#include <iterator>

namespace vbscript {

namespace {

struct KeywordEntry {
    std::u16string_view name;
    Kw kw;
    bool reserved;
};

#define VBSCRIPT_KW_ENTRY(name, reserved) {u## #name, Kw::name, reserved},
constexpr KeywordEntry kKeywords[] = {VBSCRIPT_KEYWORDS(VBSCRIPT_KW_ENTRY)};
#undef VBSCRIPT_KW_ENTRY

// Where each letter's keywords start in kKeywords, which is in alphabetical order.
struct KeywordRuns {
    uint8_t begin[27];
};
constexpr KeywordRuns kRuns = [] {
    KeywordRuns r{};
    size_t k = 0;
    for (int letter = 0; letter < 26; ++letter) {
        r.begin[letter] = uint8_t(k);
        while (k < std::size(kKeywords) && (kKeywords[k].name[0] | 0x20) == u'a' + letter)
            ++k;
    }
    r.begin[26] = uint8_t(k);
    return r;
}();
static_assert(kRuns.begin[26] == std::size(kKeywords), "kKeywords must be in alphabetical order");
static_assert(std::size(kKeywords) < 64, "a keyword mask has a bit for each keyword");

// name holds name characters only. Keywords are ASCII letters, and no other character folds to
// one, so (c | 0x20) compares a name's character with a keyword's regardless of case: it leaves
// digits, '_' and the characters from 0xC0 up apart from every letter.
const KeywordEntry* keywordOf(std::u16string_view name) {
    size_t n = name.size();
    unsigned letter = unsigned(name[0] | 0x20) - u'a';
    if (letter >= 26) return nullptr;
    for (unsigned k = kRuns.begin[letter]; k < kRuns.begin[letter + 1]; ++k) {
        const KeywordEntry& e = kKeywords[k];
        if (e.name.size() != n) continue;
        size_t c = 1;
        while (c < n && (name[c] | 0x20) == (e.name[c] | 0x20))
            ++c;
        if (c == n) return &e;
    }
    return nullptr;
}

// The length test is inline: a name of one letter, or of more than eight, needs no call.
[[gnu::always_inline]] inline const KeywordEntry* keyword(std::u16string_view name) {
    return name.size() >= 2 && name.size() <= 8 ? keywordOf(name) : nullptr;
}

bool isNameStart(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
           (c >= 0xC0 && c != 0xD7 && c != 0xF7 && c < 0xFFFE);
}

// Two properties of the characters below 0x80, looked up instead of tested.
enum : uint8_t {
    kInName = 1,     // a letter, a digit or '_'
    kMaybeBlank = 2, // a blank or the '_' of a line continuation
};
constexpr auto kFlags = [] {
    std::array<uint8_t, 128> r{};
    for (char16_t c = u'a'; c <= u'z'; ++c)
        r[c] = r[c - 32] = kInName;
    for (char16_t c = u'0'; c <= u'9'; ++c)
        r[c] = kInName;
    r[u'_'] = kInName | kMaybeBlank;
    r[u' '] = r[u'\t'] = r[0] = kMaybeBlank;
    return r;
}();

bool isNameChar(char16_t c) {
    return c < 0x80 ? (kFlags[c] & kInName) != 0 : isNameStart(c);
}

bool maybeBlank(char16_t c) {
    return c < 0x80 ? (kFlags[c] & kMaybeBlank) != 0 : c == 0xA0 || c == 0xFEFF;
}

// Where the name that starts at i ends.
[[gnu::always_inline]] inline size_t nameEnd(std::u16string_view s, size_t i) {
    size_t n = s.size();
    while (i < n && isNameChar(s[i]))
        ++i;
    return i;
}

bool isDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

bool isHexDigit(char16_t c) {
    return isDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// What a character starts, as far as one look at it tells.
enum class Starts : uint8_t {
    Other,   // blanks and the rest: next() looks further
    Name,    // a letter
    Digit,   // a number
    Symbol,  // a token of its own, always: ( ) , + - * / \ ^ :
    Compare, // = < >, alone or with the next character
    LineEnd, // \r or \n
};

constexpr std::u16string_view kSymbolChars = u"(),+-*/\\^:";
constexpr Tok kSymbolToks[] = {Tok::LParen, Tok::RParen, Tok::Comma, Tok::Plus,  Tok::Minus,
                               Tok::Star,   Tok::Slash,  Tok::Backslash, Tok::Caret, Tok::Colon};
static_assert(std::size(kSymbolToks) == kSymbolChars.size());

constexpr auto kStarts = [] {
    std::array<Starts, 128> r{};
    for (char16_t c = u'a'; c <= u'z'; ++c)
        r[c] = r[c - 32] = Starts::Name;
    for (char16_t c = u'0'; c <= u'9'; ++c)
        r[c] = Starts::Digit;
    for (char16_t c : kSymbolChars)
        r[c] = Starts::Symbol;
    r[u'='] = r[u'<'] = r[u'>'] = Starts::Compare;
    r[u'\r'] = r[u'\n'] = Starts::LineEnd;
    return r;
}();

constexpr auto kSymbols = [] {
    std::array<Tok, 128> r{};
    for (size_t k = 0; k < kSymbolChars.size(); ++k)
        r[kSymbolChars[k]] = kSymbolToks[k];
    return r;
}();

Starts starts(char16_t c) {
    if (c < 0x80) return kStarts[c];
    return isNameStart(c) ? Starts::Name : Starts::Other;
}

} // namespace

// Skips blanks and line continuations; answers whether anything was skipped. Spaces are passed
// over here; the other blanks and '_' need moreBlanks().
[[gnu::always_inline]] inline bool Lexer::skipBlanks() {
    continued_ = false;
    size_t i = i_, n = s_.size();
    while (i < n && s_[i] == u' ')
        ++i;
    bool skipped = i != i_;
    i_ = i;
    if (i < n && maybeBlank(s_[i])) skipped |= moreBlanks();
    return skipped;
}

void Lexer::next(Token& t) {
    while (true) {
        bool space = skipBlanks();
        t.kw = Kw::None;
        t.reserved = false;
        t.text = {};
        if (t.value.type() != Type::Empty) t.value = Value();
        t.spaceBefore = space;
        t.line = line_;
        t.column = int(i_ - lineStart_) + 1;
        t.offset = uint32_t(i_);
        if (i_ >= s_.size()) {
            t.kind = Tok::End;
            return;
        }
        char16_t c = s_[i_];
        switch (starts(c)) {
        case Starts::Name:
            if (!name(t)) continue; // Rem comment
            break;
        case Starts::Digit:
            number(t);
            break;
        case Starts::Symbol:
            ++i_;
            t.kind = kSymbols[c];
            break;
        case Starts::Compare:
            symbol(t);
            break;
        case Starts::LineEnd:
            newline();
            t.kind = Tok::Newline;
            break;
        case Starts::Other:
            if (c == u'\'') {
                skipComment();
                continue;
            }
            rare(t);
            break;
        }
        first_ = false;
        lastKind_ = t.kind;
        lastKw_ = t.kw;
        return;
    }
}

// The tokens that start with a character of Starts::Other.
void Lexer::rare(Token& t) {
    char16_t c = s_[i_];
    if (c == u'[')
        name(t);
    else if (numberStart())
        number(t);
    else if (radixStart())
        radix(t);
    else if (c == u'"')
        string(t);
    else if (c == u'#')
        date(t);
    else
        symbol(t);
}

// Works on a copy of the position and of what it keeps of the token before, and stores them back
// where it calls the scanners of next() and where it leaves.
Tok Lexer::skipStatement(uint64_t first, uint64_t anywhere) {
    uint64_t stop = first | anywhere;
    const size_t n = s_.size();
    size_t i = i_;
    bool skipped = false; // a token was passed over: the one kind and kw describe
    Tok kind = Tok::End;
    Kw kw = Kw::None;
    bool atStart = atStatementStart(); // where Rem starts a comment
    auto store = [&] {
        i_ = i;
        if (!skipped) return;
        first_ = false;
        lastKind_ = kind;
        lastKw_ = kw;
    };
    // A token that only the full scanners read (numbers past the short ones, rare symbols), from
    // where i_ stands; the skip goes on after it.
    auto scanned = [&](size_t start, void (Lexer::*scan)(Token&)) {
        Token t;
        t.column = int(start - lineStart_) + 1;
        (this->*scan)(t);
        i = i_;
        return t.kind;
    };
    while (true) {
        while (i < n && s_[i] == u' ')
            ++i;
        if (i < n && maybeBlank(s_[i])) {
            i_ = i;
            moreBlanks();
            i = i_;
        }
        if (i >= n) {
            store();
            return Tok::End;
        }
        size_t start = i;
        char16_t c = s_[i];
        switch (starts(c)) {
        case Starts::Name: { // as name() reads a word
            i = nameEnd(s_, i + 1);
            std::u16string_view text = s_.substr(start, i - start);
            if (text.size() > 255) fail(Error::IdentifierTooLong, int(start - lineStart_) + 1);
            kw = Kw::None;
            if (const KeywordEntry* k = keyword(text)) {
                if (k->kw == Kw::Rem && atStart) {
                    i_ = i;
                    skipComment();
                    i = i_;
                    continue;
                }
                if (stop & bit(k->kw)) {
                    i = start;
                    store();
                    return Tok::Name;
                }
                kw = k->kw;
            }
            kind = Tok::Name;
            break;
        }
        case Starts::Digit: {
            // A short decimal integer, the usual number, is passed over here; number() reads the rest.
            ++i;
            while (i < n && isDigit(s_[i]))
                ++i;
            char16_t after = i < n ? s_[i] : 0;
            kind = Tok::Integer;
            if (i - start > 9 || after == u'.' || after == u'e' || after == u'E' || after == u'#') {
                i_ = start;
                kind = scanned(start, &Lexer::number);
            }
            break;
        }
        case Starts::Symbol:
            ++i;
            kind = kSymbols[c];
            break;
        case Starts::Compare:
            // The second character of <= and the like comes round as a token of its own, which
            // makes no difference: what later tokens depend on is only whether the last one was a
            // name (and which keyword), a ')' or a statement's end.
            ++i;
            kind = Tok::Eq;
            break;
        case Starts::LineEnd:
            store();
            newline();
            i = i_;
            kind = Tok::Newline;
            break;
        case Starts::Other: {
            store();
            if (c == u'\'') {
                skipComment();
                i = i_;
                continue;
            }
            kind = scanned(start, &Lexer::rare);
            break;
        }
        }
        if (kind != Tok::Name) kw = Kw::None;
        skipped = true;
        if (kind == Tok::Newline || kind == Tok::Colon) {
            store();
            return kind;
        }
        atStart = kind == Tok::Name && (kw == Kw::Then || kw == Kw::Else);
        stop = anywhere;
    }
}

[[noreturn]] void Lexer::fail(Error e, int column) {
    ScriptError err(static_cast<int32_t>(e), std::u16string(errorText(e)), std::u16string(kCompileSource));
    err.line = line_;
    err.column = column;
    throw err;
}

bool Lexer::atStatementStart() const {
    return first_ || lastKind_ == Tok::Newline || lastKind_ == Tok::Colon ||
           (lastKind_ == Tok::Name && (lastKw_ == Kw::Then || lastKw_ == Kw::Else));
}

bool Lexer::numberStart() const {
    char16_t c = s_[i_];
    return isDigit(c) || (c == u'.' && i_ + 1 < s_.size() && isDigit(s_[i_ + 1]));
}

bool Lexer::radixStart() const {
    return s_[i_] == u'&' && i_ + 1 < s_.size() && (foldCase(s_[i_ + 1]) == u'h' || foldCase(s_[i_ + 1]) == u'o') &&
           i_ + 2 < s_.size() && isHexDigit(s_[i_ + 2]);
}

void Lexer::newline() {
    if (s_[i_] == u'\r' && i_ + 1 < s_.size() && s_[i_ + 1] == u'\n') ++i_;
    ++i_;
    ++line_;
    lineStart_ = i_;
}

bool Lexer::moreBlanks() {
    size_t start = i_;
    while (i_ < s_.size()) {
        char16_t c = s_[i_];
        if (c == u' ' || c == u'\t' || c == 0xA0 || c == 0xFEFF || c == 0) {
            ++i_;
        } else if (c == u'_' && continuation()) {
            continue;
        } else {
            break;
        }
    }
    return i_ != start;
}

// A '_' followed by blanks and a line end joins the next line to this one.
bool Lexer::continuation() {
    size_t j = i_ + 1;
    while (j < s_.size() && (s_[j] == u' ' || s_[j] == u'\t'))
        ++j;
    if (j < s_.size() && s_[j] != u'\r' && s_[j] != u'\n') return false;
    i_ = j;
    if (i_ < s_.size()) newline();
    continued_ = true;
    return true;
}

void Lexer::skipComment() {
    while (i_ < s_.size() && s_[i_] != u'\n' && s_[i_] != u'\r')
        ++i_;
}

bool Lexer::name(Token& t) {
    size_t start = i_;
    if (s_[i_] == u'[') {
        ++i_;
        while (i_ < s_.size() && s_[i_] != u']' && s_[i_] != u'\n' && s_[i_] != u'\r')
            ++i_;
        if (i_ >= s_.size() || s_[i_] != u']') fail(Error::ExpectedRBracket, t.column);
        t.kind = Tok::Name;
        t.text = s_.substr(start + 1, i_ - start - 1);
        ++i_;
        return true;
    }
    i_ = nameEnd(s_, i_);
    t.kind = Tok::Name;
    t.text = s_.substr(start, i_ - start);
    if (t.text.size() > 255) fail(Error::IdentifierTooLong, t.column);
    if (const KeywordEntry* k = keyword(t.text)) {
        // Rem starts a comment only where a statement may start: after other statements on the
        // line it needs a colon (x = 1 : Rem ...), unlike the apostrophe.
        if (k->kw == Kw::Rem && atStatementStart()) {
            skipComment();
            return false;
        }
        t.kw = k->kw;
        t.reserved = k->reserved;
    }
    return true;
}

void Lexer::number(Token& t) {
    size_t start = i_;
    while (i_ < s_.size() && isDigit(s_[i_]))
        ++i_;
    bool real = false;
    if (i_ < s_.size() && s_[i_] == u'.') {
        real = true;
        ++i_;
        while (i_ < s_.size() && isDigit(s_[i_]))
            ++i_;
    }
    if (i_ < s_.size() && (s_[i_] == u'e' || s_[i_] == u'E')) {
        size_t j = i_ + 1;
        if (j < s_.size() && (s_[j] == u'+' || s_[j] == u'-')) ++j;
        if (j < s_.size() && isDigit(s_[j])) {
            real = true;
            i_ = j;
            while (i_ < s_.size() && isDigit(s_[i_]))
                ++i_;
        } else {
            fail(Error::InvalidNumber, t.column);
        }
    }
    // type suffixes of other dialects are not numbers here
    bool suffix = i_ < s_.size() && s_[i_] == u'#';
    size_t length = i_ - start;
    if (!real && length <= 9) { // fits a 32-bit integer: no text-to-double conversion needed
        if (suffix) fail(Error::InvalidCharacter, int(i_ - lineStart_) + 1);
        int32_t v = 0;
        for (size_t k = start; k < i_; ++k)
            v = v * 10 + (s_[k] - u'0');
        t.kind = Tok::Integer;
        if (values_) t.value = v <= 32767 ? Value::integer(int16_t(v)) : Value::longValue(v);
        return;
    }
    std::string ascii(length, '\0');
    for (size_t k = 0; k < length; ++k)
        ascii[k] = char(s_[start + k]);
    double d = std::strtod(ascii.c_str(), nullptr);
    if (!std::isfinite(d)) fail(Error::InvalidNumber, t.column);
    if (suffix) fail(Error::InvalidCharacter, int(i_ - lineStart_) + 1);
    if (!real && d <= 2147483647.0) {
        t.kind = Tok::Integer;
        if (values_) t.value = d <= 32767 ? Value::integer(int16_t(d)) : Value::longValue(int32_t(d));
    } else {
        t.kind = Tok::Real;
        if (values_) t.value = Value::doubleValue(d);
    }
}

void Lexer::radix(Token& t) {
    int base = foldCase(s_[i_ + 1]) == u'h' ? 16 : 8;
    i_ += 2;
    uint64_t v = 0;
    while (i_ < s_.size() && isHexDigit(s_[i_])) {
        char16_t c = foldCase(s_[i_]);
        int d = isDigit(c) ? c - u'0' : c - u'a' + 10;
        if (d >= base) fail(Error::SyntaxError, t.column);
        v = v * base + d;
        if (v > 0xFFFFFFFFull) fail(Error::InvalidNumber, t.column);
        ++i_;
    }
    bool longSuffix = i_ < s_.size() && s_[i_] == u'&'; // 32 bits wide: &H8000& is 32768
    if (longSuffix) ++i_;
    t.kind = Tok::Integer;
    // Without the suffix, up to 16 bits are an Integer's bits (so &HFFFF is -1). Either way the
    // value then decides the type: &H10& is the Integer 16, &H8000& the Long 32768.
    int32_t value = !longSuffix && v <= 0xFFFF ? int16_t(uint16_t(v)) : int32_t(uint32_t(v));
    if (value >= -32768 && value <= 32767)
        t.value = Value::integer(int16_t(value));
    else
        t.value = Value::longValue(value);
}

void Lexer::string(Token& t) {
    ++i_;
    std::u16string text;
    while (true) {
        if (i_ >= s_.size() || s_[i_] == u'\n' || s_[i_] == u'\r') fail(Error::UnterminatedString, t.column);
        if (s_[i_] == u'"') {
            if (i_ + 1 < s_.size() && s_[i_ + 1] == u'"') {
                text.push_back(u'"');
                i_ += 2;
                continue;
            }
            ++i_;
            break;
        }
        if (values_) text.push_back(s_[i_]);
        ++i_;
    }
    t.kind = Tok::String;
    if (values_) t.value = Value::string(text);
}

void Lexer::date(Token& t) {
    size_t start = ++i_;
    while (i_ < s_.size() && s_[i_] != u'#' && s_[i_] != u'\n' && s_[i_] != u'\r')
        ++i_;
    if (i_ >= s_.size() || s_[i_] != u'#') fail(Error::SyntaxError, t.column);
    double d;
    if (!usTextToDate(s_.substr(start, i_ - start), d)) fail(Error::SyntaxError, t.column);
    ++i_;
    t.kind = Tok::Date;
    t.value = Value::date(d);
}

void Lexer::symbol(Token& t) {
    char16_t c = s_[i_++];
    char16_t n = i_ < s_.size() ? s_[i_] : 0;
    switch (c) { // ( ) , + - * / \ ^ : are read in next()
    case u'.': {
        // A line continued by " _" after a call's ')' may go on with a member of its result.
        bool member = !first_ && (lastKind_ == Tok::Name || lastKind_ == Tok::RParen) &&
                      (!t.spaceBefore || (continued_ && lastKind_ == Tok::RParen));
        t.kind = member ? Tok::Dot : Tok::WithDot;
        return;
    }
    case u'&':
        t.kind = Tok::Amp;
        return;
    case u'=':
        // => and =< are accepted for >= and <=
        if (n == u'>' || n == u'<') {
            ++i_;
            t.kind = n == u'>' ? Tok::Ge : Tok::Le;
        } else {
            t.kind = Tok::Eq;
        }
        return;
    case u'<':
        if (n == u'>') {
            ++i_;
            t.kind = Tok::Ne;
        } else if (n == u'=') {
            ++i_;
            t.kind = Tok::Le;
        } else {
            t.kind = Tok::Lt;
        }
        return;
    case u'>':
        if (n == u'=') {
            ++i_;
            t.kind = Tok::Ge;
        } else if (n == u'<') { // >< is <>
            ++i_;
            t.kind = Tok::Ne;
        } else {
            t.kind = Tok::Gt;
        }
        return;
    default:
        fail(Error::InvalidCharacter, t.column);
    }
}

} // namespace vbscript
