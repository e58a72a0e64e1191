// The numbers of Miravel's Windows resources and of their controls, shared
// by the resource script and the code.
#ifndef MIRAVEL_APP_WIN32_RESOURCE_H_
#define MIRAVEL_APP_WIN32_RESOURCE_H_

#define IDD_ABOUTBOX 100
#define IDS_ABOUTBOX 101
#define IDD_MIRAVEL_DIALOG 102
#define IDD_PROGRESS 103
#define IDR_MAINFRAME 128
#define IDR_HELP_PAGE 129

// The main dialog's controls.
#define IDC_INPUT_PATH 1002
#define IDC_BROWSE_INPUT 1003
#define IDC_DATA_TYPE 1004
#define IDC_TO_ORGANIZER 1005
#define IDC_LINK_SOFT 1006
#define IDC_TO_ZAURUS 1007
#define IDC_OUTPUT_PATH 1010
#define IDC_BROWSE_OUTPUT 1011
#define IDC_PI3000 1015
#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif
#ifndef ID_HELP
#define ID_HELP 0xE146
#endif

// The About box's lines, and the progress window's.
#define IDC_ABOUT_ICON 1201
#define IDC_ABOUT_VERSION 1202
#define IDC_ABOUT_NOTICE1 1203
#define IDC_ABOUT_NOTICE2 1204
#define IDC_ABOUT_NOTICE3 1205
#define IDC_PROGRESS_HEADING 1301
#define IDC_PROGRESS_RECORDS 1302
#define IDC_PROGRESS_BYTES 1303
#define IDC_PROGRESS_BAR 1304

#endif  // MIRAVEL_APP_WIN32_RESOURCE_H_
