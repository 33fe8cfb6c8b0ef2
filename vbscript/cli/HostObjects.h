// The console side of the command-line host's WScript object: Echo and the standard streams over
// the process's own, the //B and //T settings, and the time limit that ends a blocked script.
#pragma once

#include "platform/com/Com.h"

#include <chrono>
#include <string>
#include <vector>

namespace vbscript {
class Engine;
}

namespace vbscript::cli {

// Thrown when the time //T or WScript.Timeout allows has run out while the host itself waited.
struct TimeoutReached {};
// Thrown when the host's own output cannot be written; the script ends.
struct OutputFailed {
    int stream; // 1 or 2
    int err;
};

// What the host was started with and what the script may change of it.
struct HostState {
    Engine* engine = nullptr;
    bool batch = false;     // //B: dialogs show nothing and answer their defaults
    int timeoutSeconds = 0; // 0: no limit
    bool timedOut = false;
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    std::u16string scriptName, scriptFullName;
    std::vector<std::u16string> arguments;

    bool pastDeadline() const;
};

ComPtr<IDispatch> makeWScript(HostState& state);

// Ends the process a few seconds after the time limit in case the script is blocked where the
// engine cannot stop it; 0 disarms.
void armTimeLimit(int seconds);
std::string timeLimitMessage(int seconds);

// The answer a message box gives without a user: its default button.
int defaultAnswer(int buttons);

} // namespace vbscript::cli
