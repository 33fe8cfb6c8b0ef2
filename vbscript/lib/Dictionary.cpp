// Scripting.Dictionary: items under unique keys, kept in the order they were added. Keys are any
// value but arrays; numbers of every subtype that are equal are the same key, texts compare
// binary or, with CompareMode 1, without case. Entries sit in a vector in their order; an open-addressing
// table of entry numbers finds them by hash. Removed entries leave holes (and removed marks in the
// table) that are swept out once they outnumber the live ones.
#include "Support.h"
#include "vbscript/objects/Support.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace vbscript::lib {

namespace {

// A key reduced to what decides equality. Texts are views: into the script's value for a lookup,
// into the entry's own copy once stored.
struct KeyForm {
    enum Kind : uint8_t { Empty, Null, Boolean, Number, Date, Text, Object } kind = Empty;
    double number = 0;
    std::u16string_view text;
    const void* object = nullptr;

    bool operator==(const KeyForm& o) const {
        return kind == o.kind && number == o.number && text == o.text && object == o.object;
    }
    size_t hash() const {
        size_t h = static_cast<size_t>(kind) * 0x9E3779B97F4A7C15ull;
        switch (kind) {
        case Boolean:
        case Number:
        case Date:
            return h ^ std::hash<double>()(number);
        case Text:
            return h ^ std::hash<std::u16string_view>()(text);
        case Object:
            return h ^ std::hash<const void*>()(object);
        default:
            return h;
        }
    }
};

enum Member : DispId {
    kItem = kDefaultMember,
    kAdd = 1,
    kExists,
    kKey,
    kKeys,
    kItems,
    kRemove,
    kRemoveAll,
    kCount,
    kCompareMode,
};

constexpr objects::Member kMembers[] = {
    {u"Item", kItem},     {u"Add", kAdd},
    {u"Exists", kExists}, {u"Key", kKey},
    {u"Keys", kKeys},     {u"Items", kItems},
    {u"Remove", kRemove}, {u"RemoveAll", kRemoveAll},
    {u"Count", kCount},   {u"CompareMode", kCompareMode},
};

using objects::ExpectArgs;

class Dictionary : public Object {
public:
    std::u16string typeName() const override { return u"Dictionary"; }

    DispId memberId(std::u16string_view name) override {
        return objects::FindMember(kMembers, name);
    }

    Value invoke(DispId id, Invoke kind, std::span<Value> args) override {
        bool assign = objects::IsAssign(kind);
        switch (id) {
        case kItem:
            if (assign) {
                ExpectArgs(args, 2);
                put(args[0], args[1]);
                return Value();
            }
            ExpectArgs(args, 1);
            return item(args[0]);
        case kKey:
            if (!assign) raise(Error::NoSuchMember);
            ExpectArgs(args, 2);
            rename(args[0], args[1]);
            return Value();
        case kCompareMode:
            if (assign) {
                ExpectArgs(args, 1);
                setCompareMode(args[0]);
                return Value();
            }
            ExpectArgs(args, 0);
            return Value::longValue(compareMode_);
        case kCount:
            if (assign) raise(Error::NoSuchMember);
            ExpectArgs(args, 0);
            return Value::longValue(static_cast<int32_t>(live_));
        default:
            break;
        }
        if (assign) raise(Error::NoSuchMember);
        switch (id) {
        case kAdd:
            ExpectArgs(args, 2);
            add(args[0], args[1]);
            return Value();
        case kExists:
            ExpectArgs(args, 1);
            return Value::boolean(lookup(args[0]) != nullptr);
        case kKeys:
            ExpectArgs(args, 0);
            return list(true);
        case kItems:
            ExpectArgs(args, 0);
            return list(false);
        case kRemove:
            ExpectArgs(args, 1);
            remove(args[0]);
            return Value();
        case kRemoveAll:
            ExpectArgs(args, 0);
            clear();
            return Value();
        default:
            raise(Error::NoSuchMember);
        }
    }

    std::unique_ptr<Enumerator> enumerate() override {
        std::vector<Value> keys;
        keys.reserve(live_);
        for (const Entry& e : entries_) {
            if (e.live) keys.push_back(e.key);
        }
        return std::make_unique<objects::ValuesEnumerator>(std::move(keys));
    }

private:
    struct Entry {
        Value key;
        Value item;
        std::u16string folded; // the key's text as compared (case-folded in text mode)
        size_t hash = 0;
        KeyForm::Kind kind = KeyForm::Empty;
        double number = 0;
        const void* object = nullptr;
        bool live = true;

        // Built on demand: the text view must point into this entry where it is now.
        KeyForm form() const {
            KeyForm k;
            k.kind = kind;
            k.number = number;
            k.object = object;
            if (kind == KeyForm::Text) k.text = folded;
            return k;
        }
    };

    static constexpr uint32_t kFree = 0;
    static constexpr uint32_t kRemoved = UINT32_MAX;

    // A slot: the entry number + 1 (or kFree, kRemoved) and the top bits of the key's hash, so that a
    // probe passes over other keys without touching their entries.
    struct Slot {
        uint32_t entry = kFree;
        uint32_t tag = 0;
    };
    static uint32_t Tag(size_t hash) { return static_cast<uint32_t>(static_cast<uint64_t>(hash) >> 32); }

    // The key form of a value; folded receives the text when it has to be case-folded.
    KeyForm form(const Value& argument, std::u16string& folded) const {
        const Value& v = argument.deref();
        KeyForm k;
        switch (v.type()) {
        case Type::Empty:
            k.kind = KeyForm::Empty;
            break;
        case Type::Null:
            k.kind = KeyForm::Null;
            break;
        case Type::Boolean:
            k.kind = KeyForm::Boolean;
            k.number = v.asBool() ? 1 : 0;
            break;
        case Type::Date:
            k.kind = KeyForm::Date;
            k.number = v.asDouble();
            break;
        case Type::String:
            k.kind = KeyForm::Text;
            if (compareMode_ == 0) {
                k.text = v.asString();
            } else {
                folded = FoldText(v.asString());
                k.text = folded;
            }
            break;
        case Type::Object:
            k.kind = KeyForm::Object;
            k.object = v.asObject();
            break;
        case Type::Byte:
        case Type::Integer:
        case Type::Long:
        case Type::Single:
        case Type::Double:
        case Type::Currency:
            k.kind = KeyForm::Number;
            k.number = toDouble(v) + 0.0; // -0 and 0 are one key
            break;
        default:
            raise(Error::TypeMismatch);
        }
        return k;
    }

    // The slot that holds the key, or where it would go (the first removed slot on the way, else the
    // free slot that ended the search).
    size_t probe(const KeyForm& k, size_t hash, bool& found) const {
        size_t mask = slots_.size() - 1;
        size_t i = hash & mask;
        size_t firstRemoved = SIZE_MAX;
        const uint32_t tag = Tag(hash);
        for (;;) {
            uint32_t s = slots_[i].entry;
            if (s == kFree) {
                found = false;
                return firstRemoved != SIZE_MAX ? firstRemoved : i;
            }
            if (s == kRemoved) {
                if (firstRemoved == SIZE_MAX) firstRemoved = i;
            } else if (slots_[i].tag == tag) {
                const Entry& e = entries_[s - 1];
                if (e.hash == hash && e.form() == k) {
                    found = true;
                    return i;
                }
            }
            i = (i + 1) & mask;
        }
    }

    // The entry of a key, or nullptr.
    Entry* lookup(const Value& key) {
        if (live_ == 0) return nullptr;
        std::u16string folded;
        KeyForm k = form(key, folded);
        bool found;
        size_t slot = probe(k, k.hash(), found);
        return found ? &entries_[slots_[slot].entry - 1] : nullptr;
    }

    // Adds a key that is not there yet.
    void insert(const Value& key, const Value& item) {
        if ((used_ + 1) * 2 > slots_.size()) rebuild(std::max<size_t>(16, live_ * 4));
        std::u16string folded;
        KeyForm k = form(key, folded);
        size_t hash = k.hash();
        bool found;
        size_t slot = probe(k, hash, found);
        Entry e{key.deref(), item.deref(), std::u16string(k.text), hash, k.kind, k.number, k.object, true};
        entries_.push_back(std::move(e)); // the one step that may fail: nothing has changed before it
        if (slots_[slot].entry == kFree) ++used_;
        slots_[slot] = {static_cast<uint32_t>(entries_.size()), Tag(hash)};
        ++live_;
    }

    // Drops removed entries and lays the table out anew with the given number of slots.
    void rebuild(size_t capacity) {
        size_t size = 16;
        while (size < capacity)
            size *= 2;
        // Both allocations come first, so that running out of memory leaves the table as it was.
        std::vector<Slot> slots(size);
        std::vector<Entry> kept;
        kept.reserve(live_);
        for (Entry& e : entries_) {
            if (e.live) kept.push_back(std::move(e));
        }
        entries_ = std::move(kept);
        slots_ = std::move(slots);
        used_ = 0;
        for (size_t n = 0; n < entries_.size(); ++n) {
            size_t i = entries_[n].hash & (size - 1);
            while (slots_[i].entry != kFree)
                i = (i + 1) & (size - 1);
            slots_[i] = {static_cast<uint32_t>(n + 1), Tag(entries_[n].hash)};
            ++used_;
        }
    }

    Value item(const Value& key) {
        if (Entry* e = lookup(key)) return e->item;
        insert(key, Value()); // reading a missing key adds it, as VBScript does
        return Value();
    }

    void put(const Value& key, const Value& item) {
        if (Entry* e = lookup(key)) {
            e->item = item.deref();
            return;
        }
        insert(key, item);
    }

    void add(const Value& key, const Value& item) {
        if (lookup(key)) raise(Error::DuplicateKey);
        insert(key, item);
    }

    // Key(old) = new: the entry keeps its place in the order; the table is laid out again (renaming
    // is rare).
    void rename(const Value& from, const Value& to) {
        Entry* e = lookup(from);
        if (e == nullptr) raise(Error::ElementNotFound);
        Entry* other = lookup(to);
        if (other != nullptr && other != e) raise(Error::DuplicateKey);
        std::u16string folded;
        KeyForm k = form(to, folded);
        e->key = to.deref();
        e->folded = std::u16string(k.text);
        e->hash = k.hash();
        e->kind = k.kind;
        e->number = k.number;
        e->object = k.object;
        rebuild(slots_.size());
    }

    void remove(const Value& key) {
        std::u16string folded;
        KeyForm k = form(key, folded);
        bool found = false;
        size_t slot = live_ == 0 ? 0 : probe(k, k.hash(), found);
        if (!found) raise(Error::ElementNotFound);
        Entry& e = entries_[slots_[slot].entry - 1];
        e.live = false;
        e.key = Value();
        e.item = Value();
        slots_[slot].entry = kRemoved;
        --live_;
        if (entries_.size() > 32 && entries_.size() > 2 * live_) rebuild(std::max<size_t>(16, live_ * 4));
    }

    void clear() {
        entries_.clear();
        slots_.clear();
        live_ = used_ = 0;
    }

    // Entries keyed by an object go; items that are objects or arrays become Empty. What is let go
    // is released only once the table is whole again, since that may run script code.
    void dropReferences() noexcept override {
        std::vector<Value> released;
        for (Entry& e : entries_) {
            if (!e.live) continue;
            if (e.key.isObject()) {
                released.push_back(std::move(e.key));
                released.push_back(std::move(e.item));
                e.live = false;
                --live_;
            } else if (e.item.isObject() || e.item.isArray()) {
                released.push_back(std::move(e.item));
            }
        }
        try {
            rebuild(std::max<size_t>(16, live_ * 4));
        } catch (...) {
            clear();
        }
    }

    Value list(bool keys) const {
        std::vector<Value> values;
        values.reserve(live_);
        for (const Entry& e : entries_) {
            if (e.live) values.push_back(keys ? e.key : e.item);
        }
        return Value::array(Array::vector(std::move(values)));
    }

    void setCompareMode(const Value& v) {
        int32_t mode = toLong(v);
        if (mode < 0) InvalidArgument();
        if (live_ != 0) raise(Error::InvalidCall); // only an empty dictionary may change its mode
        compareMode_ = mode;
    }

    std::vector<Entry> entries_; // in the order of adding, with holes where keys were removed
    std::vector<Slot> slots_;    // open addressing over the entries
    size_t live_ = 0;
    size_t used_ = 0; // slots not free (entries and removed marks)
    int32_t compareMode_ = 0;
};

} // namespace

Value CreateDictionary() {
    return Value::object(new Dictionary());
}

} // namespace vbscript::lib
