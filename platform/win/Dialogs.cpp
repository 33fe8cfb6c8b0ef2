// The message box and the input box over Qt widgets, with Windows flags and answers.
#include "platform/win/Dialogs.h"

#include "platform/win/BoxPresentation.h"
#include "platform/win/CodePage.h"
#include "platform/win/KeyRepeatGuard.h"
#include "platform/win/X11Desktop.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QGridLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QShowEvent>
#include <QSpacerItem>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <utility>
#include <vector>

namespace win {
namespace {

MessageBoxHandler& CurrentMessageBoxHandler() {
    static MessageBoxHandler handler;
    return handler;
}

InputBoxHandler& CurrentInputBoxHandler() {
    static InputBoxHandler handler;
    return handler;
}

OwnerResolver gOwnerResolver = nullptr;
ApplicationWindowProvider gApplicationWindow = nullptr;

// The application object made here when a box is needed before the toolkit made one.
std::unique_ptr<QApplication> gOwnApplication;
int gArgc = 1;
char* gArgv[] = {program_invocation_short_name, nullptr};

void EnsureApplication() {
    if (!QCoreApplication::instance()) gOwnApplication = std::make_unique<QApplication>(gArgc, gArgv);
    InstallKeyRepeatGuard();
    WatchForWindowManager();
}

QString ToQt(std::string_view text) {
    const std::u16string wide = AnsiToWide(text);
    return QString::fromUtf16(wide.data(), static_cast<qsizetype>(wide.size()));
}

std::string FromQt(const QString& text) {
    return WideToAnsi(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                          static_cast<std::size_t>(text.size())));
}

QWidget* OwnerWidget(HWND owner) {
    if (owner == NullHWND || !gOwnerResolver) return nullptr;
    return gOwnerResolver(owner);
}

// Where the focus goes after a box when the window that had it before is unknown.
QWidget* ApplicationWidget() {
    return OwnerWidget(ApplicationWindow());
}

// QMessageBox sizes itself to its text and to its own guess of the caption's width; a spacer
// across the bottom row makes room for the caption as a window manager's title bar shows it.
void WidenForCaption(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid) return;
    const QMargins margins = grid->contentsMargins();
    const int width = CaptionClientWidth(box.windowTitle()) - margins.left() - margins.right();
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

// A box without an escape button refuses Escape and the close button, as Windows does;
// QMessageBox would otherwise pick a No button for them. Ctrl+C copies the caption, the text and
// the buttons, framed by dashed lines, as a Windows message box does.
class TMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;
    bool Refuse = false;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->matches(QKeySequence::Copy)) {
            const QString rule = QStringLiteral("---------------------------\n");
            QString buttonsText;
            for (QAbstractButton* button : buttons())
                buttonsText += button->text().remove(QLatin1Char('&')) + QStringLiteral("   ");
            QApplication::clipboard()->setText(rule + windowTitle() + QLatin1Char('\n') + rule + text() +
                                               QLatin1Char('\n') + rule + buttonsText + QLatin1Char('\n') +
                                               rule);
            event->accept();
            return;
        }
        if (Refuse && event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
            event->accept();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent* event) override {
        if (Refuse && !clickedButton()) {
            event->ignore();
            return;
        }
        QMessageBox::closeEvent(event);
    }
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        BoxShown(*this);
    }
};

class TInputBox : public QInputDialog {
public:
    using QInputDialog::QInputDialog;

protected:
    void showEvent(QShowEvent* event) override {
        QInputDialog::showEvent(event);
        BoxShown(*this);
    }
};

struct ButtonSpec {
    QMessageBox::StandardButton Standard; // NoButton: a button with its own text
    const char* Text;
    QMessageBox::ButtonRole Role;
    int Answer;
};

std::vector<ButtonSpec> ButtonsFor(unsigned flags) {
    using B = QMessageBox;
    switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {{B::Ok, nullptr, B::AcceptRole, IDOK}, {B::Cancel, nullptr, B::RejectRole, IDCANCEL}};
    case MB_ABORTRETRYIGNORE:
        return {{B::Abort, nullptr, B::RejectRole, IDABORT},
                {B::Retry, nullptr, B::AcceptRole, IDRETRY},
                {B::Ignore, nullptr, B::AcceptRole, IDIGNORE}};
    case MB_YESNOCANCEL:
        return {{B::Yes, nullptr, B::YesRole, IDYES},
                {B::No, nullptr, B::NoRole, IDNO},
                {B::Cancel, nullptr, B::RejectRole, IDCANCEL}};
    case MB_YESNO:
        return {{B::Yes, nullptr, B::YesRole, IDYES}, {B::No, nullptr, B::NoRole, IDNO}};
    case MB_RETRYCANCEL:
        return {{B::Retry, nullptr, B::AcceptRole, IDRETRY}, {B::Cancel, nullptr, B::RejectRole, IDCANCEL}};
    case MB_CANCELTRYCONTINUE:
        return {{B::Cancel, nullptr, B::RejectRole, IDCANCEL},
                {B::NoButton, "&Try Again", B::AcceptRole, IDTRYAGAIN},
                {B::NoButton, "&Continue", B::AcceptRole, IDCONTINUE}};
    default:
        return {{B::Ok, nullptr, B::AcceptRole, IDOK}};
    }
}

QMessageBox::Icon IconFor(unsigned flags) {
    switch (flags & MB_ICONMASK) {
    case MB_ICONHAND:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONEXCLAMATION:
        return QMessageBox::Warning;
    case MB_ICONASTERISK:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

} // namespace

int ShowQtMessageBox(HWND owner, std::string_view text, std::string_view caption, unsigned flags) {
    EnsureApplication();
    TMessageBox box(OwnerWidget(owner));
    box.setIcon(IconFor(flags));
    box.setTextFormat(Qt::PlainText);
    box.setText(ToQt(text));
    box.setWindowTitle(caption.empty() ? QStringLiteral("Error") : ToQt(caption));

    const std::vector<ButtonSpec> buttonDefs = ButtonsFor(flags);
    std::vector<QAbstractButton*> buttons;
    QAbstractButton* escape = nullptr;
    int escapeAnswer = IDCANCEL;
    for (const ButtonSpec& def : buttonDefs) {
        QAbstractButton* button = def.Standard == QMessageBox::NoButton
                                      ? box.addButton(QString::fromLatin1(def.Text), def.Role)
                                      : box.addButton(def.Standard);
        buttons.push_back(button);
        if (def.Answer == IDCANCEL) escape = button;
    }
    if (buttonDefs.size() == 1) {
        escape = buttons.front();
        escapeAnswer = buttonDefs.front().Answer;
    }
    box.setEscapeButton(escape);
    box.Refuse = escape == nullptr;

    const std::size_t preferred = (flags & MB_DEFMASK) >> 8;
    auto* defaultButton = qobject_cast<QPushButton*>(buttons[preferred < buttons.size() ? preferred : 0]);
    box.setDefaultButton(defaultButton);

    PrepareBox(box);
    WidenForCaption(box);
    RunBox(box, ApplicationWidget());
    QAbstractButton* clicked = box.clickedButton();
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i] == clicked) return buttonDefs[i].Answer;
    return escapeAnswer;
}

bool ShowQtInputBox(HWND owner, std::string_view caption, std::string_view prompt,
                    std::string_view defaultText, std::string* answer) {
    EnsureApplication();
    TInputBox dialog(OwnerWidget(owner));
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(ToQt(caption));
    dialog.setLabelText(ToQt(prompt));
    dialog.setTextValue(ToQt(defaultText));
    PrepareBox(dialog);
    // The dialog's layout sets its minimum size from its contents, so the room for the caption
    // goes to the text field.
    if (auto* edit = dialog.findChild<QLineEdit*>()) {
        const QMargins margins = dialog.layout() ? dialog.layout()->contentsMargins() : QMargins();
        edit->setMinimumWidth(
            std::max(edit->minimumSizeHint().width(),
                     CaptionClientWidth(dialog.windowTitle()) - margins.left() - margins.right()));
    }
    if (RunBox(dialog, ApplicationWidget()) != QDialog::Accepted) return false;
    if (answer) *answer = FromQt(dialog.textValue());
    return true;
}

int MessageBox(HWND owner, std::string_view text, std::string_view caption, unsigned flags) {
    if (const MessageBoxHandler& handler = CurrentMessageBoxHandler())
        return handler(owner, text, caption, flags);
    return ShowQtMessageBox(owner, text, caption, flags);
}

bool InputBox(HWND owner, std::string_view caption, std::string_view prompt, std::string_view defaultText,
              std::string* answer) {
    if (const InputBoxHandler& handler = CurrentInputBoxHandler())
        return handler(owner, caption, prompt, defaultText, answer);
    return ShowQtInputBox(owner, caption, prompt, defaultText, answer);
}

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler) {
    return std::exchange(CurrentMessageBoxHandler(), std::move(handler));
}

InputBoxHandler SetInputBoxHandler(InputBoxHandler handler) {
    return std::exchange(CurrentInputBoxHandler(), std::move(handler));
}

void SetDialogOwnerResolver(OwnerResolver resolver) {
    gOwnerResolver = resolver;
}

void SetApplicationWindowProvider(ApplicationWindowProvider provider) {
    gApplicationWindow = provider;
}

HWND ApplicationWindow() {
    return gApplicationWindow ? gApplicationWindow() : NullHWND;
}

void ReleaseDialogApplication() {
    gOwnApplication.reset();
}

} // namespace win
