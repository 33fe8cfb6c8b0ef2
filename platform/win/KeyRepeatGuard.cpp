// The key-repeat guard: an application-wide event filter on the windows' key events.
#include "platform/win/KeyRepeatGuard.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWindow>

#include <map>

namespace win {
namespace {

// Key events reach a top-level QWindow first and its focus widget after; deciding at the window
// keeps a dropped repeat from every widget and shortcut below it.
class TKeyRepeatGuard : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return false;
        auto* window = qobject_cast<QWindow*>(receiver);
        if (!window) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const quint32 code =
            key->nativeScanCode() != 0 ? key->nativeScanCode() : static_cast<quint32>(key->key());
        if (!key->isAutoRepeat()) {
            if (type == QEvent::KeyPress)
                downIn_[code] = window;
            else
                downIn_.erase(code);
            return false;
        }
        auto it = downIn_.find(code);
        return it == downIn_.end() || it->second != window;
    }

private:
    // Where each held key went down; a window that went away reads as null.
    std::map<quint32, QPointer<QWindow>> downIn_;
};

QPointer<TKeyRepeatGuard> gGuard;

} // namespace

void InstallKeyRepeatGuard() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || gGuard) return;
    gGuard = new TKeyRepeatGuard(app);
    app->installEventFilter(gGuard);
}

} // namespace win
