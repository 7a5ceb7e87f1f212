/*
 * Shows the title screen, with a drawn picture of a book, and on the first start gets the program
 * ready. When Common is not yet initialised, Form_Load seeds the random numbers, loads the global
 * settings and settles the data folder. It then starts a 100 ms timer whose tick waits about a
 * second and shows the frame. On later showings the timer is stopped and the OK button closes the
 * dialog instead. The layout and font sizes follow the screen's size.
 */
#include "frmsplash.h"

#include "framewindow.h"
#include "shell.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vz {
namespace {

// The title screen's picture: an open book with a sun rising behind it.
class SplashArt : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = rect();
        // The picture is drawn in a 300 by 160 space, scaled by the smaller ratio, centred across
        // and set at the top. For example, a 600 by 160 widget gives a scale of 1 and a shift of
        // 150 pixels.
        const double s = std::min(r.width() / 300.0, r.height() / 160.0);
        p.translate(r.center().x() - 150 * s, r.top());
        p.scale(s, s);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 214, 64));
        p.drawEllipse(QPointF(150, 80), 62, 62);
        p.setPen(QPen(QColor(255, 190, 40), 6, Qt::SolidLine, Qt::RoundCap));
        // Nine rays, 22.5 degrees apart, from pointing left to pointing right across the top. They
        // run from radius 74 to 92, clear of the sun's radius of 62.
        for (int i = 0; i < 9; ++i) {
            p.save();
            p.translate(150, 80);
            p.rotate(-180 + i * 22.5);
            p.drawLine(QPointF(74, 0), QPointF(92, 0));
            p.restore();
        }
        const auto page = [&](bool left, const QColor &fill) {
            QPainterPath path;
            // d mirrors every x offset about the spine at 150, so one path serves both pages.
            const double d = left ? -1 : 1;
            path.moveTo(150, 150);
            path.cubicTo(150 + d * 40, 128, 150 + d * 95, 132, 150 + d * 135, 146);
            path.lineTo(150 + d * 135, 86);
            path.cubicTo(150 + d * 95, 72, 150 + d * 40, 70, 150, 92);
            path.closeSubpath();
            p.setPen(QPen(QColor(40, 60, 110), 3));
            p.setBrush(fill);
            p.drawPath(path);
            p.setPen(QPen(QColor(120, 150, 200), 2));
            for (int i = 0; i < 4; ++i) {
                const double yy = 98 + i * 11;
                p.drawLine(QPointF(150 + d * 22, yy + 4), QPointF(150 + d * 118, yy + 2));
            }
        };
        page(true, QColor(250, 250, 255));
        page(false, QColor(255, 252, 240));
        p.setPen(QPen(QColor(40, 60, 110), 3));
        p.setBrush(QColor(220, 60, 60));
        // The spine, 12 wide, is centred on x = 150 over the pages' inner edges.
        p.drawRect(QRectF(144, 88, 12, 64));
    }
};

} // namespace

frmSplash::frmSplash(Shell &shell, QWidget *parent) : QDialog(parent), m_shell(shell)
{
    setObjectName(u"frmSplash"_s);
    setWindowTitle(shell.common.traits().title);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(232, 244, 255));
    setPalette(pal);

    TimerSplash.setObjectName(u"TimerSplash"_s);
    TimerSplash.setSingleShot(false);
    connect(&TimerSplash, &QTimer::timeout, this, &frmSplash::TimerSplash_Timer);

    m_series = new QLabel(u"VZ Story Books"_s, this);
    m_title = new QLabel(shell.common.traits().title, this);
    m_art = new SplashArt(this);
    Label3 = new QLabel(this);
    Label3->setObjectName(u"Label3"_s);
    m_credits = new QLabel(u"Stories, pictures and software by the VZ Story Books team"_s, this);
    CmdOK = new QPushButton(u"OK"_s, this);
    CmdOK->setObjectName(u"CmdOK"_s);
    connect(CmdOK, &QPushButton::clicked, this, &frmSplash::CmdOK_Click);

    for (QLabel *l : {m_series, m_title, Label3, m_credits})
        l->setAlignment(Qt::AlignCenter);
    m_title->setStyleSheet(u"color: rgb(200, 40, 120);"_s);
    m_series->setStyleSheet(u"color: rgb(30, 60, 140);"_s);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_series);
    layout->addWidget(m_art, 1);
    layout->addWidget(m_title);
    layout->addWidget(Label3);
    layout->addWidget(m_credits);
    layout->addWidget(CmdOK, 0, Qt::AlignCenter);
}

void frmSplash::Form_Load()
{
    Common &c = m_shell.common;
    if (c.Initialised == 0) {
        c.VersionText = u"Version 3.10 December 2010"_s;
        m_shell.seams.seedFromClock();
        c.setDataDir(c.ProgramDir());
        // If the global settings cannot be loaded, nothing is laid out and the timer never starts,
        // so the frame is not shown from here.
        if (!c.LoadGlobalSettings())
            return;
        const QString setting = c.GlobalSettings.DataDirSetting.trimmed();
        c.GlobalSettings.DataDirSetting = setting;
        // An empty setting takes the command line or, failing that, the program folder. The choice
        // is saved, so later starts read it from the settings.
        if (setting.isEmpty()) {
            // The command line names the data folder on the first start only.
            const QString given = m_shell.commandLine.trimmed();
            if (!given.isEmpty())
                c.setDataDir(given);
            c.GlobalSettings.DataDirSetting = c.DataDir();
            c.SaveGlobalSettings(0);
        } else {
            c.setDataDir(setting);
        }
    }
    layOut();
    Label3->setText(c.VersionText);
    if (c.Initialised == 0) {
        CmdOK->hide();
        // A repeating timer, which TimerSplash_Timer stops on its first tick.
        TimerSplash.setInterval(100);
        TimerSplash.start();
    } else {
        TimerSplash.stop();
        CmdOK->show();
    }
}

void frmSplash::layOut()
{
    const QSize screen = m_shell.seams.screenPixels();
    // Three fifths of the screen, centred. A 1024 by 768 screen gives a 614 by 460 dialog at (205,
    // 154).
    const QSize size(screen.width() * 3 / 5, screen.height() * 3 / 5);
    setFixedSize(size);
    move((screen.width() - size.width()) / 2, (screen.height() - size.height()) / 2);
    const auto font = [&](int twipsHigh, bool bold) {
        QFont f(u"Arial"_s);
        // Twips become pixels and are then scaled by the screen's height against 480, with 8 as
        // the smallest size. For example, 720 twips at 15 twips per pixel is 48 pixels, which is
        // 96 on a screen 960 pixels high.
        f.setPixelSize(std::max(8, int(twipsHigh / m_shell.seams.twipsPerPixelY() * screen.height() / 480.0)));
        f.setBold(bold);
        return f;
    };
    m_series->setFont(font(300, true));
    m_title->setFont(font(720, true));
    Label3->setFont(font(210, false));
    m_credits->setFont(font(180, false));
}

void frmSplash::TimerSplash_Timer()
{
    // Stopped first, because the timer repeats and this must run only once.
    TimerSplash.stop();
    {
        // The busy pointer lasts only for the inner block, so it is gone before the frame is
        // shown.
        BusyPointer busy(m_shell.seams);
        const float t0 = m_shell.seams.clock();
        m_shell.common.waitUntil(t0 + 1.0f, m_shell.common.traits().startupGuard);
    }
    m_shell.showFrame();
}

void frmSplash::CmdOK_Click()
{
    accept();
}

} // namespace vz
