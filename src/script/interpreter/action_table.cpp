#include "script/interpreter/action_table.h"

namespace lirra {

ActionTable::ActionTable() {
  handlers_.fill([](ActionContext&) {});
  AddArithmeticActions(*this);
  AddCallActions(*this);
  AddFlowActions(*this);
  AddMemberActions(*this);
  AddObjectActions(*this);
  AddTextActions(*this);
  AddTimelineActions(*this);
  AddUrlActions(*this);
  AddVariableActions(*this);
}

}  // namespace lirra
