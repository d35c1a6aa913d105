/*
 * Builds the game window's widgets and menus and turns each menu choice, double click and level
 * confirmation into an Input for the session, while the view attached to the widgets draws the
 * match. The constructor builds the controls, then the menus, then sets the pause handler, then
 * fixes the layout's size. startUp hides the window behind a splash whose timeUp signal calls
 * showCentred, and showCentred gives the client area the focus so keys reach the keyboard filter.
 * Side windows are made on first use and kept in QPointers, which go null if a window is deleted
 * elsewhere.
 */
#include "ui/game/main_window.h"

#include "match/layout.h"
#include "ui/common/centring.h"
#include "ui/common/fonts.h"
#include "ui/common/game_texts.h"
#include "ui/common/window_flags.h"
#include "ui/dialogs/about_box.h"
#include "ui/dialogs/level_dialog.h"
#include "ui/dialogs/rules_window.h"
#include "ui/game/face_slot.h"
#include "ui/game/menu_bar_style.h"
#include "ui/game/picture_box.h"
#include "ui/game/splash.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>

namespace poyonpa {

namespace {

// A side window opens once: asked again, the open one comes to the front.
void bringForward(QWidget *window)
{
    // Showing alone would leave a window that is already open buried behind others; raising and
    // activating brings it to the front with the keyboard.
    window->show();
    window->raise();
    window->activateWindow();
}

QRect toQRect(const BoxPlace &place) { return QRect(place.left, place.top, place.width, place.height); }

QString pictureResource(Picture picture)
{
    const std::string_view name = pictureName(picture);
    // The name is a string_view with no promised terminator, so its length is passed explicitly; a
    // picture named "x" gives ":/faces/x.xpm".
    return QStringLiteral(":/faces/%1.xpm").arg(QLatin1String(name.data(), qsizetype(name.size())));
}

} // namespace

MainWindow::MainWindow()
{
    caption_.setTitle(gameTitle());
    setWindowFlags(fixedSizeWindowFlags(Qt::Window));
    // Input methods are off so each key arrives as a plain press and release rather than as
    // composed text.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    buildControls();
    buildMenus();
    // keyboard_ is built before this body runs; it calls the handler once per pause press, however
    // long the key is held.
    keyboard_.setPauseKeyHandler([this] { togglePause(); });
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // Fix the size now, before a native window exists, so that the platform
    // is told once when the window is created instead of being asked to
    // change it afterwards (which some platforms only warn about).
    layout()->activate();
}

// The side windows have no parent, so Qt would not delete them with this window; a null QPointer,
// for one never opened or already gone, makes the delete a no-op.
MainWindow::~MainWindow()
{
    // The side windows go with the main window.
    for (QWidget *w : std::initializer_list<QWidget *>{rules_, splash_, levelDialog_, aboutBox_})
        delete w;
}

void MainWindow::buildControls()
{
    auto *client = new QWidget(this);
    client->setFixedSize(kClientWidth, kClientHeight);
    // The client must be able to hold focus: key events need a target inside this window to pass
    // the keyboard filter's window check.
    client->setFocusPolicy(Qt::StrongFocus);
    client->setAttribute(Qt::WA_InputMethodEnabled, false);
    setCentralWidget(client);

    arena_ = new PictureBox(toQRect(kArenaPlace), Qt::black, client);
    // The power bars start in the window's button colour so their empty part matches the face
    // around them.
    const QColor face = palette().color(QPalette::Button);
    for (std::size_t b = 0; b < powerBars_.size(); ++b)
        powerBars_[b] = new PictureBox(toQRect(kPowerBarPlaces[b]), face, client);

    // Each picture is read once, however many slots start with it.
    std::array<QPixmap, kPictureCount> pictures;
    // Picture p is the p-th value of the Picture enum, so this fills pictures in enum order.
    for (std::size_t p = 0; p < pictures.size(); ++p)
        pictures[p] = FaceSlot::loadPicture(pictureResource(static_cast<Picture>(p)));

    for (std::size_t s = 0; s < kSlotPlaces.size(); ++s) {
        const SlotPlace &place = kSlotPlaces[s];
        // Arena slots are children of the arena's canvas, so their places count from the drawing
        // area's corner and the drawing area clips them.
        QWidget *parent = place.inArena ? arena_->canvas() : client;
        auto *slot = new FaceSlot(static_cast<int>(s), pictures[static_cast<std::size_t>(place.picture)], parent);
        slot->move(place.left, place.top);
        if (place.inArena)
            slot->setStretch(true);
        slot->setVisible(place.shown);
        // A slot emits its own index, which reaches the session as a DoubleClick input.
        connect(slot, &FaceSlot::doubleClicked, this, &MainWindow::doubleClickSlot);
        slots_[s] = slot;
    }

    //: Shown beside the winner's enlarged face: "(this face) wins!".
    banner_ = new QLabel(tr("の勝ち！"), arena_->canvas());
    banner_->setGeometry(toQRect(kBannerPlace));
    banner_->setFont(fonts::msPGothic(72));
    banner_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette bannerPalette = banner_->palette();
    bannerPalette.setColor(QPalette::WindowText, Qt::white);
    banner_->setPalette(bannerPalette);
    // Without its own role the label takes the window's Button role and
    // writes in the button-text colour.
    banner_->setForegroundRole(QPalette::WindowText);
    // The translucent background lets the arena drawing show around the letters.
    banner_->setAttribute(Qt::WA_TranslucentBackground);
    banner_->hide();
    view_.attach({arena_, powerBars_, slots_, banner_}, clock_);
}

// Static so that measureMainWindow can build a menu bar with the same titles, and so the same
// height, without a MainWindow.
QStringList MainWindow::menuTitles() { return {tr("ゲーム(&F)"), tr("プレーヤー(&P)"), tr("ヘルプ(&H)")}; }

void MainWindow::buildMenus()
{
    struct Item {
        const char *name;
        QString caption;
        void (MainWindow::*slot)();
    };
    // setStyle does not take ownership, so the menu bar is made the style's parent and deletes it.
    auto *style = new MenuBarStyle(QApplication::style()->name());
    style->setParent(menuBar());
    menuBar()->setStyle(style);
    auto addMenu = [this](const QString &title, std::initializer_list<Item> items) {
        QMenu *menu = menuBar()->addMenu(title);
        // A menu takes the keyboard: what is held now is released for the match.
        connect(menu, &QMenu::aboutToShow, &keyboard_, &Keyboard::releaseHeldKeys);
        for (const Item &item : items) {
            QAction *action = menu->addAction(item.caption);
            // The object name is what action() later finds the item by.
            action->setObjectName(QString::fromLatin1(item.name));
            connect(action, &QAction::triggered, this, item.slot);
        }
    };
    const QStringList titles = menuTitles();
    addMenu(titles[0],
            {{"restart", tr("再スタート(&S)"), &MainWindow::restart}, {"quit", tr("終了(&X)"), &MainWindow::quit}});
    addMenu(titles[1], {{"onePlayer", tr("１人用（対コンピュータ）(&C)"), &MainWindow::playAgainstComputer},
                        {"twoPlayers", tr("２人用(&M)"), &MainWindow::playTwoPlayers},
                        {"level", tr("コンピュータレベル設定"), &MainWindow::openLevelDialog}});
    addMenu(titles[2], {{"about", tr("バージョン情報(&V)"), &MainWindow::openAboutBox},
                        {"rules", tr("ルール(&R)"), &MainWindow::openRules}});
}

Splash *MainWindow::splash() const { return splash_; }
LevelDialog *MainWindow::levelDialog() const { return levelDialog_; }
RulesWindow *MainWindow::rulesWindow() const { return rules_; }
AboutBox *MainWindow::aboutBox() const { return aboutBox_; }

QAction *MainWindow::action(const char *name) const
{
    // findChild searches recursively, reaching actions that sit in the menus under the bar; an
    // unknown name gives null.
    return menuBar()->findChild<QAction *>(QString::fromLatin1(name));
}

void MainWindow::startUp(Splash *shownSplash)
{
    hide();
    splash_ = shownSplash ? shownSplash : new Splash();
    connect(splash_, &Splash::timeUp, this, &MainWindow::showCentred);
    if (!shownSplash)
        poyonpa::showCentred(splash_);
    // The session sets up the first match while the splash is still on the screen.
    session_.startUp();
}

void MainWindow::showCentred()
{
    poyonpa::showCentred(this);
    activateWindow();
    // Without this focus, keys typed right after start-up would have no widget in this window to
    // land on.
    centralWidget()->setFocus();
    emit cameUp();
}

bool MainWindow::takesPlayerInput() const
{
    // activePopupWidget is non-null while a menu is open.
    return isActiveWindow() && !QApplication::activePopupWidget() && focusWidget() != menuBar();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    event->accept();
    // Closing the window ends the whole application rather than merely hiding this window.
    quit();
}

void MainWindow::restart() { session_.playerInput({Input::Kind::Restart, 0}); }

void MainWindow::quit()
{
    // Quit ends the program at once; the side windows go with this one.
    QApplication::quit();
}

void MainWindow::playAgainstComputer() { session_.playerInput({Input::Kind::OnePlayer, 0}); }
void MainWindow::playTwoPlayers() { session_.playerInput({Input::Kind::TwoPlayers, 0}); }

void MainWindow::openLevelDialog()
{
    // The match decides when the level may be set; otherwise the menu item does nothing.
    if (!session_.match().levelDialogMayOpen())
        return;
    if (!levelDialog_) {
        levelDialog_ = new LevelDialog();
        // Connected once, when the dialog is made, so each confirmation sends exactly one LevelOk.
        connect(levelDialog_, &LevelDialog::confirmed, this, [this](int selected) {
            session_.playerInput({Input::Kind::LevelOk, selected});
        });
    }
    bringForward(levelDialog_);
}

void MainWindow::openAboutBox()
{
    if (!aboutBox_)
        aboutBox_ = new AboutBox();
    bringForward(aboutBox_);
}

void MainWindow::openRules()
{
    if (!rules_)
        rules_ = new RulesWindow();
    bringForward(rules_);
}

void MainWindow::doubleClickSlot(int index) { session_.playerInput({Input::Kind::DoubleClick, index}); }

void MainWindow::togglePause()
{
    // The clock's own paused state is the source of truth; the caption note only reports it.
    const bool pausing = !clock_.paused();
    clock_.setPaused(pausing);
    if (pausing)
        caption_.setNote(Caption::Note::Paused, Caption::bracketed(tr("paused")));
    else
        caption_.clearNote(Caption::Note::Paused);
}

} // namespace poyonpa
