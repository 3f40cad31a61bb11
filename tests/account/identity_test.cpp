// Machine identity over fake sysfs and udev trees.
#include <sys/statvfs.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "account/identity_integrity.h"
#include "codec/hdd.h"
#include "codec/identity.h"
#include "codec/lan.h"
#include "codec/md5.h"
#include "common/host.h"
#include "platform/linux/disk_drives.h"
#include "platform/linux/sysfs_machine.h"
#include "platform/linux/volume_serial.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_deployment.h"

namespace brv {
namespace {

using platform::CimType;
using platform::WmiValue;

// Decides which sysfs entries AddDisk writes and therefore whether the disk queries count the
// disk.
enum class DiskKind {
  Fixed,        // serial and model on the hardware device
  BlockSerial,  // serial on the block device itself, like a virtio disk
  Removable,
  Virtual,      // no hardware device, like device-mapper
};

// A machine made of files: sysfs, the udev database, mountinfo.
class FakeMachine {
 public:
  platform::MachineRoots roots() const {
    return {dir_ / "sys", dir_ / "udev", dir_ / "mountinfo", dir_ / "by-uuid", dir_.path().string()};
  }
  // The Linux identity source over these files.
  platform::SysfsMachine source() const { return platform::SysfsMachine(roots()); }

  // serial or model "": none.
  void AddDisk(const std::string& name, const std::string& majorMinor, const std::string& serial,
               const std::string& model = "", DiskKind kind = DiskKind::Fixed) {
    const std::string block = "sys/block/" + name + "/";
    dir_.Write(block + "dev", majorMinor + "\n");
    dir_.Write(block + "removable", kind == DiskKind::Removable ? "1\n" : "0\n");
    // Counted in sectors of 512 bytes: 1000 sectors is the Size of 512000 that the disk query test
    // expects.
    dir_.Write(block + "size", "1000\n");
    // Created even when the disk has neither serial nor model, since the missing folder is what
    // marks a virtual device.
    if (kind != DiskKind::Virtual) std::filesystem::create_directories(dir_ / (block + "device"));
    // A Fixed sda gets its serial in sys/block/sda/device/serial, a BlockSerial vda in
    // sys/block/vda/serial.
    const bool onDevice = kind == DiskKind::Fixed || kind == DiskKind::Removable;
    if (!serial.empty()) dir_.Write(block + (onDevice ? "device/serial" : "serial"), serial + "\n");
    if (!model.empty()) dir_.Write(block + "device/model", model + "\n");
  }

  void AddUdev(const std::string& majorMinor, const std::map<std::string, std::string>& properties) {
    std::string text = "S:disk/by-id/whatever\nI:123\n";
    for (const auto& [key, value] : properties) text += "E:" + key + "=" + value + "\n";
    dir_.Write("udev/b" + majorMinor, text);
  }

  // The defaults describe an ordinary Ethernet interface. The tests add the loopback with type 772
  // and flags 0x9 instead. Calling this again with the same name changes the interface's address.
  void AddInterface(const std::string& name, int index, const std::string& address, int type = 1,
                    const std::string& flags = "0x1003") {
    const std::string base = "sys/class/net/" + name + "/";
    dir_.Write(base + "ifindex", std::to_string(index) + "\n");
    dir_.Write(base + "type", std::to_string(type) + "\n");
    dir_.Write(base + "flags", flags + "\n");
    dir_.Write(base + "address", address + "\n");
  }

  void SetRootDevice(const std::string& majorMinor) {
    // The /proc line comes first, so a reader has to pick the entry mounted at "/" and not merely
    // the first one. The device number is its third field; the /dev/sda1 name stays the same
    // whatever number is given.
    dir_.Write("mountinfo", "21 27 0:20 / /proc rw - proc proc rw\n27 1 " + majorMinor +
                                " / / rw,relatime - ext4 /dev/sda1 rw\n");
  }

  const test::TempDir& dir() const { return dir_; }

 private:
  test::TempDir dir_;
};

// Asks for the first disk that counts. The index is quoted here, but an unquoted number is
// accepted too, as a query below shows.
constexpr const char* kIndexQuery = "SELECT * FROM Win32_DiskDrive WHERE Index=\"0\"";

TEST(WmiValueToText, GivesTheTextOfEveryType) {
  using E = WmiValue::Element;
  // Null gives "NULL" whatever the type, while an empty array gives empty text. Array elements are
  // joined with "|". Exponents carry no plus sign and no padding, as in 1E20. Unsigned 64-bit
  // values arrive as text and pass through unchanged, so the 32-bit limit of the next test does
  // not touch them. A type outside the enumeration gives empty text.
  const std::pair<WmiValue, std::string> cases[] = {
      {WmiValue::Null(CimType::String), "NULL"},
      {WmiValue::Null(CimType::UInt32), "NULL"},
      {WmiValue::Scalar(CimType::SInt16, E{std::int64_t{-5}}), "-5"},
      {WmiValue::Scalar(CimType::UInt32, E{std::int64_t{2147483647}}), "2147483647"},
      {WmiValue::Scalar(CimType::SInt64, E{std::int64_t{-2147483648LL}}), "-2147483648"},
      {WmiValue::Array(CimType::UInt16, {E{std::int64_t{3}}, E{std::int64_t{4}}}), "3|4"},
      {WmiValue::Array(CimType::UInt8, {}), ""},
      {WmiValue::Scalar(CimType::Real64, E{1.5}), "1.5"},
      {WmiValue::Scalar(CimType::Real32, E{1e20}), "1E20"},
      {WmiValue::Scalar(CimType::Real64, E{0.00001}), "1E-5"},
      {WmiValue::Scalar(CimType::String, E{std::string(" WD-123 ")}), " WD-123 "},
      {WmiValue::Array(CimType::String, {E{std::string("a")}, E{std::string("b")}}), "a|b"},
      {WmiValue::Array(CimType::String, {}), ""},
      {WmiValue::Scalar(CimType::UInt64, E{std::string("500107862016")}), "500107862016"},
      {WmiValue::Array(CimType::UInt64, {E{std::string("1")}, E{std::string("18446744073709551615")}}),
       "1|18446744073709551615"},
      {WmiValue::Scalar(CimType::Boolean, E{true}), "True"},
      {WmiValue::Scalar(CimType::Boolean, E{false}), "False"},
      {WmiValue::Scalar(CimType::Object, E{std::string("x")}), "<CIM Object>"},
      {WmiValue::Scalar(CimType::DateTime, E{std::string("20240101000000.000000+000")}), "20240101000000.000000+000"},
      {WmiValue::Scalar(CimType::Reference, E{std::string("Win32_DiskDrive.DeviceID=\"x\"")}),
       "Win32_DiskDrive.DeviceID=\"x\""},
      {WmiValue::Scalar(CimType::Char16, E{std::int64_t{65}}), "<16-bit character>"},
      {WmiValue::Scalar(static_cast<CimType>(42), E{std::string("x")}), ""},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(codec::WmiValueToText(value), text) << text;
}

TEST(WmiValueToText, RefusesIntegersBeyondSigned32Bits) {
  using E = WmiValue::Element;
  // One more than 2147483647, the largest value the table above converts.
  EXPECT_THROW(codec::WmiValueToText(WmiValue::Scalar(CimType::UInt32, E{std::int64_t{2147483648LL}})),
               codec::WmiConversionError);
  // A single element out of range refuses the whole array, although its neighbour 1 would convert.
  EXPECT_THROW(codec::WmiValueToText(WmiValue::Array(CimType::SInt64, {E{std::int64_t{1}}, E{std::int64_t{1LL << 40}}})),
               codec::WmiConversionError);
}

// Shorter letter suffixes come first and numbers compare by value. Plain text order would put sdaa
// between sda and sdb, and nvme10n1 before nvme1n1.
TEST(DiskNames, SortLikeTheKernelNamesThem) {
  std::vector<std::string> names = {"sdaa", "vda", "sdb",     "nvme10n1", "sda",    "nvme1n1",
                                    "sdz",  "xvda", "nvme0n2", "nvme0n1",  "mmcblk0"};
  std::sort(names.begin(), names.end(), platform::DiskNameBefore);
  EXPECT_EQ(names, (std::vector<std::string>{"mmcblk0", "nvme0n1", "nvme0n2", "nvme1n1", "nvme10n1", "sda", "sdb",
                                             "sdz", "sdaa", "vda", "xvda"}));
}

TEST(DiskQuery, AnswersTheFirstWholeDiskLeavingOutVirtualAndRemovableDevices) {
  FakeMachine machine;
  machine.AddDisk("loop0", "7:0", "LOOP");
  machine.AddDisk("zram0", "252:0", "ZRAM");
  machine.AddDisk("ram0", "1:0", "RAM");
  machine.AddDisk("sda", "8:0", "USBSTICK", "Stick", DiskKind::Removable);
  machine.AddDisk("dm-0", "253:0", "MAPPER", "", DiskKind::Virtual);
  machine.AddDisk("sdc", "8:32", "SECOND", "Other");
  machine.AddDisk("sdb", "8:16", "  WD-WCC4E123  ", "WDC WD10EZEX  ");
  const platform::SysfsMachine roots(machine.roots());

  EXPECT_EQ(codec::QueryWmiValue(kIndexQuery, "SerialNumber", roots), "  WD-WCC4E123  ");
  EXPECT_EQ(codec::QueryWmiValue(kIndexQuery, "Model", roots), "WDC WD10EZEX  ");
  EXPECT_EQ(codec::QueryWmiValue("SELECT * FROM Win32_DiskDrive WHERE Index=\"1\"", "SerialNumber", roots), "SECOND");
  EXPECT_EQ(codec::QueryWmiValue("select Model from win32_diskdrive where index = 1", "Model", roots), "Other");
  EXPECT_EQ(codec::QueryWmiValue(kIndexQuery, "Capabilities", roots), "3|4");
  EXPECT_EQ(codec::QueryWmiValue(kIndexQuery, "CapabilityDescriptions", roots), "Random Access|Supports Writing");
  EXPECT_EQ(codec::QueryWmiValue(kIndexQuery, "DeviceID", roots), "\\\\.\\PHYSICALDRIVE0");
  EXPECT_EQ(codec::QueryWmiValue(kIndexQuery, "Size", roots), "512000");
  EXPECT_EQ(codec::QueryWmiValue(kIndexQuery, "MediaLoaded", roots), "True");
}

TEST(DiskQuery, GivesEmptyTextUnlessExactlyOneObjectHasTheProperty) {
  FakeMachine empty;
  EXPECT_EQ(codec::QueryWmiValue(kIndexQuery, "SerialNumber", empty.source()), "");

  FakeMachine two;
  two.AddDisk("sda", "8:0", "A1");
  two.AddDisk("sdb", "8:16", "B2");
  const platform::SysfsMachine roots(two.roots());
  const std::pair<std::string, std::string> cases[] = {
      {"SELECT * FROM Win32_DiskDrive", "SerialNumber"},                       // two objects
      {"SELECT * FROM Win32_DiskDrive WHERE Index=\"7\"", "SerialNumber"},     // none
      {"SELECT * FROM Win32_DiskDrive WHERE Index=\"0\"", "Serialnumber"},     // found, but another spelling
      {"SELECT * FROM Win32_DiskDrive WHERE Index=\"0\"", "NoSuchProperty"},
      {"SELECT * FROM Win32_DiskDrive WHERE Index=\"0", "SerialNumber"},       // unterminated literal
      {"SELECT * FROM Win32_Volume WHERE Index=\"0\"", "SerialNumber"},        // unknown class
      {"SELECT * FROM Win32_DiskDrive WHERE Nothing=\"0\"", "SerialNumber"},  // unknown property
      {"DELETE FROM Win32_DiskDrive", "SerialNumber"},
      {"SELECT Model FROM Win32_DiskDrive WHERE Index=0", "SerialNumber"},     // not selected
  };
  for (const auto& [query, property] : cases) EXPECT_EQ(codec::QueryWmiValue(query, property, roots), "") << query;
}

TEST(DiskQuery, MissingPropertyIsNullAndUdevComesBeforeSysfs) {
  FakeMachine machine;
  // Like a virtio disk: a serial on the block device itself and no model anywhere.
  machine.AddDisk("vda", "254:0", "1656632956099530", "", DiskKind::BlockSerial);
  EXPECT_EQ(codec::QueryWmiValue(kIndexQuery, "SerialNumber", machine.source()), "1656632956099530");
  EXPECT_EQ(codec::QueryWmiValue(kIndexQuery, "Model", machine.source()), "NULL");
  EXPECT_EQ(codec::QueryWmiValue(kIndexQuery, "Signature", machine.source()), "NULL");
  // An unnamed virtio disk has an empty serial file: null, as if it had none.
  FakeMachine unnamed;
  unnamed.AddDisk("vda", "254:0", "", "", DiskKind::BlockSerial);
  unnamed.dir().Write("sys/block/vda/serial", "\n");
  EXPECT_EQ(codec::QueryWmiValue(kIndexQuery, "SerialNumber", unnamed.source()), "NULL");

  machine.AddUdev("254:0", {{"ID_SERIAL_SHORT", "UDEV-SERIAL"},
                            {"ID_MODEL", "Samsung_SSD_860"},
                            {"ID_MODEL_ENC", "Samsung\\x20SSD\\x20860\\x20\\x20"},
                            {"ID_PART_TABLE_TYPE", "dos"},
                            {"ID_PART_TABLE_UUID", "1a2b3c4d"}});
  EXPECT_EQ(codec::QueryWmiValue(kIndexQuery, "SerialNumber", machine.source()), "UDEV-SERIAL");
  EXPECT_EQ(codec::QueryWmiValue(kIndexQuery, "Model", machine.source()), "Samsung SSD 860  ");
  EXPECT_EQ(codec::QueryWmiValue(kIndexQuery, "Signature", machine.source()), "439041101");
  // A signature beyond signed 32 bits has no text form.
  machine.AddUdev("254:0", {{"ID_PART_TABLE_TYPE", "dos"}, {"ID_PART_TABLE_UUID", "9a2b3c4d"}});
  EXPECT_EQ(codec::QueryWmiValue(kIndexQuery, "Signature", machine.source()), "");
}

TEST(DiskQuery, TheDeploymentQueriesReadSerialAndModel) {
  FakeMachine machine;
  machine.AddDisk("sda", "8:0", "S3Z9NB0K", "Samsung SSD");
  const deployment::Deployment deployment = test::DefaultDeployment();
  EXPECT_EQ(codec::DiskValue(deployment.diskQueries.primary, machine.source()), "S3Z9NB0K");
  EXPECT_EQ(codec::DiskValue(deployment.diskQueries.secondary, machine.source()), "Samsung SSD");
}

TEST(VolumeSerial, FormatsHighAndLowHalves) {
  EXPECT_EQ(codec::VolumeSerialText(0x1A2B3C4D), "1A2B-3C4D");
  // Each half is padded to four digits, so 15 fills only the last place of the low half.
  EXPECT_EQ(codec::VolumeSerialText(15), "0000-000F");
  EXPECT_EQ(codec::VolumeSerialText(0xFFFFFFFF), "FFFF-FFFF");
}

TEST(VolumeSerial, TakesTheFirst32BitsOfTheRootUuid) {
  EXPECT_EQ(platform::SerialFromUuid("1A2B-3C4D"), 0x1A2B3C4Du);
  EXPECT_EQ(platform::SerialFromUuid("a1b2c3d4-0000-4000-8000-00000000abcd"), 0xA1B2C3D4u);
  EXPECT_EQ(platform::SerialFromUuid("0123456789ABCDEF"), 0x01234567u);
  EXPECT_EQ(platform::SerialFromUuid("1A2B-3C"), std::nullopt);
  EXPECT_EQ(platform::SerialFromUuid("zz2b-3c4d"), std::nullopt);

  FakeMachine machine;
  machine.SetRootDevice("8:1");
  machine.AddUdev("8:1", {{"ID_FS_UUID", "a1b2c3d4-0000-4000-8000-00000000abcd"}});
  EXPECT_EQ(codec::ReadVolumeSerial(machine.source()), "A1B2-C3D4");
}

TEST(VolumeSerial, FindsTheUuidThroughTheByUuidLinks) {
  FakeMachine machine;
  // /dev/null stands in for the root's device node: its number is 1:3.
  machine.SetRootDevice("1:3");
  std::filesystem::create_directories(machine.dir() / "by-uuid");
  std::filesystem::create_symlink("/dev/zero", machine.dir() / "by-uuid/0000AAAA");  // 1:5, another device
  std::filesystem::create_symlink("/dev/null", machine.dir() / "by-uuid/5E6F-7A8B");
  EXPECT_EQ(codec::ReadVolumeSerial(machine.source()), "5E6F-7A8B");
}

TEST(VolumeSerial, FallsBackToTheFileSystemId) {
  FakeMachine machine;
  machine.SetRootDevice("8:1");  // no udev entry, no links
  struct statvfs info {};
  ASSERT_EQ(statvfs(machine.dir().path().c_str(), &info), 0);
  EXPECT_EQ(codec::ReadVolumeSerial(machine.source()),
            codec::VolumeSerialText(static_cast<std::uint32_t>(info.f_fsid & 0xFFFFFFFF)));
  auto roots = machine.roots();
  roots.rootFolder = (machine.dir() / "missing");
  EXPECT_EQ(codec::ReadVolumeSerial(platform::SysfsMachine(roots)), "0000-0000");
}

TEST(AdapterAddress, TakesTheFirstNonLoopbackInterfaceByIndex) {
  FakeMachine machine;
  machine.AddInterface("lo", 1, "00:00:00:00:00:00", 772, "0x9");
  machine.AddInterface("wlan0", 5, "aa:bb:cc:dd:ee:ff");
  machine.AddInterface("tun0", 2, "");  // no hardware address
  machine.AddInterface("eth0", 3, "00:1b:2c:3d:4e:5f");
  EXPECT_EQ(codec::ReadAdapterAddress(machine.source()), "001B2C3D4E5F");

  FakeMachine onlyLoopback;
  onlyLoopback.AddInterface("lo", 1, "00:00:00:00:00:00", 772, "0x9");
  EXPECT_EQ(codec::ReadAdapterAddress(onlyLoopback.source()), "");
  FakeMachine none;
  EXPECT_EQ(codec::ReadAdapterAddress(none.source()), "");
}

TEST(Identity, TrimsCodesUpTo32AtBothEnds) {
  // The length is passed because the text ends in a NUL that has to be trimmed as well; without it
  // the string would stop before that character.
  EXPECT_EQ(codec::TrimIdentityText(std::string(" \t\x01 AB \r\n\0", 10)), "AB");
  EXPECT_EQ(codec::TrimIdentityText("A B"), "A B");
  EXPECT_EQ(codec::TrimIdentityText("  "), "");
}

// The second value is replaced when it is exactly "NULL" or has fewer than two characters.
// Lower-case "null" is an ordinary value and stays.
TEST(Identity, ReplacesANullOrShortSecondValueByTheVolumeSerial) {
  struct Case {
    std::string secondary;
    std::string completed;
  };
  const Case cases[] = {
      {"NULL", "1A2B-3C4D"}, {"", "1A2B-3C4D"}, {"A", "1A2B-3C4D"}, {"null", "null"}, {"AB", "AB"},
  };
  for (const auto& c : cases) {
    // The fingerprint starts empty, because CompleteIdentity computes it.
    codec::MachineIdentity identity{"", "WD-123", c.secondary, "1A2B-3C4D", "001B2C3D4E5F"};
    codec::CompleteIdentity(identity);
    EXPECT_EQ(identity.secondaryDisk, c.completed) << c.secondary;
    // The hash covers the second value after its replacement: for "A" the hashed text is
    // "WD-1231A2B-3C4D", not "WD-123A". Replacing after hashing would change the fingerprint.
    EXPECT_EQ(identity.fingerprint, codec::Md5Hex(codec::Md5OfText("WD-123" + c.completed)));
  }
}

TEST(Identity, CollectsTrimmedTextsAndRefusesAShortFirstValue) {
  FakeMachine machine;
  machine.AddDisk("sda", "8:0", "  WD-123 ");  // no model: "NULL"
  machine.SetRootDevice("8:1");
  machine.AddUdev("8:1", {{"ID_FS_UUID", "1a2b3c4d-0000-0000-0000-000000000000"}});
  machine.AddInterface("eth0", 2, "00:1b:2c:3d:4e:5f");
  const auto identity = codec::CollectMachineIdentity(test::DefaultDeployment().diskQueries, machine.source());
  ASSERT_TRUE(identity);
  // The fingerprint is md5sum of "WD-1231A2B-3C4D", upper case.
  EXPECT_EQ(*identity, (codec::MachineIdentity{"B0294141A9C00AA92AB81775C71366D5", "WD-123", "1A2B-3C4D",
                                                "1A2B-3C4D", "001B2C3D4E5F"}));

  FakeMachine shortSerial;
  shortSerial.AddDisk("sda", "8:0", " X ");
  EXPECT_FALSE(codec::CollectMachineIdentity(test::DefaultDeployment().diskQueries, shortSerial.source()));
  FakeMachine noDisk;
  EXPECT_FALSE(codec::CollectMachineIdentity(test::DefaultDeployment().diskQueries, noDisk.source()));
}

TEST(IdentityIntegrityCheck, EndsTheProgramWhenTheIdentityChanged) {
  FakeMachine machine;
  machine.AddDisk("sda", "8:0", "WD-123", "WDC");
  machine.AddInterface("eth0", 2, "00:1b:2c:3d:4e:5f");
  const deployment::Deployment deployment = test::DefaultDeployment();
  const auto startup = codec::CollectMachineIdentity(deployment.diskQueries, machine.source());
  ASSERT_TRUE(startup);
  EXPECT_NO_THROW(account::IdentityIntegrityCheck(deployment, *startup, machine.source()));

  machine.AddInterface("eth0", 2, "00:1b:2c:3d:4e:60");
  EXPECT_THROW(account::IdentityIntegrityCheck(deployment, *startup, machine.source()), ProgramEnd);
  machine.AddInterface("eth0", 2, "00:1b:2c:3d:4e:5f");
  machine.AddDisk("sda", "8:0", "WD-124", "WDC");
  EXPECT_THROW(account::IdentityIntegrityCheck(deployment, *startup, machine.source()), ProgramEnd);
  std::filesystem::remove_all(machine.dir() / "sys/block/sda");
  EXPECT_THROW(account::IdentityIntegrityCheck(deployment, *startup, machine.source()), ProgramEnd);
}

// The live machine: whatever it has, two collections agree and the check passes.
TEST(Identity, IsStableOnThisMachine) {
  const deployment::Deployment deployment = test::DefaultDeployment();
  const auto identity = codec::CollectMachineIdentity(deployment.diskQueries, platform::ThisMachine());
  if (!identity) GTEST_SKIP() << "this machine has no disk with a serial number";
  EXPECT_EQ(identity->fingerprint.size(), 32u);
  EXPECT_EQ(identity->volumeSerial.size(), 9u);
  EXPECT_NO_THROW(account::IdentityIntegrityCheck(deployment, *identity, platform::ThisMachine()));
}

}  // namespace
}  // namespace brv
