// The host interface: each call compiles and runs through the Machine and turns a script error into
// the last-error record, the error callback and an EngineError.
#include "vbscript/Engine.h"

#include "vbscript/Machine.h"

#include <new>
#include <stdexcept>
#include <utility>

namespace vbscript {

namespace {

// Gives the host's calls one common frame around the Machine. Runner clears the last error, marks
// the engine as the running one, runs the work passed as a lambda, and turns a ScriptError into an
// ErrorInfo that goes to lastError, then to onError, then into the thrown EngineError. Compilation
// and the conversion of results happen inside the lambda, so their errors take the same path.
// Calls that run no script, such as addObject and reset, go to the Machine without Runner.
std::string narrow(const ErrorInfo& e) {
    std::u16string text = e.source + u": " + e.description;
    return toUtf8(text);
}

} // namespace

// The base class is initialized before the member, so narrow reads the texts before they are moved
// out of i.
EngineError::EngineError(ErrorInfo i) : std::runtime_error(narrow(i)), info(std::move(i)) {}

// The library's initializers have to run before the Machine exists; initializeLibrary does its
// work only once, however many engines are made.
Engine::Engine() {
    initializeLibrary();
    machine_ = std::make_unique<Machine>(*this);
}

// Defined here because destroying the unique_ptr needs the full Machine type, which the header
// only declares.
Engine::~Engine() = default;

namespace {

// Set per thread for the length of a call by Runner's Scope; Engine::current reads it.
thread_local Engine* running = nullptr;

// Out of memory where no script statement runs (compiling, converting a result) is error 7 too.
template <class F> auto outOfMemoryAsError(Machine& m, F& f) -> decltype(f()) {
    try {
        return f();
    } catch (const std::bad_alloc&) {
        // Frees the reserve first, because raise has to allocate the error's strings.
        m.releaseMemoryReserve();
        raise(Error::OutOfMemory);
    } catch (const std::length_error&) {
        // A container was asked for more than its maximum size. The script sees error 7 here too,
        // but the reserve stays untouched.
        raise(Error::OutOfMemory);
    }
}

// Used as a temporary around one lambda. last refers to the Machine's own lastError, so what is
// written here is what Engine::lastError shows.
struct Runner {
    Engine& engine;
    ErrorInfo& last;

    template <class F> auto operator()(F&& f) -> decltype(f()) {
        // Clearing first is what leaves number 0 after a call that succeeds.
        last = ErrorInfo{};
        // Restores the previous engine on return and on throw. If a callback of engine A calls
        // engine B, current() is B until that call ends and then A again. The object lives outside
        // the try block, so onError still sees its own engine as current.
        struct Scope {
            Engine* outer;
            explicit Scope(Engine* e) : outer(std::exchange(running, e)) {}
            ~Scope() { running = outer; }
        } scope(&engine);
        try {
            // Puts back the reserve that an earlier out-of-memory error may have released.
            engine.machine().restoreMemoryReserve();
            return outOfMemoryAsError(engine.machine(), f);
        } catch (ScriptError& e) {
            // The texts move: the error may be one of memory, with no room to copy them.
            ErrorInfo info;
            info.number = e.number;
            // The number alone is not enough, since a script can raise 1002 with a source of its
            // own; that counts as a run-time error.
            info.compile = isCompileError(e.number) && e.source == kCompileSource;
            info.source = std::move(e.source);
            info.description = e.reported();
            info.line = e.line;
            info.column = e.column;
            info.text = std::move(e.lineText);
            // info is copied, not moved, because the callback and the exception still need it. If
            // there is no room for the texts, the plain numbers are kept, as they need no
            // allocation.
            try {
                last = info;
            } catch (const std::bad_alloc&) {
                last.number = info.number;
                last.line = info.line;
                last.column = info.column;
            }
            // Runs before the throw and before info is moved away. An exception leaving the
            // callback would replace the EngineError.
            if (engine.onError) engine.onError(info);
            throw EngineError(std::move(info));
        }
    }
};

} // namespace

Engine* Engine::current() {
    return running;
}

// The compile step sits inside the lambda so that a syntax error is recorded and reported like a
// run-time one. The null scope means global scope.
void Engine::addCode(std::u16string code) {
    Runner{*this, machine_->lastError}(
        [&] { machine_->runProgram(compile(*machine_, std::move(code), CompileMode::Program, nullptr)); });
}

void Engine::addObject(std::u16string_view name, IDispatch* object, bool addMembers) {
    machine_->addHostObject(name, object, addMembers);
}

// Compiles in Program mode, so the text may also define procedures and classes.
void Engine::executeStatement(std::u16string_view statement) {
    Runner{*this, machine_->lastError}([&] { machine_->runDynamic(statement, CompileMode::Program, true); });
}

VARIANT Engine::eval(std::u16string_view expression) {
    return Runner{*this, machine_->lastError}([&] {
        Value v = machine_->runDynamic(expression, CompileMode::Expression, true);
        // Converted inside the Runner, so running out of memory here is still reported as error 7.
        VARIANT out;
        toVariant(v, &out);
        return out;
    });
}

VARIANT Engine::run(std::u16string_view name, const VARIANT* args, size_t count) {
    return Runner{*this, machine_->lastError}([&] {
        int32_t g = machine_->findGlobal(name);
        // An unknown name and a global that holds no procedure both give error 35, with the name
        // as detail: "Sub or Function not defined: 'Foo'".
        if (g < 0 || !machine_->global(g).proc) raise(Error::UndefinedProcedure, name);
        std::vector<Value> values;
        for (size_t i = 0; i < count; ++i)
            values.push_back(fromVariant(args[i]));
        // The null argument stands for Me: a global procedure has no object.
        Value v = machine_->callProcedure(machine_->global(g).proc, nullptr, values);
        VARIANT out;
        toVariant(v, &out);
        return out;
    });
}

const ErrorInfo& Engine::lastError() const {
    return machine_->lastError;
}
void Engine::clearError() {
    machine_->lastError = ErrorInfo{};
}

void Engine::reset() {
    machine_->reset();
    machine_->lastError = ErrorInfo{};
}

} // namespace vbscript
