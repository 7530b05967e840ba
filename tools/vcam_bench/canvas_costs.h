#pragma once
// What the passes over one frame cost in this process, each timed on its own on a real DIB
// section of the output size: the choices the composer's frame is built from (clearing
// through GDI or by hand, 24-bit or 32-bit canvas, scaling straight into 32-bit pixels or
// through colour planes into 24-bit ones).

#include <string>

namespace vexlo::tools {

// The report: one "name  median ms  in frame copies" line per pass.
std::string MeasureCanvasCosts(int width, int height, double frameCopyMs);

}  // namespace vexlo::tools
