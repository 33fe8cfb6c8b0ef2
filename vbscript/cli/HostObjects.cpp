// The console host's part of WScript. The standard streams are the library's TextStream objects,
// so Echo, StdOut and the file objects share one buffer and one line count.
#include "vbscript/cli/HostObjects.h"

#include "vbscript/objects/TextStream.h"
#include "vbscript/objects/WScript.h"

#include <csignal>
#include <unistd.h>

namespace vbscript::cli {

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

class ConsoleHost final : public objects::WScriptHost {
public:
    explicit ConsoleHost(HostState& s) : s_(s) {}

    void echo(const std::u16string& line) override {
        objects::TextStream& out = objects::StandardStream(1);
        out.writeLine(line);
        out.flushIfShown();
    }
    Value standardStream(int which) override { return Value::object(&objects::StandardStream(which)); }
    void sleep(int32_t ms) override {
        objects::FlushStandardOutput();
        objects::SleepInSteps(ms, [this] {
            if (!s_.pastDeadline()) return;
            s_.timedOut = true;
            throw TimeoutReached{};
        });
    }
    bool interactive() override { return !s_.batch; }
    void setInteractive(bool on) override { s_.batch = !on; }
    int32_t timeoutSeconds() override { return s_.timeoutSeconds; }
    void setTimeoutSeconds(int32_t t) override {
        s_.timeoutSeconds = t;
        s_.started = std::chrono::steady_clock::now();
        armTimeLimit(t);
    }

private:
    HostState& s_;
};

} // namespace

ComPtr<IDispatch> makeWScript(HostState& state) {
    objects::WScriptIdentity id;
    id.name = u"vbscript";
    id.version = u"5.8";
    id.fullName = objects::ExecutablePath(u"vbscript");
    id.path = objects::FolderOf(id.fullName);
    id.scriptName = state.scriptName;
    id.scriptFullName = state.scriptFullName;
    id.arguments = state.arguments;
    return objects::MakeWScript(std::make_shared<ConsoleHost>(state), std::move(id));
}

} // namespace vbscript::cli
