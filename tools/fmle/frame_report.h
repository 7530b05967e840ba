#pragma once
// Figures and files made from recorded frames: time-stamp statistics, the CSV of time
// stamps, a BMP file of one picture. Pure functions over plain data.

#include <windows.h>

#include <string>
#include <vector>

#include "frame_recorder.h"

namespace vexlo::tools {

struct StampStats {
  long frames = 0;
  long stamped = 0;          // frames that carried a time stamp
  long exactSpacing = 0;     // consecutive stamped pairs exactly one frame duration apart
  long otherSpacing = 0;     // pairs at any other distance
  long skipped = 0;          // frame slots missing between consecutive stamps
  std::vector<REFERENCE_TIME> gapStarts;  // of each gap: the start of its first missing slot
  REFERENCE_TIME firstStart = 0;
  REFERENCE_TIME lastStart = 0;
};

// Spacing and gaps of the start times against the frame duration. A gap of k durations
// counts k - 1 skipped frames; a gap that is no whole multiple counts as one skip per
// started duration beyond the first.
StampStats AnalyseStamps(const std::vector<FrameRecord>& records, REFERENCE_TIME frameDuration);

// Value at fraction p (0 to 1) of the sorted values, nearest rank; 0 for no values.
double Percentile(std::vector<double> values, double p);

// Frames per second between the first and the last arrival; 0 with fewer than two.
double ArrivalRate(const std::vector<FrameRecord>& records, LONGLONG counterFrequency);

// One line per frame: index,start,stop,arrival_ms,arrival_stream_time,bytes,discontinuity.
// arrival_ms counts from the first frame's arrival; absent stamps are left empty.
std::string FormatFrameCsv(const std::vector<FrameRecord>& records, LONGLONG counterFrequency);

// A BMP file of a bottom-up or top-down uncompressed picture: file header, the picture
// header as given and the pixels. Empty when pixels holds fewer bytes than the header's
// image size or the header is not uncompressed 24 or 32 bits.
std::string BuildBmpFile(const BITMAPINFOHEADER& header, const BYTE* pixels, size_t size);

// Writes bytes to a file; false on any failure.
bool WriteFileBytes(const std::wstring& path, const std::string& bytes);

}  // namespace vexlo::tools
