#include "codec/hdd.h"

#include <cstdio>
#include <limits>

#include "codec/crypt.h"

namespace brv::codec {

using platform::CimType;
using platform::WmiValue;

namespace {

std::string IntegerText(const WmiValue::Element& element) {
  const auto* number = std::get_if<std::int64_t>(&element);
  if (!number) throw WmiConversionError("not an integer");
  // The element is 64 bits wide whatever the CIM type, yet only the signed 32-bit range passes: a
  // UInt32 of 2147483647 becomes text, 2147483648 throws.
  if (*number < std::numeric_limits<std::int32_t>::min() || *number > std::numeric_limits<std::int32_t>::max())
    throw WmiConversionError("integer beyond 32 bits");
  return std::to_string(*number);
}

std::string PlainText(const WmiValue::Element& element) {
  if (const auto* text = std::get_if<std::string>(&element)) return *text;
  if (const auto* number = std::get_if<std::int64_t>(&element)) return std::to_string(*number);
  throw WmiConversionError("not a text");
}

// General floating-point form with 15 significant digits: "1.5", "1E20",
// "1E-5". snprintf takes the decimal separator from LC_NUMERIC, which the
// window's toolkit sets from the user's locale.
std::string RealText(const WmiValue::Element& element) {
  const auto* number = std::get_if<double>(&element);
  if (!number) throw WmiConversionError("not a real");
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.15G", *number);
  std::string text = buffer;
  // printf writes a sign and at least two exponent digits. "1E-05" splits into "1E", the sign "-"
  // and "05", which loses its zero to give "1E-5"; "1E+20" loses its plus.
  const std::size_t e = text.find('E');
  if (e == std::string::npos) return text;
  std::string exponent = text.substr(e + 1);
  std::string sign;
  if (!exponent.empty() && (exponent[0] == '+' || exponent[0] == '-')) {
    if (exponent[0] == '-') sign = "-";
    exponent.erase(0, 1);
  }
  while (exponent.size() > 1 && exponent[0] == '0') exponent.erase(0, 1);
  return text.substr(0, e + 1) + sign + exponent;
}

template <typename Convert>
std::string Joined(const WmiValue& value, Convert convert) {
  std::string text;
  for (std::size_t i = 0; i < value.elements.size(); ++i) {
    if (i > 0) text += '|';
    text += convert(value.elements[i]);
  }
  return text;
}

// An array is refused even when it holds one element. The reference points into value, which must
// outlive it.
const WmiValue::Element& Single(const WmiValue& value) {
  if (value.isArray || value.elements.size() != 1) throw WmiConversionError("not a single value");
  return value.elements[0];
}

}  // namespace

std::string WmiValueToText(const WmiValue& value) {
  // Tested before the type, so a null of any type gives this word and its elements are not looked
  // at.
  if (value.isNull) return "NULL";
  switch (value.type) {
    case CimType::SInt16: case CimType::SInt32: case CimType::SInt8: case CimType::UInt8:
    case CimType::UInt16: case CimType::UInt32: case CimType::SInt64:
      return value.isArray ? Joined(value, IntegerText) : IntegerText(Single(value));
    case CimType::Real32: case CimType::Real64:
      // Unlike an integer array, an array of reals is not joined: Single throws for it.
      return RealText(Single(value));
    case CimType::String: case CimType::UInt64:
      return value.isArray ? Joined(value, PlainText) : PlainText(Single(value));
    case CimType::Boolean: {
      const auto* flag = std::get_if<bool>(&Single(value));
      if (!flag) throw WmiConversionError("not a boolean");
      return *flag ? "True" : "False";
    }
    case CimType::Object:
      return "<CIM Object>";
    case CimType::DateTime: case CimType::Reference:
      return PlainText(Single(value));
    case CimType::Char16:
      return "<16-bit character>";
  }
  return "";
}

std::string QueryWmiValue(std::string_view query, std::string_view propertyName,
                          const platform::IdentitySource& machine) {
  try {
    const auto objects = machine.RunQuery(query);
    if (objects.size() != 1) return "";
    const platform::WmiProperty* property = objects[0].Find(propertyName);
    if (!property || property->name != propertyName) return "";
    return WmiValueToText(property->value);
  } catch (const std::exception&) {
    return "";
  }
}

std::string DiskValue(const DiskQuery& query, const platform::IdentitySource& machine) {
  return QueryWmiValue(DecodeText(query.head) + "0" + "\"", DecodeText(query.property), machine);
}

std::string VolumeSerialText(std::uint32_t serial) {
  // Four digits, the hyphen, four digits and the closing zero make 10. 0x00AB12CD gives
  // "00AB-12CD", leading zeros kept.
  char text[10];
  std::snprintf(text, sizeof text, "%04X-%04X", static_cast<unsigned>(serial >> 16),
                static_cast<unsigned>(serial & 0xFFFF));
  return text;
}

std::string ReadVolumeSerial(const platform::IdentitySource& machine) {
  return VolumeSerialText(machine.SystemVolumeSerial());
}

}  // namespace brv::codec
