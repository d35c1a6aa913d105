// A match driven directly, with a view that writes down every call it gets,
// for the suites that test the match's rules.
#pragma once

#include "match/match.h"
#include "session/view_mirror.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTest>

#include <array>
#include <cstddef>

namespace poyonpa::testing {

inline QString num(double v) { return QString::number(v, 'g', 17); }

// QCOMPARE on floating values forgives the last digits; the game's numbers
// must match to the bit.
#define QCOMPARE_EXACT(actual, expected)                                                                               \
    do {                                                                                                               \
        const double actual_ = (actual), expected_ = (expected);                                                       \
        if (!(actual_ == expected_))                                                                                   \
            QFAIL(qPrintable(QStringLiteral("%1 is %2, expected %3").arg(#actual, num(actual_), num(expected_))));     \
    } while (false)

// Every bit of the match state: a stray write shows up here. What the match
// remembers of the window is no part of it.
using Bytes = QByteArray;
inline Bytes bytesOf(const Match &match)
{
    const StateBytes bytes = stateBytes(match.state());
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
}

inline QString boxName(Box box)
{
    switch (box) {
    case Box::Arena: return QStringLiteral("arena");
    case Box::PowerBar0: return QStringLiteral("bar0");
    case Box::PowerBar1: return QStringLiteral("bar1");
    }
    return QStringLiteral("?");
}

inline QString colourName(Rgb c) { return QStringLiteral("rgb(%1,%2,%3)").arg(c.r).arg(c.g).arg(c.b); }

constexpr Rgb kGreen = rgb(0, 255, 0);
constexpr Rgb kBlack = rgb(0, 0, 0);

// Keeps what the screen shows in a ViewMirror and writes every call down in
// order, for the checks where the order and the arguments are the point.
class RecordingView final : public View {
public:
    ViewMirror screen;
    QStringList calls;
    std::array<QStringList, 2> bars; // the fills each power bar shows

    float boxWidth(Box box) const override { return screen.boxWidth(box); }
    float boxHeight(Box box) const override { return screen.boxHeight(box); }
    void copyPicture(int from, int to) override
    {
        calls << QStringLiteral("copy %1>%2").arg(from).arg(to);
        screen.copyPicture(from, to);
    }
    void setSlotLeft(int slot, float left) override
    {
        calls << QStringLiteral("left %1 %2").arg(slot).arg(num(left));
        screen.setSlotLeft(slot, left);
    }
    void setSlotTop(int slot, float top) override
    {
        calls << QStringLiteral("top %1 %2").arg(slot).arg(num(top));
        screen.setSlotTop(slot, top);
    }
    void setSlotWidth(int slot, float width) override
    {
        calls << QStringLiteral("width %1 %2").arg(slot).arg(num(width));
        screen.setSlotWidth(slot, width);
    }
    void setSlotHeight(int slot, float height) override
    {
        calls << QStringLiteral("height %1 %2").arg(slot).arg(num(height));
        screen.setSlotHeight(slot, height);
    }
    void setSlotStretch(int slot, bool on) override
    {
        calls << QStringLiteral("stretch %1 %2").arg(slot).arg(on ? 1 : 0);
        screen.setSlotStretch(slot, on);
    }
    void setBannerVisible(bool visible) override
    {
        calls << QStringLiteral("banner %1").arg(visible ? 1 : 0);
        screen.setBannerVisible(visible);
    }
    void fillBox(Box box, float x1, float y1, float x2, float y2, Rgb colour) override
    {
        calls << fill(box, x1, y1, x2, y2, colour);
        screen.fillBox(box, x1, y1, x2, y2, colour);
        // A bar's picture is its last drawing, which starts with the green.
        if (box != Box::Arena) {
            QStringList &bar = bars[box == Box::PowerBar0 ? 0 : 1];
            if (colour == kGreen)
                bar.clear();
            bar << fill(box, x1, y1, x2, y2, colour);
        }
    }
    void showPowerBar(Box bar, float length) override
    {
        screen.showPowerBar(bar, length);
        View::showPowerBar(bar, length); // the fills, recorded above
    }
    void outlineBox(Box box, float x, float y, float dx, float dy, Rgb colour) override
    {
        calls << QStringLiteral("outline %1 %2 %3 +%4 +%5 %6")
                     .arg(boxName(box), num(x), num(y), num(dx), num(dy), colourName(colour));
    }
    void circle(Box box, float cx, float cy, float radius, Rgb colour) override
    {
        calls << QStringLiteral("circle %1 %2 %3 r%4 %5")
                     .arg(boxName(box), num(cx), num(cy), num(radius), colourName(colour));
    }
    void setTimerInterval(int milliseconds) override
    {
        calls << QStringLiteral("timer %1").arg(milliseconds);
        screen.setTimerInterval(milliseconds);
    }

    static QString fill(Box box, float x1, float y1, float x2, float y2, Rgb colour)
    {
        return QStringLiteral("fill %1 %2 %3 %4 %5 %6")
            .arg(boxName(box), num(x1), num(y1), num(x2), num(y2), colourName(colour));
    }

    QStringList callsOf(const QString &prefix) const
    {
        QStringList out;
        for (const QString &c : calls)
            if (c.startsWith(prefix))
                out << c;
        return out;
    }
    int count(const QString &call) const { return static_cast<int>(calls.count(call)); }
};

// A match started as the program starts it, with the call log emptied.
struct Game {
    RecordingView view;
    Match match{view};

    Game()
    {
        match.startUp();
        view.calls.clear();
    }

    // Puts a body somewhere without it counting as a move for the display.
    void place(int body, double x, double y, double vx = 0, double vy = 0)
    {
        const auto b = static_cast<std::size_t>(body);
        match.x[b] = match.oldx[b] = x;
        match.y[b] = match.oldy[b] = y;
        match.vx[b] = vx;
        match.vy[b] = vy;
    }
    // Both bodies at rest, well apart and away from every wall.
    void spreadOut()
    {
        place(0, 100, 100);
        place(1, 500, 300);
    }
    void tick()
    {
        view.calls.clear();
        match.tick();
    }
    QString face(int slot) const
    {
        return QString::fromLatin1(pictureName(view.screen.faceSlots[static_cast<std::size_t>(slot)].picture));
    }
};

} // namespace poyonpa::testing
