// The conversion functions (CInt ... CDate), Hex and Oct, and the Is... tests on values.
#include "DateMath.h"
#include "Locale.h"
#include "Support.h"

#include <cfloat>
#include <cmath>
#include <ctime>

namespace vbscript::lib {

namespace {

int CurrentYear() {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return local.tm_year + 1900;
}

// Hex and Oct: Integer and Byte as 16-bit patterns, everything else as a 32-bit Long.
Value RadixText(std::span<Value> args, int bitsPerDigit) {
    const Value& v = args[0].deref();
    if (v.isNull()) return Value::null();
    if (v.isEmpty()) return StringValue(u"0");
    uint32_t pattern;
    switch (v.type()) {
    case Type::Integer:
        pattern = static_cast<uint16_t>(v.asInteger());
        break;
    case Type::Byte:
        pattern = v.asByte();
        break;
    case Type::Boolean:
        pattern = static_cast<uint16_t>(v.asInteger());
        break;
    default:
        pattern = static_cast<uint32_t>(toLong(v));
        break;
    }
    static const char16_t digits[] = u"0123456789ABCDEF";
    std::u16string out;
    uint32_t mask = (1u << bitsPerDigit) - 1;
    do {
        out.insert(out.begin(), digits[pattern & mask]);
        pattern >>= bitsPerDigit;
    } while (pattern != 0);
    return StringValue(out);
}

} // namespace

bool TextToDate(std::u16string_view text, double& serial) {
    auto parsed = ParseDateText(text, CurrentRegional(), CurrentYear());
    if (!parsed) return false;
    serial = parsed->serial;
    return true;
}

Value CInt(Context&, std::span<Value> args) {
    return Value::integer(toInteger(args[0]));
}
Value CLng(Context&, std::span<Value> args) {
    return Value::longValue(toLong(args[0]));
}
Value CDbl(Context&, std::span<Value> args) {
    return Value::doubleValue(toDouble(args[0]));
}
Value CBool(Context&, std::span<Value> args) {
    return Value::boolean(toBool(args[0]));
}
Value CCur(Context&, std::span<Value> args) {
    return Value::currency(toCurrency(args[0]));
}
Value CStr(Context&, std::span<Value> args) {
    if (args[0].deref().isString()) return args[0].deref(); // shares the text
    return StringValue(toString(args[0]));
}

Value CSng(Context&, std::span<Value> args) {
    double d = toDouble(args[0]);
    if (std::isfinite(d) && std::fabs(d) > FLT_MAX) raise(Error::Overflow);
    return Value::single(static_cast<float>(d));
}

Value CByte(Context&, std::span<Value> args) {
    if (args[0].deref().type() == Type::Boolean) return Value::byte(args[0].deref().asBool() ? 255 : 0);
    double d = std::nearbyint(toDouble(args[0])); // the default rounding mode: ties to even
    if (!(d >= 0 && d <= 255)) raise(Error::Overflow);
    return Value::byte(static_cast<uint8_t>(d));
}

Value CDate(Context&, std::span<Value> args) {
    const Value& v = args[0].deref();
    if (v.isString()) {
        double serial;
        if (!TextToDate(v.asString(), serial)) serial = numberFromText(v.asString());
        if (!InDateRange(serial)) raise(Error::Overflow);
        return Value::date(serial);
    }
    double serial = toDate(v);
    if (!InDateRange(serial)) raise(Error::Overflow);
    return Value::date(serial);
}

Value Hex(Context&, std::span<Value> args) {
    return RadixText(args, 4);
}
Value Oct(Context&, std::span<Value> args) {
    return RadixText(args, 3);
}

Value IsEmpty(Context&, std::span<Value> args) {
    return Value::boolean(args[0].deref().isEmpty());
}
Value IsNull(Context&, std::span<Value> args) {
    return Value::boolean(args[0].deref().isNull());
}

Value IsNumeric(Context& c, std::span<Value> args) {
    const Value& v = args[0].deref();
    if (v.isObject() && v.asObject()) { // by what its default member holds
        Value held;
        try {
            held = defaultValue(v);
        } catch (const ScriptError&) {
            return Value::boolean(false);
        }
        return IsNumeric(c, std::span<Value>(&held, 1));
    }
    switch (v.type()) {
    case Type::Empty:
    case Type::Boolean:
    case Type::Byte:
    case Type::Integer:
    case Type::Long:
    case Type::Single:
    case Type::Double:
    case Type::Currency:
        return Value::boolean(true);
    case Type::String: {
        double d;
        return Value::boolean(parseNumber(v.asString(), d));
    }
    default:
        return Value::boolean(false);
    }
}

Value IsDate(Context&, std::span<Value> args) {
    const Value& v = args[0].deref();
    if (v.type() == Type::Date) return Value::boolean(true);
    if (!v.isString()) return Value::boolean(false);
    double serial;
    return Value::boolean(TextToDate(v.asString(), serial) && InDateRange(serial));
}

} // namespace vbscript::lib
