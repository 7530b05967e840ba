#pragma once
// The composer's locks (SceneLock, CaptureLock, CanvasLock) are the process's own: no other
// process ever names or waits for them. Each is an unnamed Win32 mutex, owned by the
// composer, and handed to the worker and the layers as a reference (named_mutex.h, whose
// failure rule they follow: an absent lock is no lock, so no frame or command is lost to it).
//
//   vexlo::win::NamedMutex sceneLock = vexlo::win::NamedMutex::Create(nullptr);  // the composer's
//   LockRef ref = sceneLock.Ref();               // handed to the worker and the layers
//   { std::lock_guard<LockRef> hold(ref); ... }
//
// A critical section would spare the round trip to the Wine server that every take and
// release of a mutex costs (about 0.06 ms on a busy machine, a third of a frame copy at
// 1080p), but under Wine it starved the command worker: with the streaming thread taking
// the scene lock every frame, commands waited for seconds and the hostile command test saw
// its senders busy. The mutex hands the lock over to the thread that waited first. A frame
// holds SceneLock only while it takes its list of layers, and CaptureLock or CanvasLock
// for one layer's drawing at a time, so no wait for any of them lasts longer than that.

#include "named_mutex.h"

namespace vcam {

// A lock owned elsewhere: one of the composer's, a kernel mutex, or nothing.
using LockRef = vexlo::win::MutexRef;

}  // namespace vcam
