// The body of each action, by its code. Each family of actions enters its own; codes without one do nothing.
#pragma once

#include <array>
#include <cstddef>

#include "script/action_code.h"

namespace lirra {

class ActionContext;

class ActionTable {
 public:
  using Handler = void (*)(ActionContext&);

  // In line, since every interpreter asks for it: a nested run for each call from native code.
  static const ActionTable& Instance() {
    static const ActionTable table;
    return table;
  }

  Handler operator[](ActionCode code) const { return handlers_[static_cast<size_t>(code)]; }
  void Set(ActionCode code, Handler handler) { handlers_[static_cast<size_t>(code)] = handler; }

 private:
  ActionTable();

  std::array<Handler, 256> handlers_;
};

void AddArithmeticActions(ActionTable& table);
void AddCallActions(ActionTable& table);
void AddFlowActions(ActionTable& table);
void AddMemberActions(ActionTable& table);
void AddObjectActions(ActionTable& table);
void AddTextActions(ActionTable& table);
void AddTimelineActions(ActionTable& table);
void AddUrlActions(ActionTable& table);
void AddVariableActions(ActionTable& table);

}  // namespace lirra
