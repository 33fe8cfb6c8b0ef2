// The operators. Arithmetic promotes along Byte < Integer < Long < Single < Double, with
// Currency and Date kept where VBScript keeps them; an integer result that overflows its type moves
// up to the next one, a Double that overflows raises Overflow.
#include "vbscript/Operators.h"

#include "vbscript/Errors.h"
#include "vbscript/Machine.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace vbscript {

namespace {

// The order carries meaning: arithmetic() takes the larger rank of the two operands as the one
// that decides the result, and tests such as r <= RLong mean "an integer rank". Currency and Date
// sit above Double so that either one wins over any plain number.
enum Rank { RByte = 1, RInteger = 2, RLong = 3, RSingle = 4, RDouble = 5, RCurrency = 6, RDate = 7 };

// The numeric value and rank of an operand; strings become Double, Empty and Boolean Integer.
struct Num {
    Rank rank;
    // Currency is held as its value times 10000, so 1.25 is 12500 here.
    int64_t i = 0; // integer ranks and Currency (scaled)
    double d = 0;  // Single, Double, Date
};

// Null has no case and ends in the Type mismatch, so callers settle Null operands before they come
// here. True becomes -1, which makes True + True equal to -2.
Num numeric(const Value& v) {
    switch (v.type()) {
    case Type::Empty:
        return {RInteger, 0, 0};
    case Type::Boolean:
        return {RInteger, v.asBool() ? -1 : 0, 0};
    case Type::Byte:
        return {RByte, v.asByte(), 0};
    case Type::Integer:
        return {RInteger, v.asInteger(), 0};
    case Type::Long:
        return {RLong, v.asLong(), 0};
    case Type::Single:
        return {RSingle, 0, v.asSingle()};
    case Type::Double:
        return {RDouble, 0, v.asDouble()};
    case Type::Currency:
        return {RCurrency, v.asCurrency(), 0};
    case Type::Date:
        return {RDate, 0, v.asDouble()};
    case Type::String:
        return {RDouble, 0, toDouble(v)};
    default:
        raise(Error::TypeMismatch);
    }
}

// Brings either storage form to one scale; a Currency held as 12345 comes out as 1.2345.
double asDouble(const Num& n) {
    switch (n.rank) {
    case RByte:
    case RInteger:
    case RLong:
        return double(n.i);
    case RCurrency:
        return double(n.i) / 10000.0;
    default:
        return n.d;
    }
}

// The rank is the smallest type the result may have, not its final type: 1 + 1 at RLong stays a
// Long. Values that do not fit climb: Bytes 200 + 100 give Integer 300, Bytes 3 - 5 give Integer
// -2, and a result past Long's range becomes a Double.
Value integerResult(int64_t r, Rank rank) {
    if (rank == RByte && r >= 0 && r <= 255) return Value::byte(uint8_t(r));
    if (rank <= RInteger && r >= -32768 && r <= 32767) return Value::integer(int16_t(r));
    if (r >= INT32_MIN && r <= INT32_MAX) return Value::longValue(int32_t(r));
    return Value::doubleValue(double(r));
}

Value doubleResult(double d) {
    // Stops NaN as well as the infinities, so neither gets into a script value through here.
    if (!std::isfinite(d)) raise(Error::Overflow);
    return Value::doubleValue(d);
}

Value dateResult(double d) {
    // The upper bound is exclusive, so the last day keeps its time part: 2958465.75 passes and
    // 2958466 raises Overflow.
    if (!std::isfinite(d) || d < -657434.0 || d >= 2958466.0) raise(Error::Overflow);
    return Value::date(d);
}

Value currencyResult(long double scaled) {
    // A long double holds every 64-bit integer, and the halves below 2^63, exactly: these are the
    // type's own limits, with what rounds to them.
    if (!(scaled >= -9223372036854775808.0L && scaled < 9223372036854775807.5L)) raise(Error::Overflow);
    return Value::currency(int64_t(std::llroundl(scaled)));
}

// Handles Add, Sub and Mul; anything that is not Add or Sub is multiplied. Neither operand may be
// Null. The branches run from the highest rank down, so each one can rely on the ranks above it
// being ruled out.
Value arithmetic(Op op, const Value& a, const Value& b) {
    Num x = numeric(a), y = numeric(b);
    Rank r = std::max(x.rank, y.rank);
    if (r == RDate) {
        double dx = asDouble(x), dy = asDouble(y);
        if (op == Op::Add) return dateResult(dx + dy);
        // The difference of two dates is a number of days, hence a Double; a date less a number,
        // or a number less a date, stays a Date. A product with a date is a plain Double.
        if (op == Op::Sub)
            return (x.rank == RDate && y.rank == RDate) ? doubleResult(dx - dy) : dateResult(dx - dy);
        return doubleResult(dx * dy);
    }
    if (r == RCurrency) {
        // A Single or Double operand makes the result a Double. Integer operands go on to the
        // scaled computation below and keep the result a Currency.
        if (x.rank == RSingle || x.rank == RDouble || y.rank == RSingle || y.rank == RDouble) {
            double dx = asDouble(x), dy = asDouble(y);
            return doubleResult(op == Op::Add ? dx + dy : op == Op::Sub ? dx - dy : dx * dy);
        }
        // Integers are raised to Currency's scale so that both sides match: 3 becomes 30000.
        long double sx = x.rank == RCurrency ? x.i : (long double)x.i * 10000;
        long double sy = y.rank == RCurrency ? y.i : (long double)y.i * 10000;
        if (op == Op::Add) return currencyResult(sx + sy);
        if (op == Op::Sub) return currencyResult(sx - sy);
        // The product of two scaled values carries the factor twice, so one is divided out: 2.5 *
        // 1.2 is 25000 * 12000 / 10000 = 30000, which is 3.
        return currencyResult(sx * sy / 10000.0L);
    }
    if (r <= RLong) {
        // Both operands fit in 32 bits, so even the largest product, 2^62, stays within int64_t
        // and integerResult() sees the exact value.
        int64_t v = op == Op::Add ? x.i + y.i : op == Op::Sub ? x.i - y.i : x.i * y.i;
        return integerResult(v, r);
    }
    double dx = asDouble(x), dy = asDouble(y);
    double v = op == Op::Add ? dx + dy : op == Op::Sub ? dx - dy : dx * dy;
    // A Single combined with a Long gives a Double. With smaller operands the result is narrowed
    // back to Single, unless it is too large for one: 1E38 * 10 falls through and is returned as a
    // Double.
    if (r == RSingle && x.rank != RLong && y.rank != RLong) {
        float f = float(v);
        if (std::isfinite(f)) return Value::single(f);
    }
    return doubleResult(v);
}

Value divide(const Value& a, const Value& b) {
    double y = toDouble(b), x = toDouble(a);
    // 0 / 0 reports Overflow, while any other number over 0 reports Division by zero. The quotient
    // is a Double even for two Integers.
    if (y == 0) raise(x == 0 ? Error::Overflow : Error::DivisionByZero);
    return doubleResult(x / y);
}

// Rounds to an integer for \ and Mod, as VBScript does (half to even), with Long's range.
int64_t integerOperand(const Value& v, bool& wide) {
    // The flag wide is set here but never cleared, so one flag can gather the answer for both
    // operands. Empty, Boolean, Byte and Integer leave it alone.
    switch (v.type()) {
    case Type::Empty:
        return 0;
    case Type::Boolean:
        return v.asBool() ? -1 : 0;
    case Type::Byte:
        return v.asByte();
    case Type::Integer:
        return v.asInteger();
    case Type::Long:
        wide = true;
        return v.asLong();
    default:
        wide = true;
        return toLong(v);
    }
}

Value integerDivide(Op op, const Value& a, const Value& b) {
    bool wide = false;
    int64_t x = integerOperand(a, wide), y = integerOperand(b, wide);
    if (y == 0) raise(Error::DivisionByZero);
    int64_t r = op == Op::IntDiv ? x / y : x % y;
    return integerResult(r, wide ? RLong : RInteger);
}

bool isNullish(const Value& v) {
    return v.type() == Type::Null;
}

// Logical operators: Boolean with Boolean stays Boolean; anything else works bitwise, in an Integer
// when both are Integers or Booleans and in a Long otherwise (Empty and Byte operands included).
Value logical(Op op, const Value& a, const Value& b) {
    bool an = isNullish(a), bn = isNullish(b);
    // Null goes along with the type of the other side, so False And Null is Boolean False while
    // Integer 0 And Null is Integer 0.
    bool bools = (a.type() == Type::Boolean || an) && (b.type() == Type::Boolean || bn);
    bool wide = false;
    // The words true and false, in any case, are read as -1 and 0 without setting wide; other
    // texts go through integerOperand() and make the result a Long.
    auto bits = [&](const Value& v) -> int64_t {
        if (v.type() == Type::String) {
            if (equalsNoCase(v.asString(), u"true")) return -1;
            if (equalsNoCase(v.asString(), u"false")) return 0;
        }
        if (v.isEmpty() || v.type() == Type::Byte) wide = true;
        return integerOperand(v, wide);
    };
    auto make = [&](int64_t r) -> Value {
        if (bools) return Value::boolean(r != 0);
        return integerResult(r, wide ? RLong : RInteger);
    };
    // With a Null operand the result is known only when the other side settles it alone: all bits
    // clear for And, all bits set for Or. Imp is settled by a right side of -1 or a left side of
    // 0. So 5 And Null is Null, and True Or Null is True.
    if (an || bn) {
        const Value& other = an ? b : a;
        bool otherNull = an && bn;
        int64_t o = otherNull ? 0 : bits(other);
        switch (op) {
        case Op::And:
            return (!otherNull && o == 0) ? make(0) : Value::null();
        case Op::Or:
            return (!otherNull && o == -1) ? make(-1) : Value::null();
        case Op::Imp:
            if (an && !bn && o == -1) return make(-1);
            if (bn && !an && o == 0) return make(-1);
            return Value::null();
        default:
            return Value::null();
        }
    }
    int64_t x = bits(a), y = bits(b);
    int64_t r;
    switch (op) {
    case Op::And:
        r = x & y;
        break;
    case Op::Or:
        r = x | y;
        break;
    case Op::Xor:
        r = x ^ y;
        break;
    case Op::Eqv:
        r = ~(x ^ y);
        break;
    default: // Imp
        r = (~x) | y;
        break;
    }
    // Without wide, both operands are sign-extended 16-bit values, so the upper bits of r repeat
    // its sign and the narrowing keeps the value: 5 Eqv 5 is ~0, which stays -1.
    if (!wide)
        r = int16_t(r);
    else
        r = int32_t(r);
    return make(r);
}

int sign(int c) {
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

bool numericOrDate(const Value& v) {
    return v.isNumeric() || v.type() == Type::Date;
}

// A text against anything but another text or Empty. A number written in the script is compared
// with the text read as a number (a text that is no number is a Type mismatch); a number the script
// computed is compared with as text, and so is a Boolean ("True", "False", in that case).
int compareWithText(const Value& text, const Value& other, bool otherIsLiteral) {
    // The comparison is by character code, so the text "true" is not equal to True: it ranks above
    // it.
    if (other.type() == Type::Boolean) {
        std::u16string_view name = other.asBool() ? u"True" : u"False";
        return sign(text.asString().compare(name));
    }
    if (!numericOrDate(other)) raise(Error::TypeMismatch);
    // The two readings can disagree: "10" against a literal 9 is 10 > 9 and gives 1, but against a
    // computed 9 it is "10" before "9" and gives -1.
    if (otherIsLiteral) {
        double x = 0;
        if (!parseNumber(text.asString(), x)) raise(Error::TypeMismatch);
        double y = toDouble(other);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    if (other.type() == Type::Date) return 1; // a date is less than any text
    return sign(text.asString().compare(toString(other)));
}

} // namespace

// When this answers false, result has not been written, so callers must test the return value
// first. The early branches take out Null and text, which leaves numeric() the numbers, dates,
// Booleans and Empty; other types raise Type mismatch there.
bool compareValues(const Value& a, const Value& b, int& result, unsigned literals) {
    if (a.isNull() || b.isNull()) return false;
    if (a.isString() && b.isString()) {
        result = sign(a.asString().compare(b.asString()));
        if (result == 0) // texts of the same characters differ in an odd byte
            result = sign(int(a.stringData()->oddByte) - int(b.stringData()->oddByte));
        return true;
    }
    if (a.isEmpty() && b.isEmpty()) {
        result = 0;
        return true;
    }
    if (a.isString() || b.isString()) {
        const Value& s = a.isString() ? a : b;
        const Value& o = a.isString() ? b : a;
        if (o.isEmpty()) {
            // Empty equals a text of no characters and is less than any other text.
            result = s.asString().empty() ? 0 : a.isString() ? 1 : -1;
            return true;
        }
        // What counts is whether the side that is not text is a literal, so the bit tested is the
        // one opposite the text.
        bool otherIsLiteral = literals & (a.isString() ? kRightLiteral : kLeftLiteral);
        int c = compareWithText(s, o, otherIsLiteral);
        // compareWithText() answers for text against other; the sign is turned when the text is
        // the right operand.
        result = a.isString() ? c : -c;
        return true;
    }
    // Gives the same answer as the general path below without building two Nums.
    if (a.type() == Type::Integer && b.type() == Type::Integer) {
        result = a.asInteger() < b.asInteger() ? -1 : a.asInteger() > b.asInteger() ? 1 : 0;
        return true;
    }
    Num x = numeric(a), y = numeric(b);
    if (x.rank <= RLong && y.rank <= RLong) {
        result = x.i < y.i ? -1 : x.i > y.i ? 1 : 0;
        return true;
    }
    double dx = asDouble(x), dy = asDouble(y);
    // Narrowing both sides lets a Single 0.1 equal a Double 0.1, whose extra digits would
    // otherwise make them differ. It is not done against a Long, Currency or Date, where the
    // comparison stays in Double.
    if (x.rank == RSingle || y.rank == RSingle) { // compare at the Single's precision
        auto narrow = [](Rank r) { return r == RSingle || r == RDouble || r <= RInteger; };
        if (narrow(x.rank) && narrow(y.rank)) {
            dx = float(dx);
            dy = float(dy);
        }
    }
    result = dx < dy ? -1 : dx > dy ? 1 : 0;
    return true;
}

void compareOp(Op op, Value& a, const Value& b, unsigned literals) {
    // Both operands are read before a is overwritten with the result.
    Value x = defaultValue(a), y = defaultValue(b);
    int c = 0;
    if (!compareValues(x, y, c, literals)) {
        a = Value::null();
        return;
    }
    bool r = op == Op::Eq   ? c == 0
             : op == Op::Ne ? c != 0
             : op == Op::Lt ? c < 0
             : op == Op::Le ? c <= 0
             : op == Op::Gt ? c > 0
                            : c >= 0;
    a = Value::boolean(r);
}

Value addValues(const Value& a, const Value& b) {
    // Shortcut for the commonest case, with the result arithmetic() would give: 30000 + 10000 does
    // not fit an Integer and becomes Long 40000. The sum of two 16-bit values cannot overflow
    // int32_t.
    if (a.type() == Type::Integer && b.type() == Type::Integer) {
        int32_t r = int32_t(a.asInteger()) + b.asInteger();
        return r >= -32768 && r <= 32767 ? Value::integer(int16_t(r)) : Value::longValue(r);
    }
    Value x = defaultValue(a), y = defaultValue(b);
    // Null is tested before text, so Null + "a" is Null.
    if (x.isNull() || y.isNull()) return Value::null();
    // Two texts are joined, and a text with Empty is returned unchanged. A text with a number goes
    // on to arithmetic(): "2" + 3 is the Double 5.
    if (x.isString() && y.isString()) {
        Value r = x;
        r.append(y);
        return r;
    }
    if (x.isString() && y.isEmpty()) return x;
    if (y.isString() && x.isEmpty()) return y;
    return arithmetic(Op::Add, x, y);
}

bool sameObject(const Value& a, const Value& b) {
    Object* x = a.asObject();
    Object* y = b.asObject();
    if (x == y) return true;
    if (!x || !y) return false;
    // One COM object can be held by two different wrappers, so unequal addresses do not settle it.
    // COM promises that asking an object for IUnknown gives the same pointer each time, which
    // makes those pointers the identity to compare.
    auto* dx = dynamic_cast<DispatchObject*>(x);
    auto* dy = dynamic_cast<DispatchObject*>(y);
    if (!dx || !dy) return false;
    ComPtr<IUnknown> ux = dx->dispatch.as<IUnknown>(IID_IUnknown);
    ComPtr<IUnknown> uy = dy->dispatch.as<IUnknown>(IID_IUnknown);
    return ux.get() == uy.get();
}

bool truth(const Value& v) {
    const Value& d = v.deref();
    if (d.type() == Type::Boolean) return d.asBool();
    if (d.isNull()) return false;
    return toBool(d);
}

void binaryOp(Op op, Value& a, const Value& b) {
    // Is comes before defaultValue() because it needs the objects themselves, not their default
    // values.
    if (op == Op::Is) {
        const Value& x = a.deref();
        const Value& y = b.deref();
        if (!x.isObject() || !y.isObject()) raise(Error::ObjectRequired);
        bool same = sameObject(x, y);
        a = Value::boolean(same);
        return;
    }
    Value x = defaultValue(a), y = defaultValue(b);
    switch (op) {
    case Op::Add:
        a = addValues(x, y);
        return;
    case Op::Sub:
    case Op::Mul:
        // arithmetic() would raise Type mismatch on a Null, so it is turned into a Null result
        // here.
        if (x.isNull() || y.isNull()) {
            a = Value::null();
            return;
        }
        a = arithmetic(op, x, y);
        return;
    case Op::Div:
        if (x.isNull() || y.isNull()) {
            a = Value::null();
            return;
        }
        a = divide(x, y);
        return;
    case Op::IntDiv:
    case Op::Mod:
        if (x.isNull() || y.isNull()) {
            a = Value::null();
            return;
        }
        a = integerDivide(op, x, y);
        return;
    case Op::Pow: {
        if (x.isNull() || y.isNull()) {
            a = Value::null();
            return;
        }
        double bx = toDouble(x), ex = toDouble(y);
        double r = std::pow(bx, ex);
        // A negative base with a fractional exponent, such as (-8) ^ 0.5, gives NaN. It is caught
        // before doubleResult(), which would report Overflow; 0 ^ -1 is infinite and does get
        // Overflow.
        if (std::isnan(r)) raise(Error::InvalidCall);
        a = doubleResult(r);
        return;
    }
    case Op::Concat: {
        // Concatenation gives Null only when both sides are Null; a single Null counts as an empty
        // text.
        if (x.isNull() && y.isNull()) {
            a = Value::null();
            return;
        }
        Value r = x.isString() ? std::move(x) : Value::string(x.isNull() ? std::u16string() : toString(x));
        if (y.isString())
            r.append(y); // with its odd byte, if any
        else if (!y.isNull())
            r.append(toString(y));
        a = std::move(r);
        return;
    }
    case Op::Eq:
    case Op::Ne:
    case Op::Lt:
    case Op::Le:
    case Op::Gt:
    case Op::Ge:
        // No operand is marked as a literal on this path, so a text against a number is compared
        // as text.
        compareOp(op, x, y, 0);
        a = std::move(x);
        return;
    case Op::And:
    case Op::Or:
    case Op::Xor:
    case Op::Eqv:
    case Op::Imp:
        a = logical(op, x, y);
        return;
    default:
        raise(Error::InternalError);
    }
}

// Every op other than Not is treated as negation. Null stays Null for both.
void unaryOp(Op op, Value& v) {
    Value x = defaultValue(v);
    if (x.isNull()) {
        v = Value::null();
        return;
    }
    if (op == Op::Not) {
        switch (x.type()) {
        case Type::Boolean:
            v = Value::boolean(!x.asBool());
            return;
        case Type::Integer:
            v = Value::integer(int16_t(~x.asInteger()));
            return;
        // Byte and Empty land here too and give a Long: Not of a Byte 5 is Long -6.
        default:
            v = Value::longValue(~toLong(x));
            return;
        }
    }
    switch (x.type()) {
    case Type::Empty:
        v = Value::integer(0);
        return;
    case Type::Boolean:
        // True is -1 as a number, so its negation is 1.
        v = Value::integer(x.asBool() ? 1 : 0);
        return;
    case Type::Byte:
        v = Value::integer(int16_t(-x.asByte()));
        return;
    case Type::Integer:
        // The lowest Integer has no positive counterpart in its type, so the result moves up to
        // Long; the lowest Long below moves up to Double for the same reason.
        v = x.asInteger() == -32768 ? Value::longValue(32768) : Value::integer(int16_t(-x.asInteger()));
        return;
    case Type::Long:
        v = x.asLong() == INT32_MIN ? Value::doubleValue(2147483648.0) : Value::longValue(-x.asLong());
        return;
    case Type::Single:
        v = Value::single(-x.asSingle());
        return;
    case Type::Currency:
        v = Value::currency(-x.asCurrency());
        return;
    case Type::Date:
        // The range of dates is not symmetric, so a valid date can fail when negated: 700000
        // becomes -700000, which is below the lower bound and raises Overflow.
        v = dateResult(-x.asDouble());
        return;
    default:
        v = Value::doubleValue(-toDouble(x));
        return;
    }
}

} // namespace vbscript
