#include "tools/rgb_jpeg.h"

#include <csetjmp>

namespace brv::jpeg {
namespace {

// libjpeg reports errors by calling error_exit, which must not return: jump
// back to the call with the message kept.
struct JpegErrors {
  jpeg_error_mgr manager;
  std::jmp_buf back;
  char message[JMSG_LENGTH_MAX];
};

void OnJpegError(j_common_ptr info) {
  auto* errors = reinterpret_cast<JpegErrors*>(info->err);
  info->err->format_message(info, errors->message);
  std::longjmp(errors->back, 1);
}

// Only plain objects live in this frame (picture is the caller's), so the
// jump back from an error skips no destructor.
bool DecodeRaw(std::string_view bytes, J_DCT_METHOD method, RgbPicture& picture, JpegErrors& errors) {
  jpeg_decompress_struct info{};
  info.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = OnJpegError;
  if (setjmp(errors.back)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  info.out_color_space = JCS_RGB;
  info.dct_method = method;
  jpeg_start_decompress(&info);
  picture.width = static_cast<int>(info.output_width);
  picture.height = static_cast<int>(info.output_height);
  picture.rgb.assign(static_cast<std::size_t>(picture.width) * picture.height * 3, 0);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = picture.rgb.data() + static_cast<std::size_t>(info.output_scanline) * picture.width * 3;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

}  // namespace

bool DecodeRgb(std::string_view bytes, J_DCT_METHOD method, RgbPicture& picture, std::string& message) {
  JpegErrors errors{};
  if (DecodeRaw(bytes, method, picture, errors)) return true;
  message = errors.message;
  picture = {};
  return false;
}

}  // namespace brv::jpeg
