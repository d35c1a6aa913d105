#include "ui/startup/command_line.h"

#include "game_info.h"
#include "internet/stun_message.h"
#include "network/address.h"
#include "network/play_limits.h"
#include "ui/network/network_texts.h"

#include <QCoreApplication>

#include <optional>

namespace poyonpa {

namespace {

enum class OptionId {
    Record,
    RecordOverwrite,
    Replay,
    Controls,
    Network,
    Host,
    Join,
    Delay,
    Window,
    NoPortMapping,
    Stun,
    Help,
    Version
};

struct OptionSpec {
    OptionId id;
    const char *name;  // the long name, without its dashes
    char shortName;    // 0: none
    const char *value; // the value's name in the help, or nothing for a switch
    const char *help;
};

// Every option of the game, in the order --help lists them.
constexpr OptionSpec kOptions[] = {
    {OptionId::Record, "record", 0, "FILE",
     QT_TRANSLATE_NOOP("Options", "Play as usual and record the match's input into FILE, which poyonpa-sim replays.")},
    {OptionId::RecordOverwrite, "record-overwrite", 0, nullptr,
     QT_TRANSLATE_NOOP("Options", "Let --record replace an existing file.")},
    {OptionId::Replay, "replay", 0, "FILE",
     QT_TRANSLATE_NOOP("Options", "Play the recording FILE back; the players' keys do nothing.")},
    {OptionId::Controls, "controls", 0, nullptr,
     QT_TRANSLATE_NOOP("Options", "Open the controls window (keys, pads, zoom) instead of the game.")},
    {OptionId::Network, "network", 0, nullptr,
     QT_TRANSLATE_NOOP("Options", "Open the network window first: host or join a game from it.")},
    {OptionId::Host, "host", 0, "[PORT]",
     QT_TRANSLATE_NOOP("Options", "Host a network game: wait for a player on UDP port PORT (%1 unless given).")},
    {OptionId::Join, "join", 0, "ADDRESS[:PORT]",
     QT_TRANSLATE_NOOP("Options", "Join the network game hosted at ADDRESS (a name, IPv4 or IPv6; [IPv6]:PORT).")},
    {OptionId::Delay, "delay", 0, "TICKS",
     QT_TRANSLATE_NOOP("Options",
                       "In a network game, a key acts TICKS (0 to %1) ticks after its press; %2 unless given.")},
    {OptionId::Window, "window", 0, "TICKS",
     QT_TRANSLATE_NOOP("Options",
                       "In a network game, run up to TICKS (0 to %1) ticks ahead of the other player's keys; %2 unless "
                       "given.")},
    {OptionId::NoPortMapping, "no-port-mapping", 0, nullptr,
     QT_TRANSLATE_NOOP("Options", "A host asks no router to forward its port (by UPnP, then NAT-PMP).")},
    {OptionId::Stun, "stun", 0, "HOST[:PORT]",
     QT_TRANSLATE_NOOP("Options", "A host asks this STUN server where the internet sees it (port %1 unless given).")},
    {OptionId::Help, "help", 'h', nullptr, QT_TRANSLATE_NOOP("Options", "Show this help and end.")},
    {OptionId::Version, "version", 0, nullptr, QT_TRANSLATE_NOOP("Options", "Show the version and end.")},
};

QString translated(const char *text) { return QCoreApplication::translate("Options", text); }

// An option's help, its limits and defaults filled in from where the game
// keeps them.
QString helpOf(const OptionSpec &option)
{
    const QString help = translated(option.help);
    switch (option.id) {
    case OptionId::Host: return help.arg(net::kDefaultPort);
    case OptionId::Delay: return help.arg(net::kMaxInputDelay).arg(net::kDefaultInputDelay);
    case OptionId::Window: return help.arg(net::kMaxWindow).arg(net::kDefaultWindow);
    case OptionId::Stun: return help.arg(internet::kStunPort);
    default: return help;
    }
}

const OptionSpec *findOption(QStringView name)
{
    for (const OptionSpec &option : kOptions)
        if (name == QLatin1String(option.name))
            return &option;
    return nullptr;
}

const OptionSpec *findShortOption(QChar name)
{
    for (const OptionSpec &option : kOptions)
        if (option.shortName != 0 && name == QLatin1Char(option.shortName))
            return &option;
    return nullptr;
}

// Breaks `text` into lines of at most `width` characters, each indented by
// `indent`; the first goes on from `first` when that leaves room.
QString wrapped(const QString &first, const QString &text, int indent, int width)
{
    QString out = first;
    qsizetype column = out.size();
    if (!out.isEmpty() && column > indent - 2) {
        out += QLatin1Char('\n');
        column = 0;
    }
    bool lineStarted = false;
    for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (lineStarted && column + 1 + word.size() > width) {
            out += QLatin1Char('\n');
            column = 0;
            lineStarted = false;
        }
        if (!lineStarted) {
            out += QString(indent - column, QLatin1Char(' '));
            column = indent;
        } else {
            out += QLatin1Char(' ');
            ++column;
        }
        out += word;
        column += word.size();
        lineStarted = true;
    }
    return out + QLatin1Char('\n');
}

} // namespace

QString usage()
{
    QString text =
        QCoreApplication::translate("Options", "Usage: poyonpa [OPTION]...") + QLatin1Char('\n') +
        QCoreApplication::translate("Options", "%1, a two-player arcade game.").arg(QString::fromUtf8(kGameTitle)) +
        QStringLiteral("\n\n") + QCoreApplication::translate("Options", "Options:") + QLatin1Char('\n');
    for (const OptionSpec &option : kOptions) {
        QString names = QStringLiteral("  ");
        if (option.shortName != 0)
            names += QStringLiteral("-%1, ").arg(QLatin1Char(option.shortName));
        names += QStringLiteral("--") + QLatin1String(option.name);
        if (option.value)
            names += QLatin1Char(' ') + QLatin1String(option.value);
        text += wrapped(names, helpOf(option), 24, 79);
    }
    text += QLatin1Char('\n') +
            wrapped(QString(),
                    QCoreApplication::translate("Options", "The Pause key pauses the game and resumes it; the controls "
                                                           "window (--controls) chooses another key for it."),
                    0, 79) +
            QLatin1Char('\n') +
            wrapped(QString(),
                    QCoreApplication::translate("Options", "Qt's own options, such as -style STYLE and -platform "
                                                           "PLATFORM, are taken too."),
                    0, 79);
    return text;
}

QStringList optionNames()
{
    QStringList names;
    for (const OptionSpec &option : kOptions)
        names << QLatin1String(option.name);
    return names;
}

bool readOptions(const QStringList &arguments, GameOptions &options, QString &error)
{
    auto tr = [](const char *text) { return QCoreApplication::translate("Options", text); };
    options = GameOptions{};
    bool recordGiven = false, replayGiven = false;
    QString networkTuned; // --delay or --window, given
    QString hostTuned;    // --no-port-mapping or --stun, given
    for (qsizetype a = 1; a < arguments.size(); ++a) {
        const QString &arg = arguments[a];
        const OptionSpec *option = nullptr;
        QString value;
        bool inlineValue = false;
        if (arg.startsWith(QLatin1String("--")) && arg.size() > 2) {
            const qsizetype eq = arg.indexOf(QLatin1Char('='));
            option = findOption(QStringView(arg).mid(2, eq < 0 ? -1 : eq - 2));
            if (eq >= 0) {
                value = arg.mid(eq + 1);
                inlineValue = true;
            }
        } else if (arg.size() == 2 && arg[0] == QLatin1Char('-')) {
            option = findShortOption(arg[1]);
        } else if (!arg.startsWith(QLatin1Char('-')) || arg == QLatin1String("-")) {
            error = tr("unexpected argument: %1").arg(arg);
            return false;
        }
        if (!option) {
            error = tr("unknown option: %1").arg(arg);
            return false;
        }
        if (option->id == OptionId::Host) {
            // Its port is optional: the next word, when it is a number.
            options.host = true;
            const QString port =
                inlineValue ? value
                : a + 1 < arguments.size() && !arguments[a + 1].isEmpty() && arguments[a + 1].front().isDigit()
                    ? arguments[++a]
                    : QString();
            if (!port.isEmpty()) {
                net::AddressProblem problem;
                const std::optional<quint16> number = net::parsePort(port.toStdString(), problem);
                if (!number) {
                    error = addressProblemMessage(problem);
                    return false;
                }
                options.port = *number;
            }
            continue;
        }
        if (option->value && !inlineValue) {
            if (a + 1 >= arguments.size()) {
                error = qstrcmp(option->value, "FILE") == 0
                            ? tr("--%1 needs a file name").arg(QLatin1String(option->name))
                            : tr("--%1 needs %2").arg(QLatin1String(option->name), QLatin1String(option->value));
                return false;
            }
            value = arguments[++a];
        } else if (!option->value && inlineValue) {
            error = tr("--%1 takes no value").arg(QLatin1String(option->name));
            return false;
        }
        switch (option->id) {
        case OptionId::Record:
            options.record = value;
            recordGiven = true;
            break;
        case OptionId::RecordOverwrite: options.overwrite = true; break;
        case OptionId::Replay:
            options.replay = value;
            replayGiven = true;
            break;
        case OptionId::Controls: options.controls = true; break;
        case OptionId::Network: options.network = true; break;
        case OptionId::Host: break;
        case OptionId::Join: {
            net::AddressProblem problem;
            options.join = net::parseHostAndPort(value.toStdString(), problem);
            if (!options.join) {
                error = addressProblemMessage(problem);
                return false;
            }
            break;
        }
        case OptionId::Delay:
        case OptionId::Window: {
            networkTuned = QLatin1String(option->name);
            const int high = option->id == OptionId::Delay ? net::kMaxInputDelay : net::kMaxWindow;
            bool ok = false;
            const int ticks = value.toInt(&ok);
            if (!ok || ticks < 0 || ticks > high) {
                error = tr("--%1 needs a number from 0 to %2").arg(QLatin1String(option->name)).arg(high);
                return false;
            }
            (option->id == OptionId::Delay ? options.inputDelay : options.window) = ticks;
            break;
        }
        case OptionId::NoPortMapping:
            options.noPortMapping = true;
            hostTuned = QLatin1String(option->name);
            break;
        case OptionId::Stun: {
            hostTuned = QLatin1String(option->name);
            net::AddressProblem problem;
            options.stun = net::parseHostAndPort(value.toStdString(), problem, internet::kStunPort);
            if (!options.stun) {
                error = addressProblemMessage(problem);
                return false;
            }
            break;
        }
        case OptionId::Help: options.help = true; break;
        case OptionId::Version: options.version = true; break;
        }
    }
    if (recordGiven && options.record.isEmpty()) {
        error = tr("--record needs a file name");
        return false;
    }
    if (replayGiven && options.replay.isEmpty()) {
        error = tr("--replay needs a file name");
        return false;
    }
    if (recordGiven && replayGiven) {
        error = tr("--record and --replay cannot go together");
        return false;
    }
    if (options.overwrite && !recordGiven) {
        error = tr("--record-overwrite goes with --record");
        return false;
    }
    if (options.host && options.join) {
        error = tr("--host and --join cannot go together");
        return false;
    }
    if (replayGiven && (options.host || options.join || options.network)) {
        error = tr("--replay and a network game cannot go together");
        return false;
    }
    if (!networkTuned.isEmpty() && !options.host && !options.join) {
        error = tr("--%1 goes with --host or --join").arg(networkTuned);
        return false;
    }
    // The network window may host: they count there too.
    if (!hostTuned.isEmpty() && !options.host && !options.network) {
        error = tr("--%1 goes with --host or --network").arg(hostTuned);
        return false;
    }
    return true;
}

QStringList withoutToolkitOptions(const QStringList &arguments)
{
    // The toolkit's options, as its applications and platforms take them;
    // each also as --name and -name=value.
    static const QStringList withValue = {
        QStringLiteral("platform"),
        QStringLiteral("platformpluginpath"),
        QStringLiteral("platformtheme"),
        QStringLiteral("plugin"),
        QStringLiteral("qwindowgeometry"),
        QStringLiteral("qwindowicon"),
        QStringLiteral("qwindowtitle"),
        QStringLiteral("session"),
        QStringLiteral("style"),
        QStringLiteral("stylesheet"),
        QStringLiteral("display"),
        QStringLiteral("geometry"),
        QStringLiteral("name"),
        QStringLiteral("title"),
        QStringLiteral("visual"),
    };
    static const QStringList switches = {
        QStringLiteral("reverse"), QStringLiteral("widgetcount"), QStringLiteral("nograb"),
        QStringLiteral("dograb"),  QStringLiteral("sync"),        QStringLiteral("qmljsdebugger"),
    };
    QStringList kept;
    for (qsizetype a = 0; a < arguments.size(); ++a) {
        const QString &arg = arguments[a];
        if (a == 0 || !arg.startsWith(QLatin1Char('-')) || findOption(QStringView(arg).mid(2))) {
            kept << arg;
            continue;
        }
        QString name = arg.mid(arg.startsWith(QLatin1String("--")) ? 2 : 1);
        const qsizetype eq = name.indexOf(QLatin1Char('='));
        const bool inlineValue = eq >= 0;
        if (inlineValue)
            name.truncate(eq);
        if (withValue.contains(name)) {
            if (!inlineValue)
                ++a; // its value
            continue;
        }
        if (switches.contains(name))
            continue;
        kept << arg;
    }
    return kept;
}

} // namespace poyonpa
