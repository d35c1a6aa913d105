#include "ui/recording/recorder.h"

#include "game_info.h"
#include "script/commands.h"
#include "script/recording.h"
#include "session/session.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>

namespace poyonpa {

Recorder::Recorder(QObject *parent) : QObject(parent)
{
    // A game killed leaves a recording that replays up to its last second.
    flushTimer_.setInterval(1000);
    connect(&flushTimer_, &QTimer::timeout, this, &Recorder::flush);
}

Recorder::~Recorder() { finish(); }

bool Recorder::open(const QString &path, bool overwrite, QString &error)
{
    file_.setFileName(path);
    const QIODevice::OpenMode mode = QIODevice::WriteOnly | (overwrite ? QIODevice::Truncate : QIODevice::NewOnly);
    if (!file_.open(mode)) {
        if (!overwrite && file_.exists())
            error =
                QCoreApplication::translate("Recorder", "%1 exists: give --record-overwrite to replace it").arg(path);
        else
            error = QCoreApplication::translate("Recorder", "cannot record into %1: %2").arg(path, file_.errorString());
        return false;
    }
    writeLine(recordingHeader(kGameVersion));
    flush();
    if (file_.isOpen())
        flushTimer_.start();
    return true;
}

void Recorder::attach(Session &session)
{
    session_ = &session;
    written_ = session.gameTime();
    checkedSecond_ = written_ / kTicksBetweenChecks;
    session.setInputObserver([this](long long gameTime, const Input &in) { input(gameTime, in); });
    session.setTickObserver([this](long long gameTime) { ticked(gameTime); });
}

void Recorder::input(long long gameTime, const Input &in)
{
    if (!file_.isOpen())
        return;
    writeTicksUpTo(gameTime);
    writeLine(commandText(in));
}

void Recorder::ticked(long long gameTime)
{
    if (!file_.isOpen())
        return;
    // A check at each match's end, where a fault in the rules shows first.
    const bool over = session_->match().gameOver != 0;
    const bool ended = over && !matchOver_;
    matchOver_ = over;
    // Ticks slept through at rest may jump over a second's mark: the first
    // tick past it checks.
    const long long second = gameTime / kTicksBetweenChecks;
    if (ended || second > checkedSecond_) {
        checkedSecond_ = second;
        writeCheck(gameTime);
    }
}

void Recorder::writeTicksUpTo(long long gameTime)
{
    while (written_ < gameTime) {
        const long long step = std::min<long long>(gameTime - written_, kMaxTickCount);
        writeLine(step == 1 ? std::string("tick") : "tick " + std::to_string(step));
        written_ += step;
    }
}

void Recorder::writeCheck(long long gameTime)
{
    writeTicksUpTo(gameTime);
    writeLine("check " + session_->traceLine());
}

void Recorder::writeLine(const std::string &line)
{
    if (!file_.isOpen())
        return;
    std::string text = line;
    text += '\n';
    if (file_.write(text.data(), qint64(text.size())) != qint64(text.size()))
        fail();
}

void Recorder::flush()
{
    if (!file_.isOpen())
        return;
    // The game time slept through at rest goes in too: a killed game leaves
    // a recording as long as the game ran, give or take a second.
    if (session_)
        writeTicksUpTo(session_->gameTime());
    if (file_.isOpen() && !file_.flush())
        fail();
}

void Recorder::report()
{
    std::fprintf(stderr, "poyonpa: recording stopped: cannot write %s: %s\n", qPrintable(file_.fileName()),
                 qPrintable(file_.errorString()));
}

void Recorder::fail()
{
    report();
    flushTimer_.stop();
    // Whatever is still buffered cannot be written either.
    file_.unsetError();
    file_.close();
    emit stopped();
}

void Recorder::finish()
{
    if (!file_.isOpen())
        return;
    if (session_) {
        writeCheck(session_->gameTime());
        session_->setInputObserver({});
        session_->setTickObserver({});
        session_ = nullptr;
    }
    flush();
    flushTimer_.stop();
    if (file_.isOpen())
        file_.close();
}

} // namespace poyonpa
