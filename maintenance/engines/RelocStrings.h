// String-table ids of the relocation engine.
#pragma once

#define IDS_RELOC_NO_SPACE_TITLE 33822
#define IDS_RELOC_NO_SPACE_HEADING 33823
#define IDS_RELOC_NO_SPACE_TEXT 33824
