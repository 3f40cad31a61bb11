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
  // Every byte comes back as it was, "&", "=" and "+" included: no value
  // splits the body or its field.
  const std::string body = "a=" + test::LauncherFormValue(all) + "&name=" + test::LauncherFormValue("Tom&x=1") +
                           "&p=" + test::LauncherFormValue("1+2:3=4") + "&c=";
  const FormFields fields = DecodeFormBody(body);
  ASSERT_EQ(fields.size(), 4u);
  EXPECT_EQ(RequireField(fields, "a"), all);
  EXPECT_EQ(RequireField(fields, "name"), "Tom&x=1");
  EXPECT_EQ(RequireField(fields, "p"), "1+2:3=4");
  EXPECT_EQ(RequireField(fields, "c"), "");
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
