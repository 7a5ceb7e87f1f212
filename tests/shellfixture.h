#pragma once

#include "shell.h"
#include "shellseams.h"
#include "settings.h"
#include "testseams.h"
#include "storydatafile.h"
#include "tracklog.h"

#include <QImage>

#include <QDialog>

namespace vz::test {

// A sound channel that writes each command it gets into a shared list.
class RecordingSoundChannel : public SoundChannel {
public:
    RecordingSoundChannel(QStringList &log, int number) : m_log(log), m_number(number) {}
    void command(const QString &command) override
    {
        m_log << QStringLiteral("%1 %2 %3").arg(m_number).arg(command, command == u"Open" ? FileName : QString());
    }

private:
    QStringList &m_log;
    int m_number;
};

class ScriptedShellSeams : public BasicScriptedSeams<ShellSeams> {
public:
    QSize screen{640, 480};
    double twipsPerPixel = 15.0;
    int depth = 24;
    bool arial = true;
    QDateTime dateTime{QDate(2026, 3, 3), QTime(13, 7)};
    QStringList sounds;
    int channels = 0;
    // Plays the part of the user in a modal window; returns its result.
    std::function<int(QDialog &)> onModal;
    QStringList modalsShown;

    // The program's own missing-data window, as the shell connects it.
    NoDataAnswer showNoData(Common &common, const NoDataRequest &request) override
    {
        ++noDataShown;
        return ShellSeams::showNoData(common, request);
    }
    int execModal(QDialog &dialog) override
    {
        modalsShown << dialog.objectName();
        return onModal ? onModal(dialog) : 0;
    }
    QDateTime now() override { return dateTime; }
    // What the program runs once a page is shown, until the test runs it.
    std::vector<std::function<void()>> whenShown;
    void afterShown(QWidget &, std::function<void()> work) override { whenShown.push_back(std::move(work)); }
    void runWhenShown()
    {
        const std::vector<std::function<void()>> work = std::move(whenShown);
        whenShown.clear();
        for (const std::function<void()> &w : work)
            w();
    }
    std::unique_ptr<SoundChannel> makeSoundChannel() override
    {
        return std::make_unique<RecordingSoundChannel>(sounds, channels++);
    }
    int quit = 0; // times the program was asked to end without its closing work
    void quitNow() override { ++quit; }
    void endProgram() override
    {
        if (closingWork)
            closingWork();
        ++ended;
    }
    QSize screenPixels() override { return screen; }
    double twipsPerPixelX() override { return twipsPerPixel; }
    double twipsPerPixelY() override { return twipsPerPixel; }
    int colourDepth() override { return depth; }
    bool arialAvailable() override { return arial; }
};

// A scratch installation made the way vzadmin makes one.
struct ScratchInstallation : Scratch {
    GlobalSettings global = [] {
        GlobalSettings g;
        g.TeacherPassword = *scrambleText(QString(), 8); // no password
        return g;
    }();
    UserSettings teacher;
    QByteArray log = encodeLog(QByteArray());
    QStringList users{u"Meg"_s, u"Sam"_s, u"Teacher"_s};

    void write()
    {
        Scratch::write(prog(u"GLOBSET.VZ"_s), encodeGlobalSettings(global));
        Scratch::write(prog(u"TEACHER.VZ"_s), encodeUserSettings(teacher));
        Scratch::write(prog(u"USERS.VZ"_s), encodeUserList(users));
        Scratch::write(prog(u"LOG.VZ"_s), log);
    }
    QByteArray logText() const { return read(prog(u"LOG.VZ"_s)).mid(2); }
    GlobalSettings globalOnDisk() const { return *decodeGlobalSettings(read(prog(u"GLOBSET.VZ"_s))); }
};

inline QImage picture(int w, int h, QColor c)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(c);
    return image;
}

inline void writeImage(const QString &path, const QImage &image)
{
    QDir().mkpath(QFileInfo(path).path());
    image.save(path, "BMP");
}

// A story data file of eight pages, its title picture and its DIB picture.
inline void writeStoryFiles(const QString &dataDir, const QString &stem, int pages = 8)
{
    std::vector<std::vector<QByteArray>> frames;
    for (int p = 1; p <= pages; ++p)
        frames.push_back({"==========FRAME", "0", "", "1", p == 1 ? "2100" : "1110", "1500", p == 1 ? "5400" : "6800",
                          p == 1 ? "4050" : "5100", "COL" + QByteArray::number(p).rightJustified(2, '0'), "", "0", "",
                          "END"});
    const QString upper = stem.toUpper();
    Scratch::write(dataDir + u"/DATA/"_s + upper + u".DAT"_s,
                   *writeStoryData(StoryMagic, {"t", QByteArray::number(pages), "0", "0", "0", "0"}, frames));
    writeImage(dataDir + u"/BMPS/"_s + upper + u"/COL01.BMP"_s, picture(360, 270, Qt::green));
    writeImage(dataDir + u"/BMPS/"_s + upper + u"/"_s + upper + u".DIB"_s, picture(1, 1, Qt::white));
}

} // namespace vz::test
