// BSTR allocation, VARIANT copying and clearing, and SAFEARRAY storage.
#include "platform/com/Com.h"

#include <cstdlib>
#include <cstring>
#include <new>

bool operator==(const GUID& a, const GUID& b) {
    return std::memcmp(&a, &b, sizeof(GUID)) == 0;
}

const IID IID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
const IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IDispatch = {0x00020400, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IEnumVARIANT = {0x00020404, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_ITypeInfo = {0x00020401, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// ---- BSTR

BSTR SysAllocStringLen(const OLECHAR* text, UINT length) {
    size_t bytes = sizeof(uint32_t) + (size_t(length) + 1) * sizeof(OLECHAR);
    auto* block = static_cast<uint32_t*>(std::malloc(bytes));
    if (!block) return nullptr;
    block[0] = length * sizeof(OLECHAR);
    auto* chars = reinterpret_cast<OLECHAR*>(block + 1);
    if (text)
        std::memcpy(chars, text, length * sizeof(OLECHAR));
    else
        std::memset(chars, 0, length * sizeof(OLECHAR));
    chars[length] = 0;
    return chars;
}

BSTR SysAllocStringByteLen(const char* bytes, UINT length) {
    // room for the bytes, then a NUL character, whatever the parity of the count
    size_t size = sizeof(uint32_t) + size_t(length) + sizeof(OLECHAR) + 1;
    auto* block = static_cast<uint32_t*>(std::malloc(size));
    if (!block) return nullptr;
    block[0] = length;
    auto* data = reinterpret_cast<char*>(block + 1);
    if (bytes)
        std::memcpy(data, bytes, length);
    else
        std::memset(data, 0, length);
    std::memset(data + length, 0, sizeof(OLECHAR) + 1);
    return reinterpret_cast<BSTR>(data);
}

BSTR SysAllocString(const OLECHAR* text) {
    if (!text) return nullptr;
    UINT n = 0;
    while (text[n])
        ++n;
    return SysAllocStringLen(text, n);
}

void SysFreeString(BSTR text) {
    if (text) std::free(reinterpret_cast<uint32_t*>(text) - 1);
}

UINT SysStringByteLen(BSTR text) {
    return text ? reinterpret_cast<uint32_t*>(text)[-1] : 0;
}
UINT SysStringLen(BSTR text) {
    return SysStringByteLen(text) / sizeof(OLECHAR);
}

int SysReAllocStringLen(BSTR* text, const OLECHAR* source, UINT length) {
    BSTR fresh = SysAllocStringLen(source, length);
    if (!fresh) return 0;
    SysFreeString(*text);
    *text = fresh;
    return 1;
}

// ---- VARIANT

void VariantInit(VARIANT* v) {
    v->vt = VT_EMPTY;
    v->wReserved1 = v->wReserved2 = v->wReserved3 = 0;
    v->llVal = 0;
}

HRESULT VariantClear(VARIANT* v) {
    if (!v) return E_POINTER;
    if (v->vt & VT_ARRAY) {
        if (!(v->vt & VT_BYREF)) SafeArrayDestroy(v->parray);
    } else if (!(v->vt & VT_BYREF)) {
        switch (v->vt) {
        case VT_BSTR:
            SysFreeString(v->bstrVal);
            break;
        case VT_DISPATCH:
        case VT_UNKNOWN:
            if (v->punkVal) v->punkVal->Release();
            break;
        default:
            break;
        }
    }
    VariantInit(v);
    return S_OK;
}

HRESULT VariantCopy(VARIANT* dest, const VARIANT* source) {
    if (!dest || !source) return E_POINTER;
    if (dest == source) return S_OK;
    VARIANT copy = *source;
    if (!(source->vt & VT_BYREF)) {
        if (source->vt & VT_ARRAY) {
            copy.parray = nullptr;
            if (source->parray) {
                HRESULT hr = SafeArrayCopy(source->parray, &copy.parray);
                if (FAILED(hr)) return hr;
            }
        } else if (source->vt == VT_BSTR && source->bstrVal) {
            copy.bstrVal = SysAllocStringByteLen(reinterpret_cast<const char*>(source->bstrVal),
                                                 SysStringByteLen(source->bstrVal));
            if (!copy.bstrVal) return E_OUTOFMEMORY;
        } else if ((source->vt == VT_DISPATCH || source->vt == VT_UNKNOWN) && source->punkVal) {
            source->punkVal->AddRef();
        }
    }
    VariantClear(dest);
    *dest = copy;
    return S_OK;
}

HRESULT VariantCopyInd(VARIANT* dest, const VARIANT* source) {
    if (!dest || !source) return E_POINTER;
    if (!(source->vt & VT_BYREF)) return VariantCopy(dest, source);
    VARTYPE base = source->vt & ~VT_BYREF;
    if (base == VT_VARIANT) return VariantCopyInd(dest, source->pvarVal);
    VARIANT value;
    VariantInit(&value);
    value.vt = base;
    if (base & VT_ARRAY) {
        value.parray = *source->pparray;
    } else {
        switch (base) {
        case VT_I1:
        case VT_UI1:
            value.bVal = *source->pbVal;
            break;
        case VT_I2:
        case VT_UI2:
        case VT_BOOL:
            value.iVal = *source->piVal;
            break;
        case VT_I4:
        case VT_UI4:
        case VT_INT:
        case VT_UINT:
        case VT_ERROR:
            value.lVal = *source->plVal;
            break;
        case VT_R4:
            value.fltVal = *source->pfltVal;
            break;
        case VT_I8:
        case VT_UI8:
        case VT_R8:
        case VT_CY:
        case VT_DATE:
            value.llVal = *source->pllVal;
            break;
        case VT_BSTR:
            value.bstrVal = *source->pbstrVal;
            break;
        case VT_DISPATCH:
        case VT_UNKNOWN:
            value.punkVal = *source->ppunkVal;
            break;
        default:
            return DISP_E_BADVARTYPE;
        }
    }
    return VariantCopy(dest, &value); // value borrows; VariantCopy makes the owned copy
}

// ---- SAFEARRAY

namespace {

ULONG elementSize(VARTYPE vt) {
    switch (vt) {
    case VT_I1:
    case VT_UI1:
        return 1;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL:
        return 2;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_R4:
    case VT_ERROR:
        return 4;
    case VT_I8:
    case VT_UI8:
    case VT_R8:
    case VT_CY:
    case VT_DATE:
        return 8;
    case VT_BSTR:
        return sizeof(BSTR);
    case VT_DISPATCH:
    case VT_UNKNOWN:
        return sizeof(IUnknown*);
    case VT_VARIANT:
        return sizeof(VARIANT);
    default:
        return 0;
    }
}

size_t totalElements(const SAFEARRAY* a) {
    size_t n = 1;
    for (USHORT i = 0; i < a->cDims; ++i)
        n *= a->rgsabound[i].cElements;
    return n;
}

SAFEARRAY* allocateHeader(UINT dims) {
    size_t bytes = sizeof(SAFEARRAY) + (dims > 0 ? dims - 1 : 0) * sizeof(SAFEARRAYBOUND);
    return static_cast<SAFEARRAY*>(std::calloc(1, bytes));
}

// Releases the resources held by each element (texts, interfaces, nested Variants).
void clearElements(SAFEARRAY* a) {
    size_t n = totalElements(a);
    switch (a->vt) {
    case VT_BSTR:
        for (size_t i = 0; i < n; ++i)
            SysFreeString(static_cast<BSTR*>(a->pvData)[i]);
        break;
    case VT_DISPATCH:
    case VT_UNKNOWN:
        for (size_t i = 0; i < n; ++i)
            if (IUnknown* u = static_cast<IUnknown**>(a->pvData)[i]) u->Release();
        break;
    case VT_VARIANT:
        for (size_t i = 0; i < n; ++i)
            VariantClear(static_cast<VARIANT*>(a->pvData) + i);
        break;
    default:
        break;
    }
}

HRESULT copyElement(VARTYPE vt, void* dest, const void* source, ULONG size) {
    switch (vt) {
    case VT_BSTR: {
        BSTR s = *static_cast<const BSTR*>(source);
        BSTR copy =
            s ? SysAllocStringByteLen(reinterpret_cast<const char*>(s), SysStringByteLen(s)) : nullptr;
        if (s && !copy) return E_OUTOFMEMORY;
        SysFreeString(*static_cast<BSTR*>(dest));
        *static_cast<BSTR*>(dest) = copy;
        return S_OK;
    }
    case VT_DISPATCH:
    case VT_UNKNOWN: {
        IUnknown* u = *static_cast<IUnknown* const*>(source);
        if (u) u->AddRef();
        if (IUnknown* old = *static_cast<IUnknown**>(dest)) old->Release();
        *static_cast<IUnknown**>(dest) = u;
        return S_OK;
    }
    case VT_VARIANT:
        return VariantCopy(static_cast<VARIANT*>(dest), static_cast<const VARIANT*>(source));
    default:
        std::memcpy(dest, source, size);
        return S_OK;
    }
}

} // namespace

SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT dims, const SAFEARRAYBOUND* bounds) {
    ULONG size = elementSize(vt);
    if (size == 0 || dims == 0 || dims > 60 || !bounds) return nullptr;
    SAFEARRAY* a = allocateHeader(dims);
    if (!a) return nullptr;
    a->cDims = static_cast<USHORT>(dims);
    a->cbElements = size;
    a->vt = vt;
    a->fFeatures = vt == VT_BSTR       ? FADF_BSTR
                   : vt == VT_VARIANT  ? FADF_VARIANT
                   : vt == VT_DISPATCH ? FADF_DISPATCH
                   : vt == VT_UNKNOWN  ? FADF_UNKNOWN
                                       : 0;
    for (UINT i = 0; i < dims; ++i)
        a->rgsabound[dims - 1 - i] = bounds[i];
    size_t n = totalElements(a);
    if (n > 0) {
        a->pvData = std::calloc(n, size);
        if (!a->pvData) {
            std::free(a);
            return nullptr;
        }
    }
    return a;
}

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lowerBound, ULONG elements) {
    SAFEARRAYBOUND bound{elements, lowerBound};
    return SafeArrayCreate(vt, 1, &bound);
}

HRESULT SafeArrayDestroy(SAFEARRAY* a) {
    if (!a) return S_OK;
    if (a->cLocks > 0) return DISP_E_ARRAYISLOCKED;
    if (a->pvData) {
        clearElements(a);
        std::free(a->pvData);
    }
    std::free(a);
    return S_OK;
}

HRESULT SafeArrayCopy(SAFEARRAY* source, SAFEARRAY** copy) {
    if (!source || !copy) return E_INVALIDARG;
    SAFEARRAYBOUND bounds[60] = {};
    for (USHORT i = 0; i < source->cDims; ++i)
        bounds[i] = source->rgsabound[source->cDims - 1 - i];
    SAFEARRAY* a = SafeArrayCreate(source->vt, source->cDims, bounds);
    if (!a) return E_OUTOFMEMORY;
    size_t n = totalElements(source);
    for (size_t i = 0; i < n; ++i) {
        HRESULT hr = copyElement(source->vt, static_cast<char*>(a->pvData) + i * a->cbElements,
                                 static_cast<char*>(source->pvData) + i * a->cbElements, a->cbElements);
        if (FAILED(hr)) {
            SafeArrayDestroy(a);
            return hr;
        }
    }
    *copy = a;
    return S_OK;
}

UINT SafeArrayGetDim(SAFEARRAY* a) {
    return a ? a->cDims : 0;
}
UINT SafeArrayGetElemsize(SAFEARRAY* a) {
    return a ? a->cbElements : 0;
}

HRESULT SafeArrayGetVartype(SAFEARRAY* a, VARTYPE* vt) {
    if (!a || !vt) return E_INVALIDARG;
    *vt = a->vt;
    return S_OK;
}

HRESULT SafeArrayGetLBound(SAFEARRAY* a, UINT dim, LONG* bound) {
    if (!a || !bound) return E_INVALIDARG;
    if (dim < 1 || dim > a->cDims) return DISP_E_BADINDEX;
    *bound = a->rgsabound[a->cDims - dim].lLbound;
    return S_OK;
}

HRESULT SafeArrayGetUBound(SAFEARRAY* a, UINT dim, LONG* bound) {
    if (!a || !bound) return E_INVALIDARG;
    if (dim < 1 || dim > a->cDims) return DISP_E_BADINDEX;
    const SAFEARRAYBOUND& b = a->rgsabound[a->cDims - dim];
    *bound = b.lLbound + static_cast<LONG>(b.cElements) - 1;
    return S_OK;
}

HRESULT SafeArrayLock(SAFEARRAY* a) {
    if (!a) return E_INVALIDARG;
    ++a->cLocks;
    return S_OK;
}

HRESULT SafeArrayUnlock(SAFEARRAY* a) {
    if (!a || a->cLocks == 0) return E_UNEXPECTED;
    --a->cLocks;
    return S_OK;
}

HRESULT SafeArrayPtrOfIndex(SAFEARRAY* a, const LONG* indices, void** element) {
    if (!a || !indices || !element) return E_INVALIDARG;
    size_t offset = 0, stride = 1;
    for (USHORT d = 0; d < a->cDims; ++d) {
        const SAFEARRAYBOUND& b = a->rgsabound[a->cDims - 1 - d];
        int64_t i = int64_t(indices[d]) - b.lLbound;
        if (i < 0 || i >= int64_t(b.cElements)) return DISP_E_BADINDEX;
        offset += size_t(i) * stride;
        stride *= b.cElements;
    }
    *element = static_cast<char*>(a->pvData) + offset * a->cbElements;
    return S_OK;
}

HRESULT SafeArrayGetElement(SAFEARRAY* a, const LONG* indices, void* value) {
    void* element = nullptr;
    HRESULT hr = SafeArrayPtrOfIndex(a, indices, &element);
    if (FAILED(hr)) return hr;
    if (a->vt == VT_VARIANT) {
        VariantInit(static_cast<VARIANT*>(value));
    } else if (a->vt == VT_BSTR || a->vt == VT_DISPATCH || a->vt == VT_UNKNOWN) {
        *static_cast<void**>(value) = nullptr;
    }
    return copyElement(a->vt, value, element, a->cbElements);
}

HRESULT SafeArrayPutElement(SAFEARRAY* a, const LONG* indices, const void* value) {
    void* element = nullptr;
    HRESULT hr = SafeArrayPtrOfIndex(a, indices, &element);
    if (FAILED(hr)) return hr;
    if (a->vt == VT_BSTR) {
        // A BSTR element is put from the text pointer itself.
        BSTR s = static_cast<BSTR>(const_cast<void*>(value));
        return copyElement(VT_BSTR, element, &s, a->cbElements);
    }
    if (a->vt == VT_DISPATCH || a->vt == VT_UNKNOWN) {
        IUnknown* u = static_cast<IUnknown*>(const_cast<void*>(value));
        return copyElement(a->vt, element, &u, a->cbElements);
    }
    return copyElement(a->vt, element, value, a->cbElements);
}
