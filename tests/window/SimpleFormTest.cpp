// The form element: the window's properties after Init, the first-idle start-up and its order,
// waiting for activation, and both roads of the close.
#include "elements/window/kvSimpleForm.h"
#include "tests/window/ElementSupport.h"

#include "core/Lifecycle.h"
#include "platform/vcl/Menus.h"

#include <QApplication>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

using namespace vcl;
using kvtest::TTestElement;

namespace {

class SimpleFormTest : public testing::Test {
protected:
    void SetUp() override {
        CreateElementRegistry();
        ElementRegistry->Clear();
        CloseCount = 0;
    }
    void TearDown() override {
        DisableDispatch();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            delete *it;
        delete form;
        ElementRegistry->Clear();
    }
    // The form with the scheme's settings, initialised, and two child elements.
    void Build(bool visible = true) {
        form = new TKVSimpleForm();
        form->Width = 855;
        form->Height = 432;
        form->Caption = "VBScriptVCL v1.0";
        form->BorderStyle = 2;
        form->MinWidth = 800;
        form->MinHeight = 300;
        form->FormColor = clBtnFace;
        form->FormDoubleBuffered = true;
        form->Font = MakeFontRec("MS Sans Serif", 8, 0, 0, 1);
        form->Visible = visible;
        form->Enabled = true;
        form->Init();
        for (const char* name : {"Edit1", "Edit2"}) {
            auto* e = new TTestElement(form->FormWindow, name);
            e->Width = 100;
            e->Height = 20;
            e->Visible = e->Enabled = true;
            e->Init();
            children.push_back(e);
        }
    }
    void RecordLifecycle() {
        TWinVCL* all[] = {form, children[0], children[1]};
        const char* names[] = {"form.", "e1.", "e2."};
        for (int i = 0; i < 3; ++i) {
            all[i]->onAppStart = recorder.Link(std::string(names[i]) + "onAppStart");
            all[i]->onAppClose = recorder.Link(std::string(names[i]) + "onAppClose");
            std::string place = std::string("place:") + names[i];
            all[i]->PlaceEntry = [this, place] { Note(place); };
        }
        form->onStart = recorder.Link("form.onStart");
        form->onActivate = recorder.Link("form.onActivate");
        form->onClose = recorder.Link("form.onClose");
    }
    void Note(const std::string& entry) {
        recorder.Log.push_back(entry);
        if (recorder.OnRecord) recorder.OnRecord(entry);
    }
    // Runs the form; once started, the window is closed as the window manager would close it.
    void RunUntilStartedThenClose() {
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [this] {
            if (form->Started) form->FormWindow->Widget()->close();
        });
        closer.start(10);
        QTimer::singleShot(5000, [] { QCoreApplication::exit(1); }); // a safety net only
        form->Run();
    }
    std::vector<std::string> Without(const std::string& prefix) const {
        std::vector<std::string> result;
        for (const std::string& entry : recorder.Log)
            if (entry.rfind(prefix, 0) != 0) result.push_back(entry);
        return result;
    }

    TKVSimpleForm* form = nullptr;
    std::vector<TTestElement*> children;
    kvtest::TRecorder recorder;
};

TEST_F(SimpleFormTest, InitAppliesTheWindowsOwnPropertiesAndCentresIt) {
    Build();
    TForm* window = form->FormWindow;
    EXPECT_EQ(window, Application->MainForm());
    EXPECT_EQ(Screen->Width(), 1366);
    EXPECT_EQ(window->Left(), 255);
    EXPECT_EQ(window->Top(), 168);
    EXPECT_EQ(window->ClientWidth(), 839);
    EXPECT_EQ(window->ClientHeight(), 394);
    EXPECT_EQ(window->Widget()->geometry(), QRect(263, 198, 839, 394));
    EXPECT_EQ(window->Widget()->windowTitle(), "VBScriptVCL v1.0");
    EXPECT_EQ(window->Name(), "Form0");
    EXPECT_EQ(window->BorderStyle(), TFormBorderStyle::bsSizeable);
    EXPECT_EQ(window->Constraints().MinWidth(), 800);
    EXPECT_EQ(window->Color(), clBtnFace);
    EXPECT_FALSE(window->DoubleBuffered()) << "the base's DoubleBuffered replaces FormDoubleBuffered";
    ASSERT_NE(window->Menu(), nullptr);
    EXPECT_EQ(window->Menu()->Name(), "MainMenu1");
    EXPECT_TRUE(window->Menu()->AutoMerge());
    EXPECT_TRUE(window->TabStop());
    EXPECT_FALSE(window->Visible());
    EXPECT_FALSE(window->Widget()->isVisible());
    EXPECT_FALSE(window->Widget()->testAttribute(Qt::WA_WState_Created))
        << "no native window before the start-up";
    EXPECT_TRUE(form->SavedVisible);
    EXPECT_FALSE(form->Visible);
    ASSERT_EQ(ElementRegistry->Count(), 3);
    EXPECT_EQ((*ElementRegistry)[0].Name, "Form0");
    EXPECT_EQ((*ElementRegistry)[0].Element, form);
    EXPECT_EQ(children[0]->WindowControl->Parent(), window);
}

TEST_F(SimpleFormTest, FirstIdlePlacesStartsRestoresAndShowsInOrder) {
    Build();
    RecordLifecycle();
    form->CloseSource = recorder.Answer(1); // lets Run return after the test's close
    std::vector<std::string> states;
    recorder.OnRecord = [&](const std::string& entry) {
        if (entry.rfind("form.onActivate", 0) == 0) return;
        states.push_back(entry + (Application->Minimized() ? " minimised" : " restored") +
                         (form->FormWindow->Widget()->isVisible() ? " shown" : " hidden"));
    };
    RunUntilStartedThenClose();
    EXPECT_EQ(states,
              (std::vector<std::string>{
                  "place:form. minimised hidden", "place:e1. minimised hidden", "place:e2. minimised hidden",
                  "form.onAppStart=null minimised hidden", "e1.onAppStart=null minimised hidden",
                  "e2.onAppStart=null minimised hidden", "form.onStart=null restored shown"}));
    EXPECT_TRUE(form->Started);
    EXPECT_TRUE(form->FormWindow->Visible());
}

// A launched program counts as the active one, so nothing in the start-up waits for the window
// system: in a fresh process, where no window has had the focus, the first idle places and starts
// every element while nothing is on the screen, then shows the window in the normal state.
TEST_F(SimpleFormTest, AFreshLaunchStartsAtTheFirstIdleWithoutTheFocus) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto launch = [this] {
        Build();
        RecordLifecycle();
        recorder.OnRecord = [this](const std::string& entry) {
            QWidget* window = form->FormWindow->Widget();
            if (entry == "place:form.")
                std::fprintf(stderr, "placed: focus window %s, qt %s, window %s\n",
                             QGuiApplication::focusWindow() ? "set" : "none",
                             QGuiApplication::applicationState() == Qt::ApplicationActive ? "active"
                                                                                          : "inactive",
                             window->isVisible() ? "shown" : "hidden");
            if (entry == "form.onStart=null")
                std::fprintf(stderr, "started: window %s %s\n", window->isVisible() ? "shown" : "hidden",
                             window->isMinimized() ? "minimised" : "normal");
        };
        RunUntilStartedThenClose();
        std::exit(3);
    };
    EXPECT_EXIT(launch(), testing::ExitedWithCode(0),
                "placed: focus window none, qt inactive, window hidden\nstarted: window shown normal\n");
}

// Another program takes the focus before the first idle (the window system says so) and keeps it:
// the start-up waits until the application is active again, and onActivate comes before it.
TEST_F(SimpleFormTest, StartWaitsWhileAnotherProgramHasTheFocus) {
    // Told before the form listens for idle time: any event loop may bring the start-up.
    kvtest::FocusLeavesApplication();
    ASSERT_TRUE(kvtest::WaitFor([] { return !Application->Active(); }));
    Build();
    RecordLifecycle();
    form->CloseSource = recorder.Answer(1);
    // Whenever our window gets the focus, the window system takes it away again, until the test
    // lets it stay.
    bool keepAway = true;
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, form->FormWindow->Widget(),
                     [&](Qt::ApplicationState state) {
                         if (state == Qt::ApplicationActive && keepAway) kvtest::FocusLeavesApplication();
                     });
    QTimer::singleShot(150, [&] {
        Note(form->Started ? "check: started" : "check: waiting");
        keepAway = false;
        kvtest::FocusReturnsTo(form->FormWindow->Widget());
    });
    RunUntilStartedThenClose();
    auto log = recorder.Log;
    auto check = std::find(log.begin(), log.end(), "check: waiting");
    ASSERT_NE(check, log.end()) << "started while another program had the focus";
    auto firstStart = std::find(log.begin(), log.end(), "form.onAppStart=null");
    ASSERT_NE(firstStart, log.end());
    EXPECT_NE(std::find(check, firstStart, "form.onActivate=null"), firstStart)
        << "onActivate comes between the wait and the start";
}

TEST_F(SimpleFormTest, AnInvisibleFormIsShownAllTheSame) {
    Build(false);
    form->CloseSource = recorder.Answer(1);
    RunUntilStartedThenClose();
    EXPECT_TRUE(form->Started);
    EXPECT_TRUE(form->FormWindow->Visible());
    EXPECT_FALSE(form->Visible) << "only the property reads false again";
}

TEST_F(SimpleFormTest, NonZeroCloseSourceSkipsTheCloseRoadAndRunReturns) {
    Build();
    RecordLifecycle();
    form->CloseSource = recorder.Answer(7);
    RunUntilStartedThenClose();
    EXPECT_TRUE(Without("form.onActivate").back() == "form.onStart=null") << "no close events";
    EXPECT_EQ(CloseCount, 0);
    EXPECT_TRUE(DispatchEnabled());
    EXPECT_TRUE(Application->Terminated());
}

// The ordinary close: every element's onAppClose (the form first), onClose, dispatch off, and
// the program ends with exit code 0 inside the close handling, without returning from Run.
TEST_F(SimpleFormTest, CloseNotifiesEveryElementAndEndsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto closeRoad = [this] {
        Build();
        RecordLifecycle();
        recorder.OnRecord = [](const std::string& entry) {
            if (entry.find("Close") != std::string::npos) std::fprintf(stderr, "%s\n", entry.c_str());
        };
        static const win::TUnit probe[] = {
            {"Probe", nullptr, [] { std::fprintf(stderr, "shutdown dispatch=%d\n", DispatchEnabled()); }}};
        win::StartUnits(probe);
        RunUntilStartedThenClose();
        std::fprintf(stderr, "Run returned\n");
        std::exit(3);
    };
    EXPECT_EXIT(closeRoad(), testing::ExitedWithCode(0),
                "form.onAppClose=null\ne1.onAppClose=null\ne2.onAppClose=null\nform.onClose=null\n"
                "shutdown dispatch=0\n");
}

} // namespace
