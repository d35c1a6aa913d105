/*
 * Lays out and paints a fixed-size label's text by hand. layOut tries the widget's font at its own
 * pixel size and then one pixel smaller at a time, calling layOutAt each time, until the text's
 * bottom fits the height or the size reaches four pixels. layOutAt splits the text at the given
 * breaks into runs, wraps each run to the width, and places every line at a fixed pitch. Painting
 * and every public query redo this whole layout, so nothing goes stale after setText, a resize or
 * a font change.
 */
#include "ui/dialogs/fitted_label.h"

#include <QEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <memory>
#include <vector>

namespace poyonpa {

namespace {

// Below this the text would be unreadable anyway; stop stepping down there.
constexpr int kSmallestPixelSize = 4;

} // namespace

// The QTextLayouts are kept because painting draws them; lines holds offsets into the whole text,
// not into a single run.
struct FittedLabel::Layout {
    QFont font;
    std::vector<std::unique_ptr<QTextLayout>> blocks; // one per run between breaks
    QList<Line> lines;
    int bottom = 0;
};

FittedLabel::FittedLabel(QWidget *parent) : QWidget(parent)
{
    setBackgroundRole(QPalette::Button);
    setForegroundRole(QPalette::ButtonText);
    setAutoFillBackground(true);
}

FittedLabel::FittedLabel(QWidget *parent, const char *name, const QRect &place, const QString &text,
                         const QList<int> &breaksAfter)
    : FittedLabel(parent)
{
    setObjectName(QLatin1String(name));
    setGeometry(place);
    setText(text, breaksAfter);
}

void FittedLabel::setText(const QString &text, const QList<int> &breaksAfter)
{
    text_ = text;
    breaks_ = breaksAfter;
    update();
}

void FittedLabel::setTextColor(const QColor &colour)
{
    QPalette p = palette();
    p.setColor(foregroundRole(), colour);
    setPalette(p);
}

QColor FittedLabel::textColor() const { return palette().color(foregroundRole()); }

FittedLabel::Layout FittedLabel::layOutAt(const QFont &font) const
{
    Layout result;
    result.font = font;
    const QFontMetrics metrics(font);
    // Set solid, one em apart, the way the desktop sets its 12-pixel dialog
    // text: fonts whose ascent and descent add up to more than their size
    // would otherwise never get six lines into 73 pixels.
    const int pitch = std::min(metrics.lineSpacing(), QFontInfo(font).pixelSize());

    QList<int> cuts;
    const int length = int(text_.size());
    // Offsets at 0, or at or past the end, are dropped, duplicates are removed, and the text's
    // length is added so the last run is laid out. For example, a 30-character text with breaks
    // {12, 12, 40} gives the runs 0–12 and 12–30.
    for (int b : breaks_)
        if (b > 0 && b < length)
            cuts.append(b);
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    cuts.append(length);

    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    int top = 0;
    int from = 0;
    for (int to : cuts) {
        auto block = std::make_unique<QTextLayout>(text_.mid(from, to - from), font);
        block->setTextOption(option);
        block->beginLayout();
        for (QTextLine line = block->createLine(); line.isValid(); line = block->createLine()) {
            line.setLineWidth(width());
            // Baselines on whole pixels, as the metrics that placed them.
            line.setPosition(QPointF(0, top + metrics.ascent() - line.ascent()));
            // Adding from turns the start within the run into an offset in the whole text.
            result.lines.append({from + line.textStart(), line.textLength(), line.naturalTextWidth()});
            // bottom ends up as the last line's top plus the full font height.
            result.bottom = top + metrics.height();
            top += pitch;
        }
        block->endLayout();
        result.blocks.push_back(std::move(block));
        from = to;
    }
    return result;
}

FittedLabel::Layout FittedLabel::layOut() const
{
    QFont font = this->font();
    for (int px = QFontInfo(font).pixelSize();; --px) {
        font.setPixelSize(px);
        Layout layout = layOutAt(font);
        // At four pixels the layout is returned even if it still runs past the bottom.
        if (layout.bottom <= height() || px <= kSmallestPixelSize)
            return layout;
    }
}

QList<FittedLabel::Line> FittedLabel::lines() const { return layOut().lines; }

QList<int> FittedLabel::lineStarts() const
{
    QList<int> starts;
    for (const Line &line : layOut().lines)
        starts.append(line.start);
    return starts;
}

int FittedLabel::textBottom() const { return layOut().bottom; }

QFont FittedLabel::fittedFont() const { return layOut().font; }

void FittedLabel::paintEvent(QPaintEvent *)
{
    const Layout layout = layOut();
    QPainter painter(this);
    painter.setPen(textColor());
    for (const auto &block : layout.blocks)
        block->draw(&painter, QPointF(0, 0));
}

void FittedLabel::changeEvent(QEvent *event)
{
    // A new font or colour needs a repaint, and the layout is rebuilt when it paints.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange)
        update();
    QWidget::changeEvent(event);
}

} // namespace poyonpa
