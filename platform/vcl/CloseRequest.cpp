// The signal handler only writes a byte to a socket pair; the message loop reads it and sends the
// close there, where anything may run.
#include "platform/vcl/CloseRequest.h"

#include "platform/vcl/Forms.h"
#include "platform/vcl/QtSupport.h"
#include "platform/win/Handles.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace vcl {
namespace {

int gSignalPipe[2] = {-1, -1};
QPointer<QSocketNotifier> gNotifier;

void OnTerminate(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(gSignalPipe[0], &byte, 1);
}

} // namespace

void CloseOnTerminationSignal() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || gNotifier) return;
    if (gSignalPipe[0] < 0 && socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, gSignalPipe) != 0) return;
    gNotifier = new QSocketNotifier(gSignalPipe[1], QSocketNotifier::Read, app);
    QObject::connect(gNotifier, &QSocketNotifier::activated, app, [] {
        char byte = 0;
        [[maybe_unused]] const ssize_t got = read(gSignalPipe[1], &byte, 1);
        GuardedCall([] { win::SendMessage(Application->Handle(), win::WM_CLOSE); });
    });
    struct sigaction action {};
    action.sa_handler = &OnTerminate;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
}

} // namespace vcl
