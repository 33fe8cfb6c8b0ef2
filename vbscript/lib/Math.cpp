// The math functions: Int, Fix, Abs, Sgn, Round keep the subtype of their argument where VBScript
// does; Sqr, Exp, Log and the trigonometric functions answer Doubles; Rnd and Randomize.
#include "DateMath.h"
#include "NumberFormat.h"
#include "Random.h"
#include "Support.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vbscript::lib {

namespace {

// Int (floor) and Fix (toward zero) on every numeric subtype.
Value Truncate(const Value& argument, bool floor) {
    const Value& v = argument.deref();
    auto cut = [floor](double d) { return floor ? std::floor(d) : std::trunc(d); };
    switch (v.type()) {
    case Type::Null:
        return Value::null();
    case Type::Empty:
        return Value::integer(0);
    case Type::Boolean:
    case Type::Byte:
    case Type::Integer:
    case Type::Long:
        return v;
    case Type::Single:
        return Value::single(static_cast<float>(cut(v.asSingle())));
    case Type::Currency: {
        int64_t c = v.asCurrency();
        int64_t whole = c / 10000 * 10000;
        if (floor && c < 0 && whole != c) whole -= 10000;
        return Value::currency(whole);
    }
    case Type::Date:
        return Value::date(cut(v.asDouble()));
    case Type::Object:
        return Truncate(defaultValue(v), floor);
    default:
        return Value::doubleValue(cut(toDouble(v)));
    }
}

double Argument(std::span<Value> args) {
    if (IsNullValue(args[0])) raise(Error::InvalidUseOfNull);
    return toDouble(args[0]);
}

Value Checked(double result) {
    if (std::isinf(result)) raise(Error::Overflow);
    if (std::isnan(result)) InvalidArgument();
    return Value::doubleValue(result);
}

} // namespace

Value Int(Context&, std::span<Value> args) {
    return Truncate(args[0], true);
}
Value Fix(Context&, std::span<Value> args) {
    return Truncate(args[0], false);
}

Value Abs(Context&, std::span<Value> args) {
    const Value& v = args[0].deref();
    switch (v.type()) {
    case Type::Null:
        return Value::null();
    case Type::Empty:
        return Value::integer(0);
    case Type::Boolean:
    case Type::Integer:
        if (v.asInteger() == INT16_MIN) return Value::longValue(32768);
        return Value::integer(static_cast<int16_t>(std::abs(v.asInteger())));
    case Type::Byte:
        return v;
    case Type::Long:
        if (v.asLong() == INT32_MIN) return Value::doubleValue(2147483648.0);
        return Value::longValue(std::abs(v.asLong()));
    case Type::Single:
        return Value::single(std::fabs(v.asSingle()));
    case Type::Currency:
        if (v.asCurrency() == INT64_MIN) raise(Error::Overflow);
        return Value::currency(v.asCurrency() < 0 ? -v.asCurrency() : v.asCurrency());
    case Type::Date:
        return Value::date(std::fabs(v.asDouble()));
    default:
        return Value::doubleValue(std::fabs(toDouble(v)));
    }
}

Value Sgn(Context&, std::span<Value> args) {
    if (IsNullValue(args[0])) return Value::null();
    double d = toDouble(args[0]);
    return Value::integer(static_cast<int16_t>(d > 0 ? 1 : d < 0 ? -1 : 0));
}

Value Sqr(Context&, std::span<Value> args) {
    double d = Argument(args);
    if (d < 0) InvalidArgument();
    return Value::doubleValue(std::sqrt(d));
}

Value Exp(Context&, std::span<Value> args) {
    return Checked(std::exp(Argument(args)));
}

Value Log(Context&, std::span<Value> args) {
    double d = Argument(args);
    if (!(d > 0)) InvalidArgument();
    return Value::doubleValue(std::log(d));
}

Value Sin(Context&, std::span<Value> args) {
    return Checked(std::sin(Argument(args)));
}
Value Cos(Context&, std::span<Value> args) {
    return Checked(std::cos(Argument(args)));
}
Value Tan(Context&, std::span<Value> args) {
    return Checked(std::tan(Argument(args)));
}
Value Atn(Context&, std::span<Value> args) {
    return Checked(std::atan(Argument(args)));
}

// Round(expression[, digits]): ties to even; integer subtypes come back as they are.
Value Round(Context&, std::span<Value> args) {
    int32_t digits = LongArg(args, 1, 0);
    if (digits < 0) InvalidArgument();
    const Value& v = args[0].deref();
    switch (v.type()) {
    case Type::Null:
        return Value::null();
    case Type::Empty:
        return Value::integer(0);
    case Type::Boolean:
    case Type::Byte:
    case Type::Integer:
    case Type::Long:
        return v;
    case Type::Single:
        return Value::single(static_cast<float>(RoundHalfEven(v.asSingle(), digits)));
    case Type::Currency: { // on the exact units, not a Double's 15 digits
        if (digits >= 4) return v;
        int64_t unit = 1;
        for (int i = digits; i < 4; ++i)
            unit *= 10;
        int64_t whole = v.asCurrency() / unit;
        int64_t rest = v.asCurrency() % unit;
        int64_t twice = 2 * (rest < 0 ? -rest : rest);
        if (twice > unit || (twice == unit && whole % 2 != 0)) whole += rest < 0 ? -1 : 1;
        if (whole > std::numeric_limits<int64_t>::max() / unit ||
            whole < std::numeric_limits<int64_t>::min() / unit)
            raise(Error::Overflow);
        return Value::currency(whole * unit);
    }
    case Type::Date:
        return Value::date(RoundHalfEven(v.asDouble(), digits));
    default:
        return Value::doubleValue(RoundHalfEven(toDouble(v), digits));
    }
}

// RGB(red, green, blue): components above 255 count as 255; below 0 raise 5.
Value RGB(Context&, std::span<Value> args) {
    int32_t color = 0;
    for (size_t i = 0; i < 3; ++i) {
        if (IsNullValue(args[i])) raise(Error::InvalidUseOfNull);
        int32_t component = toLong(args[i]);
        if (component < 0) InvalidArgument();
        color |= std::min(component, 255) << (8 * i);
    }
    return Value::longValue(color);
}

// Rnd[(number)]: below zero restarts from the number, zero repeats, above zero (or none) moves on.
Value Rnd(Context&, std::span<Value> args) {
    RandomGenerator& generator = ScriptRandom();
    if (!hasArg(args, 0)) return Value::single(generator.next());
    if (IsNullValue(args[0])) raise(Error::InvalidUseOfNull);
    double n = toDouble(args[0]);
    if (n < 0) return Value::single(generator.reseed(static_cast<float>(n)));
    if (n == 0) return Value::single(generator.repeat());
    return Value::single(generator.next());
}

// Randomize [number]: without a number, the seconds since midnight (Timer).
Value Randomize(Context&, std::span<Value> args) {
    double seed = SecondsSinceMidnight();
    if (hasArg(args, 0)) {
        if (IsNullValue(args[0])) raise(Error::InvalidUseOfNull);
        seed = toDouble(args[0]);
    }
    ScriptRandom().randomize(seed);
    return Value();
}

} // namespace vbscript::lib
