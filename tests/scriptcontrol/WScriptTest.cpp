// The WScript object the script control offers the code it runs, as a windowed host has it:
// what it says of the program, Echo in the script's own message box, the program's arguments,
// no standard streams, Sleep under the time-out, Quit ending the run quietly, and a WScript
// that outlives its control.
#include "platform/scriptcontrol/ScriptControl.h"
#include "platform/scriptcontrol/ScriptDialogs.h"
#include "platform/win/CommandLine.h"
#include "platform/win/Dialogs.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

std::u16string Widen(const std::string& ascii) {
    return std::u16string(ascii.begin(), ascii.end());
}

std::string ProgramPath() {
    char buf[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
}

std::u16string Text(const OleVariant& v) {
    EXPECT_EQ(v.Type(), VT_BSTR);
    return v.Type() == VT_BSTR ? std::u16string(BStrView(v.Get().bstrVal)) : std::u16string();
}

// Every message box of a test: the script's boxes are answered OK after `delay`, the time-out
// question with the next of `stopAnswers` (Yes when they run out).
class Boxes {
public:
    explicit Boxes(std::chrono::milliseconds delay = {}, std::vector<int> stopAnswers = {})
        : stopAnswers_(std::move(stopAnswers)) {
        previous_ = win::SetMessageBoxHandler(
            [this, delay](win::HWND, std::string_view text, std::string_view caption, unsigned flags) {
                if (caption == StopScriptCaption) {
                    const std::size_t i = questions++;
                    return i < stopAnswers_.size() ? stopAnswers_[i] : win::IDYES;
                }
                std::this_thread::sleep_for(delay);
                shown.push_back({std::string(text), std::string(caption), flags});
                return win::IDOK;
            });
    }
    ~Boxes() { win::SetMessageBoxHandler(previous_); }
    struct Box {
        std::string text, caption;
        unsigned flags;
    };
    std::vector<Box> shown;
    int questions = 0;

private:
    std::vector<int> stopAnswers_;
    win::MessageBoxHandler previous_;
};

class WScriptInControl : public ::testing::Test {
protected:
    void SetUp() override { control.SetLanguage(u"VBScript"); }
    TScriptControl control;
};

TEST_F(WScriptInControl, NamesTheProgram) {
    const std::string full = ProgramPath();
    const std::string folder = full.substr(0, full.rfind('/'));
    const std::string name = full.substr(full.rfind('/') + 1);
    const struct {
        std::u16string_view expression;
        std::string expected;
    } cases[] = {
        {u"WScript.Name", name},          {u"WScript.FullName", full},       {u"WScript.Path", folder},
        {u"WScript.ScriptName", name},    {u"WScript.ScriptFullName", full}, {u"WScript.Version", "5.8"},
        {u"TypeName(WScript)", "Object"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Text(control.Eval(c.expression)), Widen(c.expected))
            << std::string(c.expression.begin(), c.expression.end());
}

TEST_F(WScriptInControl, EchoIsTheScriptsOwnBoxAndItsTimeIsNotCounted) {
    Boxes boxes(std::chrono::milliseconds(400));
    control.SetTimeout(300);
    control.ExecuteStatement(u"WScript.Echo \"one\", 2, Null : WScript.Echo");
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].text, "one 2 Null");
    EXPECT_EQ(boxes.shown[1].text, "");
    EXPECT_EQ(Widen(boxes.shown[0].caption), Text(control.Eval(u"WScript.Name")));
    EXPECT_EQ(boxes.shown[0].flags & win::MB_TYPEMASK, win::MB_OK);
    EXPECT_EQ(boxes.questions, 0) << "800 ms in boxes against a 300 ms time-out";

    control.SetAllowUI(false);
    try {
        control.ExecuteStatement(u"WScript.Echo \"hidden\"");
        ADD_FAILURE() << "Echo showed a box without UI";
    } catch (const EScriptError& e) {
        EXPECT_EQ(e.Number, 70);
    }
    EXPECT_EQ(boxes.shown.size(), 2u);
}

TEST_F(WScriptInControl, StandardStreamsAreInvalidHandles) {
    for (std::u16string_view stream : {u"StdIn", u"StdOut", u"StdErr"}) {
        try {
            control.ExecuteStatement(u"Set s = WScript." + std::u16string(stream));
            ADD_FAILURE() << "a GUI host has no standard streams";
        } catch (const EScriptError& e) {
            EXPECT_EQ(static_cast<uint32_t>(e.Number), 0x80070006u);
            EXPECT_STREQ(e.what(), "The handle is invalid.");
        }
    }
    EXPECT_EQ(Text(control.Eval(u"\"\" & Err.Number")), u"0");
}

TEST_F(WScriptInControl, QuitEndsTheRunQuietlyAndTheControlGoesOn) {
    int reports = 0;
    struct Listener : TObject {
        int* count;
        void OnError(TObject*) { ++*count; }
    } listener;
    listener.count = &reports;
    control.OnError = MakeScriptControlEvent(&Listener::OnError, &listener);
    control.AddCode(u"Function Stop()\r\n  Stop = 5\r\n  WScript.Quit 3\r\n  Stop = 6\r\nEnd Function");
    EXPECT_NO_THROW(control.ExecuteStatement(u"On Error Resume Next : x = 1 : WScript.Quit : x = 2"));
    EXPECT_EQ(control.Eval(u"x").Get().iVal, 1);
    EXPECT_EQ(control.Eval(u"Stop()").Type(), VT_EMPTY) << "the function never returned";
    EXPECT_NO_THROW(control.AddCode(u"y = 1\r\nWScript.Quit\r\ny = 2"));
    EXPECT_EQ(control.Eval(u"y").Get().iVal, 1);
    EXPECT_EQ(reports, 0);
    EXPECT_EQ(control.Eval(u"1 + 1").Get().iVal, 2);
}

TEST_F(WScriptInControl, SleepWaitsAndTheTimeOutStillStopsIt) {
    const auto started = std::chrono::steady_clock::now();
    control.ExecuteStatement(u"WScript.Sleep 150");
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(150));
    EXPECT_THROW(control.ExecuteStatement(u"WScript.Sleep -1"), EScriptError);

    Boxes boxes({}, {win::IDNO, win::IDYES});
    control.SetTimeout(100);
    EXPECT_THROW(control.ExecuteStatement(u"WScript.Sleep 60000 : x = 1"), EScriptError);
    EXPECT_EQ(boxes.questions, 2) << "going on once, then stopping";
    EXPECT_TRUE(control.Eval(u"IsEmpty(x)").Get().boolVal);
}

TEST_F(WScriptInControl, InteractiveAndTimeoutAreTheControlsOwn) {
    EXPECT_EQ(control.Eval(u"WScript.Timeout").Get().lVal, DefaultTimeout / 1000);
    control.ExecuteStatement(u"WScript.Timeout = 2");
    EXPECT_EQ(control.Timeout(), 2000);
    control.ExecuteStatement(u"WScript.Timeout = 0");
    EXPECT_EQ(control.Timeout(), NoTimeout);
    EXPECT_EQ(control.Eval(u"WScript.Timeout").Get().lVal, 0);
    EXPECT_THROW(control.ExecuteStatement(u"WScript.Timeout = -1"), EScriptError);

    EXPECT_TRUE(control.Eval(u"WScript.Interactive").Get().boolVal);
    control.ExecuteStatement(u"WScript.Interactive = False");
    EXPECT_FALSE(control.AllowUI());
    EXPECT_THROW(control.ExecuteStatement(u"MsgBox 1"), EScriptError);
}

// The arguments are the program's, as they were when the control was made.
TEST(WScriptArguments, AreTheProgramsCommandLine) {
    const std::vector<std::string> saved = win::GetArguments();
    const char* const argv[] = {"workbench", "/greeting:hello", "/loud+", "plain", "two words"};
    win::SetCommandLine(5, argv);
    TScriptControl control;
    control.SetLanguage(u"VBScript");
    std::vector<const char*> restore{"program"};
    for (const std::string& a : saved)
        restore.push_back(a.c_str());
    win::SetCommandLine(static_cast<int>(restore.size()), restore.data());

    const std::u16string_view expression =
        u"WScript.Arguments.Count & \"|\" & WScript.Arguments(3) & \"|\" & "
        u"WScript.Arguments.Named(\"greeting\") & \"|\" & WScript.Arguments.Named(\"loud\") & \"|\" & "
        u"WScript.Arguments.Unnamed.Count & \"|\" & WScript.Arguments.Unnamed(0)";
    EXPECT_EQ(Text(control.Eval(expression)), u"4|two words|hello|True|2|plain");
    control.Reset();
    EXPECT_EQ(Text(control.Eval(expression)), u"4|two words|hello|True|2|plain") << "Reset keeps WScript";
}

// A script can hand WScript out; once its control is gone, the object fails instead of
// reaching the control.
TEST(WScriptLifetime, OutlivingTheControlItFails) {
    OleVariant kept;
    {
        TScriptControl control;
        control.SetLanguage(u"VBScript");
        kept = control.Eval(u"WScript");
    }
    ASSERT_EQ(kept.Type(), VT_DISPATCH);
    IDispatch* wscript = kept.Get().pdispVal;
    char16_t name[] = u"Interactive";
    LPOLESTR names[] = {name};
    DISPID id = DISPID_UNKNOWN;
    ASSERT_EQ(wscript->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    OleVariant result;
    EXCEPINFO info{};
    EXPECT_TRUE(
        FAILED(wscript->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, result.Put(), &info, nullptr)));
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrDescription);
    SysFreeString(info.bstrHelpFile);
}

} // namespace
