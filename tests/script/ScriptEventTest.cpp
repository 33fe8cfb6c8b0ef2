// The values that leave a script: VariantToData by the full type code, the normalisation of
// OnEvent values, and the OnEvent object's IDispatch contract.
#include "elements/script/ScriptEvent.h"
#include "elements/script/kvVBScriptVCL.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

VARIANT Make(VARTYPE type, auto assign) {
    VARIANT v;
    VariantInit(&v);
    v.vt = type;
    assign(v);
    return v;
}

struct ConversionCase {
    const char* Name;
    VARIANT Value;
    std::uint8_t Kind;
    std::int32_t Int = 0;
    double Real = 0;
};

// Tests are listed under the case's name; the default printer would dump the bytes, addresses included.
void PrintTo(const ConversionCase& c, std::ostream* os) {
    *os << c.Name;
}

class VariantToDataTable : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(VariantToDataTable, KindAndValue) {
    const ConversionCase& c = GetParam();
    const TData data = VariantToData(c.Value);
    EXPECT_EQ(data.Kind, c.Kind);
    if (c.Kind == dkInt) {
        EXPECT_EQ(data.IntValue, c.Int);
    }
    if (c.Kind == dkReal) {
        EXPECT_DOUBLE_EQ(data.RealValue, c.Real);
    }
    EXPECT_EQ(data.NextValue, nullptr);
}

std::int32_t gTarget = 42;
VARIANT gInner = Make(VT_I4, [](VARIANT& v) { v.lVal = 42; });

INSTANTIATE_TEST_SUITE_P(
    TypeCodes, VariantToDataTable,
    ::testing::Values(
        ConversionCase{"I2", Make(VT_I2, [](VARIANT& v) { v.iVal = -7; }), dkInt, -7},
        ConversionCase{"I4", Make(VT_I4, [](VARIANT& v) { v.lVal = -2147483647 - 1; }), dkInt,
                       -2147483647 - 1},
        ConversionCase{"BoolTrue", Make(VT_BOOL, [](VARIANT& v) { v.boolVal = VARIANT_TRUE; }), dkInt, -1},
        ConversionCase{"BoolFalse", Make(VT_BOOL, [](VARIANT& v) { v.boolVal = VARIANT_FALSE; }), dkInt, 0},
        ConversionCase{"UI1", Make(VT_UI1, [](VARIANT& v) { v.bVal = 255; }), dkInt, 255},
        ConversionCase{"UI2", Make(VT_UI2, [](VARIANT& v) { v.uiVal = 65535; }), dkInt, 65535},
        ConversionCase{"R4", Make(VT_R4, [](VARIANT& v) { v.fltVal = 0.5f; }), dkReal, 0, 0.5},
        ConversionCase{"R8", Make(VT_R8, [](VARIANT& v) { v.dblVal = -1e300; }), dkReal, 0, -1e300},
        ConversionCase{"Currency", Make(VT_CY, [](VARIANT& v) { v.cyVal.int64 = 12345; }), dkReal, 0, 1.2345},
        ConversionCase{"DateWithTime", Make(VT_DATE, [](VARIANT& v) { v.date = 45000.75; }), dkReal, 0,
                       45000.75},
        ConversionCase{"Empty", Make(VT_EMPTY, [](VARIANT&) {}), dkNull},
        ConversionCase{"Null", Make(VT_NULL, [](VARIANT&) {}), dkNull},
        ConversionCase{"Error", Make(VT_ERROR, [](VARIANT& v) { v.scode = 5; }), dkNull},
        ConversionCase{"Decimal", Make(VT_DECIMAL, [](VARIANT&) {}), dkNull},
        ConversionCase{"Code15", Make(15, [](VARIANT&) {}), dkNull},
        ConversionCase{"I1", Make(VT_I1, [](VARIANT& v) { v.cVal = 3; }), dkNull},
        ConversionCase{"UI4", Make(VT_UI4, [](VARIANT& v) { v.ulVal = 3; }), dkNull},
        ConversionCase{"I8", Make(VT_I8, [](VARIANT& v) { v.llVal = 3; }), dkNull},
        ConversionCase{"ByRefI4", Make(VT_I4 | VT_BYREF, [](VARIANT& v) { v.plVal = &gTarget; }), dkNull},
        ConversionCase{"ByRefVariant", Make(VT_VARIANT | VT_BYREF, [](VARIANT& v) { v.pvarVal = &gInner; }),
                       dkNull},
        ConversionCase{"ArrayOfI4", Make(VT_ARRAY | VT_I4, [](VARIANT& v) { v.parray = nullptr; }), dkNull}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(VariantToData, TextIsNarrowedToTheCodePage) {
    OleVariant text = OleVariant::FromText(u"\u0414\u0430 \u20ac");
    const TData data = VariantToData(text.Get());
    ASSERT_EQ(data.Kind, dkStr);
    EXPECT_EQ(data.StrValue, "\xC4\xE0 \x88");
    OleVariant none;
    none.Get().vt = VT_BSTR; // a null BSTR is the empty text
    EXPECT_EQ(VariantToData(none.Get()).StrValue, "");
    EXPECT_EQ(VariantToData(none.Get()).Kind, dkStr);
}

struct NormalCase {
    const char* Name;
    VARIANT Value;
    VARTYPE Type;
    double Number; // the value read back as a number
};

void PrintTo(const NormalCase& c, std::ostream* os) {
    *os << c.Name;
}

class NormalizeTable : public ::testing::TestWithParam<NormalCase> {};

double NumberOf(const VARIANT& v) {
    switch (v.vt) {
    case VT_I4:
        return v.lVal;
    case VT_R8:
        return v.dblVal;
    case VT_I8:
        return static_cast<double>(v.llVal);
    case VT_I2:
        return v.iVal;
    default:
        return std::nan("");
    }
}

TEST_P(NormalizeTable, TypeAndValue) {
    const NormalCase& c = GetParam();
    const OleVariant normal = NormalizeVariant(c.Value);
    EXPECT_EQ(normal.Type(), c.Type);
    EXPECT_DOUBLE_EQ(NumberOf(normal.Get()), c.Number);
}

VARIANT gOuter = Make(VT_VARIANT | VT_BYREF, [](VARIANT& v) { v.pvarVal = &gInner; });

INSTANTIATE_TEST_SUITE_P(
    Types, NormalizeTable,
    ::testing::Values(
        NormalCase{"I1Widened", Make(VT_I1, [](VARIANT& v) { v.cVal = -5; }), VT_I4, -5},
        NormalCase{"UI1Widened", Make(VT_UI1, [](VARIANT& v) { v.bVal = 200; }), VT_I4, 200},
        NormalCase{"UI2Widened", Make(VT_UI2, [](VARIANT& v) { v.uiVal = 60000; }), VT_I4, 60000},
        NormalCase{"UI4Fitting", Make(VT_UI4, [](VARIANT& v) { v.ulVal = 0x7FFFFFFF; }), VT_I4, 2147483647},
        NormalCase{"UI4TopBit", Make(VT_UI4, [](VARIANT& v) { v.ulVal = 0x80000000; }), VT_R8, 2147483648.0},
        NormalCase{"I8Fitting", Make(VT_I8, [](VARIANT& v) { v.llVal = -2147483648LL; }), VT_I4,
                   -2147483648.0},
        NormalCase{"I8TooBig", Make(VT_I8, [](VARIANT& v) { v.llVal = 2147483648LL; }), VT_I8, 2147483648.0},
        NormalCase{"I2Kept", Make(VT_I2, [](VARIANT& v) { v.iVal = 9; }), VT_I2, 9},
        NormalCase{"ByRefResolved", Make(VT_VARIANT | VT_BYREF, [](VARIANT& v) { v.pvarVal = &gInner; }),
                   VT_I4, 42},
        NormalCase{"ByRefChainResolved", Make(VT_VARIANT | VT_BYREF, [](VARIANT& v) { v.pvarVal = &gOuter; }),
                   VT_I4, 42}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(NormalizeVariant, OtherByReferenceTypesStayAsTheyAre) {
    const VARIANT byRef = Make(VT_I4 | VT_BYREF, [](VARIANT& v) { v.plVal = &gTarget; });
    const OleVariant normal = NormalizeVariant(byRef);
    EXPECT_EQ(normal.Type(), VT_I4 | VT_BYREF);
    EXPECT_EQ(VariantToData(normal.Get()).Kind, dkNull);
}

// ---- The OnEvent object ------------------------------------------------------------------

class Catcher : public TObject {
public:
    void Take(OleVariant value) { values.push_back(std::move(value)); }
    std::vector<OleVariant> values;
};

class ScriptEventContract : public ::testing::Test {
protected:
    ScriptEventContract() {
        event = ComPtr<TScriptEvent>(
            new TScriptEvent(control.ComObject(), IID_IDispatch, MakeVariantEvent(&Catcher::Take, &catcher)));
    }
    HRESULT Call(DISPID id, std::vector<VARIANT> args, VARIANT* result = nullptr) {
        DISPPARAMS params{args.data(), nullptr, static_cast<UINT>(args.size()), 0};
        return event->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, result, nullptr, nullptr);
    }
    TScriptControl control;
    Catcher catcher;
    ComPtr<TScriptEvent> event;
};

TEST_F(ScriptEventContract, DefaultMemberWithOneArgumentHandsOverACopy) {
    OleVariant text = OleVariant::FromText(u"abc");
    OleVariant result;
    EXPECT_EQ(Call(DISPID_VALUE, {text.Get()}, result.Put()), S_OK);
    EXPECT_EQ(result.Type(), VT_EMPTY) << "the result slot is left alone";
    EXPECT_EQ(Call(1, {OleVariant::FromInt(5).Get()}), S_OK);
    ASSERT_EQ(catcher.values.size(), 2u);
    EXPECT_EQ(BStrView(catcher.values[0].Get().bstrVal), u"abc");
    EXPECT_NE(catcher.values[0].Get().bstrVal, text.Get().bstrVal) << "a copy, not the caller's text";
    EXPECT_EQ(catcher.values[1].Get().lVal, 5);
}

TEST_F(ScriptEventContract, OtherMembersAndArgumentCountsAreRefused) {
    const VARIANT one = OleVariant::FromInt(1).Get();
    for (DISPID id : {-1, 2, 1000, DISPID_PROPERTYPUT})
        EXPECT_EQ(Call(id, {one}), DISP_E_MEMBERNOTFOUND) << id;
    EXPECT_EQ(Call(DISPID_VALUE, {}), DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(Call(DISPID_VALUE, {one, one}), DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(event->Invoke(0, IID_NULL, 0, DISPATCH_METHOD, nullptr, nullptr, nullptr, nullptr),
              DISP_E_BADPARAMCOUNT);
    EXPECT_TRUE(catcher.values.empty());
}

TEST_F(ScriptEventContract, TypeQuestionsAndOtherInterfacesGoToTheController) {
    UINT count = 7;
    EXPECT_EQ(event->GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 0u);
    ITypeInfo* info = nullptr;
    EXPECT_EQ(event->GetTypeInfo(0, 0, &info), E_NOTIMPL);
    char16_t name[] = u"Value";
    LPOLESTR names[] = {name};
    DISPID id = 0;
    EXPECT_EQ(event->GetIDsOfNames(IID_NULL, names, 1, 0, &id), E_NOTIMPL);

    void* self = nullptr;
    for (const IID* iid : {&IID_IUnknown, &IID_IDispatch}) {
        ASSERT_EQ(event->QueryInterface(*iid, &self), S_OK);
        EXPECT_EQ(self, static_cast<IDispatch*>(event.get()));
        event->Release();
    }
    ComPtr<IScriptControl> forwarded;
    EXPECT_EQ(event->QueryInterface(IID_IScriptControl, reinterpret_cast<void**>(forwarded.put())), S_OK);
    EXPECT_EQ(forwarded.get(), control.ControlInterface());
    EXPECT_EQ(event->QueryInterface(IID_IEnumVARIANT, &self), E_NOINTERFACE);
}

TEST(ScriptEventLifetime, OutlivingTheControlIsSafe) {
    ComPtr<TScriptEvent> event;
    {
        TScriptControl control;
        event = ComPtr<TScriptEvent>(new TScriptEvent(control.ComObject(), IID_IDispatch, TVariantEvent{}));
    }
    UINT count = 7;
    EXPECT_EQ(event->GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 0u);
    void* other = reinterpret_cast<void*>(1);
    EXPECT_EQ(event->QueryInterface(IID_IScriptControl, &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
}

TEST(ScriptEventIdentity, AnswersItsExtraInterfaceId) {
    TScriptControl control;
    const IID extra = {0x12345678, 0x1, 0x2, {1, 2, 3, 4, 5, 6, 7, 8}};
    ComPtr<TScriptEvent> event(new TScriptEvent(control.ComObject(), extra, TVariantEvent{}));
    void* self = nullptr;
    ASSERT_EQ(event->QueryInterface(extra, &self), S_OK);
    EXPECT_EQ(self, static_cast<IDispatch*>(event.get()));
    event->Release();
}

} // namespace
