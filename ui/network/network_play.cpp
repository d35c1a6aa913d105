/*
 * Runs one network game in the main window. open() binds the UDP transport and starts a
 * NetworkSession on the window's own session, with this object as its listener; record() may then
 * point it at a file, and start() takes the window over. The session reports link events through
 * happened() and each frame through framed(). Both update phase_ and the figures that status()
 * turns into the caption. An Ended event leads either to failed, when the game never got ready, or
 * to finished(), which gives the window back and offers another game. leave() quits the session
 * and blocks in a local event loop until the end is reported or a time bound passes.
 */
#include "ui/network/network_play.h"

#include "process/leave_signals.h"
#include "ui/dialogs/level_dialog.h"
#include "ui/game/main_window.h"
#include "ui/network/network_texts.h"

#include <QEventLoop>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>

#include <cstdio>
#include <filesystem>

namespace poyonpa {

namespace {

// On Windows the text goes through wide characters to the native path form, elsewhere through the
// UTF-8 standard string.
std::filesystem::path pathOf(const QString &path)
{
#ifdef _WIN32
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(path.toStdString());
#endif
}

// The reverse of pathOf, used for the report path the session hands back in its end.
QString textOf(const std::filesystem::path &path)
{
#ifdef _WIN32
    return QString::fromStdWString(path.wstring());
#else
    return QString::fromStdString(path.string());
#endif
}

// The refusal shows this long in the caption.
constexpr int kRefusalShownMs = 2500;
// The round trip changes with every datagram: the caption follows it this
// often, anything else at once.
constexpr int kRoundTripShownEveryMs = 500;
// A loaded machine runs its frames late: a leave is waited for this much
// beyond the session's own bound.
constexpr std::int64_t kLateFramesMs = 500;

} // namespace

NetworkPlay::NetworkPlay(MainWindow &window, QObject *parent) : QObject(parent), window_(window) {}

// takeWindow(false) does nothing unless the game still holds the window, so a game that ended or
// never started leaves the window as it is.
NetworkPlay::~NetworkPlay()
{
    takeWindow(false);
    // The session goes before its transport.
    session_.reset();
}

// A host asks for the port in the options. A joiner asks for port 0, so the system picks a free
// one. On failure nothing is created, error gets the port message, and session_ stays empty. On
// success the session gets a copy of the options with the port actually bound and a folder for
// reports in the application's writable data location.
bool NetworkPlay::open(const net::SessionOptions &options, QString &error)
{
    const quint16 port = options.host ? options.port : 0;
    QString problem;
    if (!transport_.open(port, problem)) {
        error = portProblemMessage(port, problem);
        return false;
    }
    net::SessionOptions chosen = options;
    chosen.port = transport_.localPort();
    chosen.reportFolder = pathOf(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation));
    session_ = std::make_unique<net::NetworkSession>(window_.session(), transport_, chosen);
    session_->setListener(this);
    session_->start();
    return true;
}

// Needs open() first, since session_ is used with no check. recordingPath_ is kept only on
// success, so that finished() can name the file if writing fails later, and only then does the
// caption get its recording note.
bool NetworkPlay::record(const QString &path, bool overwrite, QString &error)
{
    switch (session_->recordTo(pathOf(path), overwrite)) {
    case net::NetworkSession::RecordingProblem::None: break;
    case net::NetworkSession::RecordingProblem::Exists:
        error = tr("%1 exists: give --record-overwrite to replace it").arg(path);
        return false;
    case net::NetworkSession::RecordingProblem::CannotWrite: error = tr("cannot write %1").arg(path); return false;
    }
    recordingPath_ = path;
    window_.caption().setNote(Caption::Note::Recording, Caption::bracketed(tr("recording")));
    return true;
}

// The leave signals exist only from here on, so SIGTERM and SIGINT quit the window only once a
// game has taken it over. They are not released when the game ends, only with this object.
void NetworkPlay::start()
{
    takeWindow(true);
    leaveSignals_ = std::make_unique<LeaveSignals>();
    connect(leaveSignals_.get(), &LeaveSignals::leaveAsked, &window_, &MainWindow::quit);
    showCaption();
}

// Held keys are released on both switches, so a key pressed in one mode does not stay down in the
// other. Taking closes the level dialog, stops the tick clock so that only the network session
// advances the match, mutes the screen and sends player inputs to route(). Giving back undoes
// these in reverse order and makes Pause toggle the pause again.
void NetworkPlay::takeWindow(bool take)
{
    if (take == tookOver_)
        return;
    tookOver_ = take;
    Session &session = window_.session();
    session.releaseHeldKeys();
    // What route() refuses is greyed, with the reason where the pointer is.
    for (const char *name : {"onePlayer", "twoPlayers", "level"}) {
        QAction *action = window_.action(name);
        action->setEnabled(!take);
        action->setToolTip(take ? tr("not during a network game") : QString());
        action->setStatusTip(action->toolTip());
        // Menu tooltips show only when the menu allows them, so each menu shows the refusal reason
        // just while the game holds the window.
        if (auto *menu = qobject_cast<QMenu *>(action->parent()))
            menu->setToolTipsVisible(take);
    }
    if (take) {
        if (LevelDialog *dialog = window_.levelDialog())
            dialog->close();
        window_.tickClock().stop();
        // One machine alone cannot stop both clocks: the Pause key is only a key.
        window_.keyboard().setPauseKeyHandler({});
        session.setScreenMuted(true);
        session.routePlayerInputs([this](const Input &input) { route(input); });
    } else {
        session.routePlayerInputs({});
        session.setScreenMuted(false);
        window_.keyboard().setPauseKeyHandler([window = &window_] { window->togglePause(); });
        window_.tickClock().resume();
    }
}

// An input the session refuses starts refusedAt_. status() then puts the refusal first for 2500
// ms, and framed() calls showCaption() every frame, so the phase text comes back at the first
// frame after that.
void NetworkPlay::route(const Input &input)
{
    if (session_->playerInput(input))
        return;
    refusedAt_.start();
    showCaption();
}

QString NetworkPlay::side() const { return session_->isHost() ? tr("you play red") : tr("you play blue"); }

// A joiner waiting names the host it joins. A host names the address a friend joins at once a
// verdict gave one, else only its local UDP port. A round trip of -1 means none has been read yet.
QString NetworkPlay::status() const
{
    if (refusedAt_.isValid() && refusedAt_.elapsed() < kRefusalShownMs)
        return tr("not during a network game");
    switch (phase_) {
    case Phase::Waiting:
        if (!session_->isHost())
            return tr("joining %1").arg(joining_);
        return joinAt_.isEmpty() ? tr("waiting for a player on UDP port %1").arg(transport_.localPort())
                                 : tr("waiting for a player at %1").arg(joinAt_);
    case Phase::Interrupted: return tr("link interrupted, %1 s").arg(silentSeconds_);
    case Phase::Playing: return roundTripMs_ < 0 ? tr("network game") : tr("network game, %1 ms").arg(roundTripMs_);
    case Phase::Over: return tr("network game over");
    }
    return {};
}

// The note is rewritten only when the status text changes, so the call on every frame is cheap.
// Once the game is over, the colour is left out.
void NetworkPlay::showCaption()
{
    const QString now = status();
    if (now == shownStatus_)
        return;
    shownStatus_ = now;
    const QString said = phase_ == Phase::Over ? now : tr("%1, %2").arg(side(), now);
    window_.caption().setNote(Caption::Note::Network, Caption::bracketed(said));
}

// Waiting may come more than once, and ready_ lets readyToStart go out only the first time no
// lookup is pending. Verdict, Joined and Ended return early because they refresh the caption
// themselves or hand over to failed or finished(). Interrupted, Resumed and Waiting fall through
// to the showCaption() at the end.
void NetworkPlay::happened(const net::SessionEvent &event)
{
    using Kind = net::SessionEvent::Kind;
    switch (event.kind) {
    case Kind::Waiting:
        joining_ = QString::fromStdString(event.address);
        if (!event.lookingUp && !ready_) {
            ready_ = true;
            emit readyToStart();
        }
        break;
    case Kind::Verdict:
        joinAt_ = joinAddressOf(*event.verdict);
        std::fprintf(stderr, "poyonpa: %s\n", qPrintable(verdictMessage(*event.verdict)));
        showCaption();
        emit judged(verdictMessage(*event.verdict), joinAt_);
        return;
    case Kind::Joined:
        phase_ = Phase::Playing;
        showCaption();
        emit joined();
        return;
    case Kind::Interrupted:
        phase_ = Phase::Interrupted;
        silentSeconds_ = event.seconds;
        break;
    case Kind::Resumed: phase_ = Phase::Playing; break;
    case Kind::Ended:
        phase_ = Phase::Over;
        if (!ready_) {
            // The joiner's host was never found: no game to end.
            const QString message = endMessage(event.end);
            emit failed(message);
            return;
        }
        finished(event.end);
        return;
    }
    showCaption();
}

// Does nothing before start() and after the window is given back. The round trip is read at most
// every 500 ms and only while Playing, so that the shown figure holds still: with frames every 10
// ms it changes at most once in 50 frames.
void NetworkPlay::framed()
{
    if (!tookOver_)
        return;
    window_.view().showMirror(window_.session().shown());
    if (phase_ == Phase::Playing && (!roundTripAt_.isValid() || roundTripAt_.elapsed() >= kRoundTripShownEveryMs)) {
        roundTripAt_.start();
        roundTripMs_ = session_->figures().roundTripMs;
    }
    showCaption();
}

// The last frame is mirrored and the final caption shown before the window is given back, so the
// window goes on from the game's last state. ended is emitted for every end that reaches here. The
// box appears unless the local player quit; it is non-modal and deletes itself when closed. Either
// button clears both notes, and only the again button emits againAsked.
void NetworkPlay::finished(const net::SessionEnd &end)
{
    window_.view().showMirror(window_.session().shown());
    showCaption();
    // The window plays on its own again, from where the game left it.
    takeWindow(false);
    QString message = endMessage(end);
    if (end.how.reason == net::EndReason::OutOfStep)
        message +=
            QStringLiteral("\n") + (end.reportWritten ? tr("A report is in %1.").arg(textOf(end.reportPath))
                                                      : tr("No report: cannot write %1.").arg(textOf(end.reportPath)));
    if (end.recordingFailed)
        message += QStringLiteral("\n") + tr("cannot write %1").arg(recordingPath_);
    std::fprintf(stderr, "poyonpa: %s\n", qPrintable(message));
    emit ended(message);
    if (end.how.reason != net::EndReason::LocalQuit) {
        auto *box = new QMessageBox(QMessageBox::Information, window_.caption().title(),
                                    message + QStringLiteral("\n\n") + tr("Host or join another game?"),
                                    QMessageBox::NoButton, &window_);
        box->setObjectName(QStringLiteral("networkGameOver"));
        QPushButton *again = box->addButton(tr("Host or join again..."), QMessageBox::AcceptRole);
        box->addButton(tr("Close"), QMessageBox::RejectRole);
        box->setDefaultButton(again);
        box->setAttribute(Qt::WA_DeleteOnClose);
        connect(box, &QMessageBox::finished, this, [this, box, again] {
            window_.caption().clearNote(Caption::Note::Network);
            window_.caption().clearNote(Caption::Note::Recording);
            if (box->clickedButton() == again)
                emit againAsked();
        });
        box->open();
    }
}

// Does nothing with no session or an ended one. The loop stops on ended or after kLeaveWithinMs
// plus 500 ms, whichever comes first. The second ended() check skips the wait when quit() already
// ended the game, since that ended signal came before the loop was connected.
void NetworkPlay::leave()
{
    if (!session_ || session_->ended())
        return;
    session_->quit();
    // The other side plays the last inputs out and says so, in a round
    // trip; the session ends the game within its own bound whatever comes.
    QEventLoop loop;
    connect(this, &NetworkPlay::ended, &loop, &QEventLoop::quit);
    QTimer::singleShot(int(net::NetworkSession::kLeaveWithinMs + kLateFramesMs), &loop, &QEventLoop::quit);
    if (!session_->ended())
        loop.exec();
}

} // namespace poyonpa
