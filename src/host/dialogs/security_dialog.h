// Tells the user that a local movie was kept from reaching something outside its sandbox.
#pragma once

#include "player/host_types.h"

class QWidget;

namespace lirra::Dialogs {

SecurityAnswer ShowSecurityWarning(QWidget& owner, const SecurityQuestion& question);

}  // namespace lirra::Dialogs
