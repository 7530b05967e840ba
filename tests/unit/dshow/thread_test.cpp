// CAMThread: the request/reply handshake between callers and the worker thread.

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "ds_thread.h"

namespace {

constexpr DWORD kExit = 0xFFFF;

// Answers every request with ten times its value until kExit.
class EchoWorker : public CAMThread {
 protected:
  DWORD ThreadProc() override {
    for (;;) {
      const DWORD request = GetRequest();
      if (request == kExit) {
        Reply(0);
        return 0;
      }
      Reply(request * 10);
    }
  }
};

TEST(CAMThreadTest, CallWorkerReturnsTheReplyOfEachRequestInTurn) {
  EchoWorker worker;
  EXPECT_EQ(worker.CallWorker(1), static_cast<DWORD>(E_FAIL));  // no thread yet
  ASSERT_TRUE(worker.Create());
  EXPECT_FALSE(worker.Create());  // one thread at a time
  for (DWORD request = 1; request <= 5; ++request) EXPECT_EQ(worker.CallWorker(request), request * 10);
  EXPECT_EQ(worker.CallWorker(kExit), 0u);
  worker.Close();
  EXPECT_FALSE(worker.ThreadExists());
}

TEST(CAMThreadTest, CallersAreSerialisedAndEachGetsItsOwnReply) {
  EchoWorker worker;
  ASSERT_TRUE(worker.Create());
  std::atomic<int> wrong{0};
  std::vector<std::thread> callers;
  for (DWORD caller = 1; caller <= 4; ++caller) {
    callers.emplace_back([&, caller] {
      for (int i = 0; i < 200; ++i) {
        if (worker.CallWorker(caller) != caller * 10) ++wrong;
      }
    });
  }
  for (std::thread& t : callers) t.join();
  EXPECT_EQ(wrong, 0);
  worker.CallWorker(kExit);
}

// Peeks at the request first, then takes it: both see the same request.
class PeekingWorker : public CAMThread {
 public:
  std::atomic<DWORD> peeked{0};

 protected:
  DWORD ThreadProc() override {
    DWORD seen = 0;
    while (!CheckRequest(&seen)) Sleep(1);
    peeked = seen;
    const DWORD taken = GetRequest();  // still pending: returns at once
    Reply(seen + taken);
    return 0;
  }
};

TEST(CAMThreadTest, CheckRequestLeavesTheRequestPending) {
  PeekingWorker worker;
  ASSERT_TRUE(worker.Create());
  EXPECT_EQ(worker.CallWorker(21), 42u);
  EXPECT_EQ(worker.peeked, 21u);
  worker.Close();
}

// Ends without replying, or with an exception.
class QuittingWorker : public CAMThread {
 public:
  explicit QuittingWorker(bool throws) : m_throws(throws) {}

 protected:
  DWORD ThreadProc() override {
    GetRequest();
    if (m_throws) throw std::runtime_error("worker failure");
    return 0;
  }

 private:
  bool m_throws;
};

TEST(CAMThreadTest, WorkerThatEndsWithoutReplyingDoesNotHangTheCaller) {
  for (const bool throws : {false, true}) {
    SCOPED_TRACE(throws ? "exception" : "return");
    QuittingWorker worker(throws);
    ASSERT_TRUE(worker.Create());
    EXPECT_EQ(worker.CallWorker(1), static_cast<DWORD>(E_FAIL));
    worker.Close();
    // The thread is gone and can be started again.
    EXPECT_TRUE(worker.Create());
    EXPECT_EQ(worker.CallWorker(1), static_cast<DWORD>(E_FAIL));
  }
}

}  // namespace
