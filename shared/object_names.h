#pragma once
// The name of every kernel object (mapping, event, mutex) that crosses processes: the
// studio, every virtual camera, the capture library and the camera capture filter. Only
// names here; how each side gets an object is in named_objects.h.

namespace vexlo::names {
// Mappings
inline constexpr wchar_t kModifyLayerInfo[] = L"zelt_vcs_shared_modifylayer_info";
inline constexpr wchar_t kPreviewMemory[] = L"zelt_vcs_shared_preview_memeory";
inline constexpr wchar_t kCameraInfo[] = L"zelt_vcs_shared_camera_info";
inline constexpr wchar_t kGameFrameInfo[] = L"zelt_vcs_shared_video_memeory_info";
inline constexpr wchar_t kGamePixels[] = L"zelt_vcs_shared_video_memeory";
// Events (manual reset, initially clear)
inline constexpr wchar_t kModifyLayerEvent[] = L"zelt_vcs_shared_event_modifylayer";
inline constexpr wchar_t kSetIdEvent[] = L"zelt_vcs_shared_event_setid";
inline constexpr wchar_t kVcsMonitorEvent[] = L"zelt_vcs_shared_vcsmonitorevent";
inline constexpr wchar_t kStreamMonitorEvent[] = L"zelt_vcs_shared_streammonitorevent";
// Mutexes
inline constexpr wchar_t kFmeLoadMutex[] = L"FME LOAD";
inline constexpr wchar_t kStudioInstanceMutex[] = L"Streaming";

// Objects of the command channel (see command_channel.h).
inline constexpr wchar_t kCommandBlockLock[] = L"zelt_vcs_shared_modifylayer_lock";
inline constexpr wchar_t kCommandSenderLock[] = L"zelt_vcs_shared_modifylayer_sender";
inline constexpr wchar_t kCommandAddLock[] = L"zelt_vcs_shared_modifylayer_adder";
inline constexpr wchar_t kCommandDoneEvent[] = L"zelt_vcs_shared_event_modifylayer_done";
inline constexpr wchar_t kCommandWakeEventPrefix[] = L"zelt_vcs_shared_event_modifylayer_";

// The table of processes other than the studio that hold the virtual camera (see
// camera_holders.h) and its lock.
inline constexpr wchar_t kCameraHoldersMapping[] = L"zelt_vcs_shared_camera_holders";
inline constexpr wchar_t kCameraHoldersLock[] = L"zelt_vcs_shared_camera_holders_lock";

// The capture library's shared records (sg_Shared, sg_ProcStats; see outside/zelt/zelt.h)
// and the lock of its game pixel memory.
inline constexpr wchar_t kZeltState[] = L"zelt_vcs_shared_zelt_state";
inline constexpr wchar_t kZeltLock[] = L"zelt_vcs_shared_zelt_lock";

// The newest webcam frame, published by the camera capture filter (viewgrab.ax).
inline constexpr wchar_t kCameraFrame[] = L"zelt_vcs_shared_camera_frame";
}  // namespace vexlo::names
