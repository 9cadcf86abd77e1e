// The player's icon, drawn rather than stored so that it is sharp at every size.
#pragma once

class QIcon;

namespace lirra {

QIcon ApplicationIcon();

}  // namespace lirra
