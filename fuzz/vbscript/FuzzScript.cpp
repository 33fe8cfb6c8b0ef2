// libFuzzer entry: the input is script text (UTF-8). Each run gets a fresh engine with a step
// budget, small size limits, answering UI callbacks and a host object that accepts any member, so
// the compiler, the interpreter and the COM bridge all see arbitrary programs.
#include "vbscript/Engine.h"
#include "vbscript/Value.h"

#include <cstddef>
#include <cstdint>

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

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vbscript::limits().maxTextLength = 1 << 16;
    vbscript::limits().maxArrayElements = 1 << 16;
    std::u16string text = vbscript::fromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
    AnyObject host;
    {
        vbscript::Engine engine;
        int steps = 0;
        engine.interruptInterval = 16;
        engine.allowSystemAccess = false; // the corpus deletes files and runs programs
        engine.interruptCheck = [&] { return ++steps > 1000; };
        engine.onMessageBox = [](const vbscript::MessageBoxRequest&) { return 6; };
        engine.onInputBox = [](const vbscript::InputBoxRequest& r, std::u16string& answer) {
            answer = std::u16string(r.defaultText);
            return !r.prompt.empty();
        };
        engine.addObject(u"Host", &host, true);
        try {
            engine.addCode(text);
        } catch (const vbscript::EngineError&) {
        }
        try {
            VARIANT v = engine.eval(u"1");
            VariantClear(&v);
        } catch (const vbscript::EngineError&) {
        }
        engine.reset();
    }
    return 0;
}
