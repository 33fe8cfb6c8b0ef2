// TScriptControl against the real engine: creation from the class table, the language, code,
// objects, statements and expressions, the error object and OnError, failures as exceptions,
// the wrapper's own IDispatch, the dual interface, and the time-out question.
#include "platform/scriptcontrol/ScriptControl.h"
#include "platform/com/Apartment.h"
#include "platform/scriptcontrol/ScriptDialogs.h"
#include "platform/win/Dialogs.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define KV_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KV_ADDRESS_SANITIZER 1
#endif
#endif

namespace {

std::string Narrow(BSTR text) {
    std::string out;
    for (char16_t c : BStrView(text))
        out += static_cast<char>(c);
    return out;
}

// What the error object said while OnError ran, before the failing call returned.
struct ErrorSeen {
    LONG Number = 0;
    std::string Source, Description, Text;
    LONG Line = 0, Column = 0;
};

class ErrorListener : public TObject {
public:
    explicit ErrorListener(TScriptControl& control) : control_(control) {
        control.OnError = MakeScriptControlEvent(&ErrorListener::OnError, this);
        control.OnTimeout = MakeScriptControlEvent(&ErrorListener::OnTimeout, this);
    }
    void OnError(TObject* sender) {
        EXPECT_EQ(sender, &control_);
        EXPECT_TRUE(control_.Running()) << "OnError comes before the failing call returns";
        ComPtr<IScriptError> error = control_.Error();
        ErrorSeen seen;
        OleString source, description, text;
        error->get_Number(&seen.Number);
        error->get_Source(source.Put());
        error->get_Description(description.Put());
        error->get_Text(text.Put());
        error->get_Line(&seen.Line);
        error->get_Column(&seen.Column);
        seen.Source = Narrow(source.Get());
        seen.Description = Narrow(description.Get());
        seen.Text = Narrow(text.Get());
        errors.push_back(seen);
    }
    void OnTimeout(TObject*) { ++timeouts; }

    std::vector<ErrorSeen> errors;
    int timeouts = 0;

private:
    TScriptControl& control_;
};

// A VBScript control as the element sets one up.
class ScriptControlTest : public ::testing::Test {
protected:
    void SetUp() override { control.SetLanguage(u"VBScript"); }
    TScriptControl control;
    ErrorListener listener{control};
};

// Replaces the message box for one test and answers the time-out question; the script's own
// boxes are answered OK after `otherDelay`.
class StopQuestion {
public:
    explicit StopQuestion(std::vector<int> answers, std::chrono::milliseconds otherDelay = {})
        : answers_(std::move(answers)) {
        previous_ = win::SetMessageBoxHandler(
            [this, otherDelay](win::HWND, std::string_view text, std::string_view caption, unsigned flags) {
                if (caption != StopScriptCaption) {
                    std::this_thread::sleep_for(otherDelay);
                    return ++others, win::IDOK;
                }
                EXPECT_EQ(text, StopScriptQuestion);
                EXPECT_EQ(flags & win::MB_TYPEMASK, win::MB_YESNO);
                const std::size_t index = asked++;
                return index < answers_.size() ? answers_[index] : win::IDYES;
            });
    }
    ~StopQuestion() { win::SetMessageBoxHandler(previous_); }
    int asked = 0;
    int others = 0;

private:
    std::vector<int> answers_;
    win::MessageBoxHandler previous_;
};

TEST(ScriptControlCreation, FreshControlHasItsDefaults) {
    TScriptControl control;
    EXPECT_EQ(control.Language(), u"");
    EXPECT_TRUE(control.AllowUI());
    EXPECT_EQ(control.Timeout(), 10000);
    EXPECT_FALSE(control.Running());
}

TEST(ScriptControlCreation, UnavailableClassRaises) {
    const ClassFactory factory = RegisterClassFactory(CLSID_ScriptControl, nullptr);
    ASSERT_NE(factory, nullptr);
    try {
        TScriptControl control;
        ADD_FAILURE() << "creation succeeded without a class";
    } catch (const EOleException& e) {
        EXPECT_EQ(e.ErrorCode, CLASS_E_CLASSNOTAVAILABLE);
        EXPECT_FALSE(std::string(e.what()).empty());
    }
    RegisterClassFactory(CLSID_ScriptControl, factory);
    EXPECT_NO_THROW(TScriptControl{});
}

TEST(ScriptControlCreation, OutsideTheApartmentRaises) {
    CoUninitialize();
    try {
        TScriptControl control;
        ADD_FAILURE() << "creation succeeded outside the thread's apartment";
    } catch (const EOleException& e) {
        EXPECT_EQ(e.ErrorCode, CO_E_NOTINITIALIZED);
    }
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    EXPECT_EQ(CoInitialize(nullptr), S_FALSE) << "a second entry is counted";
    CoUninitialize();
    EXPECT_NO_THROW(TScriptControl{});
}

TEST(ScriptControlLanguage, OnlyVBScriptIsAccepted) {
    TScriptControl control;
    EXPECT_THROW(control.AddCode(u"x = 1"), EOleException) << "no language yet";
    for (std::u16string_view other : {u"JScript", u"", u"VBScript2"}) {
        EXPECT_THROW(control.SetLanguage(other), EOleException);
        EXPECT_EQ(control.Language(), u"");
    }
    control.SetLanguage(u"VBScript");
    EXPECT_EQ(control.Language(), u"VBScript");
    EXPECT_NO_THROW(control.AddCode(u"x = 1"));
}

TEST_F(ScriptControlTest, CodeStatementsAndExpressionsShareTheGlobals) {
    control.AddCode(u"Dim total\r\nSub Add(n)\r\n  total = total + n\r\nEnd Sub\r\nFunction Twice(n)\r\n"
                    u"  Twice = n * 2\r\nEnd Function");
    control.ExecuteStatement(u"Add 5 : Add 7");
    OleVariant total = control.Eval(u"total");
    ASSERT_EQ(total.Type(), VT_I2);
    EXPECT_EQ(total.Get().iVal, 12);
    OleVariant twice = control.Eval(u"Twice(2.25)");
    ASSERT_EQ(twice.Type(), VT_R8);
    EXPECT_DOUBLE_EQ(twice.Get().dblVal, 4.5);
    OleVariant text = control.Eval(u"\"a\" & total");
    ASSERT_EQ(text.Type(), VT_BSTR);
    EXPECT_EQ(BStrView(text.Get().bstrVal), u"a12");
    EXPECT_TRUE(listener.errors.empty());
}

// Limits the process's address space to what it uses now and a little more, for one test.
class AddressSpaceLimit {
public:
    explicit AddressSpaceLimit(std::size_t extraBytes) {
        getrlimit(RLIMIT_AS, &previous_);
        unsigned long pages = 0;
        if (FILE* f = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(f, "%lu", &pages) != 1) pages = 0;
            std::fclose(f);
        }
        rlimit limit = previous_;
        limit.rlim_cur = pages * static_cast<unsigned long>(sysconf(_SC_PAGESIZE)) + extraBytes;
        setrlimit(RLIMIT_AS, &limit);
    }
    ~AddressSpaceLimit() { setrlimit(RLIMIT_AS, &previous_); }

private:
    rlimit previous_{};
};

// An allocation the process cannot make is the script error Out of memory, reported like any other,
// and the control carries on afterwards.
TEST_F(ScriptControlTest, OutOfMemoryIsAScriptErrorAndTheControlGoesOn) {
#ifdef KV_ADDRESS_SANITIZER
    GTEST_SKIP() << "the sanitizer's operator new aborts instead of throwing, and reserves the address space";
#endif
    control.AddCode(u"Dim big\r\nSub Grow()\r\n  ReDim big(100000000)\r\nEnd Sub");
    {
        AddressSpaceLimit limit(256 << 20);
        try {
            control.ExecuteStatement(u"Grow");
            ADD_FAILURE() << "1.6 GB fitted in 256 MB";
        } catch (const EScriptError& e) {
            EXPECT_EQ(e.Number, 7);
            EXPECT_EQ(e.Line, 3);
        }
    }
    ASSERT_EQ(listener.errors.size(), 1u);
    EXPECT_EQ(listener.errors[0].Description, "Out of memory");
    control.ExecuteStatement(u"ReDim big(10) : big(10) = 5");
    OleVariant v = control.Eval(u"big(10) + 1");
    ASSERT_EQ(v.Type(), VT_I2);
    EXPECT_EQ(v.Get().iVal, 6);
}

// Code written on Windows compiles and resumes here as in the command-line host: statements closed
// on their own line, an element passed by reference, a For whose step fails.
TEST_F(ScriptControlTest, WindowsGrammarAndResumptionReachTheControl) {
    control.AddCode(
        u"Sub Inc(n) n = n + 1 End Sub\r\n"
        u"Function Pick(a) If a Then Pick = 1 Else Pick = 2 End If : Pick = Pick * 10 End Function\r\n"
        u"x = Array(5, 6)\r\nInc x(1)\r\n"
        u"On Error Resume Next\r\n"
        u"n = 0\r\nFor i = 1 To 3 Step 1 / 0 : n = n + 1 : Next\r\nstepError = Err.Number");
    struct {
        const char16_t* expression;
        const char16_t* value;
    } cases[] = {
        {u"x(1)", u"7"},
        {u"Pick(True) & Pick(False)", u"1020"},
        {u"n & \" \" & stepError", u"1 92"},
        {u"(2 => 1) & \" \" & (1 <> Not 0 = 0)", u"True True"},
    };
    for (const auto& c : cases) {
        OleVariant v = control.Eval(std::u16string(u"CStr(") + c.expression + u")");
        ASSERT_EQ(v.Type(), VT_BSTR);
        EXPECT_EQ(BStrView(v.Get().bstrVal), std::u16string_view(c.value));
    }
    EXPECT_TRUE(listener.errors.empty());
}

// The engine's comparisons, types, Err object and byte strings are the same through the control.
TEST_F(ScriptControlTest, ComparisonsTypesAndErrReachTheControl) {
    control.AddCode(u"n = 5\r\nOn Error Resume Next\r\nSet o = Nothing : o.Go\r\n"
                    u"described = Err.Description & \"|\" & Err.Source");
    struct {
        const char16_t* expression;
        const char16_t* value;
    } cases[] = {
        {u"(\"42\" = 42) & \" \" & (\"10\" > n) & \" \" & (\"true\" = True)", u"True False False"},
        {u"TypeName(-32768) & \" \" & TypeName(&h10&) & \" \" & TypeName(Not Empty)", u"Long Integer Long"},
        {u"LenB(ChrB(65)) & \" \" & LenB(\"abc\")", u"1 6"},
        {u"described", u"Object required|Microsoft VBScript runtime error"},
    };
    for (const auto& c : cases) {
        OleVariant v = control.Eval(std::u16string(u"CStr(") + c.expression + u")");
        ASSERT_EQ(v.Type(), VT_BSTR);
        EXPECT_EQ(BStrView(v.Get().bstrVal), std::u16string_view(c.value));
    }
    EXPECT_TRUE(listener.errors.empty());
}

TEST_F(ScriptControlTest, ResetDropsCodeAndGlobals) {
    control.AddCode(u"Dim v : v = 3");
    control.Reset();
    EXPECT_EQ(control.Eval(u"IsEmpty(v)").Get().boolVal, VARIANT_TRUE);
}

struct ErrorCase {
    const char* Name;
    enum { Code, Statement, Expression } Call;
    std::u16string_view Text;
    LONG Number;
    const char* Source;
    const char* Description;
    LONG Line;
    const char* LineText;
};

// Tests are listed under the case's name; the default printer would dump the bytes, addresses included.
void PrintTo(const ErrorCase& c, std::ostream* os) {
    *os << c.Name;
}

class ScriptErrors : public ScriptControlTest, public ::testing::WithParamInterface<ErrorCase> {};

// Every script error reaches OnError first, with the error object filled in, and then comes out
// of the call as an EScriptError whose message is the description.
TEST_P(ScriptErrors, ReportedThenRaised) {
    const ErrorCase& c = GetParam();
    control.AddCode(u"Function Half(n)\r\n  Half = n / 0\r\nEnd Function");
    try {
        switch (c.Call) {
        case ErrorCase::Code:
            control.AddCode(c.Text);
            break;
        case ErrorCase::Statement:
            control.ExecuteStatement(c.Text);
            break;
        case ErrorCase::Expression:
            control.Eval(c.Text);
            break;
        }
        ADD_FAILURE() << "no error raised";
    } catch (const EScriptError& e) {
        EXPECT_STREQ(e.what(), c.Description);
        EXPECT_EQ(e.Number, c.Number);
        EXPECT_EQ(e.Source, c.Source);
        EXPECT_EQ(e.Line, c.Line);
        EXPECT_EQ(e.Text, c.LineText);
        EXPECT_GT(e.Column, 0);
    }
    ASSERT_EQ(listener.errors.size(), 1u);
    const ErrorSeen& seen = listener.errors.front();
    EXPECT_EQ(seen.Number, c.Number);
    EXPECT_EQ(seen.Source, c.Source);
    EXPECT_EQ(seen.Description, c.Description);
    EXPECT_EQ(seen.Line, c.Line);
    EXPECT_EQ(seen.Text, c.LineText);

    // The error object keeps the error until cleared; the next good call starts clean.
    ComPtr<IScriptError> error = control.Error();
    LONG number = 0;
    error->get_Number(&number);
    EXPECT_EQ(number, c.Number);
    error->Clear();
    error->get_Number(&number);
    EXPECT_EQ(number, 0);
    EXPECT_NO_THROW(control.ExecuteStatement(u"x = 1"));
}

const char* const Runtime = "Microsoft VBScript runtime error";
const char* const Compile = "Microsoft VBScript compilation error";

INSTANTIATE_TEST_SUITE_P(
    Calls, ScriptErrors,
    ::testing::Values(ErrorCase{"CompileErrorInCode", ErrorCase::Code, u"x = 1\r\ny = (2\r\nz = 3", 1006,
                                Compile, "Expected ')'", 2, "y = (2"},
                      ErrorCase{"RuntimeErrorInCode", ErrorCase::Code, u"Dim a\r\na = 1\r\na = a + \"b\"", 13,
                                Runtime, "Type mismatch", 3, "a = a + \"b\""},
                      ErrorCase{"RuntimeErrorInStatement", ErrorCase::Statement, u"Err.Raise 5", 5, Runtime,
                                "Invalid procedure call or argument", 1, "Err.Raise 5"},
                      ErrorCase{"RuntimeErrorInCalledCode", ErrorCase::Expression, u"Half(4)", 11, Runtime,
                                "Division by zero", 2, "Half = n / 0"},
                      ErrorCase{"ReportNamesTheObject", ErrorCase::Statement, u"Dim o : o.Go", 424, Runtime,
                                "Object required: 'o'", 1, "Dim o : o.Go"},
                      ErrorCase{"EmptyCall", ErrorCase::Statement, u"call ", 1010, Compile,
                                "Expected identifier", 1, "call"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(ScriptControlTest, WithoutUIDialogsRaisePermissionDenied) {
    int shown = 0;
    const auto previousBox =
        win::SetMessageBoxHandler([&](win::HWND, auto, auto, unsigned) { return ++shown; });
    const auto previousInput =
        win::SetInputBoxHandler([&](win::HWND, auto, auto, auto, std::string*) { return ++shown, true; });
    control.SetAllowUI(false);
    EXPECT_FALSE(control.AllowUI());
    for (std::u16string_view statement : {u"MsgBox \"hi\"", u"x = InputBox(\"name?\")"}) {
        try {
            control.ExecuteStatement(statement);
            ADD_FAILURE() << "the dialog was allowed";
        } catch (const EScriptError& e) {
            EXPECT_EQ(e.Number, 70);
            EXPECT_STREQ(e.what(), "Permission denied");
        }
    }
    EXPECT_EQ(shown, 0);
    win::SetMessageBoxHandler(previousBox);
    win::SetInputBoxHandler(previousInput);
}

// A host object: its Twice member doubles its argument.
class Doubler final : public IDispatch {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (iid != IID_IUnknown && iid != IID_IDispatch) return *object = nullptr, E_NOINTERFACE;
        *object = this;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; } // lives on the test's stack
    HRESULT GetTypeInfoCount(UINT* count) override { return *count = 0, S_OK; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT, LCID, DISPID* ids) override {
        std::u16string name(names[0]);
        for (char16_t& c : name)
            if (c >= u'A' && c <= u'Z') c = char16_t(c + 32);
        if (name != u"twice") return *ids = DISPID_UNKNOWN, DISP_E_UNKNOWNNAME;
        *ids = 7;
        return S_OK;
    }
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                   UINT*) override {
        if (id != 7) return DISP_E_MEMBERNOTFOUND;
        if (params->cArgs != 1) return DISP_E_BADPARAMCOUNT;
        VARIANT number;
        VariantInit(&number);
        VariantCopyInd(&number, &params->rgvarg[0]);
        if (result) {
            result->vt = VT_I4;
            result->lVal = (number.vt == VT_I2 ? number.iVal : number.lVal) * 2;
        }
        return S_OK;
    }
    ULONG refs = 0;
};

TEST_F(ScriptControlTest, AddedObjectsAreReachableByNameAndWithTheirMembers) {
    Doubler host;
    control.AddObject(u"Host", &host, false);
    EXPECT_EQ(control.Eval(u"Host.Twice(4)").Get().lVal, 8);
    EXPECT_THROW(control.Eval(u"Twice(4)"), EScriptError) << "members stay behind the name";

    Doubler global;
    control.AddObject(u"Global", &global, true);
    EXPECT_EQ(control.Eval(u"Twice(5)").Get().lVal, 10);
    // a member's result as a statement's argument, which the engine cannot tell from an element
    // passed by reference until it runs: nothing is written back to the name
    control.AddCode(u"Dim kept\r\nSub Keep(v) : kept = kept + v : End Sub\r\nKeep Twice(1)\r\nKeep Twice(2)");
    EXPECT_EQ(BStrView(control.Eval(u"TypeName(kept) & kept").Get().bstrVal), u"Long6");
    EXPECT_THROW(control.AddObject(u"Nothing", nullptr, false), EOleException);
    control.Reset();
    EXPECT_EQ(host.refs, 0u) << "reset releases the objects";
    EXPECT_EQ(global.refs, 0u);
}

TEST_F(ScriptControlTest, OwnDispatchAnswersNoTypeInfoAndNoNames) {
    IUnknown* face = control.ComObject();
    ComPtr<IDispatch> dispatch;
    ASSERT_EQ(face->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(dispatch.put())), S_OK);
    UINT count = 99;
    EXPECT_EQ(dispatch->GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 0u);
    ITypeInfo* info = reinterpret_cast<ITypeInfo*>(1);
    EXPECT_EQ(dispatch->GetTypeInfo(0, 0, &info), E_NOTIMPL);
    EXPECT_EQ(info, nullptr);
    char16_t name[] = u"Language";
    LPOLESTR names[] = {name};
    DISPID id = 0;
    EXPECT_EQ(dispatch->GetIDsOfNames(IID_NULL, names, 1, 0, &id), E_NOTIMPL);

    // Interfaces the wrapper does not have itself are the control's.
    ComPtr<IScriptControl> inner;
    ASSERT_EQ(face->QueryInterface(IID_IScriptControl, reinterpret_cast<void**>(inner.put())), S_OK);
    EXPECT_EQ(inner.get(), control.ControlInterface());
}

// The control's IDispatch reaches the same members as its vtable.
TEST(ScriptControlDispatch, MembersThroughInvoke) {
    TScriptControl control;
    IScriptControl* sc = control.ControlInterface();
    auto invoke = [&](DISPID id, WORD flags, std::vector<OleVariant> args, VARIANT* result,
                      EXCEPINFO* ex = nullptr) {
        std::vector<VARIANT> reversed;
        for (auto it = args.rbegin(); it != args.rend(); ++it)
            reversed.push_back(it->Get());
        DISPID put = DISPID_PROPERTYPUT;
        DISPPARAMS params{reversed.data(), flags == DISPATCH_PROPERTYPUT ? &put : nullptr,
                          static_cast<UINT>(reversed.size()), flags == DISPATCH_PROPERTYPUT ? 1u : 0u};
        return sc->Invoke(id, IID_NULL, 0, flags, &params, result, ex, nullptr);
    };
    char16_t name[] = u"language";
    LPOLESTR names[] = {name};
    DISPID id = 0;
    ASSERT_EQ(sc->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
    EXPECT_EQ(id, DISPID_SC_LANGUAGE);
    EXPECT_EQ(invoke(DISPID_SC_LANGUAGE, DISPATCH_PROPERTYPUT, {OleVariant::FromText(u"VBScript")}, nullptr),
              S_OK);
    OleVariant language;
    EXPECT_EQ(invoke(DISPID_SC_LANGUAGE, DISPATCH_PROPERTYGET, {}, language.Put()), S_OK);
    EXPECT_EQ(BStrView(language.Get().bstrVal), u"VBScript");

    OleVariant sum;
    EXPECT_EQ(invoke(DISPID_SC_EVAL, DISPATCH_METHOD, {OleVariant::FromText(u"40 + 2")}, sum.Put()), S_OK);
    EXPECT_EQ(sum.Get().iVal, 42);

    EXCEPINFO ex{};
    EXPECT_EQ(invoke(DISPID_SC_EVAL, DISPATCH_METHOD, {OleVariant::FromText(u"1 / 0")}, nullptr, &ex),
              DISP_E_EXCEPTION);
    EXPECT_EQ(BStrView(ex.bstrDescription), u"Division by zero");
    EXPECT_EQ(ex.scode, MakeControlError(11));
    SysFreeString(ex.bstrSource);
    SysFreeString(ex.bstrDescription);
    SysFreeString(ex.bstrHelpFile);

    EXPECT_EQ(invoke(DISPID_SC_EVAL, DISPATCH_METHOD, {}, nullptr), DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(invoke(DISPID_SC_EVAL, DISPATCH_METHOD, {OleVariant::FromInt(1)}, nullptr),
              DISP_E_TYPEMISMATCH);
    EXPECT_EQ(invoke(4242, DISPATCH_METHOD, {}, nullptr), DISP_E_MEMBERNOTFOUND);
}

// ---- The time-out ------------------------------------------------------------------------

TEST_F(ScriptControlTest, RunawayLoopIsStoppedThroughTheQuestion) {
    StopQuestion question({win::IDNO, win::IDYES});
    control.SetTimeout(100);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_THROW(control.ExecuteStatement(u"Do : Loop"), EScriptError);
    EXPECT_EQ(question.asked, 2) << "going on once, then stopping";
    EXPECT_EQ(listener.timeouts, 2);
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(200));
    ASSERT_EQ(listener.errors.size(), 1u) << "the stop is reported as a script error";
    EXPECT_EQ(listener.errors.front().Source, Runtime);

    // The control stays usable.
    EXPECT_EQ(control.Eval(u"1 + 1").Get().iVal, 2);
}

TEST_F(ScriptControlTest, StoppedScriptCannotCatchTheStop) {
    StopQuestion question({win::IDYES});
    control.SetTimeout(100);
    EXPECT_THROW(control.ExecuteStatement(u"On Error Resume Next : Do : Loop : x = 1"), EScriptError);
    EXPECT_EQ(question.asked, 1);
    EXPECT_TRUE(control.Eval(u"IsEmpty(x)").Get().boolVal) << "nothing after the stop ran";
}

TEST_F(ScriptControlTest, NoTimeoutNeverAsks) {
    StopQuestion question({});
    control.SetTimeout(NoTimeout);
    control.AddCode(
        u"Function Spin(n)\r\n  Dim i, t\r\n  t = Timer\r\n  Do While Timer - t < n\r\n    i = i + 1\r\n"
        u"  Loop\r\nEnd Function");
    EXPECT_NO_THROW(control.Eval(u"Spin(0.3)"));
    EXPECT_EQ(question.asked, 0);
    EXPECT_THROW(control.SetTimeout(-2), EOleException);
}

TEST_F(ScriptControlTest, TimeInTheScriptsOwnDialogsDoesNotCount) {
    StopQuestion question({}, std::chrono::milliseconds(400));
    const auto previousInput = win::SetInputBoxHandler([](win::HWND, auto, auto, auto, std::string* answer) {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        *answer = "7";
        return true;
    });
    control.SetTimeout(300);
    EXPECT_NO_THROW(control.ExecuteStatement(
        u"MsgBox \"wait\" : n = InputBox(\"n?\") : For i = 1 To 20000 : s = s + 1 : Next"));
    win::SetInputBoxHandler(previousInput);
    EXPECT_EQ(question.others, 1);
    EXPECT_EQ(question.asked, 0);
    EXPECT_EQ(control.Eval(u"n").Get().vt, VT_BSTR);
}

// The objects console scripts create (files, the shell, the collections) come from the same
// engine, so a workbench script gets them from CreateObject too.
TEST_F(ScriptControlTest, SystemObjectsAreCreatedByName) {
    std::string path = ::testing::TempDir() + "/scriptcontrol-fso.txt";
    std::u16string wide(path.begin(), path.end());
    control.AddCode(u"Function RoundTrip(path)\r\n"
                    u"  Set fso = CreateObject(\"Scripting.FileSystemObject\")\r\n"
                    u"  Set t = fso.CreateTextFile(path, True, True)\r\n"
                    u"  t.WriteLine \"wide\" : t.Close\r\n"
                    u"  RoundTrip = fso.OpenTextFile(path).ReadLine & fso.GetFile(path).Size\r\n"
                    u"  fso.DeleteFile path\r\n"
                    u"End Function");
    OleVariant got = control.Eval(u"RoundTrip(\"" + wide + u"\")");
    ASSERT_EQ(got.Type(), VT_BSTR);
    EXPECT_EQ(BStrView(got.Get().bstrVal), u"wide14");

    control.AddCode(u"Function Sorted()\r\n"
                    u"  Set list = CreateObject(\"System.Collections.ArrayList\")\r\n"
                    u"  list.Add \"b\" : list.Add \"a\" : list.Sort\r\n"
                    u"  Sorted = Join(list.ToArray, \",\")\r\n"
                    u"End Function");
    OleVariant sorted = control.Eval(u"Sorted()");
    ASSERT_EQ(sorted.Type(), VT_BSTR);
    EXPECT_EQ(BStrView(sorted.Get().bstrVal), u"a,b");

    OleVariant child =
        control.Eval(u"CreateObject(\"WScript.Shell\").Exec(\"printf '%s' \"\"$0\"\"\").StdOut.ReadAll");
    ASSERT_EQ(child.Type(), VT_BSTR);
    EXPECT_EQ(BStrView(child.Get().bstrVal), u"/bin/sh");

    // The shell's Popup is the workbench's own message box.
    std::string shownText, shownCaption;
    win::MessageBoxHandler previous =
        win::SetMessageBoxHandler([&](win::HWND, std::string_view text, std::string_view caption, unsigned) {
            shownText = text;
            shownCaption = caption;
            return win::IDCANCEL;
        });
    OleVariant answer = control.Eval(u"CreateObject(\"WScript.Shell\").Popup(\"asked\", 0, \"caption\", 1)");
    win::SetMessageBoxHandler(previous);
    EXPECT_EQ(answer.Get().lVal, win::IDCANCEL);
    EXPECT_EQ(shownText, "asked");
    EXPECT_EQ(shownCaption, "caption");
    EXPECT_TRUE(listener.errors.empty());
}

} // namespace
