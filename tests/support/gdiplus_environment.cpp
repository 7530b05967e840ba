// Every test program linked with vexlo_test_gdiplus has GDI+ from before its first test until
// after its last one, so no GDI+ object of a test outlives the session.

#include <gtest/gtest.h>

#include <optional>

#include "gdiplus_session.h"

namespace vexlo::test {
namespace {

class GdiplusEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    session_.emplace();
    ASSERT_TRUE(session_->IsStarted()) << "GDI+ did not start";
  }
  void TearDown() override { session_.reset(); }

 private:
  std::optional<CGdiplusSession> session_;
};

const testing::Environment* const kGdiplus =
    testing::AddGlobalTestEnvironment(new GdiplusEnvironment);

}  // namespace
}  // namespace vexlo::test
