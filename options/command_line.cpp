/*
 * Reads either program's command line against one table of every option and, per program, a table
 * of the options it offers and where each counts. readCommandLine takes the words in order:
 * optionNamed finds a word's row, offered checks that the program has it, and the value comes from
 * after "=" or from the next word. That value is checked by its kind and stored in a CommandLine,
 * and a word that no offered option names becomes the script or a Problem. Only when every word is
 * read are the options checked against each other and their scopes; the first failure fills the
 * Problem and ends the reading.
 */
#include "options/command_line.h"

#include "internet/stun_message.h"
#include "network/play_limits.h"

namespace poyonpa::options {

namespace {

// Every option once, in the order listed() and the helps show them. A Number row also gives its
// inclusive range, e.g. --wait from 1 to kLongestWaitSeconds; the other rows leave low and high at
// 0.
constexpr OptionSpec kOptions[] = {
    {Option::Quiet, "quiet", 0, "", Value::None},
    {Option::Record, "record", 0, "FILE", Value::File},
    {Option::RecordOverwrite, "record-overwrite", 0, "", Value::None},
    {Option::Replay, "replay", 0, "FILE", Value::File},
    {Option::Controls, "controls", 0, "", Value::None},
    {Option::Network, "network", 0, "", Value::None},
    {Option::Host, "host", 0, "[PORT]", Value::Port},
    {Option::Join, "join", 0, "ADDRESS[:PORT]", Value::Address},
    {Option::Delay, "delay", 0, "TICKS", Value::Number, 0, net::kMaxInputDelay},
    {Option::Window, "window", 0, "TICKS", Value::Number, 0, net::kMaxWindow},
    {Option::Wait, "wait", 0, "SECONDS", Value::Number, 1, kLongestWaitSeconds},
    {Option::NoPortMapping, "no-port-mapping", 0, "", Value::None},
    {Option::Stun, "stun", 0, "HOST[:PORT]", Value::StunHost},
    {Option::Help, "help", 'h', "", Value::None},
    {Option::Version, "version", 0, "", Value::None},
};

// The game takes no script and offers neither --quiet nor --wait, so those words are refused there
// as unknown options.
constexpr Offered kGame[] = {
    {Option::Record, Scope::Anywhere},    {Option::RecordOverwrite, Scope::Anywhere},
    {Option::Replay, Scope::Anywhere},    {Option::Controls, Scope::Anywhere},
    {Option::Network, Scope::Anywhere},   {Option::Host, Scope::Anywhere},
    {Option::Join, Scope::Anywhere},      {Option::Delay, Scope::NetworkGame},
    {Option::Window, Scope::NetworkGame}, {Option::NoPortMapping, Scope::Hosting},
    {Option::Stun, Scope::Hosting},       {Option::Help, Scope::Anywhere},
    {Option::Version, Scope::Anywhere},
};

// The runner records only a network game: a script is its own recording.
constexpr Offered kNetworkRunner[] = {
    {Option::Quiet, Scope::Anywhere},
    {Option::Host, Scope::Anywhere},
    {Option::Join, Scope::Anywhere},
    {Option::Delay, Scope::NetworkGame},
    {Option::Window, Scope::NetworkGame},
    {Option::Record, Scope::NetworkGame},
    {Option::RecordOverwrite, Scope::NetworkGame},
    {Option::Wait, Scope::Hosting},
    {Option::NoPortMapping, Scope::Hosting},
    {Option::Stun, Scope::Hosting},
    {Option::Help, Scope::Anywhere},
    {Option::Version, Scope::Anywhere},
};

// Without network play any network option is unknown to the runner, which reads only a script and
// these three.
constexpr Offered kPlainRunner[] = {
    {Option::Quiet, Scope::Anywhere},
    {Option::Help, Scope::Anywhere},
    {Option::Version, Scope::Anywhere},
};

// A linear search for the program's entry, or null when the program does not offer the option;
// callers treat null as an unknown word.
const Offered *offered(const Program &program, Option id)
{
    for (const Offered &o : program.options)
        if (o.id == id)
            return &o;
    return nullptr;
}

bool allDigits(std::string_view text)
{
    // An empty word is not digits, so "--delay=" is refused as not a number and an empty next word
    // is not taken as a port.
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// Whether `text` is the option `option` or `option=...`.
bool names(std::string_view text, const OptionSpec &option)
{
    // The short form must be the whole word: "-h" names Help, while "-hx" or "-h=1" names nothing.
    if (option.shortName != 0 && text.size() == 2 && text[0] == '-' && text[1] == option.shortName)
        return true;
    if (!text.starts_with("--"))
        return false;
    text.remove_prefix(2);
    // After the name must come the end or "=": "--record-overwrite" starts with "record" but names
    // only RecordOverwrite, and "--recordx" names nothing.
    return text.starts_with(option.name) && (text.size() == option.name.size() || text[option.name.size()] == '=');
}

// Both option names are views of string literals or of the table's names, so they outlive the
// reading.
Problem why(Problem::Kind kind, std::string_view option = {}, std::string_view other = {})
{
    Problem problem;
    problem.kind = kind;
    problem.option = option;
    problem.other = other;
    return problem;
}

// The word is copied into the Problem, as it lives in no table.
Problem about(Problem::Kind kind, const std::string &word)
{
    Problem problem = why(kind);
    problem.word = word;
    return problem;
}

} // namespace

std::span<const OptionSpec> allOptions() { return kOptions; }

const Program &game()
{
    static const Program program{kGame, false};
    return program;
}

const Program &runner(bool withNetwork)
{
    // Both built once, on the first call; the runner takes a script, the game does not.
    static const Program network{kNetworkRunner, true};
    static const Program plain{kPlainRunner, true};
    return withNetwork ? network : plain;
}

std::vector<const OptionSpec *> listed(const Program &program)
{
    std::vector<const OptionSpec *> list;
    // Listed in kOptions order, not the program's: the network runner's table has --record after
    // --window, but the help shows it before --host.
    for (const OptionSpec &option : kOptions)
        if (offered(program, option.id))
            list.push_back(&option);
    return list;
}

const OptionSpec *optionNamed(std::string_view word)
{
    // The first row, in table order, whose name the word gives.
    for (const OptionSpec &option : kOptions)
        if (names(word, option))
            return &option;
    return nullptr;
}

std::optional<CommandLine> readCommandLine(std::span<const std::string> args, const Program &program, Problem &problem)
{
    CommandLine line;
    // Each refusal stores its problem and ends the reading at once, so later words are never
    // looked at.
    auto refuse = [&problem](Problem why) -> std::optional<CommandLine> {
        problem = std::move(why);
        return std::nullopt;
    };
    // The options given, by where they count; the first of each.
    const OptionSpec *needsNetworkGame = nullptr;
    const OptionSpec *needsHosting = nullptr;
    for (std::size_t a = 0; a < args.size(); ++a) {
        const std::string &word = args[a];
        const OptionSpec *option = optionNamed(word);
        const Offered *where = option ? offered(program, option->id) : nullptr;
        // A word is an option only if this program offers it: "--replay" given to the runner is an
        // unknown option, not a script.
        if (!where) {
            // "-" is a script's name: standard input.
            if (word.size() > 1 && word[0] == '-')
                return refuse(about(Problem::Kind::UnknownOption, word));
            if (!program.takesScript)
                return refuse(about(Problem::Kind::UnexpectedArgument, word));
            if (line.script)
                return refuse(about(Problem::Kind::OneScript, word));
            line.script = word;
            continue;
        }
        // The value starts after the first "=": "--record=a=b" records to "a=b".
        const std::size_t eq = word.find('=');
        std::optional<std::string> value;
        if (eq != std::string::npos)
            value = word.substr(eq + 1);
        if (option->value == Value::None && value)
            return refuse(why(Problem::Kind::TakesNoValue, option->name));
        // A port is taken from the next word only when that word is all digits: "--host 7000" sets
        // the port, while "--host game.txt" leaves game.txt to be read as the script.
        if (option->value == Value::Port && !value && a + 1 < args.size() && allDigits(args[a + 1]))
            value = args[++a];
        else if (option->value != Value::None && option->value != Value::Port && !value) {
            // Any other valued option takes the next word, whatever it is; at the end of the line
            // a File option asks for a file name, the others for a value.
            if (a + 1 >= args.size())
                return refuse(
                    why(option->value == Value::File ? Problem::Kind::NeedsFileName : Problem::Kind::NeedsValue,
                        option->name));
            value = args[++a];
        }
        // Only the first option of each limited scope is kept, so a refusal names the one given
        // first.
        if (where->scope == Scope::NetworkGame && !needsNetworkGame)
            needsNetworkGame = option;
        if (where->scope == Scope::Hosting && !needsHosting)
            needsHosting = option;

        // The address parser fills this with its reason; badAddress copies it into the Problem
        // along with the option's name.
        net::AddressProblem address;
        auto badAddress = [&] {
            Problem said = why(Problem::Kind::BadAddress, option->name);
            said.address = address;
            return refuse(said);
        };
        switch (option->value) {
        case Value::None: break;
        case Value::File:
            // "--record=" gives an empty value, refused just like a missing file name.
            if (value->empty())
                return refuse(why(Problem::Kind::NeedsFileName, option->name));
            break;
        case Value::Port:
            // With no value the port stays unset; a second --host with a port replaces the first
            // one's.
            if (value) {
                line.port = net::parsePort(*value, address);
                if (!line.port)
                    return badAddress();
            }
            break;
        case Value::Address:
        case Value::StunHost: {
            // The STUN host falls back to the STUN port when none is given; a join address is
            // parsed without a default port.
            auto parsed = option->value == Value::Address ? net::parseHostAndPort(*value, address)
                                                          : net::parseHostAndPort(*value, address, internet::kStunPort);
            if (!parsed)
                return badAddress();
            (option->id == Option::Join ? line.join : line.stun) = std::move(*parsed);
            break;
        }
        case Value::Number: {
            // Digits alone: no sign, no blank, nothing after.
            if (!allDigits(*value) || value->size() > 9 || std::stoi(*value) < option->low ||
                std::stoi(*value) > option->high) {
                Problem said = why(Problem::Kind::NotANumber, option->name);
                said.low = option->low;
                said.high = option->high;
                return refuse(said);
            }
            const int number = std::stoi(*value);
            (option->id == Option::Delay    ? line.inputDelay
             : option->id == Option::Window ? line.window
                                            : line.waitSeconds) = number;
            break;
        }
        }
        // Join, Stun and the numbers were stored above. A switch given twice stays set, and a file
        // given twice keeps the last name.
        switch (option->id) {
        case Option::Quiet: line.quiet = true; break;
        case Option::Record: line.record = value; break;
        case Option::RecordOverwrite: line.overwrite = true; break;
        case Option::Replay: line.replay = value; break;
        case Option::Controls: line.controls = true; break;
        case Option::Network: line.network = true; break;
        case Option::Host: line.host = true; break;
        case Option::NoPortMapping: line.noPortMapping = true; break;
        case Option::Help: line.help = true; break;
        case Option::Version: line.version = true; break;
        default: break;
        }
    }
    // Checked only after every word, in this order, so the first conflict listed here is the one
    // reported, whatever order the words came in.
    if (line.record && line.replay)
        return refuse(why(Problem::Kind::NotTogether, "record", "replay"));
    if (line.overwrite && !line.record)
        return refuse(why(Problem::Kind::NeedsRecord, "record-overwrite"));
    if (line.host && line.join)
        return refuse(why(Problem::Kind::NotTogether, "host", "join"));
    // --network counts as a network game for a replay, though it does not meet NeedsNetworkGame
    // below.
    if (line.replay && (line.host || line.join || line.network))
        return refuse(why(Problem::Kind::ReplayInNetworkGame));
    if (needsNetworkGame && !line.host && !line.join)
        return refuse(why(Problem::Kind::NeedsNetworkGame, needsNetworkGame->name));
    // The network window may host: its options count there too.
    if (needsHosting && !line.host && !line.network)
        return refuse(why(Problem::Kind::NeedsHosting, needsHosting->name));
    return line;
}

} // namespace poyonpa::options
