/*
 * Reads and writes the players' controls in an INI file through QSettings: each player's direction
 * keys and pad under the groups player1 and player2, and window/zoom. readControls starts from the
 * defaults and takes each value that parses; each rejected value adds one line to `problems` and
 * keeps its default. After the keys and after the pads, a check of the section as a whole can put
 * that whole section back to its defaults. writeControls writes every value back by name,
 * loadControls is the start-up path that prints the problems, and applyZoom turns the zoom into
 * Qt's scale factor.
 */
#include "settings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <cstdio>

namespace poyonpa {

namespace {

// Indexed by body (0 or 1) and by pad number (0 or 1); padName indexes kPadNames directly, so a
// pad must be 0, 1 or kNoPad.
const char *const kGroups[2] = {"player1", "player2"};
const char *const kPadNames[] = {"first", "second"};

// A comma splits an INI value into a list: the comma key is read back whole.
QString textOf(const QSettings &settings, const QString &key)
{
    const QVariant value = settings.value(key);
    // QSettings hands back a list when the text holds a comma; joining with ',' restores the text
    // as written, so keyFromName sees the whole name.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

QString padName(int pad) { return pad == kNoPad ? QStringLiteral("none") : QString::fromLatin1(kPadNames[pad]); }

// Matches case-insensitively, so "First" and "NONE" both parse; on anything else `ok` is false and
// the kNoPad returned must not be used.
int padFromName(const QString &name, bool *ok)
{
    *ok = true;
    for (int pad = 0; pad < 2; ++pad)
        if (name.compare(QLatin1String(kPadNames[pad]), Qt::CaseInsensitive) == 0)
            return pad;
    if (name.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0)
        return kNoPad;
    *ok = false;
    return kNoPad;
}

} // namespace

QString controlsPath()
{
    // The folder is the platform's shared configuration location; the file need not exist yet.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/poyonpa/controls.ini");
}

Controls readControls(const QString &path, QStringList *problems)
{
    Controls controls;
    const Controls defaults;
    const QFileInfo file(path);
    // A missing file is the usual case: defaults, and `problems` is left untouched. Past this
    // point `problems` must not be null.
    if (!file.exists())
        return controls;
    const QString where = QDir::toNativeSeparators(path);
    if (!file.isFile() || !file.isReadable()) {
        problems->append(QStringLiteral("%1: cannot read the file; using the default controls").arg(where));
        return controls;
    }
    QSettings settings(path, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError) {
        problems->append(QStringLiteral("%1: not a settings file; using the default controls").arg(where));
        return controls;
    }
    auto problem = [&](const QString &key, const QString &value, const QString &why, const QString &instead) {
        problems->append(QStringLiteral("%1: %2=%3 %4; using %5").arg(where, key, value, why, instead));
    };

    // Each key is judged alone: a rejected one keeps the default already in `controls`, a missing
    // one is skipped without a message.
    for (std::size_t b = 0; b < 2; ++b)
        for (std::size_t d = 0; d < kDirectionCount; ++d) {
            const QString key = QStringLiteral("%1/%2").arg(QLatin1String(kGroups[b]), directionName(d));
            if (!settings.contains(key))
                continue;
            const QString value = textOf(settings, key);
            const int code = keyFromName(value);
            if (code < 0)
                problem(key, value, QStringLiteral("is not a key"), keyName(defaults.keys[b][d]));
            else if (keptForMenus(code))
                problem(key, value, QStringLiteral("is kept for the menus"), keyName(defaults.keys[b][d]));
            else
                controls.keys[b][d] = code;
        }
    // Checked only after every key is read, since a clash shows only in the whole table:
    // player1/up=A with player2/up=A puts all eight keys back to their defaults, the valid ones
    // too.
    if (!playableKeys(controls.keys)) {
        problems->append(QStringLiteral("%1: a key is given twice; using the default keys").arg(where));
        controls.keys = defaults.keys;
    }

    for (std::size_t b = 0; b < 2; ++b) {
        const QString key = QStringLiteral("%1/pad").arg(QLatin1String(kGroups[b]));
        if (!settings.contains(key))
            continue;
        const QString value = textOf(settings, key);
        bool ok = false;
        const int pad = padFromName(value, &ok);
        if (ok)
            controls.pad[b] = pad;
        else
            problem(key, value, QStringLiteral("is not first, second or none"), padName(defaults.pad[b]));
    }
    // Two players with no pad is allowed; only the same real pad twice resets both pads.
    if (controls.pad[0] != kNoPad && controls.pad[0] == controls.pad[1]) {
        problems->append(QStringLiteral("%1: both players have the %2 pad; using the default pads")
                             .arg(where, padName(controls.pad[0])));
        controls.pad = defaults.pad;
    }

    const QString zoomKey = QStringLiteral("window/zoom");
    if (settings.contains(zoomKey)) {
        const QString value = textOf(settings, zoomKey);
        bool ok = false;
        const int zoom = value.toInt(&ok);
        // The range is 1 to kMaxZoom; the message's "1, 2 or 3" holds as long as kMaxZoom is 3.
        if (ok && zoom >= 1 && zoom <= kMaxZoom)
            controls.zoom = zoom;
        else
            problem(zoomKey, value, QStringLiteral("is not 1, 2 or 3"), QString::number(defaults.zoom));
    }
    return controls;
}

void writeControls(const QString &path, const Controls &controls)
{
    // Every value is written, changed or not, by its name; no error is reported back from here.
    QSettings settings(path, QSettings::IniFormat);
    for (std::size_t b = 0; b < 2; ++b) {
        settings.beginGroup(QLatin1String(kGroups[b]));
        for (std::size_t d = 0; d < kDirectionCount; ++d)
            settings.setValue(directionName(d), keyName(controls.keys[b][d]));
        settings.setValue(QStringLiteral("pad"), padName(controls.pad[b]));
        settings.endGroup();
    }
    settings.setValue(QStringLiteral("window/zoom"), controls.zoom);
    settings.sync();
}

void applyZoom(int zoom)
{
    // Zoom 1 sets nothing, and a QT_SCALE_FACTOR the user already set is left as it is.
    if (zoom > 1 && qEnvironmentVariableIsEmpty("QT_SCALE_FACTOR"))
        qputenv("QT_SCALE_FACTOR", QByteArray::number(zoom));
}

Controls loadControls()
{
    QStringList problems;
    // Problems go to the error output because no window can exist this early.
    const Controls controls = readControls(controlsPath(), &problems);
    for (const QString &line : problems)
        std::fprintf(stderr, "poyonpa: %s\n", qPrintable(line));
    return controls;
}

} // namespace poyonpa
