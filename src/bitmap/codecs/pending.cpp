// Operations that are declared and called, but not built yet.

#include "bitmap/codecs/gif_decoder.h"
#include "bitmap/codecs/jpeg_decoder.h"
#include "bitmap/codecs/png_decoder.h"

namespace lirra {

bool JpegDecoder::Open(std::span<const uint8_t>) { return {}; }
void JpegDecoder::SetSource(std::span<const uint8_t>) {}
bool JpegDecoder::DecodeInto(BitmapBuffer&) { return {}; }
int JpegDecoder::ImageWidth() const { return {}; }
int JpegDecoder::ImageHeight() const { return {}; }
PngDecoder::PngDecoder(std::span<const uint8_t>) {}
bool PngDecoder::ReadHeader() { return {}; }
bool PngDecoder::Decode(BitmapBuffer&) { return {}; }
int PngDecoder::ImageWidth() const { return {}; }
int PngDecoder::ImageHeight() const { return {}; }
GifDecoder::GifDecoder(std::span<const uint8_t>) {}
bool GifDecoder::ReadHeader() { return {}; }
bool GifDecoder::Decode(BitmapBuffer&) { return {}; }
int GifDecoder::ImageWidth() const { return {}; }
int GifDecoder::ImageHeight() const { return {}; }

}  // namespace lirra
