// The string functions: lengths and slices, searching and replacing, case, trimming, characters and
// codes, splitting and joining, comparing, reversing, filtering, Escape and Unescape.
#include "Escape.h"
#include "Support.h"

#include <algorithm>

namespace vbscript::lib {

namespace {

constexpr size_t kMaxText = size_t(1) << 27; // longer texts answer Out of string space

int32_t Count(std::span<Value> args, size_t i) {
    if (IsNullValue(args[i])) raise(Error::InvalidUseOfNull);
    int32_t n = toLong(args[i]);
    if (n < 0) InvalidArgument();
    return n;
}

std::u16string Trimmed(std::u16string_view s, bool left, bool right) {
    size_t begin = 0, end = s.size();
    if (left)
        while (begin < end && s[begin] == u' ')
            ++begin;
    if (right)
        while (end > begin && s[end - 1] == u' ')
            --end;
    return std::u16string(s.substr(begin, end - begin));
}

Value TrimValue(std::span<Value> args, bool left, bool right) {
    TextArg sArg(args[0]);
    if (sArg.isNull()) return Value::null();
    std::u16string_view s = sArg.view();
    return StringValue(Trimmed(s, left, right));
}

// The one-dimensional array of an argument; 13 for anything else.
const Array& OneDimensional(const Value& v) {
    const Value& a = v.deref();
    if (a.isNull()) raise(Error::InvalidUseOfNull);
    if (!a.isArray() || a.asArray()->rank() != 1) raise(Error::TypeMismatch);
    return *a.asArray();
}

} // namespace

Value Len(Context&, std::span<Value> args) {
    TextArg sArg(args[0]);
    if (sArg.isNull()) return Value::null();
    std::u16string_view s = sArg.view();
    return Value::longValue(static_cast<int32_t>(s.size()));
}

Value Left(Context&, std::span<Value> args) {
    int32_t n = Count(args, 1);
    TextArg sArg(args[0]);
    if (sArg.isNull()) return Value::null();
    std::u16string_view s = sArg.view();
    return StringValue(std::u16string_view(s).substr(0, static_cast<size_t>(n)));
}

Value Right(Context&, std::span<Value> args) {
    int32_t n = Count(args, 1);
    TextArg sArg(args[0]);
    if (sArg.isNull()) return Value::null();
    std::u16string_view s = sArg.view();
    size_t take = std::min(s.size(), static_cast<size_t>(n));
    return StringValue(std::u16string_view(s).substr(s.size() - take));
}

Value Mid(Context&, std::span<Value> args) {
    if (IsNullValue(args[1])) raise(Error::InvalidUseOfNull);
    int32_t start = toLong(args[1]);
    if (start < 1) InvalidArgument();
    int32_t length = hasArg(args, 2) ? Count(args, 2) : INT32_MAX;
    TextArg sArg(args[0]);
    if (sArg.isNull()) return Value::null();
    std::u16string_view s = sArg.view();
    size_t from = static_cast<size_t>(start - 1);
    if (from >= s.size()) return StringValue(u"");
    return StringValue(std::u16string_view(s).substr(from, static_cast<size_t>(length)));
}

// InStr([start, ]string1, string2[, compare])
Value InStr(Context&, std::span<Value> args) {
    size_t first = 0;
    int32_t start = 1;
    if (args.size() >= 3) {
        if (IsNullValue(args[0])) raise(Error::InvalidUseOfNull);
        start = toLong(args[0]);
        if (start < 1) InvalidArgument();
        first = 1;
    }
    bool text = args.size() >= 4 && TextCompareArg(args, 3);
    TextArg haystackArg(args[first]), needleArg(args[first + 1]);
    if (haystackArg.isNull() || needleArg.isNull()) return Value::null();
    std::u16string_view haystack = haystackArg.view(), needle = needleArg.view();
    size_t from = static_cast<size_t>(start - 1);
    if (from > haystack.size()) return Value::longValue(0);
    if (needle.empty()) return Value::longValue(start);
    size_t at = FindText(haystack, needle, from, text);
    return Value::longValue(at == std::u16string::npos ? 0 : static_cast<int32_t>(at + 1));
}

// InStrRev(string1, string2[, start[, compare]])
Value InStrRev(Context&, std::span<Value> args) {
    int32_t start = LongArg(args, 2, -1);
    if (start == 0 || start < -1) InvalidArgument();
    bool text = TextCompareArg(args, 3);
    TextArg haystackArg(args[0]), needleArg(args[1]);
    if (haystackArg.isNull() || needleArg.isNull()) return Value::null();
    std::u16string_view haystack = haystackArg.view(), needle = needleArg.view();
    if (start == -1) start = static_cast<int32_t>(haystack.size());
    if (static_cast<size_t>(start) > haystack.size()) return Value::longValue(0);
    if (needle.empty()) return Value::longValue(start);
    if (needle.size() > static_cast<size_t>(start)) return Value::longValue(0);
    size_t at = FindTextReverse(std::u16string_view(haystack).substr(0, static_cast<size_t>(start)), needle,
                                static_cast<size_t>(start) - needle.size(), text);
    return Value::longValue(at == std::u16string::npos ? 0 : static_cast<int32_t>(at + 1));
}

// Replace(expression, find, replacewith[, start[, count[, compare]]]): the result begins at start.
Value Replace(Context&, std::span<Value> args) {
    int32_t start = LongArg(args, 3, 1);
    int32_t count = LongArg(args, 4, -1);
    if (start < 1 || count < -1) InvalidArgument();
    bool text = TextCompareArg(args, 5);
    TextArg sourceArg(args[0]), findArg(args[1]), withArg(args[2]);
    std::u16string_view source = sourceArg.required(), find = findArg.required(), with = withArg.required();
    size_t from = static_cast<size_t>(start - 1);
    if (from >= source.size()) return StringValue(u"");
    std::u16string_view rest = std::u16string_view(source).substr(from);
    if (find.empty() || count == 0) return StringValue(rest);
    std::u16string folded = text ? FoldText(rest) : std::u16string();
    std::u16string foldedFind = text ? FoldText(find) : std::u16string();
    std::u16string_view haystack = text ? std::u16string_view(folded) : rest;
    std::u16string_view needle = text ? std::u16string_view(foldedFind) : std::u16string_view(find);
    std::u16string out;
    out.reserve(rest.size());
    size_t copied = 0;
    int32_t done = 0;
    while (count < 0 || done < count) {
        size_t at = haystack.find(needle, copied);
        if (at == std::u16string_view::npos) break;
        out.append(rest.substr(copied, at - copied));
        out.append(with);
        copied = at + needle.size();
        ++done;
    }
    out.append(rest.substr(copied));
    return StringValue(out);
}

Value UCase(Context&, std::span<Value> args) {
    TextArg sArg(args[0]);
    if (sArg.isNull()) return Value::null();
    std::u16string_view s = sArg.view();
    return StringValue(UpperText(s));
}

Value LCase(Context&, std::span<Value> args) {
    TextArg sArg(args[0]);
    if (sArg.isNull()) return Value::null();
    std::u16string_view s = sArg.view();
    return StringValue(lowerCase(s));
}

Value Trim(Context&, std::span<Value> args) {
    return TrimValue(args, true, true);
}
Value LTrim(Context&, std::span<Value> args) {
    return TrimValue(args, true, false);
}
Value RTrim(Context&, std::span<Value> args) {
    return TrimValue(args, false, true);
}

Value Space(Context&, std::span<Value> args) {
    int32_t n = Count(args, 0);
    if (static_cast<size_t>(n) > kMaxText) raise(Error::OutOfStringSpace);
    return StringValue(std::u16string(static_cast<size_t>(n), u' '));
}

// String(number, character): the character as text (its first character) or as an ANSI code.
Value StringOf(Context&, std::span<Value> args) {
    const Value& c = args[1].deref();
    if (IsNullValue(args[0]) || c.isNull()) return Value::null();
    int32_t n = Count(args, 0);
    if (static_cast<size_t>(n) > kMaxText) raise(Error::OutOfStringSpace);
    char16_t ch;
    if (c.isString()) {
        if (c.asString().empty()) InvalidArgument();
        ch = c.asString()[0];
    } else {
        int32_t code = toLong(c);
        ch = AnsiToChar(static_cast<uint8_t>(code & 0xFF));
    }
    return StringValue(std::u16string(static_cast<size_t>(n), ch));
}

Value Chr(Context&, std::span<Value> args) {
    if (IsNullValue(args[0])) raise(Error::InvalidUseOfNull);
    int32_t code = toLong(args[0]);
    if (code < 0 || code > 255) InvalidArgument();
    return StringValue(std::u16string(1, AnsiToChar(static_cast<uint8_t>(code))));
}

Value ChrW(Context&, std::span<Value> args) {
    if (IsNullValue(args[0])) raise(Error::InvalidUseOfNull);
    int32_t code = toLong(args[0]);
    if (code < -32768 || code > 65535) InvalidArgument();
    return StringValue(std::u16string(1, static_cast<char16_t>(code & 0xFFFF)));
}

Value Asc(Context&, std::span<Value> args) {
    TextArg arg(args[0]);
    std::u16string_view s = arg.required();
    if (s.empty()) InvalidArgument();
    return Value::integer(static_cast<int16_t>(CharToAnsi(s[0])));
}

Value AscW(Context&, std::span<Value> args) {
    TextArg arg(args[0]);
    std::u16string_view s = arg.required();
    if (s.empty()) InvalidArgument();
    return Value::integer(static_cast<int16_t>(s[0]));
}

// Split(expression[, delimiter[, count[, compare]]])
Value Split(Context&, std::span<Value> args) {
    TextArg sourceArg(args[0]);
    if (sourceArg.isNull()) return Value::null();
    std::u16string_view source = sourceArg.view();
    std::u16string delimiter = hasArg(args, 1) ? toString(args[1]) : std::u16string(u" ");
    int32_t count = LongArg(args, 2, -1);
    if (count < -1) InvalidArgument();
    bool text = TextCompareArg(args, 3);
    std::vector<std::u16string> parts;
    if (source.empty() || count == 0) return StringArray({});
    if (delimiter.empty()) return StringArray({std::u16string(source)});
    std::u16string folded = text ? FoldText(source) : std::u16string();
    std::u16string foldedDelimiter = text ? FoldText(delimiter) : std::u16string();
    std::u16string_view haystack = text ? std::u16string_view(folded) : std::u16string_view(source);
    std::u16string_view needle = text ? std::u16string_view(foldedDelimiter) : std::u16string_view(delimiter);
    size_t begin = 0;
    while (count < 0 || static_cast<int32_t>(parts.size()) < count - 1) {
        size_t at = haystack.find(needle, begin);
        if (at == std::u16string_view::npos) break;
        parts.emplace_back(std::u16string_view(source).substr(begin, at - begin));
        begin = at + needle.size();
    }
    parts.emplace_back(std::u16string_view(source).substr(begin));
    return StringArray(std::move(parts));
}

Value Join(Context&, std::span<Value> args) {
    // an object joins what its default member holds (438 when it has none)
    Value source = args[0].deref().isObject() ? defaultValue(args[0]) : args[0];
    const Array& list = OneDimensional(source);
    std::u16string delimiter = hasArg(args, 1) ? toString(args[1]) : std::u16string(u" ");
    std::u16string out, item;
    for (size_t i = 0; i < list.items().size(); ++i) {
        if (i > 0) out += delimiter;
        if (!tryToString(list.items()[i], item)) raise(Error::TypeMismatch); // a Null element
        out += item;
    }
    return StringValue(out);
}

Value StrComp(Context&, std::span<Value> args) {
    bool text = TextCompareArg(args, 2);
    TextArg aArg(args[0]), bArg(args[1]);
    if (aArg.isNull() || bArg.isNull()) return Value::null();
    std::u16string_view a = aArg.view(), b = bArg.view();
    int c = text ? FoldText(a).compare(FoldText(b)) : a.compare(b);
    return Value::integer(static_cast<int16_t>(c < 0 ? -1 : c > 0 ? 1 : 0));
}

Value StrReverse(Context&, std::span<Value> args) {
    std::u16string s = toString(args[0]);
    std::reverse(s.begin(), s.end());
    return StringValue(s);
}

// Filter(strings, value[, include[, compare]])
Value Filter(Context&, std::span<Value> args) {
    const Array& list = OneDimensional(args[0]);
    std::u16string value = toString(args[1]);
    bool include = BoolArg(args, 2, true);
    bool text = TextCompareArg(args, 3);
    std::vector<std::u16string> kept;
    std::u16string item;
    for (const Value& v : list.items()) {
        if (!tryToString(v, item)) raise(Error::InvalidUseOfNull);
        bool found = FindText(item, value, 0, text) != std::u16string::npos;
        if (found == include) kept.push_back(item);
    }
    return StringArray(std::move(kept));
}

Value Escape(Context&, std::span<Value> args) {
    TextArg sArg(args[0]);
    return StringValue(EscapeText(sArg.required()));
}

Value Unescape(Context&, std::span<Value> args) {
    TextArg sArg(args[0]);
    return StringValue(UnescapeText(sArg.required()));
}

} // namespace vbscript::lib
