#include "account/upload.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "account/png_size.h"
#include "codec/crypt.h"

namespace brv::account {

namespace {

struct KindRules {
  ImageSize size;
  const char* type;
  const char* sizeMessage;
  const char* successMessage;
};

KindRules RulesOf(ImageKind kind) {
  if (kind == ImageKind::Skin)
    return {{64, 32}, "skin", "Неправильный размер изображения скина!\rРазмер должен быть 64х32 пикселя.",
            "Скин успешно загружен!"};
  return {{22, 17}, "cloak", "Неправильный размер изображения плаща!\rРазмер должен быть 22х17 пикселей.",
          "Плащ успешно загружен!"};
}

constexpr const char* kBadFormatMessage = "Неправильный формат файла изображения!";
constexpr const char* kTooLargeMessage =
    "Файл изображения слишком большой!\rРазмер файла должен быть меньше 64 килобайт.";

constexpr std::string_view kPngSignature{"\x89PNG\r\n\x1a\n", 8};

enum class ReadOutcome { Read, Unreadable, TooLarge };

// Reads the whole file once, so that the bytes checked are the bytes sent; a
// file of kUploadSizeLimit bytes or more is not read to its end. Only a
// regular file is read: opened without waiting (a named pipe would otherwise
// hold the window until someone writes to it), anything else is refused.
ReadOutcome ReadSmallFile(const std::string& path, std::string& bytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return ReadOutcome::Unreadable;
  ReadOutcome outcome = ReadOutcome::Read;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) outcome = ReadOutcome::Unreadable;
  char buffer[16384];
  while (outcome == ReadOutcome::Read) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno != EINTR) outcome = ReadOutcome::Unreadable;
      continue;
    }
    bytes.append(buffer, static_cast<std::size_t>(n));
    if (bytes.size() >= kUploadSizeLimit) outcome = ReadOutcome::TooLarge;
  }
  ::close(fd);
  return outcome;
}

}  // namespace

std::string ImageDataField(std::string_view bytes) {
  std::string field;
  field.reserve(bytes.size() * 4);
  for (const char c : bytes) {
    field += std::to_string(static_cast<unsigned char>(c));
    field += ':';
  }
  return field;
}

void UploadImage(const Deployment& deployment, Host& host, ScreenSwitch& screens, const Session& session,
                 const std::string& filePath, ImageKind kind, std::chrono::milliseconds readTimeout) {
  const KindRules rules = RulesOf(kind);
  std::string bytes;
  const ReadOutcome outcome = ReadSmallFile(filePath, bytes);
  // The format is judged first: a large file that is no PNG at all gets the
  // format message, a large PNG the size limit's.
  if (outcome == ReadOutcome::TooLarge) {
    host.ShowMessage(bytes.starts_with(kPngSignature) ? kTooLargeMessage : kBadFormatMessage);
    return;
  }
  const std::optional<ImageSize> size = outcome == ReadOutcome::Read ? ReadPngSize(bytes) : std::nullopt;
  if (!size) {
    host.ShowMessage(kBadFormatMessage);
    return;
  }
  if (size->width != rules.size.width || size->height != rules.size.height) {
    host.ShowMessage(rules.sizeMessage);
    return;
  }
  const std::vector<FormField> fields{
      {"user", codec::SubstituteText(session.accountName, deployment.outgoing)},
      {"type", rules.type},
      {"data", ImageDataField(bytes)},
  };
  if (!ServiceRequest(deployment.uploadUrl, fields, readTimeout)) {
    screens.ShowScreen(ScreenNoConnection);
    return;
  }
  host.ShowMessage(rules.successMessage);
}

}  // namespace brv::account
