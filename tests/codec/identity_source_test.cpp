// The machine identity as the core reads it: only through the identity
// source it is given (a fixed one here, so these run on either system).
#include "codec/identity.h"

#include <gtest/gtest.h>

#include "codec/crypt.h"
#include "codec/hdd.h"
#include "codec/lan.h"
#include "tests/support/fixed_machine.h"
#include "tests/support/test_deployment.h"

namespace brv {
namespace {

using test::FixedMachine;

constexpr const char* kFirstDisk = "SELECT * FROM Win32_DiskDrive WHERE Index=\"0\"";

TEST(IdentitySource, TheIdentityIsReadFromTheGivenSourceAlone) {
  const deployment::Deployment deployment = test::DefaultDeployment();
  FixedMachine machine;
  machine.answers[kFirstDisk] = {FixedMachine::Disk({{"SerialNumber", "  WD-123  "}, {"Model", "WDC"}})};
  machine.volumeSerial = 0xA1B2C3D4;
  machine.adapter = platform::HardwareAddress{0x00, 0x1b, 0x2c, 0x3d, 0x4e, 0x5f};

  const auto identity = codec::CollectMachineIdentity(deployment.diskQueries, machine);
  ASSERT_TRUE(identity.has_value());
  EXPECT_EQ(identity->primaryDisk, "WD-123");
  EXPECT_EQ(identity->secondaryDisk, "WDC");
  EXPECT_EQ(identity->volumeSerial, "A1B2-C3D4");
  EXPECT_EQ(identity->adapterAddress, "001B2C3D4E5F");
  // The deployment's two queries, each asked once, of the first disk.
  EXPECT_EQ(machine.Asked(), (std::vector<std::string>{kFirstDisk, kFirstDisk}));
  EXPECT_EQ(codec::DiskValue(deployment.diskQueries.primary, machine), "  WD-123  ");
  EXPECT_EQ(codec::DiskValue(deployment.diskQueries.secondary, machine), "WDC");
}

TEST(IdentitySource, WhatTheSourceCannotTellStaysEmpty) {
  const deployment::Deployment deployment = test::DefaultDeployment();
  FixedMachine refusing;  // every query refused, no adapter, no serial
  EXPECT_EQ(codec::DiskValue(deployment.diskQueries.primary, refusing), "");
  EXPECT_FALSE(codec::CollectMachineIdentity(deployment.diskQueries, refusing).has_value());
  EXPECT_EQ(codec::ReadVolumeSerial(refusing), "0000-0000");
  EXPECT_EQ(codec::ReadAdapterAddress(refusing), "");

  // A secondary value of "NULL" (a model the disk does not report) becomes the volume serial.
  FixedMachine noModel;
  noModel.answers[kFirstDisk] = {FixedMachine::Disk({{"SerialNumber", "S3Z9"}})};
  noModel.answers[kFirstDisk][0].properties.push_back({"Model", platform::WmiValue::Null(platform::CimType::String)});
  noModel.volumeSerial = 0x00010002;
  const auto identity = codec::CollectMachineIdentity(deployment.diskQueries, noModel);
  ASSERT_TRUE(identity.has_value());
  EXPECT_EQ(identity->secondaryDisk, "0001-0002");
  EXPECT_EQ(identity->adapterAddress, "");
}

}  // namespace
}  // namespace brv
