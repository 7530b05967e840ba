#include "layer_preparer.h"

#include <utility>

namespace vcam {

bool LayerPreparer::Ticket::Wait(Clock::time_point deadline, Content& content) {
  std::unique_lock<std::mutex> lock(m_lock);
  if (!m_done.wait_until(lock, deadline, [this] { return m_finished; })) {
    m_abandoned = true;
    return false;
  }
  content = std::move(m_content);
  return true;
}

void LayerPreparer::Ticket::SignalWhenDone(HANDLE event) {
  const std::lock_guard<std::mutex> lock(m_lock);
  m_doneEvent = event;
  if (m_finished && event) SetEvent(event);
}

LayerPreparer::LayerPreparer(size_t maxThreads) : m_maxThreads(maxThreads ? maxThreads : 1) {}

LayerPreparer::~LayerPreparer() {
  {
    const std::lock_guard<std::mutex> lock(m_lock);
    m_stopping = true;
    m_line.clear();
  }
  m_work.notify_all();
  for (std::thread& thread : m_threads) thread.join();
}

std::shared_ptr<LayerPreparer::Ticket> LayerPreparer::Submit(Job job) {
  auto ticket = std::make_shared<Ticket>();
  {
    const std::lock_guard<std::mutex> lock(m_lock);
    m_line.push_back({std::move(job), ticket});
    // A thread more while every one is busy and there is room: the line moves on while a
    // slow picture holds a thread.
    if (m_idle == 0 && m_threads.size() < m_maxThreads) {
      try {
        m_threads.emplace_back([this] { Run(); });
      } catch (...) {
        // No thread to be had: the job waits for a running one (or misses its deadline).
      }
    }
  }
  m_work.notify_one();
  return ticket;
}

void LayerPreparer::Finish(Ticket& ticket, Content content) {
  Content dropped;
  {
    const std::lock_guard<std::mutex> lock(ticket.m_lock);
    ticket.m_finished = true;
    if (ticket.m_doneEvent) SetEvent(ticket.m_doneEvent);
    if (ticket.m_abandoned)
      dropped = std::move(content);  // nobody waits for it: destroyed below, unlocked
    else
      ticket.m_content = std::move(content);
  }
  ticket.m_done.notify_all();
}

void LayerPreparer::Run() {
  for (;;) {
    Queued next;
    {
      std::unique_lock<std::mutex> lock(m_lock);
      ++m_idle;
      m_work.wait(lock, [this] { return m_stopping || !m_line.empty(); });
      --m_idle;
      if (m_stopping) return;
      next = std::move(m_line.front());
      m_line.pop_front();
    }
    Content content;
    try {
      content = next.job();
    } catch (...) {
      content.reset();  // out of memory while decoding: no content
    }
    Finish(*next.ticket, std::move(content));
  }
}

}  // namespace vcam
