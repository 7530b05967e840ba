#include "slow_png.h"

#include <utility>

namespace slowpicture {
namespace {

class BitWriter {
 public:
  // BITS values of CODE, least significant first (deflate's header fields).
  void Value(uint32_t code, int bits) {
    for (int i = 0; i < bits; ++i) Bit((code >> i) & 1);
  }
  // A Huffman code of BITS bits, most significant first.
  void Code(uint32_t code, int bits) {
    for (int i = bits - 1; i >= 0; --i) Bit((code >> i) & 1);
  }
  std::vector<uint8_t> Take() { return std::move(bytes_); }

 private:
  void Bit(uint32_t bit) {
    if (used_ == 0) bytes_.push_back(0);
    bytes_.back() |= static_cast<uint8_t>(bit << used_);
    used_ = (used_ + 1) % 8;
  }
  std::vector<uint8_t> bytes_;
  int used_ = 0;
};

// A zlib stream of COUNT zero bytes: one fixed-Huffman block of a literal 0 and then copies
// of 258 bytes from one byte back.
std::vector<uint8_t> ZlibOfZeros(uint64_t count) {
  BitWriter bits;
  bits.Value(1, 1);  // last block
  bits.Value(1, 2);  // fixed Huffman codes
  uint64_t left = count;
  auto literalZero = [&] { bits.Code(0x30, 8); --left; };
  literalZero();
  while (left >= 258) {
    bits.Code(0xC5, 8);  // length code 285: 258 bytes
    bits.Code(0, 5);     // distance code 0: one byte back
    left -= 258;
  }
  while (left > 0) literalZero();
  bits.Code(0, 7);  // end of block
  std::vector<uint8_t> stream = {0x78, 0x01};
  const std::vector<uint8_t> deflated = bits.Take();
  stream.insert(stream.end(), deflated.begin(), deflated.end());
  const uint32_t adler = (static_cast<uint32_t>(count % 65521) << 16) | 1;  // all zero bytes
  for (int shift = 24; shift >= 0; shift -= 8) stream.push_back(static_cast<uint8_t>(adler >> shift));
  return stream;
}

uint32_t Crc32(const uint8_t* data, size_t size) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

void BigEndian(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

void Chunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data) {
  BigEndian(png, static_cast<uint32_t>(data.size()));
  const size_t start = png.size();
  png.insert(png.end(), type, type + 4);
  png.insert(png.end(), data.begin(), data.end());
  BigEndian(png, Crc32(png.data() + start, png.size() - start));
}

}  // namespace

// A black 8-bit grey PNG of WIDTH x HEIGHT.
std::vector<uint8_t> HugeGreyPng(uint32_t width, uint32_t height) {
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  std::vector<uint8_t> header;
  BigEndian(header, width);
  BigEndian(header, height);
  header.insert(header.end(), {8, 0, 0, 0, 0});  // 8 bits, grey, deflate, no filter, no interlace
  Chunk(png, "IHDR", header);
  // Each row: filter type 0, then WIDTH zero bytes.
  Chunk(png, "IDAT", ZlibOfZeros(static_cast<uint64_t>(width + 1) * height));
  Chunk(png, "IEND", {});
  return png;
}

bool WriteFileBytes(const std::wstring& path, const std::vector<uint8_t>& bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
  return ok && written == bytes.size();
}

}  // namespace slowpicture
