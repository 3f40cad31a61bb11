// The machine identity read for real from Wine's management service, volume
// and adapters: their shape, not Wine's particular strings; and the text rules
// over real VARIANTs.
#include <windows.h>
#include <oleauto.h>

#include <gtest/gtest.h>

#include <regex>

#include "codec/hdd.h"
#include "codec/identity.h"
#include "codec/lan.h"
#include "codec/md5.h"
#include "platform/windows/wmi_query.h"
#include "platform/windows/wmi_variant.h"
#include "tests/support/test_deployment.h"

namespace brv::codec {
namespace {

using platform::WmiQueryError;
using platform::windows::WmiValueFromVariant;

// A VARIANT that clears itself.
struct Variant {
  // VariantInit leaves the type at VT_EMPTY. VariantClear then frees whatever the type tag says is
  // held, so a string or array stored here belongs to this object and needs no release in the
  // tests.
  VARIANT v;
  Variant() { VariantInit(&v); }
  ~Variant() { VariantClear(&v); }
};

// Runs both steps a property goes through: the VARIANT is read under its announced CIM type, then
// the value becomes text. Either step may throw.
std::string TextOf(const VARIANT& value, CIMTYPE type) { return WmiValueToText(WmiValueFromVariant(value, type)); }

// One scalar VARIANT, how it is filled, its CIM type and its text.
struct ScalarCase {
  const char* what;
  void (*fill)(VARIANT& v);
  CIMTYPE type;
  const char* text;
};

TEST(WmiVariants, ScalarsTakeTheTextRulesOfTheirCimType) {
  const ScalarCase cases[] = {
      {"sint32", [](VARIANT& v) { v.vt = VT_I4, v.lVal = 42; }, CIM_SINT32, "42"},
      // The service hands uint32 out in a VT_I4: the signed value counts.
      {"uint32 in a VT_I4", [](VARIANT& v) { v.vt = VT_I4, v.lVal = -1; }, CIM_UINT32, "-1"},
      {"uint8", [](VARIANT& v) { v.vt = VT_UI1, v.bVal = 200; }, CIM_UINT8, "200"},
      // 64-bit integers arrive as text.
      {"sint64", [](VARIANT& v) { v.vt = VT_BSTR, v.bstrVal = SysAllocString(L"123"); }, CIM_SINT64, "123"},
      {"uint64", [](VARIANT& v) { v.vt = VT_BSTR, v.bstrVal = SysAllocString(L"18446744073709551615"); },
       CIM_UINT64, "18446744073709551615"},
      // Windows-1251, untrimmed here.
      {"text", [](VARIANT& v) { v.vt = VT_BSTR, v.bstrVal = SysAllocString(L"  WD-Диск 1  "); }, CIM_STRING,
       "  WD-\xC4\xE8\xF1\xEA 1  "},
      {"text beyond Windows-1251", [](VARIANT& v) { v.vt = VT_BSTR, v.bstrVal = SysAllocString(L"\x4E2D"); },
       CIM_STRING, "?"},
      {"true", [](VARIANT& v) { v.vt = VT_BOOL, v.boolVal = VARIANT_TRUE; }, CIM_BOOLEAN, "True"},
      {"false", [](VARIANT& v) { v.vt = VT_BOOL, v.boolVal = VARIANT_FALSE; }, CIM_BOOLEAN, "False"},
      {"real64", [](VARIANT& v) { v.vt = VT_R8, v.dblVal = 2.5; }, CIM_REAL64, "2.5"},
      {"null", [](VARIANT& v) { v.vt = VT_NULL; }, CIM_STRING, "NULL"},
      {"empty", [](VARIANT&) {}, CIM_UINT32, "NULL"},
      {"char16", [](VARIANT& v) { v.vt = VT_I2, v.iVal = 65; }, CIM_CHAR16, "<16-bit character>"},
      {"object", [](VARIANT& v) { v.vt = VT_UNKNOWN, v.punkVal = nullptr; }, CIM_OBJECT, "<CIM Object>"},
  };
  for (const ScalarCase& c : cases) {
    Variant value;
    c.fill(value.v);
    EXPECT_EQ(TextOf(value.v, c.type), c.text) << c.what;
  }

  Variant big;  // a 64-bit integer beyond 32 bits has no text
  big.v.vt = VT_BSTR;
  big.v.bstrVal = SysAllocString(L"5000000000");
  EXPECT_THROW(TextOf(big.v, CIM_SINT64), WmiConversionError);
}

// Builds a one-dimensional array with indexes from 0. The caller owns it, here by storing it in a
// Variant; an empty list gives an array without elements.
SAFEARRAY* StringArray(std::initializer_list<const wchar_t*> items) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(items.size()));
  LONG i = 0;
  for (const wchar_t* item : items) {
    BSTR text = SysAllocString(item);
    SafeArrayPutElement(array, &i, text);
    // SafeArrayPutElement stored its own copy of the string, so this one has to be freed.
    SysFreeString(text);
    ++i;
  }
  return array;
}

TEST(WmiVariants, ArraysJoinTheirElements) {
  Variant strings;
  strings.v.vt = VT_ARRAY | VT_BSTR;
  strings.v.parray = StringArray({L"a", L"b"});
  EXPECT_EQ(TextOf(strings.v, CIM_STRING | CIM_FLAG_ARRAY), "a|b");
  Variant none;
  none.v.vt = VT_ARRAY | VT_BSTR;
  none.v.parray = StringArray({});
  // An array without elements gives empty text, unlike a missing value, which gives "NULL".
  EXPECT_EQ(TextOf(none.v, CIM_STRING | CIM_FLAG_ARRAY), "");

  Variant numbers;
  numbers.v.vt = VT_ARRAY | VT_I4;
  numbers.v.parray = SafeArrayCreateVector(VT_I4, 0, 3);
  for (LONG i = 0; i < 3; ++i) {
    LONG value = (i + 1) * 10;
    // Numbers are passed by address, whereas a BSTR is passed as the pointer it already is.
    SafeArrayPutElement(numbers.v.parray, &i, &value);
  }
  EXPECT_EQ(TextOf(numbers.v, CIM_UINT16 | CIM_FLAG_ARRAY), "10|20|30");

  // A single value where an array was announced, and the other way round.
  Variant single;
  single.v.vt = VT_I4;
  single.v.lVal = 1;
  // Calls the first step directly, which shows that the mismatch is caught while the VARIANT is
  // read, before any text is made.
  EXPECT_THROW(WmiValueFromVariant(single.v, CIM_SINT32 | CIM_FLAG_ARRAY), WmiQueryError);
  EXPECT_THROW(WmiValueFromVariant(strings.v, CIM_STRING), WmiQueryError);
}

TEST(MachineIdentity, WineAnswersTheDeploymentsQueriesForTheFirstDisk) {
  const deployment::Deployment deployment = test::DefaultDeployment();
  const std::vector<platform::WmiObject> disks =
      platform::windows::ExecWmiQuery("SELECT * FROM Win32_DiskDrive WHERE Index=\"0\"");
  ASSERT_EQ(disks.size(), 1u);
  EXPECT_NE(disks[0].Find("SerialNumber"), nullptr);
  EXPECT_NE(disks[0].Find("model"), nullptr);  // the lookup ignores case
  EXPECT_THROW(platform::windows::ExecWmiQuery("SELECT * FROM"), WmiQueryError);
  EXPECT_EQ(QueryWmiValue("SELECT * FROM Win32_DiskDrive WHERE Index=\"99\"", "SerialNumber", platform::ThisMachine()), "");
  EXPECT_EQ(QueryWmiValue("SELECT * FROM Win32_DiskDrive WHERE Index=\"0\"", "NoSuchProperty", platform::ThisMachine()), "");

  const auto identity = CollectMachineIdentity(deployment.diskQueries, platform::ThisMachine());
  ASSERT_TRUE(identity.has_value());
  EXPECT_GE(identity->primaryDisk.size(), 2u);
  EXPECT_GE(identity->secondaryDisk.size(), 2u);
  EXPECT_EQ(TrimIdentityText(identity->primaryDisk), identity->primaryDisk);
  EXPECT_TRUE(std::regex_match(identity->volumeSerial, std::regex("[0-9A-F]{4}-[0-9A-F]{4}"))) << identity->volumeSerial;
  EXPECT_TRUE(std::regex_match(identity->adapterAddress, std::regex("([0-9A-F]{12})?"))) << identity->adapterAddress;
  EXPECT_TRUE(std::regex_match(identity->fingerprint, std::regex("[0-9A-F]{32}")));
  EXPECT_EQ(identity->fingerprint, Md5Hex(Md5OfText(identity->primaryDisk + identity->secondaryDisk)));
  // Read twice, the same machine.
  EXPECT_EQ(CollectMachineIdentity(deployment.diskQueries, platform::ThisMachine()), identity);
}

}  // namespace
}  // namespace brv::codec
