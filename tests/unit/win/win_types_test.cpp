// The owning types close what they hold exactly once; the mutex lockables release on every
// path out of a scope, count an abandoned mutex as taken and give up after their bound.

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "gdi.h"
#include "named_mutex.h"
#include "registry_key.h"
#include "scoped_handle.h"

using namespace std::chrono_literals;
using vexlo::win::MemoryDc;
using vexlo::win::MutexRef;
using vexlo::win::NamedMutex;
using vexlo::win::UniqueHandle;

namespace {

bool IsOpenHandle(HANDLE h) {
  DWORD flags = 0;
  return GetHandleInformation(h, &flags) != FALSE;
}

// Whether another thread can take the mutex now (a mutex is re-entrant for its owner).
bool FreeForAnotherThread(HANDLE mutex) {
  bool taken = false;
  std::thread([&] {
    if (WaitForSingleObject(mutex, 0) == WAIT_OBJECT_0) {
      taken = true;
      ReleaseMutex(mutex);
    }
  }).join();
  return taken;
}

TEST(ScopedHandle, ClosesOnceAndHandsOwnershipOnWithMovesAndTake) {
  HANDLE raw = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ASSERT_NE(raw, nullptr);
  {
    UniqueHandle first(raw);
    UniqueHandle second(std::move(first));
    EXPECT_FALSE(first.IsValid());
    EXPECT_EQ(second.Get(), raw);
    EXPECT_TRUE(IsOpenHandle(raw));
  }
  EXPECT_FALSE(IsOpenHandle(raw));

  UniqueHandle kept(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  HANDLE taken = kept.Take();
  EXPECT_FALSE(kept.IsValid());
  EXPECT_TRUE(IsOpenHandle(taken));
  CloseHandle(taken);

  // Neither null nor INVALID_HANDLE_VALUE is ever closed.
  EXPECT_FALSE(UniqueHandle(INVALID_HANDLE_VALUE).IsValid());
  EXPECT_FALSE(UniqueHandle().IsValid());
}

TEST(RegistryKey, MissingKeysGiveAnEmptyHandle) {
  EXPECT_FALSE(vexlo::win::OpenRegistryKey(HKEY_LOCAL_MACHINE,
                                           L"Software\\No Such Vendor\\No Such Key", KEY_READ));
  EXPECT_TRUE(vexlo::win::OpenRegistryKey(HKEY_LOCAL_MACHINE, L"Software", KEY_READ));
}

TEST(MemoryDc, SelectsItsBitmapAndHandsTheOriginalBackBeforeDeleting) {
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 4, -2, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  MemoryDc canvas;
  auto* bits = static_cast<DWORD*>(canvas.CreateDib(info));
  ASSERT_NE(bits, nullptr);
  EXPECT_EQ(GetCurrentObject(canvas.Dc(), OBJ_BITMAP), canvas.Bitmap());
  PatBlt(canvas.Dc(), 0, 0, 4, 2, WHITENESS);
  GdiFlush();
  EXPECT_EQ(bits[7] & 0xFFFFFF, 0xFFFFFFu);

  MemoryDc moved(std::move(canvas));
  EXPECT_FALSE(canvas);
  HDC dc = moved.Dc();
  HBITMAP bitmap = moved.Bitmap();
  moved.Reset();
  EXPECT_EQ(GetObjectType(dc), 0u) << "the DC is deleted";
  EXPECT_EQ(GetObjectType(bitmap), 0u) << "the bitmap is deleted, so it was deselected first";

  BITMAPINFO impossible = info;
  impossible.bmiHeader.biBitCount = 7;
  EXPECT_EQ(moved.CreateDib(impossible), nullptr);
  EXPECT_FALSE(moved);
}

TEST(NamedMutex, LockGuardReleasesWhenTheGuardedCodeThrows) {
  NamedMutex mutex = NamedMutex::Create(nullptr);
  ASSERT_TRUE(mutex);
  EXPECT_THROW(
      {
        std::lock_guard<NamedMutex> hold(mutex);
        EXPECT_FALSE(FreeForAnotherThread(mutex.Get()));
        throw std::runtime_error("handler failed");
      },
      std::runtime_error);
  EXPECT_TRUE(FreeForAnotherThread(mutex.Get()));
}

TEST(NamedMutex, BoundedWaitGivesUpWhileAnotherThreadHoldsIt) {
  NamedMutex mutex = NamedMutex::Create(nullptr);
  HANDLE held = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::thread holder([&] {
    WaitForSingleObject(mutex.Get(), INFINITE);
    SetEvent(held);
    WaitForSingleObject(done, INFINITE);
    ReleaseMutex(mutex.Get());
  });
  WaitForSingleObject(held, INFINITE);
  {
    std::unique_lock<NamedMutex> bounded(mutex, 50ms);
    EXPECT_FALSE(bounded.owns_lock());
  }
  SetEvent(done);
  holder.join();
  std::unique_lock<NamedMutex> bounded(mutex, 1000ms);
  EXPECT_TRUE(bounded.owns_lock());
  CloseHandle(held);
  CloseHandle(done);
}

TEST(NamedMutex, AnAbandonedMutexCountsAsTaken) {
  NamedMutex mutex = NamedMutex::Create(nullptr);
  std::thread([&] { WaitForSingleObject(mutex.Get(), INFINITE); }).join();  // ends holding it
  std::unique_lock<NamedMutex> bounded(mutex, 1000ms);
  EXPECT_TRUE(bounded.owns_lock());
}

// No mutex, or one whose wait fails, is no lock: every form of take succeeds at once, none
// throws, and the release does nothing.
TEST(NamedMutex, NoMutexOrAFailedWaitIsNoLock) {
  const NamedMutex absent = NamedMutex::Open(L"Vexlo test: no such mutex");
  EXPECT_FALSE(absent);
  const struct {
    const char* name;
    MutexRef ref;
  } cases[] = {
      {"none", MutexRef()},
      {"not opened", absent.Ref()},
      {"not a handle", MutexRef(reinterpret_cast<HANDLE>(static_cast<uintptr_t>(0x7FFFFFF0)))},
  };
  for (auto c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NO_THROW({ std::lock_guard<MutexRef> hold(c.ref); });
    EXPECT_TRUE(c.ref.try_lock());
    c.ref.unlock();
    std::unique_lock<MutexRef> bounded(c.ref, 10ms);
    EXPECT_TRUE(bounded.owns_lock());
  }
}

TEST(NamedMutex, OpensTheSameObjectByName) {
  NamedMutex created = NamedMutex::Create(L"Vexlo test: win types mutex");
  NamedMutex opened = NamedMutex::Open(L"Vexlo test: win types mutex");
  ASSERT_TRUE(created);
  ASSERT_TRUE(opened);
  std::lock_guard<NamedMutex> hold(created);
  EXPECT_FALSE(FreeForAnotherThread(opened.Get()));
}

}  // namespace
