#include "ui/common/fonts.h"

#include <QApplication>
#include <QFontDatabase>
#include <QStringList>

#include <cmath>

namespace poyonpa::fonts {

namespace {

QString g_family;

QString pickJapaneseFamily()
{
    const QStringList families = QFontDatabase::families();
    // Metric-compatible first, then any gothic, then whatever speaks Japanese.
    // Windows lists a font by its Japanese name under a Japanese locale and by
    // its English one elsewhere, so both are asked for.
    const QStringList preferred{msPGothicName(),
                                QStringLiteral("MS PGothic"),
                                QStringLiteral("IPAPGothic"),
                                QStringLiteral("IPA Pゴシック"),
                                QStringLiteral("IPAexGothic"),
                                QStringLiteral("IPAexゴシック"),
                                QStringLiteral("IPAGothic"),
                                QStringLiteral("IPAゴシック"),
                                QStringLiteral("Noto Sans CJK JP"),
                                QStringLiteral("VL PGothic"),
                                QStringLiteral("Takao PGothic")};
    for (const QString &name : preferred)
        if (families.contains(name))
            return name;
    const QStringList japanese = QFontDatabase::families(QFontDatabase::Japanese);
    return japanese.isEmpty() ? QString() : japanese.first();
}

} // namespace

void install()
{
    g_family = pickJapaneseFamily();
    if (g_family.isEmpty())
        return; // nothing Japanese installed: Qt's own fallback is all we have
    if (g_family != msPGothicName())
        QFont::insertSubstitution(msPGothicName(), g_family);
    QFont base(g_family);
    base.setPixelSize(12);
    QApplication::setFont(base);
}

QString japaneseFamily() { return g_family; }

int pixelsForPoints(qreal points) { return static_cast<int>(std::lround(points * 96.0 / 72.0)); }

QFont msPGothic(qreal points, bool bold, bool italic)
{
    // Naming the stand-in too keeps kanji in Japanese shapes even where the
    // substitution table is not consulted.
    QFont font;
    font.setFamilies(g_family.isEmpty() || g_family == msPGothicName() ? QStringList{msPGothicName()}
                                                                       : QStringList{msPGothicName(), g_family});
    font.setPixelSize(pixelsForPoints(points));
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

} // namespace poyonpa::fonts
