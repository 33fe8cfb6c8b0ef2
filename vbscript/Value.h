// The engine's Variant: a 16-byte tagged value whose tag is the VARTYPE code of what it holds.
// Texts are reference-counted UTF-16 buffers with spare capacity, so appending to a text that
// nothing else shares extends it in place. Arrays are reference-counted and copied on write, which
// gives VBScript's value semantics (b = a copies) without copying on every assignment.
#pragma once

#include <bit>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vbscript {

// The tag of a Value, numbered as VarType() reports it.
enum class Type : uint16_t {
    Empty = 0,
    Null = 1,
    Integer = 2, // 16-bit
    Long = 3,    // 32-bit
    Single = 4,
    Double = 5,
    Currency = 6, // 64-bit, value times 10,000
    Date = 7,     // days since 30 December 1899, time as the fraction
    String = 8,
    Object = 9, // an Object, or Nothing when the pointer is null
    Error = 10,
    Boolean = 11,
    Byte = 17,
    Array = 0x200C,     // an array of Variants
    Reference = 0x400C, // a by-reference argument: points at the variable it stands for
};

class Object;
class Array;
class Context;
class Releaser;

static_assert(std::endian::native == std::endian::little, "Integer reads the low half of the Long slot");

// Whether values of a tag hold a reference count: String, Object and Array, and no other tag, give 8
// under this mask (one test instead of three).
constexpr bool countedTag(Type t) {
    return (uint16_t(t) & 0x400A) == 8;
}
static_assert(countedTag(Type::String) && countedTag(Type::Object) && countedTag(Type::Array));
static_assert(!countedTag(Type::Empty) && !countedTag(Type::Null) && !countedTag(Type::Integer) &&
              !countedTag(Type::Long) && !countedTag(Type::Single) && !countedTag(Type::Double) &&
              !countedTag(Type::Currency) && !countedTag(Type::Date) && !countedTag(Type::Error) &&
              !countedTag(Type::Boolean) && !countedTag(Type::Byte) && !countedTag(Type::Reference));

// Size limits: a text longer than maxTextLength raises Out of string space (14), an array with more
// than maxArrayElements elements Out of memory (7). Hosts that run untrusted scripts may lower them.
struct Limits {
    size_t maxTextLength = 0x7FFFFFF0u;
    size_t maxArrayElements = size_t(1) << 27;
};
Limits& limits();

// A reference-counted text. Not used directly by most code: Value makes and reads them.
// A text is a BSTR counted in bytes, so it may end in a byte that makes no whole character (ChrB,
// LeftB, MidB make such texts): the characters are what every text function sees, the odd byte only
// what the byte functions and concatenation do.
struct StringData {
    uint32_t refs;
    uint32_t length;
    uint32_t capacity;
    uint16_t oddByte; // 0x100 | the byte after the characters; 0 when the byte count is even
    char16_t chars[1];

    static StringData* make(std::u16string_view text, uint32_t capacity = 0);
    std::u16string_view view() const { return {chars, length}; }
};

// The small Value members run on every instruction; they are forced inline so that the
// interpreter loop, too large for the compiler's own inlining budget, still gets them inline.
#if defined(__GNUC__)
#define VBSCRIPT_HOT [[gnu::always_inline]] inline
#else
#define VBSCRIPT_HOT inline
#endif

class Value {
public:
    Value() noexcept : type_(Type::Empty) { bits_ = 0; }
    VBSCRIPT_HOT Value(const Value& o) noexcept : type_(o.type_) {
        bits_ = o.bits_;
        if (counted()) retain();
    }
    VBSCRIPT_HOT Value(Value&& o) noexcept : type_(o.type_) {
        bits_ = o.bits_;
        o.type_ = Type::Empty;
    }
    VBSCRIPT_HOT ~Value() {
        if (counted()) releaseSlow();
    }
    // Both assignments release the old value only once the new one is in place.
    VBSCRIPT_HOT Value& operator=(const Value& o) noexcept {
        if (this != &o) {
            if (o.counted()) o.retain();
            Value old = raw(type_, bits_);
            type_ = o.type_;
            bits_ = o.bits_;
        }
        return *this;
    }
    VBSCRIPT_HOT Value& operator=(Value&& o) noexcept {
        if (this != &o) {
            Value old = raw(type_, bits_);
            type_ = o.type_;
            bits_ = o.bits_;
            o.type_ = Type::Empty;
        }
        return *this;
    }
    // Numbers, Empty and Null, the tags with bit 3 clear, hold no count, have no default value and
    // are no arrays: an assignment between two of them is a plain copy. (String, Object, Error,
    // Boolean, Array and Reference all have bit 3 set.)
    VBSCRIPT_HOT static bool plainPair(const Value& a, const Value& b) {
        return ((uint16_t(a.type_) | uint16_t(b.type_)) & 8) == 0;
    }
    // this = std::move(o) for a pair that plainPair accepts.
    VBSCRIPT_HOT void takePlain(Value& o) noexcept {
        type_ = o.type_;
        bits_ = o.bits_;
        o.type_ = Type::Empty;
    }
    VBSCRIPT_HOT void swap(Value& o) noexcept {
        std::swap(type_, o.type_);
        std::swap(bits_, o.bits_);
    }

    // ---- making values
    static Value null() { return make(Type::Null); }
    static Value boolean(bool b) {
        Value v = make(Type::Boolean);
        v.bits_ = b ? 0xFFFF : 0;
        return v;
    }
    static Value byte(uint8_t b) {
        Value v = make(Type::Byte);
        v.byte_ = b;
        return v;
    }
    static Value integer(int16_t i) {
        Value v = make(Type::Integer);
        v.bits_ = smallBits(i); // sign-extended: see asIntegerOrLong
        return v;
    }
    static Value longValue(int32_t l) {
        Value v = make(Type::Long);
        v.bits_ = smallBits(l);
        return v;
    }
    static Value single(float f) {
        Value v = make(Type::Single);
        v.bits_ = std::bit_cast<uint32_t>(f);
        return v;
    }
    static Value doubleValue(double d) {
        Value v = make(Type::Double);
        v.double_ = d;
        return v;
    }
    static Value currency(int64_t scaled) { // the value times 10,000
        Value v = make(Type::Currency);
        v.int64_ = scaled;
        return v;
    }
    static Value date(double d) {
        Value v = make(Type::Date);
        v.double_ = d;
        return v;
    }
    static Value error(int32_t code) { // VT_ERROR, as a missing optional argument is passed
        Value v = make(Type::Error);
        v.int32_ = code;
        return v;
    }
    static Value string(std::u16string_view text);
    static Value string(StringData* adopted); // takes over one reference
    static Value object(Object* o);           // takes a new reference; null makes Nothing
    static Value adoptObject(Object* o);      // takes over a reference the caller holds
    static Value nothing() { return object(nullptr); }
    static Value array(Array* a); // takes a new reference
    static Value reference(Value* target) {
        Value v = make(Type::Reference);
        v.ref_ = target;
        return v;
    }

    // In-place setters for the interpreter's hot paths. The payload is written in one 8-byte store,
    // so that a later 8-byte copy of the value can take it straight from the store buffer. As with
    // the assignments, what the value held is let go of once the new contents are in place: a
    // Class_Terminate that the release runs finds the variable already changed, never half freed.
    VBSCRIPT_HOT void setInteger(int16_t i) {
        if (counted()) releaseSlow();
        overwriteInteger(i);
    }
    VBSCRIPT_HOT void setLong(int32_t l) {
        if (counted()) releaseSlow();
        overwriteLong(l);
    }
    VBSCRIPT_HOT void setDouble(double d) {
        if (counted()) releaseSlow();
        overwriteDouble(d);
    }
    VBSCRIPT_HOT void setBoolean(bool b) {
        if (counted()) releaseSlow();
        overwriteBoolean(b);
    }
    // Empties the value first and lets go of what it held after, as the assignments do: a
    // Class_Terminate that the release runs finds the variable Empty, never holding what is being
    // freed (Erase of an array whose last element goes is such a case).
    VBSCRIPT_HOT void clear() {
        if (counted()) return clearCounted();
        type_ = Type::Empty;
        bits_ = 0;
    }
    // The same setters for a value the caller knows holds no reference (a number, Empty).
    // clear() for a value known to hold no count.
    VBSCRIPT_HOT void overwriteEmpty() noexcept { type_ = Type::Empty; }
    VBSCRIPT_HOT void overwriteInteger(int16_t i) {
        type_ = Type::Integer;
        bits_ = smallBits(i);
    }
    VBSCRIPT_HOT void overwriteLong(int32_t l) {
        type_ = Type::Long;
        bits_ = smallBits(l);
    }
    VBSCRIPT_HOT void overwriteDouble(double d) {
        type_ = Type::Double;
        bits_ = std::bit_cast<uint64_t>(d);
    }
    VBSCRIPT_HOT void overwriteBoolean(bool b) {
        type_ = Type::Boolean;
        bits_ = b ? 0xFFFF : 0;
    }

    // ---- looking at values
    Type type() const { return type_; }
    bool isEmpty() const { return type_ == Type::Empty; }
    bool isNull() const { return type_ == Type::Null; }
    bool isString() const { return type_ == Type::String; }
    bool isObject() const { return type_ == Type::Object; } // Nothing included
    bool isNothing() const { return type_ == Type::Object && object_ == nullptr; }
    bool isArray() const { return type_ == Type::Array; }
    bool isReference() const { return type_ == Type::Reference; }
    bool isNumeric() const; // Integer, Long, Single, Double, Currency, Byte (not Boolean, not Date)

    bool asBool() const { return int16_ != 0; }
    uint8_t asByte() const { return byte_; }
    int16_t asInteger() const { return int16_; }
    int32_t asLong() const { return int32_; }
    // An Integer or a Long as 32 bits: Integers are stored sign-extended, so both read the same way.
    int32_t asIntegerOrLong() const { return int32_; }
    float asSingle() const { return single_; }
    double asDouble() const { return double_; } // Double and Date
    int64_t asCurrency() const { return int64_; }
    int32_t asError() const { return int32_; }
    std::u16string_view asString() const { return string_->view(); }
    StringData* stringData() const { return string_; }
    Object* asObject() const { return object_; }
    Array* asArray() const { return array_; }
    Value* target() const { return ref_; }

    // The value a by-reference argument stands for (the value itself otherwise).
    VBSCRIPT_HOT const Value& deref() const { return type_ == Type::Reference ? *ref_ : *this; }
    VBSCRIPT_HOT Value& deref() { return type_ == Type::Reference ? *ref_ : *this; }

    // Appends in place when this value holds the only reference to its text; otherwise makes a new
    // text with room to grow. The value becomes a String.
    void append(std::u16string_view text);
    // The same for a String value, whose odd byte (if any) comes along.
    void append(const Value& text);

    // Arrays: makes the array unshared before a write (copy on write).
    Array* mutableArray();
    // A fixed array (Dim a(3)) is fixed only in the variable Dim made: what an assignment or a
    // ByVal argument receives becomes a dynamic copy here.
    void unfixArray();

private:
    // The payload of an Integer or a Long: the value sign-extended to 32 bits, the upper half zero.
    static constexpr uint64_t smallBits(int32_t v) { return uint32_t(v); }
    VBSCRIPT_HOT static Value raw(Type t, uint64_t bits) {
        Value v;
        v.type_ = t;
        v.bits_ = bits;
        return v;
    }
    static Value make(Type t) {
        Value v;
        v.type_ = t;
        return v;
    }
    VBSCRIPT_HOT bool counted() const { return countedTag(type_); }
    void appendBytes(std::string_view bytes); // concatenation at the byte level
    void retain() const noexcept;
    void releaseSlow() noexcept;
    void clearCounted() noexcept; // clear() of a text, object or array

    Type type_;
    union {
        uint64_t bits_;
        int16_t int16_;
        uint8_t byte_;
        int32_t int32_;
        int64_t int64_;
        float single_;
        double double_;
        StringData* string_;
        Object* object_;
        Array* array_;
        Value* ref_;
    };
};

// ---- arrays

struct Bound {
    int32_t lower; // always 0 for arrays made by scripts; kept for arrays that come from the host
    int32_t count;
    // 0 To upper, as Dim and ReDim give it: an upper bound below -1 raises Subscript out of range (9),
    // one whose count a Bound cannot hold Out of memory (7).
    static Bound upTo(int32_t upper);
};

class Array {
public:
    Array() = default;
    explicit Array(std::vector<Bound> bounds); // elements start Empty
    // A copy is a new, unshared and unlocked array with the same elements.
    Array(const Array& o)
        : fixed(o.fixed), lower1_(o.lower1_), count1_(o.count1_), bounds_(o.bounds_), items_(o.items_) {}
    Array& operator=(const Array&) = delete;
    static Array* vector(std::vector<Value> items); // a one-dimensional array 0..n-1

    void addRef() noexcept { ++refs_; }
    void release() noexcept {
        if (--refs_ == 0) releaseLast(this);
    }
    uint32_t refs() const { return refs_; }

    size_t rank() const { return bounds_.size(); }
    const std::vector<Bound>& bounds() const { return bounds_; }
    int32_t lbound(size_t dim) const { return bounds_[dim].lower; } // dim counts from 0
    int32_t ubound(size_t dim) const { return bounds_[dim].lower + bounds_[dim].count - 1; }
    std::vector<Value>& items() { return items_; } // first index varies fastest
    const std::vector<Value>& items() const { return items_; }
    size_t size() const { return items_.size(); }

    // The element at the given indices; raises Subscript out of range (9) for a wrong index or count.
    Value& at(std::span<const int32_t> indices);
    // The element of a one-dimensional array at index; null outside its bounds or for another rank.
    VBSCRIPT_HOT Value* element(int32_t index) {
        uint32_t i = uint32_t(index) - uint32_t(lower1_);
        return i < count1_ ? items_.data() + i : nullptr;
    }

    // Fixed arrays (Dim a(3)) cannot be ReDimmed or erased to nothing; locked arrays (during For
    // Each) cannot be resized at all. Both raise error 10.
    bool fixed = false;
    uint32_t locks = 0;

    // ReDim: new bounds; with preserve, only the last dimension may change and elements are kept.
    void redim(std::vector<Bound> bounds, bool preserve);

private:
    friend class Releaser;
    static void releaseLast(Array* a) noexcept;

    void mirrorBounds() noexcept; // sets lower1_ and count1_ from bounds_
    void adopt(Array& fresh) noexcept; // see redim

    uint32_t refs_ = 0;
    // A one-dimensional array's bounds, for element(); count1_ is 0 for any other rank.
    int32_t lower1_ = 0;
    uint32_t count1_ = 0;
    std::vector<Bound> bounds_;
    std::vector<Value> items_;
};

// ---- objects

using DispId = int32_t;
inline constexpr DispId kDefaultMember = 0; // DISPID_VALUE: what obj(args) and obj reach
inline constexpr DispId kUnknownMember = -1;
inline constexpr DispId kNewEnum = -4;

// The kind of access, numbered as the DISPATCH_ flags.
enum class Invoke : uint16_t { Method = 1, Get = 2, Let = 4, Set = 8 };

// For Each over an object.
class Enumerator {
public:
    virtual ~Enumerator() = default;
    virtual bool next(Value& out) = 0; // false at the end
};

// Everything a script holds with Set: library objects (RegExp, Dictionary), instances of script
// classes and host objects. Reference counted; the last release() deletes the object (a script
// class first runs its Class_Terminate).
class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    void addRef() noexcept { ++refs_; }
    void release() noexcept {
        if (--refs_ == 0) releaseLast(this);
    }
    uint32_t refs() const { return refs_; }

    // What TypeName() answers, e.g. u"Dictionary".
    virtual std::u16string typeName() const = 0;
    // A member's id from its name (case-insensitive); kUnknownMember when there is none, which the
    // caller reports as error 438.
    virtual DispId memberId(std::u16string_view name) = 0;
    // Calls a member. Method and Get answer the result (Empty when there is none); for Let and Set the
    // value to assign is args.back() and the result is ignored. Arguments are plain values (never
    // References) unless takesReferences() answers true. Errors are raised with vbscript::raise.
    virtual Value invoke(DispId id, Invoke kind, std::span<Value> args) = 0;
    // For Each; nullptr when the object is not a collection (error 451).
    virtual std::unique_ptr<Enumerator> enumerate() { return nullptr; }
    // Script class instances take ByRef arguments as References.
    virtual bool takesReferences() const { return false; }
    // Lets go of the objects and arrays it holds. The engine calls it at reset on the library's
    // objects that are still alive, so that a reference cycle through one (a Dictionary holding
    // itself) ends; texts and numbers may stay.
    virtual void dropReferences() noexcept {}
    // Whether this is an instance of a script class (the machine's Instance), which every member
    // call asks: one flag instead of a dynamic_cast.
    bool isScriptInstance() const { return scriptInstance_; }

protected:
    // Runs once nothing holds the object (see Releaser): a script class runs its Class_Terminate
    // here; everything frees itself.
    virtual void lastReleased() noexcept { delete this; }
    uint32_t refs_ = 0;
    bool scriptInstance_ = false;

private:
    friend class Releaser;
    static void releaseLast(Object* o) noexcept;
};

// Freeing what nothing holds any more. An object or array whose count reaches zero while another
// is being freed is not freed inside its holder's destructor but waits on a worklist that the
// outermost release works off in a loop, so a chain of any length (instances holding instances,
// arrays holding arrays, dictionaries holding dictionaries) is freed without recursion. The order
// is the one a recursive release gives: depth first, in the order the values were held.
//
// Script code that runs while a structure is freed (a Class_Terminate) normally sees its own
// releases complete at once, as a fresh top level; the machine opens an ImmediateReleases scope
// around the handler for that. Where handlers are already nested too deep for another level of
// C++ stack, it does not, and what such a handler lets go of is freed right after it returns.
class ImmediateReleases {
public:
    ImmediateReleases() noexcept;
    ~ImmediateReleases();
    ImmediateReleases(const ImmediateReleases&) = delete;
    ImmediateReleases& operator=(const ImmediateReleases&) = delete;

private:
    bool outer_;
};

// A counted reference to an Object for C++ code.
template <class T> class Ref {
public:
    Ref() = default;
    Ref(T* p) : p_(p) {
        if (p_) p_->addRef();
    }
    Ref(const Ref& o) : Ref(o.p_) {}
    Ref(Ref&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    ~Ref() {
        if (p_) p_->release();
    }
    Ref& operator=(Ref o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }

private:
    T* p_ = nullptr;
};

// ---- conversions with VBScript's rules; each raises the VBScript error on failure
// (Type mismatch 13, Overflow 6, Invalid use of Null 94).

// The value of an object's default member (error 438 when it has none), followed until it is not an
// object. Non-objects come back unchanged.
Value defaultValue(const Value& v);

double toDouble(const Value& v);
int32_t toLong(const Value& v);    // rounds half to even; overflow raises 6
int16_t toInteger(const Value& v); // rounds half to even; overflow raises 6
bool toBool(const Value& v);
double toDate(const Value& v);
int64_t toCurrency(const Value& v); // scaled by 10,000
std::u16string toString(const Value& v);
// Like toString but Null answers false (for callers that treat Null themselves).
bool tryToString(const Value& v, std::u16string& out);

// Text to number as arithmetic, comparison and the conversions coerce it ("  12.5 ", "&HFF", "1e3",
// "1,234.5", "$5" with the regional separators and currency symbol); false when the text is not a
// finite number.
bool parseNumber(std::u16string_view text, double& out);
// The same for a conversion that must succeed: a text that is no number raises Type mismatch (13),
// a number too large for a Double raises Overflow (6).
double numberFromText(std::u16string_view text);

// The text of a number as CStr gives it: up to 15 significant digits for Double, 7 for Single,
// exponent form for very large and very small magnitudes.
std::u16string doubleToText(double d);
std::u16string singleToText(float f);
std::u16string currencyToText(int64_t scaled);

// Numbers and text for C++ code that works in UTF-8 or ASCII.
std::u16string fromUtf8(std::string_view text);
std::string toUtf8(std::u16string_view text);

// Byte strings. The bytes of a String are its characters' low and high bytes in turn, then its odd
// byte if it has one.
size_t byteLength(const Value& text);
std::string textBytes(const Value& text);
Value bytesToText(std::string_view bytes);

VBSCRIPT_HOT void Value::append(const Value& text) {
    if (text.string_->oddByte) [[unlikely]]
        appendBytes(textBytes(text));
    else
        append(text.asString());
}

// Case-insensitive comparison and folding as names and vbTextCompare use them.
char16_t foldCase(char16_t c);
bool equalsNoCase(std::u16string_view a, std::u16string_view b);
std::u16string lowerCase(std::u16string_view s);

} // namespace vbscript
