// The service's side of the launcher's text formats, checked against the
// launcher's own codec operations.
#include <gtest/gtest.h>

#include "codec/crypt.h"
#include "server/protocol.h"
#include "server/request_error.h"
#include "server/service_settings.h"
#include "tests/support/test_deployment.h"

namespace brv::service {
namespace {

class Protocol : public ::testing::Test {
 protected:
  deployment::Deployment deployment = test::DefaultDeployment();
  Substitutions substitutions = SettingsFrom(deployment).substitutions;
};

TEST_F(Protocol, UnpacksWhatTheLauncherPacks) {
  const std::string cp1251 = "player|\xEF\xE0\xF0\xEE\xEB\xFC|a b|\x01|";
  EXPECT_EQ(UnpackFromLauncher(codec::SubstituteText(codec::EncodePacket(cp1251), deployment.outgoing), substitutions), cp1251);
  // The version word travels as the stored enciphered constant.
  EXPECT_EQ(UnpackFromLauncher(codec::SubstituteText(deployment.versionWord, deployment.outgoing), substitutions),
            "BrindlevaleLauncher13");
}

TEST_F(Protocol, RefusesWhatTheLauncherCannotSend) {
  const std::string good = codec::SubstituteText(codec::EncodePacket("abc"), deployment.outgoing);
  const std::string cases[] = {
      "{1-2}",                     // the packet alphabet itself, not the wire alphabet
      good + " ",                  // a blank
      good.substr(0, 3) + std::string(1, '\0') + good.substr(3),  // a zero byte would end the text early
      codec::SubstituteText("{1--2}", deployment.outgoing),       // an empty field
  };
  for (const std::string& wire : cases) {
    SCOPED_TRACE(wire);
    EXPECT_THROW(UnpackFromLauncher(wire, substitutions), RequestError);
  }
}

TEST_F(Protocol, PacksRepliesTheLauncherDecodes) {
  const std::string reply = PackForLauncher("0123abcd|Игрок", "00:1A:2B", substitutions);
  // No reply word can appear in a packed reply.
  EXPECT_EQ(reply.find('B'), std::string::npos);
  EXPECT_EQ(codec::DecodeKeyed(codec::UnsubstituteText(reply, deployment.incoming), "00:1A:2B"), "0123abcd|Игрок");
  EXPECT_THROW(PackForLauncher("x", "", substitutions), codec::PacketError);
}

TEST_F(Protocol, SplitsOnlySevenFieldPackets) {
  const LoginPacket packet = SplitLoginPacket("name|pass|fp|d1|d2|vol|");
  EXPECT_EQ(packet.name, "name");
  EXPECT_EQ(packet.password, "pass");
  EXPECT_EQ(packet.volumeSerial, "vol");
  EXPECT_EQ(packet.adapterAddress, "");
  for (const char* plain : {"", "a|b|c|d|e|f", "a|b|c|d|e|f|g|h", "na|me|pass|fp|d1|d2|vol|mac"}) {
    SCOPED_TRACE(plain);
    EXPECT_THROW(SplitLoginPacket(plain), RequestError);
  }
}

TEST(UploadData, TurnsTheLaunchersByteListBackIntoBytes) {
  EXPECT_EQ(ParseUploadData("137:80:78:0:255:"), std::string("\x89PN\0\xFF", 5));
  EXPECT_EQ(ParseUploadData(""), "");
  for (const char* data : {"1", "1:2", "256:", "01:", ":", "1::", "-1:", "a:", "1000:", " 1:"}) {
    SCOPED_TRACE(data);
    EXPECT_THROW(ParseUploadData(data), RequestError);
  }
}

}  // namespace
}  // namespace brv::service
