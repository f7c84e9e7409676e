// Texts every page shares about cards: a card that may not be written, the
// cards a search could not reach
// (tarnwell's resource script includes this beside its own ids).
#pragma once

#define IDS_WRITE_PROTECTED 34470
#define IDS_WRITE_PROTECTED_SUBTITLE 34471
#define IDS_CARDS_LEFT_OUT 34472
#define IDS_CARD_LEFT_OUT_NO_FS 34473
#define IDS_CARD_LEFT_OUT_VIEW_AWAY 34474
#define IDS_CARDS_LEFT_OUT_SUBTITLE 34475
#define IDS_CARD_NOTICE_TITLE 34476
