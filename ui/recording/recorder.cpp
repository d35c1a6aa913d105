#include "ui/recording/recorder.h"

#include "game_info.h"

#include <QCoreApplication>

#include <cstdio>

namespace poyonpa {

Recorder::Recorder(QObject *parent) : QObject(parent), writer_([this](std::string_view line) { writeLine(line); })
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
    writer_.header(kGameVersion);
    flush();
    if (file_.isOpen())
        flushTimer_.start();
    return true;
}

void Recorder::attach(Session &session)
{
    session_ = &session;
    writer_.start(session.gameTime());
    session.addObserver(*this);
}

void Recorder::inputApplied(long long gameTime, const Input &in)
{
    if (file_.isOpen())
        writer_.input(gameTime, in);
}

void Recorder::ticked(long long gameTime)
{
    if (file_.isOpen())
        writer_.ticked(gameTime, session_->match().state(), session_->shown());
}

void Recorder::writeLine(std::string_view line)
{
    if (!file_.isOpen())
        return;
    if (file_.write(line.data(), qint64(line.size())) != qint64(line.size()))
        fail();
}

void Recorder::flush()
{
    if (!file_.isOpen())
        return;
    // The game time slept through at rest goes in too: a killed game leaves
    // a recording as long as the game ran, give or take a second.
    if (session_)
        writer_.ticksUpTo(session_->gameTime());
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
    // Detached even when the file took no more: the session may tick on
    // after the recorder is gone.
    if (session_) {
        if (file_.isOpen())
            writer_.finish(session_->gameTime(), session_->match().state(), session_->shown());
        session_->removeObserver(*this);
        session_ = nullptr;
    }
    if (!file_.isOpen())
        return;
    flush();
    flushTimer_.stop();
    if (file_.isOpen())
        file_.close();
}

} // namespace poyonpa
