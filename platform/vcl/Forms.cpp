// TForm, TScreen and TApplication over Qt. The application's Qt object is our own subclass of
// QApplication, so that an exception escaping any handler is caught in notify and shown there.
//
// Minimised and active are the toolkit's own states, so that the start-up never waits for
// something only a window manager or the user could give. While the application is minimised its
// forms stay off the screen (a visible form is not mapped; nothing asks the window manager to
// iconify it, which under a manager only the user could undo); Restore shows every visible form
// normally and activates the main form. The application is active from its launch, as a freshly
// started Windows program is the foreground one, until the window system reports that the focus
// went to another program; from then on it follows Qt's application state.
#include "platform/vcl/Forms.h"

#include "platform/vcl/AppEvnts.h"
#include "platform/vcl/CloseRequest.h"
#include "platform/vcl/ControlBridge.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/QtSupport.h"
#include "platform/win/Dialogs.h"
#include "platform/win/KeyRepeatGuard.h"
#include "platform/win/X11Desktop.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

namespace vcl {

TApplication* Application = new TApplication();
TScreen* Screen = new TScreen();

namespace {

std::vector<TForm*>& AllForms() {
    static std::vector<TForm*> forms;
    return forms;
}

// Exceptions of handlers that Qt called, waiting for the dispatch of their event to end.
std::exception_ptr pendingException;
int notifyDepth = 0;

void ShowPendingException() {
    std::exception_ptr error = std::exchange(pendingException, nullptr);
    try {
        std::rethrow_exception(error);
    } catch (...) {
        Application->HandleException(nullptr);
    }
}

// The one place where a failed handler is reported. Our handlers never let an exception unwind
// through Qt's frames (GuardedCall keeps it); what still arrives here is caught all the same.
class TQtApplication : public QApplication {
public:
    TQtApplication(int& argc, char** argv) : QApplication(argc, argv) {}

    bool notify(QObject* receiver, QEvent* event) override {
        bool result = true;
        ++notifyDepth;
        try {
            result = QApplication::notify(receiver, event);
        } catch (...) {
            event->accept();
            pendingException = std::current_exception();
        }
        --notifyDepth;
        if (pendingException) ShowPendingException();
        return result;
    }
};

// A form's window: Tab and Shift+Tab move the focus in the toolkit's tab order, and the control
// with the focus shows it from the start, not only once the keyboard has moved it: Qt's styles
// draw the cue only in a window marked so, and Qt clears the mark whenever the window activates.
class TFormWindow : public QWidget {
public:
    explicit TFormWindow(TForm* form) : QWidget(nullptr, Qt::Window), form_(form) {}

protected:
    bool event(QEvent* event) override {
        const bool handled = QWidget::event(event);
        if (event->type() == QEvent::WindowActivate) setAttribute(Qt::WA_KeyboardFocusChange);
        return handled;
    }
    bool focusNextPrevChild(bool next) override {
        auto* current = dynamic_cast<TWinControl*>(TWinControl::FromWidget(QApplication::focusWidget()));
        if (current == form_) current = nullptr;
        TWinControl* target = form_->FindNextControl(current, next, true);
        if (!target) return false;
        form_->SelectNext(current, next, true);
        return true;
    }

private:
    TForm* form_;
};

QWidget* OwnerWidget(win::HWND owner) {
    auto* control = dynamic_cast<TWinControl*>(win::FindWindowTarget(owner));
    return control ? control->Widget() : nullptr;
}

// The owner of the application's own boxes: the main form while the user can see it. A box owned
// by a minimised window would come up hidden with it.
win::HWND MainFormWindow() {
    TForm* form = Application->MainForm();
    if (!form || Application->Minimized()) return win::NullHWND;
    QWidget* widget = form->Widget();
    if (!widget || !widget->isVisible() || widget->isMinimized()) return win::NullHWND;
    return form->Handle();
}

} // namespace

bool GuardedCall(const std::function<void()>& handler) {
    try {
        handler();
        return true;
    } catch (...) {
        if (notifyDepth > 0 && dynamic_cast<TQtApplication*>(QCoreApplication::instance())) {
            if (!pendingException) pendingException = std::current_exception();
        } else {
            Application->HandleException(nullptr);
        }
        return false;
    }
}

// ---- Frame metrics ----------------------------------------------------------------------------

TFrameMetrics FrameMetrics(TFormBorderStyle style, int borderWidth) {
    constexpr int Caption = 22, ToolCaption = 16, SizingFrame = 8, FixedFrame = 7;
    TFrameMetrics frame;
    switch (style) {
    case TFormBorderStyle::bsNone:
        break;
    case TFormBorderStyle::bsSingle:
    case TFormBorderStyle::bsDialog:
        frame = {FixedFrame, FixedFrame + Caption, FixedFrame, FixedFrame};
        break;
    case TFormBorderStyle::bsSizeable:
        frame = {SizingFrame, SizingFrame + Caption, SizingFrame, SizingFrame};
        break;
    case TFormBorderStyle::bsToolWindow:
        frame = {FixedFrame, FixedFrame + ToolCaption, FixedFrame, FixedFrame};
        break;
    case TFormBorderStyle::bsSizeToolWin:
        frame = {SizingFrame, SizingFrame + ToolCaption, SizingFrame, SizingFrame};
        break;
    }
    borderWidth = std::max(borderWidth, 0);
    frame.Left += borderWidth;
    frame.Top += borderWidth;
    frame.Right += borderWidth;
    frame.Bottom += borderWidth;
    return frame;
}

// ---- TForm ------------------------------------------------------------------------------------

TForm::TForm(TComponent* AOwner) : TWinControl(AOwner) {
    auto* window = new TFormWindow(this);
    left_ = 0;
    top_ = 0;
    width_ = 320;
    height_ = 240;
    SetWidget(window);
    win::SetWindowLong(Handle(), win::GWL_STYLE,
                       win::WS_CAPTION | win::WS_SYSMENU | win::WS_THICKFRAME | win::WS_CLIPCHILDREN);
    SetColor(clBtnFace);
    ApplyWindowFlags();
    AllForms().push_back(this);
}

TForm::~TForm() {
    MarkDestroying();
    DestroyComponents();
    auto& forms = AllForms();
    forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
}

int TForm::ClientWidth() const {
    TFrameMetrics f = FrameMetrics(borderStyle_, borderWidth_);
    return std::max(0, Width() - f.Left - f.Right);
}

int TForm::ClientHeight() const {
    TFrameMetrics f = FrameMetrics(borderStyle_, borderWidth_);
    return std::max(0, Height() - f.Top - f.Bottom);
}

void TForm::SetClientWidth(int width) {
    TFrameMetrics f = FrameMetrics(borderStyle_, borderWidth_);
    SetWidth(width + f.Left + f.Right);
}

void TForm::SetClientHeight(int height) {
    TFrameMetrics f = FrameMetrics(borderStyle_, borderWidth_);
    SetHeight(height + f.Top + f.Bottom);
}

void TForm::SetBorderStyle(TFormBorderStyle style) {
    if (style == borderStyle_) return;
    borderStyle_ = style;
    ApplyWindowFlags();
    UpdateWidgetGeometry();
    ClientResized();
}

void TForm::SetBorderWidth(int width) {
    if (width == borderWidth_) return;
    borderWidth_ = width;
    UpdateWidgetGeometry();
    ClientResized();
}

void TForm::SetMenu(TMainMenu* menu) {
    if (menu_ == menu) return;
    if (menu_) menu_->RemoveFreeNotification(this);
    menu_ = menu;
    if (menu_) menu_->FreeNotification(this);
}

void TForm::Notification(TComponent* component, TOperation operation) {
    TWinControl::Notification(component, operation);
    if (operation == TOperation::opRemove && component == menu_) menu_ = nullptr;
}

void TForm::ApplyWindowFlags() {
    QWidget* window = Widget();
    if (!window) return;
    Qt::WindowFlags flags = Qt::Window;
    switch (borderStyle_) {
    case TFormBorderStyle::bsNone:
        flags |= Qt::FramelessWindowHint;
        break;
    case TFormBorderStyle::bsDialog:
        flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                Qt::WindowCloseButtonHint;
        break;
    case TFormBorderStyle::bsToolWindow:
    case TFormBorderStyle::bsSizeToolWin:
        flags = Qt::Tool;
        break;
    default:
        break;
    }
    bool shown = window->isVisible();
    window->setWindowFlags(flags);
    ApplySizeLimits();
    if (shown) ShowWidget();
}

void TForm::ApplySizeLimits() {
    QWidget* window = Widget();
    if (!window) return;
    TFrameMetrics f = FrameMetrics(borderStyle_, borderWidth_);
    int fw = f.Left + f.Right, fh = f.Top + f.Bottom;
    bool fixed = borderStyle_ == TFormBorderStyle::bsNone || borderStyle_ == TFormBorderStyle::bsSingle ||
                 borderStyle_ == TFormBorderStyle::bsDialog || borderStyle_ == TFormBorderStyle::bsToolWindow;
    if (fixed) {
        window->setFixedSize(ClientWidth(), ClientHeight());
        return;
    }
    const TSizeConstraints& c = constraints_;
    int minW = c.MinWidth() > 0 ? std::max(0, c.MinWidth() - fw) : 0;
    int minH = c.MinHeight() > 0 ? std::max(0, c.MinHeight() - fh) : 0;
    int maxW = c.MaxWidth() > 0 ? std::max(minW, c.MaxWidth() - fw) : QWIDGETSIZE_MAX;
    int maxH = c.MaxHeight() > 0 ? std::max(minH, c.MaxHeight() - fh) : QWIDGETSIZE_MAX;
    window->setMinimumSize(minW, minH);
    window->setMaximumSize(maxW, maxH);
}

void TForm::UpdateWidgetGeometry() {
    QWidget* window = Widget();
    if (!window) return;
    TFrameMetrics f = FrameMetrics(borderStyle_, borderWidth_);
    syncing_ = true;
    ApplySizeLimits();
    window->setGeometry(Left() + f.Left, Top() + f.Top, ClientWidth(), ClientHeight());
    syncing_ = false;
}

// The window system moved or resized the window (the user, or the window manager).
void TForm::SyncFromWidget() {
    QWidget* window = Widget();
    if (!window || syncing_ || window->isMinimized()) return;
    TFrameMetrics f = FrameMetrics(borderStyle_, borderWidth_);
    QRect geometry = window->geometry();
    int width = geometry.width() + f.Left + f.Right, height = geometry.height() + f.Top + f.Bottom;
    if (window->isVisible()) {
        left_ = geometry.x() - f.Left;
        top_ = geometry.y() - f.Top;
    }
    if (width == width_ && height == height_) return;
    int allowedW = width, allowedH = height;
    bool resize = CanResize(allowedW, allowedH);
    if (!resize) {
        allowedW = width_;
        allowedH = height_;
    }
    constraints_.Apply(allowedW, allowedH);
    width_ = allowedW;
    height_ = allowedH;
    if (allowedW != width || allowedH != height) UpdateWidgetGeometry();
    ClientResized();
}

void TForm::SetVisible(bool value) {
    if (value == visible_) {
        if (value) ShowWidget();
        return;
    }
    visible_ = value;
    if (value)
        ShowWidget();
    else if (QWidget* window = Widget())
        window->hide();
}

void TForm::ShowWidget() {
    QWidget* window = Widget();
    if (!window) return;
    if (Application && Application->Minimized()) {
        // Kept off the screen until Restore: no native window is mapped, nothing is painted.
        window->hide();
        return;
    }
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    // Showing a window normally also makes it the active one, as on Windows.
    window->activateWindow();
}

void TForm::SetText(const std::string& text) {
    TWinControl::SetText(text);
}

void TForm::Close() {
    bool canClose = true;
    if (OnCloseQuery) OnCloseQuery(this, canClose);
    if (!canClose) return;
    TCloseAction action = TCloseAction::caHide;
    if (OnClose) OnClose(this, action);
    if (action == TCloseAction::caNone) return;
    if (Application && Application->MainForm() == this) {
        Application->Terminate();
        return;
    }
    switch (action) {
    case TCloseAction::caMinimize:
        if (QWidget* window = Widget()) window->showMinimized();
        break;
    case TCloseAction::caFree:
        Hide();
        // Destroyed once the handler that closed it has returned.
        QTimer::singleShot(0, Widget(), [this] { delete this; });
        break;
    default:
        Hide();
        break;
    }
}

void TForm::WndProc(TMessage& message) {
    switch (message.Msg) {
    case win::WM_CLOSE:
        Close();
        break;
    case win::WM_SIZE:
    case win::WM_MOVE:
        SyncFromWidget();
        TWinControl::WndProc(message);
        break;
    default:
        TWinControl::WndProc(message);
        break;
    }
}

// ---- TScreen ----------------------------------------------------------------------------------

int TScreen::Width() const {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().width() : 0;
}

int TScreen::Height() const {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().height() : 0;
}

// ---- TApplication -----------------------------------------------------------------------------

TApplication::TApplication() : TComponent(nullptr) {
    handle_ = win::AllocateHandle(this, win::WS_POPUP);
}

TApplication::~TApplication() {
    MarkDestroying();
    DestroyComponents();
    win::ReleaseHandle(handle_);
}

bool TApplication::Initialized() const {
    return QCoreApplication::instance() != nullptr;
}

void TApplication::Initialize() {
    if (QCoreApplication::instance()) return;
    static std::string programName = Title();
    static char* argv[] = {programName.data(), nullptr};
    static int argc = 1;
    auto* app = new TQtApplication(argc, argv);
    app->setQuitOnLastWindowClosed(false);
    QObject::connect(app, &QGuiApplication::applicationStateChanged, app,
                     [this](Qt::ApplicationState state) { DoActivate(state == Qt::ApplicationActive); });
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, app,
                     [this] { DoIdle(); });
    win::InstallKeyRepeatGuard();
    win::WatchForWindowManager();
    CloseOnTerminationSignal();
    win::SetDialogOwnerResolver(&OwnerWidget);
    win::SetApplicationWindowProvider(&MainFormWindow);
    if (icon_ != NullHICON) QApplication::setWindowIcon(IconFromHandle(icon_));
    // Launched: active until the window system says otherwise. Nothing has been told yet, so the
    // first activation the window system reports raises OnActivate.
    active_ = true;
    wasActive_ = false;
}

void TApplication::Finalize() {
    DestroyComponents();
    win::SetDialogOwnerResolver(nullptr);
    win::SetApplicationWindowProvider(nullptr);
    delete QCoreApplication::instance();
    terminated_ = false;
    pendingTerminate_ = false;
    running_ = false;
    minimized_ = false;
    active_ = false;
    wasActive_ = false;
}

TForm* TApplication::CreateForm() {
    auto* form = new TForm(this);
    if (!mainForm_) mainForm_ = form;
    return form;
}

void TApplication::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    if (operation == TOperation::opRemove && component == mainForm_) mainForm_ = nullptr;
}

void TApplication::Run() {
    Initialize();
    if (mainForm_ && showMainForm_) mainForm_->SetVisible(true);
    // A termination asked for while no loop ran ends this one before it starts.
    terminated_ = pendingTerminate_;
    pendingTerminate_ = false;
    if (terminated_) return;
    running_ = true;
    QApplication::exec();
    running_ = false;
}

void TApplication::Terminate() {
    terminated_ = true;
    if (running_)
        QCoreApplication::exit(0);
    else
        pendingTerminate_ = true;
}

void TApplication::ProcessMessages() {
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

void TApplication::Minimize() {
    minimized_ = true;
    for (TForm* form : AllForms())
        if (form->Visible()) form->ShowWidget();
}

void TApplication::Restore() {
    minimized_ = false;
    for (TForm* form : AllForms())
        if (form->Visible()) form->ShowWidget();
    if (mainForm_ && mainForm_->Visible())
        if (QWidget* window = mainForm_->Widget()) window->activateWindow();
}

bool TApplication::Active() const {
    return QCoreApplication::instance() && active_;
}

const std::string& TApplication::Title() const {
    if (!titleSet_ && title_.empty()) {
        std::error_code error;
        auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
        auto* self = const_cast<TApplication*>(this);
        self->title_ = error ? std::string("Application") : exe.stem().string();
    }
    return title_;
}

void TApplication::SetTitle(const std::string& title) {
    title_ = title;
    titleSet_ = true;
}

void TApplication::SetIcon(HICON icon) {
    icon_ = icon;
    if (QCoreApplication::instance()) QApplication::setWindowIcon(IconFromHandle(icon));
}

win::LRESULT TApplication::HandleMessage(win::UINT msg, win::WPARAM, win::LPARAM) {
    if (msg == win::WM_CLOSE && mainForm_) mainForm_->Close();
    return 0;
}

void TApplication::HandleException(TObject* Sender) {
    std::exception_ptr error = std::current_exception();
    if (!error) return;
    std::string message;
    try {
        std::rethrow_exception(error);
    } catch (const EAbort&) {
        return;
    } catch (const std::exception& e) {
        message = e.what();
    } catch (...) {
        message = "Unknown exception";
    }
    if (OnException) {
        OnException(Sender, error);
        return;
    }
    ShowException(message);
}

std::string TApplication::ExceptionText(const std::string& message) {
    std::string text = message;
    if (!text.empty() && static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.'))
        text += '.';
    return text;
}

void TApplication::ShowException(const std::string& message) {
    win::HWND owner = mainForm_ && mainForm_->Visible() ? mainForm_->Handle() : win::NullHWND;
    win::MessageBox(owner, ExceptionText(message), Title(), win::MB_OK | win::MB_ICONERROR);
}

void TApplication::DoIdle() {
    if (inIdle_) return;
    inIdle_ = true;
    bool done = true;
    try {
        if (OnIdle) OnIdle(this, done);
        std::vector<TApplicationEvents*> listeners = events_;
        for (TApplicationEvents* listener : listeners)
            if (std::find(events_.begin(), events_.end(), listener) != events_.end() && listener->OnIdle)
                listener->OnIdle(listener, done);
    } catch (...) {
        HandleException(this);
    }
    inIdle_ = false;
    // Not done: come back without waiting for the next message.
    if (!done) QTimer::singleShot(0, QCoreApplication::instance(), [] {});
}

void TApplication::DoActivate(bool active) {
    active_ = active;
    if (active == wasActive_) return;
    wasActive_ = active;
    try {
        TNotifyEvent TApplicationEvents::*event =
            active ? &TApplicationEvents::OnActivate : &TApplicationEvents::OnDeactivate;
        TNotifyEvent& own = active ? OnActivate : OnDeactivate;
        if (own) own(this);
        std::vector<TApplicationEvents*> listeners = events_;
        for (TApplicationEvents* listener : listeners)
            if (std::find(events_.begin(), events_.end(), listener) != events_.end() && listener->*event)
                (listener->*event)(listener);
    } catch (...) {
        HandleException(this);
    }
}

// ---- TApplicationEvents -----------------------------------------------------------------------

TApplicationEvents::TApplicationEvents(TComponent* AOwner) : TComponent(AOwner) {
    Application->events_.push_back(this);
}

TApplicationEvents::~TApplicationEvents() {
    auto& list = Application->events_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

} // namespace vcl
