// String-table ids of the cleanup rule sets.
#pragma once

#define IDS_FSC_UNNAMED_RULE_SET 33231
