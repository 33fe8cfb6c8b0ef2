// What the system objects (files, the shell, the collections) share: member tables, argument
// checks, an enumerator over a list of values, and the raise helpers for operating-system errors.
#pragma once

#include "vbscript/Errors.h"
#include "vbscript/Value.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vbscript::objects {

struct Member {
    std::u16string_view name;
    DispId id;
};

inline DispId FindMember(std::span<const Member> members, std::u16string_view name) {
    for (const Member& m : members)
        if (equalsNoCase(name, m.name)) return m.id;
    return kUnknownMember;
}

inline bool IsAssign(Invoke kind) {
    return kind == Invoke::Let || kind == Invoke::Set;
}

// Between lo and hi arguments, else 450.
inline void ExpectArgs(std::span<Value> args, size_t lo, size_t hi) {
    if (args.size() < lo || args.size() > hi) raise(Error::WrongArgumentCount);
}
inline void ExpectArgs(std::span<Value> args, size_t count) {
    ExpectArgs(args, count, count);
}

// An optional argument: absent when not given or passed as a missing argument.
inline bool Given(std::span<Value> args, size_t i) {
    return i < args.size() && args[i].type() != Type::Error;
}

// A property that cannot be assigned raises 438 for Let and Set, as a missing member would.
inline void ReadOnly(Invoke kind) {
    if (IsAssign(kind)) raise(Error::NoSuchMember);
}

// A property that answers a collection, called with arguments (Named("x"), Files("a.txt")): the
// arguments go to the collection's default member.
inline Value Indexed(Value collection, std::span<Value> args) {
    if (args.empty()) return collection;
    return collection.asObject()->invoke(kDefaultMember, Invoke::Get, args);
}

class ValuesEnumerator final : public Enumerator {
public:
    explicit ValuesEnumerator(std::vector<Value> items) : items_(std::move(items)) {}
    bool next(Value& out) override {
        if (index_ >= items_.size()) return false;
        out = items_[index_++];
        return true;
    }

private:
    std::vector<Value> items_;
    size_t index_ = 0;
};

// A read-only collection: Item, its default member, and Count (with Length as another name for it
// in the script host's own collections). What they answer is the derived class's.
class ItemCollection : public Object {
public:
    explicit ItemCollection(bool withLength = false) : withLength_(withLength) {}
    DispId memberId(std::u16string_view name) override {
        static constexpr Member members[] = {{u"Item", kDefaultMember}, {u"Count", 1}, {u"Length", 2}};
        DispId id = FindMember(members, name);
        return id == 2 && !withLength_ ? kUnknownMember : id;
    }
    Value invoke(DispId id, Invoke kind, std::span<Value> args) override {
        ReadOnly(kind);
        if (id == 1 || id == 2) {
            ExpectArgs(args, 0);
            return Value::longValue(int32_t(count()));
        }
        if (id != kDefaultMember) raise(Error::NoSuchMember);
        ExpectArgs(args, 1);
        return item(args[0]);
    }

protected:
    virtual size_t count() = 0;
    virtual Value item(const Value& which) = 0;

private:
    bool withLength_;
};

// Raises the VBScript error an errno stands for; fileError picks 53 or 76 for a missing path.
[[noreturn]] void RaiseErrno(int err, bool fileError = true);

// UTF-8 for output: a lone surrogate becomes U+FFFD, so what is written is always valid UTF-8.
void AppendUtf8(std::string& out, std::u16string_view text);
std::string Utf8(std::u16string_view text);

// The path of a script's text: backslashes are separators.
std::string NativePath(std::u16string_view path);
std::u16string ScriptPath(std::string_view native);

} // namespace vbscript::objects
