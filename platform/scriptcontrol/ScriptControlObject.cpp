// The engine-backed script control and its error object.
#include "platform/scriptcontrol/ScriptControlObject.h"

#include "platform/scriptcontrol/FailureInfo.h"
#include "platform/scriptcontrol/OleVariant.h"
#include "platform/scriptcontrol/ScriptDialogs.h"
#include "platform/win/CommandLine.h"
#include "vbscript/Errors.h"
#include "vbscript/objects/WScript.h"

#include <climits>
#include <new>
#include <string_view>

namespace {

constexpr std::u16string_view ControlSource = u"ScriptControl";
constexpr std::u16string_view SupportedLanguage = u"VBScript";

bool SameAsciiText(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

struct NamedMember {
    std::u16string_view Name;
    DISPID Id;
};

HRESULT LookUpNames(const NamedMember* table, std::size_t size, LPOLESTR* names, UINT count, DISPID* ids) {
    if (!names || !ids) return E_POINTER;
    HRESULT hr = S_OK;
    for (UINT i = 0; i < count; ++i) {
        ids[i] = DISPID_UNKNOWN;
        const std::u16string_view name = names[i] ? std::u16string_view(names[i]) : std::u16string_view();
        // Only the first name is a member; the others would be argument names, which no member has.
        if (i == 0)
            for (std::size_t k = 0; k < size; ++k)
                if (SameAsciiText(name, table[k].Name)) ids[i] = table[k].Id;
        if (ids[i] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
    }
    return hr;
}

// Argument `index` (0 is the first) of an Invoke call, looked through by-reference variants.
const VARIANT* Argument(const DISPPARAMS* params, UINT index) {
    const VARIANT* v = &params->rgvarg[params->cArgs - 1 - index];
    while (v->vt == (VT_VARIANT | VT_BYREF) && v->pvarVal)
        v = v->pvarVal;
    return v;
}

HRESULT TextArgument(const DISPPARAMS* params, UINT index, BSTR* text) {
    const VARIANT* v = Argument(params, index);
    if (v->vt == VT_BSTR)
        *text = v->bstrVal;
    else if (v->vt == (VT_BSTR | VT_BYREF))
        *text = *v->pbstrVal;
    else
        return DISP_E_TYPEMISMATCH;
    return S_OK;
}

HRESULT LongArgument(const DISPPARAMS* params, UINT index, LONG* value) {
    const VARIANT* v = Argument(params, index);
    switch (v->vt) {
    case VT_I2:
        *value = v->iVal;
        return S_OK;
    case VT_I4:
        *value = v->lVal;
        return S_OK;
    case VT_I2 | VT_BYREF:
        *value = *v->piVal;
        return S_OK;
    case VT_I4 | VT_BYREF:
        *value = *v->plVal;
        return S_OK;
    default:
        return DISP_E_TYPEMISMATCH;
    }
}

HRESULT BoolArgument(const DISPPARAMS* params, UINT index, VARIANT_BOOL* value) {
    const VARIANT* v = Argument(params, index);
    if (v->vt == VT_BOOL) {
        *value = v->boolVal ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
    LONG number = 0;
    if (HRESULT hr = LongArgument(params, index, &number); FAILED(hr)) return hr;
    *value = number ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT DispatchArgument(const DISPPARAMS* params, UINT index, IDispatch** object) {
    const VARIANT* v = Argument(params, index);
    if (v->vt == VT_DISPATCH)
        *object = v->pdispVal;
    else if (v->vt == (VT_DISPATCH | VT_BYREF))
        *object = *v->ppdispVal;
    else
        return DISP_E_TYPEMISMATCH;
    return S_OK;
}

void SetResult(VARIANT* result, VARTYPE type, auto assign) {
    if (!result) return;
    VariantClear(result);
    result->vt = type;
    assign(*result);
}

const NamedMember ErrorMembers[] = {
    {u"Number", DISPID_SE_NUMBER}, {u"Source", DISPID_SE_SOURCE}, {u"Description", DISPID_SE_DESCRIPTION},
    {u"Text", DISPID_SE_TEXT},     {u"Line", DISPID_SE_LINE},     {u"Column", DISPID_SE_COLUMN},
    {u"Clear", DISPID_SE_CLEAR},
};

const NamedMember ControlMembers[] = {
    {u"Language", DISPID_SC_LANGUAGE},
    {u"Timeout", DISPID_SC_TIMEOUT},
    {u"AllowUI", DISPID_SC_ALLOWUI},
    {u"Error", DISPID_SC_ERROR},
    {u"AddCode", DISPID_SC_ADDCODE},
    {u"Eval", DISPID_SC_EVAL},
    {u"ExecuteStatement", DISPID_SC_EXECUTESTATEMENT},
    {u"AddObject", DISPID_SC_ADDOBJECT},
    {u"Reset", DISPID_SC_RESET},
};

HRESULT CopyText(std::u16string_view text, BSTR* out) {
    if (!out) return E_POINTER;
    *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

} // namespace

// ---- ScriptErrorObject ---------------------------------------------------------------------

HRESULT ScriptErrorObject::QueryInterface(REFIID iid, void** object) {
    return AnswerInterface(iid, object, {&IID_IScriptError});
}

HRESULT ScriptErrorObject::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
    return LookUpNames(ErrorMembers, std::size(ErrorMembers), names, count, ids);
}

HRESULT ScriptErrorObject::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                  EXCEPINFO*, UINT*) {
    if (params && params->cArgs != 0) return DISP_E_BADPARAMCOUNT;
    if (!(flags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET))) return DISP_E_MEMBERNOTFOUND;
    const auto number = [&](LONG value) { SetResult(result, VT_I4, [&](VARIANT& v) { v.lVal = value; }); };
    const auto text = [&](std::u16string_view value) {
        SetResult(result, VT_BSTR, [&](VARIANT& v) { v.bstrVal = AllocBStr(value); });
    };
    try {
        switch (id) {
        case DISPID_SE_NUMBER:
            number(info_.number);
            return S_OK;
        case DISPID_SE_SOURCE:
            text(info_.source);
            return S_OK;
        case DISPID_SE_DESCRIPTION:
            text(info_.description);
            return S_OK;
        case DISPID_SE_TEXT:
            text(info_.text);
            return S_OK;
        case DISPID_SE_LINE:
            number(info_.line);
            return S_OK;
        case DISPID_SE_COLUMN:
            number(info_.column);
            return S_OK;
        case DISPID_SE_CLEAR:
            return Clear();
        default:
            return DISP_E_MEMBERNOTFOUND;
        }
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT ScriptErrorObject::get_Number(LONG* number) {
    if (!number) return E_POINTER;
    *number = info_.number;
    return S_OK;
}

HRESULT ScriptErrorObject::get_Source(BSTR* source) {
    return CopyText(info_.source, source);
}

HRESULT ScriptErrorObject::get_Description(BSTR* description) {
    return CopyText(info_.description, description);
}

HRESULT ScriptErrorObject::get_Text(BSTR* text) {
    return CopyText(info_.text, text);
}

HRESULT ScriptErrorObject::get_Line(LONG* line) {
    if (!line) return E_POINTER;
    *line = info_.line;
    return S_OK;
}

HRESULT ScriptErrorObject::get_Column(LONG* column) {
    if (!column) return E_POINTER;
    *column = info_.column;
    return S_OK;
}

HRESULT ScriptErrorObject::Clear() {
    info_ = vbscript::ErrorInfo{};
    return S_OK;
}

// ---- WScript --------------------------------------------------------------------------------

// WScript as a windowed host has it: Echo is the script's own message box, there are no standard
// streams, and Interactive and Timeout are the control's AllowUI and Timeout. A script may hand
// WScript out (Eval gives it to the caller), so it can outlive the control: then it is detached
// and its calls fail as those of a disconnected object do.
class ControlScriptHost final : public vbscript::objects::WScriptHost {
public:
    explicit ControlScriptHost(ScriptControlObject& control)
        : control_(&control), identity_(MakeIdentity()) {}
    void Detach() { control_ = nullptr; }
    const vbscript::objects::WScriptIdentity& Identity() const { return identity_; }

    void echo(const std::u16string& line) override {
        ScriptControlObject& c = Control();
        if (!c.allowUI_) vbscript::raise(vbscript::Error::PermissionDenied);
        c.ShowMessageBox(vbscript::MessageBoxRequest{line, 0, identity_.name});
    }
    vbscript::Value standardStream(int) override {
        constexpr uint32_t InvalidHandle = 0x80070006;
        vbscript::raise(int32_t(InvalidHandle), u"The handle is invalid.");
    }
    void sleep(int32_t ms) override {
        vbscript::objects::SleepInSteps(ms, [this] {
            if (Control().Interrupt()) vbscript::raise(vbscript::Error::Interrupted);
        });
    }
    bool interactive() override { return Control().allowUI_; }
    void setInteractive(bool on) override { Control().put_AllowUI(on ? VARIANT_TRUE : VARIANT_FALSE); }
    int32_t timeoutSeconds() override {
        const LONG ms = Control().timeout_;
        return ms == NoTimeout ? 0 : (ms + 999) / 1000;
    }
    // 0 means no limit, as for a script host; the clock starts again, as the new limit is
    // counted from the moment it was set.
    void setTimeoutSeconds(int32_t seconds) override {
        ScriptControlObject& c = Control();
        c.timeout_ = seconds == 0 ? NoTimeout : seconds > LONG_MAX / 1000 ? LONG_MAX : LONG(seconds) * 1000;
        c.runStart_ = ScriptControlObject::Clock::now();
        c.paused_ = {};
    }

private:
    // The script is part of the program (the workbench loads it from its own resources), so it
    // is named as the program is.
    static vbscript::objects::WScriptIdentity MakeIdentity() {
        vbscript::objects::WScriptIdentity id;
        id.fullName = vbscript::objects::ExecutablePath(u"vbscriptvcl");
        id.path = vbscript::objects::FolderOf(id.fullName);
        id.name = id.fullName.substr(id.fullName.rfind(u'/') + 1);
        id.version = u"5.8";
        id.scriptName = id.name;
        id.scriptFullName = id.fullName;
        for (const std::string& argument : win::GetArguments())
            id.arguments.push_back(vbscript::fromUtf8(argument));
        return id;
    }

    ScriptControlObject& Control() {
        constexpr uint32_t Disconnected = 0x80010108;
        if (!control_)
            vbscript::raise(int32_t(Disconnected), u"The object invoked has disconnected from its clients.");
        return *control_;
    }
    ScriptControlObject* control_;
    vbscript::objects::WScriptIdentity identity_;
};

// ---- ScriptControlObject -------------------------------------------------------------------

ScriptControlObject::ScriptControlObject()
    : error_(new ScriptErrorObject), host_(std::make_shared<ControlScriptHost>(*this)) {}

ScriptControlObject::~ScriptControlObject() {
    // The engine goes first: it releases the named objects, which may still call back here.
    engine_.reset();
    host_->Detach();
    sink_ = nullptr;
}

HRESULT ScriptControlObject::Create(REFIID iid, void** object) {
    ScriptControlObject* control = new (std::nothrow) ScriptControlObject;
    if (!control) return E_OUTOFMEMORY;
    control->AddRef();
    const HRESULT hr = control->QueryInterface(iid, object);
    control->Release();
    return hr;
}

HRESULT ScriptControlObject::QueryInterface(REFIID iid, void** object) {
    if (iid != IID_IScriptEventSource) return AnswerInterface(iid, object, {&IID_IScriptControl});
    *object = static_cast<IScriptEventSource*>(this);
    AddRef();
    return S_OK;
}

HRESULT ScriptControlObject::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
    return LookUpNames(ControlMembers, std::size(ControlMembers), names, count, ids);
}

HRESULT ScriptControlObject::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                    EXCEPINFO* excepInfo, UINT*) {
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    HRESULT hr;
    try {
        hr = InvokeMember(id, flags, params ? params : &none, result);
    } catch (const std::bad_alloc&) {
        hr = E_OUTOFMEMORY;
    }
    if (FAILED(hr)) {
        // A failure with a description travels as an exception, as dispatch clients expect.
        FailureInfo failure = TakeFailureInfo();
        if (!failure.Description.empty()) {
            FillExcepInfo(excepInfo, hr, failure);
            return DISP_E_EXCEPTION;
        }
    }
    return hr;
}

HRESULT ScriptControlObject::InvokeMember(DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result) {
    const bool put = flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF);
    const UINT wanted = put ? 1 : 0;
    auto argumentCount = [&](UINT least, UINT most) {
        return params->cArgs >= least && params->cArgs <= most ? S_OK : DISP_E_BADPARAMCOUNT;
    };
    HRESULT hr = S_OK;
    switch (id) {
    case DISPID_SC_LANGUAGE: {
        if (FAILED(hr = argumentCount(wanted, wanted))) return hr;
        if (put) {
            BSTR text = nullptr;
            if (FAILED(hr = TextArgument(params, 0, &text))) return hr;
            return put_Language(text);
        }
        SetResult(result, VT_BSTR, [&](VARIANT& v) { v.bstrVal = AllocBStr(language_); });
        return S_OK;
    }
    case DISPID_SC_TIMEOUT: {
        if (FAILED(hr = argumentCount(wanted, wanted))) return hr;
        if (put) {
            LONG value = 0;
            if (FAILED(hr = LongArgument(params, 0, &value))) return hr;
            return put_Timeout(value);
        }
        SetResult(result, VT_I4, [&](VARIANT& v) { v.lVal = timeout_; });
        return S_OK;
    }
    case DISPID_SC_ALLOWUI: {
        if (FAILED(hr = argumentCount(wanted, wanted))) return hr;
        if (put) {
            VARIANT_BOOL value = VARIANT_FALSE;
            if (FAILED(hr = BoolArgument(params, 0, &value))) return hr;
            return put_AllowUI(value);
        }
        SetResult(result, VT_BOOL, [&](VARIANT& v) { v.boolVal = allowUI_ ? VARIANT_TRUE : VARIANT_FALSE; });
        return S_OK;
    }
    case DISPID_SC_ERROR: {
        if (put) return DISP_E_MEMBERNOTFOUND;
        if (FAILED(hr = argumentCount(0, 0))) return hr;
        SetResult(result, VT_DISPATCH, [&](VARIANT& v) {
            v.pdispVal = static_cast<IScriptError*>(error_.get());
            v.pdispVal->AddRef();
        });
        return S_OK;
    }
    case DISPID_SC_ADDCODE:
    case DISPID_SC_EXECUTESTATEMENT:
    case DISPID_SC_EVAL: {
        if (put) return DISP_E_MEMBERNOTFOUND;
        if (FAILED(hr = argumentCount(1, 1))) return hr;
        BSTR text = nullptr;
        if (FAILED(hr = TextArgument(params, 0, &text))) return hr;
        if (id == DISPID_SC_ADDCODE) return AddCode(text);
        if (id == DISPID_SC_EXECUTESTATEMENT) return ExecuteStatement(text);
        OleVariant value;
        if (FAILED(hr = Eval(text, value.Put()))) return hr;
        if (result) {
            VariantClear(result);
            *result = value.Get();
            VariantInit(&value.Get());
        }
        return S_OK;
    }
    case DISPID_SC_ADDOBJECT: {
        if (put) return DISP_E_MEMBERNOTFOUND;
        if (FAILED(hr = argumentCount(2, 3))) return hr;
        BSTR name = nullptr;
        IDispatch* object = nullptr;
        VARIANT_BOOL addMembers = VARIANT_FALSE;
        if (FAILED(hr = TextArgument(params, 0, &name))) return hr;
        if (FAILED(hr = DispatchArgument(params, 1, &object))) return hr;
        if (params->cArgs == 3 && FAILED(hr = BoolArgument(params, 2, &addMembers))) return hr;
        return AddObject(name, object, addMembers);
    }
    case DISPID_SC_RESET:
        if (put) return DISP_E_MEMBERNOTFOUND;
        if (FAILED(hr = argumentCount(0, 0))) return hr;
        return Reset();
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
}

HRESULT ScriptControlObject::get_Language(BSTR* language) {
    return CopyText(language_, language);
}

HRESULT ScriptControlObject::put_Language(BSTR language) {
    if (depth_ > 0) return Refuse(E_UNEXPECTED, u"The language cannot change while a script is running");
    if (!SameAsciiText(BStrView(language), SupportedLanguage))
        return Refuse(E_INVALIDARG, u"The script language '" + std::u16string(BStrView(language)) +
                                        u"' is not available; only VBScript is");
    try {
        CreateEngine();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    language_ = SupportedLanguage;
    return S_OK;
}

HRESULT ScriptControlObject::get_Timeout(LONG* milliseconds) {
    if (!milliseconds) return E_POINTER;
    *milliseconds = timeout_;
    return S_OK;
}

HRESULT ScriptControlObject::put_Timeout(LONG milliseconds) {
    if (milliseconds < NoTimeout)
        return Refuse(E_INVALIDARG, u"Timeout must be -1 or a number of milliseconds");
    timeout_ = milliseconds;
    return S_OK;
}

HRESULT ScriptControlObject::get_AllowUI(VARIANT_BOOL* allow) {
    if (!allow) return E_POINTER;
    *allow = allowUI_ ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT ScriptControlObject::put_AllowUI(VARIANT_BOOL allow) {
    allowUI_ = allow != VARIANT_FALSE;
    if (engine_) engine_->allowUI = allowUI_;
    return S_OK;
}

HRESULT ScriptControlObject::get_Error(IScriptError** error) {
    if (!error) return E_POINTER;
    *error = error_.get();
    (*error)->AddRef();
    return S_OK;
}

HRESULT ScriptControlObject::AddObject(BSTR name, IDispatch* object, VARIANT_BOOL addMembers) {
    if (!object) return Refuse(E_INVALIDARG, u"AddObject needs an object");
    if (BStrView(name).empty()) return Refuse(E_INVALIDARG, u"AddObject needs a name");
    return RunScript([&] { engine_->addObject(BStrView(name), object, addMembers != VARIANT_FALSE); });
}

HRESULT ScriptControlObject::Reset() {
    if (depth_ > 0) return Refuse(E_UNEXPECTED, u"The control cannot be reset while a script is running");
    if (engine_) {
        engine_->reset();
        try {
            AddWScript();
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
    }
    error_->Clear();
    return S_OK;
}

HRESULT ScriptControlObject::AddCode(BSTR code) {
    return RunScript([&] { engine_->addCode(std::u16string(BStrView(code))); });
}

HRESULT ScriptControlObject::Eval(BSTR expression, VARIANT* result) {
    if (!result) return E_POINTER;
    VariantInit(result);
    return RunScript([&] { *result = engine_->eval(BStrView(expression)); });
}

HRESULT ScriptControlObject::ExecuteStatement(BSTR statement) {
    return RunScript([&] { engine_->executeStatement(BStrView(statement)); });
}

HRESULT ScriptControlObject::Advise(IDispatch* sink) {
    sink_ = ComPtr<IDispatch>(sink);
    return S_OK;
}

HRESULT ScriptControlObject::Unadvise() {
    sink_ = nullptr;
    return S_OK;
}

// Runs one call into the engine: keeps this object alive for the call, starts the clock for
// the outermost call, and turns what the engine throws into a failure code with its
// description recorded.
template <class Body> HRESULT ScriptControlObject::RunScript(Body&& body) {
    if (!engine_) return Refuse(E_UNEXPECTED, u"The script language has not been set");
    ComPtr<IScriptControl> keepAlive(this);
    if (depth_++ == 0) {
        runStart_ = Clock::now();
        paused_ = {};
        stopRequested_ = false;
        error_->Clear();
    }
    struct DepthGuard {
        int& depth;
        ~DepthGuard() { --depth; }
    } guard{depth_};
    try {
        body();
        return S_OK;
    } catch (const vbscript::objects::QuitRequest&) {
        // WScript.Quit ends the whole run quietly; the code means nothing to a windowed host.
        if (depth_ > 1) throw;
        return S_OK;
    } catch (const vbscript::EngineError& e) {
        error_->Set(e.info);
        SetFailureInfo(e.info.source, e.info.description);
        return e.info.hresult();
    } catch (const std::bad_alloc&) {
        SetFailureInfo(std::u16string(ControlSource), u"Out of memory");
        return E_OUTOFMEMORY;
    } catch (const std::exception& e) {
        const std::string_view what = e.what();
        SetFailureInfo(std::u16string(ControlSource), std::u16string(what.begin(), what.end()));
        return E_FAIL;
    }
}

HRESULT ScriptControlObject::Refuse(HRESULT code, std::u16string description) {
    SetFailureInfo(std::u16string(ControlSource), std::move(description));
    return code;
}

void ScriptControlObject::CreateEngine() {
    auto engine = std::make_unique<vbscript::Engine>();
    engine->allowUI = allowUI_;
    engine->onError = [this](const vbscript::ErrorInfo& info) { ReportError(info); };
    engine->onMessageBox = [this](const vbscript::MessageBoxRequest& request) {
        return ShowMessageBox(request);
    };
    engine->onInputBox = [this](const vbscript::InputBoxRequest& request, std::u16string& answer) {
        return ShowInputBox(request, answer);
    };
    engine->interruptCheck = [this] { return Interrupt(); };
    engine_ = std::move(engine);
    AddWScript();
    error_->Clear();
}

void ScriptControlObject::AddWScript() {
    ComPtr<IDispatch> wscript = vbscript::objects::MakeWScript(host_, host_->Identity());
    engine_->addObject(u"WScript", wscript.get(), false);
}

void ScriptControlObject::RaiseEvent(DISPID event) {
    if (!sink_) return;
    ComPtr<IDispatch> sink = sink_;
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    sink->Invoke(event, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr);
}

void ScriptControlObject::ReportError(const vbscript::ErrorInfo& info) {
    error_->Set(info);
    RaiseEvent(DISPID_SC_EVENT_ERROR);
}

bool ScriptControlObject::Interrupt() {
    if (stopRequested_) return true;
    if (timeout_ == NoTimeout) return false;
    if (Clock::now() - runStart_ - paused_ < std::chrono::milliseconds(timeout_)) return false;
    RaiseEvent(DISPID_SC_EVENT_TIMEOUT);
    // Without UI nobody can be asked; a runaway script is stopped.
    if (!allowUI_ || AskStopScript()) {
        stopRequested_ = true;
        return true;
    }
    runStart_ = Clock::now();
    paused_ = {};
    return false;
}

int ScriptControlObject::ShowMessageBox(const vbscript::MessageBoxRequest& request) {
    const Clock::time_point shown = Clock::now();
    const int answer = ShowScriptMessageBox(request);
    paused_ += Clock::now() - shown;
    return answer;
}

bool ScriptControlObject::ShowInputBox(const vbscript::InputBoxRequest& request, std::u16string& answer) {
    const Clock::time_point shown = Clock::now();
    const bool accepted = ShowScriptInputBox(request, answer);
    paused_ += Clock::now() - shown;
    return accepted;
}
