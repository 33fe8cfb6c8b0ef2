// What both fuzz targets run: the input as script text (UTF-8) in a fresh engine with a step budget,
// small size limits, answering UI callbacks and a host object that accepts any member, so the
// compiler, the interpreter and the COM bridge all see arbitrary programs; and a memory budget.
#include "fuzz/vbscript/FuzzRun.h"

#include "vbscript/Engine.h"
#include "vbscript/Value.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <new>

namespace {

// Answers every name; Invoke hands back its first argument (or the member number).
class AnyObject final : public IDispatch {
public:
    HRESULT QueryInterface(REFIID riid, void** out) override {
        if (riid == IID_IUnknown || riid == IID_IDispatch) {
            *out = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    HRESULT GetTypeInfoCount(UINT* n) override {
        *n = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
        for (UINT i = 0; i < count; ++i)
            ids[i] = names[i][0] == u'x' ? DISPID_UNKNOWN : DISPID(names[i][0] % 7);
        return names[0][0] == u'x' ? DISP_E_UNKNOWNNAME : S_OK;
    }
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* p, VARIANT* result, EXCEPINFO* info,
                   UINT*) override {
        if (id == 5) return DISP_E_BADPARAMCOUNT;
        if (id == 6 && info) {
            *info = EXCEPINFO{};
            info->scode = MakeControlError(1234);
            info->bstrDescription = SysAllocString(u"host failure");
            return DISP_E_EXCEPTION;
        }
        if (!result) return S_OK;
        VariantInit(result);
        if (p && p->cArgs > 0) return VariantCopyInd(result, &p->rgvarg[p->cArgs - 1]);
        result->vt = VT_I4;
        result->lVal = id;
        return S_OK;
    }
    ULONG refs = 0;
};

} // namespace

// ---- the memory budget
//
// Running out of memory is a path the engine handles (error 7), so it must not be a finding by
// itself: operator new fails with std::bad_alloc once the live bytes it gave out pass the budget,
// well below libFuzzer's RSS limit, and only an abort on that road is reported. (The sanitizer's own
// operator new reports a failed allocation as fatal, so these replace it.) Texts come from malloc
// and are not counted; their size limit below keeps them small.

namespace {

constexpr size_t kBudget = size_t(256) << 20;
std::atomic<size_t> live{0};

void* allocate(size_t n, bool nothrow) {
    if (live.load(std::memory_order_relaxed) + n > kBudget) {
        if (nothrow) return nullptr;
        throw std::bad_alloc();
    }
    void* p = std::malloc(n ? n : 1);
    if (!p) {
        if (nothrow) return nullptr;
        throw std::bad_alloc();
    }
    live.fetch_add(malloc_usable_size(p), std::memory_order_relaxed);
    return p;
}

void release(void* p) noexcept {
    if (!p) return;
    live.fetch_sub(malloc_usable_size(p), std::memory_order_relaxed);
    std::free(p);
}

void* allocateAligned(size_t n, std::align_val_t a, bool nothrow) {
    size_t align = std::max(size_t(a), sizeof(void*));
    void* p = nullptr;
    if (live.load(std::memory_order_relaxed) + n > kBudget || posix_memalign(&p, align, n ? n : 1) != 0) {
        if (nothrow) return nullptr;
        throw std::bad_alloc();
    }
    live.fetch_add(malloc_usable_size(p), std::memory_order_relaxed);
    return p;
}

} // namespace

void* operator new(size_t n) {
    return allocate(n, false);
}
void* operator new[](size_t n) {
    return allocate(n, false);
}
void* operator new(size_t n, const std::nothrow_t&) noexcept {
    return allocate(n, true);
}
void* operator new[](size_t n, const std::nothrow_t&) noexcept {
    return allocate(n, true);
}
void* operator new(size_t n, std::align_val_t a) {
    return allocateAligned(n, a, false);
}
void* operator new[](size_t n, std::align_val_t a) {
    return allocateAligned(n, a, false);
}
void* operator new(size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return allocateAligned(n, a, true);
}
void* operator new[](size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return allocateAligned(n, a, true);
}
void operator delete(void* p) noexcept {
    release(p);
}
void operator delete[](void* p) noexcept {
    release(p);
}
void operator delete(void* p, size_t) noexcept {
    release(p);
}
void operator delete[](void* p, size_t) noexcept {
    release(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    release(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    release(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    release(p);
}
void operator delete(void* p, size_t, std::align_val_t) noexcept {
    release(p);
}
void operator delete[](void* p, size_t, std::align_val_t) noexcept {
    release(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    release(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    release(p);
}

// ---- one run

namespace {

// With FUZZ_STATS set, the share of inputs that compiled is printed at exit.
struct Stats {
    size_t runs = 0, compileErrors = 0;
    ~Stats() {
        if (std::getenv("FUZZ_STATS") && runs)
            std::fprintf(stderr, "inputs %zu, compiled %zu (%.1f%%)\n", runs, runs - compileErrors,
                         100.0 * double(runs - compileErrors) / double(runs));
    }
} stats;

} // namespace

namespace fuzz {

void RunScript(const uint8_t* data, size_t size) {
    vbscript::limits().maxTextLength = 1 << 13;
    vbscript::limits().maxArrayElements = 1 << 16;
    std::u16string text = vbscript::fromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
    AnyObject host;
    {
        vbscript::Engine engine;
        int steps = 0;
        // 1,000 checks of 64 steps: enough for a loop to build a structure 50,000 deep
        engine.interruptInterval = 64;
        engine.allowSystemAccess = false; // the corpus deletes files and runs programs
        // and a few seconds: a handler that recurses to the end of the stack, run for each of a
        // chain's instances, costs far more than its steps under the sanitizer. Once spent, every
        // step is checked, so that the Class_Terminate handlers still due at reset (each a new call,
        // which the engine lets start) stop at their first.
        auto started = std::chrono::steady_clock::now();
        engine.interruptCheck = [&] {
            if (++steps <= 1000 && std::chrono::steady_clock::now() - started < std::chrono::seconds(5))
                return false;
            engine.interruptInterval = 1;
            return true;
        };
        engine.onMessageBox = [](const vbscript::MessageBoxRequest&) { return 6; };
        engine.onInputBox = [](const vbscript::InputBoxRequest& r, std::u16string& answer) {
            answer = std::u16string(r.defaultText);
            return !r.prompt.empty();
        };
        engine.addObject(u"Host", &host, true);
        ++stats.runs;
        try {
            engine.addCode(text);
        } catch (const vbscript::EngineError& e) {
            if (e.info.compile) ++stats.compileErrors;
        }
        try {
            VARIANT v = engine.eval(u"1");
            VariantClear(&v);
        } catch (const vbscript::EngineError&) {
        }
        engine.reset();
    }
}

} // namespace fuzz
