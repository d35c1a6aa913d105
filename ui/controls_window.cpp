/*
 * Runs the controls editor as a window of its own. It holds a working copy of the Controls, edits
 * it through the key buttons, pad choices and zoom radio buttons, and writes it to path_ only when
 * OK is pressed. Key events for the window pass through an application-wide event filter. The
 * filter feeds held_ for the key test and, while a key button is waiting, hands each press to
 * keyPressed, which checks it with refusal before storing it. showControls redraws every control
 * from a Controls value, and showHeld works out which key buttons look pressed.
 */
#include "controls_window.h"

#include "game_info.h"
#include "window_flags.h"
#include "zoom.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace poyonpa {

namespace {

// Group box captions, indexed by body; the messages use playerName's lower-case form instead.
const char *const kPlayerNames[2] = {"Player 1 (red)", "Player 2 (blue)"};

// Body 0 and 1 become "player 1" and "player 2" in the messages.
QString playerName(int body) { return QStringLiteral("player %1").arg(body + 1); }

} // namespace

ControlsWindow::ControlsWindow(const QString &path, const Controls &controls, QWidget *parent)
    : QWidget(parent, fixedSizeWindowFlags(Qt::Window)), path_(path), controls_(controls)
{
    setWindowTitle(QString::fromUtf8(kGameTitle) + QStringLiteral(" Controls"));
    auto *top = new QVBoxLayout(this);
    // The window takes the layout's size and cannot be resized, which matches the fixed-size
    // frame.
    top->setSizeConstraint(QLayout::SetFixedSize);

    auto *players = new QHBoxLayout;
    for (int body = 0; body < 2; ++body) {
        auto *box = new QGroupBox(QString::fromLatin1(kPlayerNames[body]), this);
        auto *grid = new QGridLayout(box);
        for (int d = 0; d < kDirectionCount; ++d) {
            QString caption = directionName(d);
            // Only the row caption's first character is raised; the object name below uses the
            // name as directionName gives it.
            caption[0] = caption[0].toUpper();
            grid->addWidget(new QLabel(caption, box), d, 0);
            auto *button = new QPushButton(box);
            // Object names are "p", then the player number counting from 1, then the direction
            // name, so each button can be found by name.
            button->setObjectName(QStringLiteral("p%1%2").arg(body + 1).arg(directionName(d)));
            // No control here takes focus, so every key reaches the event filter as a key to test
            // or assign instead of moving the focus.
            button->setFocusPolicy(Qt::NoFocus);
            button->setCheckable(true); // shown pressed while its key is held
            // A click only starts the wait for a key; the checked state that the click toggles is
            // set again by showHeld.
            connect(button, &QPushButton::clicked, this, [this, body, d] { askForKey(body, d); });
            grid->addWidget(button, d, 1);
            keyButtons_[std::size_t(body)][std::size_t(d)] = button;
        }
        grid->addWidget(new QLabel(QStringLiteral("Pad"), box), kDirectionCount, 0);
        auto *pad = new QComboBox(box);
        pad->addItem(QStringLiteral("First pad"), 0);
        pad->addItem(QStringLiteral("Second pad"), 1);
        pad->addItem(QStringLiteral("No pad"), kNoPad);
        pad->setFocusPolicy(Qt::NoFocus);
        // Each item carries its pad number as data, with kNoPad for none; activated fires on the
        // user's choice, not on the setCurrentIndex calls in showControls.
        connect(pad, &QComboBox::activated, this, [this, body](int index) {
            // A pad plays one player: the other one takes the pad this one had.
            const int chosen = pads_[std::size_t(body)]->itemData(index).toInt();
            int &other = controls_.pad[std::size_t(1 - body)];
            // Example: player 1 has pad 0 and player 2 has pad 1; player 1 picks pad 1, so player
            // 2 gets pad 0. Choosing no pad never takes a pad from the other player.
            if (chosen != kNoPad && other == chosen)
                other = controls_.pad[std::size_t(body)];
            controls_.pad[std::size_t(body)] = chosen;
            // Both combo boxes are redrawn, since the other player's pad may have changed too.
            showControls(controls_);
        });
        grid->addWidget(pad, kDirectionCount, 1);
        pads_[std::size_t(body)] = pad;
        players->addWidget(box);
    }
    top->addLayout(players);

    message_ = new QLabel(QStringLiteral("Click a key's button, then press the key for it."), this);
    message_->setWordWrap(true);
    top->addWidget(message_);

    auto *test = new QGroupBox(QStringLiteral("Key test: keys the keyboard reports as held"), this);
    auto *testLayout = new QVBoxLayout(test);
    keyTest_ = new QLabel(test);
    keyTest_->setMinimumWidth(360);
    testLayout->addWidget(keyTest_);
    top->addWidget(test);

    auto *zoomBox = new QGroupBox(QStringLiteral("Zoom (from the game's next start)"), this);
    auto *zoomLayout = new QHBoxLayout(zoomBox);
    zoom_ = new QButtonGroup(this);
    // Button ids are the zoom factors 1 to kMaxZoom, so showControls and limitZoom find a factor's
    // button with button(z).
    for (int z = 1; z <= kMaxZoom; ++z) {
        auto *choice = new QRadioButton(QStringLiteral("%1×").arg(z), zoomBox);
        choice->setFocusPolicy(Qt::NoFocus);
        zoom_->addButton(choice, z);
        zoomLayout->addWidget(choice);
    }
    // Only the working copy changes; the choice reaches the game through the file written on OK.
    connect(zoom_, &QButtonGroup::idClicked, this, [this](int z) { controls_.zoom = z; });
    top->addWidget(zoomBox);

    auto *buttons = new QHBoxLayout;
    defaults_ = new QPushButton(QStringLiteral("Defaults"), this);
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    for (QPushButton *b : {defaults_, ok_, cancel_})
        b->setFocusPolicy(Qt::NoFocus);
    buttons->addWidget(defaults_);
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    top->addLayout(buttons);
    // Resets the working copy, zoom included, and shows it; nothing is written until OK.
    connect(defaults_, &QPushButton::clicked, this, [this] { showControls(controls_ = Controls{}); });
    connect(ok_, &QPushButton::clicked, this, &ControlsWindow::accept);
    // Cancel closes the window without writing, so every change made here is lost.
    connect(cancel_, &QPushButton::clicked, this, &QWidget::close);

    showControls(controls_);
    // The size is fixed before a native window exists, as for the game's own.
    layout()->activate();
    // Every key typed here is the key test's or the next key to assign:
    // none moves the focus or presses a button.
    qApp->installEventFilter(this);
}

// The filter was installed on the application, which outlives this window, so it is taken off
// here.
ControlsWindow::~ControlsWindow() { qApp->removeEventFilter(this); }

QPushButton *ControlsWindow::keyButton(int body, int direction) const
{
    return keyButtons_[std::size_t(body)][std::size_t(direction)];
}

QComboBox *ControlsWindow::padChoice(int body) const { return pads_[std::size_t(body)]; }

// The checks run in order: a key with no name, then a key kept for the menus, then a key that any
// other slot of either player already has. The slot being set is skipped, so giving a slot the key
// it already has is accepted.
QString ControlsWindow::refusal(const Controls &controls, int body, int direction, int key)
{
    if (keyName(key).isEmpty())
        return QStringLiteral("This key cannot be given to a player.");
    if (keptForMenus(key))
        return QStringLiteral("%1 is kept for the game's menus.").arg(keyName(key));
    for (int b = 0; b < 2; ++b)
        for (int d = 0; d < kDirectionCount; ++d)
            if ((b != body || d != direction) && controls.keys[std::size_t(b)][std::size_t(d)] == key)
                return QStringLiteral("%1 is already %2's %3 key.").arg(keyName(key), playerName(b), directionName(d));
    return {};
}

void ControlsWindow::limitZoom(int largest)
{
    // Only the factors above largest are disabled, and their buttons stay in the group; a largest
    // of kMaxZoom or more changes nothing.
    for (int z = largest + 1; z <= kMaxZoom; ++z) {
        QAbstractButton *choice = zoom_->button(z);
        choice->setEnabled(false);
        choice->setText(tr("%1× (too big for this screen)").arg(z));
    }
}

void ControlsWindow::askForKey(int body, int direction)
{
    // A body of -1 means no slot is waiting; the two values are cleared together whenever the wait
    // ends.
    askingBody_ = body;
    askingDirection_ = direction;
    message_->setText(QStringLiteral("Press the key for %1's %2 (Esc: keep %3).")
                          .arg(playerName(body), directionName(direction),
                               keyName(controls_.keys[std::size_t(body)][std::size_t(direction)])));
    // Shows the waiting slot's button as pressed.
    showHeld();
}

void ControlsWindow::keyPressed(int key)
{
    // Outside a wait, key presses only feed the key test.
    if (askingBody_ < 0)
        return;
    const int body = askingBody_, direction = askingDirection_;
    // 27 is the Esc that the prompt offers: it ends the wait and leaves the slot's key as it was.
    if (key == 27) {
        askingBody_ = askingDirection_ = -1;
        message_->setText(QStringLiteral("Nothing changed."));
        return;
    }
    const QString why = refusal(controls_, body, direction, key);
    // A refused key keeps the wait open, so the next press is tried for the same slot.
    if (!why.isEmpty()) {
        message_->setText(why + QStringLiteral(" Press another key (Esc: keep %1).")
                                    .arg(keyName(controls_.keys[std::size_t(body)][std::size_t(direction)])));
        return;
    }
    controls_.keys[std::size_t(body)][std::size_t(direction)] = key;
    askingBody_ = askingDirection_ = -1;
    message_->setText(
        QStringLiteral("%1 is now %2's %3 key.").arg(keyName(key), playerName(body), directionName(direction)));
    showControls(controls_);
}

void ControlsWindow::accept()
{
    // Writes the working copy to the path given at construction, then closes the window.
    writeControls(path_, controls_);
    close();
}

void ControlsWindow::showControls(const Controls &controls)
{
    for (int b = 0; b < 2; ++b) {
        for (int d = 0; d < kDirectionCount; ++d)
            keyButton(b, d)->setText(keyName(controls.keys[std::size_t(b)][std::size_t(d)]));
        // findData maps the stored pad number back to the index of its item.
        padChoice(b)->setCurrentIndex(padChoice(b)->findData(controls.pad[std::size_t(b)]));
    }
    // A zoom that has no button, outside 1 to kMaxZoom, leaves the check where it was.
    if (QAbstractButton *z = zoom_->button(controls.zoom))
        z->setChecked(true);
    showHeld();
}

void ControlsWindow::showHeld()
{
    QStringList names;
    for (int key : held_)
        names << (keyName(key).isEmpty() ? QStringLiteral("(key %1)").arg(key) : keyName(key));
    keyTest_->setText(names.isEmpty() ? QStringLiteral("(none)") : names.join(QStringLiteral(" + ")));
    for (int b = 0; b < 2; ++b)
        for (int d = 0; d < kDirectionCount; ++d)
            keyButton(b, d)->setChecked(held_.count(controls_.keys[std::size_t(b)][std::size_t(d)]) != 0 ||
                                        (b == askingBody_ && d == askingDirection_));
}

bool ControlsWindow::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // The filter sees the events of every object in the application; only key events are looked
    // at.
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return QWidget::eventFilter(watched, event);
    auto *widget = qobject_cast<QWidget *>(watched);
    // Key events aimed at other windows pass through untouched.
    if (!widget || widget->window() != this)
        return QWidget::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    // Auto-repeats are swallowed, so a held key counts as one press and is not assigned a second
    // time.
    if (key->isAutoRepeat())
        return true;
    const int code = virtualKeyFor(*key);
    // Keys that virtualKeyFor gives a negative code are swallowed too, but they change nothing.
    if (code >= 0) {
        if (type == QEvent::KeyPress) {
            held_.insert(code);
            keyPressed(code);
        } else {
            held_.erase(code);
        }
        showHeld();
    }
    // Every key event for this window is used up here, so no widget in it acts on that event.
    return true;
}

void ControlsWindow::changeEvent(QEvent *event)
{
    // Keys let go elsewhere never say so here.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow()) {
        // Without this, a key released in another window would stay listed as held.
        held_.clear();
        showHeld();
    }
    QWidget::changeEvent(event);
}

int runControlsWindow(const Controls &controls)
{
    QApplication::setApplicationName(QStringLiteral("poyonpa"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icon/poyonpa.xpm")));
    // This is measured before the window exists; limitZoom then receives the largest factor that
    // fittingZoom allows for the measured window and the available area.
    const ZoomRoom room = measureZoomRoom();
    ControlsWindow window(controlsPath(), controls);
    window.limitZoom(fittingZoom(kMaxZoom, room.window, room.available.size()));
    window.show();
    // Runs the event loop, while the window lives in this stack frame.
    return QApplication::exec();
}

} // namespace poyonpa
