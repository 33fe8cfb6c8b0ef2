// The engine through its host interface: the embedded demonstration script with an OnEvent object
// that records what it receives, errors as the host sees them, and host/script object calls.
#include "vbscript/Engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace vbscript;

namespace {

// Records each argument of a default-member call, after resolving by-reference Variants.
class EventSink final : public IDispatch {
public:
    struct Call {
        VARTYPE vt;         // the type as it arrived
        VARTYPE resolvedVt; // after following VT_BYREF|VT_VARIANT
        VARIANT value;
    };
    std::vector<Call> calls;

    ~EventSink() {
        for (Call& c : calls)
            VariantClear(&c.value);
    }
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
    ULONG Release() override { return --refs; } // lives on the test's stack
    HRESULT GetTypeInfoCount(UINT* n) override {
        *n = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* p, VARIANT*, EXCEPINFO*, UINT*) override {
        if (id < 0 || id > 1) return DISP_E_MEMBERNOTFOUND;
        if (!p || p->cArgs != 1) return DISP_E_BADPARAMCOUNT;
        Call c{p->rgvarg[0].vt, 0, {}};
        const VARIANT* v = &p->rgvarg[0];
        while (v->vt == (VT_BYREF | VT_VARIANT))
            v = v->pvarVal;
        c.resolvedVt = v->vt;
        VariantInit(&c.value);
        VariantCopyInd(&c.value, v);
        calls.push_back(c);
        return S_OK;
    }
    ULONG refs = 0;
};

std::u16string text(const VARIANT& v) {
    return v.vt == VT_BSTR ? std::u16string(v.bstrVal, SysStringLen(v.bstrVal))
                           : std::u16string(u"<not text>");
}

const char16_t* kDemoScript = u"dim j\r\n"
                              u"Function doGetTxt()\r\n"
                              u"  j = j + 1\r\n"
                              u"  doGetTxt = \"Русский тест - \" & j\r\n"
                              u"End Function\r\n"
                              u"\r\n"
                              u"Sub doMyProcedure()\r\n"
                              u"  dim x, s\r\n"
                              u"  MsgBox \"Test OnEvent to event onRes\"\r\n"
                              u"  x = InputBox(\"Введите количество циклов\", \"Информация\", \"100\")\r\n"
                              u"  for i = 0 to x\r\n"
                              u"  ' OnEvent(i)\r\n"
                              u"    s = s & cInt(i) & vbCrLf\r\n"
                              u"  next\r\n"
                              u"  OnEvent(s)\r\n"
                              u"  OnEvent \"Дата и время: \" & cStr(Now)\r\n"
                              u"End Sub\r\n"
                              u"\r\n"
                              u"Sub Calc(a, b, c)\r\n"
                              u"  OnEvent((a/b)*c)\r\n"
                              u"End Sub";

class DemoScript : public ::testing::Test {
protected:
    void SetUp() override {
        engine.onMessageBox = [this](const MessageBoxRequest& r) {
            boxes.emplace_back(r.prompt);
            return 1;
        };
        engine.onInputBox = [this](const InputBoxRequest& r, std::u16string& out) {
            prompts.emplace_back(r.prompt);
            titles.emplace_back(r.title);
            defaults.emplace_back(r.defaultText);
            if (!answer) return false;
            out = answer;
            return true;
        };
        engine.onError = [this](const ErrorInfo& e) { reported.push_back(e); };
        engine.addCode(kDemoScript);
        engine.addObject(u"OnEvent", &sink, true);
    }
    void TearDown() override { engine.reset(); }

    Engine engine;
    EventSink sink;
    std::vector<std::u16string> boxes, prompts, titles, defaults;
    std::vector<ErrorInfo> reported;
    const char16_t* answer = u"100";
};

TEST_F(DemoScript, EvaluatingTheFunctionCountsUp) {
    for (int i = 1; i <= 3; ++i) {
        VARIANT v = engine.eval(u"doGetTxt()");
        ASSERT_EQ(v.vt, VT_BSTR);
        EXPECT_EQ(text(v), u"Русский тест - " + std::u16string(1, char16_t(u'0' + i)));
        VariantClear(&v);
    }
    engine.reset();
    engine.addCode(kDemoScript);
    VARIANT v = engine.eval(u"doGetTxt()");
    EXPECT_EQ(text(v), u"Русский тест - 1");
    VariantClear(&v);
}

TEST_F(DemoScript, CalcDeliversADouble) {
    engine.executeStatement(u"call Calc((125/4.2),786,537)");
    ASSERT_EQ(sink.calls.size(), 1u);
    EXPECT_EQ(sink.calls[0].resolvedVt, VT_R8);
    EXPECT_EQ(sink.calls[0].value.dblVal, (125 / 4.2) / 786 * 537);
    EXPECT_NEAR(sink.calls[0].value.dblVal, 20.33351508542348, 1e-13);
}

TEST_F(DemoScript, ProcedureWithTheDefaultAnswer) {
    engine.executeStatement(u"call doMyProcedure");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], u"Test OnEvent to event onRes");
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0], u"Введите количество циклов");
    EXPECT_EQ(titles[0], u"Информация");
    EXPECT_EQ(defaults[0], u"100");
    ASSERT_EQ(sink.calls.size(), 2u);
    std::u16string expected;
    for (int i = 0; i <= 100; ++i) {
        std::string n = std::to_string(i);
        expected += std::u16string(n.begin(), n.end()) + u"\r\n";
    }
    EXPECT_EQ(sink.calls[0].vt, VT_BSTR); // OnEvent(s): parenthesised, so by value
    EXPECT_EQ(text(sink.calls[0].value), expected);
    ASSERT_EQ(sink.calls[1].resolvedVt, VT_BSTR);
    std::u16string date = text(sink.calls[1].value);
    EXPECT_EQ(date.rfind(u"Дата и время: ", 0), 0u);
    EXPECT_GT(date.size(), std::u16string(u"Дата и время: ").size() + 8);
}

TEST_F(DemoScript, NegativeAnswerSendsEmpty) {
    answer = u"-1";
    engine.executeStatement(u"call doMyProcedure");
    ASSERT_EQ(sink.calls.size(), 2u);
    EXPECT_EQ(sink.calls[0].resolvedVt, VT_EMPTY);
    EXPECT_EQ(sink.calls[1].resolvedVt, VT_BSTR);
}

TEST_F(DemoScript, CancelStopsWithTypeMismatch) {
    answer = nullptr;
    try {
        engine.executeStatement(u"call doMyProcedure");
        FAIL() << "expected a script error";
    } catch (const EngineError& e) {
        EXPECT_EQ(e.info.number, 13);
        EXPECT_EQ(e.info.description, u"Type mismatch");
        EXPECT_EQ(e.info.line, 11);
        EXPECT_EQ(e.info.text, u"for i = 0 to x");
    }
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(sink.calls.empty());
    ASSERT_EQ(reported.size(), 1u); // the callback came before the throw
    EXPECT_EQ(reported[0].number, 13);
    EXPECT_EQ(engine.lastError().number, 13);
}

TEST_F(DemoScript, BareVariableGoesByReference) {
    engine.executeStatement(u"dim t : t = 42 : OnEvent t");
    ASSERT_EQ(sink.calls.size(), 1u);
    EXPECT_EQ(sink.calls[0].vt, VT_BYREF | VT_VARIANT);
    EXPECT_EQ(sink.calls[0].resolvedVt, VT_I2);
    EXPECT_EQ(sink.calls[0].value.iVal, 42);
}

TEST_F(DemoScript, HostFailuresBecomeScriptErrors) {
    struct Case {
        const char16_t* statement;
        int number;
    } cases[] = {
        {u"OnEvent 1, 2", 450},  // DISP_E_BADPARAMCOUNT
        {u"OnEvent", 450},       // no argument
        {u"OnEvent.Foo 1", 438}, // GetIDsOfNames answers E_NOTIMPL
        {u"call ", 1010},        // the empty call doCall makes of an empty value
    };
    for (const Case& c : cases) {
        try {
            engine.executeStatement(c.statement);
            ADD_FAILURE() << "no error";
        } catch (const EngineError& e) {
            EXPECT_EQ(e.info.number, c.number);
        }
    }
    EXPECT_TRUE(sink.calls.empty());
}

// Err.Description is the bare message; what reaches the host names what failed.
TEST(Engine, HostReportNamesWhatFailedWhileErrHoldsTheBareMessage) {
    struct Case {
        const char16_t* code;
        const char16_t* reported;
        const char16_t* bare;
    } cases[] = {
        {u"Dim o : o.Go", u"Object required: 'o'", u"Object required"},
        {u"Class C\r\nEnd Class\r\nSet h = New C : h.Nope",
         u"Object doesn't support this property or method: 'Nope'",
         u"Object doesn't support this property or method"},
        {u"Dim a : a = b(1)", u"Type mismatch: 'b'", u"Type mismatch"},
        {u"Sub Pair(a, b)\r\nEnd Sub\r\nPair 1",
         u"Wrong number of arguments or invalid property assignment: 'Pair'",
         u"Wrong number of arguments or invalid property assignment"},
    };
    for (const Case& c : cases) {
        Engine engine;
        try {
            engine.addCode(c.code);
            ADD_FAILURE() << "no error";
        } catch (const EngineError& e) {
            EXPECT_EQ(e.info.description, c.reported);
            EXPECT_EQ(e.info.source, u"Microsoft VBScript runtime error");
        }
        Engine guarded;
        guarded.addCode(std::u16string(u"On Error Resume Next : ") + c.code + u"\r\nd = Err.Description");
        VARIANT d = guarded.eval(u"d");
        EXPECT_EQ(text(d), c.bare);
        VariantClear(&d);
    }
}

// A text of an odd number of bytes crosses to the host and back as the BSTR it is.
TEST(Engine, OddByteTextsCrossAsBstrs) {
    Engine engine;
    engine.addCode(u"Function Bytes(s) : Bytes = LenB(s) & \" \" & AscB(RightB(s, 1)) : End Function");
    VARIANT v = engine.eval(u"ChrB(65) & ChrB(66) & ChrB(67)");
    ASSERT_EQ(v.vt, VT_BSTR);
    EXPECT_EQ(SysStringByteLen(v.bstrVal), 3u);
    EXPECT_EQ(SysStringLen(v.bstrVal), 1u);
    VARIANT copy;
    VariantInit(&copy);
    ASSERT_EQ(VariantCopy(&copy, &v), S_OK);
    EXPECT_EQ(SysStringByteLen(copy.bstrVal), 3u);
    VARIANT back = engine.run(u"Bytes", &copy, 1);
    EXPECT_EQ(text(back), u"3 67");
    VariantClear(&back);
    VariantClear(&copy);
    VariantClear(&v);
}

TEST(Engine, CompileErrorsCarryPosition) {
    Engine engine;
    try {
        engine.addCode(u"x = 1\r\nIf x Then\r\n  y = (1 + \r\nEnd If");
        FAIL();
    } catch (const EngineError& e) {
        EXPECT_TRUE(e.info.compile);
        EXPECT_EQ(e.info.number, 1023);
        EXPECT_EQ(e.info.line, 3);
        EXPECT_EQ(e.info.column, 12);
        EXPECT_EQ(e.info.text, u"y = (1 +");
        EXPECT_EQ(e.info.source, u"Microsoft VBScript compilation error");
    }
}

TEST(Engine, ScriptObjectsWorkThroughIDispatch) {
    Engine engine;
    engine.addCode(u"Class Counter\r\n"
                   u"  Public Count\r\n"
                   u"  Public Default Function Add(n) : Count = Count + n : Add = Count : End Function\r\n"
                   u"End Class\r\n"
                   u"Set c = New Counter");
    VARIANT obj = engine.eval(u"c");
    ASSERT_EQ(obj.vt, VT_DISPATCH);
    IDispatch* d = obj.pdispVal;
    std::u16string name = u"count";
    LPOLESTR names[1] = {name.data()};
    DISPID id = 0;
    ASSERT_EQ(d->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
    VARIANT arg, result;
    VariantInit(&arg);
    arg.vt = VT_I4;
    arg.lVal = 5;
    VariantInit(&result);
    DISPPARAMS p{&arg, nullptr, 1, 0};
    ASSERT_EQ(d->Invoke(DISPID_VALUE, IID_NULL, 0, DISPATCH_METHOD, &p, &result, nullptr, nullptr), S_OK);
    EXPECT_EQ(result.vt, VT_I4);
    EXPECT_EQ(result.lVal, 5);
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    ASSERT_EQ(d->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr), S_OK);
    EXPECT_EQ(result.lVal, 5);
    // An error inside the script comes back as DISP_E_EXCEPTION with the script's number.
    VariantClear(&arg);
    arg.vt = VT_BSTR;
    arg.bstrVal = SysAllocString(u"x");
    EXCEPINFO info{};
    EXPECT_EQ(d->Invoke(DISPID_VALUE, IID_NULL, 0, DISPATCH_METHOD, &p, &result, &info, nullptr),
              DISP_E_EXCEPTION);
    EXPECT_EQ(info.scode, MakeControlError(13));
    SysFreeString(info.bstrDescription);
    SysFreeString(info.bstrSource);
    VariantClear(&arg);
    VariantClear(&obj);
}

TEST(Engine, InterruptStopsARunawayScript) {
    Engine engine;
    int checks = 0;
    engine.interruptCheck = [&] { return ++checks > 3; };
    try {
        engine.addCode(u"Do : Loop");
        FAIL();
    } catch (const EngineError& e) {
        EXPECT_EQ(e.info.number, 18);
    }
    checks = -1000000;
    engine.interruptCheck = [&] { return ++checks > 0; };
    EXPECT_THROW(engine.addCode(u"Sub r(n) : r n + 1 : End Sub : r 0"), EngineError); // deep recursion: 28
    EXPECT_EQ(engine.lastError().number, 28);
}

// An engine for untrusted scripts keeps them away from files and programs; the collections stay.
TEST(Engine, WithoutSystemAccessFilesAndProgramsCannotBeCreated) {
    Engine engine;
    engine.allowSystemAccess = false;
    for (const char16_t* progId : {u"Scripting.FileSystemObject", u"WScript.Shell"}) {
        SCOPED_TRACE(testing::Message()
                     << std::string(progId, progId + std::char_traits<char16_t>::length(progId)));
        EXPECT_THROW(engine.addCode(u"Set o = CreateObject(\"" + std::u16string(progId) + u"\")"),
                     EngineError);
        EXPECT_EQ(engine.lastError().number, 429);
    }
    EXPECT_NO_THROW(engine.addCode(u"Set o = CreateObject(\"System.Collections.ArrayList\") : o.Add 1"));
    engine.allowSystemAccess = true;
    EXPECT_NO_THROW(engine.addCode(u"Set o = CreateObject(\"Scripting.FileSystemObject\")"));
}

// The host's stop unwinds to the host whatever handlers the script has set up on the way, and the
// next call from the host runs normally again.
TEST(Engine, NoErrorHandlerHoldsTheStop) {
    const char16_t* scripts[] = {
        u"On Error Resume Next : Do : Loop : done = 1",
        u"Sub Spin() : On Error Resume Next : Do : Loop : End Sub\n"
        u"On Error Resume Next : Spin : done = 1",
        u"Function Deep() : On Error Resume Next : Execute \"Do : Loop\" : Deep = 1 : End Function\n"
        u"On Error Resume Next : done = Deep()",
        u"Class C : Sub Class_Terminate() : On Error Resume Next : Do : Loop : End Sub : End Class\n"
        u"On Error Resume Next : Set o = New C : Set o = Nothing : Do : Loop : done = 1",
    };
    for (size_t i = 0; i < std::size(scripts); ++i) {
        SCOPED_TRACE(testing::Message() << "script " << i);
        const char16_t* code = scripts[i];
        Engine engine;
        bool stop = true;
        engine.interruptCheck = [&] { return stop; };
        engine.interruptInterval = 16;
        try {
            engine.addCode(code);
            FAIL() << "the script was not stopped";
        } catch (const EngineError& e) {
            EXPECT_EQ(e.info.number, 18);
        }
        stop = false;
        VARIANT v = engine.eval(u"IsEmpty(done)");
        EXPECT_EQ(v.vt, VT_BOOL);
        EXPECT_TRUE(v.boolVal) << "nothing after the stop ran";
    }
    Engine engine; // the script's own error 18 is an ordinary error
    engine.addCode(u"On Error Resume Next : Err.Raise 18 : n = Err.Number");
    VARIANT v = engine.eval(u"n");
    EXPECT_EQ(v.vt, VT_I4);
    EXPECT_EQ(v.lVal, 18);
}

} // namespace

TEST(Engine, ObjectsTheHostKeepsOutliveTheEngine) {
    VARIANT obj, ref;
    {
        Engine engine;
        engine.addCode(u"Class Thing\r\n"
                       u"  Public Name\r\n"
                       u"  Private Sub Class_Terminate : Name = Empty : End Sub\r\n"
                       u"End Class\r\n"
                       u"Function Hello() : Hello = 1 : End Function\r\n"
                       u"Set t = New Thing : t.Name = \"kept\"");
        obj = engine.eval(u"t");
        ref = engine.eval(u"GetRef(\"Hello\")");
    }
    ASSERT_EQ(obj.vt, VT_DISPATCH);
    ASSERT_EQ(ref.vt, VT_DISPATCH);
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    VARIANT result;
    VariantInit(&result);
    EXCEPINFO info{};
    EXPECT_EQ(
        ref.pdispVal->Invoke(DISPID_VALUE, IID_NULL, 0, DISPATCH_METHOD, &none, &result, &info, nullptr),
        DISP_E_EXCEPTION);
    SysFreeString(info.bstrDescription);
    SysFreeString(info.bstrSource);
    std::u16string name = u"name";
    LPOLESTR names[1] = {name.data()};
    DISPID id = 0;
    EXPECT_EQ(obj.pdispVal->GetIDsOfNames(IID_NULL, names, 1, 0, &id), DISP_E_UNKNOWNNAME);
    VariantClear(&obj); // the last reference: no Class_Terminate without the engine, and no crash
    VariantClear(&ref);
}
