/*
 * Decodes a picture from memory in one chain: stream, decoder, first frame, conversion to 32-bit
 * BGR, then a copy into a new bitmap. A failure at any step gives nullptr.
 */
#include "win32/wic_decode.h"

#include <wincodec.h>

#include "platform/windows/com_ptr.h"

namespace brv::win32 {
namespace {

using platform::windows::ComPtr;

// COM must be set up on the thread before the first call. A failure is kept as well: later calls
// return the same nullptr without trying again.
IWICImagingFactory* Factory() {
  // Made once, on the window's thread, and kept for the program's life.
  static IWICImagingFactory* const factory = [] {
    IWICImagingFactory* made = nullptr;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                reinterpret_cast<void**>(&made))))
      return static_cast<IWICImagingFactory*>(nullptr);
    return made;
  }();
  return factory;
}

}  // namespace

SharedBitmap DecodePicture(std::span<const std::uint8_t> bytes) {
  IWICImagingFactory* factory = Factory();
  if (!factory || bytes.empty()) return nullptr;
  ComPtr<IWICStream> stream;
  ComPtr<IWICBitmapDecoder> decoder;
  ComPtr<IWICBitmapFrameDecode> frame;
  ComPtr<IWICBitmapSource> converted;
  // The conditions run in order and stop at the first failure, as each step needs the object
  // before it. The stream reads the caller's memory without copying it, so bytes must stay valid
  // until CopyPixels is done.
  if (FAILED(factory->CreateStream(stream.out())) ||
      FAILED(stream->InitializeFromMemory(const_cast<BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()))) ||
      FAILED(factory->CreateDecoderFromStream(stream.get(), nullptr, WICDecodeMetadataCacheOnDemand, decoder.out())) ||
      FAILED(decoder->GetFrame(0, frame.out())) ||
      FAILED(WICConvertBitmapSource(GUID_WICPixelFormat32bppBGR, frame.get(), converted.out())))
    return nullptr;
  UINT width = 0, height = 0;
  if (FAILED(converted->GetSize(&width, &height)) || width == 0 || height == 0) return nullptr;
  auto bitmap = std::make_shared<Bitmap>(static_cast<int>(width), static_cast<int>(height));
  if (!bitmap->Valid()) return nullptr;
  // Four bytes a pixel leave no padding between rows: 100 by 50 pixels give a stride of 400 and
  // 20000 bytes in all.
  const UINT stride = width * 4;
  if (FAILED(converted->CopyPixels(nullptr, stride, stride * height, static_cast<BYTE*>(bitmap->Pixels()))))
    return nullptr;
  return bitmap;
}

}  // namespace brv::win32
