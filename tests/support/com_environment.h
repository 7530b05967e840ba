#pragma once
// COM set-up for a test program: the multithreaded apartment for its whole run, as the
// studio's workers and the capture programs use it. A test file registers it once:
//   const auto* const kCom = testing::AddGlobalTestEnvironment(new vexlo::test::ComEnvironment);

#include <objbase.h>

#include <gtest/gtest.h>

namespace vexlo::test {

class ComEnvironment : public testing::Environment {
 public:
  void SetUp() override { CoInitializeEx(nullptr, COINIT_MULTITHREADED); }
  void TearDown() override { CoUninitialize(); }
};

}  // namespace vexlo::test
