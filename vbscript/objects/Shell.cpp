// WScript.Shell over POSIX. Run and Exec hand the script's command line to /bin/sh -c unchanged
// (it is the script's own command); nothing else here builds a shell command. Children are started
// with posix_spawn, so no file descriptor of ours leaks into them (all are close-on-exec).
#include "vbscript/objects/Shell.h"

#include "vbscript/Engine.h"
#include "vbscript/objects/Paths.h"
#include "vbscript/objects/Support.h"
#include "vbscript/objects/TextStream.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <pwd.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs commands and answers for the environment, special folders, message boxes and network names
// that scripts expect from WScript.Shell and WScript.Network. CreateShell and CreateNetwork hand
// out the objects; memberId turns a member's name into an id, and invoke switches on it. Run and
// Exec both go through Spawn, but Run waits or leaves the pid in Background, while Exec keeps it
// in an ExecProcess with three pipes. Variables live in the process's own environ, so what
// Environment sets is seen by LookUp, Expand and children started later.
extern char** environ;

namespace vbscript::objects {

namespace {

// Programs started by Run without waiting; reaped whenever the shell starts another one.
std::vector<pid_t>& Background() {
    // One list for the whole process, so programs started through different Shell objects are
    // reaped together.
    static std::vector<pid_t> pids;
    return pids;
}

void ReapBackground() {
    auto& pids = Background();
    // With WNOHANG, waitpid gives 0 for a child that still runs, which stays listed. The pid (just
    // reaped) and -1 (no such child to wait for) both take it off the list.
    std::erase_if(pids, [](pid_t p) { return ::waitpid(p, nullptr, WNOHANG) != 0; });
}

int ExitCodeOf(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // Follows the shell's convention for a program ended by a signal: SIGTERM is 15 and gives 143.
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return 0;
}

// Starts /bin/sh -c command; the three descriptors (or -1 to inherit) become the child's 0, 1, 2.
pid_t Spawn(const std::u16string& command, int in, int out, int err) {
    FlushStandardOutput(); // what the script wrote before comes first
    ReapBackground();
    std::string cmd = Utf8(command);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The descriptor made by dup2 is not close-on-exec, so the child keeps 0, 1 and 2 while the
    // pipe ends they came from close when the shell starts.
    if (in >= 0) posix_spawn_file_actions_adddup2(&actions, in, 0);
    if (out >= 0) posix_spawn_file_actions_adddup2(&actions, out, 1);
    if (err >= 0) posix_spawn_file_actions_adddup2(&actions, err, 2);
    char shell[] = "/bin/sh", dashC[] = "-c";
    // argv wants writable strings, hence the char arrays and cmd.data(); cmd has to live until
    // posix_spawn returns.
    char* argv[] = {shell, dashC, cmd.data(), nullptr};
    pid_t pid = 0;
    int rc = posix_spawn(&pid, "/bin/sh", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns its error number instead of setting errno. A command that does not exist
    // is no error here: the shell starts and then exits with 127.
    if (rc != 0) RaiseErrno(rc);
    return pid;
}

// ---- Exec's process

class ExecProcess final : public Object {
public:
    // Makes one pipe for each standard stream. In each pair, index 0 is the reading end and 1 the
    // writing end, so the child gets in[0], out[1] and err[1] and the script keeps the others.
    explicit ExecProcess(const std::u16string& command) {
        int in[2], out[2], err[2];
        if (::pipe2(in, O_CLOEXEC) != 0) RaiseErrno(errno);
        if (::pipe2(out, O_CLOEXEC) != 0) {
            // errno is saved first because the close calls may overwrite it.
            int e = errno;
            closeAll({in[0], in[1]});
            RaiseErrno(e);
        }
        if (::pipe2(err, O_CLOEXEC) != 0) {
            int e = errno;
            closeAll({in[0], in[1], out[0], out[1]});
            RaiseErrno(e);
        }
        try {
            pid_ = Spawn(command, in[0], out[1], err[1]);
        } catch (...) {
            // The destructor does not run for an object whose constructor throws, so all six
            // descriptors are closed here before the error goes on.
            closeAll({in[0], in[1], out[0], out[1], err[0], err[1]});
            throw;
        }
        // The child has its own copies by now. If out[1] or err[1] stayed open here, reading the
        // output would never reach the end, because a writer would still exist.
        closeAll({in[0], out[1], err[1]});
        stdin_ = Value::object(new TextStream(in[1], StreamMode::Writing, TextFormat::Utf8, true, u"\n"));
        auto* output = new TextStream(out[0], StreamMode::Reading, TextFormat::Utf8, true, u"\n");
        stdout_ = Value::object(output);
        auto* errors = new TextStream(err[0], StreamMode::Reading, TextFormat::Utf8, true, u"\n");
        stderr_ = Value::object(errors);
        // Both output streams get the same PipePair, standard output as 0 and standard error as 1.
        // The raw pointers are used only here, while stdout_ and stderr_ hold the objects.
        auto pair = std::make_shared<PipePair>();
        output->joinPipes(pair, 0);
        errors->joinPipes(pair, 1);
    }
    ~ExecProcess() override { poll(); }

    std::u16string typeName() const override { return u"WshExec"; }
    DispId memberId(std::u16string_view name) override {
        static constexpr Member members[] = {{u"StdIn", 1},    {u"StdOut", 2},   {u"StdErr", 3},
                                             {u"Status", 4},   {u"ExitCode", 5}, {u"ProcessID", 6},
                                             {u"Terminate", 7}};
        return FindMember(members, name);
    }
    Value invoke(DispId id, Invoke kind, std::span<Value> a) override {
        ReadOnly(kind);
        ExpectArgs(a, 0);
        switch (id) {
        case 1:
            return stdin_;
        case 2:
            return stdout_;
        case 3:
            return stderr_;
        case 4:
            poll();
            // Status is 0 while the process runs and 1 once it has ended. Nothing updates it in
            // the background; each question polls anew.
            return Value::longValue(done_ ? 1 : 0);
        case 5:
            poll();
            // Reads 0 while the process still runs, so a script has to look at Status to tell that
            // from a successful end.
            return Value::longValue(exitCode_);
        case 6:
            return Value::longValue(int32_t(pid_));
        case 7:
            poll();
            // The poll just before matters: once a child is reaped, its pid may go to another
            // process, and the signal would hit that one. A child not yet reaped still holds its
            // pid.
            if (!done_) ::kill(pid_, SIGTERM);
            return Value();
        default:
            raise(Error::NoSuchMember);
        }
    }
    void dropReferences() noexcept override {}

private:
    static void closeAll(std::initializer_list<int> fds) {
        for (int fd : fds)
            ::close(fd);
    }
    void poll() {
        // A child can be waited for successfully just once, so its result is kept, and waitpid is
        // not called again for a pid that may since have been reused.
        if (done_) return;
        int status = 0;
        // WNOHANG returns 0 for a running child, which leaves done_ unset and never holds up the
        // script.
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            done_ = true;
            exitCode_ = ExitCodeOf(status);
        }
    }
    pid_t pid_ = 0;
    bool done_ = false;
    int32_t exitCode_ = 0;
    Value stdin_, stdout_, stderr_;
};

// ---- Environment: every kind reads and writes the process's own variables

class Environment final : public Object {
public:
    std::u16string typeName() const override { return u"WshEnvironment"; }
    DispId memberId(std::u16string_view name) override {
        static constexpr Member members[] = {
            {u"Item", kDefaultMember}, {u"Count", 1}, {u"Length", 2}, {u"Remove", 3}};
        return FindMember(members, name);
    }
    Value invoke(DispId id, Invoke kind, std::span<Value> a) override {
        // Assignment is dealt with ahead of ReadOnly and takes two arguments, the name and then
        // the new value. The 1 passed to setenv replaces an existing value.
        if (id == kDefaultMember && IsAssign(kind)) {
            ExpectArgs(a, 2);
            std::string name = checkedName(a[0]);
            if (::setenv(name.c_str(), Utf8(toString(a[1])).c_str(), 1) != 0) raise(Error::InvalidCall);
            return Value();
        }
        ReadOnly(kind);
        switch (id) {
        case kDefaultMember: {
            ExpectArgs(a, 1);
            const char* v = std::getenv(checkedName(a[0]).c_str());
            // An unset variable and an empty one both read as "".
            return Value::string(v ? fromUtf8(v) : u"");
        }
        case 1:
        case 2:
            ExpectArgs(a, 0);
            // Count and Length are two names for the same number, counted afresh from environ.
            return Value::longValue(int32_t(entries().size()));
        case 3:
            ExpectArgs(a, 1);
            ::unsetenv(checkedName(a[0]).c_str());
            return Value();
        default:
            raise(Error::NoSuchMember);
        }
    }
    std::unique_ptr<Enumerator> enumerate() override { return std::make_unique<ValuesEnumerator>(entries()); }

private:
    static std::string checkedName(const Value& v) {
        std::string name = Utf8(toString(v));
        // '=' separates name from value in environ, so a name cannot contain one; setenv and
        // unsetenv refuse such names and empty ones too. Checking here gives reading the same
        // rule.
        if (name.empty() || name.find('=') != std::string::npos) raise(Error::InvalidCall);
        return name;
    }
    static std::vector<Value> entries() {
        std::vector<Value> out;
        // Each item is the whole "NAME=value" text. The list is a snapshot, so a loop over it does
        // not notice variables set or removed meanwhile.
        for (char** e = environ; e && *e; ++e)
            out.push_back(Value::string(fromUtf8(*e)));
        return out;
    }
};

// ---- special folders, after the XDG user folders

std::string Home() {
    const char* h = std::getenv("HOME");
    // An empty HOME counts as unset, and "/" keeps the paths built from it absolute.
    return h && *h ? h : "/";
}

std::string FromEnvOr(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::string(v) : fallback;
}

// XDG_DESKTOP_DIR and its kin from user-dirs.dirs ("$HOME/Desktop"), or the usual default.
std::string UserDir(const std::string& key, const std::string& fallback) {
    std::string config = FromEnvOr("XDG_CONFIG_HOME", Home() + "/.config");
    std::ifstream in(config + "/user-dirs.dirs");
    std::string line;
    while (std::getline(in, line)) {
        // The '=' belongs to the test, so a longer key with the same beginning does not match.
        // Commented lines start with '#' and fail it too; the first match wins.
        if (!line.starts_with(key + "=")) continue;
        std::string v = line.substr(key.size() + 1);
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
        // With HOME set to /home/me, "$HOME/Desktop" loses its five leading characters and becomes
        // /home/me/Desktop. Other variables in the value are left as they are.
        if (v.starts_with("$HOME")) v = Home() + v.substr(5);
        return v;
    }
    return Home() + "/" + fallback;
}

std::string SpecialFolder(std::u16string_view name) {
    std::string data = FromEnvOr("XDG_DATA_HOME", Home() + "/.local/share");
    std::string config = FromEnvOr("XDG_CONFIG_HOME", Home() + "/.config");
    struct Entry {
        std::u16string_view name;
        std::string path;
    };
    // The table is built on every call, reading user-dirs.dirs once for each UserDir row, so a
    // changed environment or file takes effect at once. Names are compared without regard to case.
    const Entry table[] = {
        {u"Desktop", UserDir("XDG_DESKTOP_DIR", "Desktop")},
        {u"MyDocuments", UserDir("XDG_DOCUMENTS_DIR", "Documents")},
        {u"Templates", UserDir("XDG_TEMPLATES_DIR", "Templates")},
        {u"MyMusic", UserDir("XDG_MUSIC_DIR", "Music")},
        {u"MyPictures", UserDir("XDG_PICTURES_DIR", "Pictures")},
        {u"MyVideos", UserDir("XDG_VIDEOS_DIR", "Videos")},
        {u"AppData", config},
        {u"LocalAppData", data},
        {u"Fonts", data + "/fonts"},
        {u"Programs", data + "/applications"},
        {u"StartMenu", data + "/applications"},
        {u"Startup", config + "/autostart"},
        {u"Recent", data + "/recently-used.xbel"},
        {u"AllUsersDesktop", "/usr/share/applications"},
        {u"AllUsersPrograms", "/usr/share/applications"},
        {u"AllUsersStartMenu", "/usr/share/applications"},
        {u"AllUsersStartup", "/etc/xdg/autostart"},
    };
    for (const Entry& e : table)
        if (equalsNoCase(e.name, name)) return e.path;
    return ""; // as Windows answers for a folder it does not know
}

class SpecialFolders final : public ItemCollection {
public:
    SpecialFolders() : ItemCollection(true) {}
    // A collection of the given items (Item by number) instead of the folders.
    explicit SpecialFolders(std::vector<Value> items) : ItemCollection(true), items_(std::move(items)), fixed_(true) {}
    std::u16string typeName() const override { return u"WshCollection"; }
    std::unique_ptr<Enumerator> enumerate() override { return std::make_unique<ValuesEnumerator>(all()); }

private:
    size_t count() override { return all().size(); }
    Value item(const Value& which) override {
        // The folder collection is asked by name and gives "" for an unknown one. Only a
        // collection of fixed items takes a number, counted from 0, and raises an error outside
        // its range.
        if (!fixed_) return Value::string(fromUtf8(SpecialFolder(toString(which))));
        int32_t i = toLong(which);
        if (i < 0 || size_t(i) >= items_.size()) raise(Error::SubscriptOutOfRange);
        return items_[size_t(i)];
    }
    std::vector<Value> all() const {
        if (fixed_) return items_;
        std::vector<Value> out;
        // These 13 names are what Count and a loop see. MyMusic, MyPictures, MyVideos and
        // LocalAppData can be asked for by name but are not listed.
        for (auto n : {u"AllUsersDesktop", u"AllUsersStartMenu", u"AllUsersPrograms", u"AllUsersStartup",
                       u"Desktop", u"Fonts", u"MyDocuments", u"Programs", u"Recent", u"StartMenu", u"Startup",
                       u"Templates", u"AppData"})
            out.push_back(Value::string(fromUtf8(SpecialFolder(n))));
        return out;
    }
    std::vector<Value> items_;
    bool fixed_ = false;
};

// ---- %NAME% in texts

// The variables Windows scripts lean on, when the environment does not have them itself.
std::string WindowsVariable(const std::string& name) {
    auto is = [&](const char* n) { return equalsNoCase(fromUtf8(name), fromUtf8(n)); };
    if (is("USERPROFILE") || is("HOMEPATH")) return Home();
    if (is("TEMP") || is("TMP")) return FromEnvOr("TMPDIR", "/tmp");
    if (is("USERNAME")) {
        // getpwuid gives null when the user id has no entry in the user database, as can happen in
        // a container. The entry is used only if USER and LOGNAME are both unset or empty.
        const passwd* user = ::getpwuid(::getuid());
        return FromEnvOr("USER", FromEnvOr("LOGNAME", user && user->pw_name ? user->pw_name : ""));
    }
    if (is("APPDATA")) return FromEnvOr("XDG_CONFIG_HOME", Home() + "/.config");
    if (is("LOCALAPPDATA")) return FromEnvOr("XDG_DATA_HOME", Home() + "/.local/share");
    if (is("COMPUTERNAME")) {
        char host[256] = {};
        // The buffer is zeroed and its last byte withheld from gethostname, so the name ends
        // properly even if it fills the rest.
        return ::gethostname(host, sizeof host - 1) == 0 ? host : "";
    }
    return {};
}

bool LookUp(const std::string& name, std::string& value) {
    // The exact name comes first, so where both Path and PATH exist each finds its own value; the
    // search without regard to case follows only when that fails.
    if (const char* v = std::getenv(name.c_str())) {
        value = v;
        return true;
    }
    for (char** e = environ; e && *e; ++e) { // Windows names are not case-sensitive
        std::string entry = *e;
        size_t eq = entry.find('=');
        if (eq != std::string::npos && equalsNoCase(fromUtf8(entry.substr(0, eq)), fromUtf8(name))) {
            value = entry.substr(eq + 1);
            return true;
        }
    }
    value = WindowsVariable(name);
    // An empty fallback means the name is unknown. A variable that exists but is empty returns
    // true above, so Expand replaces it with nothing instead of leaving %NAME% in the text.
    return !value.empty();
}

std::u16string Expand(std::u16string_view text) {
    std::u16string out;
    size_t i = 0;
    while (i < text.size()) {
        size_t open = text.find(u'%', i);
        size_t close = open == std::u16string_view::npos ? open : text.find(u'%', open + 1);
        // Without a pair of % signs nothing more can be expanded, so the rest, including a lone %,
        // is copied as it stands.
        if (close == std::u16string_view::npos) {
            out.append(text.substr(i));
            break;
        }
        out.append(text.substr(i, open - i));
        std::u16string_view name = text.substr(open + 1, close - open - 1);
        std::string value;
        if (!name.empty() && LookUp(Utf8(name), value)) {
            out += fromUtf8(value);
            // Scanning goes on after the closing %, so % signs inside an inserted value are not
            // expanded again.
            i = close + 1;
        } else { // an unknown name stays as written; its closing % may open the next one
            out += u'%';
            out.append(name);
            // In "50%%HOME%" the first pair, at 2 and 3, holds no name, so "50%" is written and i
            // becomes 3. The % at 3 then opens HOME, and with HOME set to /home/me the result is
            // "50%/home/me".
            i = close;
        }
    }
    return out;
}

// ---- the shell

enum Id : DispId {
    kRun = 1,
    kExec,
    kEnvironment,
    kExpand,
    kCurrentDirectory,
    kPopup,
    kSpecialFolders,
    kRegRead,
    kRegWrite,
    kRegDelete,
    kSendKeys,
    kAppActivate,
    kCreateShortcut,
    kLogEvent,
};

// Read both ways: memberId looks up the id for a name, and memberName the name for an id to put in
// error texts. Each id therefore appears once; a second name for it would never show in a message.
constexpr Member kMembers[] = {
    {u"Run", kRun},
    {u"Exec", kExec},
    {u"Environment", kEnvironment},
    {u"ExpandEnvironmentStrings", kExpand},
    {u"CurrentDirectory", kCurrentDirectory},
    {u"Popup", kPopup},
    {u"SpecialFolders", kSpecialFolders},
    {u"RegRead", kRegRead},
    {u"RegWrite", kRegWrite},
    {u"RegDelete", kRegDelete},
    {u"SendKeys", kSendKeys},
    {u"AppActivate", kAppActivate},
    {u"CreateShortcut", kCreateShortcut},
    {u"LogEvent", kLogEvent},
};

// Always raises, and noreturn tells the compiler so; the cases that call it need no return or
// break after them.
[[noreturn]] void Unavailable(std::u16string_view member, std::u16string_view why,
                              std::u16string_view source = u"WScript.Shell") {
    raise(int32_t(Error::ActionNotSupported),
          std::u16string(member) + u" is not available here: " + std::u16string(why), std::u16string(source));
}

class Shell final : public Object {
public:
    std::u16string typeName() const override { return u"IWshShell3"; }
    DispId memberId(std::u16string_view name) override { return FindMember(kMembers, name); }

    Value invoke(DispId id, Invoke kind, std::span<Value> a) override {
        if (id == kCurrentDirectory && IsAssign(kind)) {
            // The assigned value is the last argument. chdir moves the whole process, so relative
            // paths elsewhere and children started later follow the new folder.
            std::string dir = NativePath(toString(a.back()));
            if (::chdir(dir.c_str()) != 0) RaiseErrno(errno, false);
            return Value();
        }
        ReadOnly(kind);
        switch (id) {
        case kRun: {
            ExpectArgs(a, 1, 3);
            // Of the three arguments only the first and third are read. Waiting is off unless the
            // third is given and true.
            bool wait = Given(a, 2) && toBool(a[2]);
            // With -1 for all three descriptors the program shares the script's own input and
            // output.
            pid_t pid = Spawn(toString(a[0]), -1, -1, -1);
            if (!wait) {
                // Nobody waits for this child, so its pid is kept for a later Spawn to reap. The 0
                // returned says only that the shell was started, not how the command ended.
                Background().push_back(pid);
                return Value::longValue(0);
            }
            int status = 0;
            // A signal can interrupt the wait while the child still runs; retrying keeps Run from
            // returning before status is filled in.
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            return Value::longValue(ExitCodeOf(status));
        }
        case kExec:
            ExpectArgs(a, 1);
            return Value::object(new ExecProcess(toString(a[0])));
        case kEnvironment: {
            ExpectArgs(a, 0, 1);
            if (Given(a, 0)) {
                std::u16string type = toString(a[0]);
                // The type is only checked, in any case of letters. The four kinds all lead to the
                // same process variables, so setting one under USER or SYSTEM does not outlast the
                // process.
                if (!equalsNoCase(type, u"PROCESS") && !equalsNoCase(type, u"USER") &&
                    !equalsNoCase(type, u"SYSTEM") && !equalsNoCase(type, u"VOLATILE"))
                    raise(Error::InvalidCall);
            }
            return Value::object(new Environment());
        }
        case kExpand:
            ExpectArgs(a, 1);
            return Value::string(Expand(toString(a[0])));
        case kCurrentDirectory: {
            ExpectArgs(a, 0);
            // AbsolutePath puts getcwd in front and drops the ".", which leaves the current folder
            // in normal form.
            return Value::string(fromUtf8(AbsolutePath(".")));
        }
        case kPopup:
            ExpectArgs(a, 1, 4);
            return popup(a);
        case kSpecialFolders:
            return Indexed(Value::object(new SpecialFolders()), a);
        case kRegRead:
        case kRegWrite:
        case kRegDelete:
            Unavailable(memberName(id), u"there is no registry on this system");
        case kSendKeys:
        case kAppActivate:
            Unavailable(memberName(id), u"the script cannot reach other programs' windows");
        case kCreateShortcut:
            Unavailable(memberName(id), u"this system has no shortcut files (use a symbolic link)");
        case kLogEvent:
            Unavailable(memberName(id), u"there is no event log on this system");
        default:
            raise(Error::NoSuchMember);
        }
    }

private:
    static std::u16string_view memberName(DispId id) {
        for (const Member& m : kMembers)
            if (m.id == id) return m.name;
        return u"";
    }
    // The host's message box answers; -1 is the answer of a box nobody answered in time.
    static Value popup(std::span<Value> a) {
        std::u16string text = toString(a[0]);
        int wait = Given(a, 1) ? toLong(a[1]) : 0;
        std::u16string title = Given(a, 2) ? toString(a[2]) : u"Windows Script Host";
        int type = Given(a, 3) ? toLong(a[3]) : 0;
        Engine* e = Engine::current();
        // Where the host forbids user interface the script gets an error instead of a made-up
        // answer. Without a current engine there is nothing to ask, and the default answer below
        // stands.
        if (e && !e->allowUI) raise(Error::PermissionDenied);
        // 1 is the OK button, the answer when the host has set no handler, so a script without a
        // screen carries on.
        int answer = 1;
        if (e && e->onMessageBox)
            answer = e->onMessageBox(MessageBoxRequest{text, type, title, wait > 0 ? wait : 0});
        return Value::longValue(answer);
    }
};

// ---- WScript.Network

// The names as %USERNAME% and %COMPUTERNAME% give them.
std::string Variable(const std::string& name) {
    std::string value;
    // The result can be ignored because LookUp leaves value empty when it finds nothing.
    LookUp(name, value);
    return value;
}

class Network final : public Object {
public:
    std::u16string typeName() const override { return u"IWshNetwork2"; }
    DispId memberId(std::u16string_view name) override {
        // Members that behave alike share an id: both Enum members are 4, mapping and removing
        // drives are 5, and the four printer members are 6.
        static constexpr Member members[] = {
            {u"UserName", 1},
            {u"ComputerName", 2},
            {u"UserDomain", 3},
            {u"EnumNetworkDrives", 4},
            {u"EnumPrinterConnections", 4},
            {u"MapNetworkDrive", 5},
            {u"RemoveNetworkDrive", 5},
            {u"AddPrinterConnection", 6},
            {u"AddWindowsPrinterConnection", 6},
            {u"RemovePrinterConnection", 6},
            {u"SetDefaultPrinter", 6},
        };
        return FindMember(members, name);
    }
    Value invoke(DispId id, Invoke kind, std::span<Value> a) override {
        ReadOnly(kind);
        switch (id) {
        case 1:
            ExpectArgs(a, 0);
            return Value::string(fromUtf8(Variable("USERNAME")));
        case 2:
            ExpectArgs(a, 0);
            return Value::string(fromUtf8(Variable("COMPUTERNAME")));
        case 3: {
            ExpectArgs(a, 0);
            char domain[256] = {};
            // Linux reports "(none)" when no domain is set; that and a failed call both give an
            // empty name.
            if (::getdomainname(domain, sizeof domain - 1) != 0 || std::string_view(domain) == "(none)")
                domain[0] = 0;
            return Value::string(fromUtf8(domain));
        }
        case 4: // nothing is mapped or connected the Windows way; the lists are empty
            ExpectArgs(a, 0);
            // Passing a vector, even an empty one, picks the constructor for fixed items. The one
            // without arguments would list the special folders here.
            return Value::object(new SpecialFolders(std::vector<Value>()));
        case 5:
            Unavailable(u"Mapping network drives", u"mount the share with the system's own tools",
                        u"WScript.Network");
        case 6:
            Unavailable(u"Connecting printers", u"printers are set up with the system's own tools",
                        u"WScript.Network");
        default:
            raise(Error::NoSuchMember);
        }
    }
};

} // namespace

Value CreateNetwork() {
    // Network and Shell hold no data of their own, so separate objects all work on the same
    // process-wide state.
    return Value::object(new Network());
}

Value CreateShell() {
    return Value::object(new Shell());
}

} // namespace vbscript::objects
