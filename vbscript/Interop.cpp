// The bridge to COM: VARIANT <-> Value, host IDispatch objects seen as script objects, script
// objects handed to the host as IDispatch, and HRESULTs turned into VBScript errors.
#include "vbscript/Errors.h"
#include "vbscript/Machine.h"

#include <atomic>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

namespace vbscript {

namespace {

// Identifies our own IDispatch wrappers so that a script object coming back from the host is the
// same object again.
const IID IID_ScriptObject = {0x6b1f0c3a, 0x51d2, 0x4e07, {0x9a, 0x3c, 0x1e, 0x6d, 0x52, 0x70, 0x88, 0x14}};

// The length is passed explicitly, so null characters inside the text survive. The caller owns the
// BSTR: it ends up in a VARIANT or an EXCEPINFO, whose receiver frees it.
BSTR makeBstr(std::u16string_view s) {
    return SysAllocStringLen(s.data(), UINT(s.size()));
}

// A script object as the host sees it. The wrapper counts COM references in refs_ and keeps the
// script object alive through its Ref; the last Release deletes the wrapper, which drops that Ref.
class ObjectDispatch final : public IDispatch {
public:
    explicit ObjectDispatch(Object* o) : object(o) {}

    // Answering to IID_ScriptObject is what lets fromDispatch recognise the wrapper and take the
    // script object back out, instead of wrapping the wrapper.
    HRESULT QueryInterface(REFIID riid, void** out) override {
        if (!out) return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_ScriptObject) {
            *out = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
        ULONG n = --refs_;
        if (n == 0) delete this;
        return n;
    }
    HRESULT GetTypeInfoCount(UINT* count) override {
        if (count) *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
        if (info) *info = nullptr;
        return E_NOTIMPL;
    }
    // Resolves the member name alone. Names after the first would be named parameters, which are
    // not supported: they get DISPID_UNKNOWN and the call answers DISP_E_UNKNOWNNAME, though
    // ids[0] is still filled in.
    HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
        if (!names || !ids || count == 0) return E_INVALIDARG;
        std::u16string_view name(names[0]);
        DispId id = object->memberId(name);
        ids[0] = id;
        for (UINT i = 1; i < count; ++i)
            ids[i] = DISPID_UNKNOWN;
        return id == kUnknownMember ? DISP_E_UNKNOWNNAME : (count > 1 ? DISP_E_UNKNOWNNAME : S_OK);
    }
    // Runs a member of the script object for the host. Arguments are converted inside the try
    // block as well, so a VARIANT that cannot be converted is reported through EXCEPINFO like an
    // error raised by the member.
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* info,
                   UINT*) override {
        try {
            std::vector<Value> args;
            UINT n = params ? params->cArgs : 0;
            args.reserve(n);
            // COM passes the last argument first, so the walk goes backwards: with three arguments
            // it reads rgvarg[2], rgvarg[1], rgvarg[0]. For a property put this leaves the
            // assigned value last in args.
            for (UINT i = n; i > 0; --i)
                args.push_back(fromVariant(params->rgvarg[i - 1]));
            using K = vbscript::Invoke;
            // Hosts may combine flags, so the order of the tests decides. DISPATCH_METHOD with
            // DISPATCH_PROPERTYGET (1 + 2) becomes Method; Get is left for calls without the
            // method or put bits.
            K kind = (flags & DISPATCH_PROPERTYPUTREF) ? K::Set
                     : (flags & DISPATCH_PROPERTYPUT)  ? K::Let
                     : (flags & DISPATCH_METHOD)       ? K::Method
                                                       : K::Get;
            // A put needs at least the value being assigned.
            if ((kind == K::Let || kind == K::Set) && args.empty()) return DISP_E_BADPARAMCOUNT;
            Value r = object->invoke(id, kind, args);
            if (result) {
                // The result is an out parameter that may hold garbage, so it is initialised and
                // not cleared.
                VariantInit(result);
                toVariant(r, result);
            }
            return S_OK;
        } catch (const ScriptError& e) {
            if (info) {
                *info = EXCEPINFO{};
                info->bstrSource = makeBstr(e.source);
                info->bstrDescription = makeBstr(e.description);
                // Numbers 1 to 65535 are script error numbers and are packed into an HRESULT;
                // anything else is passed on as it stands. raiseHResult does the unpacking for
                // errors that arrive from a host.
                info->scode =
                    (e.number > 0 && e.number < 0x10000) ? MakeControlError(uint16_t(e.number)) : e.number;
            }
            return DISP_E_EXCEPTION;
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        } catch (const std::length_error&) {
            return E_OUTOFMEMORY;
        }
    }

    Ref<Object> object;

private:
    // Starts at 0, so whoever creates a wrapper must call AddRef before handing it out, as
    // dispatchOf does.
    std::atomic<ULONG> refs_{0};
};

// IEnumVARIANT seen as an Enumerator.
class VariantEnumerator final : public Enumerator {
public:
    explicit VariantEnumerator(ComPtr<IEnumVARIANT> e) : e_(std::move(e)) {}
    // Fetches one element at a time. A failure raises a script error, while S_FALSE, a success
    // code, means that the sequence has ended.
    bool next(Value& out) override {
        VARIANT v;
        VariantInit(&v);
        ULONG fetched = 0;
        HRESULT hr = e_->Next(1, &v, &fetched);
        if (FAILED(hr)) raiseHResult(hr, nullptr);
        if (hr != S_OK || fetched == 0) return false;
        out = fromVariant(v);
        VariantClear(&v);
        return true;
    }

private:
    ComPtr<IEnumVARIANT> e_;
};

} // namespace

// Returns a pointer that carries one reference for the caller. A host object goes back as its own
// IDispatch, without a second layer. The object must not be null; toVariant tests for that first.
IDispatch* dispatchOf(Object* o) {
    if (auto* d = dynamic_cast<DispatchObject*>(o)) {
        d->dispatch->AddRef();
        return d->dispatch.get();
    }
    auto* w = new ObjectDispatch(o);
    w->AddRef();
    return w;
}

namespace {

// Arrays inside arrays cross to and from the host element by element, recursively, and the host
// frees them the same way: past this depth the conversion raises Out of stack space (28) instead of
// running out of C++ stack.
constexpr int kMaxArrayNesting = 1000;
// Shared by toVariant and fromArray, and kept per thread because each thread has its own stack.
thread_local int arrayNesting = 0;

struct NestingGuard {
    NestingGuard() {
        // The test comes before the increment because a constructor that throws gets no destructor
        // call, so the count stays balanced. A thousand nested arrays pass; the next one raises.
        if (arrayNesting >= kMaxArrayNesting) raise(Error::OutOfStack);
        ++arrayNesting;
    }
    ~NestingGuard() { --arrayNesting; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;
};

} // namespace

// Fills out with a value that the receiver must release with VariantClear. Whatever out held
// before is overwritten without being freed, so it must own nothing on entry. References are
// followed first.
void toVariant(const Value& value, VARIANT* out) {
    const Value& v = value.deref();
    VariantInit(out);
    switch (v.type()) {
    case Type::Empty:
        return;
    case Type::Null:
        out->vt = VT_NULL;
        return;
    case Type::Boolean:
        out->vt = VT_BOOL;
        // VARIANT_TRUE is -1, not 1, so the bool cannot be stored directly.
        out->boolVal = v.asBool() ? VARIANT_TRUE : VARIANT_FALSE;
        return;
    case Type::Byte:
        out->vt = VT_UI1;
        out->bVal = v.asByte();
        return;
    case Type::Integer:
        out->vt = VT_I2;
        out->iVal = v.asInteger();
        return;
    case Type::Long:
        out->vt = VT_I4;
        out->lVal = v.asLong();
        return;
    case Type::Single:
        out->vt = VT_R4;
        out->fltVal = v.asSingle();
        return;
    case Type::Double:
        out->vt = VT_R8;
        out->dblVal = v.asDouble();
        return;
    case Type::Currency:
        out->vt = VT_CY;
        // Both sides hold the amount as an integer scaled by 10,000, so 1.25 travels as 12500 with
        // no rounding.
        out->cyVal.int64 = v.asCurrency();
        return;
    case Type::Date:
        out->vt = VT_DATE;
        out->date = v.asDouble();
        return;
    case Type::String:
        out->vt = VT_BSTR;
        if (v.stringData()->oddByte) { // a BSTR of an odd number of bytes
            std::string bytes = textBytes(v);
            // SysAllocStringLen counts 16-bit units and could not express, say, 5 bytes.
            // fromVariant recognises such a string by its odd byte length.
            out->bstrVal = SysAllocStringByteLen(bytes.data(), UINT(bytes.size()));
        } else {
            out->bstrVal = makeBstr(v.asString());
        }
        return;
    case Type::Error:
        out->vt = VT_ERROR;
        out->scode = v.asError();
        return;
    case Type::Object:
        out->vt = VT_DISPATCH;
        // Nothing travels as VT_DISPATCH with a null pointer, which fromDispatch turns back into
        // Nothing.
        out->pdispVal = v.asObject() ? dispatchOf(v.asObject()) : nullptr;
        return;
    case Type::Array: {
        NestingGuard nested;
        Array* a = v.asArray();
        std::vector<SAFEARRAYBOUND> bounds;
        for (const Bound& b : a->bounds())
            bounds.push_back({ULONG(b.count), b.lower});
        // SafeArrayCreate needs at least one dimension, so an array without bounds becomes one
        // dimension of zero elements. Should it come back, it has that one empty dimension.
        if (bounds.empty()) bounds.push_back({0, 0});
        SAFEARRAY* sa = SafeArrayCreate(VT_VARIANT, UINT(bounds.size()), bounds.data());
        if (!sa) raise(Error::OutOfMemory);
        // The new array's elements start out zeroed, which is VT_EMPTY, so it can be destroyed at
        // any point of the loop. Elements are copied by flat index, which relies on both arrays
        // using the same element order.
        auto* data = static_cast<VARIANT*>(sa->pvData);
        try {
            for (size_t i = 0; i < a->size(); ++i)
                toVariant(a->items()[i], data + i);
        } catch (...) {
            SafeArrayDestroy(sa); // the elements made so far with it
            throw;
        }
        // Set last, so that out is still VT_EMPTY if an element raised.
        out->vt = VT_ARRAY | VT_VARIANT;
        out->parray = sa;
        return;
    }
    default:
        raise(Error::UnsupportedAutomationType);
    }
}

namespace {

// Borrows d: the caller keeps its reference and releases it itself, so the DispatchObject made
// here has to hold one of its own.
Value fromDispatch(IDispatch* d) {
    if (!d) return Value::nothing();
    IUnknown* mine = nullptr;
    if (SUCCEEDED(d->QueryInterface(IID_ScriptObject, reinterpret_cast<void**>(&mine))) && mine) {
        // QueryInterface stored an IDispatch pointer, so the cast goes back through IDispatch.
        // This is valid only as long as nothing but ObjectDispatch answers to IID_ScriptObject.
        Object* o = static_cast<ObjectDispatch*>(static_cast<IDispatch*>(mine))->object.get();
        // Made before the Release below, which may delete the wrapper and with it the Ref that
        // kept the object alive.
        Value v = Value::object(o);
        mine->Release();
        return v;
    }
    return Value::object(new DispatchObject(d));
}

// Copies a host array into a new script array; sa stays with the caller. A null pointer gives an
// array without bounds.
Value fromArray(SAFEARRAY* sa) {
    if (!sa) return Value::array(new Array());
    NestingGuard nested;
    std::vector<Bound> bounds;
    for (UINT d = 1; d <= SafeArrayGetDim(sa); ++d) {
        // These starting values describe an empty dimension, should the bounds not be readable.
        LONG lo = 0, hi = -1;
        SafeArrayGetLBound(sa, d, &lo);
        SafeArrayGetUBound(sa, d, &hi);
        // Computed in 64 bits because the count can exceed a LONG: bounds 0 to 2147483647 hold
        // 2147483648 elements, which is refused below. Bounds 1 to 3 give 3.
        int64_t count = int64_t(hi) - lo + 1;
        if (count > std::numeric_limits<int32_t>::max()) raise(Error::OutOfMemory);
        bounds.push_back({lo, int32_t(count)});
    }
    auto* a = new Array(bounds);
    // Takes ownership before any element is converted, so an error in the loop frees the array.
    Value result = Value::array(a);
    size_t n = a->size();
    for (size_t i = 0; i < n; ++i) {
        VARIANT el;
        VariantInit(&el);
        char* p = static_cast<char*>(sa->pvData) + i * sa->cbElements;
        el.vt = sa->vt;
        switch (sa->vt) {
        case VT_VARIANT:
            // An element may itself hold an array, which leads back into fromArray; NestingGuard
            // limits that recursion.
            a->items()[i] = fromVariant(*reinterpret_cast<VARIANT*>(p));
            continue;
        case VT_BSTR:
            el.bstrVal = *reinterpret_cast<BSTR*>(p);
            break;
        case VT_DISPATCH:
        case VT_UNKNOWN:
            el.punkVal = *reinterpret_cast<IUnknown**>(p);
            break;
        default:
            std::memcpy(&el.llVal, p, sa->cbElements);
            break;
        }
        a->items()[i] = fromVariant(el); // el borrows; nothing to clear
    }
    return result;
}

} // namespace

// Reads v without taking it over, so the caller still clears it. The flag bits are tested before
// the switch because VT_BYREF and VT_ARRAY are combined with a base type.
Value fromVariant(const VARIANT& v) {
    if (v.vt & VT_BYREF) {
        if (!v.byref) raise(Error::UnsupportedAutomationType);
        VARTYPE base = v.vt & ~VT_BYREF;
        if (base == VT_VARIANT) return fromVariant(*v.pvarVal);
        VARIANT copy;
        VariantInit(&copy);
        // Fetches the value behind the pointer: VT_BYREF with VT_I4 becomes a plain VT_I4, which
        // the second call then converts.
        if (FAILED(VariantCopyInd(&copy, &v))) raise(Error::UnsupportedAutomationType);
        Value r = fromVariant(copy);
        VariantClear(&copy);
        return r;
    }
    if (v.vt & VT_ARRAY) return fromArray(v.parray);
    switch (v.vt) {
    case VT_EMPTY:
        return Value();
    case VT_NULL:
        return Value::null();
    case VT_I2:
        return Value::integer(v.iVal);
    case VT_I4:
    case VT_INT:
        return Value::longValue(v.lVal);
    case VT_R4:
        return Value::single(v.fltVal);
    case VT_R8:
        return Value::doubleValue(v.dblVal);
    case VT_CY:
        return Value::currency(v.cyVal.int64);
    case VT_DATE:
        return Value::date(v.date);
    case VT_BSTR:
        if (v.bstrVal && SysStringByteLen(v.bstrVal) % 2)
            return bytesToText(
                std::string_view(reinterpret_cast<const char*>(v.bstrVal), SysStringByteLen(v.bstrVal)));
        // By COM convention a null BSTR is an empty string.
        return Value::string(v.bstrVal ? std::u16string_view(v.bstrVal, SysStringLen(v.bstrVal)) : u"");
    case VT_DISPATCH:
        return fromDispatch(v.pdispVal);
    case VT_UNKNOWN: {
        if (!v.punkVal) return Value::nothing();
        IDispatch* d = nullptr;
        // Script can use an object only through IDispatch, so an object without it is refused.
        if (FAILED(v.punkVal->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&d))) || !d)
            raise(Error::UnsupportedAutomationType);
        Value r = fromDispatch(d);
        d->Release();
        return r;
    }
    case VT_ERROR:
        return Value::error(v.scode);
    case VT_BOOL:
        return Value::boolean(v.boolVal != 0);
    case VT_I1:
        // Byte corresponds to the unsigned VT_UI1, so the signed 8-bit type is widened to Integer.
        return Value::integer(v.cVal);
    case VT_UI1:
        return Value::byte(v.bVal);
    case VT_UI2:
        // Values up to 65535 do not fit an Integer, which ends at 32767.
        return Value::longValue(v.uiVal);
    case VT_UI4:
    case VT_UINT:
        // 2147483647 is still a Long; 2147483648 becomes a Double.
        return v.ulVal <= 0x7FFFFFFFu ? Value::longValue(int32_t(v.ulVal)) : Value::doubleValue(v.ulVal);
    case VT_I8:
        // Outside the range of a Long the value becomes a Double, which is exact for whole numbers
        // up to 2^53 and rounds beyond that.
        return (v.llVal >= INT32_MIN && v.llVal <= INT32_MAX) ? Value::longValue(int32_t(v.llVal))
                                                              : Value::doubleValue(double(v.llVal));
    case VT_UI8:
        return v.ullVal <= 0x7FFFFFFFu ? Value::longValue(int32_t(v.ullVal))
                                       : Value::doubleValue(double(v.ullVal));
    default:
        raise(Error::UnsupportedAutomationType);
    }
}

// Turns a failed HRESULT into a script error and does not return. For DISP_E_EXCEPTION it also
// frees the strings in info, so the caller must not free or read them afterwards.
void raiseHResult(HRESULT hr, const EXCEPINFO* info) {
    uint32_t u = uint32_t(hr);
    if (u != uint32_t(DISP_E_EXCEPTION)) {
        // A code with a script equivalent raises that number; any other keeps the HRESULT as its
        // number, with the general automation text.
        if (int32_t n = errorFromHResult(u)) raise(n, {}, {});
        raise(hr, std::u16string(errorText(Error::AutomationError)), {});
    }
    EXCEPINFO e = info ? *info : EXCEPINFO{};
    // A host may put off filling in the details until asked, so this runs before any field is
    // read.
    if (e.pfnDeferredFillIn) e.pfnDeferredFillIn(&e);
    int32_t number = e.wCode ? int32_t(e.wCode) : e.scode;
    // Strips the packing of script errors: 0x800A01A8 becomes 0x1A8, which is 424.
    if ((uint32_t(number) & 0xFFFF0000u) == 0x800A0000u) number = int32_t(uint32_t(number) & 0xFFFF);
    std::u16string desc =
        e.bstrDescription ? std::u16string(e.bstrDescription, SysStringLen(e.bstrDescription)) : u"";
    std::u16string src = e.bstrSource ? std::u16string(e.bstrSource, SysStringLen(e.bstrSource)) : u"";
    if (info) {
        SysFreeString(info->bstrDescription);
        SysFreeString(info->bstrSource);
        SysFreeString(info->bstrHelpFile);
    }
    // The host may have given no code, or one whose low 16 bits are zero, and an error needs a
    // number other than 0.
    if (number == 0) number = int32_t(Error::ExceptionOccurred);
    raise(number, std::move(desc), std::move(src));
}

// ---- DispatchObject

std::u16string DispatchObject::typeName() const {
    return u"Object";
}

// Caches ids under the lower-case name, so Foo and FOO ask the host once. Failed lookups are not
// cached, so a member that the host adds later can still be found.
DispId DispatchObject::memberId(std::u16string_view name) {
    std::u16string key = lowerCase(name);
    if (auto it = ids_.find(key); it != ids_.end()) return it->second;
    // GetIDsOfNames wants a writable, null-terminated string, which a string_view does not
    // promise.
    std::u16string copy(name);
    LPOLESTR names[1] = {copy.data()};
    DISPID id = DISPID_UNKNOWN;
    if (FAILED(dispatch->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id))) return kUnknownMember;
    ids_[key] = id;
    return id;
}

// Calls the host object. Variables passed by reference are lent to the host as VARIANTs in byref,
// and what it leaves there is stored back after a successful call; a failed call changes none of
// them.
Value DispatchObject::invoke(DispId id, Invoke kind, std::span<Value> args) {
    size_t n = args.size();
    // Both get their full size here and must not grow, because slots of argv point into byref.
    std::vector<VARIANT> argv(n), byref(n);
    struct Cleanup {
        std::vector<VARIANT>& a;
        std::vector<VARIANT>& b;
        // Runs on return and on exceptions alike. By-reference slots are skipped because the
        // values they point at belong to byref and are cleared by the second loop.
        ~Cleanup() {
            for (VARIANT& v : a)
                if (!(v.vt & VT_BYREF)) VariantClear(&v);
            for (VARIANT& v : b)
                VariantClear(&v);
        }
    } cleanup{argv, byref};
    for (VARIANT& v : argv)
        VariantInit(&v);
    for (VARIANT& v : byref)
        VariantInit(&v);
    // COM wants the last argument first.
    for (size_t i = 0; i < n; ++i) {
        VARIANT& slot = argv[n - 1 - i];
        bool isLast = i + 1 == n;
        // In an assignment the last argument is the value being assigned, so it goes by value even
        // when it is a reference.
        if (args[i].isReference() && !((kind == Invoke::Let || kind == Invoke::Set) && isLast)) {
            toVariant(args[i].deref(), &byref[i]);
            slot.vt = VT_BYREF | VT_VARIANT;
            slot.pvarVal = &byref[i];
        } else {
            toVariant(args[i].deref(), &slot);
        }
    }
    DISPID put = DISPID_PROPERTYPUT;
    DISPPARAMS params{argv.data(), nullptr, UINT(n), 0};
    // A script's call syntax does not tell a method from a property with arguments, so the host is
    // offered both.
    WORD flags = DISPATCH_METHOD | DISPATCH_PROPERTYGET;
    if (kind == Invoke::Let || kind == Invoke::Set) {
        flags = kind == Invoke::Set ? DISPATCH_PROPERTYPUTREF : DISPATCH_PROPERTYPUT;
        // COM requires the value of a put to be named DISPID_PROPERTYPUT. Named arguments come
        // first, so this names argv[0], the last script argument.
        params.rgdispidNamedArgs = &put;
        params.cNamedArgs = 1;
    }
    VARIANT result;
    VariantInit(&result);
    EXCEPINFO info{};
    UINT argErr = 0;
    // The call may run code that drops this DispatchObject, so a reference of its own keeps the
    // host object alive until it returns.
    ComPtr<IDispatch> keep = dispatch;
    HRESULT hr = keep->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, &result, &info, &argErr);
    if (FAILED(hr)) {
        VariantClear(&result);
        raiseHResult(hr, &info);
    }
    // Copy back what the host wrote through by-reference arguments.
    for (size_t i = 0; i < n; ++i) {
        if (argv[n - 1 - i].vt == (VT_BYREF | VT_VARIANT) && args[i].isReference())
            *args[i].target() = fromVariant(byref[i]);
    }
    Value r = fromVariant(result);
    VariantClear(&result);
    return r;
}

// Asks the host for its enumerator through DISPID_NEWENUM. Null means that it offers none, and For
// Each then raises its own error, so the host's error details are freed here and not reported.
std::unique_ptr<Enumerator> DispatchObject::enumerate() {
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    VARIANT result;
    VariantInit(&result);
    EXCEPINFO info{};
    HRESULT hr = dispatch->Invoke(DISPID_NEWENUM, IID_NULL, LOCALE_USER_DEFAULT,
                                  DISPATCH_METHOD | DISPATCH_PROPERTYGET, &none, &result, &info, nullptr);
    if (FAILED(hr)) {
        SysFreeString(info.bstrDescription);
        SysFreeString(info.bstrSource);
        SysFreeString(info.bstrHelpFile);
        return nullptr;
    }
    ComPtr<IEnumVARIANT> e;
    if ((result.vt == VT_UNKNOWN || result.vt == VT_DISPATCH) && result.punkVal)
        result.punkVal->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(e.put()));
    // Comes after the QueryInterface, whose own reference keeps the enumerator alive once the
    // result is released.
    VariantClear(&result);
    if (!e) return nullptr;
    return std::make_unique<VariantEnumerator>(std::move(e));
}

} // namespace vbscript
