// The desktop side of the boxes: window flags, plain buttons, the caption's width, activation on
// show and the focus handed back afterwards.
#include "platform/win/BoxPresentation.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QIcon>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <algorithm>

namespace win {
namespace {

// The title bar's furniture beside the caption: the window icon, the close button and the padding
// around them, with room for the minimise and maximise buttons that some window managers draw on
// every window whatever its hints say.
constexpr int TitleBarFurniture = 120;
// Title bars use a bold face of about 9 points.
constexpr qreal TitlePointSize = 9.0;

// A box that a window manager may not activate for it (there may be none) asks for the focus
// itself as soon as it is on the screen; being newly mapped, it is already on top.
class TActivateOnShow : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched == parent()) {
            static_cast<QWidget*>(watched)->activateWindow();
        }
        return false;
    }
};

} // namespace

int CaptionClientWidth(const QString& caption) {
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    if (font.pointSizeF() < TitlePointSize) font.setPointSizeF(TitlePointSize);
    return QFontMetrics(font).horizontalAdvance(caption) + TitleBarFurniture;
}

void PrepareBox(QDialog& box) {
    // A close button and nothing else: a box is neither minimised nor maximised on its own.
    box.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                       Qt::WindowCloseButtonHint);
    for (QAbstractButton* button : box.findChildren<QAbstractButton*>())
        button->setIcon(QIcon());
    // The focused control shows it from the start, not only after the first Tab.
    box.setAttribute(Qt::WA_KeyboardFocusChange);
    box.installEventFilter(new TActivateOnShow(&box));
}

int RunBox(QDialog& box, QWidget* fallback) {
    QPointer<QWidget> back = box.parentWidget() ? box.parentWidget()->window() : QApplication::activeWindow();
    if (!back) back = fallback;
    const int result = box.exec();
    if (back && back->isVisible() && !back->isMinimized()) back->activateWindow();
    return result;
}

} // namespace win
