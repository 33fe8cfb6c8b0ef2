// The host interface of the VBScript engine. One Engine holds one script namespace: the code added
// to it, its global variables and the named objects of the host. All calls happen on one thread;
// script callbacks (host objects, MsgBox, the error notification) arrive nested inside the call
// that runs the script.
#pragma once

#include "platform/com/Com.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vbscript {

class Machine;

// The last error, as the host reports it.
struct ErrorInfo {
    int32_t number = 0;    // VBScript's number (13, 1002, ...)
    std::u16string source; // "VBScript runtime error", "VBScript compilation error", or Err.Source
    std::u16string description;
    int line = 0;         // 1-based line in the code as it was added; 0 when not known
    int column = 0;       // 1-based column; 0 when not known
    std::u16string text;  // the source text of that line
    bool compile = false; // a compile error (the code did not run)
    HRESULT hresult() const { return MakeControlError(static_cast<uint16_t>(number & 0xFFFF)); }
};

// What addCode, executeStatement and eval throw for a script error; the same error is in
// Engine::lastError() and was reported through the error callback before the throw.
class EngineError : public std::runtime_error {
public:
    explicit EngineError(ErrorInfo info);
    ErrorInfo info;
};

// Answers of MsgBox as VBScript numbers them (vbOK 1 ... vbNo 7).
struct MessageBoxRequest {
    std::u16string_view prompt;
    int buttons = 0; // the vbOKOnly ... vbDefaultButton flags, as the script passed them
    std::u16string_view title;
    int timeoutSeconds = 0; // WScript.Shell's Popup: answer -1 when nobody answers in that time (0: wait)
};

struct InputBoxRequest {
    std::u16string_view prompt;
    std::u16string_view title;
    std::u16string_view defaultText;
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Compiles the code and runs its global statements. Procedures, classes and global variables stay
    // for later calls. Throws EngineError for a compile or run-time error.
    void addCode(std::u16string code);

    // Makes a host object visible under the name. With addMembers, the object's members can also be
    // called without the name (as the script control's AddObject allows); those names are looked up
    // through GetIDsOfNames when the script uses an otherwise unknown name.
    void addObject(std::u16string_view name, IDispatch* object, bool addMembers);

    // Runs one or more statements in the global scope. Throws EngineError.
    void executeStatement(std::u16string_view statement);

    // Evaluates an expression in the global scope. The caller owns the result (VariantClear).
    // Throws EngineError.
    VARIANT eval(std::u16string_view expression);

    // Calls a global Sub or Function by name with arguments; answers its result (VariantClear).
    VARIANT run(std::u16string_view name, const VARIANT* args, size_t count);

    // The last script error (number 0 when the last call succeeded).
    const ErrorInfo& lastError() const;
    void clearError();

    // Called for every script error before the failing call throws.
    std::function<void(const ErrorInfo&)> onError;

    // MsgBox: answers the button the user chose (vbOK = 1 ...). Unset: answers vbOK at once.
    std::function<int(const MessageBoxRequest&)> onMessageBox;
    // InputBox: false for Cancel (the script gets ""); true with the answer otherwise. Unset: Cancel.
    std::function<bool(const InputBoxRequest&, std::u16string& answer)> onInputBox;

    // Asked now and then while a script runs (on loops and calls); answering true stops the script
    // with a run-time error. Used by hosts for a time-out and by the fuzzer for a step budget.
    std::function<bool()> interruptCheck;
    // How many loop and call steps pass between two interrupt checks.
    uint32_t interruptInterval = 4096;

    // Whether MsgBox and InputBox may ask the host at all; when false they raise error 70.
    bool allowUI = true;
    // Whether scripts may create the objects that reach the system (Scripting.FileSystemObject,
    // WScript.Shell); when false CreateObject answers 429 for them. Off for untrusted scripts.
    bool allowSystemAccess = true;

    // Drops every script, variable and named object (the state of a new Engine).
    void reset();

    Machine& machine() { return *machine_; }

    // The engine whose call is running on this thread (nullptr outside any call), for library
    // objects that must reach their host's callbacks.
    static Engine* current();

private:
    std::unique_ptr<Machine> machine_;
};

} // namespace vbscript
