// ScriptEngine and its version functions, GetLocale and SetLocale, and the start-up hook that puts the
// regional settings of the process into the engine's conversions.
#include "DateMath.h"
#include "Locale.h"
#include "Support.h"

#include "vbscript/Regional.h"

namespace vbscript::lib {

bool TextToDate(std::u16string_view text, double& serial); // Conversions.cpp

namespace {

std::u16string CurrentDateText(double serial) {
    return DateToText(serial, CurrentRegional());
}

// Hands the settings in force to the engine's own conversions (CStr, coercion of text to numbers
// and dates).
void PublishRegional() {
    const Regional& r = CurrentRegional();
    vbscript::Regional& engine = vbscript::regional();
    engine.lcid = r.lcid;
    engine.decimalSeparator = r.decimal;
    engine.thousandsSeparator = r.thousands;
    engine.dateToText = &CurrentDateText;
    engine.textToDate = &TextToDate;
}

} // namespace

void InitializeRegional() {
    PublishRegional();
}

Value ScriptEngine(Context&, std::span<Value>) {
    return StringValue(u"VBScript");
}
Value ScriptEngineMajorVersion(Context&, std::span<Value>) {
    return Value::longValue(5);
}
Value ScriptEngineMinorVersion(Context&, std::span<Value>) {
    return Value::longValue(8);
}
Value ScriptEngineBuildVersion(Context&, std::span<Value>) {
    return Value::longValue(16384);
}

Value GetLocale(Context&, std::span<Value>) {
    return Value::longValue(static_cast<int32_t>(CurrentRegional().lcid));
}

// SetLocale([lcid]): an LCID, a language tag ("en-us") or nothing (0, "") for the process's own;
// answers the LCID that was in force. An identifier we do not know, or whose locale this machine
// does not have, raises 447.
Value SetLocale(Context&, std::span<Value> args) {
    uint32_t previous = CurrentRegional().lcid;
    uint32_t lcid = 0;
    if (hasArg(args, 0)) {
        const Value& v = args[0].deref();
        if (v.isNull()) raise(Error::InvalidUseOfNull);
        if (v.isString()) {
            std::string tag = toUtf8(v.asString());
            double number;
            if (parseNumber(v.asString(), number)) {
                if (number < 0 || number > 0xFFFFFFFFu) InvalidArgument();
                lcid = static_cast<uint32_t>(number); // an LCID written as text
            } else if (!tag.empty()) {
                lcid = LcidFromTag(tag);
                if (lcid == 0) raise(Error::LocaleNotSupported);
            }
        } else {
            int32_t n = toLong(v);
            if (n < 0) raise(Error::LocaleNotSupported);
            lcid = static_cast<uint32_t>(n);
        }
    }
    if (!SelectLocale(lcid)) raise(Error::LocaleNotSupported);
    PublishRegional();
    return Value::longValue(static_cast<int32_t>(previous));
}

} // namespace vbscript::lib
