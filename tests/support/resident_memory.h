// Resident memory of a process as Linux reports it, for tests that print
// what they use.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace poyonpa::testing {

// VmRSS of `process` ("self" or a pid) in kB, or -1 where /proc has none.
inline long residentKb(const QString &process = QStringLiteral("self"))
{
    QFile status(QStringLiteral("/proc/%1/status").arg(process));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

} // namespace poyonpa::testing
