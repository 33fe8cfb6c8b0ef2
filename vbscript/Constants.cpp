// The vb constants scripts can use without declaring them.
#include "vbscript/Machine.h"

#include <unordered_map>

namespace vbscript {

namespace {

// Builds one map from lower-cased constant name to ready-made Value and answers name lookups from
// it. makeConstants fills the map through three small lambdas that differ in the Value type they
// store, and vbConstant runs it on its first call and then only reads. Both sides lower-case the
// name, which is what makes the lookup ignore case. Callers get a pointer into the map, so the
// entries must not change once it is built.
std::unordered_map<std::u16string, Value> makeConstants() {
    std::unordered_map<std::u16string, Value> t;
    // The text goes in as a view with its own length, so it may hold a NUL character.
    auto s = [&](const char16_t* name, std::u16string_view text) {
        t[lowerCase(name)] = Value::string(text);
    };
    // Stores the smallest fitting type: an Integer from -32768 to 32767, a Long beyond that. So
    // vbArray (8192) is an Integer and vbMsgBoxSetForeground (65536) a Long.
    auto i = [&](const char16_t* name, int32_t v) {
        t[lowerCase(name)] = (v >= -32768 && v <= 32767) ? Value::integer(int16_t(v)) : Value::longValue(v);
    };
    // For constants that must be Longs even when the number would fit an Integer.
    auto l = [&](const char16_t* name, int32_t v) { t[lowerCase(name)] = Value::longValue(v); };
    s(u"vbCrLf", u"\r\n");
    s(u"vbCr", u"\r");
    s(u"vbLf", u"\n");
    s(u"vbNewLine", u"\r\n");
    s(u"vbTab", u"\t");
    s(u"vbBack", u"\b");
    s(u"vbFormFeed", u"\f");
    s(u"vbVerticalTab", u"\v");
    s(u"vbNullString", u"");
    // The length 1 is given explicitly because a view made from the bare literal would stop at the
    // NUL and be empty.
    s(u"vbNullChar", std::u16string_view(u"\0", 1));
    // These two bypass the lambdas, so their keys must be written in lower case here; a capital
    // letter would make the entry unreachable.
    t[u"vbtrue"] = Value::integer(-1);
    t[u"vbfalse"] = Value::integer(0);
    i(u"vbUseDefault", -2);
    // VarType
    i(u"vbEmpty", 0);
    i(u"vbNull", 1);
    i(u"vbInteger", 2);
    i(u"vbLong", 3);
    i(u"vbSingle", 4);
    i(u"vbDouble", 5);
    i(u"vbCurrency", 6);
    i(u"vbDate", 7);
    i(u"vbString", 8);
    i(u"vbObject", 9);
    i(u"vbError", 10);
    i(u"vbBoolean", 11);
    i(u"vbVariant", 12);
    i(u"vbDataObject", 13);
    i(u"vbDecimal", 14);
    i(u"vbByte", 17);
    i(u"vbArray", 8192);
    // MsgBox buttons, icons, defaults and answers
    i(u"vbOKOnly", 0);
    // Buttons, icon and default button occupy different bits, so a script adds them: vbYesNo +
    // vbQuestion + vbDefaultButton2 is 4 + 32 + 256 = 292.
    i(u"vbOKCancel", 1);
    i(u"vbAbortRetryIgnore", 2);
    i(u"vbYesNoCancel", 3);
    i(u"vbYesNo", 4);
    i(u"vbRetryCancel", 5);
    i(u"vbCritical", 16);
    i(u"vbQuestion", 32);
    i(u"vbExclamation", 48);
    i(u"vbInformation", 64);
    i(u"vbDefaultButton1", 0);
    i(u"vbDefaultButton2", 256);
    i(u"vbDefaultButton3", 512);
    i(u"vbDefaultButton4", 768);
    i(u"vbApplicationModal", 0);
    i(u"vbSystemModal", 4096);
    l(u"vbMsgBoxHelpButton", 16384);
    i(u"vbMsgBoxSetForeground", 65536);
    i(u"vbMsgBoxRight", 524288);
    i(u"vbMsgBoxRtlReading", 1048576);
    // The answers use their own numbering, separate from the button flags above: 1 is vbOK as an
    // answer but vbOKCancel as a flag.
    i(u"vbOK", 1);
    i(u"vbCancel", 2);
    i(u"vbAbort", 3);
    i(u"vbRetry", 4);
    i(u"vbIgnore", 5);
    i(u"vbYes", 6);
    i(u"vbNo", 7);
    // Comparison, dates, formats, tristate
    i(u"vbBinaryCompare", 0);
    i(u"vbTextCompare", 1);
    i(u"vbDatabaseCompare", 2);
    i(u"vbSunday", 1);
    i(u"vbMonday", 2);
    i(u"vbTuesday", 3);
    i(u"vbWednesday", 4);
    i(u"vbThursday", 5);
    i(u"vbFriday", 6);
    i(u"vbSaturday", 7);
    i(u"vbUseSystemDayOfWeek", 0);
    i(u"vbFirstJan1", 1);
    i(u"vbFirstFourDays", 2);
    i(u"vbFirstFullWeek", 3);
    i(u"vbGeneralDate", 0);
    i(u"vbLongDate", 1);
    i(u"vbShortDate", 2);
    i(u"vbLongTime", 3);
    i(u"vbShortTime", 4);
    i(u"vbUseSystem", 0);
    i(u"vbTristateTrue", -1);
    i(u"vbTristateFalse", 0);
    i(u"vbTristateUseDefault", -2);
    // The cast makes the number negative, -2147221504, which is below the Integer range and so is
    // stored as a Long.
    i(u"vbObjectError", int32_t(0x80040000u));
    // Colours, Longs whatever their value
    l(u"vbBlack", 0x000000);
    // Red is the lowest byte and blue the highest, so vbRed is 255 and vbBlue is 16711680.
    l(u"vbRed", 0x0000FF);
    l(u"vbGreen", 0x00FF00);
    l(u"vbYellow", 0x00FFFF);
    l(u"vbBlue", 0xFF0000);
    l(u"vbMagenta", 0xFF00FF);
    l(u"vbCyan", 0xFFFF00);
    l(u"vbWhite", 0xFFFFFF);
    return t;
}

} // namespace

// Answers null for a name that is no constant. The table is a function static, built once on first
// use even with several threads, and never modified afterwards, so the pointer stays valid and
// callers must not free it.
const Value* vbConstant(std::u16string_view name) {
    static const std::unordered_map<std::u16string, Value> table = makeConstants();
    auto it = table.find(lowerCase(name));
    return it == table.end() ? nullptr : &it->second;
}

} // namespace vbscript
