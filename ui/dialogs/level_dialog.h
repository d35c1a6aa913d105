// The computer level dialog: three options and OK. Modeless; OK hides it
// and keeps its choice, the close box throws it away.
#pragma once

#include <QWidget>

class QButtonGroup;
class QLabel;
class QPushButton;
class QRadioButton;

namespace poyonpa {

class LevelDialog final : public QWidget {
    Q_OBJECT
public:
    explicit LevelDialog(QWidget *parent = nullptr);

    QLabel *heading() const { return heading_; }
    QRadioButton *option(int level) const;
    QPushButton *okButton() const { return okButton_; }
    // The selected option's level, or -1 with none selected.
    int selectedLevel() const;

signals:
    void confirmed(int selectedLevel);

private:
    void confirmLevel();

    QLabel *heading_;
    QButtonGroup *options_;
    QPushButton *okButton_;
};

} // namespace poyonpa
