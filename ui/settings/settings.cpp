/*
 * Reads, writes and watches the players' controls settings file. readControls parses the raw bytes
 * itself, through readSettingsFile, nameFrom and valueFrom, so that it can name a stray line or a
 * value that is not UTF-8. It then checks each entry, settles clashing keys and pads against the
 * defaults with controls::settle, and adds one problem line for each value it cannot use.
 * writeControls checks that the path can be written, then writes through QSettings in INI format,
 * and mergeControls lays the player's changes over the file as it is now. ControlsWatcher rereads
 * after file or folder changes have been quiet for 50 ms, and emits changed only when the keys,
 * pads or pause key differ.
 */
#include "ui/settings/settings.h"

#include "internet/stun_message.h"
#include "network/address.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSettings>
#include <QStandardPaths>
#include <QStringDecoder>

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

namespace poyonpa {

using controls::settle;
using controls::Settled;

namespace {

// The INI group of each body, indexed 0 and 1 like every per-player array here.
const char *const kGroups[2] = {"player1", "player2"};
// Indexed by pad number, so padName expects only kNoPad, 0 or 1.
const char *const kPadNames[] = {"first", "second"};

// The context "Settings" matches the QT_TRANSLATE_NOOP marks below, so the texts passed to
// `unusable` are translated here under the same context.
QString tr(const char *text) { return QCoreApplication::translate("Settings", text); }

QString padName(int pad) { return pad == kNoPad ? QStringLiteral("none") : QString::fromLatin1(kPadNames[pad]); }

// Matching ignores case, so "First" gives 0 and "NONE" gives kNoPad; any other text also returns
// kNoPad, and the caller must check `ok` to tell the two apart.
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

QString keyEntry(std::size_t body, std::size_t direction)
{
    // Builds the same "group/key" form that readSettingsFile uses for its hash, e.g. "player1/"
    // followed by the direction's name.
    return QStringLiteral("%1/%2").arg(QLatin1String(kGroups[body]), directionName(int(direction)));
}

QString padEntry(std::size_t body) { return QStringLiteral("%1/pad").arg(QLatin1String(kGroups[body])); }

bool isUtf8(const QByteArray &bytes)
{
    // A stateless decode of the whole value; only whether the decoder met an error is used, not
    // the decoded text.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(bytes);
    return !decoder.hasError();
}

// Bytes that are not text, shown as they are: \xff for each byte outside
// printable ASCII.
QString escaped(const QByteArray &bytes)
{
    QString text;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F && byte != '\\')
            text += QLatin1Char(c);
        else
            text += QString::asprintf("\\x%02X", byte);
    }
    return text;
}

// The settings file as read: every entry's text, and its bytes as they
// stand in the file for naming a value that is not UTF-8.
struct SettingsFile {
    // `text` is the decoded value; `bytes` is the raw text after '=', trimmed, kept for showing it
    // when it is not UTF-8.
    struct Entry {
        QString text;
        QByteArray bytes;
    };
    QHash<QString, Entry> entries; // "group/key"; the last of a key given twice
    int firstStrayLine = 0;        // a line that is not a setting, or 0
    QByteArray strayText;
};

// A group's or key's name: %XX and %UXXXX stand for one character, a
// backslash for a slash. This is how the controls window's writer spells
// a name it cannot write as it is.
QString nameFrom(const QByteArray &bytes)
{
    const QString text = QString::fromUtf8(bytes);
    QString name;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\\')) {
            name += QLatin1Char('/');
            continue;
        }
        if (c == QLatin1Char('%') && i + 1 < text.size()) {
            // After "%U" come four hex digits, otherwise two follow the '%': "%U00E9" gives é and
            // "%41" gives A.
            const qsizetype digits = text[i + 1] == QLatin1Char('U') ? 4 : 2;
            const qsizetype first = i + 1 + (digits == 4 ? 1 : 0);
            bool ok = false;
            const ushort code =
                first + digits <= text.size() ? QStringView(text).mid(first, digits).toUShort(&ok, 16) : 0;
            if (ok) {
                name += QChar(code);
                // Moves to the last digit, so the loop's ++i continues just after it.
                i = first + digits - 1;
                continue;
            }
        }
        name += c;
    }
    return name;
}

// A value: quoted parts as they stand, with C's backslash escapes (and
// \xHHHH) inside quotes and out; unquoted blanks around it and around a
// comma dropped; an unquoted semicolon starts a comment. "@@" at the start
// stands for one "@".
QString valueFrom(const QByteArray &bytes)
{
    // Trimming first means "@@" is only recognised at the value's real start; "@@x" becomes "@x".
    QByteArray text = bytes.trimmed();
    if (text.startsWith("@@"))
        text.remove(0, 1);
    QByteArray value;       // UTF-8, escapes written out
    qsizetype keptUpTo = 0; // the value without the unquoted blanks at its end
    // For example, "a b  , c ;x" gives "a b,c": blanks are appended but not kept, the comma cuts
    // back to the last kept byte, blanks after it are dropped, and the ';' ends the value.
    auto keep = [&](const QByteArray &part) {
        value += part;
        keptUpTo = value.size();
    };
    auto character = [](uint code) { return QString(QChar(char16_t(code))).toUtf8(); };
    bool quoted = false;
    bool atStart = true; // of the value or after a comma: blanks are dropped
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Marking the value as kept at each quote keeps any blanks before it, and an empty ""
        // still counts as content; blanks inside quotes go through the plain-byte branch, so they
        // are kept.
        if (c == '"') {
            quoted = !quoted;
            atStart = false;
            keptUpTo = value.size();
        } else if (!quoted && c == ';') {
            break;
        } else if (!quoted && c == ',') {
            value.truncate(keptUpTo);
            keep(",");
            atStart = true;
        } else if (!quoted && (c == ' ' || c == '\t')) {
            if (!atStart)
                value += c;
        } else if (c != '\\' || i + 1 == text.size()) {
            atStart = false;
            keep(QByteArray(1, c));
        } else {
            atStart = false;
            const char e = text[++i];
            // The table is pairs of a letter and its control character, so an escape letter sits
            // only at even offsets.
            static const char kEscapes[] = "a\ab\bf\fn\nr\rt\tv\v";
            // The zero check matters because strchr finds the terminator when searching for 0.
            const char *found = e != 0 ? std::strchr(kEscapes, e) : nullptr;
            // The even-offset test rejects a match on a control character itself, e.g. a backslash
            // followed by a raw BEL byte.
            if (found && (found - kEscapes) % 2 == 0) {
                keep(QByteArray(1, found[1]));
            } else if (e == 'x') {
                qsizetype end = i + 1;
                while (end < text.size() && end < i + 5 && std::isxdigit(static_cast<unsigned char>(text[end])))
                    ++end;
                keep(character(text.mid(i + 1, end - i - 1).toUInt(nullptr, 16)));
                i = end - 1;
            } else if (e >= '0' && e <= '7') {
                qsizetype end = i;
                while (end < text.size() && end < i + 3 && text[end] >= '0' && text[end] <= '7')
                    ++end;
                keep(character(text.mid(i, end - i).toUInt(nullptr, 8)));
                i = end - 1;
            } else {
                keep(QByteArray(1, e));
            }
        }
    }
    // Drops the unquoted blanks that came after the last kept part.
    value.truncate(keptUpTo);
    return QString::fromUtf8(value);
}

SettingsFile readSettingsFile(QByteArray bytes)
{
    SettingsFile file;
    // A UTF-8 byte order mark is skipped so it cannot become part of the first line's name.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QString group;
    int number = 0;
    // The '\r' of CRLF lines goes with trimmed(); `number` counts every line, blank ones included,
    // so the reported line number matches the file.
    for (const QByteArray &line : bytes.split('\n')) {
        ++number;
        const QByteArray text = line.trimmed();
        if (text.isEmpty() || text.startsWith(';') || text.startsWith('#'))
            continue;
        if (text.startsWith('[') && text.endsWith(']')) {
            group = nameFrom(text.mid(1, text.size() - 2).trimmed());
            // The writer's name for the entries outside any group.
            if (group == QLatin1String("General"))
                group.clear();
            continue;
        }
        // The first '=' splits name from value, so a value may contain '=' but a name cannot.
        const qsizetype eq = text.indexOf('=');
        if (eq < 0) {
            // Only the first stray line is kept, for a single report.
            if (file.firstStrayLine == 0) {
                file.firstStrayLine = number;
                file.strayText = text;
            }
            continue;
        }
        const QString name = nameFrom(text.left(eq).trimmed());
        const QByteArray value = text.mid(eq + 1).trimmed();
        // Entries outside a group are stored under their bare name; a repeated key overwrites the
        // earlier one in the hash.
        file.entries.insert(group.isEmpty() ? name : group + QLatin1Char('/') + name, {valueFrom(value), value});
    }
    return file;
}

// The keys as slots: the pause key first, then each player's four.
std::vector<int> keySlots(const Controls &controls)
{
    // Slot 0 is the pause key, and player b's direction d is slot 1 + b*kDirectionCount + d; with
    // four directions, player 2's third direction is slot 7.
    std::vector<int> values{controls.pauseKey};
    for (const auto &player : controls.keys)
        values.insert(values.end(), player.begin(), player.end());
    return values;
}

// The inverse of keySlots: `values` must hold at least the pause slot, and slot 7 goes back to
// keys[1][2].
void setKeySlots(Controls &controls, const std::vector<int> &values)
{
    controls.pauseKey = values[0];
    for (std::size_t i = 1; i < values.size(); ++i)
        controls.keys[(i - 1) / kDirectionCount][(i - 1) % kDirectionCount] = values[i];
}

// The pause key lives in its own "game" group, apart from both players.
const QString kPauseEntry = QStringLiteral("game/pause");

} // namespace

QString controlsPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/poyonpa/controls.ini");
}

Controls readControls(const QString &path, QStringList *problems)
{
    // Starts as the defaults; each usable entry overwrites its field, so a problem leaves that
    // field's default.
    Controls controls;
    const Controls defaults;
    const QFileInfo info(path);
    // A missing file returns before `problems` is touched; from here on, `report` writes through
    // `problems`, so it must not be null.
    if (!info.exists())
        return controls;
    const QString where = QDir::toNativeSeparators(path);
    auto report = [&](const QString &text) { problems->append(where + QStringLiteral(": ") + text); };
    QFile file(path);
    // A folder at the path, or a file that cannot be opened, gives the defaults with a single
    // problem.
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        report(tr("cannot read the file; using the default controls"));
        return controls;
    }
    const QByteArray bytes = file.readAll();
    // Checks for a UTF-16 byte order mark in either byte order.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        report(tr("the file is UTF-16 text, and only UTF-8 is read; using the default controls"));
        return controls;
    }
    const SettingsFile read = readSettingsFile(bytes);
    if (read.firstStrayLine > 0)
        report(tr("line %1 is not a setting and is skipped: %2")
                   .arg(read.firstStrayLine)
                   .arg(isUtf8(read.strayText) ? QString::fromUtf8(read.strayText) : escaped(read.strayText)));
    // `shown` gives the value as the player wrote it, escaped when its bytes are not UTF-8;
    // `unusable` fills %1 with the key, %2 with that value and %3 with the value used instead.
    auto given = [&](const QString &key) { return read.entries.contains(key); };
    auto textOf = [&](const QString &key) { return read.entries.value(key).text; };
    auto shown = [&](const QString &key) {
        const SettingsFile::Entry entry = read.entries.value(key);
        return isUtf8(entry.bytes) ? entry.text : escaped(entry.bytes);
    };
    auto unusable = [&](const QString &key, const char *why, const QString &instead) {
        report(tr(why).arg(key, shown(key), instead));
    };

    // The keys: each entry that names a key that can play (or pause) asks
    // for it.
    const std::vector<int> defaultKeys = keySlots(defaults);
    // Kept in the same order as keySlots, so slot i's file entry is keyEntries[i].
    std::vector<QString> keyEntries{kPauseEntry};
    for (std::size_t b = 0; b < 2; ++b)
        for (std::size_t d = 0; d < kDirectionCount; ++d)
            keyEntries.push_back(keyEntry(b, d));
    // An empty optional means the file asks for nothing in that slot.
    std::vector<std::optional<int>> wantedKeys(keyEntries.size());
    for (std::size_t i = 0; i < keyEntries.size(); ++i) {
        const QString &key = keyEntries[i];
        if (!given(key))
            continue;
        const int code = keyFromName(textOf(key));
        // keyFromName returns a negative code for a name it does not know.
        if (code < 0)
            unusable(key, QT_TRANSLATE_NOOP("Settings", "%1=%2 is not a key; using %3"), keyName(defaultKeys[i]));
        else if (keptForMenus(code))
            unusable(key, QT_TRANSLATE_NOOP("Settings", "%1=%2 is kept for the menus; using %3"),
                     keyName(defaultKeys[i]));
        else
            wantedKeys[i] = code;
    }
    // The pause key is never a player's, however the file asks.
    if (!wantedKeys[0])
        wantedKeys[0] = defaultKeys[0];
    // The result's `value` holds one key per slot in keyEntries order; its `lostTo` and `takenBy`
    // are indexes into that same order, read by sayClashes.
    const Settled keys = settle(defaultKeys, wantedKeys, defaultKeys, INT_MIN);
    setKeySlots(controls, keys.value);

    // The pads, likewise.
    std::vector<std::optional<int>> wantedPads(2);
    for (std::size_t b = 0; b < 2; ++b) {
        const QString key = padEntry(b);
        if (!given(key))
            continue;
        bool ok = false;
        const int pad = padFromName(textOf(key), &ok);
        if (ok)
            wantedPads[b] = pad;
        else
            unusable(key, QT_TRANSLATE_NOOP("Settings", "%1=%2 is not first, second or none; using %3"),
                     padName(defaults.pad[b]));
    }
    const std::vector<int> defaultPads(defaults.pad.begin(), defaults.pad.end());
    const Settled pads = settle(defaultPads, wantedPads, defaultPads, kNoPad);
    for (std::size_t b = 0; b < 2; ++b)
        controls.pad[b] = pads.value[b];

    // Who lost a key or a pad to whom, with what each plays with now.
    auto sayClashes = [&](const Settled &settled, const std::vector<QString> &entries, auto name) {
        // `lostTo` names the entry that won this slot's key; otherwise `takenBy` names the entry
        // that took this slot's default, leaving this slot on value[i].
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (settled.lostTo[i] >= 0)
                report(tr("%1=%2 is also given to %3; using %4")
                           .arg(entries[i], shown(entries[i]), entries[std::size_t(settled.lostTo[i])],
                                name(settled.value[i])));
            else if (settled.takenBy[i] >= 0) {
                const QString &taker = entries[std::size_t(settled.takenBy[i])];
                report(tr("%1=%2 takes the default of %3, which uses %4 instead")
                           .arg(taker, shown(taker), entries[i], name(settled.value[i])));
            }
        }
    };
    sayClashes(keys, keyEntries, [](int code) { return keyName(code); });
    sayClashes(pads, {padEntry(0), padEntry(1)}, [](int pad) { return padName(pad); });

    const QString zoomKey = QStringLiteral("window/zoom");
    if (given(zoomKey)) {
        bool ok = false;
        // The text must parse as a whole integer and pass isZoom; otherwise the default zoom
        // stays.
        const int zoom = textOf(zoomKey).toInt(&ok);
        if (ok && controls::isZoom(zoom))
            controls.zoom = zoom;
        else
            unusable(zoomKey, QT_TRANSLATE_NOOP("Settings", "%1=%2 is not 1, 2 or 3; using %3"),
                     QString::number(defaults.zoom));
    }

    const QString languageKey = QStringLiteral("window/language");
    if (given(languageKey)) {
        const QString value = textOf(languageKey);
        // Success of languageFromName alone decides whether a problem is reported.
        if (!languageFromName(value, &controls.language))
            unusable(languageKey, QT_TRANSLATE_NOOP("Settings", "%1=%2 is not system, japanese or english; using %3"),
                     languageName(defaults.language));
    }

    const QString routerKey = QStringLiteral("network/port_mapping");
    if (given(routerKey)) {
        // Lowercased, so "Yes" and "NO" are accepted.
        const QString value = textOf(routerKey).toLower();
        if (value == QLatin1String("yes") || value == QLatin1String("no"))
            controls.askRouter = value == QLatin1String("yes");
        else
            unusable(routerKey, QT_TRANSLATE_NOOP("Settings", "%1=%2 is not yes or no; using %3"),
                     QStringLiteral("yes"));
    }
    const QString stunKey = QStringLiteral("network/stun");
    if (given(stunKey)) {
        const QString value = textOf(stunKey).trimmed();
        net::AddressProblem problem;
        // An empty value is accepted and means no STUN server; otherwise the host must parse, with
        // kStunPort as the port when none is given.
        if (value.isEmpty() || net::parseHostAndPort(value.toStdString(), problem, internet::kStunPort))
            controls.stunServer = value;
        else
            unusable(stunKey, QT_TRANSLATE_NOOP("Settings", "%1=%2 is not an address; using %3"), tr("none"));
    }
    return controls;
}

bool writeControls(const QString &path, const Controls &controls, QString *error)
{
    const QFileInfo info(path);
    const QString where = QDir::toNativeSeparators(path);
    const QString folder = QDir::toNativeSeparators(info.absolutePath());
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    // The checks run in order, so the first obstacle found is the one reported.
    if (info.isDir())
        return fail(tr("%1 is a folder").arg(where));
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(info.absolutePath()))
        return fail(tr("the folder %1 cannot be made").arg(folder));
    if (info.exists() && !info.isWritable())
        return fail(tr("there is no permission to write %1").arg(where));
    if (!info.exists() && !QFileInfo(info.absolutePath()).isWritable())
        return fail(tr("there is no permission to write in %1").arg(folder));
    QSettings settings(path, QSettings::IniFormat);
    for (std::size_t b = 0; b < 2; ++b) {
        settings.beginGroup(QLatin1String(kGroups[b]));
        for (std::size_t d = 0; d < kDirectionCount; ++d)
            settings.setValue(directionName(int(d)), keyName(controls.keys[b][d]));
        settings.setValue(QStringLiteral("pad"), padName(controls.pad[b]));
        settings.endGroup();
    }
    // The entry's slash puts it into the "game" group of the INI file.
    settings.setValue(kPauseEntry, keyName(controls.pauseKey));
    settings.setValue(QStringLiteral("window/zoom"), controls.zoom);
    settings.setValue(QStringLiteral("window/language"), languageName(controls.language));
    settings.setValue(QStringLiteral("network/port_mapping"),
                      controls.askRouter ? QStringLiteral("yes") : QStringLiteral("no"));
    settings.setValue(QStringLiteral("network/stun"), controls.stunServer);
    // The file is only written at sync(), so the status is checked after it.
    settings.sync();
    if (settings.status() != QSettings::NoError)
        return fail(tr("%1 could not be written").arg(where));
    return true;
}

Controls mergeControls(const Controls &onDisk, const Controls &started, const Controls &chosen)
{
    const Controls defaults;
    // Starts from the file's values; every field below is then replaced by its merged value.
    Controls merged = onDisk;
    // All keys are merged as one list of slots, the pause key included, so a change to any of them
    // is weighed against all the others.
    setKeySlots(merged, controls::mergeSlots(keySlots(onDisk), keySlots(started), keySlots(chosen), keySlots(defaults),
                                             INT_MIN));

    auto padList = [](const Controls &c) { return std::vector<int>(c.pad.begin(), c.pad.end()); };
    const std::vector<int> pads =
        controls::mergeSlots(padList(onDisk), padList(started), padList(chosen), padList(defaults), kNoPad);
    for (std::size_t b = 0; b < 2; ++b)
        merged.pad[b] = pads[b];

    merged.zoom = controls::mergeValue(onDisk.zoom, started.zoom, chosen.zoom);
    merged.language = controls::mergeValue(onDisk.language, started.language, chosen.language);
    merged.askRouter = controls::mergeValue(onDisk.askRouter, started.askRouter, chosen.askRouter);
    merged.stunServer = controls::mergeValue(onDisk.stunServer, started.stunServer, chosen.stunServer);
    return merged;
}

void applyZoom(int zoom)
{
    // Zoom 1 sets nothing; zoom 2 sets QT_SCALE_FACTOR to "2", unless the variable already holds a
    // value.
    if (zoom > 1 && qEnvironmentVariableIsEmpty("QT_SCALE_FACTOR"))
        qputenv("QT_SCALE_FACTOR", QByteArray::number(zoom));
}

Controls loadControls()
{
    QStringList problems;
    const Controls controls = readControls(controlsPath(), &problems);
    for (const QString &line : problems)
        std::fprintf(stderr, "poyonpa: %s\n", qPrintable(line));
    return controls;
}

ControlsWatcher::ControlsWatcher(const QString &path, const Controls &now, QObject *parent)
    : QObject(parent), path_(path), controls_(now)
{
    // The read controls are discarded; this fills problems_ so that reread later prints only
    // problems that were not there when watching began.
    readControls(path_, &problems_);
    // A replaced file shows as several changes in a row: one reading after
    // the last.
    settle_.setSingleShot(true);
    settle_.setInterval(50);
    connect(&settle_, &QTimer::timeout, this, &ControlsWatcher::reread);
    // Each change restarts the single-shot timer, so a burst of changes leads to one reread 50 ms
    // after the last.
    connect(&watcher_, &QFileSystemWatcher::fileChanged, &settle_, qOverload<>(&QTimer::start));
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, &settle_, qOverload<>(&QTimer::start));
    watch();
}

void ControlsWatcher::watch()
{
    const QFileInfo file(path_);
    QStringList wanted;
    if (file.exists())
        wanted << file.absoluteFilePath();
    // While the folder is missing, the nearest folder above it that exists:
    // each folder made on the way there is seen, and watched in its turn.
    QString folder = file.absolutePath();
    // Climbs toward the root; the root's parent path is itself, which ends the loop even when
    // nothing above exists.
    while (!QFileInfo(folder).isDir()) {
        const QString above = QFileInfo(folder).absolutePath();
        if (above == folder)
            break;
        folder = above;
    }
    if (QFileInfo(folder).isDir())
        wanted << folder;
    // Only the difference is applied, so paths already watched are not removed and added again.
    const QStringList watched = watcher_.files() + watcher_.directories();
    for (const QString &old : watched)
        if (!wanted.contains(old))
            watcher_.removePath(old);
    for (const QString &path : wanted)
        if (!watched.contains(path))
            watcher_.addPath(path);
}

void ControlsWatcher::reread()
{
    // Watching again first picks up a file or folder that has appeared since the last change.
    watch();
    QStringList problems;
    const Controls read = readControls(path_, &problems);
    // Only lines not reported before are printed; problems_ then becomes the current list, so a
    // problem that goes away and comes back is printed again.
    if (problems != problems_)
        for (const QString &line : problems)
            if (!problems_.contains(line))
                std::fprintf(stderr, "poyonpa: %s\n", qPrintable(line));
    problems_ = problems;
    // Changes to zoom, language or network alone do not emit changed.
    if (read.keys == controls_.keys && read.pad == controls_.pad && read.pauseKey == controls_.pauseKey)
        return;
    controls_ = read;
    emit changed(controls_);
}

} // namespace poyonpa
