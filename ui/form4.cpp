/*
 * Builds a level dialog with three exclusive radio buttons and an OK button. OK emits confirmed
 * with the checked level, then only hides, so the widget and its choice stay for the next showing.
 * Closing the window deletes it, along with the choice, because of WA_DeleteOnClose.
 */
#include "form4.h"

#include "fonts.h"
#include "window_flags.h"

#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace poyonpa {

Form4::Form4(QWidget *parent)
    : QWidget(parent, fixedSizeWindowFlags(Qt::Window))
{
    setWindowTitle(QStringLiteral("レベル"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(268, 173);
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);

    label1_ = new QLabel(QStringLiteral("コンピュータのレベル設定"), this);
    label1_->setGeometry(24, 8, 233, 25);
    label1_->setFont(fonts::msPGothic(14.25, true, true));

    struct Option {
        const char16_t *caption;
        QRect place;
    };
    const Option options[] = {{u"弱すぎるー", QRect(32, 48, 113, 24)},
                              {u"まあまあだね", QRect(32, 88, 129, 24)},
                              {u"おっ、やるな", QRect(32, 128, 137, 24)}};
    option1_ = new QButtonGroup(this);
    option1_->setExclusive(true);
    // Each button's group id equals its level, 0 to 2, so checkedId reads the level directly.
    for (int level = 0; level < 3; ++level) {
        auto *button = new QRadioButton(QString::fromUtf16(options[level].caption), this);
        button->setGeometry(options[level].place);
        button->setFont(fonts::msPGothic(12, true, true));
        option1_->addButton(button, level);
    }
    // With the middle level checked from the start and the group exclusive, clicking can never
    // leave the group empty.
    option(1)->setChecked(true);

    command1_ = new QPushButton(QStringLiteral("OK"), this);
    command1_->setGeometry(176, 128, 73, 33);
    // Neither default nor cancel: Enter and Esc leave it alone.
    command1_->setAutoDefault(false);
    command1_->setDefault(false);
    connect(command1_, &QPushButton::clicked, this, &Form4::Command1_Click);
}

// The static_cast holds because every button in the group is a QRadioButton; an id outside 0 to 2
// yields null from button().
QRadioButton *Form4::option(int level) const { return static_cast<QRadioButton *>(option1_->button(level)); }

int Form4::selectedLevel() const { return option1_->checkedId(); }

void Form4::Command1_Click()
{
    emit confirmed(selectedLevel());
    // The dialog is hidden, not closed, so WA_DeleteOnClose does not destroy it or its selection.
    hide();
}

} // namespace poyonpa
