// The RegExp object and what Execute answers: the Matches collection, each Match and its SubMatches.
// The pattern compiles on first use after Pattern, IgnoreCase or Multiline changed.
#include "Regex.h"
#include "Support.h"
#include "vbscript/objects/Support.h"

#include <optional>
#include <vector>

namespace vbscript::lib {

namespace {

using objects::ExpectArgs;
using objects::FindMember;
using objects::IsAssign;
using objects::Member;

// A collection that is a list of values (Matches, SubMatches): Count, Item(i), For Each.
class ValueList : public objects::ItemCollection {
public:
    ValueList(std::u16string name, std::vector<Value> items)
        : name_(std::move(name)), items_(std::move(items)) {}
    std::u16string typeName() const override { return name_; }
    std::unique_ptr<Enumerator> enumerate() override { return std::make_unique<objects::ValuesEnumerator>(items_); }

private:
    size_t count() override { return items_.size(); }
    Value item(const Value& which) override {
        int32_t i = toLong(which);
        if (i < 0 || static_cast<size_t>(i) >= items_.size()) InvalidArgument();
        return items_[static_cast<size_t>(i)];
    }
    std::u16string name_;
    std::vector<Value> items_;
};

class MatchObject : public Object {
public:
    MatchObject(std::u16string_view text, const RegexMatch& m)
        : value_(text.substr(m.start, m.length)), firstIndex_(m.start) {
        std::vector<Value> groups;
        groups.reserve(m.groups.size());
        for (const auto& g : m.groups) {
            groups.push_back(g.first == RegexMatch::npos ? Value()
                                                         : Value::string(text.substr(g.first, g.second)));
        }
        subMatches_ = Value::object(new ValueList(u"ISubMatches", std::move(groups)));
    }
    std::u16string typeName() const override { return u"IMatch2"; }
    DispId memberId(std::u16string_view name) override {
        static constexpr Member members[] = {
            {u"Value", kDefaultMember}, {u"FirstIndex", 1}, {u"Length", 2}, {u"SubMatches", 3}};
        return FindMember(members, name);
    }
    Value invoke(DispId id, Invoke kind, std::span<Value> args) override {
        if (IsAssign(kind)) raise(Error::NoSuchMember);
        if (id == 3 && !args.empty()) {
            // m.SubMatches(i): the index goes to the collection's default member.
            return subMatches_.asObject()->invoke(kDefaultMember, Invoke::Get, args);
        }
        ExpectArgs(args, 0);
        switch (id) {
        case kDefaultMember:
            return Value::string(value_);
        case 1:
            return Value::longValue(static_cast<int32_t>(firstIndex_));
        case 2:
            return Value::longValue(static_cast<int32_t>(value_.size()));
        case 3:
            return subMatches_;
        default:
            raise(Error::NoSuchMember);
        }
    }

private:
    std::u16string value_;
    size_t firstIndex_;
    Value subMatches_;
};

enum RegExpMember : DispId { kPattern = 1, kIgnoreCase, kGlobal, kMultiline, kTest, kExecute, kReplace };

class RegExp : public Object {
public:
    std::u16string typeName() const override { return u"IRegExp2"; }
    DispId memberId(std::u16string_view name) override {
        static constexpr Member members[] = {{u"Pattern", kPattern}, {u"IgnoreCase", kIgnoreCase},
                                                 {u"Global", kGlobal},   {u"Multiline", kMultiline},
                                                 {u"Test", kTest},       {u"Execute", kExecute},
                                                 {u"Replace", kReplace}};
        return FindMember(members, name);
    }

    Value invoke(DispId id, Invoke kind, std::span<Value> args) override {
        bool assign = IsAssign(kind);
        switch (id) {
        case kPattern:
            return property(assign, args, pattern_);
        case kIgnoreCase:
            return flag(assign, args, ignoreCase_);
        case kGlobal:
            return flag(assign, args, global_);
        case kMultiline:
            return flag(assign, args, multiline_);
        default:
            break;
        }
        if (assign) raise(Error::NoSuchMember);
        switch (id) {
        case kTest: {
            ExpectArgs(args, 1);
            TextArg textArg(args[0]);
            std::u16string_view text = textArg.required();
            RegexMatch m;
            return Value::boolean(compiled().find(text, 0, m));
        }
        case kExecute: {
            ExpectArgs(args, 1);
            TextArg textArg(args[0]);
            std::u16string_view text = textArg.required();
            std::vector<Value> matches;
            for (const RegexMatch& m : compiled().findAll(text, global_)) {
                matches.push_back(Value::object(new MatchObject(text, m)));
            }
            return Value::object(new ValueList(u"IMatchCollection2", std::move(matches)));
        }
        case kReplace: {
            ExpectArgs(args, 2);
            TextArg textArg(args[0]);
            std::u16string_view text = textArg.required();
            // the replacement reaches the object as a Variant changed to text: True is "-1"
            const Value& replacement = args[1].deref();
            Value number = replacement.type() == Type::Boolean ? Value::integer(replacement.asBool() ? -1 : 0)
                                                               : replacement;
            TextArg withArg(number);
            std::u16string_view with = withArg.required();
            return Value::string(compiled().replace(text, with, global_));
        }
        default:
            raise(Error::NoSuchMember);
        }
    }

private:
    Value property(bool assign, std::span<Value> args, std::u16string& field) {
        if (!assign) {
            ExpectArgs(args, 0);
            return Value::string(field);
        }
        ExpectArgs(args, 1);
        field = toString(args[0]);
        regex_.reset();
        return Value();
    }

    Value flag(bool assign, std::span<Value> args, bool& field) {
        if (!assign) {
            ExpectArgs(args, 0);
            return Value::boolean(field);
        }
        ExpectArgs(args, 1);
        field = toBool(args[0]);
        regex_.reset();
        return Value();
    }

    Regex& compiled() {
        if (!regex_) regex_ = std::make_unique<Regex>(pattern_, ignoreCase_, multiline_);
        return *regex_;
    }

    std::u16string pattern_;
    bool ignoreCase_ = false;
    bool global_ = false;
    bool multiline_ = false;
    std::unique_ptr<Regex> regex_;
};

} // namespace

Value CreateRegExp() {
    return Value::object(new RegExp());
}

} // namespace vbscript::lib
