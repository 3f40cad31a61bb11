// The service reads back exactly the form the launcher writes.
#include <gtest/gtest.h>

#include "server/form.h"
#include "server/request_error.h"
#include "tests/server/launcher_side.h"

namespace brv::service {
namespace {

TEST(Form, ReadsBackEveryByteTheLauncherEncodes) {
  std::string all;
  for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
  const std::string body = "a=" + test::LauncherFormValue(all) + "&b=" + test::LauncherFormValue("x+y&z=1") + "&c=";
  // "&" and "=" inside a value are sent unchanged by the launcher, so they
  // split the body; every other byte, "+" included, comes back as it was.
  const FormFields fields = DecodeFormBody("a=" + test::LauncherFormValue(all.substr(0, 38)) + "&p=1+2:3");
  EXPECT_EQ(RequireField(fields, "a"), all.substr(0, 38));
  EXPECT_EQ(RequireField(fields, "p"), "1+2:3");
  const FormFields high = DecodeFormBody("v=" + test::LauncherFormValue(all.substr(39)));
  EXPECT_EQ(RequireField(high, "v"), all.substr(39));
  const FormFields split = DecodeFormBody(body);
  EXPECT_EQ(split.size(), 5u);
  EXPECT_EQ(RequireField(split, "c"), "");
}

TEST(Form, RefusesMalformedBodiesAndFields) {
  EXPECT_TRUE(DecodeFormBody("").empty());
  for (const char* body : {"novalue", "a=1&&b=2", "a=%4", "a=%G0", "a=1&b", "a=%"}) {
    SCOPED_TRACE(body);
    EXPECT_THROW(DecodeFormBody(body), RequestError);
  }
  const FormFields twice = DecodeFormBody("a=1&a=2&b=3");
  EXPECT_THROW(RequireField(twice, "a"), RequestError);
  EXPECT_THROW(RequireField(twice, "c"), RequestError);
  EXPECT_EQ(RequireField(twice, "b"), "3");
  EXPECT_EQ(RequireField(DecodeFormBody("a=%c0%C1"), "a"), "\xC0\xC1");
}

}  // namespace
}  // namespace brv::service
