/*
 * Builds the rules window from fixed-position FittedLabels. The join function assembles each
 * paragraph from word pieces and blank runs, returning the text and the offsets where the label
 * must start a new line. The constructor sets up a fixed-size window that deletes itself on close
 * and fills it with the button-face colour. It then places a red heading and four paragraphs at
 * set rectangles.
 */
#include "ui/dialogs/rules_window.h"

#include "ui/common/fonts.h"
#include "ui/common/game_texts.h"
#include "ui/common/window_flags.h"
#include "ui/dialogs/fitted_label.h"

#include <initializer_list>

namespace poyonpa {

namespace {

constexpr char16_t kIdeographicSpace = u'\u3000';

// The texts are kept as they were typed, blank runs included: a run of
// blanks was how a piece got pushed onto the next line. The label is told to
// break after each run instead of counting on how wide the blanks are.
struct Piece {
    QString text;
    bool filler = false;
};

Piece words(const QString &text) { return {text, false}; }
// The blanks stay in the text; only the flag tells join to turn the run into a break.
Piece filler(char16_t blank, int count) { return {QString(count, QChar(blank)), true}; }

struct Block {
    QString text;
    QList<int> breaks;
};

// A break is recorded at the offset where a words piece starts after one or more fillers. Several
// fillers in a row give one break, and a leading piece or trailing filler gives none. In
// controls(), "操作方法" is 4 characters and 35 blanks follow, so the next piece starts at offset 4 +
// 35 = 39, the first break.
Block join(std::initializer_list<Piece> pieces)
{
    Block block;
    bool afterFiller = false;
    for (const Piece &piece : pieces) {
        if (afterFiller && !piece.filler)
            block.breaks.append(block.text.size());
        block.text += piece.text;
        afterFiller = piece.filler;
    }
    return block;
}

Block mainRules()
{
    return join({words(RulesWindow::tr(
        "基本ルール・・・・二人同時対戦ゲームです。お互いの体を加速しぶつけあいます。ぶつかるときは勢いの良いほうが相手"
        "に"
        "ダメージをあたえます。また、反動で壁にぶつかってもダメージをうけます。パワーのなくなったほうが負けです。"))});
}

Block controls()
{
    // Five half-width spaces followed by three ideographic ones count as a single run, so only one
    // break comes before the player 2 line.
    return join({
        words(RulesWindow::tr("操作方法")),
        filler(kIdeographicSpace, 35),
        words(RulesWindow::tr("プレーヤー１（最初左上にいる）・・・・上下左右＝W,S,A,D")),
        filler(u' ', 5),
        filler(kIdeographicSpace, 3),
        words(RulesWindow::tr("プレーヤー２（右下）・・・・・・・・・・・・・上下左右＝↑↓←→")),
        filler(kIdeographicSpace, 5),
        words(RulesWindow::tr(
            "となります。W,S,A,Dとはキーボードの文字に対応しています。矢印はキーボードのカーソルキーをあらわします。")),
        filler(kIdeographicSpace, 11),
        words(RulesWindow::tr("（対コンピュータのときはプレーヤー１がコンピュータです）")),
        filler(kIdeographicSpace, 8),
    });
}

Block tip()
{
    return join({
        words(RulesWindow::tr("コツ・・・・操作の感覚をつかんだら、壁にあたらないようにうまく操作してください。")),
        filler(kIdeographicSpace, 7),
    });
}

Block credit()
{
    return join({
        words(creditLine()),
        filler(kIdeographicSpace, 7),
    });
}

FittedLabel *makeLabel(QWidget *parent, const char *name, const QRect &rect, const Block &block)
{
    return new FittedLabel(parent, name, rect, block.text, block.breaks);
}

} // namespace

RulesWindow::RulesWindow(QWidget *parent) : QWidget(parent)
{
    setWindowFlags(fixedSizeWindowFlags(Qt::Window));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("ぽよんぱの説明"));
    setFixedSize(kClientWidth, kClientHeight);
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);

    // A lone words piece yields no breaks, so the heading wraps however the label does.
    heading_ = makeLabel(this, "Label1", QRect(8, 8, 281, 17), join({words(tr("ぽよんぱの遊び方"))}));
    heading_->setFont(fonts::msPGothic(12));
    heading_->setTextColor(QColor(192, 0, 0));

    paragraphs_[0] = makeLabel(this, "Label2_0", QRect(8, 40, 329, 57), mainRules());
    paragraphs_[1] = makeLabel(this, "Label2_1", QRect(8, 112, 329, 73), controls());
    paragraphs_[2] = makeLabel(this, "Label2_2", QRect(8, 200, 329, 25), tip());
    paragraphs_[3] = makeLabel(this, "Label2_3", QRect(8, 240, 289, 17), credit());
    // Meant to stand out only faintly against the button face.
    paragraphs_[3]->setTextColor(QColor(255, 255, 255));
}

} // namespace poyonpa
