// The script control itself: a COM object that runs VBScript through the engine, keeps the last
// script error in its Error object, raises its Error and Timeout events on the connected sink,
// shows the script's MsgBox and InputBox, asks the user whether to stop a script that runs
// past its Timeout, and offers the code it runs a WScript object as a windowed script host does.
//
// Timing: the clock starts when the outermost AddCode, ExecuteStatement or Eval begins and is
// read through the engine's interrupt check. Time spent in the script's own dialogs is taken
// off; after the user chooses to let the script go on, it starts again from zero.
#pragma once

#include "platform/com/Com.h"
#include "platform/scriptcontrol/DispatchObject.h"
#include "platform/scriptcontrol/ScriptInterfaces.h"
#include "vbscript/Engine.h"

#include <chrono>
#include <memory>
#include <string>

class ScriptErrorObject final : public DispatchObject<IScriptError> {
public:
    void Set(const vbscript::ErrorInfo& info) { info_ = info; }
    const vbscript::ErrorInfo& Info() const { return info_; }

    HRESULT QueryInterface(REFIID iid, void** object) override;
    HRESULT GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
    HRESULT Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* excepInfo, UINT* argErr) override;

    HRESULT get_Number(LONG* number) override;
    HRESULT get_Source(BSTR* source) override;
    HRESULT get_Description(BSTR* description) override;
    HRESULT get_Text(BSTR* text) override;
    HRESULT get_Line(LONG* line) override;
    HRESULT get_Column(LONG* column) override;
    HRESULT Clear() override;

private:
    vbscript::ErrorInfo info_;
};

class ControlScriptHost;

class ScriptControlObject final : public DispatchObject<IScriptControl>, public IScriptEventSource {
public:
    ScriptControlObject();
    ~ScriptControlObject() override;

    // The class table's factory for CLSID_ScriptControl.
    static HRESULT Create(REFIID iid, void** object);

    // One count for both faces.
    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return DispatchObject::AddRef(); }
    ULONG Release() override { return DispatchObject::Release(); }

    HRESULT GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
    HRESULT Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* excepInfo, UINT* argErr) override;

    HRESULT get_Language(BSTR* language) override;
    HRESULT put_Language(BSTR language) override;
    HRESULT get_Timeout(LONG* milliseconds) override;
    HRESULT put_Timeout(LONG milliseconds) override;
    HRESULT get_AllowUI(VARIANT_BOOL* allow) override;
    HRESULT put_AllowUI(VARIANT_BOOL allow) override;
    HRESULT get_Error(IScriptError** error) override;
    HRESULT AddObject(BSTR name, IDispatch* object, VARIANT_BOOL addMembers) override;
    HRESULT Reset() override;
    HRESULT AddCode(BSTR code) override;
    HRESULT Eval(BSTR expression, VARIANT* result) override;
    HRESULT ExecuteStatement(BSTR statement) override;

    HRESULT Advise(IDispatch* sink) override;
    HRESULT Unadvise() override;

private:
    using Clock = std::chrono::steady_clock;
    friend class ControlScriptHost;

    template <class Body> HRESULT RunScript(Body&& body);
    HRESULT Refuse(HRESULT code, std::u16string description);
    HRESULT InvokeMember(DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result);
    void CreateEngine();
    void AddWScript();
    void RaiseEvent(DISPID event);
    void ReportError(const vbscript::ErrorInfo& info);
    bool Interrupt();
    int ShowMessageBox(const vbscript::MessageBoxRequest& request);
    bool ShowInputBox(const vbscript::InputBoxRequest& request, std::u16string& answer);

    std::u16string language_;
    bool allowUI_ = true;
    LONG timeout_ = DefaultTimeout;
    std::unique_ptr<vbscript::Engine> engine_;
    ComPtr<ScriptErrorObject> error_;
    ComPtr<IDispatch> sink_;
    std::shared_ptr<ControlScriptHost> host_; // WScript's side of this control

    int depth_ = 0; // nested running calls
    Clock::time_point runStart_;
    Clock::duration paused_{}; // time in the script's own dialogs since runStart_
    bool stopRequested_ = false;
};
