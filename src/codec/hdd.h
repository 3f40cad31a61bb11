#pragma once
// The disk half of the machine identity: the two disk queries, the text form
// of management property values, and the system volume's serial number.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "codec/disk_query.h"
#include "platform/identity_source.h"
#include "platform/wmi.h"

namespace brv::codec {

// A property value without a text form: an integer beyond signed 32 bits, or
// an array of a type that is only ever single.
class WmiConversionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The text form of a property value: "NULL" for null; integers (sint8 to
// sint64, uint8 to uint32) in decimal as signed 32-bit values; reals in the
// general form with 15 digits and the decimal separator of LC_NUMERIC; strings,
// uint64, dates and references as their text; "True"/"False"; "<CIM Object>";
// "<16-bit character>"; empty for any other type. Arrays of integers and of
// strings/uint64 join their elements with "|". Throws WmiConversionError.
std::string WmiValueToText(const platform::WmiValue& value);

// Runs the query on machine and gives the text of the named property of its
// one result object. Empty when the query fails, does not give exactly one
// object, has no such property (the lookup ignores case, the name must then
// match exactly) or the value has no text form.
std::string QueryWmiValue(std::string_view query, std::string_view propertyName,
                          const platform::IdentitySource& machine);

// The value a disk query reads (PrimaryDiskValue, SecondaryDiskValue): the
// deciphered query head + "0" + "\"", and the deciphered property name.
// Throws PacketError when a constant does not decipher.
std::string DiskValue(const DiskQuery& query, const platform::IdentitySource& machine);

// "XXXX-XXXX": the high 16 bits, "-", the low 16 bits, upper-case hex.
std::string VolumeSerialText(std::uint32_t serial);
// The VolumeSerialText of the machine's system volume.
std::string ReadVolumeSerial(const platform::IdentitySource& machine);

}  // namespace brv::codec
