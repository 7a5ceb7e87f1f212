#pragma once

#include "seams.h"
#include "soundchannel.h"

#include <QDateTime>
#include <QSize>

#include <functional>
#include <memory>

class QDialog;
class QWidget;

namespace vz {

// What the shell and the windows ask of the platform beyond the common
// module's needs: modal windows, the date, the screen, sound channels and
// the two ways a program ends.
class ShellSeams : public Seams {
public:
    // Shows a dialog modally and returns its result.
    virtual int execModal(QDialog &dialog) = 0;
    virtual QDateTime now() = 0;
    virtual std::unique_ptr<SoundChannel> makeSoundChannel() = 0;
    // Asks the program to end at once, without the frame's closing work
    // ("No - quit"); returns like endProgram.
    virtual void quitNow() = 0;

    // Screen metrics.
    virtual QSize screenPixels() = 0;
    virtual double twipsPerPixelX() = 0;
    virtual double twipsPerPixelY() = 0;
    virtual int colourDepth() = 0;     // bits a pixel
    virtual bool arialAvailable() = 0; // Arial or a metric-compatible face

    // Runs work once the page is shown: after the event loop's turn, with
    // the page painted first, so that nothing it does delays the page.
    virtual void afterShown(QWidget &page, std::function<void()> work);

    // Run by endProgram before the program ends: the frame's closing work.
    std::function<void()> closingWork;
    // The missing-data window; set by the program.
    std::function<NoDataAnswer(Common &, const NoDataRequest &)> noDataWindow;

    NoDataAnswer showNoData(Common &common, const NoDataRequest &request) override;
};

// The seams of a running program: Qt's clock, screen, dialogs and sound.
class QtShellSeams : public ShellSeams {
public:
    QtShellSeams();
    float clock() override;
    float random() override;
    void seedFromClock() override;
    void idle() override;
    void handlePendingInput() override;
    void setBusy(bool busy) override;
    void resetPointer() override;
    MessageAnswer message(MessageIcon icon, const QString &title, const QString &text, MessageButtons buttons) override;
    void endProgram() override;
    int execModal(QDialog &dialog) override;
    QDateTime now() override;
    std::unique_ptr<SoundChannel> makeSoundChannel() override;
    void quitNow() override;
    QSize screenPixels() override;
    double twipsPerPixelX() override;
    double twipsPerPixelY() override;
    int colourDepth() override;
    bool arialAvailable() override;

private:
    uint32_t m_state = 1;
    int m_busy = 0;
};

} // namespace vz
