// The game's fonts. Texts ask for "ＭＳ Ｐゴシック" by name; where it is not
// installed, a Japanese gothic stands in for it, chosen once at start-up.
#pragma once

#include <QFont>
#include <QString>

namespace poyonpa::fonts {

inline QString msPGothicName() { return QStringLiteral("ＭＳ Ｐゴシック"); }

// Chooses the stand-in, registers it as the substitute and makes a Japanese
// font of 12-pixel lines every window's default. Needs the application object.
void install();

// The Japanese family chosen by install(): the real one when present.
QString japaneseFamily();

// "ＭＳ Ｐゴシック" at a size given in points of a 96-dpi screen, so that a
// text has the same pixel size whatever the desktop's font DPI says.
QFont msPGothic(qreal points, bool bold = false, bool italic = false);

int pixelsForPoints(qreal points);

} // namespace poyonpa::fonts
