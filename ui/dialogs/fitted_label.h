// A fixed-size label that lays its text out itself, so that no text is ever
// cut off whatever font the machine has: a line ends where the width runs
// out and after each given break offset, lines are set one em apart, and
// when the lines still overrun the height the font steps down until they
// fit. Left-aligned, opaque in the button-face colour, no border.
#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QTextLayout;

namespace poyonpa {

class FittedLabel : public QWidget {
    Q_OBJECT
public:
    struct Line {
        int start = 0;   // offset of the line's first character in text()
        int length = 0;  // characters, trailing blanks included
        qreal width = 0; // ink width, trailing blanks not counted
    };

    explicit FittedLabel(QWidget *parent = nullptr);
    // A named label at its place with its text, as the windows lay them out.
    FittedLabel(QWidget *parent, const char *name, const QRect &place, const QString &text,
                const QList<int> &breaksAfter = {});

    // breaksAfter: offsets in text after which a line must end.
    void setText(const QString &text, const QList<int> &breaksAfter = {});
    QString text() const { return text_; }
    QList<int> breaksAfter() const { return breaks_; }

    void setTextColor(const QColor &colour);
    QColor textColor() const;

    // The layout as painted at the current size and font.
    QList<Line> lines() const;
    QList<int> lineStarts() const;
    int textBottom() const; // pixels from the top to the last line's bottom
    QFont fittedFont() const;

    QSize sizeHint() const override { return size(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct Layout;
    Layout layOut() const;
    Layout layOutAt(const QFont &font) const;

    QString text_;
    QList<int> breaks_;
};

} // namespace poyonpa
