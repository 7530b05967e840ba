#pragma once
// Resource ids of the afx tests' dialog template and strings.

#define IDD_AFX_TEST 100
#define IDC_NAME 1001
#define IDC_SKIN 1030
#define IDS_AFX_PROMPT 200
