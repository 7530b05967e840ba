#pragma once
// Makes layer contents on threads of its own, so that a picture that takes long to decode
// (a damaged or huge file) holds up no command: the command worker waits for a content up to
// a deadline and goes on without it after. A job that misses its deadline runs on to its end
// on its thread; what it makes then is dropped there.
//
// At most maxThreads jobs run at once. Jobs beyond that wait in line; a line that does not
// move (every thread busy with a picture that never ends) makes the waiting jobs miss their
// deadlines too, so the worker is never held up for longer than the bound.

#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "scene_layer.h"

namespace vcam {

// How long an image layer's picture may take to be made before its add is refused (or, in a
// profile, its layer stays without a picture).
inline constexpr std::chrono::milliseconds kPictureBound{2000};

class LayerPreparer {
 public:
  using Content = std::unique_ptr<LayerContent>;
  using Job = std::function<Content()>;
  using Clock = std::chrono::steady_clock;

  // One job's state, shared by the preparer's thread and the waiter.
  class Ticket {
   public:
    // Waits until the job has run or DEADLINE has passed. True when it ran in time (CONTENT
    // then holds what it made, possibly null); false when it is late: the job's result,
    // whenever it comes, is dropped.
    bool Wait(Clock::time_point deadline, Content& content);
    // Sets EVENT once the job has run (at once when it has already), so that a waiter can
    // wait for it among other things. EVENT must outlive the job or be replaced by null.
    void SignalWhenDone(HANDLE event);

   private:
    friend class LayerPreparer;
    std::mutex m_lock;
    std::condition_variable m_done;
    bool m_finished = false;
    bool m_abandoned = false;
    HANDLE m_doneEvent = nullptr;
    Content m_content;
  };

  explicit LayerPreparer(size_t maxThreads = 4);
  // Waits for the jobs that run; those still in line are dropped.
  ~LayerPreparer();
  LayerPreparer(const LayerPreparer&) = delete;
  LayerPreparer& operator=(const LayerPreparer&) = delete;

  // Puts JOB in line. A job that throws makes no content.
  std::shared_ptr<Ticket> Submit(Job job);

 private:
  struct Queued {
    Job job;
    std::shared_ptr<Ticket> ticket;
  };
  void Run();
  static void Finish(Ticket& ticket, Content content);

  const size_t m_maxThreads;
  std::mutex m_lock;
  std::condition_variable m_work;
  std::deque<Queued> m_line;
  std::vector<std::thread> m_threads;
  size_t m_idle = 0;
  bool m_stopping = false;
};

}  // namespace vcam
