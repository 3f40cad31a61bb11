#pragma once
// The management service's property values (VARIANTs with a CIM type) as the
// core's typed values, which its text rules then turn into text.
#include <windows.h>
#include <oleauto.h>
#include <wbemcli.h>

#include "platform/wmi.h"

namespace brv::platform::windows {

// The value of one property: null for VT_NULL or VT_EMPTY; integers (also
// 64-bit ones, which the service hands out as text) as int64; reals as
// double; strings, uint64, dates and references as their text in
// Windows-1251 (a character it cannot hold becomes "?"); booleans; objects
// and 16-bit characters by type alone. An array type (CIM_FLAG_ARRAY) reads
// its SAFEARRAY from its lower to its upper bound. Throws WmiQueryError when
// the VARIANT does not hold what the CIM type says.
WmiValue WmiValueFromVariant(const VARIANT& value, CIMTYPE type);

}  // namespace brv::platform::windows
