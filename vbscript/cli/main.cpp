// The command-line script host: runs one script file with WScript; MsgBox and InputBox speak on the
// console. A script error prints "file(line, column) source: description" on stderr and exits
// with 1; so do a script that cannot be read, a time limit reached and output that cannot be written.
#include "vbscript/Engine.h"
#include "vbscript/Errors.h"
#include "vbscript/Value.h"
#include "vbscript/cli/HostObjects.h"
#include "vbscript/objects/Support.h"
#include "vbscript/objects/TextStream.h"
#include "vbscript/objects/WScript.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

using namespace vbscript;

namespace {

constexpr char kUsage[] =
    "usage: vbscript [options] script.vbs [arguments...]\n"
    "options (before the script's name):\n"
    "  //nologo     no banner (the default)\n"
    "  //logo       show the banner\n"
    "  //B          batch: MsgBox, InputBox and Popup show nothing and answer their defaults\n"
    "  //I          interactive (the default)\n"
    "  //T:nn       stop the script after nn seconds\n"
    "  //E:vbscript the script engine (VBScript is the only one)\n"
    "  //U          accepted: the output is UTF-8\n"
    "  //?          this text\n"
    "arguments: /name:value, /flag, /flag+ and /flag- are named (WScript.Arguments.Named),\n"
    "the others unnamed (WScript.Arguments.Unnamed).\n";

// Messages of the host itself go straight to the descriptor, so they show even when the streams
// the script writes to are broken.
void say(const std::string& text) {
    try {
        objects::FlushStandardOutput();
    } catch (...) {
    }
    objects::TextStream& err = objects::StandardStream(2);
    try {
        err.write(fromUtf8(text));
        err.flush();
    } catch (...) {
    }
}

// A script error as "script(line, column) source: description". When memory has run out, what the
// script holds is let go to make room for the message.
void sayError(Engine& engine, const std::string& script, const ErrorInfo& i) {
    auto text = [&] {
        std::u16string msg = fromUtf8(script) + u"(" + doubleToText(i.line) + u", " + doubleToText(i.column) +
                             u") " + i.source + u": " + i.description + u"\n";
        return objects::Utf8(msg);
    };
    try {
        say(text());
    } catch (const std::bad_alloc&) {
        engine.reset();
        try {
            say(text());
        } catch (...) {
            static const char kFallback[] = "vbscript: out of memory\n";
            ssize_t written = write(2, kFallback, sizeof kFallback - 1);
            (void)written;
        }
    }
}

// UTF-8 with or without a byte-order mark, or UTF-16 with one.
std::u16string decode(const std::string& bytes) {
    auto b = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    if (bytes.size() >= 2 && ((b(0) == 0xFF && b(1) == 0xFE) || (b(0) == 0xFE && b(1) == 0xFF))) {
        bool little = b(0) == 0xFF;
        std::u16string out;
        for (size_t i = 2; i + 1 < bytes.size(); i += 2)
            out.push_back(char16_t(little ? (b(i) | (b(i + 1) << 8)) : ((b(i) << 8) | b(i + 1))));
        return out;
    }
    if (bytes.size() >= 3 && b(0) == 0xEF && b(1) == 0xBB && b(2) == 0xBF)
        return fromUtf8(std::string_view(bytes).substr(3));
    return fromUtf8(bytes);
}

// The script's bytes, or false with the reason in err.
bool readScript(const std::string& path, std::string& out, int& err) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        err = errno;
        return false;
    }
    struct stat st;
    bool known = ::fstat(fd, &st) == 0;
    if (known && S_ISDIR(st.st_mode)) {
        ::close(fd);
        err = EISDIR;
        return false;
    }
    if (known && S_ISREG(st.st_mode)) out.reserve(size_t(st.st_size));
    char buf[64 * 1024];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            err = errno;
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        out.append(buf, size_t(n));
    }
    ::close(fd);
    return true;
}

// A first line "#!..." makes the file a command; it is blanked, so later lines keep their numbers.
void skipInterpreterLine(std::u16string& source) {
    if (!source.starts_with(u"#!")) return;
    size_t end = source.find_first_of(u"\r\n");
    source.erase(0, end == std::u16string::npos ? source.size() : end);
}

struct Options {
    bool logo = false;
    bool batch = false;
    bool help = false;
    int timeout = 0;
    std::string script;
    std::vector<std::u16string> arguments;
};

bool equalsAscii(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

// Host options come before the script's name; false with a message for a wrong one.
bool parseOptions(int argc, char** argv, Options& o, std::string& problem) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (!o.script.empty()) {
            o.arguments.push_back(fromUtf8(a));
            continue;
        }
        if (!a.starts_with("//")) {
            o.script = a;
            continue;
        }
        std::string opt = a.substr(2);
        std::string name = opt.substr(0, opt.find(':'));
        std::string value = opt.find(':') == std::string::npos ? "" : opt.substr(opt.find(':') + 1);
        if (equalsAscii(opt, "nologo"))
            o.logo = false;
        else if (equalsAscii(opt, "logo"))
            o.logo = true;
        else if (equalsAscii(opt, "b"))
            o.batch = true;
        else if (equalsAscii(opt, "i"))
            o.batch = false;
        else if (equalsAscii(opt, "?"))
            o.help = true;
        else if (equalsAscii(name, "t") && opt.size() > 1 && opt[1] == ':') {
            char* end = nullptr;
            long t = std::strtol(value.c_str(), &end, 10);
            if (value.empty() || *end || t < 0 || t > 32767) {
                problem = "the time limit //T:" + value + " is not a number of seconds from 0 to 32767";
                return false;
            }
            o.timeout = int(t);
        } else if (equalsAscii(name, "e") && opt.size() > 1 && opt[1] == ':') {
            if (!equalsAscii(value, "vbscript") && !equalsAscii(value, "vbs")) {
                problem = "there is no script engine \"" + value + "\"; this host runs VBScript only";
                return false;
            }
        } else if (equalsAscii(opt, "u")) {
            // UTF-16 output on Windows; the output here is UTF-8 text already
        } else if (equalsAscii(opt, "d") || equalsAscii(opt, "x")) {
            problem = a + " is not available: this host has no script debugger";
            return false;
        } else if (equalsAscii(opt, "s") || equalsAscii(name, "h") || equalsAscii(name, "job")) {
            problem = a + " is not available: this host keeps no settings and runs no .wsf jobs";
            return false;
        } else {
            problem = "unknown option " + a + " (vbscript //? lists the options)";
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    std::string problem;
    if (!parseOptions(argc, argv, options, problem)) {
        say("vbscript: " + problem + "\n");
        return 1;
    }
    if (options.logo) say("vbscript, a VBScript host, version 5.8\n");
    if (options.help) {
        objects::StandardStream(1).write(fromUtf8(kUsage));
        objects::FlushStandardOutput();
        return 0;
    }
    if (options.script.empty()) {
        say(kUsage);
        return 1;
    }
    std::u16string source;
    { // the bytes go as soon as they are decoded: a long script is held once, as the engine's text
        std::string bytes;
        int err = 0;
        if (!readScript(options.script, bytes, err)) {
            say("vbscript: cannot read the script " + options.script + ": " +
                (err == EISDIR ? std::string("it is a folder") : std::string(std::strerror(err))) + "\n");
            return 1;
        }
        source = decode(bytes);
    }
    skipInterpreterLine(source);

    objects::SetStandardWriteFailure([](int which, int e) { throw cli::OutputFailed{which, e}; });
    static std::vector<std::string> lost; // files whose last write failed after the script let them go
    objects::SetLostWrite([](const std::string& path) { lost.push_back(path); });

    std::filesystem::path full = std::filesystem::absolute(options.script);
    Engine engine;
    cli::HostState state;
    state.engine = &engine;
    state.batch = options.batch;
    state.timeoutSeconds = options.timeout;
    state.scriptName = fromUtf8(full.filename().string());
    state.scriptFullName = fromUtf8(full.string());
    state.arguments = std::move(options.arguments);

    engine.onMessageBox = [&state](const MessageBoxRequest& r) {
        if (!state.batch) objects::StandardStream(1).writeLine(r.prompt);
        objects::FlushStandardOutput();
        return r.timeoutSeconds > 0 ? -1 : cli::defaultAnswer(r.buttons);
    };
    engine.onInputBox = [&state](const InputBoxRequest& r, std::u16string& answer) {
        if (state.batch) {
            answer = r.defaultText;
            return true;
        }
        objects::StandardStream(1).writeLine(r.prompt);
        return objects::StandardStream(0).readLine(answer);
    };
    engine.interruptCheck = [&state] {
        if (!state.pastDeadline()) return false;
        state.timedOut = true;
        return true;
    };
    if (options.timeout > 0) cli::armTimeLimit(options.timeout);

    ComPtr<IDispatch> wscript = cli::makeWScript(state);
    engine.addObject(u"WScript", wscript.get(), false);
    int code = 0;
    bool outputBroken = false;
    auto timeLimitMessage = [&] {
        say(options.script + ": " + cli::timeLimitMessage(state.timeoutSeconds) + "\n");
    };
    try {
        engine.addCode(std::move(source));
    } catch (const EngineError& e) {
        if (state.timedOut) {
            timeLimitMessage();
        } else {
            sayError(engine, options.script, e.info);
        }
        code = 1;
    } catch (const std::bad_alloc&) {
        // Not even the error's own record could be made: what the script holds goes first.
        ErrorInfo i = engine.lastError();
        engine.reset();
        if (i.number == 0) i.number = 7;
        i.source = kRuntimeSource;
        i.description = errorText(i.number);
        sayError(engine, options.script, i);
        code = 1;
    } catch (const objects::QuitRequest& q) {
        code = q.code;
    } catch (const cli::TimeoutReached&) {
        timeLimitMessage();
        code = 1;
    } catch (const cli::OutputFailed& f) {
        outputBroken = true;
        if (f.stream == 1)
            say(std::string("vbscript: cannot write the output: ") + std::strerror(f.err) + "\n");
        code = 1;
    }
    try {
        engine.reset();
    } catch (...) {
    }
    for (const std::string& path : lost) {
        say("vbscript: " + path +
            " was not written whole: the script left it open and the last write failed\n");
        code = code ? code : 1;
    }
    if (!outputBroken) {
        try {
            objects::FlushStandardOutput();
            objects::StandardStream(2).flush();
        } catch (const cli::OutputFailed& f) {
            if (f.stream == 1)
                say(std::string("vbscript: cannot write the output: ") + std::strerror(f.err) + "\n");
            code = code ? code : 1;
        }
    }
    objects::SetStandardWriteFailure(nullptr);
    return code;
}
