// String ids of the launcher module (English; other languages at id + 1000 x
// the primary language id).
#pragma once

#define IDS_LINKSTRIP 100  // the item's display name and window class
#define IDS_CLOSE_PROGRAMS 117
#define IDS_BACKGLOW 121
#define IDS_SCOURLY 122
#define IDS_TRIMORA 123
#define IDS_CLEANER_TITLE 124
#define IDS_TWEAKS_TITLE 125
#define IDS_TWEAKS_RESET_NEEDED 126
#define IDS_CLEANER_NOTHING 127
#define IDS_CLEANER_ONE_FILE 128  // %d kilobytes
#define IDS_CLEANER_FILES 129     // %d files, %d kilobytes
#define IDS_POWER_OFF 131
#define IDS_SOFT_RESET 132
#define IDS_SOFT_RESET_QUESTION 133
#define IDS_TITLE_BAR_NOTHING 134  // the title bar list, 134 ... 137
#define IDS_TITLE_BAR_TIME_DATE 137
#define IDS_VOICE_COMMAND 138
#define IDS_VOLUME_NORMAL 139  // the volume modes, 139 ... 142
#define IDS_VOLUME_RISING 142
#define IDS_ALMANOOK_FIRST 143  // 18 journal pages, 143 ... 160
#define IDS_ALMANOOK_PAGES 18
#define IDS_FIND 162
#define IDS_BELLTIDE 163
#define IDS_ALERT_TITLE 164
#define IDS_CLOSE_ALL_TASKS 165  // the task menu's commands, 165 ... 168
#define IDS_CLOSE_ALL_BUT_ACTIVE 166
#define IDS_LOCK_DEVICE 167
#define IDS_TASK_POWER_OFF 168
#define IDS_TAB_APPS 169
#define IDS_TAB_SETTINGS 170
#define IDS_TAB_DOCS 171
#define IDS_MENU_EDIT_TAB 173
#define IDS_MENU_ADD_TAB 174
#define IDS_MENU_DELETE_TAB 175
#define IDS_MENU_LOCK_PROGRAMS 176
#define IDS_MENU_REMOVE_ICON 177
#define IDS_MENU_EDIT_ICON 178
#define IDS_MENU_LARGE_ICON 179
#define IDS_MENU_ADD_ICON 180
#define IDS_MENU_SMART_ARRANGE 181
#define IDS_MENU_SEND_TO 182
#define IDS_PAGE_TABS 183  // the options dialog's three pages
#define IDS_PAGE_OPTIONS 184
#define IDS_PAGE_TASK_START 185
#define IDS_GAMES 186
#define IDS_HOSTED_REFUSED 187  // a hosted item the Today screen already shows
#define IDS_EDIT_ICON_HINT 188  // shown once, a few days after installation
#define IDS_DELETE_TAB_QUESTION 192
#define IDS_TAB_LIMIT 193
