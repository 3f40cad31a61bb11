/*
 * Runs the php command line program and gives tests what it printed. PhpPasswordHash makes one
 * hash from a password sent on standard input, while PhpSiteHashes runs the embedded script
 * through PhpLines and cuts each printed line at its tabs into a record. A php that fails is
 * reported with EXPECT, which does not stop the caller, so the result may then be empty or short.
 * Each call starts a process of its own and keeps no state.
 */
#include "tests/server/php_hash.h"

#include <gtest/gtest.h>

#include <sstream>

#include "tests/support/process.h"

namespace brv::test {
namespace {

// One line per case, "scheme TAB hash TAB salt", from the password, salt,
// name and long password in $argv. phpass and Drupal 7 have no PHP function; their loops are written
// here over PHP's md5() and hash(), as the schemes define them.
constexpr const char* kSiteHashesInPhp = R"php(
[, $p, $s, $n, $longLength] = $argv;
$long = str_repeat('a', (int) $longLength);
$itoa = './0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz';
$encode = function ($in) use ($itoa) {
  $out = ''; $i = 0; $count = strlen($in);
  do {
    $v = ord($in[$i++]); $out .= $itoa[$v & 0x3f];
    if ($i < $count) $v |= ord($in[$i]) << 8;
    $out .= $itoa[($v >> 6) & 0x3f];
    if ($i++ >= $count) break;
    if ($i < $count) $v |= ord($in[$i]) << 16;
    $out .= $itoa[($v >> 12) & 0x3f];
    if ($i++ >= $count) break;
    $out .= $itoa[($v >> 18) & 0x3f];
  } while ($i < $count);
  return $out;
};
$portable = function ($algo, $setting, $password, $length) use ($encode, $itoa) {
  $salt = substr($setting, 4, 8);
  $hash = hash($algo, $salt . $password, true);
  for ($count = 1 << strpos($itoa, $setting[3]); $count > 0; --$count) $hash = hash($algo, $hash . $password, true);
  return substr($setting . $encode($hash), 0, $length);
};
$cheap = ['cost' => 4, 'memory_cost' => 1024, 'time_cost' => 3, 'threads' => 1];
$xenforo = function ($algo) use ($p, $s) {
  return serialize(['hash' => hash($algo, hash($algo, $p) . $s), 'salt' => $s, 'hashFunc' => $algo]);
};
$rows = [
  ['argon2', password_hash($p, PASSWORD_ARGON2ID, $cheap), ''],
  ['argon2', password_hash($p, PASSWORD_ARGON2I, $cheap), ''],
  ['bcrypt', password_hash($p, PASSWORD_BCRYPT, $cheap), ''],
  ['bcrypt', crypt($p, '$2a$04$' . substr(strtr(base64_encode($s), '+', '.'), 0, 22)), ''],
  ['bcrypt', crypt($p, '$2b$04$' . substr(strtr(base64_encode($s), '+', '.'), 0, 22)), ''],
  ['phpass', $portable('md5', '$P$7' . substr($s, 0, 8), $p, 34), ''],
  ['phpass', $portable('md5', '$H$7' . substr($s, 0, 8), $p, 34), ''],
  ['phpass', $portable('md5', '$P$7' . substr($s, 0, 8), $long, 34), 'long'],
  ['wordpress', '$wp' . password_hash(base64_encode(hash_hmac('sha384', $p, 'wp-sha384', true)), PASSWORD_BCRYPT, $cheap), ''],
  ['wordpress', '$wp' . password_hash(base64_encode(hash_hmac('sha384', $long, 'wp-sha384', true)), PASSWORD_BCRYPT, $cheap), 'long'],
  ['drupal7', $portable('sha512', '$S$7' . substr($s, 0, 8), $p, 55), ''],
  ['md5crypt', crypt($p, '$1$' . substr($s, 0, 8) . '$'), ''],
  ['sha256crypt', crypt($p, '$5$rounds=1000$' . substr($s, 0, 16) . '$'), ''],
  ['sha512crypt', crypt($p, '$6$' . substr($s, 0, 16) . '$'), ''],
  ['authme-sha256', '$SHA$' . substr($s, 0, 16) . '$' . hash('sha256', hash('sha256', $p) . substr($s, 0, 16)), ''],
  ['dle', md5(md5($p)), ''],
  ['mybb', md5(md5($s) . md5($p)), $s],
  ['vbulletin', md5(md5($p) . $s), $s],
  ['xenforo1', $xenforo('sha256'), ''],
  ['xenforo1', $xenforo('sha1'), ''],
  ['joomla', md5($p . $s) . ':' . $s, ''],
  ['smf', sha1(strtolower($n) . $p), ''],
  ['punbb', sha1($s . sha1($p)), $s],
  ['punbb', sha1($p), ''],
  ['md5', md5($p), ''],
  ['md5', strtoupper(md5($p)), ''],
  ['sha1', sha1($p), ''],
  ['sha256', hash('sha256', $p), ''],
  ['sha256', hash('sha256', $long), 'long'],
  ['md5-salt-password', md5($s . $p), $s],
  ['md5-password-salt', md5($p . $s), $s],
];
foreach ($rows as [$scheme, $hash, $salt]) echo $scheme, "\t", $hash, "\t", $salt, "\n";
)php";

}  // namespace

// The password travels on standard input because a command line argument would end at its first
// NUL byte. The algorithm is pasted unquoted into the PHP code, so it must be valid PHP there.
std::string PhpPasswordHash(const std::string& password, const std::string& algorithm) {
  ProcessOptions options;
  options.input = password;
  options.timeout = std::chrono::seconds(30);
  // One array serves all algorithms: bcrypt reads only cost (2^4 = 16 rounds), Argon2 the other
  // three, with memory_cost in KiB.
  const std::string costs = "['cost' => 4, 'memory_cost' => 1024, 'time_cost' => 3, 'threads' => 1]";
  const ProcessResult php = RunProcess(
      {"php", "-r", "echo password_hash(stream_get_contents(STDIN), " + algorithm + ", " + costs + ");"}, options);
  EXPECT_EQ(php.exitCode, 0) << "php: " << php.err;
  // rfind from position 0 matches only at the very start, so a PHP warning printed ahead of the
  // hash fails here even when the exit code is 0.
  EXPECT_EQ(php.out.rfind('$', 0), 0u) << "php gave no hash: " << php.out;
  return php.out;
}

std::vector<std::string> PhpLines(const std::string& code, const std::vector<std::string>& args) {
  // The "--" ends php's own options: an argument that begins with a dash still lands in $argv.
  std::vector<std::string> argv = {"php", "-r", code, "--"};
  argv.insert(argv.end(), args.begin(), args.end());
  ProcessOptions options;
  options.timeout = std::chrono::seconds(30);
  const ProcessResult php = RunProcess(argv, options);
  EXPECT_EQ(php.exitCode, 0) << "php: " << php.err;
  std::vector<std::string> lines;
  std::istringstream out(php.out);
  // The newline that ends the output adds no empty line: "a\nb\n" gives two lines.
  for (std::string line; std::getline(out, line);) lines.push_back(line);
  return lines;
}

// The arguments must keep the order in which the script unpacks $argv. The salt needs at least 16
// bytes: base64 makes 24 characters of 16, the last two being padding, and the bcrypt rows keep
// the first 22. It must hold no tab or newline, which would break the lines apart.
std::vector<PhpSiteHash> PhpSiteHashes(const std::string& password, const std::string& salt, const std::string& name,
                                       std::size_t longLength) {
  std::vector<PhpSiteHash> hashes;
  for (const std::string& line : PhpLines(kSiteHashesInPhp, {password, salt, name, std::to_string(longLength)})) {
    // For "md5 TAB abc TAB", first is 3 and second is 7: the hash is the 3 characters from 4, and
    // the salt starts at 8, the line's length, which substr accepts as empty.
    const auto first = line.find('\t'), second = line.find('\t', first + 1);
    PhpSiteHash made{line.substr(0, first), line.substr(first + 1, second - first - 1), line.substr(second + 1)};
    // The script writes "long" in the salt column as a mark, not as a salt, so it is cleared
    // before a test could hash with it.
    made.forLongPassword = made.salt == "long";
    if (made.forLongPassword) made.salt.clear();
    hashes.push_back(made);
  }
  // The script has 31 rows; this floor notices output that lost more than one of them.
  EXPECT_GE(hashes.size(), 30u);
  return hashes;
}

}  // namespace brv::test
