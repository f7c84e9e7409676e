// Cards a search cannot reach: their folder shows none of the card, because
// it holds no file system the device can mount, or because a raw writer took
// its file view away until the restart. A search names each of them, so that
// no card is left out without the user knowing.
#pragma once

#include <windows.h>

#include "afxstr.h"

#include <vector>

struct CARDLEFTOUT {
    CString strFolder;  // "\Storage Card2"
    BOOL bViewAway;     // FALSE: no file system
};

std::vector<CARDLEFTOUT> FindCardsLeftOut();

// Shows one warning naming each card left out and why (never silenced by a
// remembered answer); FALSE, without a window, when every card is reachable.
BOOL TellCardsLeftOut();
