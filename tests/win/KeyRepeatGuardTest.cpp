// The key-repeat guard: a held key's repeats reach only the window where it went down, whether Qt
// marks them as repeats or they come as a release and a press with the same time stamp.
#include "platform/win/KeyRepeatGuard.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWindow>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

class TRecordingWindow : public QWindow {
public:
    std::vector<std::string> Seen;

protected:
    void keyPressEvent(QKeyEvent* e) override { Seen.push_back(e->isAutoRepeat() ? "repeat" : "press"); }
    void keyReleaseEvent(QKeyEvent*) override { Seen.push_back("release"); }
};

struct TKey {
    char Window; // 'a' or 'b'
    QEvent::Type Type;
    bool AutoRepeat;
    quint64 Time;
};

void Send(QWindow& window, const TKey& key) {
    QKeyEvent event(key.Type, Qt::Key_Return, Qt::NoModifier, 36, 0, 0, QStringLiteral("\r"), key.AutoRepeat);
    event.setTimestamp(key.Time);
    QCoreApplication::sendEvent(&window, &event);
}

struct TCase {
    const char* Name;
    std::vector<TKey> Keys;
    std::vector<std::string> SeenByA, SeenByB;
};

void PrintTo(const TCase& c, std::ostream* os) {
    *os << c.Name;
}

class KeyRepeatGuardTest : public testing::TestWithParam<TCase> {};

TEST_P(KeyRepeatGuardTest, RepeatsStayInTheWindowWhereTheKeyWentDown) {
    win::InstallKeyRepeatGuard();
    TRecordingWindow a, b;
    for (const TKey& key : GetParam().Keys)
        Send(key.Window == 'a' ? a : b, key);
    EXPECT_EQ(a.Seen, GetParam().SeenByA);
    EXPECT_EQ(b.Seen, GetParam().SeenByB);
}

constexpr auto Press = QEvent::KeyPress;
constexpr auto Release = QEvent::KeyRelease;

INSTANTIATE_TEST_SUITE_P(Keys, KeyRepeatGuardTest,
                         testing::Values(TCase{"HeldInOneWindow",
                                               {{'a', Press, false, 100},
                                                {'a', Release, true, 600},
                                                {'a', Press, true, 600},
                                                {'a', Release, false, 700}},
                                               {"press", "release", "repeat", "release"},
                                               {}},
                                         TCase{"MarkedRepeatsOfAKeyPressedElsewhere",
                                               {{'a', Press, false, 100},
                                                {'b', Release, true, 600},
                                                {'b', Press, true, 600},
                                                {'b', Release, false, 700}},
                                               {"press"},
                                               {"release"}},
                                         TCase{"AnUnmarkedPairWithOneTimeStampIsARepeat",
                                               {{'a', Press, false, 100},
                                                {'b', Release, false, 600},
                                                {'b', Press, false, 600},
                                                {'b', Release, false, 630},
                                                {'b', Press, false, 630}},
                                               {"press"},
                                               {"release", "release"}},
                                         TCase{"AFreshPressCountsInTheNewWindow",
                                               {{'a', Press, false, 100},
                                                {'a', Release, false, 150},
                                                {'b', Press, false, 400},
                                                {'b', Release, true, 900},
                                                {'b', Press, true, 900}},
                                               {"press", "release"},
                                               {"press", "release", "repeat"}}),
                         [](const testing::TestParamInfo<TCase>& info) {
                             return std::string(info.param.Name);
                         });

} // namespace
