// The application object: exceptions escaping a handler are shown once and the loop goes on; idle
// and activation notifications; the minimised state; closing through the application's window.
#include "tests/vcl/TestSupport.h"

#include "platform/vcl/AppEvnts.h"
#include "platform/vcl/Menus.h"
#include "platform/win/Messages.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

using namespace vcl;

namespace {

TEST(ExceptionDisplay, MessageGetsAFullStopOnlyAfterCharactersAboveIt) {
    struct Case {
        std::string message, shown;
    };
    const Case cases[] = {
        {"abc", "abc."},  {"abc.", "abc."}, {"abc,", "abc,"}, {"abc)", "abc)"},
        {"abc ", "abc "}, {"", ""},         {"a/", "a/."},    {"\xC0\xE1\xE2", "\xC0\xE1\xE2."}, // Cyrillic
    };
    for (const Case& c : cases)
        EXPECT_EQ(TApplication::ExceptionText(c.message), c.shown) << c.message;
}

TEST(ExceptionDisplay, ExceptionFromAHandlerInTheLoopIsShownAndTheLoopGoesOn) {
    kvtest::TBoxRecorder boxes;
    TForm form(nullptr);
    auto* edit = new kvtest::TTestEdit(&form);
    edit->SetParent(&form);
    edit->SetBounds(0, 0, 100, 20);
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.Widget()));
    Application->SetTitle("Kv Tests");
    int clicks = 0;
    edit->OnClick = [&](TObject*) {
        ++clicks;
        if (clicks == 1) throw std::runtime_error("first click failed");
        if (clicks == 2) Abort();
    };
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(edit->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(clicks, 3) << "every click after a failure is still handled";
    ASSERT_EQ(boxes.Boxes.size(), 1u) << "the silent abort shows nothing";
    EXPECT_EQ(boxes.Boxes[0].Text, "first click failed.");
    EXPECT_EQ(boxes.Boxes[0].Caption, "Kv Tests");
    EXPECT_EQ(boxes.Boxes[0].Flags, win::MB_OK | win::MB_ICONERROR);

    // The same from the message loop itself: a timer's handler throws, the next timer still runs.
    bool later = false;
    QTimer::singleShot(0, [] { throw std::logic_error("from the loop"); });
    QTimer::singleShot(10, [&] { later = true; });
    EXPECT_TRUE(kvtest::WaitFor([&] { return later; }));
    ASSERT_EQ(boxes.Boxes.size(), 2u);
    EXPECT_EQ(boxes.Boxes[1].Text, "from the loop.");
}

TEST(ExceptionDisplay, OnExceptionReplacesTheBox) {
    kvtest::TBoxRecorder boxes;
    std::string seen;
    Application->OnException = [&](TObject*, const std::exception_ptr& e) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& x) {
            seen = x.what();
        }
    };
    bool done = false;
    QTimer::singleShot(0, [&] {
        done = true;
        throw std::runtime_error("handled elsewhere");
    });
    EXPECT_TRUE(kvtest::WaitFor([&] { return done; }));
    kvtest::Pump();
    Application->OnException = nullptr;
    EXPECT_EQ(seen, "handled elsewhere");
    EXPECT_TRUE(boxes.Boxes.empty());
}

TEST(ApplicationEvents, IdleComesWhenTheLoopWaitsAndAgainWhenNotDone) {
    auto owner = std::make_unique<TComponent>(nullptr);
    auto* events = new TApplicationEvents(owner.get());
    int calls = 0;
    bool busy = true;
    events->OnIdle = [&](TObject* sender, bool& done) {
        EXPECT_EQ(sender, events);
        EXPECT_TRUE(done) << "Done starts true";
        ++calls;
        done = !busy;
    };
    // With nothing else to do, a loop comes back to idle at once only while Done is false.
    kvtest::Pump(60);
    EXPECT_GT(calls, 20);
    busy = false;
    kvtest::Pump(10);
    calls = 0;
    kvtest::Pump(60);
    EXPECT_GE(calls, 1);
    EXPECT_LE(calls, 3);
    events->OnIdle = [&](TObject*, bool&) { throw std::runtime_error("idle failed"); };
    {
        kvtest::TBoxRecorder boxes;
        EXPECT_TRUE(kvtest::WaitFor([&] { return !boxes.Boxes.empty(); }, 2000));
        events->OnIdle = nullptr;
        EXPECT_EQ(boxes.Boxes[0].Text, "idle failed.");
    }
    owner.reset();
    kvtest::Pump(); // no idle reaches the destroyed component
}

TEST(ApplicationEvents, ActivationFollowsTheFocusWindow) {
    auto owner = std::make_unique<TComponent>(nullptr);
    auto* events = new TApplicationEvents(owner.get());
    std::vector<std::string> seen;
    events->OnActivate = [&](TObject*) { seen.push_back("activate"); };
    events->OnDeactivate = [&](TObject*) { seen.push_back("deactivate"); };
    TForm form(nullptr);
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.Widget()));
    EXPECT_TRUE(Application->Active());
    kvtest::FocusLeavesApplication();
    ASSERT_TRUE(kvtest::WaitFor([] { return !Application->Active(); }));
    kvtest::FocusReturnsTo(form.Widget());
    ASSERT_TRUE(kvtest::WaitFor([] { return Application->Active(); }));
    // Whatever the state before the test, every change was told once, in order.
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[seen.size() - 2], "deactivate");
    EXPECT_EQ(seen.back(), "activate");
    form.Hide();
}

// Minimised is the toolkit's own state: a form shown meanwhile stays off the screen (nothing is
// mapped, so no window manager is asked to iconify it and nothing is painted); the restore shows
// and paints it in the normal state.
TEST(ApplicationState, MinimisedFormsStayOffTheScreenUntilRestore) {
    int paints = 0; // outlives the form and the window procedure that counts into it
    TForm form(nullptr);
    auto* edit = new kvtest::TTestEdit(&form);
    edit->SetParent(&form);
    edit->SetBounds(0, 0, 100, 20);
    edit->WindowProc = [&paints, saved = edit->WindowProc](TMessage& m) {
        if (m.Msg == win::WM_PAINT) ++paints;
        saved(m);
    };
    Application->Minimize();
    form.Show();
    EXPECT_TRUE(form.Visible());
    EXPECT_FALSE(form.Widget()->isVisible());
    EXPECT_FALSE(form.Widget()->windowState() & Qt::WindowMinimized) << "no iconic state is asked for";
    kvtest::Pump(50);
    EXPECT_EQ(paints, 0);
    Application->Restore();
    EXPECT_FALSE(Application->Minimized());
    EXPECT_TRUE(form.Widget()->isVisible());
    EXPECT_FALSE(form.Widget()->isMinimized());
    EXPECT_TRUE(kvtest::WaitFor([&] { return paints > 0; }));
    // A form that is on the screen leaves it when the application is minimised again.
    Application->Minimize();
    EXPECT_FALSE(form.Widget()->isVisible());
    EXPECT_TRUE(form.Visible());
    Application->Restore();
    EXPECT_TRUE(form.Widget()->isVisible());
    form.Hide();
}

// The application's own boxes (a script's MsgBox) belong to the main form while the user sees it.
TEST(ApplicationState, TheApplicationWindowIsTheMainFormWhileItIsShown) {
    EXPECT_EQ(win::ApplicationWindow(), win::NullHWND) << "no main form";
    TForm* main = Application->CreateForm();
    EXPECT_EQ(win::ApplicationWindow(), win::NullHWND) << "not shown yet";
    main->Show();
    EXPECT_EQ(win::ApplicationWindow(), main->Handle());
    Application->Minimize();
    EXPECT_EQ(win::ApplicationWindow(), win::NullHWND) << "a box owned by a minimised window hides with it";
    Application->Restore();
    EXPECT_EQ(win::ApplicationWindow(), main->Handle());
    main->Hide();
    EXPECT_EQ(win::ApplicationWindow(), win::NullHWND);
    delete main;
}

// The main form's close ends the loop; WM_CLOSE sent to the application's window closes it.
TEST(ApplicationState, CloseThroughTheApplicationWindowTerminatesTheLoop) {
    TForm* main = Application->CreateForm();
    ASSERT_EQ(Application->MainForm(), main);
    auto* menu = new TMainMenu(main);
    main->SetMenu(menu);
    delete menu;
    EXPECT_EQ(main->Menu(), nullptr) << "the form forgets a destroyed menu";

    std::vector<std::string> order;
    main->OnCloseQuery = [&](TObject*, bool& canClose) {
        order.push_back("query");
        canClose = order.size() > 1;
    };
    main->OnClose = [&](TObject*, TCloseAction& action) {
        order.push_back("close");
        EXPECT_EQ(action, TCloseAction::caHide);
    };
    QTimer::singleShot(0, [] { win::SendMessage(Application->Handle(), win::WM_CLOSE); });
    QTimer::singleShot(20, [] { win::SendMessage(Application->Handle(), win::WM_CLOSE); });
    QTimer::singleShot(3000, [] { QCoreApplication::exit(1); }); // a safety net only
    Application->Run();
    EXPECT_TRUE(Application->Terminated());
    EXPECT_EQ(order, (std::vector<std::string>{"query", "query", "close"}));
    delete main;
    EXPECT_EQ(Application->MainForm(), nullptr);
}

TEST(Components, OwnerDestroysItsComponentsLastFirst) {
    std::vector<std::string> destroyed;
    struct TProbe : TComponent {
        TProbe(TComponent* owner, std::string name, std::vector<std::string>& log)
            : TComponent(owner), log(log) {
            SetName(std::move(name));
        }
        ~TProbe() override { log.push_back(Name()); }
        std::vector<std::string>& log;
    };
    auto owner = std::make_unique<TComponent>(nullptr);
    new TProbe(owner.get(), "a", destroyed);
    auto* b = new TProbe(owner.get(), "b", destroyed);
    new TProbe(owner.get(), "c", destroyed);
    EXPECT_EQ(owner->FindComponent("B"), b);
    delete b;
    EXPECT_EQ(owner->ComponentCount(), 2) << "a destroyed component leaves its owner";
    owner.reset();
    EXPECT_EQ(destroyed, (std::vector<std::string>{"b", "c", "a"}));
}

TEST(Components, ParentDestroysItsChildControls) {
    auto form = std::make_unique<TForm>(nullptr);
    auto* panel = new kvtest::TTestPanel(nullptr); // owned by nobody
    panel->SetParent(form.get());
    auto* inner = new kvtest::TTestEdit(form.get()); // owned by the form, parented to the panel
    inner->SetParent(panel);
    EXPECT_EQ(form->ControlCount(), 1);
    EXPECT_EQ(panel->ControlCount(), 1);
    form.reset(); // must neither leak nor destroy anything twice
}

} // namespace
