#pragma once
// The input-control tests' dialog template and its push buttons.

#define IDD_CONTROLS_TEST 710
#define IDC_TEST_EDIT 1201
#define IDC_TEST_FONT 1202
#define IDC_TEST_SIZE 1203
#define IDC_TEST_THUMB 1204
#define IDC_TEST_OTHER 1205
