#include "account/upload.h"

#include <optional>
#include <system_error>

#include "account/png_size.h"
#include "codec/crypt.h"
#include "platform/whole_file.h"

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
// regular file is read (platform::ReadFileStart opens without waiting, so a
// named pipe cannot hold the window; anything else is refused).
ReadOutcome ReadSmallFile(const std::string& path, std::string& bytes) {
  try {
    bytes = platform::ReadFileStart(path, kUploadSizeLimit);
  } catch (const std::system_error&) {
    return ReadOutcome::Unreadable;
  }
  return bytes.size() >= kUploadSizeLimit ? ReadOutcome::TooLarge : ReadOutcome::Read;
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

void UploadImage(const deployment::Deployment& deployment, Host& host, ScreenSwitch& screens, const Session& session,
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
