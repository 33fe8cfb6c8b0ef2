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
// keeps a dropped repeat from every widget and shortcut below it. An X server repeats a held key
// as a release and a press with the same time stamp; Qt marks the pair as a repeat only when the
// press is already queued as it reads the release, so the guard also knows a press by that time
// stamp.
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
        THeldKey& held = keys_[code];
        bool repeat = key->isAutoRepeat();
        if (type == QEvent::KeyRelease) {
            if (!repeat) {
                held.ReleasedAt = key->timestamp();
                return false;
            }
        } else if (!repeat) {
            repeat = key->timestamp() != 0 && key->timestamp() == held.ReleasedAt;
            if (!repeat) {
                held.DownIn = window;
                return false;
            }
        }
        // A repeat counts only in the window where the key went down (one that went away reads
        // as null).
        return held.DownIn != window;
    }

private:
    struct THeldKey {
        QPointer<QWindow> DownIn;
        quint64 ReleasedAt = 0;
    };
    std::map<quint32, THeldKey> keys_;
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
