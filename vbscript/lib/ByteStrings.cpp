// The byte functions LenB, LeftB, RightB, MidB, InStrB, AscB and ChrB. They see a text as the BSTR
// it is, counted in bytes (two per character, low byte first), so their results may hold an odd
// number of bytes.
#include "Support.h"

#include <algorithm>
#include <string>

namespace vbscript::lib {

namespace {

// The bytes of a text argument (numbers and dates through their text); false for Null.
bool BytesArg(const Value& argument, std::string& out) {
    const Value& v = argument.deref();
    if (v.isNull()) return false;
    out = textBytes(v.isString() ? v : Value::string(toString(v)));
    return true;
}

// A byte count or position: Null raises 94, below the least raises 5.
int32_t ByteNumber(const Value& v, int32_t least) {
    if (IsNullValue(v)) raise(Error::InvalidUseOfNull);
    int32_t n = toLong(v);
    if (n < least) InvalidArgument();
    return n;
}

} // namespace

Value LenB(Context&, std::span<Value> args) {
    const Value& v = args[0].deref();
    if (v.isNull()) return Value::null();
    if (v.isString()) return Value::longValue(static_cast<int32_t>(byteLength(v)));
    return Value::longValue(static_cast<int32_t>(toString(v).size() * 2));
}

Value LeftB(Context&, std::span<Value> args) {
    int32_t n = ByteNumber(args[1], 0);
    std::string bytes;
    if (!BytesArg(args[0], bytes)) return Value::null();
    return bytesToText(std::string_view(bytes).substr(0, static_cast<size_t>(n)));
}

Value RightB(Context&, std::span<Value> args) {
    int32_t n = ByteNumber(args[1], 0);
    std::string bytes;
    if (!BytesArg(args[0], bytes)) return Value::null();
    size_t take = std::min(bytes.size(), static_cast<size_t>(n));
    return bytesToText(std::string_view(bytes).substr(bytes.size() - take));
}

// MidB(string, start[, length]): start counts bytes from 1.
Value MidB(Context&, std::span<Value> args) {
    int32_t start = ByteNumber(args[1], 1);
    int32_t length = hasArg(args, 2) ? ByteNumber(args[2], 0) : INT32_MAX;
    std::string bytes;
    if (!BytesArg(args[0], bytes)) return Value::null();
    size_t from = static_cast<size_t>(start - 1);
    if (from >= bytes.size()) return bytesToText({});
    return bytesToText(std::string_view(bytes).substr(from, static_cast<size_t>(length)));
}

// InStrB([start, ]string1, string2[, compare]): the byte position of string2 in string1, from 1; the
// bytes compare as they are.
Value InStrB(Context&, std::span<Value> args) {
    size_t first = 0;
    int32_t start = 1;
    if (args.size() >= 3) {
        start = ByteNumber(args[0], 1);
        first = 1;
    }
    if (args.size() >= 4) TextCompareArg(args, 3); // checked like InStr's, though bytes have no case
    std::string haystack, needle;
    bool haveHaystack = BytesArg(args[first], haystack);
    bool haveNeedle = BytesArg(args[first + 1], needle);
    if (!haveHaystack || !haveNeedle) return Value::null();
    size_t from = static_cast<size_t>(start - 1);
    if (from > haystack.size()) return Value::longValue(0);
    if (needle.empty()) return Value::longValue(start);
    size_t at = haystack.find(needle, from);
    return Value::longValue(at == std::string::npos ? 0 : static_cast<int32_t>(at + 1));
}

Value AscB(Context&, std::span<Value> args) {
    std::string bytes;
    if (!BytesArg(args[0], bytes)) raise(Error::InvalidUseOfNull);
    if (bytes.empty()) InvalidArgument();
    return Value::integer(static_cast<int16_t>(static_cast<uint8_t>(bytes[0])));
}

Value ChrB(Context&, std::span<Value> args) {
    int32_t code = ByteNumber(args[0], 0);
    if (code > 255) InvalidArgument();
    char byte = static_cast<char>(code);
    return bytesToText(std::string_view(&byte, 1));
}

} // namespace vbscript::lib
