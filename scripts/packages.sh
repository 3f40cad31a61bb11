# The Debian packages the project needs, sourced by the set-up scripts.
BRV_PACKAGES=(
  # build
  build-essential cmake ninja-build pkg-config git ca-certificates
  # libraries of the launcher, the service and the tools
  qt6-base-dev libcurl4-openssl-dev libsodium-dev libasound2-dev libudev-dev
  zlib1g-dev libjpeg-dev libsqlite3-dev libcpp-httplib-dev libssl-dev
  # the service's site databases and the bcrypt hashes of a site's accounts
  libmariadb-dev libpq-dev libcrypt-dev
  fonts-liberation2
  # Qt's own texts (the file dialog) in Russian
  qt6-translations-l10n
  # the launcher at run time: links and folders open through xdg-open
  xdg-utils
  # tests and benchmarks
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  xvfb xauth xdotool x11-utils nginx-light openjdk-17-jdk-headless curl time openssl
  desktop-file-utils sqlite3 netpbm x11-apps openbox
  # the fuzz targets and the test tables under the sanitizers: clang,
  # libFuzzer, the sanitizers' runtimes, the symbolizer of their reports and
  # LLVM's linker
  clang-14 libclang-rt-14-dev llvm-14 lld-14
  # the service against real site databases with PHP-made password hashes
  mariadb-server postgresql php-cli
  # the answer of a site's own login check (JSON)
  nlohmann-json3-dev
  # the Windows build (32-bit mingw-w64, posix threads, static) and its tests
  # under Wine as 32-bit Windows (wine32, of the i386 architecture) and as
  # 64-bit Windows (wine64); Wine's TLS comes from gnutls of each architecture
  g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix libz-mingw-w64-dev
  wine64 libgnutls30 wine32:i386 libgnutls30:i386
  # the Windows launcher's end-to-end tests run in a network of their own (ip, unshare)
  iproute2 util-linux
  # benchmarks only: the delayed link of bench/link_bench.sh (vde_switch,
  # wirefilter), the parallel downloader it measures against, and eatmydata,
  # which spares that downloader's writes the flushes the others do not make
  vde2 aria2 eatmydata
  # what players download: the installer, its signature, the zip (scripts/build-windows)
  nsis osslsigncode zip unzip
  # the tests of what players download read the program's and the installer's resources
  7zip
)

# Prints the packages of BRV_PACKAGES that are not installed. A name with an
# architecture (wine32:i386) is looked up for that architecture alone.
brv_missing_packages() {
  local p
  for p in "${BRV_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q '^install ok installed$' || echo "$p"
  done
}

# Adds the foreign architectures that the missing packages name (i386 for
# wine32), so that apt-get finds them.
brv_add_architectures() {
  local architecture
  for architecture in $(printf '%s\n' "$@" | sed -n 's/^[^:]*://p' | sort -u); do
    dpkg --print-foreign-architectures | grep -qx "$architecture" || dpkg --add-architecture "$architecture"
  done
}

# Installs what is missing when run as root; otherwise says what is missing.
brv_install_packages() {
  local missing
  missing=$(brv_missing_packages)
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: $(echo $missing)"
    export DEBIAN_FRONTEND=noninteractive
    # shellcheck disable=SC2086
    brv_add_architectures $missing
    apt-get update -q
    # shellcheck disable=SC2086
    apt-get install -y -q --no-install-recommends $missing
  else
    echo "Not root, so nothing is installed. Missing Debian packages:"
    echo "  $(echo $missing)"
    echo "Install them with: sudo apt-get install $(echo $missing)"
  fi
}
