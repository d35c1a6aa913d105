#include "ui/dialogs/about_box.h"

#include "game_info.h"
#include "ui/common/game_texts.h"
#include "ui/common/window_flags.h"
#include "ui/dialogs/fitted_label.h"
#include "ui/dialogs/sysinfo.h"

#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>

namespace poyonpa {

namespace {

QPixmap programIcon()
{
    QPixmap icon(QStringLiteral(":/icon/poyonpa.xpm"));
    if (icon.isNull()) // built without the pictures: whatever icon the application has
        icon = QApplication::windowIcon().pixmap(32, 32);
    return icon;
}

// A label whose picture scales by repeating pixels, never blending them,
// as the faces do: the painter smooths on a high-scale screen by default.
class PixelArtLabel final : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        drawFrame(&p);
        const QPixmap picture = pixmap();
        if (picture.isNull())
            return;
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
        const QSize size = picture.deviceIndependentSize().toSize();
        p.drawPixmap(QStyle::alignedRect(layoutDirection(), alignment(), size, contentsRect()), picture);
    }
};

QPushButton *makeButton(QWidget *parent, const char *name, const QRect &rect, const QString &text)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(rect);
    return button;
}

} // namespace

// Qt::Tool is the one window type that every platform shows without a
// taskbar button (a tool window on Windows, skip-taskbar on X11) while
// leaving the box unowned by the main window; its caption may be slimmer.
AboutBox::AboutBox(Launcher launcher, QWidget *parent)
    : QDialog(parent, fixedSizeWindowFlags(Qt::Tool)),
      launcher_(launcher ? std::move(launcher) : Launcher([this] { StartSysInfo(this); }))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("ﾊﾞｰｼﾞｮﾝ情報"));
    // On a top-level widget the geometry is the client area's: this puts the
    // client corner, not the frame's, at the fixed spot.
    setGeometry(kClientLeft, kClientTop, kClientWidth, kClientHeight);
    setFixedSize(kClientWidth, kClientHeight);
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);

    icon_ = new PixelArtLabel(this);
    icon_->setObjectName(QStringLiteral("picIcon"));
    icon_->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    icon_->setAlignment(Qt::AlignCenter);
    icon_->setPixmap(programIcon());
    icon_->setGeometry(16, 16, 36, 36);
    icon_->setFocusPolicy(Qt::StrongFocus);

    title_ = new FittedLabel(this, "lblTitle", QRect(72, 24, 155, 16), tr("ぽよんぱ for Windows95,98"));
    title_->setTextColor(Qt::black);
    version_ = new FittedLabel(this, "lblVersion", QRect(70, 52, 123, 15),
                               //: An ideographic space between the word and the number.
                               tr("ﾊﾞｰｼﾞｮﾝ\u3000%1").arg(QLatin1String(kGameVersion)));
    const QString creditFirstLine = tr("このゲームはフリーソフトです。");
    description_ = new FittedLabel(this, "lblDescription", QRect(70, 75, 203, 30), creditFirstLine + creditLine(),
                                   {int(creditFirstLine.size())});
    description_->setTextColor(Qt::black);

    okButton_ = makeButton(this, "cmdOK", QRect(264, 136, 87, 23), QStringLiteral("OK"));
    sysInfoButton_ = makeButton(this, "cmdSysInfo", QRect(264, 168, 87, 23), tr("ｼｽﾃﾑ情報(&S)..."));
    // Enter presses OK unless System Info has the focus; Esc closes the box
    // from anywhere (QDialog's reject).
    okButton_->setDefault(true);
    connect(okButton_, &QPushButton::clicked, this, &AboutBox::pressOk);
    connect(sysInfoButton_, &QPushButton::clicked, this, &AboutBox::pressSysInfo);

    setTabOrder(okButton_, icon_);
    setTabOrder(icon_, sysInfoButton_);
    okButton_->setFocus();
}

void AboutBox::pressOk() { accept(); }

void AboutBox::pressSysInfo() { launcher_(); }

} // namespace poyonpa
