#include "loading/field_rules.h"

namespace dz {

Text ApplyPassARules(Text field, const FieldRuleContext&) { return field; }

Text ApplyPassCRules(Text field, int, int, Grid&, const FieldRuleContext&) { return field; }

void RepairSplitNumbers(Grid&, int, int, int) {}

}  // namespace dz
