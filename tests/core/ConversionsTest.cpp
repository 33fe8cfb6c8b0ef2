// Integer, real and text conversions of TData values, as tables of cases.
#include "core/Share.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <limits>
#include <string>

namespace {

TData IntData(std::int32_t v) {
    TData d;
    AssignInt(d, v);
    return d;
}

TData RealData(double v) {
    TData d;
    AssignReal(d, v);
    return d;
}

struct TextToIntCase {
    const char* Text;
    std::int32_t Expected;
};

// What a case shows in the test's listing: its values (the default printer would dump the bytes,
// addresses included).
void PrintTo(const TextToIntCase& c, std::ostream* os) {
    *os << '"' << c.Text << "\" -> " << c.Expected;
}

class TextToIntTest : public ::testing::TestWithParam<TextToIntCase> {};

TEST_P(TextToIntTest, TakesLeadingDigitsWithWraparound) {
    EXPECT_EQ(TextToInt(GetParam().Text), GetParam().Expected) << '"' << GetParam().Text << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextToIntTest,
    ::testing::Values(TextToIntCase{"", 0}, TextToIntCase{"0", 0}, TextToIntCase{"007", 7},
                      TextToIntCase{"12abc", 12}, TextToIntCase{" 12", 0}, TextToIntCase{"12 ", 12},
                      TextToIntCase{"3.7", 3}, TextToIntCase{"-", 0}, TextToIntCase{"+", 0},
                      TextToIntCase{"+5", 5}, TextToIntCase{"-12", -12}, TextToIntCase{"--5", 0},
                      TextToIntCase{"+-5", 0}, TextToIntCase{"- 5", 0}, TextToIntCase{"abc", 0},
                      TextToIntCase{"2147483647", 2147483647}, TextToIntCase{"2147483648", -2147483647 - 1},
                      TextToIntCase{"-2147483648", -2147483647 - 1}, TextToIntCase{"4294967297", 1},
                      TextToIntCase{"99999999999", 1215752191}, TextToIntCase{"-4294967295", 1}));

TEST(IntToText, DecimalDigitsWithSign) {
    const struct {
        std::int32_t Value;
        const char* Text;
    } cases[] = {{0, "0"},
                 {7, "7"},
                 {-5, "-5"},
                 {100, "100"},
                 {2147483647, "2147483647"},
                 {-2147483647 - 1, "-2147483648"}};
    for (const auto& c : cases) {
        EXPECT_EQ(IntToText(c.Value), c.Text);
        EXPECT_EQ(TextToInt(IntToText(c.Value)), c.Value);
    }
}

struct RealCase {
    double Value;
    std::string Text;
};

void PrintTo(const RealCase& c, std::ostream* os) {
    *os << std::setprecision(17) << c.Value;
}

class RealToTextTest : public ::testing::TestWithParam<RealCase> {};

TEST_P(RealToTextTest, FifteenDigitsPlainNotation) {
    EXPECT_EQ(RealToText(GetParam().Value), GetParam().Text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RealToTextTest,
    ::testing::Values(
        RealCase{0.0, "0"}, RealCase{-0.0, "0"}, RealCase{0.1, "0.1"},
        RealCase{1.0 / 3.0, "0.333333333333333"}, RealCase{2.0 / 3.0, "0.666666666666667"},
        RealCase{123.456, "123.456"}, RealCase{-2.5, "-2.5"}, RealCase{5.0, "5"}, RealCase{0.5, "0.5"},
        RealCase{100.0, "100"}, RealCase{1e15, "1" + std::string(15, '0')},
        RealCase{1e20, "1" + std::string(20, '0')}, RealCase{1.5e-7, "0.00000015"},
        RealCase{1234567890123456789.0, "1234567890123460000"}, RealCase{std::nextafter(1.0, 0.0), "1"},
        RealCase{(125 / 4.2) / 786 * 537, "20.3335150854235"}, RealCase{123456789012345.0, "123456789012345"},
        RealCase{999999999999999.9, "1000000000000000"}, RealCase{1e-20, "0." + std::string(19, '0') + "1"},
        RealCase{-1e-20, "-0." + std::string(19, '0') + "1"},
        RealCase{5e-324, "0." + std::string(323, '0') + "494065645841247"},
        RealCase{std::numeric_limits<double>::max(), "179769313486232" + std::string(294, '0')},
        RealCase{std::numeric_limits<double>::quiet_NaN(), "NAN"},
        RealCase{std::numeric_limits<double>::infinity(), "INF"},
        RealCase{-std::numeric_limits<double>::infinity(), "-INF"}));

TEST(DataToInt, ByKind) {
    const struct {
        TData Data;
        std::int32_t Expected;
    } cases[] = {
        {IntData(-5), -5},
        {StrData("12abc"), 12},
        {StrData(""), 0},
        {RealData(2.5), 2},
        {RealData(3.5), 4},
        {RealData(-2.5), -2},
        {RealData(-1.5), -2},
        {RealData(0.49999999999999994), 0},
        {RealData(2.6), 3},
        {RealData(3000000000.0), -1294967296},
        {RealData(2147483648.0), -2147483647 - 1},
        {RealData(4294967297.0), 1},
        {RealData(-4294967297.0), -1},
        {RealData(1e300), 0},
        {RealData(std::numeric_limits<double>::quiet_NaN()), 0},
        {TData{}, 0},
        {TData{dkUseDefault, 9, "9", 9.0, nullptr, nullptr}, 0},
        {TData{dkInt + RerouteMark, 9, "9", 9.0, nullptr, nullptr}, 0},
        {TData{5, 9, "9", 9.0, nullptr, nullptr}, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DataToInt(c.Data), c.Expected)
            << "kind " << int(c.Data.Kind) << " real " << c.Data.RealValue;
}

TEST(DataToStr, ByKind) {
    const struct {
        TData Data;
        const char* Expected;
    } cases[] = {
        {IntData(-5), "-5"},
        {RealData(2.5), "2.5"},
        {StrData("text"), "text"},
        {TData{}, ""},
        {TData{dkUseDefault, 9, "9", 9.0, nullptr, nullptr}, ""},
        {TData{dkStr + RerouteMark, 9, "9", 9.0, nullptr, nullptr}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DataToStr(c.Data), c.Expected) << "kind " << int(c.Data.Kind);
}

TEST(Assign, SetsKindAndOwnFieldAndEndsTheChain) {
    TData other;
    TLink link;
    TData d = StrData("old");
    d.RealValue = 1.5;
    d.RerouteLink = &link;
    d.NextValue = &other;

    AssignInt(d, 3);
    EXPECT_EQ(d.Kind, dkInt);
    EXPECT_EQ(d.IntValue, 3);
    EXPECT_EQ(d.StrValue, "old"); // the other value fields are left as they were
    EXPECT_EQ(d.RealValue, 1.5);
    EXPECT_EQ(d.RerouteLink, nullptr);
    EXPECT_EQ(d.NextValue, nullptr);

    d.NextValue = &other;
    AssignReal(d, -0.25);
    EXPECT_EQ(d.Kind, dkReal);
    EXPECT_EQ(d.RealValue, -0.25);
    EXPECT_EQ(d.IntValue, 3);
    EXPECT_EQ(d.NextValue, nullptr);

    d.RerouteLink = &link;
    AssignStr(d, "new");
    EXPECT_EQ(d.Kind, dkStr);
    EXPECT_EQ(d.StrValue, "new");
    EXPECT_EQ(d.RerouteLink, nullptr);

    d.NextValue = &other;
    AssignNull(d);
    EXPECT_EQ(d.Kind, dkNull);
    EXPECT_EQ(d.StrValue, "new");
    EXPECT_EQ(d.NextValue, nullptr);
}

TEST(NullData, IsAnEmptyNullValue) {
    EXPECT_EQ(NullData.Kind, dkNull);
    EXPECT_EQ(NullData.IntValue, 0);
    EXPECT_TRUE(NullData.StrValue.empty());
    EXPECT_EQ(NullData.RealValue, 0.0);
    EXPECT_EQ(NullData.RerouteLink, nullptr);
    EXPECT_EQ(NullData.NextValue, nullptr);
}

TEST(MakeFontRec, FillsTheFieldsInOrder) {
    const TFontRec font = MakeFontRec("MS Sans Serif", 8, 0, 0, 1);
    EXPECT_EQ(font.Name, "MS Sans Serif");
    EXPECT_EQ(font.Size, 8);
    EXPECT_EQ(font.Style, 0);
    EXPECT_EQ(font.Color, 0u);
    EXPECT_EQ(font.Charset, 1);

    const TFontRec styled = MakeFontRec("Arial", 12, 1 | 4, 0xFF00000F, 204);
    EXPECT_EQ(styled.Style, 5);
    EXPECT_EQ(styled.Color, 0xFF00000Fu);
    EXPECT_EQ(styled.Charset, 204);
}

} // namespace
