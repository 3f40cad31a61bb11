// The guard against a redirected web service.
#include "account/network_integrity.h"

#include <gtest/gtest.h>

#include <map>

#include "common/host.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_deployment.h"

namespace brv::account {
namespace {

TEST(ServiceLocation, TakesSchemeAndHostOfAnAddress) {
  struct Case {
    std::string address;
    std::optional<std::tuple<std::string, std::string, bool>> location;
  };
  // The last value says whether the host is a full literal address. The short form 127.1 is not
  // counted as one, although some resolvers read it as 127.0.0.1.
  const Case cases[] = {
      {"http://127.0.0.1:47801/launcher/auth.php", std::tuple("http", "127.0.0.1", true)},
      {"HTTPS://Brindlevale.RU./launcher/auth.php", std::tuple("https", "brindlevale.ru", false)},
      {"http://user:pw@site.example:8080?x=1", std::tuple("http", "site.example", false)},
      {"http://[::1]:47801/", std::tuple("http", "::1", true)},
      {"http://127.1/", std::tuple("http", "127.1", false)},
      {"no address", std::nullopt},
      {"http:///path", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto location = LocationOf(c.address);
    // This must be an ASSERT: the comparison below dereferences c.location, which is valid only
    // when both sides hold a value.
    ASSERT_EQ(location.has_value(), c.location.has_value()) << c.address;
    if (location) {
      EXPECT_EQ(std::tuple(location->scheme, location->host, location->literalAddress), *c.location) << c.address;
    }
  }
}

TEST(NoProxy, ExemptsAsLibcurlReadsTheList) {
  struct Case {
    std::string list;
    std::string host;
    bool exempt;
  };
  const Case cases[] = {
      {"*", "anything.example", true},
      {"", "site.example", false},
      {"site.example", "site.example", true},
      {"site.example", "www.site.example", true},
      {".site.example", "www.site.example", true},
      {"site.example", "badsite.example", false},
      {"other.example, SITE.example ", "site.example", true},
      {"127.0.0.1", "127.0.0.1", true},
      {"127.0.0.2", "127.0.0.1", false},
      {"127.0.0.0/8", "127.0.0.1", true},
      {"10.0.0.0/8", "127.0.0.1", false},
      {"::1", "::1", true},
      {"[::1]", "::1", true},
      {"localhost", "127.0.0.1", false},
  };
  for (const auto& c : cases) EXPECT_EQ(NoProxyExempts(c.list, c.host), c.exempt) << c.list << " / " << c.host;
}

TEST(HostsFile, FindsAnyNameOfAnEntry) {
  test::TempDir dir;
  // The third line mixes a tab, two blanks, capitals, a final dot and a trailing comment, all of
  // which must be seen through to find site.example as its second name.
  const std::string hosts = dir.Write("hosts",
                                      "127.0.0.1 localhost\n"
                                      "# 10.0.0.1 commented.example\n"
                                      "10.0.0.2\tfirst.example  Site.Example. # the service\n");
  EXPECT_TRUE(HostsFileNames(hosts, "site.example"));
  EXPECT_TRUE(HostsFileNames(hosts, "first.example"));
  EXPECT_FALSE(HostsFileNames(hosts, "commented.example"));
  // The first word of an entry is its address and must not be taken for a name.
  EXPECT_FALSE(HostsFileNames(hosts, "10.0.0.2"));
  // A hosts file that cannot be found names nothing; it is not an error.
  EXPECT_FALSE(HostsFileNames(dir / "missing", "site.example"));
}

TEST(NetworkIntegrityCheck, EndsTheProgramWhenTheServiceIsRedirected) {
  test::TempDir dir;
  const std::string plainHosts = dir.Write("plain", "127.0.0.1 localhost\n::1 localhost ip6-localhost\n");
  const std::string divertingHosts = dir.Write("diverting", "127.0.0.1 localhost\n10.9.9.9 service.example\n");
  using Env = std::map<std::string, std::string>;
  struct Case {
    const char* what;
    std::string base;
    std::string hosts;
    Env env;
    bool ends;
  };
  const Case cases[] = {
      {"loopback address, nothing set", "http://127.0.0.1:47801", divertingHosts, {}, false},
      {"host name, plain hosts file", "http://service.example", plainHosts, {}, false},
      {"host name in the hosts file", "http://service.example", divertingHosts, {}, true},
      {"http_proxy", "http://127.0.0.1:47801", plainHosts, {{"http_proxy", "http://10.0.0.1:3128"}}, true},
      {"HTTP_PROXY", "http://service.example", plainHosts, {{"HTTP_PROXY", "http://10.0.0.1:3128"}}, true},
      {"all_proxy", "http://service.example", plainHosts, {{"all_proxy", "socks5://10.0.0.1"}}, true},
      {"ALL_PROXY", "http://service.example", plainHosts, {{"ALL_PROXY", "socks5://10.0.0.1"}}, true},
      {"https_proxy for https: a tunnel only", "https://service.example", plainHosts, {{"https_proxy", "http://p:1"}},
       false},
      {"ALL_PROXY for https: a tunnel only", "https://service.example", plainHosts,
       {{"ALL_PROXY", "socks5://10.0.0.1"}}, false},
      {"https, yet named in the hosts file", "https://service.example", divertingHosts,
       {{"https_proxy", "http://p:1"}}, true},
      {"https_proxy for http", "http://service.example", plainHosts, {{"HTTPS_PROXY", "http://p:1"}}, false},
      {"empty proxy variable", "http://service.example", plainHosts, {{"http_proxy", ""}}, false},
      {"exempted by no_proxy", "http://127.0.0.1:47801", plainHosts,
       {{"http_proxy", "http://p:1"}, {"no_proxy", "localhost,127.0.0.0/8"}}, false},
      {"exempted by NO_PROXY", "http://service.example", plainHosts,
       {{"http_proxy", "http://p:1"}, {"NO_PROXY", ".example"}}, false},
      {"no_proxy before NO_PROXY", "http://service.example", plainHosts,
       {{"http_proxy", "http://p:1"}, {"no_proxy", "other.example"}, {"NO_PROXY", "*"}}, true},
  };
  for (const auto& c : cases) {
    const deployment::Deployment deployment = test::DeploymentFor(c.base);
    NetworkCheckInputs inputs;
    inputs.hostsFile = c.hosts;
    inputs.environment = [&c](const std::string& name) -> std::optional<std::string> {
      const auto it = c.env.find(name);
      return it == c.env.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
    if (c.ends)
      EXPECT_THROW(NetworkIntegrityCheck(deployment, inputs), ProgramEnd) << c.what;
    else
      EXPECT_NO_THROW(NetworkIntegrityCheck(deployment, inputs)) << c.what;
  }
}

}  // namespace
}  // namespace brv::account
