// Forms and the application: TForm (a top-level window with a Windows-sized frame around its client
// area), TScreen (the screen's size) and TApplication (the message loop, termination, the minimised
// state, activation, idle time, title and icon, and the one place where exceptions that escape a
// handler are shown).
#pragma once

#include "platform/vcl/Controls.h"
#include "platform/vcl/Icons.h"

#include <exception>
#include <functional>
#include <string>
#include <vector>

namespace vcl {

class TMainMenu;
class TApplicationEvents;

enum class TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum class TCloseAction { caNone, caHide, caFree, caMinimize };
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;

// The space a window frame takes on each side of the client area, in pixels. The numbers are
// those of a Windows frame at 96 dpi with visual styles: a sizeable frame is 8 pixels on each side
// (4 sizing border plus 4 padding) under a 22-pixel caption; a fixed frame 3 + 4; a tool window's
// caption 16 pixels. A form's Width and Height include the frame and its border width.
struct TFrameMetrics {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
};
TFrameMetrics FrameMetrics(TFormBorderStyle style, int borderWidth = 0);

class TForm : public TWinControl {
public:
    explicit TForm(TComponent* AOwner);
    ~TForm() override;

    TFormBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TFormBorderStyle style);
    int BorderWidth() const { return borderWidth_; }
    void SetBorderWidth(int width);
    TMainMenu* Menu() const { return menu_; }
    void SetMenu(TMainMenu* menu);

    int ClientWidth() const override;
    int ClientHeight() const override;
    void SetClientWidth(int width);
    void SetClientHeight(int height);

    void SetVisible(bool value) override;
    void SetText(const std::string& text) override;

    // Asks OnCloseQuery, then raises OnClose with the form's close action (caHide); unless the
    // handler answers caNone, closing the main form terminates the application and any other
    // form hides (caFree: destroyed later, caMinimize: minimised).
    void Close();

    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;

protected:
    void WndProc(TMessage& message) override;
    void UpdateWidgetGeometry() override;
    void Notification(TComponent* component, TOperation operation) override;

private:
    friend class TApplication;
    void ApplyWindowFlags();
    void ApplySizeLimits();
    void SyncFromWidget();
    void ShowWidget();

    TFormBorderStyle borderStyle_ = TFormBorderStyle::bsSizeable;
    int borderWidth_ = 0;
    TMainMenu* menu_ = nullptr;
    bool syncing_ = false;
};

class TScreen : public TObject {
public:
    // The primary screen's size in pixels.
    int Width() const;
    int Height() const;
};

using TIdleEvent = std::function<void(TObject* Sender, bool& Done)>;
using TExceptionEvent = std::function<void(TObject* Sender, const std::exception_ptr& E)>;

class TApplication : public TComponent, public win::TWindowTarget {
public:
    TApplication();
    ~TApplication() override;

    // Creates the Qt application object (the one whose notify shows escaping exceptions) from the
    // recorded command line; does nothing the second time.
    void Initialize();
    bool Initialized() const;
    // Destroys the forms and the Qt application object (tests and the end of the program).
    void Finalize();

    // Makes a form owned by the application; the first one made becomes the main form.
    TForm* CreateForm();
    TForm* MainForm() const { return mainForm_; }

    // Shows the main form (when ShowMainForm is on) and runs the message loop until Terminate.
    // A Terminate while no loop runs makes the next Run return at once.
    void Run();
    void Terminate();
    // True once the running loop was told to end (until the next Run).
    bool Terminated() const { return terminated_; }
    // Handles the messages that are waiting, then returns.
    void ProcessMessages();

    // Minimised: visible forms leave the screen and forms shown meanwhile stay off it (Visible
    // reads true). This is the application's own state, not a request to the window manager.
    void Minimize();
    // Leaves the minimised state: every visible form is shown normally, the main form activated.
    void Restore();
    bool Minimized() const { return minimized_; }
    // True from Initialize (a launched program is the active one) until the window system reports
    // that another program has the focus; then true again while one of our windows has it.
    bool Active() const;

    const std::string& Title() const;
    void SetTitle(const std::string& title);
    HICON Icon() const { return icon_; }
    void SetIcon(HICON icon);
    bool ShowMainForm() const { return showMainForm_; }
    void SetShowMainForm(bool value) { showMainForm_ = value; }
    bool ShowHint() const { return showHint_; }
    void SetShowHint(bool value) { showHint_ = value; }

    // The application's own window: WM_CLOSE sent to it closes the main form.
    win::HWND Handle() const { return handle_; }
    win::LRESULT HandleMessage(win::UINT msg, win::WPARAM wParam, win::LPARAM lParam) override;

    // Called with the exception being handled (inside a catch): OnException when set, otherwise
    // ShowException; EAbort is dropped silently.
    void HandleException(TObject* Sender);
    // Shows the message in an error box captioned with the title. A full stop is added when the
    // message is not empty and its last character sorts after '.'.
    void ShowException(const std::string& message);
    static std::string ExceptionText(const std::string& message);

    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TIdleEvent OnIdle;
    TExceptionEvent OnException;

private:
    friend class TForm;
    friend class TApplicationEvents;
    friend class TApplicationBridge;
    void DoIdle();
    void DoActivate(bool active);
    void Notification(TComponent* component, TOperation operation) override;

    win::HWND handle_ = win::NullHWND;
    TForm* mainForm_ = nullptr;
    std::vector<TApplicationEvents*> events_;
    std::string title_;
    bool titleSet_ = false;
    HICON icon_ = NullHICON;
    bool terminated_ = false;
    bool pendingTerminate_ = false;
    bool running_ = false;
    bool minimized_ = false;
    bool showMainForm_ = true;
    bool showHint_ = true;
    bool active_ = false;
    bool wasActive_ = false; // the state last told to OnActivate / OnDeactivate
    bool inIdle_ = false;
};

extern TApplication* Application;
extern TScreen* Screen;

} // namespace vcl
