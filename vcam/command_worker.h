#pragma once
// The command worker of one process: a thread that receives the studio's scene
// commands through the command channel (shared/command_channel.h) and applies each of them
// to the process's scene while it holds SceneLock. Started once by the composer's start-up
// and never stopped; its receiver stays registered until the process ends.

#include <windows.h>

namespace vcam {

class Scene;

// Registers this process's receiver (before it returns, so that a command sent right after
// the start-up reaches the scene) and starts the worker thread. SCENE and SCENELOCK must
// live until the process ends. False when the thread could not be started (the receiver is
// then unregistered again, so that it holds up no sender).
bool StartCommandWorker(Scene& scene, HANDLE sceneLock);

}  // namespace vcam
