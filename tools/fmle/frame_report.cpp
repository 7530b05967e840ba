#include "frame_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "capture_device.h"

namespace vexlo::tools {

StampStats AnalyseStamps(const std::vector<FrameRecord>& records, REFERENCE_TIME frameDuration) {
  StampStats stats;
  stats.frames = static_cast<long>(records.size());
  const FrameRecord* previous = nullptr;
  for (const FrameRecord& record : records) {
    if (!record.hasTime) continue;
    if (!previous) stats.firstStart = record.start;
    stats.lastStart = record.start;
    ++stats.stamped;
    if (previous) {
      const REFERENCE_TIME gap = record.start - previous->start;
      if (gap == frameDuration) {
        ++stats.exactSpacing;
      } else {
        ++stats.otherSpacing;
        if (frameDuration > 0 && gap > frameDuration) {
          stats.skipped += static_cast<long>((gap + frameDuration - 1) / frameDuration - 1);
          stats.gapStarts.push_back(previous->start + frameDuration);
        }
      }
    }
    previous = &record;
  }
  return stats;
}

double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const double rank = std::ceil(std::clamp(p, 0.0, 1.0) * static_cast<double>(values.size()));
  const size_t index = rank < 1 ? 0 : static_cast<size_t>(rank) - 1;
  return values[std::min(index, values.size() - 1)];
}

double ArrivalRate(const std::vector<FrameRecord>& records, LONGLONG counterFrequency) {
  if (records.size() < 2 || counterFrequency <= 0) return 0;
  const double seconds =
      static_cast<double>(records.back().arrivalCounter - records.front().arrivalCounter) /
      static_cast<double>(counterFrequency);
  return seconds > 0 ? static_cast<double>(records.size() - 1) / seconds : 0;
}

std::string FormatFrameCsv(const std::vector<FrameRecord>& records, LONGLONG counterFrequency) {
  std::string csv = "index,start,stop,arrival_ms,arrival_stream_time,bytes,discontinuity\n";
  char line[160];
  const LONGLONG origin = records.empty() ? 0 : records.front().arrivalCounter;
  for (size_t i = 0; i < records.size(); ++i) {
    const FrameRecord& r = records[i];
    const double ms = counterFrequency > 0
                          ? static_cast<double>(r.arrivalCounter - origin) * 1000.0 /
                                static_cast<double>(counterFrequency)
                          : 0;
    if (r.hasTime) {
      snprintf(line, sizeof line, "%zu,%lld,%lld,%.3f,%lld,%ld,%d\n", i,
               static_cast<long long>(r.start), static_cast<long long>(r.stop), ms,
               static_cast<long long>(r.arrivalStreamTime), r.bytes, r.discontinuity ? 1 : 0);
    } else {
      snprintf(line, sizeof line, "%zu,,,%.3f,%lld,%ld,%d\n", i, ms,
               static_cast<long long>(r.arrivalStreamTime), r.bytes, r.discontinuity ? 1 : 0);
    }
    csv += line;
  }
  return csv;
}

std::string BuildBmpFile(const BITMAPINFOHEADER& header, const BYTE* pixels, size_t size) {
  if (header.biCompression != BI_RGB || (header.biBitCount != 24 && header.biBitCount != 32) ||
      header.biWidth <= 0 || header.biHeight == 0)
    return {};
  const LONG rows = header.biHeight < 0 ? -header.biHeight : header.biHeight;
  const size_t stride = ((static_cast<size_t>(header.biWidth) * header.biBitCount + 31) / 32) * 4;
  const size_t image = stride * static_cast<size_t>(rows);
  if (!pixels || size < image) return {};
  BITMAPINFOHEADER info = header;
  info.biSize = sizeof(BITMAPINFOHEADER);
  info.biSizeImage = static_cast<DWORD>(image);
  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;  // "BM"
  file.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
  file.bfSize = static_cast<DWORD>(file.bfOffBits + image);
  std::string bytes(file.bfSize, '\0');
  std::memcpy(bytes.data(), &file, sizeof file);
  std::memcpy(bytes.data() + sizeof file, &info, sizeof info);
  std::memcpy(bytes.data() + file.bfOffBits, pixels, image);
  return bytes;
}

bool WriteFileBytes(const std::wstring& path, const std::string& bytes) {
  FILE* file = _wfopen(path.c_str(), L"wb");
  if (!file) return false;
  const bool written = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return fclose(file) == 0 && written;
}

}  // namespace vexlo::tools
