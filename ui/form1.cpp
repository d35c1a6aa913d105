#include "form1.h"

#include "centring.h"
#include "face_slot.h"
#include "fonts.h"
#include "form2.h"
#include "form3.h"
#include "form4.h"
#include "keymap.h"
#include "match/layout.h"
#include "menu_bar_style.h"
#include "picture_box.h"
#include "pixel_rounding.h"
#include "trace.h"
#include "vform.h"
#include "window_flags.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>

#include <algorithm>
#include <cmath>

namespace poyonpa {

namespace {

// A side window opens once: asked again, the open one comes to the front.
void bringForward(QWidget *window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

QRect toQRect(const BoxPlace &place) { return QRect(place.left, place.top, place.width, place.height); }

QString pictureResource(Picture picture)
{
    const std::string_view name = pictureName(picture);
    return QStringLiteral(":/faces/%1.xpm").arg(QLatin1String(name.data(), qsizetype(name.size())));
}

} // namespace

Form1::Form1()
{
    setWindowTitle(QStringLiteral("ぽよんぱ’９９"));
    setWindowFlags(fixedSizeWindowFlags(Qt::Window));
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    buildControls();
    buildMenus();
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // Fix the size now, before a native window exists, so that the platform
    // is told once when the window is created instead of being asked to
    // change it afterwards (which some platforms only warn about).
    layout()->activate();
    // Key preview: every key typed while this window is active comes here first.
    qApp->installEventFilter(this);
}

Form1::~Form1()
{
    qApp->removeEventFilter(this);
    // The side windows go with the main window.
    for (QWidget *w : std::initializer_list<QWidget *>{form2_, form3_, form4_, vform_})
        delete w;
}

void Form1::buildControls()
{
    auto *client = new QWidget(this);
    client->setFixedSize(kClientWidth, kClientHeight);
    client->setFocusPolicy(Qt::StrongFocus);
    client->setAttribute(Qt::WA_InputMethodEnabled, false);
    setCentralWidget(client);

    picture1_ = new PictureBox(toQRect(kArenaPlace), Qt::black, client);
    const QColor face = palette().color(QPalette::Button);
    for (std::size_t b = 0; b < picture2_.size(); ++b)
        picture2_[b] = new PictureBox(toQRect(kPowerBarPlaces[b]), face, client);

    // Each picture is read once, however many slots start with it.
    std::array<QPixmap, kPictureCount> pictures;
    for (std::size_t p = 0; p < pictures.size(); ++p)
        pictures[p] = FaceSlot::loadPicture(pictureResource(static_cast<Picture>(p)));

    for (std::size_t s = 0; s < kSlotPlaces.size(); ++s) {
        const SlotPlace &place = kSlotPlaces[s];
        QWidget *parent = place.inArena ? picture1_->canvas() : client;
        auto *slot = new FaceSlot(static_cast<int>(s), pictures[static_cast<std::size_t>(place.picture)], parent);
        slot->move(place.left, place.top);
        if (place.inArena)
            slot->setStretch(true);
        slot->setVisible(place.shown);
        connect(slot, &FaceSlot::doubleClicked, this, &Form1::Image1_DblClick);
        image1_[s] = slot;
    }

    label1_ = new QLabel(QStringLiteral("の勝ち！"), picture1_->canvas());
    label1_->setGeometry(216, 104, 433, 129);
    label1_->setFont(fonts::msPGothic(72));
    label1_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette bannerPalette = label1_->palette();
    bannerPalette.setColor(QPalette::WindowText, Qt::white);
    label1_->setPalette(bannerPalette);
    // Without its own role the label takes the window's Button role and
    // writes in the button-text colour.
    label1_->setForegroundRole(QPalette::WindowText);
    label1_->setAttribute(Qt::WA_TranslucentBackground);
    label1_->hide();
}

void Form1::buildMenus()
{
    struct Item {
        const char *name;
        QString caption;
        void (Form1::*slot)();
    };
    auto *style = new MenuBarStyle(QApplication::style()->name());
    style->setParent(menuBar());
    menuBar()->setStyle(style);
    auto addMenu = [this](const QString &title, std::initializer_list<Item> items) {
        QMenu *menu = menuBar()->addMenu(title);
        // A menu takes the keyboard: what is held now is released for the match.
        connect(menu, &QMenu::aboutToShow, this, &Form1::releaseHeldKeys);
        for (const Item &item : items) {
            QAction *action = menu->addAction(item.caption);
            action->setObjectName(QString::fromLatin1(item.name));
            connect(action, &QAction::triggered, this, item.slot);
        }
    };
    addMenu(QStringLiteral("ゲーム(&F)"), {{"restart", QStringLiteral("再スタート(&S)"), &Form1::restart_Click},
                                           {"owari", QStringLiteral("終了(&X)"), &Form1::owari_Click}});
    addMenu(QStringLiteral("プレーヤー(&P)"),
            {{"vscp", QStringLiteral("１人用（対コンピュータ）(&C)"), &Form1::vscp_Click},
             {"vsman", QStringLiteral("２人用(&M)"), &Form1::vsman_Click},
             {"tuyosa", QStringLiteral("コンピュータレベル設定"), &Form1::tuyosa_Click}});
    addMenu(QStringLiteral("ヘルプ(&H)"), {{"version", QStringLiteral("バージョン情報(&V)"), &Form1::version_Click},
                                           {"rule", QStringLiteral("ルール(&R)"), &Form1::rule_Click}});
}

Form3 *Form1::splash() const { return form3_; }
Form4 *Form1::levelDialog() const { return form4_; }
Form2 *Form1::rulesWindow() const { return form2_; }
vform *Form1::aboutBox() const { return vform_; }

QAction *Form1::action(const char *name) const
{
    return menuBar()->findChild<QAction *>(QString::fromLatin1(name));
}

void Form1::Form_Load(Form3 *shownSplash)
{
    hide();
    form3_ = shownSplash ? shownSplash : new Form3();
    connect(form3_, &Form3::timeUp, this, &Form1::showCentred);
    if (!shownSplash)
        poyonpa::showCentred(form3_);
    match_.Form_Load();
}

void Form1::showCentred()
{
    poyonpa::showCentred(this);
    activateWindow();
    centralWidget()->setFocus();
}

PictureBox *Form1::box(Box b) const
{
    switch (b) {
    case Box::Arena: return picture1_;
    case Box::PowerBar0: return picture2_[0];
    case Box::PowerBar1: return picture2_[1];
    }
    return picture1_;
}

float Form1::boxWidth(Box b) const { return static_cast<float>(box(b)->width()); }
float Form1::boxHeight(Box b) const { return static_cast<float>(box(b)->height()); }

void Form1::copyPicture(int from, int to)
{
    shown_.copyPicture(from, to);
    slot(to)->setPicture(slot(from)->picture());
}

void Form1::setSlotLeft(int s, float left)
{
    shown_.setSlotLeft(s, left);
    slot(s)->move(toPixels(left), slot(s)->y());
}

void Form1::setSlotTop(int s, float top)
{
    shown_.setSlotTop(s, top);
    slot(s)->move(slot(s)->x(), toPixels(top));
}

void Form1::setSlotWidth(int s, float width)
{
    shown_.setSlotWidth(s, width);
    slot(s)->resize(std::max(0, toPixels(width)), slot(s)->height());
}

void Form1::setSlotHeight(int s, float height)
{
    shown_.setSlotHeight(s, height);
    slot(s)->resize(slot(s)->width(), std::max(0, toPixels(height)));
}

void Form1::setSlotStretch(int s, bool on)
{
    shown_.setSlotStretch(s, on);
    slot(s)->setStretch(on);
}

void Form1::setBannerVisible(bool visible)
{
    shown_.setBannerVisible(visible);
    label1_->setVisible(visible);
}

void Form1::fillBox(Box b, float x1, float y1, float x2, float y2, Rgb colour)
{
    shown_.fillBox(b, x1, y1, x2, y2, colour);
    box(b)->fillBox(x1, y1, x2, y2, colour);
}

void Form1::outlineBox(Box b, float x, float y, float dx, float dy, Rgb colour)
{
    box(b)->outlineBox(x, y, dx, dy, colour);
}

void Form1::circle(Box b, float cx, float cy, float radius, Rgb colour)
{
    box(b)->circle(cx, cy, radius, colour);
}

void Form1::setTimerInterval(int milliseconds)
{
    shown_.setTimerInterval(milliseconds);
    clock_.setInterval(milliseconds);
}

std::string Form1::traceLine() const
{
    return poyonpa::traceLine(static_cast<std::uint64_t>(clock_.gameTime()), match_, shown_);
}

void Form1::applyInput(const Input &input)
{
    clock_.wake();
    if (inputObserver_)
        inputObserver_(clock_.gameTime(), input);
    poyonpa::applyInput(match_, input);
}

void Form1::playerInput(const Input &input)
{
    if (!playersLockedOut_)
        applyInput(input);
}

bool Form1::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // Walking the menu bar from the keyboard (Alt alone) gives it the focus;
    // a key held now would never see its release here: let go of it, as
    // when a menu opens.
    if (type == QEvent::FocusIn && watched == menuBar())
        releaseHeldKeys();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return QMainWindow::eventFilter(watched, event);
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || widget->window() != this)
        return QMainWindow::eventFilter(watched, event);
    // While the menu bar is walked from the keyboard, the keys are its own.
    if (focusWidget() == menuBar())
        return QMainWindow::eventFilter(watched, event);

    auto *key = static_cast<QKeyEvent *>(event);
    const int code = matchCodeFor(*key);
    // Whatever comes after a release settles it: its own press makes it a
    // repeat, anything else makes it real.
    const bool settled = awaitingPairedPress();
    endPairing();
    if (type == QEvent::KeyPress) {
        playerInput({Input::Kind::KeyDown, code});
    } else if (!key->isAutoRepeat()) {
        // X11 and Wayland repeat a held key as release/press pairs; only the
        // real release lets go.
        playerInput({Input::Kind::KeyUp, code});
        // Synthetic events carry no time stamp and have no pair to wait for;
        // a replay's ticks wait for no player.
        if (key->timestamp() != 0 && !playersLockedOut_)
            awaitPairedPress();
    }
    // The ticks held back run now, with the key table as it stands.
    if (settled)
        clock_.runDueTicks(clock_.now());
    // Keys are the players': none moves focus about the window. Alt combos
    // still reach the menu bar, which sees them as shortcuts first.
    return true;
}

void Form1::awaitPairedPress()
{
    // The pair comes from the X server in one go; two milliseconds is ample
    // for Qt to hand over its second half.
    pairTimer_.start(2, Qt::PreciseTimer, this);
    clock_.setHeld(true);
}

void Form1::endPairing()
{
    pairTimer_.stop();
    clock_.setHeld(false);
}

void Form1::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != pairTimer_.timerId()) {
        QMainWindow::timerEvent(event);
        return;
    }
    // No press came: the release was real, and the waiting ticks run.
    endPairing();
    clock_.runDueTicks(clock_.now());
}

// A pad's press and release are the player's keys, down the same road.
void Form1::keyDown(int code) { playerInput({Input::Kind::KeyDown, code}); }

void Form1::keyUp(int code) { playerInput({Input::Kind::KeyUp, code}); }

bool Form1::takesPlayerInput() const
{
    return isActiveWindow() && !QApplication::activePopupWidget() && focusWidget() != menuBar();
}

void Form1::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        releaseHeldKeys();
    QMainWindow::changeEvent(event);
}

void Form1::releaseHeldKeys()
{
    // A key let go while another window has the keyboard never sends us its
    // release; treat losing the keyboard as letting go of everything.
    endPairing();
    for (int code = 0; code <= kKeyCodeMax; ++code)
        if (match_.keyflag[static_cast<std::size_t>(code)] != 0)
            playerInput({Input::Kind::KeyUp, code});
}

void Form1::closeEvent(QCloseEvent *event)
{
    event->accept();
    owari_Click();
}

void Form1::restart_Click() { playerInput({Input::Kind::Restart, 0}); }

void Form1::owari_Click()
{
    // Quit ends the program at once; the side windows go with this one.
    QApplication::quit();
}

void Form1::vscp_Click() { playerInput({Input::Kind::OnePlayer, 0}); }
void Form1::vsman_Click() { playerInput({Input::Kind::TwoPlayers, 0}); }

void Form1::tuyosa_Click()
{
    if (!match_.tuyosa_Click())
        return;
    if (!form4_) {
        form4_ = new Form4();
        connect(form4_, &Form4::confirmed, this,
                [this](int selected) { playerInput({Input::Kind::LevelOk, selected}); });
    }
    bringForward(form4_);
}

void Form1::version_Click()
{
    if (!vform_)
        vform_ = new vform();
    bringForward(vform_);
}

void Form1::rule_Click()
{
    if (!form2_)
        form2_ = new Form2();
    bringForward(form2_);
}

void Form1::Image1_DblClick(int index) { playerInput({Input::Kind::DoubleClick, index}); }

} // namespace poyonpa
