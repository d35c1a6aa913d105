#include "vform.h"

#include "fitted_label.h"
#include "sysinfo.h"
#include "window_flags.h"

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
vform::vform(Launcher launcher, QWidget *parent)
    : QDialog(parent, fixedSizeWindowFlags(Qt::Tool)),
      launcher_(launcher ? std::move(launcher) : Launcher([this] { StartSysInfo(this); }))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報"));
    // On a top-level widget the geometry is the client area's: this puts the
    // client corner, not the frame's, at the fixed spot.
    setGeometry(kClientLeft, kClientTop, kClientWidth, kClientHeight);
    setFixedSize(kClientWidth, kClientHeight);
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);

    picIcon_ = new PixelArtLabel(this);
    picIcon_->setObjectName(QStringLiteral("picIcon"));
    picIcon_->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    picIcon_->setAlignment(Qt::AlignCenter);
    picIcon_->setPixmap(programIcon());
    picIcon_->setGeometry(16, 16, 36, 36);
    picIcon_->setFocusPolicy(Qt::StrongFocus);

    lblTitle_ = new FittedLabel(this, "lblTitle", QRect(72, 24, 155, 16), QStringLiteral("ぽよんぱ for Windows95,98"));
    lblTitle_->setTextColor(Qt::black);
    lblVersion_ = new FittedLabel(this, "lblVersion", QRect(70, 52, 123, 15), QStringLiteral("ﾊﾞｰｼﾞｮﾝ\u3000" POYONPA_VERSION));
    const QString creditFirstLine = QStringLiteral("このゲームはフリーソフトです。");
    lblDescription_ = new FittedLabel(this, "lblDescription", QRect(70, 75, 203, 30),
                                creditFirstLine + QStringLiteral("作者：ぽよんぱ工房（1999年）"),
                                {int(creditFirstLine.size())});
    lblDescription_->setTextColor(Qt::black);

    cmdOK_ = makeButton(this, "cmdOK", QRect(264, 136, 87, 23), QStringLiteral("OK"));
    cmdSysInfo_ = makeButton(this, "cmdSysInfo", QRect(264, 168, 87, 23), QStringLiteral("ｼｽﾃﾑ情報(&S)..."));
    // Enter presses OK unless System Info has the focus; Esc closes the box
    // from anywhere (QDialog's reject).
    cmdOK_->setDefault(true);
    connect(cmdOK_, &QPushButton::clicked, this, &vform::cmdOK_Click);
    connect(cmdSysInfo_, &QPushButton::clicked, this, &vform::cmdSysInfo_Click);

    setTabOrder(cmdOK_, picIcon_);
    setTabOrder(picIcon_, cmdSysInfo_);
    cmdOK_->setFocus();
}

void vform::cmdOK_Click() { accept(); }

void vform::cmdSysInfo_Click() { launcher_(); }

} // namespace poyonpa
