#pragma once
// Resource ids of the studio program. The skin pictures' ids are in skin_ids.h.

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif

// Dialog templates, icon and strings.
#define IDD_ABOUTBOX 100
#define IDS_ABOUTBOX 101
#define IDD_CASTDECK_DIALOG 102
#define IDR_MAINFRAME 128
#define IDD_REGION_SELECT 129
#define IDD_PREVIEW 130
#define IDD_MENU_ADD_RES 282
#define IDD_MENU_FILE 284
#define IDD_ADD_TEXT 285
#define IDD_ADD_IMAGE 286
#define IDD_WARNING 287
#define IDD_NOTICE 288
#define IDD_MENU_SETTING 349
#define IDD_CHANNEL 350

// Controls of the main window's template: the hidden close button and the four output sizes.
#define IDC_CASTDECK_CLOSE 1000
#define IDC_OUTPUT_1080P 1030
#define IDC_OUTPUT_720P 1031
#define IDC_OUTPUT_480P 1032
#define IDC_OUTPUT_360P 1033

// Controls of the skinned dialogs. OK and Cancel are IDOK and IDCANCEL.
#define IDC_BROWSE 1021
#define IDC_TEXT_EDIT 1023
#define IDC_FONT_COMBOX 1024
#define IDC_MARQUEE 1025
#define IDC_DIALOG_CLOSE 1026
#define IDC_SIZE_COMBOX 1027
#define IDC_COLOR 1028
#define IDC_IMG_EDIT 1029
#define IDC_SPEED_SLOW 1030
#define IDC_SPEED_MEDIUM 1031
#define IDC_SPEED_FAST 1032
#define IDC_FONT_SCROLL_THUMB 1033
#define IDC_FONT_LIST_UP 1034
#define IDC_FONT_LIST_DOWN 1035

// Controls of the channel dialog.
#define IDC_CHANNEL_KEY_LABEL 1031
#define IDC_CHANNEL_URL_HELP 1034
#define IDC_CHANNEL_URL_EDIT 1035
#define IDC_CHANNEL_URL_LABEL 1036
#define IDC_CHANNEL_SERVER_LABEL 1037
#define IDC_CHANNEL_COMBOX 1038
#define IDC_CHANNEL_KEY_HELP 1039
#define IDC_CHANNEL_TITLE 1040
#define IDC_CHANNEL_KEY_EDIT 1041
#define IDC_NOTICE_TITLE 1042
#define IDC_NOTICE_HEADING 1043
#define IDC_NOTICE_TEXT 1044
