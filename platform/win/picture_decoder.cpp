#include "picture_decoder.h"

#include <objbase.h>
#include <wincodec.h>
#include <wrl/client.h>

#include <libyuv/convert_from_argb.h>

#include <algorithm>
#include <new>

#include "area_reducer.h"
#include "picture_codecs.h"
#include "scoped_handle.h"

namespace vexlo::picture {

using Microsoft::WRL::ComPtr;

namespace {

// Enough for the header of every format read here, JPEG's metadata segments included.
constexpr DWORD kHeaderBytes = 256 * 1024;
// Rows decoded at a time: the working buffer stays small whatever the picture's size.
constexpr int32_t kBandRows = 64;
// What a decoder may hold of the whole picture where its format leaves no other way (an
// interlaced PNG, a progressive JPEG): enough for a 20-megapixel photo, and pictures that
// need more are refused as too large rather than spending hundreds of megabytes.
constexpr size_t kWholePictureBudget = 64u * 1024 * 1024;
// Encoders write a handful of scans (ten for libjpeg's progressive default); far more is a
// damaged or hostile file, each of whose scans costs a pass over the picture.
constexpr int kMaxJpegScans = 100;
// Bytes of a BMP read at a time.
constexpr size_t kBmpReadBytes = 1024 * 1024;

uint32_t Be16(const uint8_t* p) { return (uint32_t(p[0]) << 8) | p[1]; }
uint32_t Be32(const uint8_t* p) { return (Be16(p) << 16) | Be16(p + 2); }
uint32_t Le16(const uint8_t* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8); }
uint32_t Le32(const uint8_t* p) { return Le16(p) | (Le16(p + 2) << 16); }

constexpr uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

std::optional<PictureSize> PngSize(const uint8_t* b, size_t n) {
  if (n < 24 || !std::equal(std::begin(kPngSignature), std::end(kPngSignature), b))
    return std::nullopt;
  if (b[12] != 'I' || b[13] != 'H' || b[14] != 'D' || b[15] != 'R') return std::nullopt;
  return PictureSize{Be32(b + 16), Be32(b + 20)};
}

std::optional<PictureSize> GifSize(const uint8_t* b, size_t n) {
  if (n < 10 || b[0] != 'G' || b[1] != 'I' || b[2] != 'F' || b[3] != '8' ||
      (b[4] != '7' && b[4] != '9') || b[5] != 'a')
    return std::nullopt;
  return PictureSize{Le16(b + 6), Le16(b + 8)};
}

std::optional<PictureSize> BmpSize(const uint8_t* b, size_t n) {
  if (n < 26 || b[0] != 'B' || b[1] != 'M') return std::nullopt;
  const uint32_t headerSize = Le32(b + 14);
  if (headerSize == 12) return PictureSize{Le16(b + 18), Le16(b + 20)};  // BITMAPCOREHEADER
  if (headerSize < 16) return std::nullopt;  // no header this short but the core one
  const auto width = static_cast<int32_t>(Le32(b + 18));
  const int64_t height = static_cast<int32_t>(Le32(b + 22));  // negative: top-down
  if (width < 0) return std::nullopt;
  return PictureSize{static_cast<uint32_t>(width),
                     static_cast<uint32_t>(height < 0 ? -height : height)};
}

// Walks the marker segments up to the first start-of-frame, which holds the size.
std::optional<PictureSize> JpegSize(const uint8_t* b, size_t n) {
  if (n < 4 || b[0] != 0xFF || b[1] != 0xD8) return std::nullopt;
  size_t at = 2;
  while (at < n) {
    if (b[at] != 0xFF) return std::nullopt;
    while (at < n && b[at] == 0xFF) ++at;  // fill bytes
    if (at >= n) return std::nullopt;
    const uint8_t marker = b[at++];
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue;  // no length
    if (marker == 0xD9 || marker == 0xDA) return std::nullopt;  // no frame before the data
    if (at + 2 > n) return std::nullopt;
    const uint32_t length = Be16(b + at);
    if (length < 2) return std::nullopt;
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
                       marker != 0xCC;
    if (frame) {
      if (length < 7 || at + 7 > n) return std::nullopt;
      return PictureSize{Be16(b + at + 5), Be16(b + at + 3)};
    }
    at += length;
  }
  return std::nullopt;
}

std::vector<uint8_t> ReadHead(const std::wstring& path) {
  win::UniqueHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return {};
  std::vector<uint8_t> head(kHeaderBytes);
  DWORD read = 0;
  if (!ReadFile(file.Get(), head.data(), kHeaderBytes, &read, nullptr)) return {};
  head.resize(read);
  return head;
}

ReadStatus StatusOf(SizeVerdict verdict) {
  switch (verdict) {
    case SizeVerdict::Fits: return ReadStatus::Ok;
    case SizeVerdict::TooLarge: return ReadStatus::TooLarge;
    default: return ReadStatus::Unreadable;
  }
}

// COM for the calling thread, for as long as one call needs it.
class ComScope {
 public:
  ComScope() : m_entered(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {}
  ~ComScope() {
    if (m_entered) CoUninitialize();
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;

 private:
  bool m_entered;  // false on a thread already in another apartment, which serves as well
};

ComPtr<IWICImagingFactory> Factory() {
  ComPtr<IWICImagingFactory> factory;
  if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                              IID_IWICImagingFactory,
                              reinterpret_cast<void**>(factory.GetAddressOf()))))
    return nullptr;
  return factory;
}

ComPtr<IWICBitmapFrameDecode> FirstFrame(IWICImagingFactory& factory, const std::wstring& path) {
  ComPtr<IWICBitmapDecoder> decoder;
  ComPtr<IWICBitmapFrameDecode> frame;
  if (FAILED(factory.CreateDecoderFromFilename(path.c_str(), nullptr, GENERIC_READ,
                                               WICDecodeMetadataCacheOnDemand,
                                               decoder.GetAddressOf())) ||
      FAILED(decoder->GetFrame(0, frame.GetAddressOf())))
    return nullptr;
  return frame;
}

// SOURCE as 32-bit premultiplied pixels, band by band, with the alpha dropped: premultiplied
// colours are the picture laid over black.
bool CopyOnBlack(IWICImagingFactory& factory, IWICBitmapSource* source, DecodedPicture* out) {
  ComPtr<IWICFormatConverter> converter;
  if (FAILED(factory.CreateFormatConverter(converter.GetAddressOf())) ||
      FAILED(converter->Initialize(source, GUID_WICPixelFormat32bppPBGRA,
                                   WICBitmapDitherTypeNone, nullptr, 0,
                                   WICBitmapPaletteTypeCustom)))
    return false;
  const UINT bandStride = static_cast<UINT>(out->width) * 4;
  std::vector<uint8_t> band(static_cast<size_t>(bandStride) * kBandRows);
  out->rows.resize(static_cast<size_t>(out->Stride()) * static_cast<size_t>(out->height));
  for (int32_t top = 0; top < out->height; top += kBandRows) {
    const int32_t rows = std::min(kBandRows, out->height - top);
    const WICRect rect{0, top, out->width, rows};
    if (FAILED(converter->CopyPixels(&rect, bandStride, bandStride * static_cast<UINT>(rows),
                                     band.data())))
      return false;
    libyuv::ARGBToRGB24(band.data(), static_cast<int>(bandStride),
                        out->rows.data() + out->Stride() * top, static_cast<int>(out->Stride()),
                        out->width, rows);
  }
  return true;
}

}  // namespace

SizeVerdict CheckPictureSize(uint32_t width, uint32_t height) {
  if (width == 0 || height == 0) return SizeVerdict::Empty;
  if (width > kMaxSide || height > kMaxSide || uint64_t(width) * height > kMaxPixels)
    return SizeVerdict::TooLarge;
  return SizeVerdict::Fits;
}

SIZE DecodedSize(uint32_t width, uint32_t height, SIZE largest) {
  return SIZE{static_cast<LONG>(std::min<uint64_t>(width, std::max<LONG>(largest.cx, 1))),
              static_cast<LONG>(std::min<uint64_t>(height, std::max<LONG>(largest.cy, 1)))};
}

std::optional<PictureSize> SizeFromHeader(const uint8_t* bytes, size_t size) {
  if (!bytes) return std::nullopt;
  for (auto reader : {PngSize, JpegSize, GifSize, BmpSize}) {
    if (auto found = reader(bytes, size)) return found;
  }
  return std::nullopt;
}

namespace {

SizeResult Checked(PictureSize size) {
  return SizeResult{StatusOf(CheckPictureSize(size.width, size.height)), size};
}

// The size the file's header states, for the formats read here.
std::optional<SizeResult> HeaderSize(const std::vector<uint8_t>& head) {
  const auto found = SizeFromHeader(head.data(), head.size());
  if (!found) return std::nullopt;
  return Checked(*found);
}

SizeResult FrameSize(IWICBitmapFrameDecode& frame) {
  UINT width = 0, height = 0;
  if (FAILED(frame.GetSize(&width, &height))) return {};
  return Checked(PictureSize{width, height});
}

}  // namespace

SizeResult ReadPictureSize(const std::wstring& path) {
  if (path.empty()) return {};
  if (auto header = HeaderSize(ReadHead(path))) return *header;
  // Another format: most decoders read no pixels before their first copy.
  ComScope com;
  const ComPtr<IWICImagingFactory> factory = Factory();
  if (!factory) return {};
  const ComPtr<IWICBitmapFrameDecode> frame = FirstFrame(*factory.Get(), path);
  if (!frame) return {};
  return FrameSize(*frame.Get());
}

namespace {

// The other formats, through WIC: its scaler, where the decoder lets it, reads the picture
// in bands.
DecodedPicture DecodeWithWic(const std::wstring& path, SIZE largest) {
  DecodedPicture picture;
  ComScope com;
  const ComPtr<IWICImagingFactory> factory = Factory();
  if (!factory) return picture;
  const ComPtr<IWICBitmapFrameDecode> frame = FirstFrame(*factory.Get(), path);
  if (!frame) return picture;
  const SizeResult decoded = FrameSize(*frame.Get());  // the decoder's word counts
  picture.source = decoded.size;
  if (decoded.status != ReadStatus::Ok) {
    picture.status = decoded.status;
    return picture;
  }
  const SIZE size = DecodedSize(decoded.size.width, decoded.size.height, largest);
  picture.width = size.cx;
  picture.height = size.cy;
  ComPtr<IWICBitmapSource> source = frame;
  if (static_cast<uint32_t>(size.cx) != decoded.size.width ||
      static_cast<uint32_t>(size.cy) != decoded.size.height) {
    ComPtr<IWICBitmapScaler> scaler;
    if (FAILED(factory->CreateBitmapScaler(scaler.GetAddressOf())) ||
        FAILED(scaler->Initialize(frame.Get(), static_cast<UINT>(size.cx),
                                  static_cast<UINT>(size.cy), WICBitmapInterpolationModeFant)))
      return picture;
    source = scaler;
  }
  if (!CopyOnBlack(*factory.Get(), source.Get(), &picture)) {
    picture.rows = {};
    picture.width = picture.height = 0;
    return picture;
  }
  picture.status = ReadStatus::Ok;
  return picture;
}

ReadStatus StatusOfRead(int readStatus) {
  switch (readStatus) {
    case VEXLO_READ_OK: return ReadStatus::Ok;
    case VEXLO_READ_TOO_LARGE: return ReadStatus::TooLarge;
    default: return ReadStatus::Unreadable;
  }
}

// Rows handed over top-down, folded into the picture at its decoded size as they come.
struct RowTarget {
  SIZE largest;
  DecodedPicture& picture;
  std::optional<AreaReducer> reducer;

  // The picture's own size: within the limits, and the least size the rows may come in.
  ReadStatus Check(PictureSize source, SIZE* least) {
    picture.source = source;
    const ReadStatus status = StatusOf(CheckPictureSize(source.width, source.height));
    if (status == ReadStatus::Ok) *least = DecodedSize(source.width, source.height, largest);
    return status;
  }

  // Rows of WIDTH x HEIGHT follow (no smaller than the least size).
  ReadStatus Begin(uint32_t width, uint32_t height) noexcept {
    const SIZE size = DecodedSize(width, height, largest);
    try {
      picture.rows.assign(size_t(size.cx) * 3 * size_t(size.cy), 0);
      reducer.emplace(width, height, size.cx, size.cy, picture.rows.data());
    } catch (const std::bad_alloc&) {
      return ReadStatus::TooLarge;  // no exception may cross the C decoders
    }
    picture.width = size.cx;
    picture.height = size.cy;
    return ReadStatus::Ok;
  }

  // The picture, or its failure with no pixels kept.
  void Finish(ReadStatus status) {
    if (status == ReadStatus::Ok && !(reducer && reducer->Complete()))
      status = ReadStatus::Unreadable;
    picture.status = status;
    if (status == ReadStatus::Ok) return;
    picture.rows = {};
    picture.width = picture.height = 0;
  }
};

int CheckRows(void* context, unsigned width, unsigned height, unsigned* leastWidth,
              unsigned* leastHeight) noexcept {
  SIZE least{};
  const ReadStatus status = static_cast<RowTarget*>(context)->Check({width, height}, &least);
  *leastWidth = static_cast<unsigned>(least.cx);
  *leastHeight = static_cast<unsigned>(least.cy);
  return status == ReadStatus::Ok ? VEXLO_READ_OK
         : status == ReadStatus::TooLarge ? VEXLO_READ_TOO_LARGE
                                          : VEXLO_READ_UNREADABLE;
}

int BeginRows(void* context, unsigned width, unsigned height) noexcept {
  return static_cast<RowTarget*>(context)->Begin(width, height) == ReadStatus::Ok
             ? VEXLO_READ_OK
             : VEXLO_READ_TOO_LARGE;
}

void TakeRow(void* context, const unsigned char* bgr) noexcept {
  static_cast<RowTarget*>(context)->reducer->AddRow(bgr, 3);
}

// PNG and JPEG, through libpng and libjpeg row by row.
DecodedPicture DecodeRows(int (*read)(const wchar_t*, const vexlo_reader*),
                          const std::wstring& path, SIZE largest) {
  DecodedPicture picture;
  RowTarget target{largest, picture, std::nullopt};
  const vexlo_reader reader{kWholePictureBudget, kMaxJpegScans, &target, CheckRows, BeginRows,
                            TakeRow};
  target.Finish(StatusOfRead(read(path.c_str(), &reader)));
  return picture;
}

// The BMPs read here, row by row: uncompressed 24- and 32-bit ones, either way up (the
// 32-bit ones' fourth byte unused, as Windows reads them). The others go to WIC.
struct PlainBmp {
  uint32_t pixelsAt;
  PictureSize size;
  bool topDown;
  uint32_t bytesPerPixel;
  uint32_t stride;
};

std::optional<PlainBmp> PlainBmpLayout(const std::vector<uint8_t>& head) {
  const uint8_t* b = head.data();
  if (head.size() < 54 || b[0] != 'B' || b[1] != 'M' || Le32(b + 14) < 40) return std::nullopt;
  const auto width = static_cast<int32_t>(Le32(b + 18));
  const auto height = static_cast<int32_t>(Le32(b + 22));
  const uint32_t planes = Le16(b + 26), bits = Le16(b + 28), compression = Le32(b + 30);
  if (width <= 0 || height == 0 || height == INT32_MIN || planes != 1 ||
      (bits != 24 && bits != 32) || compression != 0 /* BI_RGB */)
    return std::nullopt;
  const PictureSize size{static_cast<uint32_t>(width),
                         static_cast<uint32_t>(height < 0 ? -int64_t(height) : height)};
  return PlainBmp{Le32(b + 10), size, height < 0, bits / 8,
                  static_cast<uint32_t>((uint64_t(width) * bits + 31) / 32 * 4)};
}

bool ReadAt(HANDLE file, uint64_t at, uint8_t* into, size_t bytes) {
  LARGE_INTEGER position;
  position.QuadPart = static_cast<LONGLONG>(at);
  DWORD read = 0;
  return SetFilePointerEx(file, position, nullptr, FILE_BEGIN) &&
         ReadFile(file, into, static_cast<DWORD>(bytes), &read, nullptr) && read == bytes;
}

// Reads the picture's rows top-down, a block of rows at a time; a bottom-up file's blocks
// are read from its end.
ReadStatus ReadBmpRows(HANDLE file, const PlainBmp& bmp, AreaReducer& reducer) {
  LARGE_INTEGER fileSize{};
  const uint32_t height = bmp.size.height;
  if (!GetFileSizeEx(file, &fileSize) ||
      uint64_t(bmp.pixelsAt) + uint64_t(bmp.stride) * height > uint64_t(fileSize.QuadPart))
    return ReadStatus::Unreadable;  // a header that promises more than the file holds
  const uint32_t rowsPerRead = std::max<uint32_t>(1, kBmpReadBytes / bmp.stride);
  std::vector<uint8_t> block(size_t(bmp.stride) * std::min(rowsPerRead, height));
  for (uint32_t top = 0; top < height; top += rowsPerRead) {
    const uint32_t rows = std::min(rowsPerRead, height - top);
    const uint32_t firstInFile = bmp.topDown ? top : height - top - rows;
    if (!ReadAt(file, bmp.pixelsAt + uint64_t(bmp.stride) * firstInFile, block.data(),
                size_t(bmp.stride) * rows))
      return ReadStatus::Unreadable;
    for (uint32_t i = 0; i < rows; ++i) {
      const uint32_t inBlock = bmp.topDown ? i : rows - 1 - i;
      reducer.AddRow(block.data() + size_t(bmp.stride) * inBlock, bmp.bytesPerPixel);
    }
  }
  return ReadStatus::Ok;
}

DecodedPicture DecodeBmp(const std::wstring& path, const PlainBmp& bmp, SIZE largest) {
  DecodedPicture picture;
  RowTarget target{largest, picture, std::nullopt};
  SIZE least{};
  ReadStatus status = target.Check(bmp.size, &least);
  win::UniqueHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (status == ReadStatus::Ok && !file) status = ReadStatus::Unreadable;
  if (status == ReadStatus::Ok) status = target.Begin(bmp.size.width, bmp.size.height);
  if (status == ReadStatus::Ok) status = ReadBmpRows(file.Get(), bmp, *target.reducer);
  target.Finish(status);
  return picture;
}

bool IsPng(const std::vector<uint8_t>& head) {
  return head.size() >= sizeof kPngSignature &&
         std::equal(std::begin(kPngSignature), std::end(kPngSignature), head.begin());
}

bool IsJpeg(const std::vector<uint8_t>& head) {
  return head.size() >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF;
}

}  // namespace

DecodedPicture DecodePicture(const std::wstring& path, SIZE largest) {
  DecodedPicture picture;
  if (path.empty()) return picture;
  const std::vector<uint8_t> head = ReadHead(path);
  // Refused before a decoder sees the file: some decoders decode the whole picture as soon
  // as its frame is opened.
  if (const auto header = HeaderSize(head); header && header->status != ReadStatus::Ok) {
    picture.status = header->status;
    picture.source = header->size;
    return picture;
  }
  if (IsPng(head)) return DecodeRows(vexlo_read_png, path, largest);
  if (IsJpeg(head)) return DecodeRows(vexlo_read_jpeg, path, largest);
  if (const auto bmp = PlainBmpLayout(head)) return DecodeBmp(path, *bmp, largest);
  return DecodeWithWic(path, largest);
}

}  // namespace vexlo::picture
