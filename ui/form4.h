// The computer level dialog: three options and OK. Modeless; OK hides it
// and keeps its choice, the close box throws it away.
#pragma once

#include <QWidget>

class QButtonGroup;
class QLabel;
class QPushButton;
class QRadioButton;

namespace poyonpa {

class Form4 final : public QWidget {
    Q_OBJECT
public:
    explicit Form4(QWidget *parent = nullptr);

    QLabel *heading() const { return label1_; }
    QRadioButton *option(int level) const;
    QPushButton *okButton() const { return command1_; }
    // The selected option's level, or -1 with none selected.
    int selectedLevel() const;

signals:
    void confirmed(int selectedLevel);

private:
    void Command1_Click();

    QLabel *label1_;
    QButtonGroup *option1_;
    QPushButton *command1_;
};

} // namespace poyonpa
