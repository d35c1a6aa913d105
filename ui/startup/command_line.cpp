/*
 * Turns the game's command line into GameOptions and writes what --help prints.
 * withoutToolkitOptions strips Qt's own options, so readOptions can run before any QApplication
 * exists. readOptions passes the words after the program name to the shared reader over
 * options::game() and copies its result, and problemText words any problem in the player's
 * language. usage draws on the same table: helpText gives each option's text, helpOf fills in its
 * limits and defaults, and wrapped lays it out in columns.
 */
#include "ui/startup/command_line.h"

#include "game_info.h"
#include "internet/stun_message.h"
#include "network/play_limits.h"
#include "options/command_line.h"
#include "ui/network/network_texts.h"

#include <QCoreApplication>

#include <string>
#include <vector>

namespace poyonpa {

namespace {

using options::Option;
using options::OptionSpec;

// What --help says of each of the game's options.
const char *helpText(Option id)
{
    // The texts are only marked for translation here and are looked up in the "Options" context by
    // translated, so helpText itself always returns English.
    switch (id) {
    case Option::Record:
        return QT_TRANSLATE_NOOP("Options",
                                 "Play as usual and record the match's input into FILE, which poyonpa-sim replays.");
    case Option::RecordOverwrite: return QT_TRANSLATE_NOOP("Options", "Let --record replace an existing file.");
    case Option::Replay:
        return QT_TRANSLATE_NOOP("Options", "Play the recording FILE back; the players' keys do nothing.");
    case Option::Controls:
        return QT_TRANSLATE_NOOP("Options", "Open the controls window (keys, pads, zoom) instead of the game.");
    case Option::Network:
        return QT_TRANSLATE_NOOP("Options", "Open the network window first: host or join a game from it.");
    case Option::Host:
        return QT_TRANSLATE_NOOP("Options",
                                 "Host a network game: wait for a player on UDP port PORT (%1 unless given).");
    case Option::Join:
        return QT_TRANSLATE_NOOP("Options",
                                 "Join the network game hosted at ADDRESS (a name, IPv4 or IPv6; [IPv6]:PORT).");
    case Option::Delay:
        return QT_TRANSLATE_NOOP(
            "Options", "In a network game, a key acts TICKS (0 to %1) ticks after its press; %2 unless given.");
    case Option::Window:
        return QT_TRANSLATE_NOOP("Options", "In a network game, run up to TICKS (0 to %1) ticks ahead of the other "
                                            "player's keys; %2 unless given.");
    case Option::NoPortMapping:
        return QT_TRANSLATE_NOOP("Options", "A host asks no router to forward its port (by UPnP, then NAT-PMP).");
    case Option::Stun:
        return QT_TRANSLATE_NOOP("Options",
                                 "A host asks this STUN server where the internet sees it (port %1 unless given).");
    case Option::Help: return QT_TRANSLATE_NOOP("Options", "Show this help and end.");
    case Option::Version: return QT_TRANSLATE_NOOP("Options", "Show the version and end.");
    // Quiet and Wait have no help text of their own, so they leave the switch and get the empty
    // string.
    case Option::Quiet:
    case Option::Wait: break;
    }
    return "";
}

QString translated(const char *text) { return QCoreApplication::translate("Options", text); }

QString latin(std::string_view text) { return QString::fromLatin1(text.data(), qsizetype(text.size())); }

// An option's help, its limits and defaults filled in from where the game
// keeps them.
QString helpOf(const OptionSpec &option)
{
    // The placeholders are filled in order; e.g. Delay puts kMaxInputDelay into %1 and
    // kDefaultInputDelay into %2.
    const QString help = translated(helpText(option.id));
    switch (option.id) {
    case Option::Host: return help.arg(net::kDefaultPort);
    case Option::Delay: return help.arg(net::kMaxInputDelay).arg(net::kDefaultInputDelay);
    case Option::Window: return help.arg(net::kMaxWindow).arg(net::kDefaultWindow);
    case Option::Stun: return help.arg(internet::kStunPort);
    default: return help;
    }
}

// The reader's problem in the player's language.
QString problemText(const options::Problem &problem)
{
    using Kind = options::Problem::Kind;
    // problem.option holds the long name without its dashes, which the messages add themselves as
    // --%1.
    const QString option = latin(problem.option);
    const QString word = QString::fromStdString(problem.word);
    switch (problem.kind) {
    case Kind::UnknownOption: return QCoreApplication::translate("Options", "unknown option: %1").arg(word);
    case Kind::UnexpectedArgument:
    // A second script is reported in the same words as any other stray argument.
    case Kind::OneScript: return QCoreApplication::translate("Options", "unexpected argument: %1").arg(word);
    case Kind::NeedsFileName: return QCoreApplication::translate("Options", "--%1 needs a file name").arg(option);
    case Kind::NeedsValue:
        // The wanted value is named as --help shows it after the option, found by looking the
        // option up again by its long name.
        return QCoreApplication::translate("Options", "--%1 needs %2")
            .arg(option, latin(options::optionNamed("--" + std::string(problem.option))->shown));
    case Kind::TakesNoValue: return QCoreApplication::translate("Options", "--%1 takes no value").arg(option);
    case Kind::NotANumber:
        return QCoreApplication::translate("Options", "--%1 needs a number from 0 to %2").arg(option).arg(problem.high);
    case Kind::BadAddress: return addressProblemMessage(problem.address);
    case Kind::NotTogether:
        // Only these two pairs are told apart: an option of "record" means --record with --replay,
        // and any other means --host with --join.
        return problem.option == "record"
                   ? QCoreApplication::translate("Options", "--record and --replay cannot go together")
                   : QCoreApplication::translate("Options", "--host and --join cannot go together");
    case Kind::NeedsNetworkGame:
        return QCoreApplication::translate("Options", "--%1 goes with --host or --join").arg(option);
    case Kind::NeedsHosting:
        return QCoreApplication::translate("Options", "--%1 goes with --host or --network").arg(option);
    case Kind::NeedsRecord: return QCoreApplication::translate("Options", "--record-overwrite goes with --record");
    case Kind::ReplayInNetworkGame:
        return QCoreApplication::translate("Options", "--replay and a network game cannot go together");
    }
    return {};
}

// Breaks `text` into lines of at most `width` characters, each indented by
// `indent`; the first goes on from `first` when that leaves room.
QString wrapped(const QString &first, const QString &text, int indent, int width)
{
    QString out = first;
    qsizetype column = out.size();
    // When `first` reaches within two columns of the indent, the text starts on a new line. With
    // indent 24, names of 22 characters still get two spaces before the text, while 23 or more
    // push it down.
    if (!out.isEmpty() && column > indent - 2) {
        out += QLatin1Char('\n');
        column = 0;
    }
    bool lineStarted = false;
    for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // A word moves to the next line when it and its separating space would pass `width`. A
        // word longer than `width` still gets a line of its own and runs past the limit.
        if (lineStarted && column + 1 + word.size() > width) {
            out += QLatin1Char('\n');
            column = 0;
            lineStarted = false;
        }
        if (!lineStarted) {
            // Pads from the current column to the indent: the whole indent after a break, or just
            // the gap after `first`.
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
    // Each block ends in a newline, so the option entries can be concatenated directly.
    return out + QLatin1Char('\n');
}

} // namespace

QString usage()
{
    QString text =
        QCoreApplication::translate("Options", "Usage: poyonpa [OPTION]...") + QLatin1Char('\n') +
        QCoreApplication::translate("Options", "%1, a two-player arcade game.").arg(QString::fromUtf8(kGameTitle)) +
        QStringLiteral("\n\n") + QCoreApplication::translate("Options", "Options:") + QLatin1Char('\n');
    // Only the options the game table lists appear. Each is shown as "  -x, --name VALUE", with
    // its help at column 24 and lines at most 79 wide.
    for (const OptionSpec *option : options::listed(options::game())) {
        QString names = QStringLiteral("  ");
        // A short name of 0 means the option has none, so the "-x, " part is left out.
        if (option->shortName != 0)
            names += QStringLiteral("-%1, ").arg(QLatin1Char(option->shortName));
        names += QStringLiteral("--") + latin(option->name);
        if (!option->shown.empty())
            names += QLatin1Char(' ') + latin(option->shown);
        text += wrapped(names, helpOf(*option), 24, 79);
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
    for (const OptionSpec *option : options::listed(options::game()))
        names << latin(option->name);
    return names;
}

bool readOptions(const QStringList &arguments, GameOptions &read, QString &error)
{
    // Resetting first means a failed read leaves the defaults rather than values from an earlier
    // call.
    read = GameOptions{};
    std::vector<std::string> words;
    // Starts at 1, skipping the program's name.
    for (qsizetype a = 1; a < arguments.size(); ++a)
        words.push_back(arguments[a].toStdString());
    options::Problem problem;
    const std::optional<options::CommandLine> line = options::readCommandLine(words, options::game(), problem);
    if (!line) {
        error = problemText(problem);
        return false;
    }
    read.record = QString::fromStdString(line->record.value_or(std::string()));
    read.overwrite = line->overwrite;
    read.replay = QString::fromStdString(line->replay.value_or(std::string()));
    read.controls = line->controls;
    read.network = line->network;
    read.help = line->help;
    read.version = line->version;
    read.host = line->host;
    // A missing port becomes 0, and a missing delay or window becomes -1, the "not given" that
    // callers test for.
    read.port = line->port.value_or(0);
    read.join = line->join;
    read.inputDelay = line->inputDelay.value_or(-1);
    read.window = line->window.value_or(-1);
    read.noPortMapping = line->noPortMapping;
    read.stun = line->stun;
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
        // The program's name, any word without a leading dash and any word the shared table knows
        // as an option are kept as they are.
        if (a == 0 || !arg.startsWith(QLatin1Char('-')) || options::optionNamed(arg.toStdString())) {
            kept << arg;
            continue;
        }
        // One or two leading dashes are dropped and anything from "=" on is cut off, so -style,
        // --style and -style=x all give "style".
        QString name = arg.mid(arg.startsWith(QLatin1String("--")) ? 2 : 1);
        const qsizetype eq = name.indexOf(QLatin1Char('='));
        const bool inlineValue = eq >= 0;
        if (inlineValue)
            name.truncate(eq);
        if (withValue.contains(name)) {
            // Without an inline value the next word is the option's value and is skipped too; e.g.
            // "-platform xcb --replay f" keeps only "--replay f".
            if (!inlineValue)
                ++a; // its value
            continue;
        }
        if (switches.contains(name))
            continue;
        // Unknown dashed words stay in, so readOptions can report them as unknown options.
        kept << arg;
    }
    return kept;
}

} // namespace poyonpa
