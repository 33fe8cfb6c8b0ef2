// The desktop side of the boxes: window flags, plain buttons, the caption's width, activation on
// show and the focus handed back afterwards.
#include "platform/win/BoxPresentation.h"

#include "platform/win/X11Desktop.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QIcon>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QString>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace win {
namespace {

// The title bar's furniture beside the caption: the window icon, the close button and the padding
// around them, with room for the minimise and maximise buttons that some window managers draw on
// every window whatever its hints say.
constexpr int TitleBarFurniture = 120;
// Title bars use a bold face of about 9 points.
constexpr qreal TitlePointSize = 9.0;

// The focused control shows it from the start, not only after the first Tab: Qt's styles draw the
// cue only in a window marked so, and Qt clears the mark whenever the window activates.
class TFocusCue : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::WindowActivate && watched == parent())
            static_cast<QWidget*>(watched)->setAttribute(Qt::WA_KeyboardFocusChange);
        return false;
    }
};

// Centres the box's client area on its owner's, or on the screen when it has none, and keeps it on
// that screen. (Qt's own placement guesses the frame from other windows and lands 40 pixels high
// on a bare server.)
void PlaceBox(QDialog& box) {
    QWidget* owner = box.parentWidget() ? box.parentWidget()->window() : nullptr;
    QWidget* nearWindow = owner ? owner : QApplication::activeWindow();
    QScreen* screen = nearWindow ? nearWindow->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QRect over = owner ? owner->geometry() : area;
    const QSize size = box.size();
    int left = over.x() + (over.width() - size.width()) / 2;
    int top = over.y() + (over.height() - size.height()) / 2;
    left = std::clamp(left, area.left(), std::max(area.left(), area.right() + 1 - size.width()));
    top = std::clamp(top, area.top(), std::max(area.top(), area.bottom() + 1 - size.height()));
    box.setGeometry(left, top, size.width(), size.height());
}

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
    box.installEventFilter(new TFocusCue(&box));
}

void BoxShown(QDialog& box) {
    // Plain text buttons; a button box hands its buttons the theme's icons again as it is
    // polished for showing, so this comes only now.
    for (QAbstractButton* button : box.findChildren<QAbstractButton*>())
        button->setIcon(QIcon());
    if (QWindow* window = box.windowHandle(); window && ManagedByOpenbox())
        TypeAsHelperWindow(static_cast<std::uintptr_t>(window->winId()));
    PlaceBox(box);
    // A window manager may not activate the box for it, and there may be none; being newly
    // mapped, it is on top already.
    box.activateWindow();
}

int RunBox(QDialog& box, QWidget* fallback) {
    QPointer<QWidget> back = box.parentWidget() ? box.parentWidget()->window() : QApplication::activeWindow();
    if (!back) back = fallback;
    const int result = box.exec();
    if (back && back->isVisible() && !back->isMinimized()) back->activateWindow();
    return result;
}

} // namespace win
