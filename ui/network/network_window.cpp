/*
 * Builds the window where the player picks host or join: a host box with the port, the machine's
 * own addresses and the internet verdict with a Copy button, a join box with an address, and an
 * input delay used by both. Host and Join turn the fields into UdpPeer::Options and emit hostAsked
 * or joinAsked. A join address that does not parse is reported in the message line instead, and
 * nothing is emitted. Options with no field here, the window setting and the router and STUN
 * choices, are kept from setFields and setHostReach and copied into the requests. setBusy freezes
 * the fields and shows Cancel while a link opens; showProblem undoes it.
 */
#include "ui/network/network_window.h"
#include "ui/network/network_texts.h"

#include "ui/common/game_texts.h"
#include "ui/common/window_flags.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkInterface>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace poyonpa {

// Loopback, link-local and null addresses are left out. An IPv6 address is bracketed so that its
// own colons are not read as the port's: 2001:db8::1 with port 7000 gives [2001:db8::1]:7000.
QStringList joinForms(const QList<QHostAddress> &addresses, quint16 port)
{
    QStringList list;
    for (const QHostAddress &a : addresses) {
        if (a.isLoopback() || a.isLinkLocal() || a.isNull())
            continue;
        const QString host = a.protocol() == QAbstractSocket::IPv6Protocol
                                 ? QLatin1Char('[') + a.toString() + QLatin1Char(']')
                                 : a.toString();
        list << host + QLatin1Char(':') + QString::number(port);
    }
    return list;
}

// The machine's addresses are read once here; setOwnAddresses replaces them. The listed addresses
// follow the port field at every change of its value.
NetworkWindow::NetworkWindow(QWidget *parent)
    : QWidget(parent, fixedSizeWindowFlags(Qt::Window)), addresses_(QNetworkInterface::allAddresses())
{
    setWindowTitle(tr("%1 Network game").arg(gameTitle()));
    auto *top = new QVBoxLayout(this);
    top->setSizeConstraint(QLayout::SetFixedSize);

    auto *hostBox = new QGroupBox(tr("Host: wait for a player (you play red)"), this);
    auto *hostForm = new QFormLayout(hostBox);
    port_ = new QSpinBox(hostBox);
    port_->setRange(1, 65535);
    port_->setValue(net::kDefaultPort);
    hostForm->addRow(tr("UDP port (open it in your router):"), port_);
    ownAddresses_ = new QLabel(hostBox);
    ownAddresses_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    hostForm->addRow(tr("On this network, at:"), ownAddresses_);
    // The verdict across the box: its longest words take three lines.
    auto *reachRow = new QHBoxLayout;
    reach_ = new QLabel(tr("(host to find out)"), hostBox);
    reach_->setWordWrap(true);
    reach_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The width is counted in average characters and the height in lines of the label's own font,
    // so the room scales with the font. With the fixed-size window this keeps the window's size
    // when a verdict arrives.
    reach_->setMinimumWidth(44 * reach_->fontMetrics().averageCharWidth());
    reach_->setMinimumHeight(3 * reach_->fontMetrics().lineSpacing());
    reach_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    reachRow->addWidget(reach_, 1);
    copy_ = new QPushButton(tr("Copy"), hostBox);
    copy_->setEnabled(false);
    reachRow->addWidget(copy_, 0, Qt::AlignTop);
    hostForm->addRow(new QLabel(tr("From the internet:"), hostBox));
    hostForm->addRow(reachRow);
    host_ = new QPushButton(tr("Host"), hostBox);
    hostForm->addRow(host_);
    top->addWidget(hostBox);

    auto *joinBox = new QGroupBox(tr("Join a host (you play blue)"), this);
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

    recording_ = new QLabel(this);
    recording_->hide();
    top->addWidget(recording_);

    auto *messageRow = new QHBoxLayout;
    message_ = new QLabel(this);
    message_->setWordWrap(true);
    // Room kept for two lines, so that a message moves no button.
    message_->setMinimumHeight(2 * message_->fontMetrics().lineSpacing());
    messageRow->addWidget(message_, 1);
    cancel_ = new QPushButton(tr("Cancel"), this);
    // Hidden, it keeps its room: the window does not change its size.
    QSizePolicy kept = cancel_->sizePolicy();
    kept.setRetainSizeWhenHidden(true);
    cancel_->setSizePolicy(kept);
    cancel_->hide();
    messageRow->addWidget(cancel_, 0, Qt::AlignTop);
    top->addLayout(messageRow);

    showOwnAddresses();
    connect(port_, &QSpinBox::valueChanged, this, &NetworkWindow::showOwnAddresses);
    connect(host_, &QPushButton::clicked, this, [this] { emit hostAsked(hostOptions()); });
    connect(join_, &QPushButton::clicked, this, [this] {
        if (const std::optional<UdpPeer::Options> options = joinOptions())
            emit joinAsked(*options);
    });
    // Return in the address field clicks Join, so both run the same parse and emit.
    connect(address_, &QLineEdit::returnPressed, join_, &QPushButton::click);
    connect(copy_, &QPushButton::clicked, this, [this] { QGuiApplication::clipboard()->setText(joinAt_); });
    connect(cancel_, &QPushButton::clicked, this, [this] {
        showProblem({});
        emit cancelled();
    });
}

// A host's options set only the port and a joiner's only the address; the other field keeps what
// it had.
void NetworkWindow::setFields(const UdpPeer::Options &options)
{
    if (options.host)
        port_->setValue(options.port);
    else
        address_->setText(QString::fromStdString(net::addressText(options.join)));
    delay_->setValue(options.inputDelay);
    window_ = options.window;
}

// Copy is enabled only when there is an address to join, and it copies joinAt_ as given, not the
// words of the verdict.
void NetworkWindow::showReach(const QString &text, const QString &joinAt)
{
    reach_->setText(text);
    joinAt_ = joinAt;
    copy_->setEnabled(!joinAt.isEmpty());
}

void NetworkWindow::setHostReach(bool askRouter, std::optional<net::HostAndPort> stun)
{
    askRouter_ = askRouter;
    stun_ = std::move(stun);
}

void NetworkWindow::setOwnAddresses(const QList<QHostAddress> &addresses)
{
    addresses_ = addresses;
    showOwnAddresses();
}

void NetworkWindow::showOwnAddresses()
{
    const QStringList forms = joinForms(addresses_, quint16(port_->value()));
    ownAddresses_->setText(forms.isEmpty() ? tr("(no network found)") : forms.join(QLatin1Char('\n')));
}

// An empty path hides the line.
void NetworkWindow::setRecording(const QString &path)
{
    recording_->setText(tr("Host and Join record the game to %1").arg(path));
    recording_->setVisible(!path.isEmpty());
}

UdpPeer::Options NetworkWindow::hostOptions() const
{
    UdpPeer::Options options;
    options.host = true;
    options.port = quint16(port_->value());
    options.inputDelay = delay_->value();
    options.window = window_;
    options.askRouter = askRouter_;
    options.stun = stun_;
    return options;
}

// Not const: when the address does not parse, the reason is written into the message line and no
// options are returned. Joiner options take no router or STUN settings.
std::optional<UdpPeer::Options> NetworkWindow::joinOptions()
{
    net::AddressProblem problem;
    const std::optional<net::HostAndPort> address = net::parseHostAndPort(address_->text().toStdString(), problem);
    if (!address) {
        message_->setText(addressProblemMessage(problem));
        return std::nullopt;
    }
    UdpPeer::Options options;
    options.host = false;
    options.join = *address;
    options.inputDelay = delay_->value();
    options.window = window_;
    return options;
}

// Focus is saved only when entering the busy state, so a second call with new text keeps the focus
// from before the wait. Cancel takes the focus while the fields are disabled.
void NetworkWindow::setBusy(const QString &what)
{
    if (!busy_)
        focusBefore_ = focusWidget();
    message_->setText(what);
    for (QWidget *w : std::initializer_list<QWidget *>{port_, address_, delay_, host_, join_})
        w->setEnabled(false);
    cancel_->show();
    busy_ = true;
    cancel_->setFocus();
}

// An empty problem just clears the line. Focus goes back only when leaving the busy state, and
// only if a widget had it before.
void NetworkWindow::showProblem(const QString &problem)
{
    message_->setText(problem);
    for (QWidget *w : std::initializer_list<QWidget *>{port_, address_, delay_, host_, join_})
        w->setEnabled(true);
    if (busy_ && focusBefore_)
        focusBefore_->setFocus();
    cancel_->hide();
    busy_ = false;
}

// Closing while busy counts as Cancel: the window is reset and cancelled is emitted, and the close
// still goes on.
void NetworkWindow::closeEvent(QCloseEvent *event)
{
    if (busy()) {
        showProblem({});
        emit cancelled();
    }
    QWidget::closeEvent(event);
}

} // namespace poyonpa
