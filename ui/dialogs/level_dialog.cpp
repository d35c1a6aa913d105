/*
 * Builds a modeless window for the computer's level: three radio buttons in an exclusive group
 * whose ids 0 to 2 are the levels, with the middle one checked at the start. OK emits confirmed
 * with the checked id and hides the window, which keeps the window and its choice; the close box
 * deletes it.
 */
#include "ui/dialogs/level_dialog.h"

#include "ui/common/fonts.h"
#include "ui/common/window_flags.h"

#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace poyonpa {

LevelDialog::LevelDialog(QWidget *parent) : QWidget(parent, fixedSizeWindowFlags(Qt::Window))
{
    setWindowTitle(tr("レベル"));
    // Closing deletes the window; the hide in confirmLevel does not, so the choice made survives
    // OK.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(268, 173);
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);

    heading_ = new QLabel(tr("コンピュータのレベル設定"), this);
    heading_->setGeometry(24, 8, 233, 25);
    heading_->setFont(fonts::msPGothic(14.25, true, true));

    struct Option {
        QString caption;
        QRect place;
    };
    //: How strong the computer plays, from weakest to strongest, as said to it.
    const Option options[] = {{tr("弱すぎるー"), QRect(32, 48, 113, 24)},
                              {tr("まあまあだね"), QRect(32, 88, 129, 24)},
                              {tr("おっ、やるな"), QRect(32, 128, 137, 24)}};
    options_ = new QButtonGroup(this);
    options_->setExclusive(true);
    for (int level = 0; level < 3; ++level) {
        auto *button = new QRadioButton(options[level].caption, this);
        button->setGeometry(options[level].place);
        button->setFont(fonts::msPGothic(12, true, true));
        options_->addButton(button, level);
    }
    // The middle level starts checked, so selectedLevel gives 1 before the user chooses.
    option(1)->setChecked(true);

    okButton_ = new QPushButton(QStringLiteral("OK"), this);
    okButton_->setGeometry(176, 128, 73, 33);
    // Neither default nor cancel: Enter and Esc leave it alone.
    okButton_->setAutoDefault(false);
    okButton_->setDefault(false);
    connect(okButton_, &QPushButton::clicked, this, &LevelDialog::confirmLevel);
}

// button returns null for an id outside 0 to 2, so this does too.
QRadioButton *LevelDialog::option(int level) const { return static_cast<QRadioButton *>(options_->button(level)); }

int LevelDialog::selectedLevel() const { return options_->checkedId(); }

void LevelDialog::confirmLevel()
{
    // Receivers get the level before the window hides.
    emit confirmed(selectedLevel());
    hide();
}

} // namespace poyonpa
