#include "ui/input/keymap.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>

#include <algorithm>
#include <vector>

namespace poyonpa {

namespace {

struct KeyPair {
    int qt;
    int vk;
};

// Keys whose code does not follow from their character. Shifted symbols map
// to the key that types them on a US layout, so that e.g. "!" is the 1 key.
constexpr KeyPair kKeys[] = {
    {Qt::Key_Backspace, 8},      {Qt::Key_Tab, 9},
    {Qt::Key_Backtab, 9},        {Qt::Key_Clear, 12},
    {Qt::Key_Return, 13},        {Qt::Key_Enter, 13},
    {Qt::Key_Shift, 16},         {Qt::Key_Control, 17},
    {Qt::Key_Alt, 18},           {Qt::Key_AltGr, 18},
    {Qt::Key_Pause, 19},         {Qt::Key_CapsLock, 20},
    {Qt::Key_Kana_Shift, 21},    {Qt::Key_Hiragana_Katakana, 21},
    {Qt::Key_Kanji, 25},         {Qt::Key_Zenkaku_Hankaku, 25},
    {Qt::Key_Escape, 27},        {Qt::Key_Henkan, 28},
    {Qt::Key_Muhenkan, 29},      {Qt::Key_Space, 32},
    {Qt::Key_PageUp, 33},        {Qt::Key_PageDown, 34},
    {Qt::Key_End, 35},           {Qt::Key_Home, 36},
    {Qt::Key_Left, 37},          {Qt::Key_Up, 38},
    {Qt::Key_Right, 39},         {Qt::Key_Down, 40},
    {Qt::Key_Select, 41},        {Qt::Key_Print, 44},
    {Qt::Key_Insert, 45},        {Qt::Key_Delete, 46},
    {Qt::Key_Help, 47},          {Qt::Key_Meta, 91},
    {Qt::Key_Super_L, 91},       {Qt::Key_Super_R, 92},
    {Qt::Key_Menu, 93},          {Qt::Key_Sleep, 95},
    {Qt::Key_NumLock, 144},      {Qt::Key_ScrollLock, 145},
    {Qt::Key_Semicolon, 186},    {Qt::Key_Colon, 186},
    {Qt::Key_Equal, 187},        {Qt::Key_Plus, 187},
    {Qt::Key_Comma, 188},        {Qt::Key_Less, 188},
    {Qt::Key_Minus, 189},        {Qt::Key_Underscore, 189},
    {Qt::Key_Period, 190},       {Qt::Key_Greater, 190},
    {Qt::Key_Slash, 191},        {Qt::Key_Question, 191},
    {Qt::Key_QuoteLeft, 192},    {Qt::Key_AsciiTilde, 192},
    {Qt::Key_BracketLeft, 219},  {Qt::Key_BraceLeft, 219},
    {Qt::Key_Backslash, 220},    {Qt::Key_Bar, 220},
    {Qt::Key_BracketRight, 221}, {Qt::Key_BraceRight, 221},
    {Qt::Key_Apostrophe, 222},   {Qt::Key_QuoteDbl, 222},
    {Qt::Key_Exclam, 49},        {Qt::Key_At, 50},
    {Qt::Key_NumberSign, 51},    {Qt::Key_Dollar, 52},
    {Qt::Key_Percent, 53},       {Qt::Key_AsciiCircum, 54},
    {Qt::Key_Ampersand, 55},     {Qt::Key_Asterisk, 56},
    {Qt::Key_ParenLeft, 57},     {Qt::Key_ParenRight, 48},
    {Qt::Key_yen, 220},
};

// The number pad has codes of its own while Num Lock is on.
constexpr KeyPair kKeypad[] = {
    {Qt::Key_Asterisk, 106}, {Qt::Key_Plus, 107},  {Qt::Key_Minus, 109},
    {Qt::Key_Period, 110},   {Qt::Key_Comma, 110}, {Qt::Key_Slash, 111},
};

#if !defined(Q_OS_WIN) && !defined(Q_OS_MACOS)
// The typing block of a US keyboard by X key code (the evdev code + 8):
// what Windows gives for each of these keys, whatever the layout types on
// it. Keys outside this block are the same on every layout and go by the
// Qt key, which also knows whether Num Lock is on.
struct PlacePair {
    unsigned keycode;
    int vk;
};

constexpr PlacePair
    kUsPlaces[] =
        {
            {10, '1'},  {11, '2'}, {12, '3'}, {13, '4'}, {14, '5'}, {15, '6'}, {16, '7'}, {17, '8'}, {18, '9'},
            {19, '0'},  {20, 189}, {21, 187}, {24, 'Q'}, {25, 'W'}, {26, 'E'}, {27, 'R'}, {28, 'T'}, {29, 'Y'},
            {30, 'U'},  {31, 'I'}, {32, 'O'}, {33, 'P'}, {34, 219}, {35, 221}, {38, 'A'}, {39, 'S'}, {40, 'D'},
            {41, 'F'},  {42, 'G'}, {43, 'H'}, {44, 'J'}, {45, 'K'}, {46, 'L'}, {47, 186}, {48, 222}, {49, 192},
            {51, 220},  {52, 'Z'}, {53, 'X'}, {54, 'C'}, {55, 'V'}, {56, 'B'}, {57, 'N'}, {58, 'M'}, {59, 188},
            {60, 190},  {61, 191}, {94, 226}, // the extra key beside left Shift (102/105-key boards)
            {97, 226},                        // Japanese ro key
            {132, 220},                       // Japanese yen key
};

int usPlaceFor(unsigned keycode)
{
    for (const PlacePair &p : kUsPlaces)
        if (p.keycode == keycode)
            return p.vk;
    return -1;
}

// The code of a Latin letter's X key symbol (lower or upper case), or -1.
int latinLetterFor(unsigned keysym)
{
    if (keysym >= 0x61 && keysym <= 0x7A)
        return int(keysym) - 0x61 + 'A';
    if (keysym >= 0x41 && keysym <= 0x5A)
        return int(keysym);
    return -1;
}
#endif

} // namespace

int virtualKeyFor(int key, bool keypad)
{
    if (keypad) {
        if (key >= Qt::Key_0 && key <= Qt::Key_9)
            return 96 + (key - Qt::Key_0);
        for (const KeyPair &k : kKeypad)
            if (k.qt == key)
                return k.vk;
    }
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return 65 + (key - Qt::Key_A);
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return 48 + (key - Qt::Key_0);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return 112 + (key - Qt::Key_F1);
    for (const KeyPair &k : kKeys)
        if (k.qt == key)
            return k.vk;
    return -1;
}

int virtualKeyFor(const QKeyEvent &event)
{
#ifdef Q_OS_WIN
    // Windows hands us the very code the game was written for.
    if (event.nativeVirtualKey() > 0 && event.nativeVirtualKey() <= 0xFE)
        return static_cast<int>(event.nativeVirtualKey());
#elif !defined(Q_OS_MACOS)
    // X (and Wayland) hand over the key's place as an X key code and what
    // it types as an X key symbol. Windows names a letter key by its letter
    // on a Latin layout, and by its place on any other, so a Russian or a
    // Greek layout still steers with the keys where W, A, S and D are.
    const bool keypad = event.modifiers().testFlag(Qt::KeypadModifier);
    if (event.nativeScanCode() != 0 && !keypad) {
        if (const int letter = latinLetterFor(event.nativeVirtualKey()); letter >= 0)
            return letter;
        if (const int place = usPlaceFor(event.nativeScanCode()); place >= 0)
            return place;
    }
#endif
    return virtualKeyFor(event.key(), event.modifiers().testFlag(Qt::KeypadModifier));
}

bool keptForMenus(int code) { return code == 18 || code == 121; }

bool playableKeys(const PlayerKeys &keys)
{
    std::vector<int> seen;
    for (const auto &player : keys)
        for (int key : player) {
            if (key <= 0 || key >= kVirtualKeyCount || keptForMenus(key) ||
                std::find(seen.begin(), seen.end(), key) != seen.end())
                return false;
            seen.push_back(key);
        }
    return true;
}

KeyBindings::KeyBindings(const PlayerKeys &keys) : keys_(playableKeys(keys) ? keys : kMatchKeys)
{
    for (int c = 0; c < kVirtualKeyCount; ++c)
        translation_[std::size_t(c)] = c;
    std::vector<int> given, freed;
    for (const auto &player : keys_)
        for (int key : player)
            given.push_back(key);
    for (std::size_t b = 0; b < keys_.size(); ++b)
        for (std::size_t d = 0; d < keys_[b].size(); ++d) {
            const int key = keys_[b][d], code = kMatchKeys[b][d];
            translation_[std::size_t(key)] = code;
            if (std::find(given.begin(), given.end(), code) == given.end())
                freed.push_back(code);
        }
    // A match code whose own key no one plays with takes the code of a
    // newly given key, which no key sends any more and which pushes nothing.
    std::vector<int> spare;
    for (int key : given)
        if (std::find(std::begin(kMatchKeys[0]), std::end(kMatchKeys[0]), key) == std::end(kMatchKeys[0]) &&
            std::find(std::begin(kMatchKeys[1]), std::end(kMatchKeys[1]), key) == std::end(kMatchKeys[1]))
            spare.push_back(key);
    for (std::size_t n = 0; n < freed.size() && n < spare.size(); ++n)
        translation_[std::size_t(freed[n])] = spare[n];
}

int KeyBindings::matchCodeFor(int virtualKey) const
{
    if (virtualKey < 0 || virtualKey >= kVirtualKeyCount)
        return virtualKey;
    return translation_[std::size_t(virtualKey)];
}

namespace {

struct NamedKey {
    int qt;
    bool keypad;
};

// Every key that has a code, the first of each code being its name.
std::vector<NamedKey> namedKeys()
{
    std::vector<NamedKey> keys;
    for (int k = Qt::Key_A; k <= Qt::Key_Z; ++k)
        keys.push_back({k, false});
    for (int k = Qt::Key_0; k <= Qt::Key_9; ++k)
        keys.push_back({k, false});
    for (int k = Qt::Key_F1; k <= Qt::Key_F24; ++k)
        keys.push_back({k, false});
    for (const KeyPair &k : kKeys)
        keys.push_back({k.qt, false});
    for (int k = Qt::Key_0; k <= Qt::Key_9; ++k)
        keys.push_back({k, true});
    for (const KeyPair &k : kKeypad)
        keys.push_back({k.qt, true});
    return keys;
}

QString nameOf(const NamedKey &key)
{
    // Modifier keys alone have no text of their own in a key sequence.
    switch (key.qt) {
    case Qt::Key_Shift: return QStringLiteral("Shift");
    case Qt::Key_Control: return QStringLiteral("Ctrl");
    case Qt::Key_Alt: return QStringLiteral("Alt");
    case Qt::Key_Meta: return QStringLiteral("Meta");
    default: break;
    }
    const QKeyCombination combination(key.keypad ? Qt::KeypadModifier : Qt::NoModifier, Qt::Key(key.qt));
    return QKeySequence(combination).toString(QKeySequence::PortableText);
}

} // namespace

QString keyName(int virtualKey)
{
    for (const NamedKey &key : namedKeys())
        if (virtualKeyFor(key.qt, key.keypad) == virtualKey)
            return nameOf(key);
    return {};
}

QString shownKeyName(int virtualKey)
{
    // The names a translation may give otherwise; any other stays as named.
    static const char *const kTranslatable[] = {
        QT_TRANSLATE_NOOP("KeyNames", "Up"),    QT_TRANSLATE_NOOP("KeyNames", "Down"),
        QT_TRANSLATE_NOOP("KeyNames", "Left"),  QT_TRANSLATE_NOOP("KeyNames", "Right"),
        QT_TRANSLATE_NOOP("KeyNames", "Space"),
    };
    const QString name = keyName(virtualKey);
    for (const char *text : kTranslatable)
        if (name == QLatin1String(text))
            return QCoreApplication::translate("KeyNames", text);
    return name;
}

int keyFromName(const QString &name)
{
    if (name.isEmpty())
        return -1;
    for (const NamedKey &key : namedKeys())
        if (nameOf(key).compare(name, Qt::CaseInsensitive) == 0)
            return virtualKeyFor(key.qt, key.keypad);
    return -1;
}

QString directionName(int direction)
{
    static const char *const kNames[kDirectionCount] = {"up", "down", "left", "right"};
    return QString::fromLatin1(kNames[direction]);
}

} // namespace poyonpa
