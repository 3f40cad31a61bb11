#pragma once
// The plain deployment file: one "key = value" per line, '#' starts a comment
// line, blank lines are ignored. A value is the rest of the line with blanks
// trimmed, or a double-quoted string with the escapes \\ \" \t \r \n \xHH
// (keeps blanks at its ends). A list key is written once per element, in
// order. The file is UTF-8; values are held as Windows-1251 texts.
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace brv::deployment {

class DeploymentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class DeploymentFile {
 public:
  // Throws DeploymentError naming the line of a malformed entry.
  static DeploymentFile Parse(std::string_view utf8Text);
  static DeploymentFile Load(const std::string& path);

  bool Has(std::string_view key) const;
  // The single value of key (Windows-1251). Throws when missing or repeated.
  const std::string& Value(std::string_view key) const;
  // Every value of key in file order; empty when missing.
  const std::vector<std::string>& List(std::string_view key) const;
  std::vector<std::string> Keys() const;

  // Replaces the values of key (tests, tools).
  void Set(std::string_view key, std::string value);
  void Remove(std::string_view key);
  // Replaces text in every value: points a whole set at another server.
  void ReplaceInValues(std::string_view from, std::string_view to);

 private:
  std::map<std::string, std::vector<std::string>, std::less<>> values_;
};

}  // namespace brv::deployment
