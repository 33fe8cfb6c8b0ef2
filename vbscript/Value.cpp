// Value's storage (texts, arrays, reference counts) and the conversions between kinds of values.
#include "vbscript/Value.h"
#include "vbscript/Errors.h"
#include "vbscript/Regional.h"
#include "vbscript/lib/Locale.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace vbscript {

Limits& limits() {
    static Limits l;
    return l;
}

// ---- texts

StringData* StringData::make(std::u16string_view text, uint32_t capacity) {
    if (text.size() > limits().maxTextLength || capacity > 0x7FFFFFF0u) raise(Error::OutOfStringSpace);
    uint32_t length = static_cast<uint32_t>(text.size());
    if (capacity < length) capacity = length;
    auto* s = static_cast<StringData*>(std::malloc(sizeof(StringData) + size_t(capacity) * sizeof(char16_t)));
    if (!s) raise(Error::OutOfMemory);
    s->refs = 1;
    s->length = length;
    s->capacity = capacity;
    s->oddByte = 0;
    if (length) std::memcpy(s->chars, text.data(), length * sizeof(char16_t));
    s->chars[length] = 0;
    return s;
}

Value Value::string(std::u16string_view text) {
    return string(StringData::make(text));
}

Value Value::string(StringData* adopted) {
    Value v = make(Type::String);
    v.string_ = adopted;
    return v;
}

Value Value::object(Object* o) {
    Value v = make(Type::Object);
    v.object_ = o;
    if (o) o->addRef();
    return v;
}

Value Value::adoptObject(Object* o) {
    Value v = make(Type::Object);
    v.object_ = o;
    return v;
}

Value Value::array(Array* a) {
    Value v = make(Type::Array);
    v.array_ = a;
    a->addRef();
    return v;
}

void Value::retain() const noexcept {
    switch (type_) {
    case Type::String:
        ++string_->refs;
        break;
    case Type::Object:
        if (object_) object_->addRef();
        break;
    case Type::Array:
        array_->addRef();
        break;
    default:
        break;
    }
}

void Value::releaseSlow() noexcept {
    switch (type_) {
    case Type::String:
        if (--string_->refs == 0) std::free(string_);
        break;
    case Type::Object:
        if (object_) object_->release();
        break;
    case Type::Array:
        array_->release();
        break;
    default:
        break;
    }
}

void Value::clearCounted() noexcept {
    Value old = raw(type_, bits_); // its destructor lets go, once this value is Empty
    type_ = Type::Empty;
    bits_ = 0;
}

bool Value::isNumeric() const {
    switch (type_) {
    case Type::Integer:
    case Type::Long:
    case Type::Single:
    case Type::Double:
    case Type::Currency:
    case Type::Byte:
        return true;
    default:
        return false;
    }
}

void Value::append(std::u16string_view text) {
    if (type_ == Type::String && string_->oddByte) [[unlikely]] {
        std::string bytes;
        bytes.reserve(text.size() * 2);
        for (char16_t c : text) {
            bytes.push_back(char(c & 0xFF));
            bytes.push_back(char(c >> 8));
        }
        appendBytes(bytes);
        return;
    }
    if (type_ == Type::String && string_->refs == 1) {
        uint64_t need = uint64_t(string_->length) + text.size();
        if (need > limits().maxTextLength) raise(Error::OutOfStringSpace);
        if (need > string_->capacity) {
            uint64_t cap = std::max<uint64_t>(need, uint64_t(string_->capacity) * 2 + 16);
            cap = std::min<uint64_t>(cap, 0x7FFFFFF0u);
            auto* grown = static_cast<StringData*>(
                std::realloc(string_, sizeof(StringData) + size_t(cap) * sizeof(char16_t)));
            if (!grown) raise(Error::OutOfMemory);
            string_ = grown;
            string_->capacity = static_cast<uint32_t>(cap);
        }
        std::memcpy(string_->chars + string_->length, text.data(), text.size() * sizeof(char16_t));
        string_->length = static_cast<uint32_t>(need);
        string_->chars[need] = 0;
        return;
    }
    std::u16string_view mine = type_ == Type::String ? asString() : std::u16string_view{};
    size_t need = mine.size() + text.size();
    if (need > limits().maxTextLength) raise(Error::OutOfStringSpace);
    StringData* s =
        StringData::make(mine, static_cast<uint32_t>(std::min<size_t>(need + need / 2 + 16, 0x7FFFFFF0u)));
    std::memcpy(s->chars + s->length, text.data(), text.size() * sizeof(char16_t));
    s->length = static_cast<uint32_t>(need);
    s->chars[need] = 0;
    *this = string(s);
}

void Value::appendBytes(std::string_view bytes) {
    // This text's odd byte pairs with the first new one; the rest pair among themselves.
    int pending = type_ == Type::String && string_->oddByte ? string_->oddByte & 0xFF : -1;
    std::u16string chars;
    chars.reserve(bytes.size() / 2 + 1);
    for (char b : bytes) {
        if (pending >= 0) {
            chars.push_back(char16_t(pending | uint8_t(b) << 8));
            pending = -1;
        } else {
            pending = uint8_t(b);
        }
    }
    if (type_ != Type::String || string_->refs > 1)
        *this = Value::string(type_ == Type::String ? asString() : std::u16string_view{});
    string_->oddByte = 0;
    append(chars);
    if (pending >= 0) string_->oddByte = uint16_t(0x100 | pending);
}

size_t byteLength(const Value& text) {
    const StringData* s = text.stringData();
    return size_t(s->length) * 2 + (s->oddByte ? 1 : 0);
}

std::string textBytes(const Value& text) {
    std::string out;
    out.reserve(byteLength(text));
    for (char16_t c : text.asString()) {
        out.push_back(char(c & 0xFF));
        out.push_back(char(c >> 8));
    }
    if (uint16_t odd = text.stringData()->oddByte) out.push_back(char(odd & 0xFF));
    return out;
}

Value bytesToText(std::string_view bytes) {
    std::u16string chars(bytes.size() / 2, u'\0');
    for (size_t i = 0; i < chars.size(); ++i)
        chars[i] = char16_t(uint8_t(bytes[2 * i]) | uint8_t(bytes[2 * i + 1]) << 8);
    StringData* s = StringData::make(chars);
    if (bytes.size() % 2) s->oddByte = uint16_t(0x100 | uint8_t(bytes.back()));
    return Value::string(s);
}

Array* Value::mutableArray() {
    if (array_->refs() > 1) {
        auto* copy = new Array(*array_);
        Value fresh = Value::array(copy);
        swap(fresh);
    }
    return array_;
}

void Value::unfixArray() {
    if (type_ != Type::Array || !array_->fixed) return;
    auto* copy = new Array(*array_);
    copy->fixed = false;
    Value fresh = Value::array(copy);
    swap(fresh);
}

// ---- freeing without recursion

// The worklist: an object waits to be freed; an array gives up its elements one at a time, from
// `next` on, and goes when none that could free anything is left. The list lives in a thread's own
// storage and must be trivially destructible there: registering a destructor allocates, and the
// first release may come when memory has run out.
class Releaser {
public:
    static void release(Object* o) noexcept { start({o, nullptr, 0}); }
    static void release(Array* a) noexcept { start({nullptr, a, 0}); }

    static bool active() noexcept { return state.active; }
    static void setActive(bool on) noexcept { state.active = on; }

private:
    struct Item {
        Object* object;
        Array* array;
        size_t next;
    };
    // The first entries fit in place; a longer list moves to the heap until it is empty again.
    struct State {
        Item inPlace[64];
        Item* items = inPlace;
        size_t size = 0;
        size_t capacity = 64;
        bool active = false; // a loop below is working the list off
    };
    static thread_local State state;

    static void freeNow(const Item& it) noexcept {
        if (it.object)
            it.object->lastReleased();
        else
            delete it.array;
    }
    static bool push(const Item& it) noexcept {
        State& s = state;
        if (s.size == s.capacity) {
            size_t grown = s.capacity * 2;
            auto* bigger = static_cast<Item*>(std::malloc(grown * sizeof(Item)));
            if (!bigger) return false; // no room to wait: freed at once, recursing as deep as it goes
            std::memcpy(bigger, s.items, s.size * sizeof(Item));
            if (s.items != s.inPlace) std::free(s.items);
            s.items = bigger;
            s.capacity = grown;
        }
        s.items[s.size++] = it;
        return true;
    }

    static void start(const Item& first) noexcept {
        State& s = state;
        if (s.active) {
            if (!push(first)) freeNow(first);
            return;
        }
        s.active = true;
        size_t floor = s.size; // a nested loop (see ImmediateReleases) leaves the rest
        if (first.object) {
            // The common case, one object that held nothing else: freed without a list entry.
            first.object->lastReleased();
            std::reverse(s.items + floor, s.items + s.size);
        } else if (!push(first)) {
            freeNow(first);
        }
        while (s.size > floor) {
            if (s.items[s.size - 1].array) {
                takeElement(s);
                continue;
            }
            Object* o = s.items[--s.size].object;
            size_t mark = s.size;
            o->lastReleased();
            // What it held arrived in the order it was held; the first must come off first.
            std::reverse(s.items + mark, s.items + s.size);
        }
        s.active = false;
        if (s.size == 0 && s.items != s.inPlace) {
            std::free(s.items);
            s.items = s.inPlace;
            s.capacity = std::size(s.inPlace);
        }
    }

    // Lets go of the array's next element that holds an object or an array. The array itself goes
    // first when that element is its last such, so a chain of arrays takes one list entry.
    static void takeElement(State& s) noexcept {
        Item& top = s.items[s.size - 1];
        Array* a = top.array;
        std::vector<Value>& items = a->items_;
        auto holds = [](const Value& v) { return v.isArray() || (v.isObject() && v.asObject()); };
        size_t i = top.next;
        while (i < items.size() && !holds(items[i]))
            ++i;
        if (i == items.size()) {
            --s.size;
            delete a;
            return;
        }
        Value taken = std::move(items[i++]);
        while (i < items.size() && !holds(items[i]))
            ++i;
        if (i == items.size()) {
            --s.size;
            delete a;
        } else {
            top.next = i;
        }
        // taken goes here; if that frees it, it joins the list on top
    }
};

thread_local Releaser::State Releaser::state;

void Object::releaseLast(Object* o) noexcept {
    Releaser::release(o);
}

void Array::releaseLast(Array* a) noexcept {
    Releaser::release(a);
}

ImmediateReleases::ImmediateReleases() noexcept : outer_(Releaser::active()) {
    Releaser::setActive(false);
}

ImmediateReleases::~ImmediateReleases() {
    Releaser::setActive(outer_);
}

// ---- arrays

Bound Bound::upTo(int32_t upper) {
    if (upper < -1) raise(Error::SubscriptOutOfRange);
    if (upper == std::numeric_limits<int32_t>::max()) raise(Error::OutOfMemory);
    return {0, upper + 1};
}

Array::Array(std::vector<Bound> bounds) : bounds_(std::move(bounds)) {
    size_t n = 1;
    for (const Bound& b : bounds_) {
        if (b.count < 0) raise(Error::SubscriptOutOfRange);
        if (__builtin_mul_overflow(n, size_t(b.count), &n) || n > limits().maxArrayElements)
            raise(Error::OutOfMemory);
    }
    items_.resize(bounds_.empty() ? 0 : n);
    mirrorBounds();
}

void Array::mirrorBounds() noexcept {
    lower1_ = bounds_.size() == 1 ? bounds_[0].lower : 0;
    count1_ = bounds_.size() == 1 ? uint32_t(bounds_[0].count) : 0;
}

Array* Array::vector(std::vector<Value> items) {
    auto* a = new Array();
    a->bounds_.push_back({0, static_cast<int32_t>(items.size())});
    a->items_ = std::move(items);
    a->mirrorBounds();
    return a;
}

Value& Array::at(std::span<const int32_t> indices) {
    if (indices.size() != bounds_.size()) raise(Error::SubscriptOutOfRange);
    size_t offset = 0, stride = 1;
    for (size_t d = 0; d < indices.size(); ++d) {
        int64_t i = int64_t(indices[d]) - bounds_[d].lower;
        if (i < 0 || i >= bounds_[d].count) raise(Error::SubscriptOutOfRange);
        offset += size_t(i) * stride;
        stride *= size_t(bounds_[d].count);
    }
    return items_[offset];
}

void Array::redim(std::vector<Bound> bounds, bool preserve) {
    if (locks > 0 || fixed) raise(Error::ArrayLocked);
    if (!preserve || bounds_.empty()) {
        Array fresh(std::move(bounds));
        adopt(fresh);
        return;
    }
    if (bounds.size() != bounds_.size()) raise(Error::SubscriptOutOfRange);
    for (size_t d = 0; d + 1 < bounds.size(); ++d)
        if (bounds[d].count != bounds_[d].count || bounds[d].lower != bounds_[d].lower)
            raise(Error::SubscriptOutOfRange);
    Array fresh(bounds);
    // Only the last dimension changes, and it varies slowest: the kept elements are a prefix.
    size_t keep = std::min(fresh.items_.size(), items_.size());
    for (size_t i = 0; i < keep; ++i)
        fresh.items_[i] = std::move(items_[i]);
    adopt(fresh);
}

// Takes fresh's bounds and elements and leaves it the old ones, which go only when fresh does: a
// Class_Terminate that their release runs may index this array, and by then its bounds, the
// one-dimensional copy of them included, and its elements all agree.
void Array::adopt(Array& fresh) noexcept {
    bounds_.swap(fresh.bounds_);
    items_.swap(fresh.items_);
    mirrorBounds();
}

// ---- case

char16_t foldCase(char16_t c) {
    if (c < 0x80) return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x391 && c <= 0x3AB) || (c >= 0x410 && c <= 0x42F))
        return char16_t(c + 32);
    if (c >= 0x400 && c <= 0x40F) return char16_t(c + 0x50);
    if (c >= 0x100 && c <= 0x17F && (c & 1) == 0 && c != 0x130 && c != 0x138) return char16_t(c + 1);
    return c;
}

bool equalsNoCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && foldCase(a[i]) != foldCase(b[i])) return false;
    return true;
}

std::u16string lowerCase(std::u16string_view s) {
    std::u16string out(s);
    for (char16_t& c : out)
        c = foldCase(c);
    return out;
}

// ---- UTF-8

std::u16string fromUtf8(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        // a run of ASCII, most of a script, goes over in one piece
        size_t end = i;
        while (end < text.size() && static_cast<unsigned char>(text[end]) < 0x80)
            ++end;
        if (end != i) {
            const size_t at = out.size();
            out.resize(at + (end - i));
            std::copy(text.begin() + ptrdiff_t(i), text.begin() + ptrdiff_t(end), out.begin() + ptrdiff_t(at));
            i = end;
            continue;
        }
        unsigned char c = static_cast<unsigned char>(text[i]);
        uint32_t cp;
        size_t n;
        if (c < 0x80) {
            cp = c;
            n = 1;
        } else if ((c >> 5) == 6) {
            cp = c & 0x1F;
            n = 2;
        } else if ((c >> 4) == 14) {
            cp = c & 0x0F;
            n = 3;
        } else if ((c >> 3) == 30) {
            cp = c & 0x07;
            n = 4;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        if (i + n > text.size()) {
            out.push_back(0xFFFD);
            break;
        }
        bool ok = true;
        for (size_t k = 1; k < n; ++k) {
            unsigned char d = static_cast<unsigned char>(text[i + k]);
            if ((d >> 6) != 2) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (d & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        i += n;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(char16_t(0xD800 + (cp >> 10)));
            out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(char16_t(cp));
        }
    }
    return out;
}

std::string toUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t cp = text[i];
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        if (cp < 0x80) {
            out.push_back(char(cp));
        } else if (cp < 0x800) {
            out.push_back(char(0xC0 | (cp >> 6)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(char(0xE0 | (cp >> 12)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(char(0xF0 | (cp >> 18)));
            out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

// ---- numbers as text
// One definition with the function library: its forms follow VBScript's rules and the regional
// settings in force (SetLocale changes both at once).

std::u16string doubleToText(double d) {
    return lib::DoubleToText(d, 15);
}
std::u16string singleToText(float f) {
    return lib::DoubleToText(double(f), 7);
}
std::u16string currencyToText(int64_t scaled) {
    return lib::CurrencyToText(scaled);
}

bool parseNumber(std::u16string_view text, double& out) {
    std::optional<double> d = lib::TextToNumber(text);
    if (!d || !std::isfinite(*d)) return false;
    out = *d;
    return true;
}

double numberFromText(std::u16string_view text) {
    std::optional<double> d = lib::TextToNumber(text);
    if (!d) raise(Error::TypeMismatch);
    if (!std::isfinite(*d)) raise(Error::Overflow);
    return *d;
}

// ---- conversions

Value defaultValue(const Value& v) {
    const Value* cur = &v.deref();
    if (!cur->isObject()) return *cur;
    Value held = *cur;
    for (int depth = 0; held.isObject(); ++depth) {
        Object* o = held.asObject();
        if (!o) raise(Error::ObjectNotSet);
        if (depth > 64) raise(Error::OutOfStack);
        Value next = o->invoke(kDefaultMember, Invoke::Get, {});
        held = std::move(next.deref());
    }
    return held;
}

double toDouble(const Value& value) {
    const Value& v = value.deref();
    switch (v.type()) {
    case Type::Empty:
        return 0;
    case Type::Null:
        raise(Error::InvalidUseOfNull);
    case Type::Boolean:
        return v.asBool() ? -1 : 0;
    case Type::Byte:
        return v.asByte();
    case Type::Integer:
        return v.asInteger();
    case Type::Long:
        return v.asLong();
    case Type::Single:
        return v.asSingle();
    case Type::Double:
    case Type::Date:
        return v.asDouble();
    case Type::Currency:
        return double(v.asCurrency()) / 10000.0;
    case Type::String:
        return numberFromText(v.asString());
    case Type::Object:
        return toDouble(defaultValue(v));
    default:
        raise(Error::TypeMismatch);
    }
}

namespace {

// Rounds half to even, as VBScript's integer conversions do.
double roundEven(double d) {
    return std::nearbyint(d);
}

} // namespace

int32_t toLong(const Value& value) {
    const Value& v = value.deref();
    switch (v.type()) {
    case Type::Integer:
        return v.asInteger();
    case Type::Long:
        return v.asLong();
    case Type::Byte:
        return v.asByte();
    case Type::Boolean:
        return v.asBool() ? -1 : 0;
    case Type::Empty:
        return 0;
    default: {
        double d = roundEven(toDouble(v));
        if (!(d >= -2147483648.0 && d <= 2147483647.0)) raise(Error::Overflow);
        return static_cast<int32_t>(d);
    }
    }
}

int16_t toInteger(const Value& value) {
    const Value& v = value.deref();
    if (v.type() == Type::Integer) return v.asInteger();
    double d = v.type() == Type::Long ? double(v.asLong()) : roundEven(toDouble(v));
    if (!(d >= -32768.0 && d <= 32767.0)) raise(Error::Overflow);
    return static_cast<int16_t>(d);
}

int64_t toCurrency(const Value& value) {
    const Value& v = value.deref();
    if (v.type() == Type::Currency) return v.asCurrency();
    double x = toDouble(v);
    if (std::fabs(x) < 9.0e11) return static_cast<int64_t>(roundEven(x * 10000.0));
    // From about 2^53 / 10000 up, x * 10000 would lose units (CCur(123456789012345) came out as
    // 123456789012345.0112): the whole part scales exactly, only the fraction is rounded.
    if (!(std::fabs(x) < 922337203685478.0)) raise(Error::Overflow);
    double whole = std::trunc(x);
    int64_t scaled = static_cast<int64_t>(whole) * 10000;
    int64_t fraction = static_cast<int64_t>(roundEven((x - whole) * 10000.0));
    if (fraction > 0 ? scaled > std::numeric_limits<int64_t>::max() - fraction
                     : scaled < std::numeric_limits<int64_t>::min() - fraction)
        raise(Error::Overflow);
    return scaled + fraction;
}

bool toBool(const Value& value) {
    const Value& v = value.deref();
    switch (v.type()) {
    case Type::Boolean:
        return v.asBool();
    case Type::Empty:
        return false;
    case Type::Null:
        raise(Error::InvalidUseOfNull);
    case Type::String: {
        std::u16string_view s = v.asString();
        if (equalsNoCase(s, u"true") || equalsNoCase(s, u"#true#")) return true;
        if (equalsNoCase(s, u"false") || equalsNoCase(s, u"#false#")) return false;
        return numberFromText(s) != 0;
    }
    case Type::Object:
        return toBool(defaultValue(v));
    default:
        return toDouble(v) != 0;
    }
}

double toDate(const Value& value) {
    const Value& v = value.deref();
    switch (v.type()) {
    case Type::Date:
        return v.asDouble();
    case Type::String: {
        double d;
        if (textToDate(v.asString(), d)) return d;
        return numberFromText(v.asString());
    }
    case Type::Object:
        return toDate(defaultValue(v));
    default: {
        double d = toDouble(v);
        if (!(d >= -657434.0 && d < 2958466.0)) raise(Error::Overflow);
        return d;
    }
    }
}

bool tryToString(const Value& value, std::u16string& out) {
    const Value& v = value.deref();
    switch (v.type()) {
    case Type::Empty:
        out.clear();
        return true;
    case Type::Null:
        return false;
    case Type::Boolean:
        out = v.asBool() ? u"True" : u"False";
        return true;
    case Type::Byte:
        out = doubleToText(v.asByte());
        return true;
    case Type::Integer:
        out = doubleToText(v.asInteger());
        return true;
    case Type::Long:
        out = doubleToText(v.asLong());
        return true;
    case Type::Single:
        out = singleToText(v.asSingle());
        return true;
    case Type::Double:
        out = doubleToText(v.asDouble());
        return true;
    case Type::Currency:
        out = currencyToText(v.asCurrency());
        return true;
    case Type::Date:
        out = dateToText(v.asDouble());
        return true;
    case Type::String:
        out.assign(v.asString());
        return true;
    case Type::Object:
        return tryToString(defaultValue(v), out);
    case Type::Error:
        out = u"Error " + doubleToText(v.asError());
        return true;
    default:
        raise(Error::TypeMismatch);
    }
}

std::u16string toString(const Value& v) {
    std::u16string out;
    if (!tryToString(v, out)) raise(Error::InvalidUseOfNull);
    return out;
}

} // namespace vbscript
