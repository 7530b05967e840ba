#pragma once
// The skin tests' dialog template and its push buttons.

#define IDD_SKIN_TEST 700
#define IDC_FIRST_CHILD 1101
#define IDC_SECOND_CHILD 1102
#define IDC_RADIO_CHILD 1103
#define IDD_SKIN_TEST_WARNING 287
