// The test main and the helpers of TestSupport.h.
#include "tests/vcl/TestSupport.h"
#include "tests/support/QtEnvironment.h"
#include "tests/support/QtWarnings.h"

#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

// Qt's window-system interface is not among the installed headers; its entry points are exported.
// The tests use them to play the window system's part in focus changes between programs.
class QWindowSystemInterface {
public:
    struct AsynchronousDelivery {};
    template <typename Delivery> static void handleWindowActivated(QWindow* window, Qt::FocusReason reason);
    template <typename Delivery>
    static void handleApplicationStateChanged(Qt::ApplicationState state, bool forcePropagate);
};

namespace kvtest {

// The focus window and the application state are told separately: a window that keeps Qt's focus
// while another program is in front still leaves the application inactive. The state change is
// told even when Qt's own state reads inactive already (a program that never had the focus), as
// a window system tells a program that another one took the focus.
void FocusLeavesApplication() {
    using Interface = QWindowSystemInterface;
    Interface::handleWindowActivated<Interface::AsynchronousDelivery>(nullptr, Qt::ActiveWindowFocusReason);
    Interface::handleApplicationStateChanged<Interface::AsynchronousDelivery>(Qt::ApplicationInactive, true);
}

void FocusReturnsTo(QWidget* window) {
    using Interface = QWindowSystemInterface;
    Interface::handleWindowActivated<Interface::AsynchronousDelivery>(window->windowHandle(),
                                                                      Qt::ActiveWindowFocusReason);
    Interface::handleApplicationStateChanged<Interface::AsynchronousDelivery>(Qt::ApplicationActive, false);
}

TTestEdit::TTestEdit(vcl::TComponent* owner) : vcl::TWinControl(owner) {
    SetWidget(new QLineEdit());
}

QLineEdit* TTestEdit::Edit() const {
    return static_cast<QLineEdit*>(Widget());
}

std::string TTestEdit::Text() const {
    return Edit()->text().toStdString();
}

void TTestEdit::SetText(const std::string& text) {
    Edit()->setText(QString::fromStdString(text));
}

TTestPanel::TTestPanel(vcl::TComponent* owner) : vcl::TWinControl(owner) {
    auto* widget = new QWidget();
    widget->setFocusPolicy(Qt::StrongFocus);
    SetWidget(widget);
}

// A real event loop, so that the loop waits (and idle time comes) as in the program.
bool WaitFor(const std::function<bool()>& condition, int milliseconds) {
    if (condition()) return true;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (condition()) loop.quit();
    });
    poll.start(5);
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
    return condition();
}

void Pump(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

TBoxRecorder::TBoxRecorder() {
    previous_ = win::SetMessageBoxHandler(
        [this](win::HWND, std::string_view text, std::string_view caption, unsigned flags) {
            Boxes.push_back({std::string(text), std::string(caption), flags});
            return win::IDOK;
        });
}

TBoxRecorder::~TBoxRecorder() {
    win::SetMessageBoxHandler(previous_);
}

int RunAllTests(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    static std::string configFile;
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (!platform || std::string(platform) == "offscreen") {
        // One screen of 1366 x 768 pixels, windows without frame margins. Qt's offscreen platform
        // aborts the process when the file it reads is empty or half written, so each process
        // writes a file of its own that no other can touch: test processes run side by side, and
        // a name made from the process id alone may be taken by a process that shares /tmp from
        // another pid namespace.
        std::string config = testing::TempDir() + "kv_offscreen_screen_XXXXXX.json";
        const int fd = mkstemps(config.data(), 5);
        const std::string json = R"({"windowFrameMargins": false, "screens": [{"name": "kv", "x": 0, "y": 0,
            "width": 1366, "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";
        const bool written = fd >= 0 &&
                             write(fd, json.data(), json.size()) == static_cast<ssize_t>(json.size()) &&
                             close(fd) == 0;
        if (!written) {
            std::perror(("cannot write the offscreen screen configuration " + config).c_str());
            if (fd >= 0) std::remove(config.c_str());
            return 2;
        }
        configFile = config;
        // Removed however the process ends (a death test's child ends through exit()).
        std::atexit([] { std::remove(configFile.c_str()); });
        std::string value = "offscreen:configfile=" + config;
        setenv("QT_QPA_PLATFORM", value.c_str(), 1);
    }
    PrepareQtEnvironment();
    InstallQtWarningCheck();
    vcl::Application->Initialize();
    int result = RUN_ALL_TESTS();
    vcl::Application->Finalize();
    return result;
}

} // namespace kvtest
