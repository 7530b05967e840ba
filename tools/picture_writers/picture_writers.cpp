#include "picture_writers.h"

#include <cstdio>
#include <memory>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

namespace vexlo::picture_writers {

namespace {

struct FileCloser {
  void operator()(FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<FILE, FileCloser>;

File Create(const std::wstring& path) { return File(_wfopen(path.c_str(), L"wb")); }

size_t RowBytes(const PngLayout& layout) {
  int channels = 1;
  if (layout.colorType == PNG_COLOR_TYPE_RGB) channels = 3;
  if (layout.colorType == PNG_COLOR_TYPE_RGB_ALPHA) channels = 4;
  if (layout.colorType == PNG_COLOR_TYPE_GRAY_ALPHA) channels = 2;
  return (size_t(layout.width) * channels * layout.bitDepth + 7) / 8;
}

// libpng's errors longjmp out of here: no object with a destructor lives in this frame.
bool WritePngRows(FILE* file, const PngLayout& layout, const RowFill& fill, uint8_t* row) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, layout.width, layout.height, layout.bitDepth, layout.colorType,
               layout.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!layout.palette.empty())
    png_set_PLTE(png, info, layout.palette.data(), static_cast<int>(layout.palette.size()));
  if (!layout.paletteAlpha.empty())
    png_set_tRNS(png, info, layout.paletteAlpha.data(),
                 static_cast<int>(layout.paletteAlpha.size()), nullptr);
  png_write_info(png, info);
  const int passes = png_set_interlace_handling(png);
  for (int pass = 0; pass < passes; ++pass) {
    for (uint32_t y = 0; y < layout.height; ++y) {
      fill(y, row);
      png_write_row(png, row);
    }
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool WritePng(const std::wstring& path, const PngLayout& layout, const RowFill& fill) {
  File file = Create(path);
  std::vector<uint8_t> row(RowBytes(layout));
  return file && WritePngRows(file.get(), layout, fill, row.data());
}

bool WriteJpeg(const std::wstring& path, const JpegLayout& layout, const RowFill& fill) {
  File file = Create(path);
  if (!file) return false;
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, file.get());
  info.image_width = layout.width;
  info.image_height = layout.height;
  info.input_components = layout.components;
  info.in_color_space = layout.components == 1 ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, layout.quality, TRUE);
  if (layout.progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  std::vector<uint8_t> row(size_t(layout.width) * layout.components);
  JSAMPROW rows[1] = {row.data()};
  for (uint32_t y = 0; y < layout.height; ++y) {
    fill(y, row.data());
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return std::ferror(file.get()) == 0;
}

bool WriteBmp(const std::wstring& path, uint32_t width, uint32_t height, int bitsPerPixel,
              bool topDown, const RowFill& fill) {
  File file = Create(path);
  if (!file) return false;
  const uint32_t stride = (width * bitsPerPixel + 31) / 32 * 4;
  const uint32_t pixelsAt = 14 + 40;
  std::vector<uint8_t> header(pixelsAt, 0);
  auto put = [&header](size_t at, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) header[at + i] = static_cast<uint8_t>(value >> (8 * i));
  };
  header[0] = 'B';
  header[1] = 'M';
  put(2, pixelsAt + stride * height, 4);
  put(10, pixelsAt, 4);
  put(14, 40, 4);
  put(18, width, 4);
  put(22, topDown ? static_cast<uint32_t>(-static_cast<int32_t>(height)) : height, 4);
  put(26, 1, 2);
  put(28, static_cast<uint32_t>(bitsPerPixel), 2);
  std::fwrite(header.data(), 1, header.size(), file.get());
  std::vector<uint8_t> row(stride, 0);
  for (uint32_t i = 0; i < height; ++i) {
    fill(topDown ? i : height - 1 - i, row.data());
    std::fwrite(row.data(), 1, row.size(), file.get());
  }
  return std::ferror(file.get()) == 0;
}

}  // namespace vexlo::picture_writers
