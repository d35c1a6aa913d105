// Texts that more than one window shows.
#pragma once

#include <QCoreApplication>
#include <QString>

namespace poyonpa {

// The game's name as the build gives it (kGameTitle), for the captions: a
// translation can carry it too.
inline QString gameTitle() { return QCoreApplication::translate("poyonpa::GameTexts", "ぽよんぱ’９９"); }

// Who made the game: the rules window's last line and the About box's.
inline QString creditLine()
{
    return QCoreApplication::translate("poyonpa::GameTexts", "作者：ぽよんぱ工房（1999年）");
}

} // namespace poyonpa
