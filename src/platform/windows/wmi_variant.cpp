/*
 * Converts a VARIANT into the core's typed value, led by the declared CIM type and not by the
 * VARIANT's own. WmiValueFromVariant decides between null, single value and array, and ElementOf
 * converts one value through VariantChangeType. Array elements are first copied into a VARIANT of
 * their own, so that both cases share this path.
 */
#include "platform/windows/wmi_variant.h"

#include <string>

namespace brv::platform::windows {
namespace {

std::string Cp1251Text(const wchar_t* text, UINT length) {
  // Also covers a null BSTR, whose length is 0.
  if (length == 0) return {};
  const int size = WideCharToMultiByte(1251, 0, text, static_cast<int>(length), nullptr, 0, "?", nullptr);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(1251, 0, text, static_cast<int>(length), bytes.data(), size, "?", nullptr);
  return bytes;
}

bool IsIntegerType(CimType type) {
  switch (type) {
    case CimType::SInt8: case CimType::UInt8: case CimType::SInt16: case CimType::UInt16:
    case CimType::SInt32: case CimType::UInt32: case CimType::SInt64: case CimType::Char16:
      return true;
    default:
      return false;
  }
}

bool IsTextType(CimType type) {
  // UInt64 stays text because values above 9223372036854775807 do not fit the int64 used for
  // integers.
  return type == CimType::String || type == CimType::UInt64 || type == CimType::DateTime ||
         type == CimType::Reference;
}

// One element, held in a VARIANT of its own.
WmiValue::Element ElementOf(const VARIANT& value, CimType type) {
  VARIANT converted;
  VariantInit(&converted);
  // Frees the converted value on every return and throw, which matters for the BSTR of a text.
  struct Clear {
    VARIANT& v;
    ~Clear() { VariantClear(&v); }
  } clear{converted};
  if (IsIntegerType(type)) {
    // Also parses text: a 64-bit integer delivered as "42" becomes 42. The separate destination
    // leaves the caller's value unchanged, so the const_cast is harmless.
    if (FAILED(VariantChangeType(&converted, const_cast<VARIANT*>(&value), 0, VT_I8)))
      throw WmiQueryError("not an integer");
    return static_cast<std::int64_t>(converted.llVal);
  }
  if (type == CimType::Real32 || type == CimType::Real64) {
    if (FAILED(VariantChangeType(&converted, const_cast<VARIANT*>(&value), 0, VT_R8))) throw WmiQueryError("not a real");
    return converted.dblVal;
  }
  if (type == CimType::Boolean) {
    if (FAILED(VariantChangeType(&converted, const_cast<VARIANT*>(&value), 0, VT_BOOL)))
      throw WmiQueryError("not a boolean");
    // VARIANT_TRUE is -1, hence the comparison with VARIANT_FALSE.
    return converted.boolVal != VARIANT_FALSE;
  }
  if (IsTextType(type)) {
    if (FAILED(VariantChangeType(&converted, const_cast<VARIANT*>(&value), 0, VT_BSTR))) throw WmiQueryError("not a text");
    return Cp1251Text(converted.bstrVal, SysStringLen(converted.bstrVal));
  }
  return std::string();  // objects and other types: the type alone tells their text
}

}  // namespace

WmiValue WmiValueFromVariant(const VARIANT& value, CIMTYPE cimType) {
  // The array flag is taken off to leave the element type: 0x2008, an array of strings, becomes 8.
  const CimType type = static_cast<CimType>(cimType & ~CIM_FLAG_ARRAY);
  // Tested before the array checks, so that an array property without a value is null and not an
  // error.
  if (value.vt == VT_NULL || value.vt == VT_EMPTY) return WmiValue::Null(type);
  if ((cimType & CIM_FLAG_ARRAY) == 0) {
    if ((value.vt & VT_ARRAY) != 0) throw WmiQueryError("an array where one value was expected");
    return WmiValue::Scalar(type, ElementOf(value, type));
  }
  if ((value.vt & VT_ARRAY) == 0 || value.parray == nullptr) throw WmiQueryError("not an array");
  SAFEARRAY* array = value.parray;
  // An empty array has an upper bound one below the lower; the loop is then skipped and the result
  // is an array without elements.
  LONG lower = 0, upper = -1;
  if (SafeArrayGetDim(array) != 1 || FAILED(SafeArrayGetLBound(array, 1, &lower)) ||
      FAILED(SafeArrayGetUBound(array, 1, &upper)))
    throw WmiQueryError("not a one-dimensional array");
  const VARTYPE elementType = static_cast<VARTYPE>(value.vt & ~VT_ARRAY);
  std::vector<WmiValue::Element> elements;
  for (LONG i = lower; i <= upper; ++i) {
    VARIANT element;
    VariantInit(&element);
    // An array of VARIANTs copies out whole VARIANTs, type included; other arrays copy only the
    // bare value, so its type must be set by hand.
    if (elementType == VT_VARIANT) {
      if (FAILED(SafeArrayGetElement(array, &i, &element))) throw WmiQueryError("unreadable array element");
    } else {
      element.vt = elementType;
      // The union's members share one address, so llVal serves as the destination for every
      // element type.
      if (FAILED(SafeArrayGetElement(array, &i, &element.llVal))) throw WmiQueryError("unreadable array element");
    }
    try {
      elements.push_back(ElementOf(element, type));
    } catch (...) {
      // The copy may own a string, which would leak if the exception passed by.
      VariantClear(&element);
      throw;
    }
    VariantClear(&element);
  }
  return WmiValue::Array(type, std::move(elements));
}

}  // namespace brv::platform::windows
