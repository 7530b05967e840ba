#include "owner_window.h"

BEGIN_MESSAGE_MAP(CCountingOwner, CWnd)
  ON_MESSAGE(UM_SKIN_REDRAW, &CCountingOwner::OnRedraw)
  ON_MESSAGE(UM_SKIN_CLICK, &CCountingOwner::OnClick)
END_MESSAGE_MAP()
