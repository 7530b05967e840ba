#pragma once
// Templates and control ids of the control gallery.

#define IDD_GALLERY 600
#define IDD_COMPANION 601
#define IDD_WARNING_TEMPLATE 287

// Windowed controls (push buttons of the templates).
#define IDC_CLOSE_BUTTON 1026
#define IDC_MARQUEE_BOX 1025
#define IDC_SIZE_1080 1030
#define IDC_SIZE_720 1031
#define IDC_SPEED_SLOW 1040
#define IDC_SPEED_MIDDLE 1041
#define IDC_SPEED_FAST 1042
#define IDC_COMPANION_SPEED 1043
#define IDC_COMPANION_SIZE 1044
#define IDC_PLAIN_LABEL 1038
#define IDC_LINK_LABEL 1039
#define IDC_WARNING_BUTTON 1050
