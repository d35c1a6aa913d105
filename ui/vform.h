// The About box: title, version and credit beside the program icon; OK
// closes it, System Info starts the system's information program.
#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;

namespace poyonpa {

class FittedLabel;

class vform : public QDialog {
    Q_OBJECT
public:
    static constexpr int kClientLeft = 156, kClientTop = 129;
    static constexpr int kClientWidth = 360, kClientHeight = 201;

    // What System Info runs; by default the real launcher, with its message
    // box over this box.
    using Launcher = std::function<void()>;

    explicit vform(Launcher launcher = {}, QWidget *parent = nullptr);

    QLabel *picIcon() const { return picIcon_; }
    FittedLabel *lblTitle() const { return lblTitle_; }
    FittedLabel *lblVersion() const { return lblVersion_; }
    FittedLabel *lblDescription() const { return lblDescription_; }
    QPushButton *cmdOK() const { return cmdOK_; }
    QPushButton *cmdSysInfo() const { return cmdSysInfo_; }

public slots:
    void cmdOK_Click();
    void cmdSysInfo_Click();

private:
    Launcher launcher_;
    QLabel *picIcon_ = nullptr;
    FittedLabel *lblTitle_ = nullptr;
    FittedLabel *lblVersion_ = nullptr;
    FittedLabel *lblDescription_ = nullptr;
    QPushButton *cmdOK_ = nullptr;
    QPushButton *cmdSysInfo_ = nullptr;
};

} // namespace poyonpa
