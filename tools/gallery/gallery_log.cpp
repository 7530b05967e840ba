#include "gallery_log.h"

#include <cstdarg>

void CGalleryLog::Open(const std::wstring& path) {
  if (m_file != nullptr) std::fclose(m_file);
  m_file = _wfopen(path.c_str(), L"wb");  // binary: plain \n line ends for the reader
}

CGalleryLog::~CGalleryLog() {
  if (m_file != nullptr) std::fclose(m_file);
}

void CGalleryLog::Line(const char* format, ...) {
  if (m_file == nullptr) return;
  va_list args;
  va_start(args, format);
  std::vfprintf(m_file, format, args);
  va_end(args);
  std::fputc('\n', m_file);
  std::fflush(m_file);
}

CGalleryLog& GalleryLog() {
  static CGalleryLog log;
  return log;
}
