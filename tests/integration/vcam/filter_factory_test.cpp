// The camera's creation function hands out a filter only when it was made whole: a capture
// program never gets a camera without its output pin, and learns why.

#include <gtest/gtest.h>

#include <windows.h>

#include "push_source.h"

namespace {

using vcam::CPushSourceVcs;

struct FailedPin {
  const char* name;
  CPushSourceVcs::PinMaker makePin;
  HRESULT expected;
};

TEST(FilterFactory, AFilterWhosePinCouldNotBeMadeIsNotHandedOut) {
  const FailedPin cases[] = {
      // The allocation of the pin failed.
      {"no pin", [](HRESULT*, CPushSourceVcs*) -> CDynamicSourceStream* { return nullptr; },
       E_OUTOFMEMORY},
      // The pin's construction reported an error of its own.
      {"pin error",
       [](HRESULT* phr, CPushSourceVcs*) -> CDynamicSourceStream* {
         *phr = VFW_E_RUNTIME_ERROR;
         return nullptr;
       },
       VFW_E_RUNTIME_ERROR},
  };
  for (const FailedPin& c : cases) {
    SCOPED_TRACE(c.name);
    HRESULT hr = S_OK;
    CUnknown* filter = CPushSourceVcs::CreateWithPin(nullptr, &hr, c.makePin);
    EXPECT_EQ(filter, nullptr);
    EXPECT_EQ(hr, c.expected);
  }
}

}  // namespace
