#include "camera_publisher.h"

#include <cstring>
#include <cwchar>

#include "frame_convert.h"

namespace viewgrab {

bool PutMappingName(wchar_t (&field)[256], const wchar_t* name) {
  std::memset(field, 0, sizeof(field));
  const size_t length = std::wcslen(name);
  if (length >= 256) return false;
  std::memcpy(field, name, length * sizeof(wchar_t));
  return true;
}

void AnnounceFrame(CameraLayerInfo& block, const BITMAPINFOHEADER& header, const wchar_t* name) {
  if (std::memcmp(&block.Header, &header, sizeof(header)) != 0)
    std::memcpy(&block.Header, &header, sizeof(header));
  if (std::wcsncmp(block.MappingName, name, 256) != 0) {
    wchar_t field[256];
    if (PutMappingName(field, name)) std::memcpy(block.MappingName, field, sizeof(field));
  }
  // Offset 44 is ours: a count of published frames, so a reader can tell a new frame.
  InterlockedIncrement(reinterpret_cast<volatile LONG*>(block.Reserved));
}

CameraPublisher& CameraPublisher::Instance() {
  // Never destroyed: the mapping must outlive the filters and the module's unloading.
  static CameraPublisher* const instance = new CameraPublisher();
  return *instance;
}

CameraPublisher::CameraPublisher() { InitializeCriticalSection(&m_lock); }

bool CameraPublisher::Open() {
  if (!m_block)
    m_block = vexlo::SharedMapping::OpenElseCreate(vexlo::names::kCameraInfo, vexlo::kCameraInfoSize);
  if (!m_frame) m_frame = vexlo::SharedMapping::CreateOrOpen(kFrameMappingName, kFrameMappingSize);
  return m_block && m_frame;
}

bool CameraPublisher::Publish(const InputFormat& format, const uint8_t* source,
                              size_t sourceBytes) {
  if (!source || sourceBytes < format.frameBytes) return false;
  if (PublishedFrameBytes(format.width, format.height) > kFrameMappingSize) return false;
  EnterCriticalSection(&m_lock);
  const bool open = Open();
  if (open) {
    ConvertFrame(format, source, m_frame.As<uint8_t>());
    AnnounceFrame(*m_block.As<CameraLayerInfo>(), PublishedHeader(format.width, format.height),
                  kFrameMappingName);
  }
  LeaveCriticalSection(&m_lock);
  return open;
}

}  // namespace viewgrab
