// The VBScript element over links, against the real script control and engine: start-up,
// doCall, doEval and doReload, OnEvent values on onRes, the error report box, the missing
// control, the time-out, the application's own start-up script, and a console script that runs
// unchanged here.
#include "elements/script/kvVBScriptVCL.h"

#include "core/Lifecycle.h"
#include "core/Share.h"
#include "platform/scriptcontrol/ScriptDialogs.h"
#include "platform/win/CodePage.h"
#include "platform/win/CommandLine.h"
#include "platform/win/Dialogs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// 1251 text from UTF-8 source text.
std::string A(const char* utf8) {
    return win::Utf8ToAnsi(utf8);
}

// The far end of onRes: keeps every value in arrival order.
class Recorder : public TObject {
public:
    void doAdd(TData& Data, std::uint16_t) {
        values.push_back(Data);
        if (onValue) onValue();
    }
    std::vector<TData> values;
    std::function<void()> onValue;
};

// The far end of ScriptSource.
class TextSource : public TObject {
public:
    void doText(TData& Data, std::uint16_t) {
        ++pulls;
        AssignStr(Data, text);
    }
    std::string text;
    int pulls = 0;
};

// Every message box of a test: the debug box and the script's own boxes (answered OK), and the
// time-out question (answered Yes).
class Boxes {
public:
    Boxes() {
        previous_ = win::SetMessageBoxHandler(
            [this](win::HWND, std::string_view text, std::string_view caption, unsigned) {
                if (caption == StopScriptCaption) return ++stopQuestions, win::IDYES;
                if (caption == "VBScript") return scriptBoxes.emplace_back(text), win::IDOK;
                EXPECT_EQ(caption, DebugCaption);
                reports.emplace_back(text);
                return win::IDOK;
            });
    }
    ~Boxes() { win::SetMessageBoxHandler(previous_); }
    std::vector<std::string> reports;     // debug boxes
    std::vector<std::string> scriptBoxes; // the script's own MsgBox texts
    int stopQuestions = 0;

private:
    win::MessageBoxHandler previous_;
};

class ScriptElement : public ::testing::Test {
protected:
    void SetUp() override { EnableDispatch(); }
    void TearDown() override {
        element.reset();
        InitProcs.clear();
        DisableDispatch();
    }
    // Builds the element as the scheme does and runs its start-up step.
    TKVVBScriptVCL& Start(const std::string& script, bool showErrors = true) {
        source.text = script;
        element = std::make_unique<TKVVBScriptVCL>();
        element->Script = "";
        element->ShowErrors = showErrors;
        element->ScriptSource = MakeLink(0, &TextSource::doText, &source);
        element->onRes = MakeLink(0, &Recorder::doAdd, &results);
        RunInitProcs();
        return *element;
    }
    void Call(const std::string& text) {
        TData data = StrData(text);
        element->doCall(data, 0);
    }
    TData Eval(const std::string& text) {
        const std::size_t before = results.values.size();
        TData data = StrData(text);
        element->doEval(data, 1);
        EXPECT_EQ(results.values.size(), before + 1) << "doEval fires once";
        return results.values.empty() ? TData{} : results.values.back();
    }
    void Reload() {
        TData data;
        element->doReload(data, 2);
    }

    Boxes boxes;
    TextSource source;
    Recorder results;
    std::unique_ptr<TKVVBScriptVCL> element;
};

const char* const Procedures = "Sub Send3\r\n"
                               "  OnEvent 1\r\n"
                               "  OnEvent \"two\"\r\n"
                               "  OnEvent 3.5\r\n"
                               "End Sub\r\n"
                               "Sub Divide\r\n"
                               "  x = 1 / 0\r\n"
                               "End Sub\r\n"
                               "Sub Spin\r\n"
                               "  Do : Loop\r\n"
                               "End Sub\r\n"
                               "Class Thing\r\n"
                               "End Class";

TEST_F(ScriptElement, ConstructionQueuesTheStartUpStep) {
    element = std::make_unique<TKVVBScriptVCL>();
    ASSERT_EQ(InitProcs.size(), 1u);
    EXPECT_EQ(InitProcs[0].Data, element.get());
    EXPECT_TRUE(InitProcs[0].Code == static_cast<void (TObject::*)()>(&TKVVBScriptVCL::InitScript));
    EXPECT_EQ(element->Control, nullptr);
    EXPECT_FALSE(element->ShowErrors);

    // Without ScriptSource the Script property is the code.
    element->Script = "Function F\r\n  F = 6 * 7\r\nEnd Function";
    element->onRes = MakeLink(0, &Recorder::doAdd, &results);
    RunInitProcs();
    ASSERT_NE(element->Control, nullptr);
    EXPECT_EQ(element->LoadedScript, element->Script);
    EXPECT_EQ(element->Control->Language(), u"VBScript");
    EXPECT_TRUE(element->Control->AllowUI());
    EXPECT_EQ(element->Control->Timeout(), DefaultTimeout);
    EXPECT_NE(element->EventObject, nullptr);
    EXPECT_EQ(Eval("F").IntValue, 42);
}

TEST_F(ScriptElement, StartUpPullsTheScriptFromItsSource) {
    Start(Procedures);
    EXPECT_EQ(source.pulls, 1);
    EXPECT_EQ(element->LoadedScript, Procedures);
    EXPECT_TRUE(boxes.reports.empty());
}

struct EvalCase {
    const char* Name;
    const char* Expression;
    VARTYPE Variant; // what LastResult holds
    std::uint8_t Kind;
    std::int32_t Int = 0;
    double Real = 0;
    const char* Text = "";
};

// Tests are listed under the case's name; the default printer would dump the bytes, addresses included.
void PrintTo(const EvalCase& c, std::ostream* os) {
    *os << c.Name;
}

class EvalResults : public ScriptElement, public ::testing::WithParamInterface<EvalCase> {};

TEST_P(EvalResults, ConvertByTheirType) {
    const EvalCase& c = GetParam();
    Start(Procedures);
    const TData data = Eval(c.Expression);
    EXPECT_EQ(element->LastResult.Type(), c.Variant);
    EXPECT_EQ(data.Kind, c.Kind);
    if (c.Kind == dkInt) {
        EXPECT_EQ(data.IntValue, c.Int);
    }
    if (c.Kind == dkReal) {
        EXPECT_DOUBLE_EQ(data.RealValue, c.Real);
    }
    if (c.Kind == dkStr) {
        EXPECT_EQ(data.StrValue, A(c.Text));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Types, EvalResults,
    ::testing::Values(
        EvalCase{"Text", "\"ab\" & \"c\"", VT_BSTR, dkStr, 0, 0, "abc"},
        EvalCase{"CyrillicText", "\"\xD0\xEE\xF1\xF1\xE8\xFF\"", VT_BSTR, dkStr, 0, 0, "Россия"},
        EvalCase{"Integer", "12 + 3", VT_I2, dkInt, 15}, EvalCase{"Long", "40000 * 2", VT_I4, dkInt, 80000},
        EvalCase{"Double", "7 / 2", VT_R8, dkReal, 0, 3.5}, EvalCase{"True", "1 < 2", VT_BOOL, dkInt, -1},
        EvalCase{"False", "1 > 2", VT_BOOL, dkInt, 0}, EvalCase{"Byte", "CByte(200)", VT_UI1, dkInt, 200},
        EvalCase{"Currency", "CCur(2.5)", VT_CY, dkReal, 0, 2.5},
        EvalCase{"Date", "DateSerial(1900, 1, 1) + 0.5", VT_DATE, dkReal, 0, 2.5},
        EvalCase{"Object", "New Thing", VT_DISPATCH, dkNull},
        EvalCase{"Array", "Array(1, 2)", VT_ARRAY | VT_VARIANT, dkNull},
        EvalCase{"Empty", "Empty", VT_EMPTY, dkNull}, EvalCase{"Null", "Null", VT_NULL, dkNull}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(ScriptElement, FailedEvalKeepsTheLastResultAndFiresNothing) {
    Start(Procedures, false);
    Eval("5");
    TData data = StrData("1 / 0");
    EXPECT_THROW(element->doEval(data, 1), EScriptError);
    EXPECT_EQ(results.values.size(), 1u);
    EXPECT_EQ(element->LastResult.Get().iVal, 5);
}

TEST_F(ScriptElement, OnEventFiresInCallOrderWhileDoCallRuns) {
    Start(Procedures);
    std::vector<bool> running;
    results.onValue = [&] { running.push_back(element->Control->Running()); };
    Call("Send3");
    ASSERT_EQ(results.values.size(), 3u);
    EXPECT_EQ(results.values[0].Kind, dkInt);
    EXPECT_EQ(results.values[0].IntValue, 1);
    EXPECT_EQ(results.values[1].StrValue, "two");
    EXPECT_EQ(results.values[2].Kind, dkReal);
    EXPECT_DOUBLE_EQ(results.values[2].RealValue, 3.5);
    EXPECT_EQ(running, std::vector<bool>(3, true));
}

TEST_F(ScriptElement, ByReferenceArgumentsArriveAsTheirValues) {
    Start("Sub Pass\r\n  Dim s, n\r\n  s = \"x\" : n = 7\r\n  OnEvent s\r\n  Call OnEvent(n)\r\nEnd Sub");
    Call("Pass");
    ASSERT_EQ(results.values.size(), 2u);
    EXPECT_EQ(results.values[0].Kind, dkStr);
    EXPECT_EQ(results.values[0].StrValue, "x");
    EXPECT_EQ(results.values[1].Kind, dkInt);
    EXPECT_EQ(results.values[1].IntValue, 7);
}

// The script can reach OnEvent only through its default member with one argument.
class OnEventMisuse : public ScriptElement, public ::testing::WithParamInterface<const char*> {};

TEST_P(OnEventMisuse, FailsInTheScriptAndFiresNothing) {
    Start(std::string("Sub Misuse\r\n  ") + GetParam() + "\r\nEnd Sub");
    EXPECT_THROW(Call("Misuse"), EScriptError);
    EXPECT_TRUE(results.values.empty());
    EXPECT_EQ(boxes.reports.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Calls, OnEventMisuse,
                         ::testing::Values("OnEvent", "OnEvent 1, 2", "Call OnEvent()", "OnEvent.Value 1",
                                           "x = OnEvent.Anything"));

const std::string RuntimeReport = A("Microsoft VBScript runtime error\r\n\r\nDivision by zero\r\nСтрока: 7\r\n"
                                    "Позиция: 3\r\nОшибка в строке: x = 1 / 0");

TEST_F(ScriptElement, RuntimeErrorIsReportedThenRaised) {
    Start(Procedures);
    try {
        Call("Divide");
        ADD_FAILURE() << "no error";
    } catch (const EScriptError& e) {
        EXPECT_STREQ(e.what(), "Division by zero");
    }
    ASSERT_EQ(boxes.reports.size(), 1u);
    EXPECT_EQ(boxes.reports[0], RuntimeReport);
}

TEST_F(ScriptElement, WithoutShowErrorsNothingIsShownButTheErrorStillComes) {
    Start(Procedures, false);
    EXPECT_THROW(Call("Divide"), EScriptError);
    EXPECT_THROW(Eval("Nope("), EScriptError);
    EXPECT_TRUE(boxes.reports.empty());
}

TEST_F(ScriptElement, EmptyCallIsRejectedByTheEngine) {
    Start(Procedures);
    TData empty = NullData;
    EXPECT_THROW(element->doCall(empty, 0), EScriptError);
    ASSERT_EQ(boxes.reports.size(), 1u);
    const std::string tail = "\r\n" + A("Ошибка в строке: ") + "call";
    EXPECT_EQ(boxes.reports[0].substr(boxes.reports[0].size() - tail.size()), tail);
}

const char* const BrokenScript = "Sub Hello\r\n  OnEvent (\"hi\"\r\nEnd Sub";
const std::string CompileReport = A("Microsoft VBScript compilation error\r\n\r\nExpected ')'\r\nСтрока: 2\r\n"
                                    "Позиция: 16\r\nОшибка в строке: OnEvent (\"hi\"");

TEST_F(ScriptElement, SyntaxErrorAtStartUpThenFixedByReload) {
    Start(BrokenScript);
    ASSERT_EQ(boxes.reports.size(), 1u) << "the compile error is reported once";
    EXPECT_EQ(boxes.reports[0], CompileReport);
    EXPECT_NE(element->Control, nullptr) << "the control stays";
    EXPECT_EQ(element->EventObject, nullptr) << "OnEvent is not registered after a failed AddCode";
    EXPECT_THROW(Call("Hello"), EScriptError);

    source.text = "Sub Hello\r\n  OnEvent (\"hi\")\r\nEnd Sub";
    Reload();
    EXPECT_EQ(element->LoadedScript, source.text);
    EXPECT_NE(element->EventObject, nullptr);
    Call("Hello");
    ASSERT_EQ(results.values.size(), 1u);
    EXPECT_EQ(results.values[0].StrValue, "hi");
    EXPECT_EQ(boxes.reports.size(), 2u) << "one more report, for the failed call before the reload";
}

TEST_F(ScriptElement, ReloadStartsTheGlobalsAfresh) {
    Start("Dim j\r\nFunction Next1\r\n  j = j + 1\r\n  Next1 = j\r\nEnd Function");
    EXPECT_EQ(Eval("Next1()").IntValue, 1);
    EXPECT_EQ(Eval("Next1()").IntValue, 2);
    Reload();
    EXPECT_EQ(Eval("Next1()").IntValue, 1);
    EXPECT_EQ(source.pulls, 2);
}

TEST_F(ScriptElement, ReloadWithoutSourceTakesTheIncomingText) {
    Start(Procedures);
    element->ScriptSource = TLink{};
    TData data = StrData("Function F\r\n  F = 5\r\nEnd Function");
    element->doReload(data, 2);
    EXPECT_EQ(data.Kind, dkNull) << "the incoming value was taken";
    EXPECT_EQ(Eval("F()").IntValue, 5);
    EXPECT_THROW(Call("Send3"), EScriptError) << "the old code is gone";

    TData nothing;
    element->doReload(nothing, 2);
    EXPECT_EQ(element->LoadedScript, "");
    EXPECT_NE(element->EventObject, nullptr);
}

TEST_F(ScriptElement, WithoutAControlEveryPointRaisesAClearError) {
    Start(Procedures);
    const ClassFactory factory = RegisterClassFactory(CLSID_ScriptControl, nullptr);
    EXPECT_THROW(Reload(), EOleException) << "a failed creation reaches the caller";
    EXPECT_EQ(element->Control, nullptr);
    EXPECT_EQ(element->EventObject, nullptr);
    TData data = StrData("Send3");
    EXPECT_THROW(element->doCall(data, 0), EScriptElementError);
    EXPECT_THROW(element->doEval(data, 1), EScriptElementError);
    EXPECT_THROW(Reload(), EOleException);
    EXPECT_TRUE(results.values.empty());

    RegisterClassFactory(CLSID_ScriptControl, factory);
    Reload();
    Call("Send3");
    EXPECT_EQ(results.values.size(), 3u);
}

TEST_F(ScriptElement, ReloadWhileTheScriptRunsIsRefused) {
    Start(Procedures);
    TScriptControl* before = element->Control.get();
    int refused = 0;
    results.onValue = [&] {
        try {
            Reload();
        } catch (const EScriptElementError&) {
            ++refused;
        }
    };
    Call("Send3");
    EXPECT_EQ(refused, 3);
    EXPECT_EQ(element->Control.get(), before);
}

TEST_F(ScriptElement, RunawayLoopIsStoppedAndTheElementStaysUsable) {
    Start(Procedures);
    element->Control->SetTimeout(150);
    EXPECT_THROW(Call("Spin"), EScriptError);
    EXPECT_EQ(boxes.stopQuestions, 1);
    EXPECT_EQ(boxes.reports.size(), 1u) << "the stop is a script error and is reported";
    EXPECT_EQ(Eval("1 + 1").IntValue, 2);
    Call("Send3");
    EXPECT_EQ(results.values.size(), 4u);
}

TEST_F(ScriptElement, OnResFailureComesBackAsAScriptError) {
    Start(Procedures, false);
    results.onValue = [] { throw std::runtime_error("memo is gone"); };
    try {
        Call("Send3");
        ADD_FAILURE() << "no error";
    } catch (const EScriptError& e) {
        EXPECT_NE(std::string(e.what()).find("memo is gone"), std::string::npos) << e.what();
    }
    EXPECT_EQ(results.values.size(), 1u) << "the script stopped at the first failing OnEvent";
}

// ---- The application's start-up script --------------------------------------------------

std::string ShippedScript() {
    std::ifstream file(KV_STR1_PATH, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return text.substr(0, text.find('\0'));
}

class ShippedScript : public ScriptElement {
protected:
    void SetUp() override {
        ScriptElement::SetUp();
        previousInput =
            win::SetInputBoxHandler([this](win::HWND, std::string_view caption, std::string_view prompt,
                                           std::string_view defaultText, std::string* a) {
                EXPECT_EQ(caption, A("Информация"));
                EXPECT_EQ(prompt, A("Введите количество циклов"));
                EXPECT_EQ(defaultText, "100");
                if (!answer) return false;
                *a = answer;
                return true;
            });
        Start(::ShippedScript());
    }
    void TearDown() override {
        win::SetInputBoxHandler(previousInput);
        ScriptElement::TearDown();
    }
    const char* answer = "100";
    win::InputBoxHandler previousInput;
};

TEST_F(ShippedScript, CounterCountsAndStartsAgainAfterReload) {
    const std::string prefix = A("Русский тест - ");
    EXPECT_EQ(Eval("doGetTxt()").StrValue, prefix + "1");
    EXPECT_EQ(Eval("doGetTxt()").StrValue, prefix + "2");
    EXPECT_EQ(Eval("doGetTxt()").StrValue, prefix + "3");
    Reload();
    EXPECT_EQ(Eval("doGetTxt()").StrValue, prefix + "1");
}

TEST_F(ShippedScript, ProcedureSendsTheNumbersThenTheDate) {
    answer = "3";
    Call("doMyProcedure");
    EXPECT_EQ(boxes.scriptBoxes, std::vector<std::string>{"Test OnEvent to event onRes"});
    ASSERT_EQ(results.values.size(), 2u);
    EXPECT_EQ(results.values[0].StrValue, "0\r\n1\r\n2\r\n3\r\n");
    EXPECT_EQ(results.values[1].StrValue.rfind(A("Дата и время: "), 0), 0u) << results.values[1].StrValue;
    EXPECT_GT(results.values[1].StrValue.size(), A("Дата и время: ").size());
    ASSERT_EQ(boxes.reports.size(), 0u);
}

TEST_F(ShippedScript, NegativeCountSendsNullThenTheDate) {
    answer = "-1";
    Call("doMyProcedure");
    ASSERT_EQ(results.values.size(), 2u);
    EXPECT_EQ(results.values[0].Kind, dkNull);
}

TEST_F(ShippedScript, CancelledInputStopsTheProcedure) {
    answer = nullptr;
    EXPECT_THROW(Call("doMyProcedure"), EScriptError);
    EXPECT_TRUE(results.values.empty());
    EXPECT_EQ(boxes.reports.size(), 1u);
}

TEST_F(ShippedScript, CalcSendsOneReal) {
    Call("Calc((125/4.2),786,537)");
    ASSERT_EQ(results.values.size(), 1u);
    ASSERT_EQ(results.values[0].Kind, dkReal);
    EXPECT_DOUBLE_EQ(results.values[0].RealValue, 20.33351508542348);
    EXPECT_EQ(DataToStr(results.values[0]), "20.3335150854235");
}

// The host corpus's script that walks files, reads the environment, runs a child and reads named
// arguments gives the same lines here as in the console host: its Echo boxes, one a line.
TEST_F(ScriptElement, ConsoleScriptRunsUnchanged) {
    auto read = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    const std::string script = read(KV_BOTH_HOSTS_PATH ".vbs");
    const std::string expected = read(KV_BOTH_HOSTS_PATH ".out");
    ASSERT_FALSE(script.empty());
    ASSERT_FALSE(expected.empty());

    std::vector<std::string> argv{"vbscriptvcl"};
    std::istringstream args(read(KV_BOTH_HOSTS_PATH ".args"));
    for (std::string line; std::getline(args, line);)
        argv.push_back(line);
    const std::vector<std::string> saved = win::GetArguments();
    auto setArguments = [](const std::vector<std::string>& all) {
        std::vector<const char*> pointers;
        for (const std::string& a : all)
            pointers.push_back(a.c_str());
        win::SetCommandLine(static_cast<int>(pointers.size()), pointers.data());
    };
    setArguments(argv);
    std::string temp = ::testing::TempDir() + "/both-hosts-XXXXXX";
    ASSERT_NE(::mkdtemp(temp.data()), nullptr);
    const char* oldTemp = std::getenv("TMPDIR");
    const std::string savedTemp = oldTemp ? oldTemp : "";
    ::setenv("TMPDIR", temp.c_str(), 1);

    std::string echoed;
    const auto previous =
        win::SetMessageBoxHandler([&](win::HWND, std::string_view text, std::string_view, unsigned) {
            echoed += std::string(text) + "\n";
            return win::IDOK;
        });
    Start(script);
    win::SetMessageBoxHandler(previous);
    oldTemp ? ::setenv("TMPDIR", savedTemp.c_str(), 1) : ::unsetenv("TMPDIR");
    std::vector<std::string> restore{"vbscriptvcl"};
    restore.insert(restore.end(), saved.begin(), saved.end());
    setArguments(restore);
    std::filesystem::remove_all(temp);

    EXPECT_EQ(echoed, expected);
    EXPECT_TRUE(boxes.reports.empty());
}

} // namespace
