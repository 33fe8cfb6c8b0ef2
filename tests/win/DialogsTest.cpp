// The Qt message box and input box: buttons, answers, icons, default and escape buttons, owner,
// code-page texts, and the replaceable handlers.
#include "platform/win/Dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace win;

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

// A button as the box shows it: a standard button, or one with our own text.
struct Button {
    QMessageBox::StandardButton Standard;
    const char* Text;
    int Answer;
};

struct ButtonsCase {
    unsigned Flags;
    std::vector<Button> Buttons;
};

bool IsButton(QMessageBox* box, QAbstractButton* b, const Button& expected) {
    const QMessageBox::StandardButton standard = box->standardButton(b);
    return expected.Standard != QMessageBox::NoButton
               ? standard == expected.Standard
               : standard == QMessageBox::NoButton && b->text() == QString::fromLatin1(expected.Text);
}

// What a case shows in the test's listing: its flags (the default printer would dump the bytes,
// addresses included).
void PrintTo(const ButtonsCase& c, std::ostream* os) {
    *os << "flags " << c.Flags;
}

class MessageBoxButtonsTest : public ::testing::TestWithParam<ButtonsCase> {};

TEST_P(MessageBoxButtonsTest, EachButtonGivesItsAnswer) {
    const ButtonsCase& c = GetParam();
    for (const Button& target : c.Buttons) {
        bool allThere = true;
        WhenModal([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            const QList<QAbstractButton*> buttons = box->buttons();
            allThere = static_cast<std::size_t>(buttons.size()) == c.Buttons.size();
            for (const Button& expected : c.Buttons)
                allThere = allThere && std::any_of(buttons.begin(), buttons.end(), [&](QAbstractButton* b) {
                               return IsButton(box, b, expected);
                           });
            for (QAbstractButton* b : buttons)
                if (IsButton(box, b, target)) return b->click();
            box->buttons().front()->click();
        });
        EXPECT_EQ(ShowQtMessageBox(NullHWND, "text", "caption", c.Flags), target.Answer)
            << "flags " << c.Flags;
        EXPECT_TRUE(allThere) << "flags " << c.Flags;
    }
}

using B = QMessageBox;
INSTANTIATE_TEST_SUITE_P(
    Types, MessageBoxButtonsTest,
    ::testing::Values(
        ButtonsCase{MB_OK, {{B::Ok, nullptr, IDOK}}},
        ButtonsCase{MB_OKCANCEL, {{B::Ok, nullptr, IDOK}, {B::Cancel, nullptr, IDCANCEL}}},
        ButtonsCase{
            MB_ABORTRETRYIGNORE,
            {{B::Abort, nullptr, IDABORT}, {B::Retry, nullptr, IDRETRY}, {B::Ignore, nullptr, IDIGNORE}}},
        ButtonsCase{MB_YESNOCANCEL,
                    {{B::Yes, nullptr, IDYES}, {B::No, nullptr, IDNO}, {B::Cancel, nullptr, IDCANCEL}}},
        ButtonsCase{MB_YESNO, {{B::Yes, nullptr, IDYES}, {B::No, nullptr, IDNO}}},
        ButtonsCase{MB_RETRYCANCEL, {{B::Retry, nullptr, IDRETRY}, {B::Cancel, nullptr, IDCANCEL}}},
        ButtonsCase{MB_CANCELTRYCONTINUE,
                    {{B::Cancel, nullptr, IDCANCEL},
                     {B::NoButton, "&Try Again", IDTRYAGAIN},
                     {B::NoButton, "&Continue", IDCONTINUE}}}));

TEST(MessageBox, ShowsCodePageTextCaptionAndIcon) {
    const struct {
        unsigned Flags;
        QMessageBox::Icon Icon;
    } cases[] = {{MB_OK, B::NoIcon},
                 {MB_ICONHAND, B::Critical},
                 {MB_ICONQUESTION, B::Question},
                 {MB_ICONEXCLAMATION, B::Warning},
                 {MB_ICONASTERISK | MB_OKCANCEL, B::Information}};
    for (const auto& c : cases) {
        QString text, title;
        QMessageBox::Icon icon = B::NoIcon;
        Qt::TextFormat format = Qt::RichText;
        WhenModal([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            text = box->text();
            title = box->windowTitle();
            icon = box->icon();
            format = box->textFormat();
            box->buttons().front()->click();
        });
        ShowQtMessageBox(NullHWND, "\xD1\xE4\xE5\xEB\xE0\xED\xEE <b>\xE2</b> Kelvra.", "Kelvra Info",
                         c.Flags);
        EXPECT_EQ(text, QStringLiteral(u"Сделано <b>в</b> Kelvra."));
        EXPECT_EQ(format, Qt::PlainText);
        EXPECT_EQ(title, QStringLiteral("Kelvra Info"));
        EXPECT_EQ(icon, c.Icon) << "flags " << c.Flags;
    }
}

TEST(MessageBox, AnEmptyCaptionReadsError) {
    QString title;
    WhenModal([&](QWidget* modal) {
        title = modal->windowTitle();
        qobject_cast<QMessageBox*>(modal)->buttons().front()->click();
    });
    ShowQtMessageBox(NullHWND, "", "", MB_OK);
    EXPECT_EQ(title, QStringLiteral("Error"));
}

TEST(MessageBox, KeysFollowTheDefaultAndEscapeButtons) {
    const struct {
        unsigned Flags;
        Qt::Key Key;
        int Answer;
    } cases[] = {
        {MB_OK, Qt::Key_Return, IDOK},
        {MB_OK, Qt::Key_Escape, IDOK},
        {MB_OKCANCEL, Qt::Key_Escape, IDCANCEL},
        {MB_YESNOCANCEL | MB_DEFBUTTON2, Qt::Key_Return, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, Qt::Key_Return, IDCANCEL},
        {MB_YESNO | MB_DEFBUTTON4, Qt::Key_Return, IDYES}, // no fourth button: the first
        {MB_RETRYCANCEL, Qt::Key_Escape, IDCANCEL},
    };
    for (const auto& c : cases) {
        WhenModal([&](QWidget* modal) { QTest::keyClick(modal, c.Key); });
        EXPECT_EQ(ShowQtMessageBox(NullHWND, "t", "c", c.Flags), c.Answer) << "flags " << c.Flags;
    }
}

TEST(MessageBox, EscapeAndCloseAreRefusedWithoutACancelButton) {
    bool stillShown = false;
    WhenModal([&](QWidget* modal) {
        QTest::keyClick(modal, Qt::Key_Escape);
        modal->close(); // the title bar's close button
        stillShown = modal->isVisible();
        auto* box = qobject_cast<QMessageBox*>(modal);
        box->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(ShowQtMessageBox(NullHWND, "t", "c", MB_YESNO), IDNO);
    EXPECT_TRUE(stillShown);
}

QWidget* gOwner = nullptr;

TEST(MessageBox, TheOwnerResolverGivesTheParentWidget) {
    QWidget owner;
    gOwner = &owner;
    SetDialogOwnerResolver([](HWND handle) { return handle == MakeHWND(7) ? gOwner : nullptr; });
    QWidget* parent = reinterpret_cast<QWidget*>(1);
    WhenModal([&](QWidget* modal) {
        parent = modal->parentWidget();
        qobject_cast<QMessageBox*>(modal)->buttons().front()->click();
    });
    ShowQtMessageBox(MakeHWND(7), "t", "c", MB_OK);
    EXPECT_EQ(parent, &owner);

    WhenModal([&](QWidget* modal) {
        parent = modal->parentWidget();
        qobject_cast<QMessageBox*>(modal)->buttons().front()->click();
    });
    ShowQtMessageBox(MakeHWND(8), "t", "c", MB_OK);
    EXPECT_EQ(parent, nullptr);

    WhenModal([&](QWidget* modal) {
        parent = modal->parentWidget();
        qobject_cast<QDialog*>(modal)->reject();
    });
    ShowQtInputBox(MakeHWND(7), "c", "p", "", nullptr);
    EXPECT_EQ(parent, &owner);
    SetDialogOwnerResolver(nullptr);
}

// How a box sits on the desktop: a close button only, plain text buttons, wide enough for its
// caption, centred on its owner (on the screen without one), and the owner active again after.
struct PresentationCase {
    const char* Name;
    bool Owned;
    bool Input;
};

void PrintTo(const PresentationCase& c, std::ostream* os) {
    *os << c.Name;
}

class BoxPresentationTest : public ::testing::TestWithParam<PresentationCase> {};

TEST_P(BoxPresentationTest, SitsLikeAWindowsBox) {
    const PresentationCase& c = GetParam();
    QWidget owner;
    owner.setGeometry(40, 60, 700, 500);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));
    gOwner = &owner;
    SetDialogOwnerResolver([](HWND handle) { return handle == MakeHWND(7) ? gOwner : nullptr; });
    const char* caption = "A caption much longer than the text of this box";
    Qt::WindowFlags flags;
    QRect geometry;
    bool plainButtons = true;
    WhenModal([&](QWidget* modal) {
        flags = modal->windowFlags();
        geometry = modal->geometry();
        for (QAbstractButton* button : modal->findChildren<QAbstractButton*>())
            plainButtons = plainButtons && button->icon().isNull();
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    const HWND handle = c.Owned ? MakeHWND(7) : NullHWND;
    if (c.Input)
        ShowQtInputBox(handle, caption, "p", "", nullptr);
    else
        ShowQtMessageBox(handle, "t", caption, MB_OKCANCEL | MB_ICONQUESTION);
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(plainButtons) << "a theme icon on a button";
    EXPECT_GE(geometry.width(), QFontMetrics(QApplication::font()).horizontalAdvance(caption) + 60);
    const QRect over = c.Owned ? owner.geometry() : QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE((geometry.center() - over.center()).manhattanLength(), 2)
        << "box " << geometry.x() << "," << geometry.y() << " over " << over.x() << "," << over.y();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&owner)) << "the focus goes back to the window that had it";
    SetDialogOwnerResolver(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Boxes, BoxPresentationTest,
                         ::testing::Values(PresentationCase{"OwnedMessageBox", true, false},
                                           PresentationCase{"OwnerlessMessageBox", false, false},
                                           PresentationCase{"OwnedInputBox", true, true}),
                         [](const ::testing::TestParamInfo<PresentationCase>& info) {
                             return std::string(info.param.Name);
                         });

TEST(InputBox, OkGivesTheTypedTextInTheCodePage) {
    QString title, prompt, initial;
    WhenModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QInputDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        prompt = dialog->labelText();
        initial = dialog->textValue();
        dialog->findChild<QLineEdit*>()->setText(QStringLiteral(u"Ответ 42"));
        QTest::keyClick(dialog->findChild<QLineEdit*>(), Qt::Key_Return);
    });
    std::string answer = "old";
    EXPECT_TRUE(ShowQtInputBox(NullHWND, "\xC8\xED\xF4\xEE", "\xC2\xE2\xE5\xE4\xE8\xF2\xE5", "100", &answer));
    EXPECT_EQ(title, QStringLiteral(u"Инфо"));
    EXPECT_EQ(prompt, QStringLiteral(u"Введите"));
    EXPECT_EQ(initial, QStringLiteral("100"));
    EXPECT_EQ(answer, "\xCE\xF2\xE2\xE5\xF2 42");
}

TEST(InputBox, CancelGivesFalseAndLeavesTheAnswer) {
    WhenModal([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    std::string answer = "old";
    EXPECT_FALSE(ShowQtInputBox(NullHWND, "c", "p", "100", &answer));
    EXPECT_EQ(answer, "old");
}

TEST(Handlers, ReplaceTheBoxesAndHandBackThePreviousOne) {
    std::string seen;
    SetMessageBoxHandler([&](HWND owner, std::string_view text, std::string_view caption, unsigned flags) {
        seen = std::string(caption) + "|" + std::string(text) + "|" + std::to_string(flags) + "|" +
               std::to_string(HandleValue(owner));
        return IDRETRY;
    });
    EXPECT_EQ(MessageBox(MakeHWND(5), "text", "caption", MB_RETRYCANCEL), IDRETRY);
    EXPECT_EQ(seen, "caption|text|5|5");

    SetInputBoxHandler(
        [](HWND owner, std::string_view, std::string_view, std::string_view def, std::string* answer) {
            *answer = std::string(def) + "!" + std::to_string(HandleValue(owner));
            return true;
        });
    std::string answer;
    EXPECT_TRUE(InputBox(MakeHWND(6), "c", "p", "d", &answer));
    EXPECT_EQ(answer, "d!6");

    EXPECT_TRUE(static_cast<bool>(SetMessageBoxHandler(nullptr)));
    EXPECT_TRUE(static_cast<bool>(SetInputBoxHandler(nullptr)));

    // Without a handler the Qt box is shown again.
    bool shown = false;
    WhenModal([&](QWidget* modal) {
        shown = true;
        qobject_cast<QMessageBox*>(modal)->buttons().front()->click();
    });
    EXPECT_EQ(MessageBox(NullHWND, "t", "c", MB_OK), IDOK);
    EXPECT_TRUE(shown);
}

} // namespace
