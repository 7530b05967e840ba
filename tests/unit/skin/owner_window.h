#pragma once
// A real (hidden) window that stands in for a skinned control's owner and counts what the
// control sends it.

#include <vector>

#include "afx.h"
#include "skin_defs.h"

class CCountingOwner : public CWnd {
 public:
  CCountingOwner() { CreateEx(0, nullptr, L"owner", WS_POPUP, 0, 0, 10, 10); }
  ~CCountingOwner() override { DestroyWindow(); }

  int redraws = 0;
  std::vector<int> clicks;
  void Reset() {
    redraws = 0;
    clicks.clear();
  }

 protected:
  LRESULT OnRedraw(WPARAM, LPARAM) {
    ++redraws;
    return 0;
  }
  LRESULT OnClick(WPARAM id, LPARAM) {
    clicks.push_back(static_cast<int>(id));
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};

