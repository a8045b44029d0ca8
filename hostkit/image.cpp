/*
 * Turns PNG, JPEG and GIF bytes into RGBA bitmaps and bitmaps back into PNG or JPEG. Decoding
 * picks a decoder by the leading signature bytes; the decoder checks the size announced in the
 * header against the pixel limit, allocates the pixels and hands them to the Image constructor,
 * which checks them again. Undecodable input gives null and a failed encoding gives none, while a
 * bad direct construction throws. The two JPEG routines share one error scheme, in which libjpeg's
 * fatal errors jump back to the routine that called it.
 */
#include "hostkit/image.h"

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace tellovant::hostkit {

namespace {

using Bytes = std::vector<uint8_t>;

// The 64-bit parameters keep the product of two 32-bit sizes from wrapping: 65536 by 65536 is
// 4294967296 here but would be 0 in 32 bits. 6000 by 6000 just passes, 6000 by 6001 is refused,
// and so is a zero side.
bool fits(uint64_t width, uint64_t height) { return width > 0 && height > 0 && width * height <= Image::MAX_PIXELS; }

// The length is compared first, so memcmp never reads past short or empty data. A literal passed
// as `magic` ends at its first zero byte, so a signature containing one would be cut short.
bool startsWith(std::span<const uint8_t> data, std::string_view magic) {
  return data.size() >= magic.size() && std::memcmp(data.data(), magic.data(), magic.size()) == 0;
}

// --- PNG, through libpng's simplified interface ---

std::shared_ptr<const Image> decodePng(std::span<const uint8_t> data) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data.data(), data.size())) return nullptr;
  // So far only the header has been read. Giving up here skips png_image_finish_read, so libpng's
  // read state has to be freed by hand.
  if (!fits(image.width, image.height)) {
    png_image_free(&image);
    return nullptr;
  }
  // Set after the begin call, which fills in the file's own format. It makes libpng convert
  // palette, grey or 16-bit pictures to four 8-bit channels, and PNG_IMAGE_SIZE depends on it.
  image.format = PNG_FORMAT_RGBA;
  Bytes pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return nullptr;
  }
  return std::make_shared<const Image>(image.width, image.height, std::move(pixels));
}

// --- JPEG, with libjpeg's errors turned into a jump back to the decoder ---

struct JpegErrors {
  // Must stay the first member: onJpegError gets a pointer to it and casts that to the whole
  // JpegErrors.
  jpeg_error_mgr manager;
  std::jmp_buf escape;
};

// libjpeg requires that error_exit does not return, and its default ends the process. The jump
// makes setjmp return 1 in the routine that armed it.
void onJpegError(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->escape, 1); }
void onJpegMessage(j_common_ptr) {}

// Kept apart from decodeJpeg so that no object with a destructor lives across the setjmp.
bool readJpeg(std::span<const uint8_t> data, uint32_t& width, uint32_t& height, Bytes& pixels) {
  jpeg_decompress_struct info{};
  JpegErrors errors{};
  info.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = onJpegError;
  errors.manager.output_message = onJpegMessage;
  // Armed before jpeg_create_decompress, since that call can already report an error. The direct
  // call returns 0 and goes on; any later fatal error lands here and frees the decoder.
  if (setjmp(errors.escape)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data.data(), static_cast<unsigned long>(data.size()));
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK || !fits(info.image_width, info.image_height)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  // Has to come between reading the header, which sets a default output format, and starting
  // decompression. The fourth byte of each pixel comes out opaque.
  info.out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(&info);
  width = info.output_width;
  height = info.output_height;
  pixels.resize(static_cast<size_t>(width) * height * 4);
  // jpeg_read_scanlines advances output_scanline, which both ends the loop and places the next
  // row.
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = pixels.data() + static_cast<size_t>(info.output_scanline) * width * 4;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

std::shared_ptr<const Image> decodeJpeg(std::span<const uint8_t> data) {
  uint32_t width = 0;
  uint32_t height = 0;
  Bytes pixels;
  if (!readJpeg(data, width, height, pixels)) return nullptr;
  return std::make_shared<const Image>(width, height, std::move(pixels));
}

// On success `output` holds a buffer that libjpeg allocated with malloc, and the caller must free
// it. `output` and `size` are final only once jpeg_finish_compress has run.
bool writeJpeg(const Image& image, int quality, unsigned char*& output, unsigned long& size) {
  jpeg_compress_struct info{};
  JpegErrors errors{};
  info.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = onJpegError;
  errors.manager.output_message = onJpegMessage;
  if (setjmp(errors.escape)) {
    jpeg_destroy_compress(&info);
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, &output, &size);
  info.image_width = image.width();
  info.image_height = image.height();
  info.input_components = 4;
  info.in_color_space = JCS_EXT_RGBA;
  // Derives its settings from in_color_space, so the input format must be set before it, and the
  // quality after it, or the defaults would overwrite it.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  auto* pixels = const_cast<uint8_t*>(image.rgba().data());  // libjpeg only reads the rows
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = pixels + static_cast<size_t>(info.next_scanline) * image.width() * 4;
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return true;
}

// --- GIF, the first frame drawn on a transparent canvas of the screen's size ---

struct GifSource {
  std::span<const uint8_t> data;
  size_t offset = 0;
};

// Gives giflib at most what is left: with 10 bytes remaining and 16 wanted it returns 10, which
// giflib takes as a read failure. `offset` never passes the end, so the subtraction cannot wrap.
int readGifBytes(GifFileType* gif, GifByteType* buffer, int wanted) {
  auto& source = *static_cast<GifSource*>(gif->UserData);
  const size_t count = std::min(static_cast<size_t>(std::max(wanted, 0)), source.data.size() - source.offset);
  std::memcpy(buffer, source.data.data() + source.offset, count);
  source.offset += count;
  return static_cast<int>(count);
}

struct GifCloser {
  void operator()(GifFileType* gif) const { DGifCloseFile(gif, nullptr); }
};

std::shared_ptr<const Image> decodeGif(std::span<const uint8_t> data) {
  GifSource source{data};
  int error = 0;
  // The GIF handle keeps a pointer to `source`, which is declared earlier and so outlives it. The
  // deleter closes the handle on every return below.
  std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&source, readGifBytes, &error));
  if (!gif || !fits(static_cast<uint64_t>(gif->SWidth), static_cast<uint64_t>(gif->SHeight))) return nullptr;
  // Reads records up to the first frame only; later frames are never decoded.
  GifRecordType record = UNDEFINED_RECORD_TYPE;
  do {
    if (DGifGetRecordType(gif.get(), &record) == GIF_ERROR) return nullptr;
    if (record == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* extension = nullptr;
      if (DGifGetExtension(gif.get(), &code, &extension) == GIF_ERROR) return nullptr;
      // An extension's sub-blocks must be read up to the terminating null before giflib can find
      // the next record.
      while (extension != nullptr) {
        if (DGifGetExtensionNext(gif.get(), &extension) == GIF_ERROR) return nullptr;
      }
    }
  } while (record != IMAGE_DESC_RECORD_TYPE && record != TERMINATE_RECORD_TYPE);
  if (record != IMAGE_DESC_RECORD_TYPE || DGifGetImageDesc(gif.get()) == GIF_ERROR) return nullptr;

  const GifImageDesc& frame = gif->Image;
  // A frame's own colour table takes precedence over the one shared by the whole file.
  const ColorMapObject* colors = frame.ColorMap != nullptr ? frame.ColorMap : gif->SColorMap;
  // The frame must lie wholly inside the screen, because the drawing loop writes at its offsets
  // without further checks.
  if (colors == nullptr || frame.Width <= 0 || frame.Height <= 0 || frame.Left < 0 || frame.Top < 0 ||
      frame.Left + frame.Width > gif->SWidth || frame.Top + frame.Height > gif->SHeight) {
    return nullptr;
  }
  const auto width = static_cast<uint32_t>(gif->SWidth);
  const auto height = static_cast<uint32_t>(gif->SHeight);
  Bytes pixels(static_cast<size_t>(width) * height * 4, 0);
  Bytes line(static_cast<size_t>(frame.Width));
  // Interlaced frames store their rows in four passes.
  const int starts[] = {0, 4, 2, 1};
  const int steps[] = {8, 8, 4, 2};
  const int passes = frame.Interlace ? 4 : 1;
  // The file holds rows in pass order, so `y` is computed rather than counted. An interlaced frame
  // of 10 rows arrives as 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9.
  for (int pass = 0; pass < passes; ++pass) {
    const int start = frame.Interlace ? starts[pass] : 0;
    const int step = frame.Interlace ? steps[pass] : 1;
    for (int y = start; y < frame.Height; y += step) {
      if (DGifGetLine(gif.get(), line.data(), frame.Width) == GIF_ERROR) return nullptr;
      // With a screen 100 wide and a frame at Left 5, Top 2, row 3 starts at byte (5 * 100 + 5) *
      // 4 = 2020.
      uint8_t* out = pixels.data() + ((static_cast<size_t>(frame.Top + y) * width) + frame.Left) * 4;
      for (int x = 0; x < frame.Width; ++x, out += 4) {
        // An index outside the colour table leaves its pixel transparent.
        if (line[x] >= colors->ColorCount) continue;
        const GifColorType& color = colors->Colors[line[x]];
        out[0] = color.Red;
        out[1] = color.Green;
        out[2] = color.Blue;
        out[3] = 0xFF;
      }
    }
  }
  return std::make_shared<const Image>(width, height, std::move(pixels));
}

}  // namespace

Image::Image(uint32_t width, uint32_t height, std::vector<uint8_t> rgba)
    : width_(width), height_(height), rgba_(std::move(rgba)) {
  // Tests the member, as the parameter has been moved from. A 2 by 3 picture needs exactly 24
  // bytes.
  if (!fits(width, height) || rgba_.size() != static_cast<size_t>(width) * height * 4) {
    throw std::invalid_argument("an image needs 4 bytes for each of its pixels and at most MAX_PIXELS pixels");
  }
}

std::shared_ptr<const Image> Image::imageWithData(std::span<const uint8_t> data) {
  if (startsWith(data, "\x89PNG\r\n\x1a\n")) return decodePng(data);
  if (startsWith(data, "\xFF\xD8\xFF")) return decodeJpeg(data);
  if (startsWith(data, "GIF87a") || startsWith(data, "GIF89a")) return decodeGif(data);
  return nullptr;
}

std::optional<std::vector<uint8_t>> Image::pngRepresentation() const {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = width_;
  image.height = height_;
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // The null buffer makes this first call only compute the size; the second one writes.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba_.data(), 0, nullptr)) return std::nullopt;
  Bytes png(size);
  if (!png_image_write_to_memory(&image, png.data(), &size, 0, rgba_.data(), 0, nullptr)) return std::nullopt;
  png.resize(size);
  return png;
}

std::optional<std::vector<uint8_t>> Image::jpegRepresentation(double quality) const {
  // Rounds to whole percent: 0.85 gives 85. The call below raises 0 to 1, the lowest quality
  // libjpeg uses.
  const int scaled = static_cast<int>(std::clamp(quality, 0.0, 1.0) * 100.0 + 0.5);
  unsigned char* output = nullptr;
  unsigned long size = 0;
  const bool written = writeJpeg(*this, std::max(scaled, 1), output, size);
  std::optional<Bytes> jpeg;
  // Copied out so that the malloc buffer can be freed.
  if (written && output != nullptr) jpeg.emplace(output, output + size);
  std::free(output);
  return jpeg;
}

}  // namespace tellovant::hostkit
