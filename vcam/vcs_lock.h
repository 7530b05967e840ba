#pragma once
// The module's in-process lock is std::mutex under std::lock_guard. These two names are kept
// only so that code written against them still reads the same; new code names the standard
// types.

#include <mutex>

namespace vcam {

using CCriticalSection = std::mutex;
using CScopedLock = std::lock_guard<std::mutex>;

}  // namespace vcam
