#pragma once
// The system's management queries as the launcher uses them: typed property
// values, objects made of them, and the one query shape the launcher builds
// ("SELECT * FROM Win32_DiskDrive WHERE Index="0""), which each platform
// answers (platform/identity_source.h).
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace brv::platform {

// The CIM type codes of property values.
enum class CimType : int {
  SInt16 = 2, SInt32 = 3, Real32 = 4, Real64 = 5, String = 8, Boolean = 11, Object = 13,
  SInt8 = 16, UInt8 = 17, UInt16 = 18, UInt32 = 19, SInt64 = 20, UInt64 = 21,
  DateTime = 101, Reference = 102, Char16 = 103,
};

// One property value: null, a scalar (one element) or an array (any number of
// elements). Integers are held as int64, reals as double, uint64 values, dates
// and references as their text, as the management service itself hands them out.
struct WmiValue {
  using Element = std::variant<std::int64_t, double, bool, std::string>;

  CimType type = CimType::String;
  bool isNull = true;
  bool isArray = false;
  std::vector<Element> elements;

  static WmiValue Null(CimType type) { return WmiValue{type, true, false, {}}; }
  static WmiValue Scalar(CimType type, Element element) { return WmiValue{type, false, false, {std::move(element)}}; }
  static WmiValue Array(CimType type, std::vector<Element> elements) {
    return WmiValue{type, false, true, std::move(elements)};
  }
};

struct WmiProperty {
  std::string name;
  WmiValue value;
};

// One result object: its properties in the class's order.
struct WmiObject {
  std::vector<WmiProperty> properties;
  // The property whose name equals name ignoring case, as the service's
  // property lookup finds it; nullptr when there is none.
  const WmiProperty* Find(std::string_view name) const;
};

// A query that is not of the understood shape, or names an unknown class or
// property.
class WmiQueryError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace brv::platform
