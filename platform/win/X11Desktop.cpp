// X11 properties read and written with Xlib on the display Qt opened. The Xlib headers come last:
// their macros (None, Bool, KeyPress ...) would clash with Qt's names.
#include "platform/win/X11Desktop.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace win {
namespace {

Display* QtDisplay() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}

// The first item of a window property, or 0.
unsigned long WindowProperty(Display* display, Window window, const char* name, Atom type) {
    Atom actualType = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    unsigned long value = 0;
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1, False, type, &actualType,
                           &format, &count, &after, &data) == Success &&
        data && count == 1 && format == 32)
        value = *reinterpret_cast<unsigned long*>(data);
    if (data) XFree(data);
    return value;
}

std::string WindowText(Display* display, Window window, const char* name) {
    Atom actualType = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string text;
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 64, False,
                           XInternAtom(display, "UTF8_STRING", False), &actualType, &format, &count, &after,
                           &data) == Success &&
        data && format == 8)
        text.assign(reinterpret_cast<const char*>(data), count);
    if (data) XFree(data);
    return text;
}

bool HasProperty(Display* display, Window window, const char* name) {
    Atom actualType = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool found =
        XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1, False, AnyPropertyType,
                           &actualType, &format, &count, &after, &data) == Success &&
        actualType != None;
    if (data) XFree(data);
    return found;
}

// The window manager named by _NET_SUPPORTING_WM_CHECK, if one runs: the check window points to
// itself (one left behind by a manager that ended does not exist or no longer does).
Window RunningManagerCheck(Display* display) {
    const Window check =
        WindowProperty(display, DefaultRootWindow(display), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
    if (check == 0) return 0;
    int (*previous)(Display*, XErrorEvent*) = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    const bool alive = WindowProperty(display, check, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW) == check;
    XSync(display, False);
    XSetErrorHandler(previous);
    return alive ? check : 0;
}

// Maps again every visible top-level window of ours that a running manager neither shows nor
// manages; true when there was one.
bool MapLostWindows() {
    Display* display = QtDisplay();
    if (!display || RunningManagerCheck(display) == 0) return false;
    bool lost = false;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (!window->isVisible() || !window->handle()) continue;
        const auto id = static_cast<Window>(window->winId());
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, id, &attributes)) continue;
        if (attributes.map_state == IsUnmapped && !HasProperty(display, id, "WM_STATE")) {
            XMapWindow(display, id);
            lost = true;
        }
    }
    XFlush(display);
    return lost;
}

// A starting manager may drop a map request for a while after it has announced itself, so a
// window found lost is looked at again a little later, a bounded number of times.
constexpr int RetryMilliseconds = 250;
constexpr int Retries = 40;
int retriesLeft = 0;
bool checkQueued = false;
// The manager that has had our windows since it came (0: none), and the window of ours that last
// had the keyboard focus. A manager that takes over a running display gives the focus to none of
// the windows it adopts; the one that had it asks for it again.
Window greetedManager = 0;
QPointer<QWindow> lastFocus;

void CheckForLostWindows() {
    checkQueued = false;
    if (MapLostWindows()) {
        if (retriesLeft-- > 0) {
            checkQueued = true;
            QTimer::singleShot(RetryMilliseconds, qGuiApp, &CheckForLostWindows);
        }
        return;
    }
    retriesLeft = Retries;
    Display* display = QtDisplay();
    const Window manager = display ? RunningManagerCheck(display) : 0;
    if (manager == greetedManager) return;
    greetedManager = manager;
    if (manager != 0 && lastFocus && lastFocus->isVisible()) lastFocus->requestActivate();
}

// Every change of a root window property (a manager announces itself, lists its clients, moves
// the focus) brings one check, out of the event's dispatch since the check talks to the server.
class TManagerWatch : public QAbstractNativeEventFilter {
public:
    explicit TManagerWatch(Display* display) : root_(DefaultRootWindow(display)) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, root_, &attributes))
            XSelectInput(display, root_, attributes.your_event_mask | PropertyChangeMask);
        retriesLeft = Retries;
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7F) != XCB_PROPERTY_NOTIFY) return false;
        if (static_cast<const xcb_property_notify_event_t*>(message)->window != root_) return false;
        if (!checkQueued) {
            checkQueued = true;
            QTimer::singleShot(0, qGuiApp, &CheckForLostWindows);
        }
        return false;
    }

private:
    Window root_;
};

} // namespace

void WatchForWindowManager() {
    static QPointer<QGuiApplication> watchedApplication;
    static std::unique_ptr<TManagerWatch> watch;
    Display* display = QtDisplay();
    if (!display || (watch && watchedApplication == qGuiApp)) return;
    watch = std::make_unique<TManagerWatch>(display);
    qGuiApp->installNativeEventFilter(watch.get());
    watchedApplication = qGuiApp;
    greetedManager = RunningManagerCheck(display);
    QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, qGuiApp, [](QWindow* window) {
        if (window) lastFocus = window;
    });
}

bool ManagedByOpenbox() {
    Display* display = QtDisplay();
    if (!display) return false;
    // The manager names itself on the window that _NET_SUPPORTING_WM_CHECK points to; a window
    // left behind by a manager that ended no longer points to itself.
    const Window check =
        WindowProperty(display, DefaultRootWindow(display), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
    if (check == 0) return false;
    int (*previous)(Display*, XErrorEvent*) = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    const bool alive = WindowProperty(display, check, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW) == check;
    const std::string name = alive ? WindowText(display, check, "_NET_WM_NAME") : std::string();
    XSync(display, False);
    XSetErrorHandler(previous);
    return name == "Openbox";
}

void TypeAsHelperWindow(std::uintptr_t window) {
    Display* display = QtDisplay();
    if (!display || window == 0) return;
    Atom types[] = {XInternAtom(display, "_NET_WM_WINDOW_TYPE_TOOLBAR", False),
                    XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False)};
    XChangeProperty(display, static_cast<Window>(window), XInternAtom(display, "_NET_WM_WINDOW_TYPE", False),
                    XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char*>(types), 2);
    XFlush(display);
}

} // namespace win
