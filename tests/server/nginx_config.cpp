/*
 * Builds the whole main configuration as one string and writes it over any earlier nginx.conf in
 * the prefix, throwing when the file cannot be written.
 */
#include "tests/server/nginx_config.h"

#include <unistd.h>

#include <fstream>
#include <stdexcept>

namespace brv::test {

void WriteNginxMainConfig(const std::filesystem::path& prefix, const std::string& siteFile, bool logAccess) {
  const std::string p = prefix.string();
  std::string text = "daemon off;\nworker_processes 1;\npid " + p + "/nginx.pid;\nerror_log stderr;\n";
  if (geteuid() == 0) text += "user root;\n";
  text += "events { worker_connections 64; }\nhttp {\n";
  text += logAccess ? "  access_log " + p + "/access.log;\n" : "  access_log off;\n";
  for (const char* kind : {"client_body", "proxy", "fastcgi", "uwsgi", "scgi"}) {
    const std::string name = kind;
    // Only client_body gets a different folder name: it maps to prefix/body, while proxy maps to
    // prefix/proxy.
    text += "  " + name + "_temp_path " + p + "/" + (name == "client_body" ? "body" : name) + ";\n";
  }
  text += "  include " + p + "/" + siteFile + ";\n}\n";
  std::ofstream out(prefix / "nginx.conf", std::ios::binary | std::ios::trunc);
  out << text;
  // Flushing here brings a failed open or write to light; the stream's destructor would swallow
  // it.
  if (!out.flush()) throw std::runtime_error("cannot write " + (prefix / "nginx.conf").string());
}

}  // namespace brv::test
