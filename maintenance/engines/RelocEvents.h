// Progress events of the relocation rewrites, sent through IFSNotify. Numbers
// are the protocol and never change; total and both values are 0.
#pragma once

enum RelocEvent {
    // An ".unload" or ".lnk" file about to be examined (name, path).
    RELOC_EVENT_FILE = 34,
    // A string value about to be examined (value name, its path text).
    RELOC_EVENT_REG_VALUE = 87,
    RELOC_EVENT_REG_START = 88,
    RELOC_EVENT_REG_END = 89,
    // A value rewritten; position: values rewritten so far.
    RELOC_EVENT_REG_UPDATED = 90,
    RELOC_EVENT_LNK_START = 91,
    RELOC_EVENT_LNK_END = 92,
    // A shortcut rewritten; position: shortcuts rewritten so far.
    RELOC_EVENT_LNK_UPDATED = 93,
};
