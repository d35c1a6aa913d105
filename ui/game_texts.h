// Texts that more than one window shows.
#pragma once

#include <QString>

namespace poyonpa {

// Who made the game: the rules window's last line and the About box's.
inline QString creditLine() { return QStringLiteral("作者：ぽよんぱ工房（1999年）"); }

} // namespace poyonpa
