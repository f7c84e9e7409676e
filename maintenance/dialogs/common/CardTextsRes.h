// Texts every page shares about cards: a card that may not be written
// (tarnwell's resource script includes this beside its own ids).
#pragma once

#define IDS_WRITE_PROTECTED 34470
#define IDS_WRITE_PROTECTED_SUBTITLE 34471
