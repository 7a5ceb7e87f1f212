/*
 * Provides, on Qt, the platform services that the common code calls through Seams: time of day,
 * pseudo-random numbers, event pumping, a counted wait cursor, message boxes, screen metrics and
 * program exit. ShellSeams adds two hooks for the program to fill, noDataWindow and closingWork,
 * plus a default afterShown. QtShellSeams keeps only the random state and the wait-cursor count.
 */
#include "shellseams.h"

#include "commonmodule.h"

#include "qtsoundchannel.h"

#include <QApplication>
#include <QDialog>
#include <QFontInfo>
#include <QMessageBox>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QTime>

#include <cstdio>
#include <cstdlib>

namespace vz {

NoDataAnswer ShellSeams::showNoData(Common &common, const NoDataRequest &request)
{
    // With no window set, the program is ended and the answer is Quit.
    if (noDataWindow)
        return noDataWindow(common, request);
    common.endProgram();
    return NoDataAnswer::Quit;
}

void ShellSeams::afterShown(QWidget &page, std::function<void()> work)
{
    // A queued call may come before the page's own paint, which waits at a
    // lower priority: the paint is done first.
    QTimer::singleShot(0, &page, [&page, work = std::move(work)] {
        if (page.isVisible())
            page.repaint();
        work();
    });
}

QtShellSeams::QtShellSeams()
{
    seedFromClock();
}

float QtShellSeams::clock()
{
    // Gives seconds since midnight in millisecond steps, so the value falls back to zero at
    // midnight and callers such as questionAnswered must allow for that.
    return float(QTime::currentTime().msecsSinceStartOfDay()) / 1000.0f;
}

float QtShellSeams::random()
{
    // xorshift32: small, fast and good enough for shuffles and back-offs.
    m_state ^= m_state << 13;
    m_state ^= m_state >> 17;
    m_state ^= m_state << 5;
    // The top 24 bits, which a float holds exactly, are divided by 2^24, giving a value from 0 up
    // to just under 1.
    return float(m_state >> 8) / float(1 << 24);
}

void QtShellSeams::seedFromClock()
{
    // The low bit is forced on because xorshift from a zero state only ever returns zero.
    m_state = uint32_t(QTime::currentTime().msecsSinceStartOfDay()) | 1u;
}

void QtShellSeams::idle()
{
    // Repaint but hold input: clicks wait and are delivered after the pause.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QThread::msleep(5);
}

void QtShellSeams::handlePendingInput()
{
    QCoreApplication::processEvents();
}

void QtShellSeams::setBusy(bool busy)
{
    // Each busy call pushes one override cursor and counts it. A false call with the count at zero
    // is ignored, so it never pops a cursor this object did not push.
    if (busy) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        ++m_busy;
    } else if (m_busy > 0) {
        QGuiApplication::restoreOverrideCursor();
        --m_busy;
    }
}

void QtShellSeams::resetPointer()
{
    while (m_busy > 0)
        setBusy(false);
}

MessageAnswer QtShellSeams::message(MessageIcon icon, const QString &title, const QString &text, MessageButtons buttons)
{
    QMessageBox box(icon == MessageIcon::Information ? QMessageBox::Information : QMessageBox::Warning, title, text,
                    buttons == MessageButtons::YesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok);
    const int answer = box.exec();
    // An Ok box answers Ok however it was closed. For Yes/No, anything but Yes, such as closing
    // the box, counts as No.
    if (buttons == MessageButtons::Ok)
        return MessageAnswer::Ok;
    return answer == QMessageBox::Yes ? MessageAnswer::Yes : MessageAnswer::No;
}

void QtShellSeams::endProgram()
{
    // quitNow is the same exit without this closing work.
    if (closingWork)
        closingWork();
    // Every event loop stops, modal windows' too, once its caller returns.
    QCoreApplication::exit(0);
}

int QtShellSeams::execModal(QDialog &dialog)
{
    return dialog.exec();
}

QDateTime QtShellSeams::now()
{
    return QDateTime::currentDateTime();
}

std::unique_ptr<SoundChannel> QtShellSeams::makeSoundChannel()
{
    return std::make_unique<QtSoundChannel>();
}

void QtShellSeams::quitNow()
{
    QCoreApplication::exit(0);
}

QSize QtShellSeams::screenPixels()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize(640, 480);
}

double QtShellSeams::twipsPerPixelX()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // A twip is 1/1440 inch, so 96 logical dpi gives 15 twips a pixel, which is also the value
    // used when there is no screen.
    return screen ? 1440.0 / screen->logicalDotsPerInchX() : 15.0;
}

double QtShellSeams::twipsPerPixelY()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? 1440.0 / screen->logicalDotsPerInchY() : 15.0;
}

int QtShellSeams::colourDepth()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->depth() : 24;
}

bool QtShellSeams::arialAvailable()
{
    const QString family = QFontInfo(QFont(QStringLiteral("Arial"))).family();
    return family == u"Arial" || family == u"Liberation Sans" || family == u"Arimo";
}

} // namespace vz
