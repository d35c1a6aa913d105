// The headless runner as a user runs it: the real binary in a process of its
// own, for the suites that compare its output with something else.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

struct SimRun {
    int status = -1; // -1: it crashed or never ended
    QByteArray out;
    QByteArray err;
};

// Runs the runner with `args`, feeding `input` on standard input.
inline SimRun runSim(const QString &sim, const QStringList &args, const QByteArray &input = {})
{
    QProcess p;
    p.start(sim, args);
    SimRun r;
    if (!p.waitForStarted()) {
        r.err = "cannot start " + sim.toUtf8();
        return r;
    }
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        r.err = "timed out";
        return r;
    }
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// A trace's lines, without the empty one after the last line end.
inline QList<QByteArray> linesOf(const QByteArray &text)
{
    QList<QByteArray> lines = text.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// A file's bytes; none if it cannot be read.
inline QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
