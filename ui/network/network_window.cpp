#include "ui/network/network_window.h"
#include "ui/network/network_texts.h"

#include "udp/udp_peer.h"
#include "ui/common/app_identity.h"
#include "ui/common/centring.h"
#include "ui/common/game_texts.h"
#include "ui/common/window_flags.h"

#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkInterface>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace poyonpa {

namespace {

bool startGame(const QStringList &arguments)
{
    return QProcess::startDetached(QCoreApplication::applicationFilePath(), arguments);
}

// The addresses a friend may reach this machine at: not the loopback, not
// the link-local ones a router does not pass on.
QStringList reachableAddresses()
{
    QStringList list;
    for (const QHostAddress &a : QNetworkInterface::allAddresses()) {
        if (a.isLoopback() || a.isLinkLocal() || a.isNull())
            continue;
        list << a.toString();
    }
    return list;
}

} // namespace

NetworkWindow::NetworkWindow(QWidget *parent) : QWidget(parent, fixedSizeWindowFlags(Qt::Window)), starter_(startGame)
{
    setWindowTitle(tr("%1 Network game").arg(gameTitle()));
    auto *top = new QVBoxLayout(this);
    top->setSizeConstraint(QLayout::SetFixedSize);

    auto *hostBox = new QGroupBox(tr("Host: wait for a player"), this);
    auto *hostForm = new QFormLayout(hostBox);
    port_ = new QSpinBox(hostBox);
    port_->setRange(1, 65535);
    port_->setValue(net::kDefaultPort);
    hostForm->addRow(tr("UDP port (open it in your router):"), port_);
    const QStringList addresses = reachableAddresses();
    ownAddresses_ =
        new QLabel(addresses.isEmpty() ? tr("(no network found)") : addresses.join(QLatin1Char('\n')), hostBox);
    ownAddresses_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    hostForm->addRow(tr("This machine's addresses:"), ownAddresses_);
    host_ = new QPushButton(tr("Host"), hostBox);
    hostForm->addRow(host_);
    top->addWidget(hostBox);

    auto *joinBox = new QGroupBox(tr("Join a host"), this);
    auto *joinForm = new QFormLayout(joinBox);
    address_ = new QLineEdit(joinBox);
    address_->setPlaceholderText(QStringLiteral("192.0.2.7:%1").arg(net::kDefaultPort));
    joinForm->addRow(tr("Address[:port]:"), address_);
    join_ = new QPushButton(tr("Join"), joinBox);
    joinForm->addRow(join_);
    top->addWidget(joinBox);

    auto *delayRow = new QFormLayout;
    delay_ = new QSpinBox(this);
    delay_->setRange(0, net::kMaxInputDelay);
    delay_->setValue(net::kDefaultInputDelay);
    delay_->setSuffix(tr(" ticks of 10 ms"));
    delayRow->addRow(tr("Input delay:"), delay_);
    top->addLayout(delayRow);

    message_ = new QLabel(this);
    message_->setWordWrap(true);
    // Room kept for two lines, so that a message moves no button.
    message_->setMinimumHeight(2 * message_->fontMetrics().lineSpacing());
    top->addWidget(message_);

    connect(host_, &QPushButton::clicked, this, [this] { start(hostArguments()); });
    connect(join_, &QPushButton::clicked, this, [this] { start(joinArguments()); });
    connect(address_, &QLineEdit::returnPressed, join_, &QPushButton::click);
}

QStringList NetworkWindow::hostArguments() const
{
    return {QStringLiteral("--host"), QString::number(port_->value()), QStringLiteral("--delay"),
            QString::number(delay_->value())};
}

QStringList NetworkWindow::joinArguments()
{
    AddressProblem problem;
    if (!parseJoinAddress(address_->text(), problem)) {
        message_->setText(addressProblemMessage(problem));
        return {};
    }
    return {QStringLiteral("--join"), address_->text().trimmed(), QStringLiteral("--delay"),
            QString::number(delay_->value())};
}

void NetworkWindow::start(const QStringList &arguments)
{
    if (arguments.isEmpty())
        return;
    if (!starter_(arguments)) {
        message_->setText(tr("The game could not be started."));
        return;
    }
    close();
}

int runNetworkWindow()
{
    configureApplication();
    NetworkWindow window;
    showCentred(&window);
    return QApplication::exec();
}

} // namespace poyonpa
