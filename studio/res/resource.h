#pragma once
// Resource ids of the studio program.

#define IDD_CASTDECK_DIALOG 102
#define IDC_CASTDECK_CLOSE 1000
