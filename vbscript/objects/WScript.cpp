// WScript and WScript.Arguments with Named and Unnamed, shared by the console host and the
// workbench's script control; each host supplies its own WScriptHost.
#include "vbscript/objects/WScript.h"

#include "vbscript/Builtins.h"
#include "vbscript/Engine.h"
#include "vbscript/Machine.h"
#include "vbscript/objects/Support.h"

#include <chrono>
#include <climits>
#include <thread>
#include <unistd.h>

namespace vbscript::objects {

namespace {

// /name:value, /flag, /flag+ and /flag- are named; everything else is unnamed. A name holds no '/',
// so that an absolute path (/tmp/data) stays an unnamed argument.
struct Named {
    std::u16string name;
    // A String for /name:value, a Boolean for /flag+ and /flag-, and an empty String for a bare
    // /flag.
    Value value;
};

// Fills out before the final test decides, so out means something only when the result is true;
// MakeArguments passes a fresh Named for each argument. A lone "/" is too short and stays unnamed.
bool ParseNamed(const std::u16string& a, Named& out) {
    if (a.size() < 2 || a[0] != u'/') return false;
    // Only the first colon splits, and it is looked for before a trailing sign: /out:/tmp/a:b
    // gives the name out and the value /tmp/a:b, and /x:1+ keeps its plus in the value.
    size_t colon = a.find(u':');
    std::u16string name = a.substr(1, colon == std::u16string::npos ? std::u16string::npos : colon - 1);
    if (colon != std::u16string::npos) {
        // The size test keeps a name from being cut down to nothing: /v- becomes v with False,
        // while /+ is a bare flag named "+".
        out = {name, Value::string(a.substr(colon + 1))};
    } else if (name.size() > 1 && (name.back() == u'+' || name.back() == u'-')) {
        bool on = name.back() == u'+';
        name.pop_back();
        out = {name, Value::boolean(on)};
    } else {
        out = {name, Value::string(u"")};
    }
    // The slash test looks at the name alone, so a value may hold slashes. An empty name, as in
    // /:x, makes the argument unnamed.
    return !out.name.empty() && out.name.find(u'/') == std::u16string::npos;
}

class NamedArguments final : public Object {
public:
    explicit NamedArguments(std::vector<Named> items) : items_(std::move(items)) {}
    std::u16string typeName() const override { return u"WshNamed"; }
    DispId memberId(std::u16string_view name) override {
        static constexpr Member members[] = {
            {u"Item", kDefaultMember}, {u"Count", 1}, {u"Length", 2}, {u"Exists", 3}};
        return FindMember(members, name);
    }
    Value invoke(DispId id, Invoke kind, std::span<Value> a) override {
        ReadOnly(kind);
        switch (id) {
        case kDefaultMember:
        case 3: {
            ExpectArgs(a, 1);
            // Item and Exists share one search that ignores case. The first match wins, so after
            // /a:1 /A:2 Item("a") gives "1", though Count is 2. A name that was not given yields
            // Empty from Item and False from Exists, with no error.
            std::u16string key = toString(a[0]);
            for (const Named& n : items_)
                if (equalsNoCase(n.name, key)) return id == 3 ? Value::boolean(true) : n.value;
            return id == 3 ? Value::boolean(false) : Value();
        }
        case 1:
        case 2:
            ExpectArgs(a, 0);
            return Value::longValue(int32_t(items_.size()));
        default:
            raise(Error::NoSuchMember);
        }
    }
    // For Each walks the names, not the values, in command-line order; a name given twice comes up
    // twice.
    std::unique_ptr<Enumerator> enumerate() override {
        std::vector<Value> names;
        for (const Named& n : items_)
            names.push_back(Value::string(n.name));
        return std::make_unique<ValuesEnumerator>(std::move(names));
    }

private:
    std::vector<Named> items_;
};

// Serves both as WScript.Arguments and as its Unnamed view. The Unnamed view is built with Empty
// for named_ and unnamed_, and that is what tells the two apart.
class ArgumentList final : public Object {
public:
    ArgumentList(std::u16string type, std::vector<std::u16string> items, Value named, Value unnamed)
        : type_(std::move(type)), named_(std::move(named)), unnamed_(std::move(unnamed)) {
        for (auto& s : items)
            items_.push_back(Value::string(s));
    }
    std::u16string typeName() const override { return type_; }
    DispId memberId(std::u16string_view name) override {
        static constexpr Member members[] = {
            {u"Item", kDefaultMember}, {u"Count", 1},    {u"Length", 2}, {u"Named", 3},
            {u"Unnamed", 4},           {u"ShowUsage", 5}};
        DispId id = FindMember(members, name);
        // Hides Named, Unnamed and ShowUsage (ids 3 to 5) on the Unnamed view. A member added for
        // both views needs an id below 3.
        return id >= 3 && named_.isEmpty() ? kUnknownMember : id;
    }
    Value invoke(DispId id, Invoke kind, std::span<Value> a) override {
        ReadOnly(kind);
        switch (id) {
        case kDefaultMember: {
            ExpectArgs(a, 1);
            int32_t i = toLong(a[0]);
            // Indexes start at 0: with three arguments 0 to 2 are valid, and -1 and 3 raise.
            if (i < 0 || size_t(i) >= items_.size()) raise(Error::SubscriptOutOfRange);
            return items_[size_t(i)];
        }
        case 1:
        case 2:
            ExpectArgs(a, 0);
            return Value::longValue(int32_t(items_.size()));
        case 3:
            return Indexed(named_, a);
        case 4:
            return Indexed(unnamed_, a);
        case 5:
            ExpectArgs(a, 0);
            return Value();
        default:
            raise(Error::NoSuchMember);
        }
    }
    std::unique_ptr<Enumerator> enumerate() override { return std::make_unique<ValuesEnumerator>(items_); }

private:
    std::u16string type_;
    std::vector<Value> items_;
    Value named_, unnamed_;
};

// Sorts each argument into one of the two views, while the full list keeps them all in their
// order. For in.txt /v+ /out:a the full Count is 3, Named holds v and out, and Unnamed holds
// in.txt at index 0.
Value MakeArguments(const std::vector<std::u16string>& args) {
    std::vector<Named> named;
    std::vector<std::u16string> unnamed;
    for (const std::u16string& a : args) {
        Named n;
        if (ParseNamed(a, n))
            named.push_back(std::move(n));
        else
            unnamed.push_back(a);
    }
    Value namedObject = Value::object(new NamedArguments(std::move(named)));
    Value unnamedObject =
        Value::object(new ArgumentList(u"WshUnnamed", std::move(unnamed), Value(), Value()));
    return Value::object(new ArgumentList(u"WshArguments", args, namedObject, unnamedObject));
}

// These ids tie the name table below to the switches in invoke and assign. A new member needs an
// id, a table entry and a case; without the case, using it raises NoSuchMember.
enum Id : DispId {
    kEcho = 1,
    kQuit,
    kArguments,
    kStdOut,
    kStdErr,
    kStdIn,
    kScriptName,
    kScriptFullName,
    kName,
    kVersion,
    kBuildVersion,
    kFullName,
    kPath,
    kSleep,
    kInteractive,
    kTimeout,
    kCreateObject,
    kGetObject,
    kDisconnectObject,
};

constexpr Member kMembers[] = {
    {u"Echo", kEcho},
    {u"Quit", kQuit},
    {u"Arguments", kArguments},
    {u"StdOut", kStdOut},
    {u"StdErr", kStdErr},
    {u"StdIn", kStdIn},
    {u"ScriptName", kScriptName},
    {u"ScriptFullName", kScriptFullName},
    {u"Name", kName},
    {u"Version", kVersion},
    {u"BuildVersion", kBuildVersion},
    {u"FullName", kFullName},
    {u"Path", kPath},
    {u"Sleep", kSleep},
    {u"Interactive", kInteractive},
    {u"Timeout", kTimeout},
    {u"CreateObject", kCreateObject},
    {u"GetObject", kGetObject},
    {u"DisconnectObject", kDisconnectObject},
};

class WScript final : public Object {
public:
    WScript(std::shared_ptr<WScriptHost> host, WScriptIdentity identity)
        : host_(std::move(host)), id_(std::move(identity)), arguments_(MakeArguments(id_.arguments)) {}
    std::u16string typeName() const override { return u"Object"; }
    DispId memberId(std::u16string_view name) override { return FindMember(kMembers, name); }

    Value invoke(DispId id, Invoke kind, std::span<Value> a) override {
        // Assignments leave here, so the cases below handle only reads and calls. Assigning to
        // anything but Interactive and Timeout raises in assign.
        if (IsAssign(kind)) return assign(id, a);
        switch (id) {
        case kEcho:
        case kDefaultMember:
            host_->echo(EchoLine(a));
            return Value();
        case kQuit:
            ExpectArgs(a, 0, 1);
            // The exit code is converted before the throw, so a conversion error surfaces in place
            // of the quit. Without an argument the code is 0.
            throw QuitRequest{Given(a, 0) ? toLong(a[0]) : 0};
        case kArguments:
            return Indexed(arguments_, a);
        case kStdOut:
        case kStdErr:
        case kStdIn:
            ExpectArgs(a, 0);
            return host_->standardStream(id == kStdIn ? 0 : id == kStdOut ? 1 : 2);
        case kScriptName:
            return Value::string(id_.scriptName);
        case kScriptFullName:
            return Value::string(id_.scriptFullName);
        case kName:
            return Value::string(id_.name);
        case kVersion:
            return Value::string(id_.version);
        case kBuildVersion:
            return Value::longValue(1);
        case kFullName:
            return Value::string(id_.fullName);
        case kPath:
            return Value::string(id_.path);
        case kSleep: {
            ExpectArgs(a, 1);
            int32_t ms = toLong(a[0]);
            // Refused here, so no host has to deal with a negative time; 0 is passed on.
            if (ms < 0) raise(Error::InvalidCall);
            host_->sleep(ms);
            return Value();
        }
        case kInteractive:
            ExpectArgs(a, 0);
            return Value::boolean(host_->interactive());
        case kTimeout:
            ExpectArgs(a, 0);
            return Value::longValue(host_->timeoutSeconds());
        case kCreateObject:
            ExpectArgs(a, 1, 2);
            return create(toString(a[0]));
        case kGetObject: {
            ExpectArgs(a, 1, 2);
            std::u16string path = toString(a[0]);
            // Only the form with an empty path and a class name gets through, and it makes a new
            // object just as CreateObject does. Any other path raises with that path in the error.
            if (!path.empty()) raise(Error::AutomationNameNotFound, path);
            if (!Given(a, 1)) raise(Error::AutomationNameNotFound);
            return create(toString(a[1]));
        }
        case kDisconnectObject:
            ExpectArgs(a, 1);
            return Value();
        default:
            raise(Error::NoSuchMember);
        }
    }

private:
    // Echo with "a", Null and 3 gives "a Null 3"; without arguments the line is empty. An argument
    // that converts to empty text still gets its separating blank.
    static std::u16string EchoLine(std::span<Value> a) {
        std::u16string line;
        for (size_t i = 0; i < a.size(); ++i) {
            if (i) line += u" ";
            std::u16string part;
            if (!tryToString(a[i], part)) part = u"Null";
            line += part;
        }
        return line;
    }

    // The new value is the last element of a, so the caller must pass at least one.
    Value assign(DispId id, std::span<Value> a) {
        switch (id) {
        case kInteractive:
            host_->setInteractive(toBool(a.back()));
            return Value();
        case kTimeout: {
            int32_t t = toLong(a.back());
            // Keeps the promise WScriptHost makes for setTimeoutSeconds; 0 is accepted.
            if (t < 0) raise(Error::InvalidCall);
            host_->setTimeoutSeconds(t);
            return Value();
        }
        default:
            raise(Error::NoSuchMember);
        }
    }

    // Searches the registered names without regard to case and hands the new object to the current
    // engine's machine. With no current engine the outcome is the same error as for an unknown
    // name.
    static Value create(const std::u16string& name) {
        Engine* engine = Engine::current();
        if (engine)
            for (const ProgId& p : progIds())
                if (equalsNoCase(p.name, name)) return engine->machine().adoptLibraryObject(p.create());
        raise(Error::CantCreateObject, name);
    }

    std::shared_ptr<WScriptHost> host_;
    // Must stay declared before arguments_: members are initialised in declaration order, and
    // arguments_ is built from id_.arguments.
    WScriptIdentity id_;
    Value arguments_;
};

} // namespace

ComPtr<IDispatch> MakeWScript(std::shared_ptr<WScriptHost> host, WScriptIdentity identity) {
    Value w = Value::object(new WScript(std::move(host), std::move(identity)));
    return ComPtr<IDispatch>::adopt(dispatchOf(w.asObject()));
}

std::u16string ExecutablePath(std::u16string_view fallback) {
    char buf[PATH_MAX];
    // readlink writes no terminating zero, so the text is taken by the returned length. An error
    // gives -1 and leads to the fallback.
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? fromUtf8(std::string_view(buf, size_t(n))) : std::u16string(fallback);
}

std::u16string FolderOf(const std::u16string& path) {
    // /usr/bin/app gives /usr/bin, without the trailing slash. A path with no slash comes back
    // whole, since rfind then returns npos.
    return path.substr(0, path.rfind(u'/'));
}

void SleepInSteps(int32_t milliseconds, const std::function<void()>& check) {
    // The deadline is fixed once on the steady clock, so neither the time spent in check nor a
    // change of the system time lengthens the sleep.
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < until) {
        // Runs before each step, and whatever it throws ends the sleep. With 0 milliseconds the
        // loop is never entered and check is not called.
        check();
        // Measured again after check, so the last step is only the remainder: 120 ms sleeps about
        // 50, 50 and 20. If check ran past the deadline this is negative and sleep_for returns at
        // once.
        auto left = until - std::chrono::steady_clock::now();
        std::this_thread::sleep_for(
            std::min<std::chrono::steady_clock::duration>(left, std::chrono::milliseconds(50)));
    }
}

} // namespace vbscript::objects
