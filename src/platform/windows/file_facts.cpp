/*
 * Puts two questions to one open handle and writes facts only after both are answered, so a
 * failure leaves what the caller passed in unchanged.
 */
#include "platform/windows/file_facts.h"

namespace brv::platform::windows {

bool FactsOf(HANDLE file, FileFacts& facts) {
  FILE_ATTRIBUTE_TAG_INFO tag{};
  FILE_STANDARD_INFO standard{};
  if (!GetFileInformationByHandleEx(file, FileAttributeTagInfo, &tag, sizeof tag) ||
      !GetFileInformationByHandleEx(file, FileStandardInfo, &standard, sizeof standard))
    return false;
  facts.attributes = tag.FileAttributes;
  facts.size = standard.EndOfFile.QuadPart;
  return true;
}

}  // namespace brv::platform::windows
