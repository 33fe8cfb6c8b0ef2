// WScript and WScript.Arguments with Named and Unnamed. The standard streams are the library's
// TextStream objects, so Echo, StdOut and the file objects share one buffer and one line count.
#include "vbscript/cli/HostObjects.h"

#include "vbscript/Builtins.h"
#include "vbscript/Engine.h"
#include "vbscript/Machine.h"
#include "vbscript/objects/Support.h"
#include "vbscript/objects/TextStream.h"

#include <climits>
#include <csignal>
#include <thread>
#include <unistd.h>

namespace vbscript::cli {

using objects::ExpectArgs;
using objects::FindMember;
using objects::Member;
using objects::ReadOnly;
using objects::ValuesEnumerator;

namespace {

// The last resort when the script blocks outside the engine (a read, a program it waits for) past
// its time: the message, and the process ends.
void OnAlarm(int) {
    static const char msg[] = "vbscript: the script was stopped: its time limit ran out\n";
    ssize_t ignored = ::write(2, msg, sizeof msg - 1);
    (void)ignored;
    _exit(1);
}

} // namespace

void armTimeLimit(int seconds) {
    std::signal(SIGALRM, OnAlarm);
    alarm(seconds > 0 ? unsigned(seconds) + 5 : 0); // the engine's own check comes first
}

std::string timeLimitMessage(int seconds) {
    return "the script was stopped after " + std::to_string(seconds) +
           (seconds == 1 ? " second" : " seconds") + ", its time limit";
}

bool HostState::pastDeadline() const {
    return timeoutSeconds > 0 &&
           std::chrono::steady_clock::now() - started >= std::chrono::seconds(timeoutSeconds);
}

int defaultAnswer(int buttons) {
    static const int sets[6][3] = {{1, 1, 1}, {1, 2, 2}, {3, 4, 5}, {6, 7, 2}, {6, 7, 7}, {4, 2, 2}};
    int set = buttons & 7;
    int which = (buttons >> 8) & 3;
    if (set > 5) set = 0;
    return sets[set][which > 2 ? 0 : which];
}

namespace {

// /name:value, /flag, /flag+ and /flag- are named; everything else is unnamed. A name holds no '/',
// so that an absolute path (/tmp/data) stays an unnamed argument.
struct Named {
    std::u16string name;
    Value value;
};

bool ParseNamed(const std::u16string& a, Named& out) {
    if (a.size() < 2 || a[0] != u'/') return false;
    size_t colon = a.find(u':');
    std::u16string name = a.substr(1, colon == std::u16string::npos ? std::u16string::npos : colon - 1);
    if (colon != std::u16string::npos) {
        out = {name, Value::string(a.substr(colon + 1))};
    } else if (name.size() > 1 && (name.back() == u'+' || name.back() == u'-')) {
        bool on = name.back() == u'+';
        name.pop_back();
        out = {name, Value::boolean(on)};
    } else {
        out = {name, Value::string(u"")};
    }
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
    std::unique_ptr<Enumerator> enumerate() override {
        std::vector<Value> names;
        for (const Named& n : items_)
            names.push_back(Value::string(n.name));
        return std::make_unique<ValuesEnumerator>(std::move(names));
    }

private:
    std::vector<Named> items_;
};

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
        return id >= 3 && named_.isEmpty() ? kUnknownMember : id;
    }
    Value invoke(DispId id, Invoke kind, std::span<Value> a) override {
        ReadOnly(kind);
        switch (id) {
        case kDefaultMember: {
            ExpectArgs(a, 1);
            int32_t i = toLong(a[0]);
            if (i < 0 || size_t(i) >= items_.size()) raise(Error::SubscriptOutOfRange);
            return items_[size_t(i)];
        }
        case 1:
        case 2:
            ExpectArgs(a, 0);
            return Value::longValue(int32_t(items_.size()));
        case 3:
            return objects::Indexed(named_, a);
        case 4:
            return objects::Indexed(unnamed_, a);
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

std::string ExecutablePath() {
    char buf[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, size_t(n)) : std::string("vbscript");
}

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
    explicit WScript(HostState& s) : s_(s), arguments_(MakeArguments(s.arguments)) {}
    std::u16string typeName() const override { return u"Object"; }
    DispId memberId(std::u16string_view name) override { return FindMember(kMembers, name); }

    Value invoke(DispId id, Invoke kind, std::span<Value> a) override {
        if (objects::IsAssign(kind)) return assign(id, a);
        switch (id) {
        case kEcho:
        case kDefaultMember: {
            std::u16string line;
            for (size_t i = 0; i < a.size(); ++i) {
                if (i) line += u" ";
                std::u16string part;
                if (!tryToString(a[i], part)) part = u"Null";
                line += part;
            }
            objects::TextStream& out = objects::StandardStream(1);
            out.writeLine(line);
            out.flushIfShown();
            return Value();
        }
        case kQuit:
            ExpectArgs(a, 0, 1);
            throw QuitRequest{objects::Given(a, 0) ? toLong(a[0]) : 0};
        case kArguments:
            return objects::Indexed(arguments_, a);
        case kStdOut:
        case kStdErr:
        case kStdIn:
            ExpectArgs(a, 0);
            return Value::object(&objects::StandardStream(id == kStdIn ? 0 : id == kStdOut ? 1 : 2));
        case kScriptName:
            return Value::string(s_.scriptName);
        case kScriptFullName:
            return Value::string(s_.scriptFullName);
        case kName:
            return Value::string(u"vbscript");
        case kVersion:
            return Value::string(u"5.8");
        case kBuildVersion:
            return Value::longValue(1);
        case kFullName:
            return Value::string(fromUtf8(ExecutablePath()));
        case kPath: {
            std::string p = ExecutablePath();
            return Value::string(fromUtf8(p.substr(0, p.rfind('/'))));
        }
        case kSleep:
            ExpectArgs(a, 1);
            sleep(toLong(a[0]));
            return Value();
        case kInteractive:
            ExpectArgs(a, 0);
            return Value::boolean(!s_.batch);
        case kTimeout:
            ExpectArgs(a, 0);
            return Value::longValue(s_.timeoutSeconds);
        case kCreateObject: {
            ExpectArgs(a, 1, 2);
            return create(toString(a[0]), Error::CantCreateObject);
        }
        case kGetObject: {
            ExpectArgs(a, 1, 2);
            std::u16string path = toString(a[0]);
            if (!path.empty()) raise(Error::AutomationNameNotFound, path);
            if (!objects::Given(a, 1)) raise(Error::AutomationNameNotFound);
            return create(toString(a[1]), Error::CantCreateObject);
        }
        case kDisconnectObject:
            ExpectArgs(a, 1);
            return Value();
        default:
            raise(Error::NoSuchMember);
        }
    }

private:
    Value assign(DispId id, std::span<Value> a) {
        switch (id) {
        case kInteractive:
            s_.batch = !toBool(a.back());
            return Value();
        case kTimeout: {
            int32_t t = toLong(a.back());
            if (t < 0) raise(Error::InvalidCall);
            s_.timeoutSeconds = t;
            s_.started = std::chrono::steady_clock::now();
            armTimeLimit(t);
            return Value();
        }
        default:
            raise(Error::NoSuchMember);
        }
    }

    Value create(const std::u16string& name, Error missing) {
        for (const ProgId& p : progIds())
            if (equalsNoCase(p.name, name)) return s_.engine->machine().adoptLibraryObject(p.create());
        raise(missing, name);
    }

    // Sleeps in short steps so that the time limit still ends the script.
    void sleep(int32_t ms) {
        if (ms < 0) raise(Error::InvalidCall);
        objects::FlushStandardOutput();
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < until) {
            if (s_.pastDeadline()) {
                s_.timedOut = true;
                throw TimeoutReached{};
            }
            auto left = until - std::chrono::steady_clock::now();
            std::this_thread::sleep_for(
                std::min<std::chrono::steady_clock::duration>(left, std::chrono::milliseconds(50)));
        }
    }

    HostState& s_;
    Value arguments_;
};

} // namespace

ComPtr<IDispatch> makeWScript(HostState& state) {
    Value w = Value::object(new WScript(state));
    return ComPtr<IDispatch>::adopt(dispatchOf(w.asObject()));
}

} // namespace vbscript::cli
