// The lifecycle services: deferred initialisation, the command line, text resources, the boxes,
// the lifecycle states and the program entry's two roads.
#include "core/Lifecycle.h"

#include "platform/win/CommandLine.h"
#include "platform/win/Dialogs.h"
#include "platform/win/Units.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace {

// ---- RunInitProcs --------------------------------------------------------------------------

class TStep : public TObject {
public:
    std::vector<int>* Log = nullptr;
    int Id = 0;
    TStep* Later = nullptr; // queued while this one runs

    void Run() {
        Log->push_back(Id);
        if (Later) AddInitProc(MakeInitProc(&TStep::Run, Later));
    }
    void Fail() {
        Log->push_back(-Id);
        throw std::runtime_error("step failed");
    }
};

class InitProcsTest : public ::testing::Test {
protected:
    void TearDown() override { InitProcs.clear(); }
    std::vector<int> Log;
    TStep Step(int id) {
        TStep s;
        s.Log = &Log;
        s.Id = id;
        return s;
    }
};

TEST_F(InitProcsTest, RunsInOrderIncludingEntriesAddedMeanwhileThenEmpties) {
    TStep one = Step(1), two = Step(2), three = Step(3), four = Step(4);
    one.Later = &three;
    three.Later = &four;
    AddInitProc(MakeInitProc(&TStep::Run, &one));
    AddInitProc(TInitProc{}); // unset: skipped
    AddInitProc(MakeInitProc(&TStep::Run, &two));
    RunInitProcs();
    EXPECT_EQ(Log, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_TRUE(InitProcs.empty());
}

// An element whose TObject base is not its first needs the bound member adjusted.
class TOtherFirst {
public:
    virtual ~TOtherFirst() = default;
    int Offset = 100;
};

class TMixedStep : public TOtherFirst, public TStep {
public:
    void RunMixed() { Log->push_back(Offset + Id); }
};

TEST_F(InitProcsTest, RunsEntriesBoundToObjectsWithSeveralBases) {
    TMixedStep mixed;
    mixed.Log = &Log;
    mixed.Id = 5;
    AddInitProc(MakeInitProc(&TMixedStep::RunMixed, &mixed));
    RunInitProcs();
    EXPECT_EQ(Log, (std::vector<int>{105}));
}

TEST_F(InitProcsTest, AFailureStopsThePassAndLeavesTheList) {
    TStep one = Step(1), two = Step(2), three = Step(3);
    AddInitProc(MakeInitProc(&TStep::Run, &one));
    AddInitProc(MakeInitProc(&TStep::Fail, &two));
    AddInitProc(MakeInitProc(&TStep::Run, &three));
    EXPECT_THROW(RunInitProcs(), std::runtime_error);
    EXPECT_EQ(Log, (std::vector<int>{1, -2}));
    ASSERT_EQ(InitProcs.size(), 3u);
    EXPECT_EQ(InitProcs[2].Data, &three);
}

// ---- CommandArg ----------------------------------------------------------------------------

struct ArgvCase {
    std::vector<std::string_view> Argv;
    std::string First;
    bool About;
};

// What a case shows in the test's listing: its arguments (the default printer would dump the bytes,
// addresses included).
void PrintTo(const ArgvCase& c, std::ostream* os) {
    for (size_t i = 0; i < c.Argv.size(); ++i)
        *os << (i ? " " : "") << '[' << c.Argv[i] << ']';
}

class CommandArgTest : public ::testing::TestWithParam<ArgvCase> {};

TEST_P(CommandArgTest, FirstArgumentOfTheRebuiltCommandLine) {
    const std::string line = win::BuildCommandLine(GetParam().Argv);
    const std::string first = CommandArgOf(line, 1);
    EXPECT_EQ(first, GetParam().First) << "command line: " << line;
    EXPECT_EQ(first == AboutSwitch, GetParam().About) << "command line: " << line;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandArgTest,
    ::testing::Values(
        ArgvCase{{"vbscriptvcl", "/vk"}, "/vk", true}, ArgvCase{{"vbscriptvcl", "\"/vk\""}, "/vk", true},
        ArgvCase{{"vbscriptvcl", "", "/vk"}, "/vk", true},
        ArgvCase{{"vbscriptvcl", "/vk", "more", "and more"}, "/vk", true},
        ArgvCase{{"/opt/my tools/vbscriptvcl", "/vk"}, "/vk", true},
        ArgvCase{{"vbscriptvcl", "/VK"}, "/VK", false}, ArgvCase{{"vbscriptvcl", "/vk2"}, "/vk2", false},
        ArgvCase{{"vbscriptvcl", "-vk"}, "-vk", false}, ArgvCase{{"vbscriptvcl", "/v\"k"}, "/v\"k", false},
        ArgvCase{{"vbscriptvcl", "/vk "}, "/vk ", false},
        ArgvCase{{"vbscriptvcl", "other", "/vk"}, "other", false}, ArgvCase{{"vbscriptvcl"}, "", false},
        ArgvCase{{"vbscriptvcl", "two words"}, "two words", false},
        ArgvCase{{"vbscriptvcl", "\xD0\xBA\xD0\xB2"}, "\xEA\xE2", false})); // "кв" to 1251

TEST(CommandArg, SplitsRawCommandLines) {
    const struct {
        const char* Line;
        int Position;
        const char* Piece;
    } cases[] = {
        {"prog /vk", 0, "prog"},
        {"\"C:\\Program Files\\prog.exe\" /vk", 0, "C:\\Program Files\\prog.exe"},
        {"  \t prog\t/vk  ", 1, "/vk"},
        {"prog \"\"/vk", 1, "/vk"},
        {"prog \"\"\"\" /vk", 1, "/vk"},
        {"prog \"/vk\"x", 1, "\"/vk\"x"},
        {"prog a\"b c\"d e", 1, "a\"b c\"d"},
        {"prog a\"b c\"d e", 2, "e"},
        {"prog \"open", 1, "\"open"},
        {"prog \"", 1, "\""},
        {"prog \"\"\"", 1, "\""},
        {"prog", 1, ""},
        {"", 0, ""},
        {"   \"\"  \"\" \t ", 0, ""},
        {"   \"\"  \"\" \t ", 1, ""},
        {"prog /a /b /c", 3, "/c"},
        {"prog /a /b /c", 4, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CommandArgOf(c.Line, c.Position), c.Piece) << '[' << c.Line << "] #" << c.Position;
    EXPECT_EQ(CommandArgOf(std::string_view("prog\0/vk", 8), 1), "") << "the text ends at a NUL";
}

// ---- ResourceText --------------------------------------------------------------------------

TEST(ResourceText, FindsTheTextWhateverTheLetterCase) {
    const char* text = ResourceText("Str1");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(ResourceText("STR1"), text);
    EXPECT_EQ(ResourceText("str1"), text);
    EXPECT_EQ(std::strlen(text), 411u);
    EXPECT_EQ(std::string(text, 7), "dim j\r\n");
    EXPECT_EQ(std::string(text + 404), "end sub");
}

TEST(ResourceText, UnknownNamesAndOtherTypesGiveNone) {
    EXPECT_EQ(ResourceText("Str2"), nullptr);
    EXPECT_EQ(ResourceText(""), nullptr);
    EXPECT_EQ(ResourceText("Str1 "), nullptr);
    EXPECT_EQ(ResourceText("OTHER"), nullptr); // registered, but not as a text resource
}

TEST(ResourceText, ATextWithoutTerminatorStillEndsAfterItsBytes) {
    const char* text = ResourceText("plain");
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "no terminator");
}

// ---- The boxes -----------------------------------------------------------------------------

struct ShownBox {
    win::HWND Owner;
    std::string Text, Caption;
    unsigned Flags;
};

class BoxesTest : public ::testing::Test {
protected:
    void SetUp() override {
        win::SetMessageBoxHandler(
            [this](win::HWND owner, std::string_view text, std::string_view caption, unsigned flags) {
                Shown.push_back({owner, std::string(text), std::string(caption), flags});
                return win::IDOK;
            });
    }
    void TearDown() override { win::SetMessageBoxHandler(nullptr); }
    std::vector<ShownBox> Shown;
};

TEST_F(BoxesTest, DebugBoxHasNoOwnerOneOkButtonAndNoIcon) {
    DebugBox("Error 13 in line 2");
    DebugBox("");
    ASSERT_EQ(Shown.size(), 2u);
    for (const ShownBox& box : Shown) {
        EXPECT_EQ(box.Owner, win::NullHWND);
        EXPECT_EQ(box.Caption, "String-Debug");
        EXPECT_EQ(box.Flags, win::MB_OK);
    }
    EXPECT_EQ(Shown[0].Text, "Error 13 in line 2");
    EXPECT_EQ(Shown[1].Text, "");
}

TEST_F(BoxesTest, AboutBox) {
    ShowAboutBox();
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Shown[0].Owner, win::NullHWND);
    EXPECT_EQ(Shown[0].Text, "\xD1\xE4\xE5\xEB\xE0\xED\xEE \xE2 Kelvra.");
    EXPECT_EQ(Shown[0].Caption, "Kelvra Info");
    EXPECT_EQ(Shown[0].Flags, win::MB_OK);
}

// ---- The program's life --------------------------------------------------------------------

TEST(LifecycleStates, FollowOneAnotherAndNeverGoBack) {
    ASSERT_EQ(LifecycleState(), lsModuleStartup);
    EXPECT_TRUE(IsLifecycleStep(lsModuleStartup, lsAbout));
    EXPECT_TRUE(IsLifecycleStep(lsAbout, lsEnded));
    EXPECT_FALSE(IsLifecycleStep(lsAbout, lsBuilding));
    EXPECT_FALSE(IsLifecycleStep(lsBuilding, lsAbout));
    EXPECT_TRUE(IsLifecycleStep(lsModuleStartup, lsBuilding));
    EXPECT_TRUE(IsLifecycleStep(lsRunning, lsClosing));
    EXPECT_FALSE(IsLifecycleStep(lsClosing, lsRunning));

    for (TLifecycleState s : {lsBuilding, lsStarting, lsRunning, lsRunning, lsClosing})
        EnterLifecycleState(s);
    EXPECT_EQ(LifecycleState(), lsClosing);
    EXPECT_THROW(EnterLifecycleState(lsRunning), std::logic_error);
    EXPECT_EQ(LifecycleState(), lsClosing);
}

// The entry runs in a child process: it starts units, takes a road and halts.
const char* const AboutArgv[] = {"vbscriptvcl", "/vk"};
const char* const SchemeArgv[] = {"vbscriptvcl", "/VK"};

void Say(const char* what) {
    std::fprintf(stderr, "%s;", what);
}

const win::TUnit EntryUnits[] = {
    ShareUnit,
    {"first", [] { Say("start first"); }, [] { Say("stop first"); }},
    {"second", [] { Say("start second"); }, [] { Say("stop second"); }},
};

void ReportBoxes() {
    win::SetMessageBoxHandler([](win::HWND, std::string_view, std::string_view caption, unsigned) {
        std::fprintf(stderr, "box %.*s;", static_cast<int>(caption.size()), caption.data());
        return win::IDOK;
    });
}

void SchemeRoad() {
    Say(LifecycleState() == lsBuilding ? "scheme building" : "scheme in a wrong state");
    SchemeInstance = nullptr;
}

void FailingScheme() {
    throw std::runtime_error("no script control");
}

// Each child starts afresh, whatever state the other tests left behind.
class ProgramEntryDeathTest : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(ProgramEntryDeathTest, AboutRoadShowsTheBoxAndHaltsWithZero) {
    EXPECT_EXIT(
        {
            ReportBoxes();
            ProgramEntry(2, AboutArgv, EntryUnits, &SchemeRoad);
        },
        ::testing::ExitedWithCode(0), "^start first;start second;box Kelvra Info;stop second;stop first;$");
}

TEST_F(ProgramEntryDeathTest, AnyOtherArgumentTakesTheSchemeRoad) {
    EXPECT_EXIT(
        {
            ReportBoxes();
            ProgramEntry(2, SchemeArgv, EntryUnits, &SchemeRoad);
        },
        ::testing::ExitedWithCode(0), "^start first;start second;scheme building;stop second;stop first;$");
}

TEST_F(ProgramEntryDeathTest, AFailureIsReportedAndEndsWithNonZero) {
    EXPECT_EXIT(ProgramEntry(2, SchemeArgv, EntryUnits, &FailingScheme), ::testing::ExitedWithCode(1),
                "start second;vbscriptvcl: no script control\nstop second;stop first;$");
}

} // namespace
