#include "launcher/jpeg.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace brv::launcher {
namespace {

// libjpeg's default error exit ends the process; this one jumps back to the
// call that started the failing step. Only plain data lives between the
// setjmp and the jump, so nothing is skipped that needs destroying.
struct JpegError {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

void JumpOnError(j_common_ptr info) {
  auto* error = reinterpret_cast<JpegError*>(info->err);
  std::longjmp(error->jump, 1);
}

void IgnoreMessage(j_common_ptr) {}

struct JpegDecoder {
  jpeg_decompress_struct info;
  JpegError error;
};

bool ReadHeader(JpegDecoder& decoder, const unsigned char* data, unsigned long size) {
  if (setjmp(decoder.error.jump)) return false;
  jpeg_mem_src(&decoder.info, data, size);
  if (jpeg_read_header(&decoder.info, TRUE) != JPEG_HEADER_OK) return false;
  decoder.info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&decoder.info);
  return decoder.info.output_components == 3;
}

// Writes the rows as packed RGB into bits (rows of bytesPerLine bytes).
bool ReadRows(JpegDecoder& decoder, unsigned char* bits, long bytesPerLine) {
  if (setjmp(decoder.error.jump)) return false;
  while (decoder.info.output_scanline < decoder.info.output_height) {
    JSAMPROW row = bits + static_cast<long>(decoder.info.output_scanline) * bytesPerLine;
    if (jpeg_read_scanlines(&decoder.info, &row, 1) != 1) return false;
  }
  jpeg_finish_decompress(&decoder.info);
  return true;
}

}  // namespace

QImage DecodeJpeg(QByteArrayView bytes) {
  if (bytes.isEmpty()) return {};
  JpegDecoder decoder{};
  decoder.info.err = jpeg_std_error(&decoder.error.manager);
  decoder.error.manager.error_exit = JumpOnError;
  decoder.error.manager.output_message = IgnoreMessage;
  jpeg_create_decompress(&decoder.info);

  QImage image;
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  if (ReadHeader(decoder, data, static_cast<unsigned long>(bytes.size()))) {
    image = QImage(static_cast<int>(decoder.info.output_width), static_cast<int>(decoder.info.output_height),
                   QImage::Format_RGB888);
    if (image.isNull() || !ReadRows(decoder, image.bits(), image.bytesPerLine())) image = QImage();
  }
  jpeg_destroy_decompress(&decoder.info);
  return image.isNull() ? QImage() : image.convertToFormat(QImage::Format_RGB32);
}

}  // namespace brv::launcher
