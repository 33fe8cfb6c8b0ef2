// X11 properties read and written with Xlib on the display Qt opened. The Xlib headers come last:
// their macros (None, Bool, KeyPress ...) would clash with Qt's names.
#include "platform/win/X11Desktop.h"

#include <QGuiApplication>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstring>
#include <string>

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

} // namespace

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
