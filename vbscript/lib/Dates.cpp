// The date and time functions: Now, Date, Time, Timer, DateSerial, TimeSerial, DateValue, TimeValue,
// DateAdd, DateDiff, DatePart, Year ... Second, Weekday, WeekdayName, MonthName.
#include "DateMath.h"
#include "Locale.h"
#include "Support.h"

#include <cmath>

namespace vbscript::lib {

bool TextToDate(std::u16string_view text, double& serial); // Conversions.cpp

namespace {

// A date argument: strings in the regional form, numbers as serials; out of range raises 5.
double DateArg(const Value& argument) {
    const Value& v = argument.deref();
    double serial;
    if (v.isString()) {
        if (!TextToDate(v.asString(), serial)) serial = numberFromText(v.asString());
    } else {
        serial = toDate(v);
    }
    if (!InDateRange(serial)) InvalidArgument();
    return serial;
}

int64_t WholeArg(const Value& v) {
    if (IsNullValue(v)) raise(Error::InvalidUseOfNull);
    double d = std::nearbyint(toDouble(v));
    if (!(std::fabs(d) < 9.0e15)) raise(Error::Overflow);
    return static_cast<int64_t>(d);
}

Value Component(std::span<Value> args, int DateParts::*field) {
    if (IsNullValue(args[0])) return Value::null();
    DateParts parts = SplitSerial(DateArg(args[0]));
    return Value::integer(static_cast<int16_t>(parts.*field));
}

std::u16string IntervalArg(const Value& v) {
    std::u16string interval = toString(v);
    if (!IntervalKnown(interval)) InvalidArgument();
    return interval;
}

} // namespace

Value Now(Context&, std::span<Value>) {
    return Value::date(NowSerial());
}

Value DateNow(Context&, std::span<Value>) {
    return Value::date(static_cast<double>(SerialDay(NowSerial())));
}

Value TimeNow(Context&, std::span<Value>) {
    return Value::date(SerialSecondOfDay(NowSerial()) / 86400.0);
}

Value Timer(Context&, std::span<Value>) {
    return Value::single(static_cast<float>(SecondsSinceMidnight()));
}

// A DateSerial or TimeSerial part: a whole number in Integer's range (Overflow beyond it).
int64_t SerialPartArg(const Value& v) {
    int64_t n = WholeArg(v);
    if (n < -32768 || n > 32767) raise(Error::Overflow);
    return n;
}

Value DateSerial(Context&, std::span<Value> args) {
    auto serial = DateFromParts(SerialPartArg(args[0]), SerialPartArg(args[1]), SerialPartArg(args[2]));
    if (!serial) InvalidArgument();
    return Value::date(*serial);
}

Value TimeSerial(Context&, std::span<Value> args) {
    auto serial = TimeFromParts(SerialPartArg(args[0]), SerialPartArg(args[1]), SerialPartArg(args[2]));
    if (!serial) InvalidArgument();
    return Value::date(*serial);
}

namespace {

// DateValue and TimeValue read a date or a text: Null raises 94 and a number 13.
double DateOrTextArg(const Value& argument) {
    const Value& v = argument.deref();
    if (v.isNull()) raise(Error::InvalidUseOfNull);
    if (v.isNumeric()) raise(Error::TypeMismatch);
    return DateArg(v);
}

} // namespace

Value DateValue(Context&, std::span<Value> args) {
    return Value::date(static_cast<double>(SerialDay(DateOrTextArg(args[0]))));
}

Value TimeValue(Context&, std::span<Value> args) {
    return Value::date(SerialSecondOfDay(DateOrTextArg(args[0])) / 86400.0);
}

// DateAdd(interval, number, date): a fractional number rounds to a whole one.
Value DateAdd(Context&, std::span<Value> args) {
    std::u16string interval = IntervalArg(args[0]);
    int64_t count = WholeArg(args[1]);
    if (IsNullValue(args[2])) return Value::null();
    auto result = AddInterval(interval, count, DateArg(args[2]));
    if (!result) InvalidArgument();
    return Value::date(*result);
}

Value DateDiff(Context&, std::span<Value> args) {
    std::u16string interval = IntervalArg(args[0]);
    int firstDay = FirstDayArg(args, 3);
    int firstWeek = FirstWeekArg(args, 4);
    if (IsNullValue(args[1]) || IsNullValue(args[2])) return Value::null();
    int64_t diff = DiffInterval(interval, DateArg(args[1]), DateArg(args[2]), firstDay, firstWeek);
    if (diff > INT32_MAX || diff < INT32_MIN) raise(Error::Overflow);
    return Value::longValue(static_cast<int32_t>(diff));
}

Value DatePart(Context&, std::span<Value> args) {
    std::u16string interval = IntervalArg(args[0]);
    int firstDay = FirstDayArg(args, 2);
    int firstWeek = FirstWeekArg(args, 3);
    if (IsNullValue(args[1])) return Value::null();
    return Value::integer(static_cast<int16_t>(PartOf(interval, DateArg(args[1]), firstDay, firstWeek)));
}

Value Year(Context&, std::span<Value> args) {
    return Component(args, &DateParts::year);
}
Value Month(Context&, std::span<Value> args) {
    return Component(args, &DateParts::month);
}
Value Day(Context&, std::span<Value> args) {
    return Component(args, &DateParts::day);
}
Value Hour(Context&, std::span<Value> args) {
    return Component(args, &DateParts::hour);
}
Value Minute(Context&, std::span<Value> args) {
    return Component(args, &DateParts::minute);
}
Value Second(Context&, std::span<Value> args) {
    return Component(args, &DateParts::second);
}

Value Weekday(Context&, std::span<Value> args) {
    int firstDay = FirstDayArg(args, 1);
    if (IsNullValue(args[0])) return Value::null();
    return Value::integer(static_cast<int16_t>(WeekdayOf(DateArg(args[0]), firstDay)));
}

// WeekdayName(weekday[, abbreviate[, firstdayofweek]]): weekday counts from firstdayofweek.
Value WeekdayName(Context&, std::span<Value> args) {
    int64_t day = WholeArg(args[0]);
    bool brief = BoolArg(args, 1, false);
    int firstDay = FirstDayArg(args, 2);
    if (day < 1 || day > 7) InvalidArgument();
    const Regional& r = CurrentRegional();
    size_t index = static_cast<size_t>((day - 1 + firstDay - 1) % 7);
    return StringValue(brief ? r.daysShort[index] : r.days[index]);
}

Value MonthName(Context&, std::span<Value> args) {
    int64_t month = WholeArg(args[0]);
    bool brief = BoolArg(args, 1, false);
    if (month < 1 || month > 12) InvalidArgument();
    const Regional& r = CurrentRegional();
    size_t index = static_cast<size_t>(month - 1);
    return StringValue(brief ? r.monthsShort[index] : r.months[index]);
}

} // namespace vbscript::lib
