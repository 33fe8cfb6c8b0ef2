// The .NET collections, StringBuilder and Random as engine objects. Values keep their VBScript
// form; keys and searches treat numbers of every subtype as equal by value and texts as ordinal, and
// Sort orders numbers by value and texts as .NET's default culture does (alphabetical with accents
// and then case breaking ties, lower case first). Member names follow what COM makes of .NET's
// overloads: Next, Next_2, Next_3; Append_3 and the like reach Append.
#include "vbscript/objects/DotNet.h"

#include "vbscript/objects/Support.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <random>
#include <unordered_map>

namespace vbscript::objects {

namespace {

// ---- .NET's exceptions as a COM caller sees them

constexpr uint32_t kArgumentOutOfRange = 0x80131502;
constexpr uint32_t kInvalidOperation = 0x80131509;
constexpr uint32_t kArgumentException = 0x80070057;
constexpr uint32_t kArgumentNull = 0x80004003;
constexpr uint32_t kFormatException = 0x80131537;

// The codes have their top bit set, so the cast makes the negative 32-bit number that COM callers
// know: 0x80131509 reaches the script as -2146233079. The error's source is given as mscorlib,
// whichever object raised it.
[[noreturn]] void Throw(uint32_t hr, std::u16string text) {
    raise(int32_t(hr), std::move(text), u"mscorlib");
}
[[noreturn]] void OutOfRange(std::u16string_view parameter) {
    Throw(kArgumentOutOfRange,
          u"Index was out of range: it must be non-negative and less than the size of the "
          u"collection (parameter '" +
              std::u16string(parameter) + u"')");
}
[[noreturn]] void CannotCompare() {
    Throw(kInvalidOperation,
          u"Failed to compare two elements: they are of kinds that have no order between them");
}

// ---- equality and order

bool IsNumber(const Value& v) {
    // Dates count as numbers here, so a Date and a Double with the same serial value are the same
    // key and the same search result, and the two sort together.
    return v.isNumeric() || v.type() == Type::Date;
}

// Equality for searches in lists, stacks and queues, and for hash keys. Both sides are
// dereferenced first, so a caller may pass an argument straight through. Null equals Null and
// Empty equals Empty, unlike VBScript's own = on Null. KeyHash must agree with this function:
// whatever is equal here has to hash alike.
bool Same(const Value& x, const Value& y) {
    const Value& a = x.deref();
    const Value& b = y.deref();
    if (IsNumber(a) && IsNumber(b)) return toDouble(a) == toDouble(b);
    if (a.type() != b.type()) return false;
    switch (a.type()) {
    case Type::Empty:
    case Type::Null:
        return true;
    case Type::String:
        return a.asString() == b.asString();
    case Type::Boolean:
        return a.asBool() == b.asBool();
    case Type::Object:
        // Objects are equal by identity; two separate objects with the same contents differ.
        return a.asObject() == b.asObject();
    default:
        // Arrays end up here, so an array held in a list is not found by Contains, IndexOf or
        // Remove, even when the very same array is passed.
        return false;
    }
}

// A letter's place in the alphabet: accents stripped, lower case.
char16_t Primary(char16_t c) {
    // Indexed by c - 0xC0, so the two rows must stay at 32 characters each, in code order. For
    // example É is 0xC9, index 9, which gives e. The multiplication and division signs stand for
    // themselves because they are not letters.
    static constexpr char16_t kLatin1[] = u"aaaaaaaceeeeiiiidnooooo\u00d7ouuuuyts"
                                          u"aaaaaaaceeeeiiiidnooooo\u00f7ouuuuyty";
    if (c >= 0xC0 && c <= 0xFF) return kLatin1[c - 0xC0];
    if (c >= u'A' && c <= u'Z') return char16_t(c + 32);
    if (c >= 0x410 && c <= 0x42F) return char16_t(c + 32); // Cyrillic
    // This Cyrillic block lies 80 below its lower case, not 32 as the main alphabet does: 0x401
    // becomes 0x451.
    if (c >= 0x400 && c <= 0x40F) return char16_t(c + 80);
    if (c >= 0x391 && c <= 0x3A9) return char16_t(c + 32); // Greek
    return c;
}

bool IsUpper(char16_t c) {
    // Primary also changes accented lower case letters by stripping the accent, so a changed
    // character alone does not prove upper case. The range 0xE0 to 0xFF is therefore ruled out.
    return Primary(c) != c && !(c >= 0xE0 && c <= 0xFF);
}

// Works in passes, and a later pass counts only when the earlier ones tie: base letters, then
// length, then accents, then case. So "Resume" comes before "résumé", because the accent at the
// second letter settles it before the capital is looked at. The result is 0 only for identical
// texts, which SortedList relies on to keep "a" and "A" as two keys.
int CultureCompare(std::u16string_view a, std::u16string_view b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        char16_t pa = Primary(a[i]), pb = Primary(b[i]);
        if (pa != pb) return pa < pb ? -1 : 1;
    }
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    for (size_t i = 0; i < n; ++i) { // accents
        bool aa = a[i] >= 0xC0 && a[i] <= 0xFF, ab = b[i] >= 0xC0 && b[i] <= 0xFF;
        // At the first place where just one text has a character from the accented range, the
        // plain one goes first, so "cote" precedes "coté". Two different accents tie here and are
        // separated by the last pass.
        if (aa != ab) return aa ? 1 : -1;
    }
    for (size_t i = 0; i < n; ++i) { // case: lower first
        if (a[i] == b[i]) continue;
        bool ua = IsUpper(a[i]), ub = IsUpper(b[i]);
        if (ua != ub) return ua ? 1 : -1;
        // Same base letter and same case but different characters, such as é and è: the code value
        // decides, so that different texts do not compare as equal.
        return a[i] < b[i] ? -1 : 1;
    }
    return 0;
}

// Nothing (Empty) first; numbers by value; texts by culture; other pairs have no order.
int Compare(const Value& x, const Value& y) {
    const Value& a = x.deref();
    const Value& b = y.deref();
    if (a.isEmpty() || b.isEmpty()) return a.isEmpty() == b.isEmpty() ? 0 : a.isEmpty() ? -1 : 1;
    if (IsNumber(a) && IsNumber(b)) {
        double p = toDouble(a), q = toDouble(b);
        return p < q ? -1 : p > q ? 1 : 0;
    }
    if (a.isString() && b.isString()) return CultureCompare(a.asString(), b.asString());
    if (a.type() == Type::Boolean && b.type() == Type::Boolean) return int(!a.asBool()) - int(!b.asBool());
    CannotCompare();
}

// A key as a hash table holds it.
struct Key {
    // Expected to be dereferenced already. KeyedTable::invoke does that before calling lookup, put
    // or remove, and KeyHash looks at the value as it stands.
    Value value;
    bool operator==(const Key& o) const { return Same(value, o.value); }
};
struct KeyHash {
    size_t operator()(const Key& k) const {
        const Value& v = k.value;
        // Hashing through double puts an Integer 1 and a Double 1.0 in the same bucket, as Same
        // requires. Adding 0.0 turns -0.0 into 0.0, so the two zeros, which are equal, give the
        // hash the same bits.
        if (IsNumber(v)) return std::hash<double>()(toDouble(v) + 0.0);
        if (v.isString()) return std::hash<std::u16string_view>()(v.asString());
        if (v.isObject()) return std::hash<const void*>()(v.asObject());
        // The remaining kinds hash by type alone. True and False therefore share a bucket, and
        // Same tells them apart.
        return size_t(v.type());
    }
};

// Refusing Empty is more than an argument check: Hashtable marks a removed entry with an Empty
// key, so a real Empty key would be taken for a hole and dropped.
void CheckKey(const Value& key) {
    if (key.isEmpty() || key.isNull()) Throw(kArgumentNull, u"The key cannot be null (parameter 'key')");
    if (key.isArray()) Throw(kArgumentException, u"An array cannot be a key");
}

int32_t IndexArg(const Value& v) {
    return toLong(v);
}

// A collection holds no more elements than an array may.
void RoomForOneMore(size_t count) {
    if (count >= limits().maxArrayElements) raise(Error::OutOfMemory);
}

// ---- small shared pieces

Value ToArrayValue(std::vector<Value> items) {
    return Value::array(Array::vector(std::move(items)));
}

// What For Each over a SortedList or a Hashtable gives: its Key and Value.
class DictionaryEntry final : public Object {
public:
    // Holds its own Key and Value, taken when the enumeration was set up. A later assignment to
    // that key in the table does not change an entry the script already has.
    DictionaryEntry(Value k, Value v) : key_(std::move(k)), value_(std::move(v)) {}
    std::u16string typeName() const override { return u"DictionaryEntry"; }
    DispId memberId(std::u16string_view name) override {
        static constexpr Member members[] = {{u"Key", 1}, {u"Value", 2}};
        return FindMember(members, name);
    }
    Value invoke(DispId id, Invoke kind, std::span<Value> a) override {
        ReadOnly(kind);
        ExpectArgs(a, 0);
        if (id == 1) return key_;
        if (id == 2) return value_;
        raise(Error::NoSuchMember);
    }
    void dropReferences() noexcept override {
        key_ = Value();
        value_ = Value();
    }

private:
    Value key_, value_;
};

// Keys and Values: a read-only list with Count, Item and For Each.
class ReadOnlyList final : public ItemCollection {
public:
    // Takes over a list built at the time of the call, so Keys and Values are snapshots: adding to
    // the table or removing from it later does not show in a list handed out before.
    explicit ReadOnlyList(std::vector<Value> items) : items_(std::move(items)) {}
    std::u16string typeName() const override { return u"ICollection"; }
    std::unique_ptr<Enumerator> enumerate() override { return std::make_unique<ValuesEnumerator>(items_); }
    void dropReferences() noexcept override { items_.clear(); }

private:
    size_t count() override { return items_.size(); }
    Value item(const Value& which) override {
        int32_t i = IndexArg(which);
        if (i < 0 || size_t(i) >= items_.size()) OutOfRange(u"index");
        return items_[size_t(i)];
    }
    std::vector<Value> items_;
};

// The member table of a .NET object: names with an overload suffix (_2, _3, ...) reach the same
// member unless the table lists them itself.
DispId FindOverloaded(std::span<const Member> members, std::u16string_view name) {
    DispId id = FindMember(members, name);
    if (id != kUnknownMember) return id;
    size_t cut = name.rfind(u'_');
    if (cut == std::u16string_view::npos || cut + 1 == name.size()) return kUnknownMember;
    for (size_t i = cut + 1; i < name.size(); ++i)
        if (name[i] < u'0' || name[i] > u'9') return kUnknownMember;
    return FindMember(members, name.substr(0, cut));
}

// ---- ArrayList

class ArrayList final : public Object {
public:
    std::u16string typeName() const override { return u"ArrayList"; }
    DispId memberId(std::u16string_view name) override {
        static constexpr Member members[] = {
            {u"Item", kDefaultMember},
            {u"Add", 1},
            {u"Insert", 2},
            {u"Remove", 3},
            {u"RemoveAt", 4},
            {u"Clear", 5},
            {u"Contains", 6},
            {u"IndexOf", 7},
            {u"Sort", 8},
            {u"Reverse", 9},
            {u"ToArray", 10},
            {u"Count", 11},
            {u"Capacity", 12},
            {u"LastIndexOf", 13},
            {u"RemoveRange", 14},
            {u"Clone", 15},
            {u"ToString", 16},
            {u"GetRange", 17},
            {u"AddRange", 18},
        };
        return FindOverloaded(members, name);
    }
    Value invoke(DispId id, Invoke kind, std::span<Value> a) override {
        if (IsAssign(kind)) {
            if (id == kDefaultMember) {
                ExpectArgs(a, 2);
                // In an assignment the index comes first and the new value last. The value is
                // dereferenced, so the list stores the value itself and not a link to the caller's
                // variable. The index must already exist; assigning at Count does not append.
                items_[index(a[0])] = a[1].deref();
                return Value();
            }
            // Setting Capacity is accepted and has no effect, since the vector manages its own
            // storage; a script written for .NET still runs.
            if (id == 12) return Value();
            raise(Error::NoSuchMember);
        }
        switch (id) {
        case kDefaultMember:
            ExpectArgs(a, 1);
            return items_[index(a[0])];
        case 1:
            ExpectArgs(a, 1);
            RoomForOneMore(items_.size());
            items_.push_back(a[0].deref());
            // Add answers with the new element's index, so the first Add on an empty list gives 0.
            return Value::longValue(int32_t(items_.size() - 1));
        case 2: {
            ExpectArgs(a, 2);
            int32_t i = IndexArg(a[0]);
            // Unlike index(), this allows i equal to the size, which inserts at the end. On an
            // empty list 0 is the one valid position.
            if (i < 0 || size_t(i) > items_.size()) OutOfRange(u"index");
            RoomForOneMore(items_.size());
            items_.insert(items_.begin() + i, a[1].deref());
            return Value();
        }
        case 3: {
            ExpectArgs(a, 1);
            auto it =
                std::find_if(items_.begin(), items_.end(), [&](const Value& v) { return Same(v, a[0]); });
            // Removes just the first equal element. If there is none, the list stays as it is and
            // no error is raised.
            if (it != items_.end()) items_.erase(it);
            return Value();
        }
        case 4:
            ExpectArgs(a, 1);
            items_.erase(items_.begin() + std::ptrdiff_t(index(a[0])));
            return Value();
        case 5:
            ExpectArgs(a, 0);
            items_.clear();
            return Value();
        case 6:
            ExpectArgs(a, 1);
            return Value::boolean(find(a[0], 0) >= 0);
        case 7: {
            ExpectArgs(a, 1, 3);
            int32_t from = a.size() > 1 ? IndexArg(a[1]) : 0;
            // A start equal to the size is allowed and finds nothing, giving -1. A script can thus
            // continue a search at the last hit plus one without a special case at the end of the
            // list.
            if (from < 0 || size_t(from) > items_.size()) OutOfRange(u"startIndex");
            return Value::longValue(find(a[0], size_t(from)));
        }
        case 13: {
            ExpectArgs(a, 1);
            // i runs one above the position it tests, so the loop can stop at 0; an unsigned
            // counter going below zero would wrap to a huge index.
            for (size_t i = items_.size(); i > 0; --i)
                if (Same(items_[i - 1], a[0])) return Value::longValue(int32_t(i - 1));
            return Value::longValue(-1);
        }
        case 8:
            ExpectArgs(a, 0);
            // Stable, so elements that Compare calls equal, such as an Integer 1 and a Double 1.0,
            // keep the order they had. A list whose elements have no order between them raises an
            // error from inside the sort.
            std::stable_sort(items_.begin(), items_.end(),
                             [](const Value& x, const Value& y) { return Compare(x, y) < 0; });
            return Value();
        case 9:
            ExpectArgs(a, 0);
            std::reverse(items_.begin(), items_.end());
            return Value();
        case 10:
            ExpectArgs(a, 0);
            return ToArrayValue(items_);
        case 11:
            ExpectArgs(a, 0);
            return Value::longValue(int32_t(items_.size()));
        case 12:
            ExpectArgs(a, 0);
            // Reports the vector's real capacity, but at least 4. The number can differ from
            // .NET's for the same calls, yet it is not below Count.
            return Value::longValue(int32_t(std::max<size_t>(items_.capacity(), 4)));
        case 14: {
            ExpectArgs(a, 2);
            auto [from, count] = range(a[0], a[1]);
            items_.erase(items_.begin() + from, items_.begin() + from + count);
            return Value();
        }
        case 15: {
            ExpectArgs(a, 0);
            auto* copy = new ArrayList();
            // A shallow copy: adding to or removing from one list leaves the other alone, but
            // objects held as elements are shared by both.
            copy->items_ = items_;
            return Value::object(copy);
        }
        case 16:
            ExpectArgs(a, 0);
            return Value::string(u"System.Collections.ArrayList");
        case 17: {
            ExpectArgs(a, 2);
            auto [from, count] = range(a[0], a[1]);
            auto* part = new ArrayList();
            // The part is a list of its own with copied elements. Changing which elements it holds
            // does not change the list it came from.
            part->items_.assign(items_.begin() + from, items_.begin() + from + count);
            return Value::object(part);
        }
        case 18: {
            ExpectArgs(a, 1);
            const Value& src = a[0].deref();
            // Arrays are read directly and other objects through their enumerator. Nothing, and
            // plain values such as a number or a text, go to the last branch and raise the error.
            // Room is checked per element, so if the limit is hit midway the elements already
            // appended stay.
            if (src.isArray()) {
                for (const Value& v : src.asArray()->items()) {
                    RoomForOneMore(items_.size());
                    items_.push_back(v);
                }
            } else if (src.isObject() && src.asObject()) {
                auto e = src.asObject()->enumerate();
                // An object with no enumerator is not a collection, which is reported differently
                // from passing Nothing.
                if (!e) raise(Error::NotACollection);
                Value v;
                while (e->next(v)) {
                    RoomForOneMore(items_.size());
                    items_.push_back(v);
                }
            } else {
                Throw(kArgumentNull, u"The collection to add cannot be null (parameter 'c')");
            }
            return Value();
        }
        default:
            raise(Error::NoSuchMember);
        }
    }
    std::unique_ptr<Enumerator> enumerate() override { return std::make_unique<ValuesEnumerator>(items_); }
    void dropReferences() noexcept override { items_.clear(); }

private:
    // For access to an existing element: 0 up to Count - 1. The sign is tested before the cast,
    // because a negative number turned into size_t would become a huge one.
    size_t index(const Value& v) const {
        int32_t i = IndexArg(v);
        if (i < 0 || size_t(i) >= items_.size()) OutOfRange(u"index");
        return size_t(i);
    }
    std::pair<std::ptrdiff_t, std::ptrdiff_t> range(const Value& from, const Value& count) const {
        int32_t f = IndexArg(from), c = IndexArg(count);
        if (f < 0) OutOfRange(u"index");
        if (c < 0) OutOfRange(u"count");
        // Both numbers are known to be non-negative here and are added as size_t, since the sum of
        // two large 32-bit values would overflow int32_t. With 3 elements, (1, 2) and (3, 0) are
        // accepted and (2, 2) is refused.
        if (size_t(f) + size_t(c) > items_.size())
            Throw(kArgumentException, u"Offset and length were out of bounds for the list");
        return {f, c};
    }
    // Linear search from the given position with Same. Gives -1 when nothing matches, which
    // Contains turns into False.
    int32_t find(const Value& v, size_t from) const {
        for (size_t i = from; i < items_.size(); ++i)
            if (Same(items_[i], v)) return int32_t(i);
        return -1;
    }
    std::vector<Value> items_;
};

// ---- Stack and Queue

class StackOrQueue final : public Object {
public:
    // One class serves both kinds. New elements go to the back in either case; a stack takes from
    // the back and a queue from the front, both cheap on a deque.
    explicit StackOrQueue(bool stack) : stack_(stack) {}
    std::u16string typeName() const override { return stack_ ? u"Stack" : u"Queue"; }
    DispId memberId(std::u16string_view name) override {
        // The two tables must give matching members the same ids, because invoke handles them
        // together: Push and Enqueue are 1, Pop and Dequeue are 2.
        static constexpr Member stack[] = {{u"Push", 1},    {u"Pop", 2},     {u"Peek", 3},
                                           {u"Count", 4},   {u"Clear", 5},   {u"Contains", 6},
                                           {u"ToArray", 7}, {u"ToString", 8}};
        static constexpr Member queue[] = {{u"Enqueue", 1}, {u"Dequeue", 2}, {u"Peek", 3},
                                           {u"Count", 4},   {u"Clear", 5},   {u"Contains", 6},
                                           {u"ToArray", 7}, {u"ToString", 8}};
        return stack_ ? FindOverloaded(stack, name) : FindOverloaded(queue, name);
    }
    Value invoke(DispId id, Invoke kind, std::span<Value> a) override {
        ReadOnly(kind);
        switch (id) {
        case 1:
            ExpectArgs(a, 1);
            RoomForOneMore(items_.size());
            items_.push_back(a[0].deref());
            return Value();
        case 2:
        case 3: {
            ExpectArgs(a, 0);
            if (items_.empty()) Throw(kInvalidOperation, stack_ ? u"Stack empty." : u"Queue empty.");
            // Copied before the removal below, since popping destroys the element. Peek takes the
            // same path and merely skips the removal, so it fails on an empty collection just as
            // Pop does.
            Value v = stack_ ? items_.back() : items_.front();
            if (id == 2) {
                if (stack_)
                    items_.pop_back();
                else
                    items_.pop_front();
            }
            return v;
        }
        case 4:
            ExpectArgs(a, 0);
            return Value::longValue(int32_t(items_.size()));
        case 5:
            ExpectArgs(a, 0);
            items_.clear();
            return Value();
        case 6:
            ExpectArgs(a, 1);
            return Value::boolean(
                std::any_of(items_.begin(), items_.end(), [&](const Value& v) { return Same(v, a[0]); }));
        case 7:
            ExpectArgs(a, 0);
            return ToArrayValue(ordered());
        case 8:
            ExpectArgs(a, 0);
            return Value::string(stack_ ? u"System.Collections.Stack" : u"System.Collections.Queue");
        default:
            raise(Error::NoSuchMember);
        }
    }
    std::unique_ptr<Enumerator> enumerate() override { return std::make_unique<ValuesEnumerator>(ordered()); }
    void dropReferences() noexcept override { items_.clear(); }

private:
    // A stack answers from its top, a queue from its front.
    std::vector<Value> ordered() const {
        // Elements are stored oldest first. After pushing 1, 2, 3 a stack gives 3, 2, 1 while a
        // queue gives 1, 2, 3. ToArray and For Each both use this, and both work on a copy, so
        // changing the collection inside a loop does not disturb the loop.
        std::vector<Value> out(items_.begin(), items_.end());
        if (stack_) std::reverse(out.begin(), out.end());
        return out;
    }
    bool stack_;
    std::deque<Value> items_;
};

// ---- Hashtable (kept in the order of adding) and SortedList

// What Hashtable and SortedList share: their entries, in the order each keeps them, and the
// members that work alike on them. A Hashtable's entries may hold holes (an Empty key, which no
// real key is), which the shared members pass over.
class KeyedTable : public Object {
public:
    // Handles the members common to both tables and passes other ids to invokeOwn. It is also
    // where keys and values are dereferenced, so the virtual functions can take them as they are.
    Value invoke(DispId id, Invoke kind, std::span<Value> a) override {
        if (IsAssign(kind)) {
            if (id != kDefaultMember) raise(Error::NoSuchMember);
            ExpectArgs(a, 2);
            // Item assignment replaces the value of an existing key and creates a missing one. Add
            // passes true instead and fails on an existing key.
            put(a[0].deref(), a[1].deref(), false);
            return Value();
        }
        switch (id) {
        case kDefaultMember: {
            ExpectArgs(a, 1);
            const Value* v = lookup(a[0].deref());
            // A missing key gives Empty, without an error and without creating an entry. The
            // pointer leads into entries_ and is good only until the table changes, so the value
            // is copied out at once.
            return v ? *v : Value();
        }
        case kAdd:
            ExpectArgs(a, 2);
            put(a[0].deref(), a[1].deref(), true);
            return Value();
        case kContainsKey:
            ExpectArgs(a, 1);
            return Value::boolean(lookup(a[0].deref()) != nullptr);
        case kContainsValue:
            ExpectArgs(a, 1);
            // The search runs through the entries one by one. Holes must be skipped because their
            // value is Empty too: after a Remove, ContainsValue(Empty) would otherwise answer
            // True.
            for (const auto& e : entries_)
                if (!e.first.isEmpty() && Same(e.second, a[0])) return Value::boolean(true);
            return Value::boolean(false);
        case kRemove:
            ExpectArgs(a, 1);
            remove(a[0].deref());
            return Value();
        case kCount:
            ExpectArgs(a, 0);
            return Value::longValue(int32_t(entries_.size() - holes()));
        case kClear:
            ExpectArgs(a, 0);
            // The call is virtual. For a Hashtable it also resets the index and the hole count;
            // clearing entries_ alone would leave the index pointing at entries that are gone.
            dropReferences();
            return Value();
        case kKeys:
        case kValues: {
            ExpectArgs(a, 0);
            std::vector<Value> out;
            // Keys and Values come from the same walk in the same order, so position i in one
            // belongs to position i in the other as long as the table is not changed between the
            // two calls.
            for (const auto& e : entries_)
                if (!e.first.isEmpty()) out.push_back(id == kKeys ? e.first : e.second);
            return Value::object(new ReadOnlyList(std::move(out)));
        }
        default:
            return invokeOwn(id, a);
        }
    }
    // Builds the entries up front, so a script may add or remove keys inside its For Each and the
    // loop still visits the table as it was at the start.
    std::unique_ptr<Enumerator> enumerate() override {
        std::vector<Value> out;
        for (const auto& e : entries_)
            if (!e.first.isEmpty()) out.push_back(Value::object(new DictionaryEntry(e.first, e.second)));
        return std::make_unique<ValuesEnumerator>(std::move(out));
    }
    void dropReferences() noexcept override { entries_.clear(); }

protected:
    enum : DispId {
        kAdd = 1,
        kContainsKey,
        kContainsValue,
        kRemove,
        kCount,
        kClear,
        kKeys,
        kValues,
        // The derived classes number their own members from here. A new shared id must go before
        // this one, so that theirs move up and do not collide.
        kFirstOwn
    };
    // The names both give the shared members; each table lists its own after them.
    static constexpr Member kSharedMembers[] = {
        {u"Item", kDefaultMember},
        {u"Add", kAdd},
        {u"ContainsKey", kContainsKey},
        {u"Contains", kContainsKey},
        {u"ContainsValue", kContainsValue},
        {u"Remove", kRemove},
        {u"Count", kCount},
        {u"Clear", kClear},
        {u"Keys", kKeys},
        {u"Values", kValues},
    };
    // The shared names are looked up first, so a name listed in both tables reaches the shared
    // member; a derived table cannot redefine one. Overload suffixes work for both.
    static DispId FindTableMember(std::span<const Member> own, std::u16string_view name) {
        DispId id = FindOverloaded(kSharedMembers, name);
        return id != kUnknownMember ? id : FindOverloaded(own, name);
    }

    // The value under the key (checked first), or nullptr.
    virtual const Value* lookup(const Value& key) = 0;
    // With adding set, an existing key is an error; without it, the value is replaced. A new key
    // is stored in either case, at the place the table's order calls for.
    virtual void put(const Value& key, const Value& value, bool adding) = 0;
    virtual void remove(const Value& key) = 0;
    virtual size_t holes() const { return 0; }
    virtual Value invokeOwn(DispId id, std::span<Value> a) = 0;

    std::vector<std::pair<Value, Value>> entries_;
};

class Hashtable final : public KeyedTable {
public:
    std::u16string typeName() const override { return u"Hashtable"; }
    DispId memberId(std::u16string_view name) override {
        static constexpr Member members[] = {{u"ToString", kToString}, {u"Clone", kClone}};
        return FindTableMember(members, name);
    }
    void dropReferences() noexcept override {
        // The three fields change together. The index holds copies of the keys, so object keys are
        // released only when both containers are cleared.
        entries_.clear();
        index_.clear();
        holes_ = 0;
    }

private:
    enum : DispId { kToString = kFirstOwn, kClone };

    Value invokeOwn(DispId id, std::span<Value> a) override {
        switch (id) {
        case kToString:
            ExpectArgs(a, 0);
            return Value::string(u"System.Collections.Hashtable");
        case kClone: {
            ExpectArgs(a, 0);
            auto* copy = new Hashtable();
            // Only the entries are copied, holes included. compact() then drops the holes and
            // builds the copy's index, which is empty until then and without which lookups would
            // find nothing.
            copy->entries_ = entries_;
            copy->compact();
            return Value::object(copy);
        }
        default:
            raise(Error::NoSuchMember);
        }
    }
    const Value* lookup(const Value& key) override {
        CheckKey(key);
        auto it = index_.find(Key{key});
        // The index gives the position in entries_ and the value is read from there, so a changed
        // value needs no update of the index.
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    void remove(const Value& key) override {
        CheckKey(key);
        auto it = index_.find(Key{key});
        if (it == index_.end()) return;
        // the entry becomes a hole (no key is Empty); holes go once they are half the table
        entries_[it->second] = {Value(), Value()};
        // Erasing the entry from the vector would shift those after it and make their positions in
        // the index wrong. A hole keeps them valid, so a removal touches one index element.
        index_.erase(it);
        // Compacting costs a pass over the whole table, so it waits until the holes are more than
        // 32 and more than half. With 100 entries the 51st removal triggers it; with 40 entries
        // the 33rd does, leaving 7.
        if (++holes_ > 32 && holes_ * 2 > entries_.size()) compact();
    }
    size_t holes() const override { return holes_; }
    void put(const Value& key, const Value& value, bool adding) override {
        CheckKey(key);
        auto it = index_.find(Key{key});
        if (it != index_.end()) {
            if (adding)
                Throw(kArgumentException,
                      u"An item with the key '" + Shown(key) + u"' has already been added");
            // The entry keeps its place and its first key: assigning with Double 1.0 to a key
            // added as Integer 1 changes just the value. A key that was removed and added again
            // goes to the end.
            entries_[it->second].second = value;
            return;
        }
        RoomForOneMore(entries_.size());
        entries_.emplace_back(key, value);
        // The position is taken after the append, so it is the size minus one.
        index_.emplace(Key{key}, entries_.size() - 1);
    }
    // Drops the holes and numbers the entries anew.
    void compact() {
        // The entries left keep their order but get new positions, so the whole index must be
        // rebuilt. Positions and pointers taken before this call are no longer valid.
        std::erase_if(entries_, [](const auto& e) { return e.first.isEmpty(); });
        holes_ = 0;
        index_.clear();
        for (size_t i = 0; i < entries_.size(); ++i)
            index_.emplace(Key{entries_[i].first}, i);
    }
    static std::u16string Shown(const Value& key) {
        std::u16string s;
        return tryToString(key, s) ? s : u"";
    }
    // Maps a key to its position in entries_. There is one element for each entry that is not a
    // hole, so this map and entries_ must change together.
    std::unordered_map<Key, size_t, KeyHash> index_;
    // How many entries are holes. Count subtracts it, so it must match the number of Empty keys in
    // entries_.
    size_t holes_ = 0;
};

class SortedList final : public KeyedTable {
public:
    std::u16string typeName() const override { return u"SortedList"; }
    DispId memberId(std::u16string_view name) override {
        static constexpr Member members[] = {
            {u"GetKeyList", kKeys},           {u"GetValueList", kValues},   {u"GetKey", kGetKey},
            {u"GetByIndex", kGetByIndex},     {u"SetByIndex", kSetByIndex}, {u"IndexOfKey", kIndexOfKey},
            {u"IndexOfValue", kIndexOfValue}, {u"RemoveAt", kRemoveAt},     {u"ToString", kToString},
            {u"Capacity", kCapacity},
        };
        return FindTableMember(members, name);
    }
    Value invoke(DispId id, Invoke kind, std::span<Value> a) override {
        // Caught before the shared code, which accepts assignment to Item alone and would raise an
        // error. As with ArrayList, the value is ignored.
        if (IsAssign(kind) && id == kCapacity) return Value();
        return KeyedTable::invoke(id, kind, a);
    }

private:
    enum : DispId {
        kGetKey = kFirstOwn,
        kGetByIndex,
        kSetByIndex,
        kIndexOfKey,
        kIndexOfValue,
        kRemoveAt,
        kToString,
        kCapacity
    };

    Value invokeOwn(DispId id, std::span<Value> a) override {
        switch (id) {
        case kGetKey:
            ExpectArgs(a, 1);
            return entries_[position(a[0])].first;
        case kGetByIndex:
            ExpectArgs(a, 1);
            return entries_[position(a[0])].second;
        case kSetByIndex:
            ExpectArgs(a, 2);
            // Replaces the value and leaves the key alone, so the sorted order is not affected.
            entries_[position(a[0])].second = a[1].deref();
            return Value();
        case kIndexOfKey: {
            ExpectArgs(a, 1);
            size_t i;
            // An absent key gives -1. find also sets i in that case, to the place for an
            // insertion, so its return value must be tested before i is used.
            return Value::longValue(find(a[0].deref(), i) ? int32_t(i) : -1);
        }
        case kIndexOfValue:
            ExpectArgs(a, 1);
            return Value::longValue(valueIndex(a[0]));
        case kRemoveAt:
            ExpectArgs(a, 1);
            // Taking out one entry leaves the rest in order, so no new sort is needed; the indexes
            // after it drop by one.
            entries_.erase(entries_.begin() + std::ptrdiff_t(position(a[0])));
            return Value();
        case kToString:
            ExpectArgs(a, 0);
            return Value::string(u"System.Collections.SortedList");
        case kCapacity:
            ExpectArgs(a, 0);
            return Value::longValue(int32_t(std::max<size_t>(entries_.capacity(), 16)));
        default:
            raise(Error::NoSuchMember);
        }
    }
    const Value* lookup(const Value& key) override {
        size_t i;
        return find(key, i) ? &entries_[i].second : nullptr;
    }
    void remove(const Value& key) override {
        size_t i;
        if (find(key, i)) entries_.erase(entries_.begin() + std::ptrdiff_t(i));
    }
    // Binary search; i is where the key is or would go.
    bool find(const Value& key, size_t& i) const {
        CheckKey(key);
        size_t lo = 0, hi = entries_.size();
        while (lo < hi) {
            size_t mid = (lo + hi) / 2;
            int c = Compare(entries_[mid].first, key);
            if (c == 0) {
                i = mid;
                return true;
            }
            if (c < 0)
                lo = mid + 1;
            else
                hi = mid;
        }
        i = lo;
        return false;
    }
    void put(const Value& key, const Value& value, bool adding) override {
        size_t i;
        if (find(key, i)) {
            if (adding) Throw(kArgumentException, u"An item with the same key has already been added");
            entries_[i].second = value;
            return;
        }
        RoomForOneMore(entries_.size());
        // find has left i at the first entry with a greater key, or at the end. Inserting there
        // keeps the list sorted.
        entries_.insert(entries_.begin() + std::ptrdiff_t(i), {key, value});
    }
    size_t position(const Value& v) const {
        int32_t i = IndexArg(v);
        if (i < 0 || size_t(i) >= entries_.size()) OutOfRange(u"index");
        return size_t(i);
    }
    // Values are in no particular order, so this is a linear search; it gives the first match in
    // key order, or -1.
    int32_t valueIndex(const Value& v) const {
        for (size_t i = 0; i < entries_.size(); ++i)
            if (Same(entries_[i].second, v)) return int32_t(i);
        return -1;
    }
};

// ---- StringBuilder

std::u16string TextOf(const Value& v) {
    std::u16string s;
    return tryToString(v.deref(), s) ? s : u""; // .NET appends nothing for null
}

// D and X take whole numbers of the integer types (64 bits at most).
bool Integral(double d) {
    // The bound lies just under 2 to the power 63, so a number that passes can be cast to long
    // long. Infinity fails the bound and NaN fails the comparison with its floor.
    return d == std::floor(d) && std::fabs(d) < 9.2e18;
}

// A numeric format of .NET's: the standard ones (C, D, E, F, G, N, P, X with a precision) and
// custom patterns of 0, #, ',' and '.'.
std::u16string FormatNumber(double d, std::u16string_view fmt) {
    // Puts a comma where the count of digits left before the point is a multiple of three:
    // 1234567.89 becomes 1,234,567.89. A leading minus is stepped over, so -123456 gives -123,456
    // and not a comma right after the sign.
    auto grouped = [](const std::string& digits) {
        size_t dot = digits.find('.');
        size_t intEnd = dot == std::string::npos ? digits.size() : dot;
        size_t start = !digits.empty() && digits[0] == '-' ? 1 : 0;
        std::string out = digits.substr(0, start);
        for (size_t i = start; i < intEnd; ++i) {
            if (i > start && (intEnd - i) % 3 == 0) out += ',';
            out += digits[i];
        }
        return out + digits.substr(intEnd);
    };
    // Adds zeros on the left and does not know about signs, so callers pass digits without one. A
    // precision of -1, meaning none was given, leaves the text as it is.
    auto padded = [](const std::string& s, int width) {
        return int(s.size()) < width ? std::string(size_t(width) - s.size(), '0') + s : s;
    };
    // .NET rounds a tie away from zero; the C library rounds it to even. The value's exact digits
    // decide, rounded here by hand.
    auto fixed = [](double v, int decimals) {
        // a double has at most 309 digits before the point
        std::string exact(size_t(decimals) + 400, '\0');
        // Forty digits more than needed are printed, so that the library's own rounding happens
        // far behind the digit examined below. The sign is left out here and put back at the end.
        int length = std::snprintf(exact.data(), exact.size(), "%.*f", decimals + 40, std::fabs(v));
        exact.resize(size_t(std::max(length, 0)));
        size_t point = exact.find('.');
        std::string digits = exact.substr(0, point) + exact.substr(point + 1, size_t(decimals));
        // The first dropped digit decides. 2.5 with no decimals gives 3, where printf alone would
        // give 2. 2.675 with two decimals gives 2.67, because the stored double is slightly below
        // 2.675 and its next digit is 4.
        bool up = exact[point + 1 + size_t(decimals)] >= '5';
        // Carries the rounding leftwards through the nines. The digits are held without a point,
        // so the carry crosses from the decimals into the whole part by itself.
        for (size_t i = digits.size(); up && i > 0; --i) {
            if (digits[i - 1] == '9') {
                digits[i - 1] = '0';
            } else {
                ++digits[i - 1];
                up = false;
            }
        }
        // The carry ran past the first digit: 99.5 with no decimals has become 00 and needs the
        // leading 1 to be 100. The split below counts decimals from the right, so the extra digit
        // lands in the whole part.
        if (up) digits = "1" + digits;
        size_t whole = digits.size() - size_t(decimals);
        std::string s =
            (v < 0 ? "-" : "") + digits.substr(0, whole) + (decimals > 0 ? "." + digits.substr(whole) : "");
        // A negative number that rounds to zero loses its minus: -0.4 with no decimals gives 0.
        if (s.starts_with("-") && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
        return s;
    };
    // Clearing this bit turns a lower case ASCII letter into upper case, so n2 and N2 are the same
    // format. The original case is looked at again where it shows in the output, for X and E. An
    // empty format counts as G.
    char kind = fmt.empty() ? 'G' : char(fmt[0] & ~0x20);
    std::u16string rest(fmt.size() > 1 ? fmt.substr(1) : std::u16string_view());
    bool standard = std::string_view("CDEFGNPX").find(kind) != std::string_view::npos &&
                    std::all_of(rest.begin(), rest.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
    if (standard) {
        // -1 means that no precision was given, and the cases below then choose their default.
        // stoi throws out_of_range for a number too long for an int; the next line throws the same
        // for one above 99, and FormatItem turns both into a format error.
        int precision = rest.empty() ? -1 : std::stoi(std::string(rest.begin(), rest.end()));
        if (precision > 99) throw std::out_of_range("precision");
        switch (kind) {
        case 'D': {
            if (!Integral(d)) Throw(kFormatException, u"The format D is for whole numbers");
            // The sign stays outside the padding, because the precision counts digits only: -5
            // with D3 gives -005.
            return fromUtf8((d < 0 ? "-" : "") + padded(fixed(std::fabs(d), 0), precision));
        }
        case 'X': {
            if (!Integral(d)) Throw(kFormatException, u"The format X is for whole numbers");
            char buf[32];
            std::snprintf(buf, sizeof buf, fmt[0] == u'x' ? "%llx" : "%llX",
                          static_cast<unsigned long long>(static_cast<long long>(d) & 0xFFFFFFFFull));
            return fromUtf8(padded(buf, precision));
        }
        case 'F':
            return fromUtf8(fixed(d, precision < 0 ? 2 : precision));
        case 'N':
            return fromUtf8(grouped(fixed(d, precision < 0 ? 2 : precision)));
        case 'C':
            // The amount is formatted without its sign so that the minus can stand before the
            // dollar: -1234.5 gives -$1,234.50.
            return fromUtf8((d < 0 ? "-$" : "$") +
                            grouped(fixed(std::fabs(d), precision < 0 ? 2 : precision)));
        case 'P':
            return fromUtf8(grouped(fixed(d * 100, precision < 0 ? 2 : precision)) + " %");
        case 'E': {
            char buf[512];
            std::snprintf(buf, sizeof buf, fmt[0] == u'e' ? "%.*e" : "%.*E", precision < 0 ? 6 : precision,
                          d);
            std::string s = buf; // .NET writes three exponent digits
            size_t e = s.find_first_of("eE");
            // Cuts behind the sign of the exponent and pads what follows to three digits, so
            // 1234.5 with E2 goes from 1.23E+03 to 1.23E+003, or the same with a small e. A
            // three-digit exponent is left alone.
            return fromUtf8(s.substr(0, e + 2) + padded(s.substr(e + 2), 3));
        }
        default:
            return doubleToText(d);
        }
    }
    // custom: the digits after the point are the 0s and #s there; a comma before it groups
    std::u16string_view pattern = fmt;
    // From here the format is a custom pattern. For 1234.5 with #,##0.00: one 0 before the point
    // gives a minimum of 1 digit, two places follow it, the number is fixed to 1234.50, and the
    // comma groups it to 1,234.50.
    size_t dot = pattern.find(u'.');
    std::u16string_view whole = pattern.substr(0, dot);
    int decimals = 0;
    if (dot != std::u16string_view::npos)
        for (char16_t c : pattern.substr(dot + 1))
            if (c == u'0' || c == u'#') ++decimals;
    if (whole.find_first_not_of(u"0#,") != std::u16string_view::npos || pattern.empty())
        Throw(kFormatException,
              u"The number format '" + std::u16string(fmt) + u"' is not one this object knows");
    // Each 0 before the point demands a digit, so 7 with 000 gives 007. A # demands none and does
    // not cut digits either.
    int minimum = int(std::count(whole.begin(), whole.end(), u'0'));
    std::string s = fixed(std::fabs(d), decimals);
    size_t point = s.find('.');
    std::string intPart = s.substr(0, point);
    std::string frac = point == std::string::npos ? "" : s.substr(point);
    // Without a 0 before the point a lone zero is not shown: 0.5 with #.## gives .5.
    if (intPart == "0" && minimum == 0) intPart.clear();
    intPart = padded(intPart, minimum);
    // # after the point drops trailing zeros
    int optional = 0;
    // Counts the # signs at the end of the pattern; a later 0 resets the count, because the places
    // up to it must be shown. With 0.0## the count is 2, so 1.5 goes from 1.500 to 1.5.
    if (dot != std::u16string_view::npos)
        for (char16_t c : pattern.substr(dot + 1))
            optional = c == u'#' ? optional + 1 : c == u'0' ? 0 : optional;
    while (optional-- > 0 && !frac.empty() && frac.back() == '0')
        frac.pop_back();
    // When the decimals are gone the point goes too: 2 with 0.## gives 2 and not 2 followed by a
    // point.
    if (frac == ".") frac.clear();
    std::string out =
        (whole.find(u',') != std::u16string_view::npos && !intPart.empty()) ? grouped(intPart) : intPart;
    // The minus is written only if a digit other than zero is left to show, so -0.001 with 0.00
    // gives 0.00.
    bool negative = d < 0 && (out + frac).find_first_not_of("0.,") != std::string::npos;
    return fromUtf8((negative ? "-" : "") + out + frac);
}

std::u16string FormatItem(const Value& v, std::u16string_view fmt) {
    const Value& d = v.deref();
    // Formats apply to numbers alone. Texts, dates and other values are written as text and their
    // format is ignored without an error.
    if (fmt.empty() || !(d.isNumeric())) return TextOf(d);
    try {
        return FormatNumber(toDouble(d), fmt);
    } catch (const std::out_of_range&) {
        Throw(kFormatException, u"The precision of a number format goes up to 99");
    }
}

// {index[,alignment][:format]} with {{ and }} for the braces themselves.
std::u16string Format(std::u16string_view format, std::span<const Value> args) {
    // Throws and does not return, so the code after a call to it may take the tested condition as
    // met.
    auto bad = [] { Throw(kFormatException, u"The format text is not in a correct form"); };
    std::u16string out;
    for (size_t i = 0; i < format.size(); ++i) {
        char16_t c = format[i];
        // Closing braces that end an item are skipped together with it, so one met here is plain
        // text and must be doubled. A single one is an error.
        if (c == u'}') {
            if (i + 1 < format.size() && format[i + 1] == u'}')
                ++i;
            else
                bad();
            out += u'}';
            continue;
        }
        if (c != u'{') {
            out += c;
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == u'{') {
            out += u'{';
            ++i;
            continue;
        }
        // The item ends at the first closing brace, so a number format cannot contain one.
        size_t close = format.find(u'}', i);
        if (close == std::u16string_view::npos) bad();
        std::u16string_view item = format.substr(i + 1, close - i - 1);
        size_t colon = item.find(u':');
        std::u16string_view fmt =
            colon == std::u16string_view::npos ? std::u16string_view() : item.substr(colon + 1);
        std::u16string_view head = item.substr(0, colon);
        // The comma is looked for only before the colon. In {0:#,##0} it thus belongs to the
        // number format and is not read as an alignment.
        size_t comma = head.find(u',');
        std::u16string_view number = head.substr(0, comma);
        int width = 0;
        if (comma != std::u16string_view::npos) {
            std::u16string_view w = head.substr(comma + 1);
            bool negative = !w.empty() && w[0] == u'-';
            if (negative) w.remove_prefix(1);
            // Six digits at most, so stoi cannot overflow. The argument number below is limited in
            // the same way.
            if (w.empty() || w.size() > 6 || w.find_first_not_of(u"0123456789") != std::u16string_view::npos)
                bad();
            width = std::stoi(std::string(w.begin(), w.end())) * (negative ? -1 : 1);
        }
        if (number.empty() || number.size() > 6 ||
            number.find_first_not_of(u"0123456789") != std::u16string_view::npos)
            bad();
        size_t n = size_t(std::stoi(std::string(number.begin(), number.end())));
        if (n >= args.size())
            Throw(kFormatException, u"The format text names argument " + fromUtf8(std::to_string(n)) +
                                        u", and there are only " + fromUtf8(std::to_string(args.size())));
        std::u16string text = FormatItem(args[n], fmt);
        // The width is a minimum, and longer text is not cut. A positive width pads on the left
        // and a negative one on the right: 42 with {0,5} gets three spaces before it, with {0,-5}
        // three after it.
        size_t pad = size_t(std::abs(width)) > text.size() ? size_t(std::abs(width)) - text.size() : 0;
        if (width > 0) out.append(pad, u' ');
        out += text;
        if (width < 0) out.append(pad, u' ');
        // Moves to the closing brace; the loop's own step then goes past it.
        i = close;
    }
    return out;
}

class StringBuilder final : public Object {
public:
    std::u16string typeName() const override { return u"StringBuilder"; }
    DispId memberId(std::u16string_view name) override {
        static constexpr Member members[] = {
            {u"Append", 1},   {u"AppendFormat", 2}, {u"AppendLine", 3},      {u"Insert", 4},
            {u"Replace", 5},  {u"Remove", 6},       {u"ToString", 7},        {u"Length", 8},
            {u"Capacity", 9}, {u"Clear", 10},       {u"EnsureCapacity", 11}, {u"MaxCapacity", 12},
        };
        return FindOverloaded(members, name);
    }
    Value invoke(DispId id, Invoke kind, std::span<Value> a) override {
        if (IsAssign(kind)) return assign(id, a);
        switch (id) {
        case 1:
            ExpectArgs(a, 1, 3);
            if (a.size() == 1)
                text_ += TextOf(a[0]);
            else if (a.size() == 2)
                repeat(TextOf(a[0]), toLong(a[1]));
            else
                text_ += part(TextOf(a[0]), a[1], a[2]);
            return self();
        case 2: {
            ExpectArgs(a, 1, 255);
            std::vector<Value> args(a.begin() + 1, a.end());
            // A single array argument supplies the numbered values itself, so "{0}-{1}" with
            // Array(1, 2) gives 1-2. With two or more arguments an array is one value like the
            // others.
            if (args.size() == 1 && args[0].deref().isArray()) args = args[0].deref().asArray()->items();
            add(Format(TextOf(a[0]), args));
            return self();
        }
        case 3:
            ExpectArgs(a, 0, 1);
            if (!a.empty()) add(TextOf(a[0]));
            add(u"\r\n");
            return self();
        case 4: {
            ExpectArgs(a, 2, 3);
            int32_t at = toLong(a[0]);
            if (at < 0 || size_t(at) > text_.size()) OutOfRange(u"index");
            std::u16string piece = TextOf(a[1]);
            int32_t times = a.size() > 2 ? toLong(a[2]) : 1;
            if (times < 0) OutOfRange(u"count");
            // Tested by division, because the product of length and count could overflow before it
            // is compared with the limit. An empty piece is left out to avoid dividing by zero.
            // The checks come before the text is built, so a refused insert leaves the builder
            // unchanged.
            if (!piece.empty() && size_t(times) > limits().maxTextLength / piece.size())
                raise(Error::OutOfStringSpace);
            room(piece.size() * size_t(times));
            std::u16string all;
            for (int32_t k = 0; k < times; ++k)
                all += piece;
            text_.insert(size_t(at), all);
            return self();
        }
        case 5: {
            ExpectArgs(a, 2, 4);
            std::u16string from = TextOf(a[0]), to = TextOf(a[1]);
            if (from.empty())
                Throw(kArgumentException, u"The text to replace cannot be empty (parameter 'oldValue')");
            size_t start = 0, count = text_.size();
            if (a.size() == 4) {
                auto [s, c] = range(a[2], a[3]);
                start = s;
                count = c;
            }
            // The result is assembled apart: the text before the range, the range with its
            // replacements, and the text after it. text_ must stay untouched until the end because
            // zone is a view into it.
            std::u16string out = text_.substr(0, start);
            std::u16string_view zone = std::u16string_view(text_).substr(start, count);
            // Goes on behind each replacement and does not look at inserted text again, so
            // replacing aa with a in aaaa gives aa, and a replacement that contains the searched
            // text cannot loop forever.
            for (size_t i = 0; i < zone.size();) {
                if (zone.substr(i).starts_with(from)) {
                    if (out.size() + to.size() > limits().maxTextLength) raise(Error::OutOfStringSpace);
                    out += to;
                    i += from.size();
                } else {
                    out += zone[i++];
                }
            }
            out += text_.substr(start + count);
            text_ = std::move(out);
            return self();
        }
        case 6: {
            ExpectArgs(a, 2);
            auto [s, c] = range(a[0], a[1]);
            text_.erase(s, c);
            return self();
        }
        case 7: {
            ExpectArgs(a, 0, 2);
            if (a.size() == 2) {
                auto [s, c] = range(a[0], a[1]);
                return Value::string(std::u16string_view(text_).substr(s, c));
            }
            // The check above lets 0 to 2 arguments through, but a start without a length has no
            // meaning here.
            if (a.size() == 1) raise(Error::WrongArgumentCount);
            return Value::string(text_);
        }
        case 8:
            ExpectArgs(a, 0);
            return Value::longValue(int32_t(text_.size()));
        case 9:
            ExpectArgs(a, 0);
            return Value::longValue(int32_t(std::max<size_t>(text_.capacity(), 16)));
        case 10:
            ExpectArgs(a, 0);
            text_.clear();
            return self();
        case 11:
            ExpectArgs(a, 1);
            if (toLong(a[0]) < 0) OutOfRange(u"capacity");
            text_.reserve(size_t(toLong(a[0])));
            return Value::longValue(int32_t(text_.capacity()));
        case 12:
            ExpectArgs(a, 0);
            return Value::longValue(INT32_MAX);
        default:
            raise(Error::NoSuchMember);
        }
    }

private:
    // Returns the same builder, not a copy, so calls can be chained and each one works on the same
    // text.
    Value self() { return Value::object(this); }
    // The builder's text stays within what a script's text may hold.
    void room(size_t extra) const {
        // The first test keeps the subtraction in the second from going below zero. Written as
        // text_.size() + extra, the sum could overflow for a huge extra.
        if (extra > limits().maxTextLength || text_.size() > limits().maxTextLength - extra)
            raise(Error::OutOfStringSpace);
    }
    void add(std::u16string_view piece) {
        // The check precedes the append, so a piece that does not fit leaves the text as it was.
        room(piece.size());
        text_ += piece;
    }
    Value assign(DispId id, std::span<Value> a) {
        if (id == 8) {
            // The assigned number is the last argument. A smaller length cuts the text, and a
            // larger one fills it with NUL characters, after a check of the growth alone against
            // the limit.
            int32_t n = toLong(a.back());
            if (n < 0) OutOfRange(u"value");
            if (size_t(n) > text_.size()) room(size_t(n) - text_.size());
            text_.resize(size_t(n), u'\0');
            return Value();
        }
        if (id == 9) return Value();
        raise(Error::NoSuchMember);
    }
    void repeat(const std::u16string& piece, int32_t times) {
        // Negative counts are refused before the cast to size_t, which would turn them into huge
        // ones. A count of 0 is fine and adds nothing.
        if (times < 0) OutOfRange(u"repeatCount");
        if (!piece.empty() && size_t(times) > limits().maxTextLength / piece.size())
            raise(Error::OutOfStringSpace);
        room(piece.size() * size_t(times));
        for (int32_t k = 0; k < times; ++k)
            text_ += piece;
    }
    static std::u16string part(const std::u16string& s, const Value& start, const Value& count) {
        int32_t st = toLong(start), c = toLong(count);
        // The start and count must lie within the given text; the sum is formed as size_t so that
        // two large values do not overflow.
        if (st < 0 || c < 0 || size_t(st) + size_t(c) > s.size()) OutOfRange(u"startIndex");
        return s.substr(size_t(st), size_t(c));
    }
    // Checks a start and length against the builder's current text, for Replace, Remove and
    // ToString. A range of length 0 at the very end is valid.
    std::pair<size_t, size_t> range(const Value& start, const Value& count) const {
        int32_t s = toLong(start), c = toLong(count);
        if (s < 0) OutOfRange(u"startIndex");
        if (c < 0 || size_t(s) + size_t(c) > text_.size()) OutOfRange(u"length");
        return {size_t(s), size_t(c)};
    }
    std::u16string text_;
};

// ---- Random

class DotNetRandom final : public Object {
public:
    // Each object has its own engine with a fresh seed, so two Random objects created together
    // give different sequences in practice, and a run cannot be repeated.
    DotNetRandom() : engine_(std::random_device{}()) {}
    std::u16string typeName() const override { return u"Random"; }
    DispId memberId(std::u16string_view name) override {
        // The overloads are listed by name, so a suffixed name demands its own argument count.
        // Plain Next accepts 0, 1 or 2 arguments and chooses by their number.
        static constexpr Member members[] = {
            {u"Next", 1}, {u"Next_2", 2}, {u"Next_3", 3}, {u"NextDouble", 4}, {u"ToString", 5}};
        return FindMember(members, name);
    }
    Value invoke(DispId id, Invoke kind, std::span<Value> a) override {
        ReadOnly(kind);
        switch (id) {
        case 1:
            if (a.size() == 1) return next(0, toLong(a[0]));
            if (a.size() == 2) return next(toLong(a[0]), toLong(a[1]));
            ExpectArgs(a, 0);
            // The upper bound is exclusive, so the largest result is 2147483646.
            return next(0, INT32_MAX);
        case 2:
            ExpectArgs(a, 1);
            return next(0, toLong(a[0]));
        case 3:
            ExpectArgs(a, 2);
            return next(toLong(a[0]), toLong(a[1]));
        case 4:
            ExpectArgs(a, 0);
            return Value::doubleValue(std::uniform_real_distribution<double>(0.0, 1.0)(engine_));
        case 5:
            ExpectArgs(a, 0);
            return Value::string(u"System.Random");
        default:
            raise(Error::NoSuchMember);
        }
    }

private:
    // min <= n < max (n = min when they are equal)
    Value next(int32_t min, int32_t max) {
        if (max < 0 && min == 0) OutOfRange(u"maxValue");
        if (min > max) OutOfRange(u"minValue");
        // Needed because the distribution below requires its lower bound not to exceed its upper
        // one, and max - 1 would be below min. Next(0) therefore gives 0.
        if (min == max) return Value::longValue(min);
        // The distribution includes both ends, so the exclusive max becomes max - 1: Next(10)
        // gives 0 to 9.
        std::uniform_int_distribution<int64_t> d(min, int64_t(max) - 1);
        return Value::longValue(int32_t(d(engine_)));
    }
    std::mt19937_64 engine_;
};

} // namespace

// This function and those below are how the classes above, which are local to this source, are
// reached from outside. Each call makes a new, empty object and hands it to the returned Value.
Value CreateArrayList() {
    return Value::object(new ArrayList());
}
Value CreateSortedList() {
    return Value::object(new SortedList());
}
Value CreateStack() {
    return Value::object(new StackOrQueue(true));
}
Value CreateQueue() {
    return Value::object(new StackOrQueue(false));
}
Value CreateHashtable() {
    return Value::object(new Hashtable());
}
Value CreateStringBuilder() {
    return Value::object(new StringBuilder());
}
Value CreateRandom() {
    return Value::object(new DotNetRandom());
}

} // namespace vbscript::objects
