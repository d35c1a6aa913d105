// The About box: title, version and credit beside the program icon; OK
// closes it, System Info starts the system's information program.
#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;

namespace poyonpa {

class FittedLabel;

class AboutBox : public QDialog {
    Q_OBJECT
public:
    static constexpr int kClientLeft = 156, kClientTop = 129;
    static constexpr int kClientWidth = 360, kClientHeight = 201;

    // What System Info runs; by default the real launcher, with its message
    // box over this box.
    using Launcher = std::function<void()>;

    explicit AboutBox(Launcher launcher = {}, QWidget *parent = nullptr);

    QLabel *picIcon() const { return icon_; }
    FittedLabel *lblTitle() const { return title_; }
    FittedLabel *lblVersion() const { return version_; }
    FittedLabel *lblDescription() const { return description_; }
    QPushButton *cmdOK() const { return okButton_; }
    QPushButton *cmdSysInfo() const { return sysInfoButton_; }

public slots:
    void pressOk();
    void pressSysInfo();

private:
    Launcher launcher_;
    QLabel *icon_ = nullptr;
    FittedLabel *title_ = nullptr;
    FittedLabel *version_ = nullptr;
    FittedLabel *description_ = nullptr;
    QPushButton *okButton_ = nullptr;
    QPushButton *sysInfoButton_ = nullptr;
};

} // namespace poyonpa
