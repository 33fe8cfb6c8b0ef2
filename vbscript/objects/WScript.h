// The WScript object of a script host, with Arguments and their Named and Unnamed views. The
// members that behave the same in every host live here; what a console host and a windowed one
// do differently (where Echo goes, the standard streams, Sleep, Interactive, Timeout) is the
// host's part, behind WScriptHost.
#pragma once

#include "platform/com/Com.h"
#include "vbscript/Value.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vbscript::objects {

// Thrown by WScript.Quit: the script ends there; the host decides what the code means.
struct QuitRequest {
    int code;
};

class WScriptHost {
public:
    virtual ~WScriptHost() = default;
    // One Echo: the arguments joined by blanks, Null written out.
    virtual void echo(const std::u16string& line) = 0;
    // StdIn (0), StdOut (1), StdErr (2).
    virtual Value standardStream(int which) = 0;
    virtual void sleep(int32_t milliseconds) = 0;
    virtual bool interactive() = 0;
    virtual void setInteractive(bool on) = 0;
    virtual int32_t timeoutSeconds() = 0;
    virtual void setTimeoutSeconds(int32_t seconds) = 0; // never negative
};

// What WScript says of its host and its script.
struct WScriptIdentity {
    std::u16string name;
    std::u16string version;
    std::u16string fullName; // the host program's full path
    std::u16string path;     // its folder
    std::u16string scriptName, scriptFullName;
    std::vector<std::u16string> arguments;
};

// The WScript object, for the host's AddObject; it keeps the host alive as long as anything can
// still reach it.
ComPtr<IDispatch> MakeWScript(std::shared_ptr<WScriptHost> host, WScriptIdentity identity);

// The running program's full path (fallback when it cannot be read).
std::u16string ExecutablePath(std::u16string_view fallback);
std::u16string FolderOf(const std::u16string& path);

// Sleeps in short steps with `check` between them, so that a time limit can still end the script.
void SleepInSteps(int32_t milliseconds, const std::function<void()>& check);

} // namespace vbscript::objects
