#include "tools/rgb_jpeg.h"

#include <csetjmp>
#include <cstdlib>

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

// Runs work, which makes and uses the compress or decompress object info,
// with libjpeg's errors jumping back here; destroys the object after. False
// when an error came (its message in errors). Only plain objects may live in
// work's frame: the jump skips destructors.
template <typename Work>
bool UnderErrorJump(j_common_ptr info, JpegErrors& errors, Work work) {
  info->err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = OnJpegError;
  if (setjmp(errors.back)) {
    jpeg_destroy(info);
    return false;
  }
  work();
  jpeg_destroy(info);
  return true;
}

// picture is the caller's: no destructor of it is skipped.
bool DecodeRaw(std::string_view bytes, J_DCT_METHOD method, RgbPicture& picture, JpegErrors& errors) {
  jpeg_decompress_struct info{};
  return UnderErrorJump(reinterpret_cast<j_common_ptr>(&info), errors, [&] {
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
  });
}

// The JPEG bytes, in memory libjpeg allocated (the caller frees it).
bool EncodeRaw(const std::uint8_t* rows, int width, int height, std::size_t stride, int quality, unsigned char** bytes,
               unsigned long* size, JpegErrors& errors) {
  jpeg_compress_struct info{};
  return UnderErrorJump(reinterpret_cast<j_common_ptr>(&info), errors, [&] {
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, bytes, size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    info.optimize_coding = TRUE;
    for (int c = 0; c < info.num_components; ++c) {
      info.comp_info[c].h_samp_factor = 1;
      info.comp_info[c].v_samp_factor = 1;
    }
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
      JSAMPROW row = const_cast<JSAMPROW>(rows + info.next_scanline * stride);
      jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
  });
}

}  // namespace

bool EncodeRgb(const std::uint8_t* rows, int width, int height, std::size_t stride, int quality, std::string& bytes,
               std::string& message) {
  JpegErrors errors{};
  unsigned char* encoded = nullptr;
  unsigned long size = 0;
  const bool done = EncodeRaw(rows, width, height, stride, quality, &encoded, &size, errors);
  if (done) bytes.assign(reinterpret_cast<const char*>(encoded), size);
  std::free(encoded);
  if (!done) message = errors.message;
  return done;
}

bool DecodeRgb(std::string_view bytes, J_DCT_METHOD method, RgbPicture& picture, std::string& message) {
  JpegErrors errors{};
  if (DecodeRaw(bytes, method, picture, errors)) return true;
  message = errors.message;
  picture = {};
  return false;
}

}  // namespace brv::jpeg
