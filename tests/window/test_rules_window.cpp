// The rules window: its frame, its five labels, and where their lines start
// whatever the font.
#include "fixed_size_frame.h"
#include "paint_probe.h"
#include "ui/common/fonts.h"
#include "ui/dialogs/fitted_label.h"
#include "ui/dialogs/rules_window.h"

#include <QApplication>
#include <QFontInfo>
#include <QImage>
#include <QPointer>
#include <QtTest>

#include <memory>

using namespace poyonpa;
using namespace poyonpa::testing;

namespace {

// The ideographic space is the full-width blank the texts are padded with; blanks() builds runs of
// it or of any other character.
constexpr char16_t kIdeographic = u'\u3000';
QString blanks(char16_t c, int n) { return QString(n, QChar(c)); }

// The runs of blanks between its sentences are what put the line heads at fixed offsets: the
// heading word is 4 characters and 35 ideographic spaces follow, so the player 1 sentence starts
// at 39; that sentence is 31 characters, then 5 plain and 3 ideographic spaces, so 39 + 31 + 5 + 3
// = 78 for player 2. texts() checks the whole is 217 characters.
const QString kControls =
    QStringLiteral("操作方法") + blanks(kIdeographic, 35) +
    QStringLiteral("プレーヤー１（最初左上にいる）・・・・上下左右＝W,S,A,D") + blanks(u' ', 5) +
    blanks(kIdeographic, 3) +
    QStringLiteral("プレーヤー２（右下）・・・・・・・・・・・・・上下左右＝\u2191\u2193\u2190\u2192") +
    blanks(kIdeographic, 5) +
    QStringLiteral("となります。W,S,A,Dとはキーボードの文字に対応しています。"
                   "矢印はキーボードのカーソルキーをあらわします。") +
    blanks(kIdeographic, 11) + QStringLiteral("（対コンピュータのときはプレーヤー１がコンピュータです）") +
    blanks(kIdeographic, 8);

// Where the controls' text must break, whatever the font: each run of
// blanks ends its line, so プレーヤー１, プレーヤー２, となります and
// （対コンピュータ start one.
const QList<int> kControlsForcedStarts{39, 78, 115, 181};

// Index -1 is the heading, 0 to 3 the four paragraphs.
FittedLabel *label(const RulesWindow &form, int index) { return index < 0 ? form.heading() : form.paragraph(index); }

// Only paragraph 1, the controls, has offsets that must begin a line; every other index gets an
// empty list, so lineStarts() checks no forced start for it.
QList<int> forcedStarts(int index) { return index == 1 ? kControlsForcedStarts : QList<int>{}; }

} // namespace

// Qt Test runs each private slot once, or once per row for a slot with a _data twin; index -1
// throughout means the heading, 0 to 3 the paragraphs.
class TestRulesWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void window();
    void closingDestroysIt();

    void labels_data();
    void labels();
    void texts_data();
    void texts();

    void lineStarts_data();
    void lineStarts();
    void installedFontKeepsItsSize_data();
    void installedFontKeepsItsSize();
};

// Runs once, before every other slot, so the fonts are installed before any window is built and
// before installedFontKeepsItsSize asks which Japanese family is present.
void TestRulesWindow::initTestCase() { fonts::install(); }

void TestRulesWindow::window()
{
    RulesWindow form;
    QCOMPARE(form.windowTitle(), QStringLiteral("ぽよんぱの説明"));
    QVERIFY(form.isWindow());
    QCOMPARE(form.parentWidget(), nullptr);
    // A plain top-level window gets its own taskbar button; tools and
    // dialogs may not.
    QCOMPARE(form.windowType(), Qt::Window);
    POYONPA_VERIFY_FIXED_SIZE_FRAME(form);
    QVERIFY(form.testAttribute(Qt::WA_DeleteOnClose));
    // Equal minimum and maximum pin the window to 351 by 273 pixels.
    QCOMPARE(form.minimumSize(), QSize(351, 273));
    QCOMPARE(form.maximumSize(), QSize(351, 273));

    const UnusualSystemColours colours;
    // The form lives on the stack here, so deletion on close is turned off after being checked
    // above; only the form's own destructor may end it.
    form.setAttribute(Qt::WA_DeleteOnClose, false);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.size(), QSize(351, 273));
    QVERIFY2(!form.testAttribute(Qt::WA_Moved), "the system, not the window, chooses where it opens");

    // Button face, where no label covers it.
    const QColor face = QApplication::palette().color(QPalette::Button);
    // x 345 lies right of every label (the widest ends at 8 + 329 = 337) and y 30 falls between
    // the heading's bottom at 25 and the first paragraph's top at 40, so this pixel can only be
    // the window's own background.
    QCOMPARE(form.grab().toImage().pixelColor(345, 30), face);
    // Five child widgets in all: the heading and the four paragraphs, nothing else.
    QCOMPARE(form.findChildren<QWidget *>().size(), 5);
}

void TestRulesWindow::closingDestroysIt()
{
    // A QPointer turns null when its object is destroyed, and with WA_DeleteOnClose the close
    // defers the deletion, so QTRY_VERIFY waits for the event loop to carry it out.
    QPointer<RulesWindow> form = new RulesWindow;
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    QVERIFY(form->close());
    QTRY_VERIFY(form.isNull());
}

void TestRulesWindow::labels_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QColor>("colour"); // invalid: the system's button text
    QTest::addColumn<bool>("ownFont");

    // Only the heading has a font of its own; the heading and the credit have set colours, while
    // the other three rows draw in the system's button text.
    QTest::newRow("Label1") << -1 << QRect(8, 8, 281, 17) << QColor(192, 0, 0) << true;
    QTest::newRow("Label2(0)") << 0 << QRect(8, 40, 329, 57) << QColor() << false;
    QTest::newRow("Label2(1)") << 1 << QRect(8, 112, 329, 73) << QColor() << false;
    QTest::newRow("Label2(2)") << 2 << QRect(8, 200, 329, 25) << QColor() << false;
    QTest::newRow("Label2(3)") << 3 << QRect(8, 240, 289, 17) << QColor(255, 255, 255) << false;
}

void TestRulesWindow::labels()
{
    QFETCH(int, index);
    QFETCH(QRect, geometry);
    QFETCH(QColor, colour);
    QFETCH(bool, ownFont);

    const UnusualSystemColours colours;
    RulesWindow form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    FittedLabel *l = label(form, index);
    QVERIFY(l);
    QCOMPARE(l->geometry(), geometry);

    const QPalette system = QApplication::palette();
    const QColor face = system.color(QPalette::Button);
    // An invalid colour in the row means the label keeps the palette's ButtonText, read after the
    // unusual system colours are in place.
    const QColor ink = colour.isValid() ? colour : system.color(QPalette::ButtonText);
    // Painted, not merely set: the strongest pixel is the text colour, the
    // corner (past the text's end) the button face.
    QCOMPARE(l->grab().toImage().pixelColor(l->width() - 2, l->height() - 2), face);
    const QColor strongest = strongestInk(l, face);
    QVERIFY2(near(strongest, ink, 40),
             qPrintable(QStringLiteral("strongest ink %1, expected %2").arg(strongest.name(), ink.name())));

    if (ownFont) {
        const QFont font = l->font();
        QCOMPARE(font.families().value(0), fonts::msPGothicName());
        QCOMPARE(QFontInfo(font).pixelSize(), 16); // 12 points
        QVERIFY(!font.bold());
        QVERIFY(!font.italic());
        if (!fonts::japaneseFamily().isEmpty())
            QCOMPARE(QFontInfo(font).family(), fonts::japaneseFamily());
    } else {
        // Qt sets WA_SetFont only when setFont was called on the widget itself, so its absence
        // shows the label inherits the font rather than copying it.
        QVERIFY2(!l->testAttribute(Qt::WA_SetFont), "the window's default font, not one of its own");
        QCOMPARE(l->font(), QApplication::font());
    }
}

void TestRulesWindow::texts_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("expected"); // empty: the credit, whose wording is ours

    QTest::newRow("Label1") << -1 << QStringLiteral("ぽよんぱの遊び方");
    QTest::newRow("Label2(0) main rules")
        << 0
        << QStringLiteral("基本ルール・・・・二人同時対戦ゲームです。お互いの体を加速しぶつけあいます。"
                          "ぶつかるときは勢いの良いほうが相手にダメージをあたえます。"
                          "また、反動で壁にぶつかってもダメージをうけます。パワーのなくなったほうが負けです。");
    QTest::newRow("Label2(1) controls") << 1 << kControls;
    QTest::newRow("Label2(2) tip")
        << 2
        << QStringLiteral("コツ・・・・操作の感覚をつかんだら、壁にあたらないようにうまく操作してください。") +
               blanks(kIdeographic, 7);
    QTest::newRow("Label2(3) credit") << 3 << QString();
}

void TestRulesWindow::texts()
{
    QFETCH(int, index);
    QFETCH(QString, expected);
    RulesWindow form;
    const QString text = label(form, index)->text();

    // No line break may hide in the text: every break must come from the label's own wrapping,
    // which is why the forced starts rest on the runs of blanks.
    QVERIFY(!text.contains(u'\n') && !text.contains(u'\r') && !text.contains(QChar::LineSeparator));
    if (index == 1) {
        QCOMPARE(text.size(), 217);
        const QStringList lineHeads{QStringLiteral("プレーヤー１"), QStringLiteral("プレーヤー２"),
                                    QStringLiteral("となります"), QStringLiteral("（対コンピュータ")};
        for (qsizetype n = 0; n < lineHeads.size(); ++n)
            QCOMPARE(text.mid(kControlsForcedStarts[n], lineHeads[n].size()), lineHeads[n]);
    }
    // The credit row carries an empty expectation, so only its shape is checked: seven ideographic
    // spaces at the end and some non-blank text before them with no ideographic space in it.
    if (index == 3) {
        QVERIFY(text.endsWith(blanks(kIdeographic, 7)));
        QVERIFY(!text.chopped(7).trimmed().isEmpty());
        QVERIFY(!text.chopped(7).contains(QChar(kIdeographic)));
    } else {
        QCOMPARE(text, expected);
    }
}

void TestRulesWindow::lineStarts_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QFont>("font"); // default-constructed: leave the label's own

    // Sizes are set in pixels, not points, so a row means the same glyph height whatever the
    // screen's resolution.
    auto sized = [](const QString &family, int px) {
        QFont f(family);
        f.setPixelSize(px);
        return f;
    };
    const QList<QPair<const char *, QFont>> fonts{
        {"as built", QFont()},
        {"gothic 16px", sized(QStringLiteral("IPAPGothic"), 16)},
        {"gothic 9px", sized(QStringLiteral("IPAPGothic"), 9)},
        {"fixed-pitch gothic 12px", sized(QStringLiteral("IPAGothic"), 12)},
        {"mincho 13px", sized(QStringLiteral("IPAMincho"), 13)},
        {"mincho 8px", sized(QStringLiteral("IPAMincho"), 8)},
        {"Latin font with fallback 12px", sized(QStringLiteral("DejaVu Sans"), 12)},
        {"Latin font 20px", sized(QStringLiteral("DejaVu Sans"), 20)},
        {"fallback font 11px", sized(QStringLiteral("Droid Sans Fallback"), 11)},
    };
    const QList<QPair<const char *, int>> labels{
        {"Label1", -1}, {"Label2(0)", 0}, {"Label2(1)", 1}, {"Label2(2)", 2}, {"Label2(3)", 3}};
    // Nine fonts by five labels give 45 rows, each named label first, then font.
    for (const auto &[fontName, font] : fonts)
        for (const auto &[labelName, index] : labels)
            QTest::addRow("%s, %s", labelName, fontName) << index << font;
}

void TestRulesWindow::lineStarts()
{
    QFETCH(int, index);
    QFETCH(QFont, font);

    RulesWindow form;
    FittedLabel *l = label(form, index);
    // A default-constructed QFont marks the "as built" row, which keeps the label's own font.
    if (font != QFont())
        l->setFont(font);
    const QString text = l->text();
    const QList<FittedLabel::Line> lines = l->lines();
    const QList<int> starts = l->lineStarts();

    // The lines cover the text from its first character to its last, in order.
    QVERIFY(!lines.isEmpty());
    // The lines tile the text: the first starts at 0, each next one where the previous ends (a
    // line at 0 of length 39 is followed by one at 39), and the last ends at text.size().
    QCOMPARE(lines.first().start, 0);
    for (qsizetype i = 1; i < lines.size(); ++i)
        QCOMPARE(lines[i].start, lines[i - 1].start + lines[i - 1].length);
    QCOMPARE(lines.last().start + lines.last().length, text.size());
    QCOMPARE(starts.size(), lines.size());

    QStringList startList;
    for (int start : starts)
        startList.append(QString::number(start));
    // Whatever the font, each forced offset must appear among the starts; the message shows six
    // characters from the offset and every actual start.
    for (int offset : forcedStarts(index))
        QVERIFY2(starts.contains(offset), qPrintable(QStringLiteral("no line starts at %1 (\"%2\"); starts: %3")
                                                         .arg(offset)
                                                         .arg(text.mid(offset, 6), startList.join(u' '))));

    // Whole inside the label: no line wider, the last line's bottom not lower.
    for (const FittedLabel::Line &line : lines)
        QVERIFY2(line.width <= l->width(),
                 qPrintable(
                     QStringLiteral("line at %1 is %2 px wide in %3").arg(line.start).arg(line.width).arg(l->width())));
    QVERIFY2(l->textBottom() <= l->height(),
             qPrintable(QStringLiteral("bottom %1 in a label %2 high").arg(l->textBottom()).arg(l->height())));
    // The fitted font may shrink below the label's font to make the text fit, but never grow above
    // it.
    QVERIFY(QFontInfo(l->fittedFont()).pixelSize() <= QFontInfo(l->font()).pixelSize());
}

void TestRulesWindow::installedFontKeepsItsSize_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("lineCount");
    QTest::newRow("Label1") << -1 << 1;
    QTest::newRow("Label2(0)") << 0 << 4;
    QTest::newRow("Label2(1)") << 1 << 6;
    QTest::newRow("Label2(2)") << 2 << 2;
    QTest::newRow("Label2(3)") << 3 << 1;
}

void TestRulesWindow::installedFontKeepsItsSize()
{
    // The label heights hold lines of the 12-pixel gothic the game installs;
    // with it nothing needs to shrink.
    const QString family = fonts::japaneseFamily();
    // Line counts and offsets below hold only for the 12-pixel gothic, so any other family skips
    // the test.
    if (family != QStringLiteral("IPAPGothic") && family != fonts::msPGothicName())
        QSKIP("the game's gothic is not installed here");

    QFETCH(int, index);
    QFETCH(int, lineCount);
    RulesWindow form;
    FittedLabel *l = label(form, index);
    QCOMPARE(l->lines().size(), lineCount);
    // Equal pixel sizes show that nothing shrank with the installed gothic.
    QCOMPARE(QFontInfo(l->fittedFont()).pixelSize(), QFontInfo(l->font()).pixelSize());
    if (index == 1) {
        // Heading word, player 1, player 2, explanation over two lines, note.
        const QList<int> starts = l->lineStarts();
        const QList<int> &forced = kControlsForcedStarts;
        // The six controls lines start at 0, 39 and 78, then 115, then somewhere inside the
        // explanation where it wraps, then 181 for the note, which matches the six lines the row
        // expects.
        QCOMPARE(starts.mid(0, 3), (QList<int>{0, forced[0], forced[1]}));
        QCOMPARE(starts[3], forced[2]);
        QVERIFY(starts[4] > forced[2] && starts[4] < forced[3]);
        QCOMPARE(starts[5], forced[3]);
    }
}

QTEST_MAIN(TestRulesWindow)
#include "test_rules_window.moc"
