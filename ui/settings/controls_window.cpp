/*
 * A window in which the players choose their direction keys, pads, pause key, zoom and language.
 * It edits `controls_`, a copy of what was read, while `started_` keeps the values the window
 * opened with. A click on a key button sets the asking state (askingBody_, askingDirection_), and
 * an application-wide event filter feeds every key press in this window to keyPressed, which
 * checks the key with refusal() before assigning it. showControls redraws every choice from a
 * Controls, and showHeld marks the buttons whose keys are held and the one being asked for. OK
 * rereads the file and writes a merge of disk, start and window; if the write fails, the window
 * stays open.
 */
#include "ui/settings/controls_window.h"

#include "game_info.h"
#include "ui/common/app_identity.h"
#include "ui/common/game_texts.h"
#include "ui/common/window_flags.h"
#include "ui/settings/zoom.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace poyonpa {

namespace {

// Marked for translation only; tr() translates them where they are shown.
const char *const kPlayerNames[2] = {QT_TRANSLATE_NOOP("poyonpa::ControlsWindow", "Player 1 (red)"),
                                     QT_TRANSLATE_NOOP("poyonpa::ControlsWindow", "Player 2 (blue)")};
const char *const kDirectionNames[kDirectionCount] = {
    QT_TRANSLATE_NOOP("poyonpa::ControlsWindow", "up"), QT_TRANSLATE_NOOP("poyonpa::ControlsWindow", "down"),
    QT_TRANSLATE_NOOP("poyonpa::ControlsWindow", "left"), QT_TRANSLATE_NOOP("poyonpa::ControlsWindow", "right")};

// Bodies count from 0, players from 1: body 0 is "player 1".
QString playerName(int body) { return ControlsWindow::tr("player %1").arg(body + 1); }
QString shownDirection(int direction) { return ControlsWindow::tr(kDirectionNames[direction]); }

// The pause slot ignores `direction` and means pauseKey, so keyPressed reads and assigns any slot
// through this one reference.
int &keyOf(Controls &controls, int body, int direction)
{
    return body == ControlsWindow::kPauseSlot ? controls.pauseKey
                                              : controls.keys[std::size_t(body)][std::size_t(direction)];
}

// Lines a message may take: room kept for them, so that nothing below moves.
constexpr int kMessageLines = 3;

} // namespace

ControlsWindow::ControlsWindow(const QString &path, const Controls &controls, const QStringList &problems,
                               QWidget *parent)
    : QWidget(parent, fixedSizeWindowFlags(Qt::Window)), path_(path), started_(controls), controls_(controls)
{
    setWindowTitle(tr("%1 Controls").arg(gameTitle()));
    auto *top = new QVBoxLayout(this);
    top->setSizeConstraint(QLayout::SetFixedSize);

    // The box exists only when reading found problems; otherwise problems_ stays unset.
    if (!problems.isEmpty()) {
        // The lines name the file each; the window names it once.
        const QString prefix = QDir::toNativeSeparators(path) + QStringLiteral(": ");
        QStringList lines;
        for (const QString &problem : problems)
            lines << QStringLiteral("• ") + (problem.startsWith(prefix) ? problem.mid(prefix.size()) : problem);
        auto *box = new QGroupBox(tr("Problems in the settings file (what is shown is used instead)"), this);
        auto *boxLayout = new QVBoxLayout(box);
        problems_ = new QLabel(QDir::toNativeSeparators(path) + QLatin1Char('\n') + lines.join(QLatin1Char('\n')), box);
        problems_->setWordWrap(true);
        problems_->setTextInteractionFlags(Qt::TextSelectableByMouse);
        boxLayout->addWidget(problems_);
        top->addWidget(box);
    }

    auto *players = new QHBoxLayout;
    for (int body = 0; body < 2; ++body) {
        auto *box = new QGroupBox(tr(kPlayerNames[body]), this);
        auto *grid = new QGridLayout(box);
        for (int d = 0; d < kDirectionCount; ++d) {
            QString caption = shownDirection(d);
            caption[0] = caption[0].toUpper();
            grid->addWidget(new QLabel(caption, box), d, 0);
            auto *button = new QPushButton(box);
            // The object name joins the player's number and the direction's name.
            button->setObjectName(QStringLiteral("p%1%2").arg(body + 1).arg(directionName(d)));
            // No button takes the focus, so a key pressed while choosing never activates one.
            button->setFocusPolicy(Qt::NoFocus);
            button->setCheckable(true); // shown pressed while its key is held
            connect(button, &QPushButton::clicked, this, [this, body, d] { askForKey(body, d); });
            grid->addWidget(button, d, 1);
            keyButtons_[std::size_t(body)][std::size_t(d)] = button;
        }
        grid->addWidget(new QLabel(tr("Pad"), box), kDirectionCount, 0);
        auto *pad = new QComboBox(box);
        pad->addItem(tr("First pad"), 0);
        pad->addItem(tr("Second pad"), 1);
        pad->addItem(tr("No pad"), kNoPad);
        pad->setFocusPolicy(Qt::NoFocus);
        // activated comes only from the player's choice, not from showControls' setCurrentIndex,
        // so redrawing cannot loop back here. If player 1 holds pad 0 and player 2 pad 1, and
        // player 1 chooses pad 1, player 2 gets pad 0; choosing no pad never moves the other
        // player.
        connect(pad, &QComboBox::activated, this, [this, body](int index) {
            // A pad plays one player: the other one takes the pad this one had.
            const int chosen = pads_[std::size_t(body)]->itemData(index).toInt();
            int &other = controls_.pad[std::size_t(1 - body)];
            if (chosen != kNoPad && other == chosen)
                other = controls_.pad[std::size_t(body)];
            controls_.pad[std::size_t(body)] = chosen;
            showControls(controls_);
        });
        grid->addWidget(pad, kDirectionCount, 1);
        pads_[std::size_t(body)] = pad;
        players->addWidget(box);
    }
    top->addLayout(players);

    // The pause key, Pause unless chosen: a keyboard without one can still
    // pause.
    auto *pauseRow = new QHBoxLayout;
    pauseRow->addWidget(new QLabel(tr("Pause and resume the game"), this));
    pauseButton_ = new QPushButton(this);
    pauseButton_->setObjectName(QStringLiteral("pause"));
    pauseButton_->setFocusPolicy(Qt::NoFocus);
    pauseButton_->setCheckable(true);
    connect(pauseButton_, &QPushButton::clicked, this, [this] { askForKey(kPauseSlot, 0); });
    pauseRow->addWidget(pauseButton_);
    pauseRow->addStretch();
    top->addLayout(pauseRow);

    message_ = new QLabel(tr("Click a key's button, then press the key for it."), this);
    message_->setWordWrap(true);
    message_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // However long a message, the window keeps its size and its buttons
    // their place.
    message_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // Exactly three lines of the window's font, however much text a message holds.
    message_->setFixedHeight(message_->fontMetrics().lineSpacing() * kMessageLines);
    top->addWidget(message_);

    auto *test = new QGroupBox(tr("Key test: keys the keyboard reports as held"), this);
    auto *testLayout = new QVBoxLayout(test);
    keyTest_ = new QLabel(test);
    keyTest_->setMinimumWidth(360);
    testLayout->addWidget(keyTest_);
    top->addWidget(test);

    auto *zoomBox = new QGroupBox(tr("Zoom (from the game's next start)"), this);
    auto *zoomLayout = new QHBoxLayout(zoomBox);
    // The button ids are the zoom values themselves, 1 to kMaxZoom, so idClicked hands the zoom
    // straight to controls_.
    zoom_ = new QButtonGroup(this);
    for (int z = 1; z <= kMaxZoom; ++z) {
        auto *choice = new QRadioButton(QStringLiteral("%1×").arg(z), zoomBox);
        choice->setFocusPolicy(Qt::NoFocus);
        zoom_->addButton(choice, z);
        zoomLayout->addWidget(choice);
    }
    connect(zoom_, &QButtonGroup::idClicked, this, [this](int z) { controls_.zoom = z; });
    top->addWidget(zoomBox);

    // Each language by its own name, as a player who cannot read the
    // other one looks for it.
    auto *languageBox = new QGroupBox(tr("Language (from the game's next start)"), this);
    auto *languageLayout = new QHBoxLayout(languageBox);
    // The ids are the Language values, so idClicked maps back with Language(id) and showControls
    // finds a button by int(language).
    language_ = new QButtonGroup(this);
    const std::pair<Language, QString> languages[] = {{Language::System, tr("As written")},
                                                      {Language::Japanese, QStringLiteral("日本語")},
                                                      {Language::English, QStringLiteral("English")}};
    for (const auto &[language, name] : languages) {
        auto *choice = new QRadioButton(name, languageBox);
        choice->setObjectName(QStringLiteral("language_") + languageName(language));
        choice->setFocusPolicy(Qt::NoFocus);
        language_->addButton(choice, int(language));
        languageLayout->addWidget(choice);
    }
    language_->button(int(Language::System))
        ->setToolTip(tr("The game's windows in Japanese, as the game was written; "
                        "this window and the messages in the system's language."));
    connect(language_, &QButtonGroup::idClicked, this, [this](int id) { controls_.language = Language(id); });
    top->addWidget(languageBox);

    auto *buttons = new QHBoxLayout;
    defaults_ = new QPushButton(tr("Defaults"), this);
    ok_ = new QPushButton(tr("OK"), this);
    cancel_ = new QPushButton(tr("Cancel"), this);
    for (QPushButton *b : {defaults_, ok_, cancel_})
        b->setFocusPolicy(Qt::NoFocus);
    ok_->setDefault(true); // Enter, while no key is asked for
    buttons->addWidget(defaults_);
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    top->addLayout(buttons);
    // Every choice goes back to Controls{}, zoom and language included; started_ is unchanged, so
    // OK still writes only what differs from the start.
    connect(defaults_, &QPushButton::clicked, this, [this] { showControls(controls_ = Controls{}); });
    connect(ok_, &QPushButton::clicked, this, &ControlsWindow::accept);
    // Cancel closes without writing; whatever was chosen is dropped.
    connect(cancel_, &QPushButton::clicked, this, &QWidget::close);

    showControls(controls_);
    // The size is fixed before a native window exists, as for the game's own.
    layout()->activate();
    // Every key typed here is the key test's or the next key to assign:
    // none moves the focus or presses a button.
    qApp->installEventFilter(this);
}

ControlsWindow::~ControlsWindow() { qApp->removeEventFilter(this); }

QPushButton *ControlsWindow::keyButton(int body, int direction) const
{
    return body == kPauseSlot ? pauseButton_ : keyButtons_[std::size_t(body)][std::size_t(direction)];
}

QComboBox *ControlsWindow::padChoice(int body) const { return pads_[std::size_t(body)]; }

// Checks run in a fixed order, and the first that fails gives the message: a key with no shown
// name, a menu key, the pause key (unless the pause key itself is being chosen), then any other
// slot holding the key. The slot's own current key is allowed again. For the pause slot no
// direction slot is skipped, so the pause key can match none of them. Empty means accepted.
QString ControlsWindow::refusal(const Controls &controls, int body, int direction, int key)
{
    if (shownKeyName(key).isEmpty())
        return tr("This key cannot be given to a player.");
    if (keptForMenus(key))
        return tr("%1 is kept for the game's menus.").arg(shownKeyName(key));
    if (body != kPauseSlot && key == controls.pauseKey)
        return tr("%1 pauses the game.").arg(shownKeyName(key));
    for (int b = 0; b < 2; ++b)
        for (int d = 0; d < kDirectionCount; ++d)
            if ((b != body || d != direction) && controls.keys[std::size_t(b)][std::size_t(d)] == key)
                return tr("%1 is already %2's %3 key.").arg(shownKeyName(key), playerName(b), shownDirection(d));
    return {};
}

// Only the buttons above `largest` are disabled and relabelled; controls_.zoom keeps its value.
// With largest at kMaxZoom or above, nothing changes.
void ControlsWindow::limitZoom(int largest)
{
    largestZoom_ = largest;
    for (int z = largest + 1; z <= kMaxZoom; ++z) {
        QAbstractButton *choice = zoom_->button(z);
        choice->setEnabled(false);
        choice->setText(tr("%1× (too big for this screen)").arg(z));
    }
    showControls(controls_);
}

// A second click replaces the first: only one slot is asked for at a time.
void ControlsWindow::askForKey(int body, int direction)
{
    askingBody_ = body;
    askingDirection_ = direction;
    if (body == kPauseSlot)
        message_->setText(
            tr("Press the key that pauses the game (Esc: keep %1).").arg(shownKeyName(controls_.pauseKey)));
    else
        message_->setText(tr("Press the key for %1's %2 (Esc: keep %3).")
                              .arg(playerName(body), shownDirection(direction),
                                   shownKeyName(controls_.keys[std::size_t(body)][std::size_t(direction)])));
    showHeld();
}

void ControlsWindow::keyPressed(int key)
{
    // The codes are compared with virtualKeyFor's, the same numbering as the controls' keys.
    constexpr int kEnter = 13, kEsc = 27;
    if (askingBody_ < 0) {
        // No key asked for: Esc and Enter are the buttons', as in a dialog.
        if (key == kEsc)
            close();
        else if (key == kEnter)
            accept();
        return;
    }
    const int body = askingBody_, direction = askingDirection_;
    // Esc always ends the asking, so it can never be given to a slot.
    if (key == kEsc) {
        askingBody_ = askingDirection_ = -1;
        message_->setText(tr("Nothing changed."));
        return;
    }
    const QString why = refusal(controls_, body, direction, key);
    // A refused key leaves the asking state as it was, so the next key is tried for the same slot.
    if (!why.isEmpty()) {
        message_->setText(why + QLatin1Char(' ') +
                          tr("Press another key (Esc: keep %1).").arg(shownKeyName(keyOf(controls_, body, direction))));
        return;
    }
    keyOf(controls_, body, direction) = key;
    askingBody_ = askingDirection_ = -1;
    message_->setText(
        body == kPauseSlot
            ? tr("%1 now pauses the game.").arg(shownKeyName(key))
            : tr("%1 is now %2's %3 key.").arg(shownKeyName(key), playerName(body), shownDirection(direction)));
    showControls(controls_);
}

void ControlsWindow::accept()
{
    // Another controls window may have written the file since this one read
    // it: only what the player changed here goes over it.
    QStringList ignored;
    // The problems were shown when the window opened; rereading only picks up what another window
    // may have saved since.
    const Controls onDisk = readControls(path_, &ignored);
    QString why;
    // mergeControls gets the disk's values, this window's start and its current choices; on
    // success the window closes, otherwise `why` holds the reason.
    if (writeControls(path_, mergeControls(onDisk, started_, controls_), &why)) {
        close();
        return;
    }
    auto *box = new QMessageBox(QMessageBox::Warning, windowTitle(),
                                tr("The controls could not be saved: %1.").arg(why), QMessageBox::Ok, this);
    box->setInformativeText(tr("Your choices are still in the window: press OK again once the file can be "
                               "written, or Cancel to leave it as it is."));
    // open() does not block: the box blocks only this window and deletes itself when closed,
    // leaving the choices in place.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->open();
}

void ControlsWindow::showControls(const Controls &controls)
{
    for (int b = 0; b < 2; ++b) {
        for (int d = 0; d < kDirectionCount; ++d)
            keyButton(b, d)->setText(shownKeyName(controls.keys[std::size_t(b)][std::size_t(d)]));
        // Pads are found by item data (0, 1 or kNoPad); a value matching none of them gives index
        // -1 and no selection.
        padChoice(b)->setCurrentIndex(padChoice(b)->findData(controls.pad[std::size_t(b)]));
    }
    pauseButton_->setText(shownKeyName(controls.pauseKey));
    // A zoom too big for this screen is kept, but the one the game will use
    // is shown.
    if (QAbstractButton *z = zoom_->button(std::min(controls.zoom, largestZoom_)))
        z->setChecked(true);
    language_->button(int(controls.language))->setChecked(true);
    showHeld();
}

void ControlsWindow::showHeld()
{
    QStringList names;
    // Keys with no shown name are listed by their code, so the key test still reports them.
    for (int key : held_)
        names << (shownKeyName(key).isEmpty() ? tr("(key %1)").arg(key) : shownKeyName(key));
    keyTest_->setText(names.isEmpty() ? tr("(none)") : names.join(QStringLiteral(" + ")));
    for (int b = 0; b < 2; ++b)
        for (int d = 0; d < kDirectionCount; ++d)
            keyButton(b, d)->setChecked(held_.count(controls_.keys[std::size_t(b)][std::size_t(d)]) != 0 ||
                                        (b == askingBody_ && d == askingDirection_));
    pauseButton_->setChecked(held_.count(controls_.pauseKey) != 0 || askingBody_ == kPauseSlot);
}

bool ControlsWindow::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // Events other than key presses and releases go on unchanged.
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return QWidget::eventFilter(watched, event);
    auto *widget = qobject_cast<QWidget *>(watched);
    // Keys for other windows pass untouched; those for this window's widgets are always swallowed
    // below.
    if (!widget || widget->window() != this)
        return QWidget::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    // Auto-repeat is swallowed so that holding a key neither assigns it again nor floods the key
    // test.
    if (key->isAutoRepeat())
        return true;
    // A key with no code is swallowed too, so it can still press no button.
    const int code = virtualKeyFor(*key);
    if (code >= 0) {
        if (type == QEvent::KeyPress) {
            // The key is marked held before keyPressed, so the redraw shows it at once.
            held_.insert(code);
            keyPressed(code);
        } else {
            held_.erase(code);
        }
        showHeld();
    }
    return true;
}

void ControlsWindow::changeEvent(QEvent *event)
{
    // Keys let go elsewhere never say so here.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow()) {
        held_.clear();
        showHeld();
    }
    QWidget::changeEvent(event);
}

std::unique_ptr<ControlsWindow> openControlsWindow(const QString &path, int largestZoom)
{
    configureApplication();
    QStringList problems;
    const Controls controls = readControls(path, &problems);
    // The prefix matches the one the window strips, so this line shows like the others;
    // largestZoom is the zoom the game will use.
    if (controls.zoom > largestZoom)
        problems << QDir::toNativeSeparators(path) + QStringLiteral(": ") +
                        ControlsWindow::tr("window/zoom=%1 does not fit this screen; the game uses %2×")
                            .arg(controls.zoom)
                            .arg(largestZoom);
    auto window = std::make_unique<ControlsWindow>(path, controls, problems);
    // Must follow construction: limitZoom looks up the zoom buttons the constructor made, then
    // redraws.
    window->limitZoom(largestZoom);
    return window;
}

int runControlsWindow()
{
    configureApplication();
    // The zoom on offer is the largest whose window fits the screen's available size, up to
    // kMaxZoom.
    const ZoomRoom room = measureZoomRoom();
    const std::unique_ptr<ControlsWindow> window =
        openControlsWindow(controlsPath(), fittingZoom(kMaxZoom, room.window, room.available.size()));
    window->show();
    return QApplication::exec();
}

} // namespace poyonpa
