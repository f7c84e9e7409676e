// tarnwell's stored switches of the storage engines, handed to them.
#pragma once

// Copies the settings store's cache, defragmentation, cluster-map,
// sector-test and volume-checker values into the storage engines' switches;
// after every load or change of the store.
void ApplyEngineSettings();
