// The script's MsgBox and InputBox as real modal Qt boxes: title, prompt, buttons, icon and
// default button from the MsgBox flags, the pressed button's answer, the input box's default
// answer and Cancel giving the empty text; texts through the 1251 code page; the application's
// window as their owner.
#include "platform/scriptcontrol/ScriptControl.h"
#include "platform/win/Dialogs.h"
#include "platform/win/Object.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs action on the modal box as soon as it is shown.
void WhenModal(std::function<void(QWidget*)> action) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            action(modal);
        }
    });
    timer->start();
}

struct BoxSeen {
    QString Title, Text;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QList<QMessageBox::StandardButton> Buttons;
    QMessageBox::StandardButton Default = QMessageBox::NoButton;
};

struct MsgBoxCase {
    const char* Name;
    std::u16string_view Call; // the MsgBox call, as an expression
    QString Title, Text;
    QMessageBox::Icon Icon;
    QList<QMessageBox::StandardButton> Buttons;
    QMessageBox::StandardButton Default;
    QMessageBox::StandardButton Press;
    int Answer;
};

// Tests are listed under the case's name; the default printer would dump the bytes, addresses included.
void PrintTo(const MsgBoxCase& c, std::ostream* os) {
    *os << c.Name;
}

class ScriptMsgBox : public ::testing::TestWithParam<MsgBoxCase> {};

TEST_P(ScriptMsgBox, ShowsTheFlagsAndAnswersThePressedButton) {
    const MsgBoxCase& c = GetParam();
    TScriptControl control;
    control.SetLanguage(u"VBScript");
    BoxSeen seen;
    WhenModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        seen.Title = box->windowTitle();
        seen.Text = box->text();
        seen.Icon = box->icon();
        for (QAbstractButton* b : box->buttons())
            seen.Buttons.push_back(box->standardButton(b));
        seen.Default = box->standardButton(box->defaultButton());
        box->button(c.Press)->click();
    });
    OleVariant answer = control.Eval(c.Call);
    EXPECT_EQ(seen.Title, c.Title);
    EXPECT_EQ(seen.Text, c.Text);
    EXPECT_EQ(seen.Icon, c.Icon);
    std::sort(seen.Buttons.begin(), seen.Buttons.end());
    QList<QMessageBox::StandardButton> expected = c.Buttons;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(seen.Buttons, expected);
    EXPECT_EQ(seen.Default, c.Default);
    EXPECT_EQ(answer.Get().iVal, c.Answer);
}

using B = QMessageBox;
INSTANTIATE_TEST_SUITE_P(
    Flags, ScriptMsgBox,
    ::testing::Values(
        MsgBoxCase{"PlainBoxHasTheEngineTitle",
                   u"MsgBox(\"Test OnEvent to event onRes\")",
                   "VBScript",
                   "Test OnEvent to event onRes",
                   B::NoIcon,
                   {B::Ok},
                   B::Ok,
                   B::Ok,
                   1},
        MsgBoxCase{"YesNoQuestionSecondDefault",
                   u"MsgBox(\"Go on?\", vbYesNo + vbQuestion + vbDefaultButton2, \"Ask\")",
                   "Ask",
                   "Go on?",
                   B::Question,
                   {B::Yes, B::No},
                   B::No,
                   B::Yes,
                   6},
        MsgBoxCase{
            "CyrillicTextsAndCritical",
            u"MsgBox(\"\u0421\u0442\u043e\u043f\", vbOKCancel + vbCritical, \"\u0418\u043d\u0444\u043e\")",
            QString::fromUtf8("Инфо"),
            QString::fromUtf8("Стоп"),
            B::Critical,
            {B::Ok, B::Cancel},
            B::Ok,
            B::Cancel,
            2},
        MsgBoxCase{"RetryCancelExclamation",
                   u"MsgBox(\"Disk\", 5 + 48)",
                   "VBScript",
                   "Disk",
                   B::Warning,
                   {B::Retry, B::Cancel},
                   B::Retry,
                   B::Retry,
                   4},
        MsgBoxCase{"YesNoCancelInformation",
                   u"MsgBox(\"Save?\", 3 + 64 + 512)",
                   "VBScript",
                   "Save?",
                   B::Information,
                   {B::Yes, B::No, B::Cancel},
                   B::Cancel,
                   B::No,
                   7}),
    [](const auto& info) { return std::string(info.param.Name); });

struct InputSeen {
    QString Title, Label, Default;
};

// When the script's InputBox shows, notes what it shows in `seen`, types `typed` (unless null)
// and presses OK, or Cancel when `cancel`.
void AnswerInputBox(InputSeen& seen, const QString* typed, bool cancel) {
    WhenModal([=, &seen](QWidget* modal) {
        auto* dialog = qobject_cast<QInputDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        seen.Title = dialog->windowTitle();
        seen.Label = dialog->labelText();
        seen.Default = dialog->textValue();
        if (typed) dialog->findChild<QLineEdit*>()->setText(*typed);
        if (cancel)
            dialog->reject();
        else
            dialog->accept();
    });
}

TEST(ScriptInputBox, ShowsPromptTitleAndDefaultAndGivesTheAnswer) {
    TScriptControl control;
    control.SetLanguage(u"VBScript");
    const char16_t* call =
        u"InputBox(\"\u0412\u0432\u0435\u0434\u0438\u0442\u0435 \u043a\u043e\u043b\u0438\u0447"
        u"\u0435\u0441\u0442\u0432\u043e \u0446\u0438\u043a\u043b\u043e\u0432\", "
        u"\"\u0418\u043d\u0444\u043e\u0440\u043c\u0430\u0446\u0438\u044f\", \"100\")";
    InputSeen seen;
    AnswerInputBox(seen, nullptr, false);
    OleVariant accepted = control.Eval(call);
    EXPECT_EQ(seen.Title, QString::fromUtf8("Информация"));
    EXPECT_EQ(seen.Label, QString::fromUtf8("Введите количество циклов"));
    EXPECT_EQ(seen.Default, "100");
    ASSERT_EQ(accepted.Type(), VT_BSTR);
    EXPECT_EQ(BStrView(accepted.Get().bstrVal), u"100");

    const QString typed = QString::fromUtf8("Ёж 7");
    AnswerInputBox(seen, &typed, false);
    OleVariant edited = control.Eval(call);
    EXPECT_EQ(BStrView(edited.Get().bstrVal), u"\u0401\u0436 7");

    AnswerInputBox(seen, &typed, true);
    OleVariant cancelled = control.Eval(call);
    ASSERT_EQ(cancelled.Type(), VT_BSTR);
    EXPECT_EQ(BStrView(cancelled.Get().bstrVal), u"") << "Cancel answers the empty text";
}

// Every box a script brings up belongs to the application's window while there is one, and has no
// owner while there is none (the main form hidden or minimised).
TEST(ScriptDialogs, BelongToTheApplicationWindow) {
    static QWidget* mainWindow = nullptr;
    static win::HWND current = win::NullHWND;
    QWidget window;
    mainWindow = &window;
    win::SetDialogOwnerResolver([](win::HWND h) { return h == win::MakeHWND(9) ? mainWindow : nullptr; });
    win::SetApplicationWindowProvider([] { return current; });
    TScriptControl control;
    control.SetLanguage(u"VBScript");
    for (win::HWND owner : {win::MakeHWND(9), win::NullHWND}) {
        current = owner;
        QWidget* const expected = owner == win::NullHWND ? nullptr : &window;
        std::vector<QWidget*> parents;
        const auto close = [&](QWidget* modal) {
            parents.push_back(modal->parentWidget());
            if (auto* box = qobject_cast<QMessageBox*>(modal))
                box->buttons().front()->click();
            else
                qobject_cast<QDialog*>(modal)->reject();
        };
        WhenModal(close);
        control.ExecuteStatement(u"MsgBox \"hello\"");
        WhenModal(close);
        control.ExecuteStatement(u"x = InputBox(\"name?\")");
        EXPECT_EQ(parents, (std::vector<QWidget*>{expected, expected}));
    }
    win::SetApplicationWindowProvider(nullptr);
    win::SetDialogOwnerResolver(nullptr);
}

} // namespace
