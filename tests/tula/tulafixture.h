/*
 * TulaGame gives each test a scratch installation, scripted seams, a SentenceMemory and the shell
 * built on them. makeData writes story 49's files, coloured pictures of set sizes, an unreadable
 * BAD.BMP and two sound files. start points the global settings at that folder and builds the
 * shell with a factory that makes frmTula from table() and memory, then fires the splash timer and
 * activates the frame to reach the first page. goTo sets PageNumber before calling ShowPage.
 * Because shell is declared last, it is destroyed first, before the seams and memory it was given.
 */
#pragma once

#include "frmnodata.h"
#include "frmtula.h"
#include "sentencequestion.h"
#include "sentencetable.h"
#include "shellfixture.h"

#include <QTest>
#include <QToolButton>

#include <deque>
#include <memory>

namespace vz::test {

// Sentences on a scratch installation whose data folder holds story 49.
struct TulaGame {
    ScratchInstallation inst;
    ScriptedShellSeams seams;
    SentenceMemory memory;
    std::unique_ptr<Shell> shell;

    void makeData()
    {
        const QString d = inst.dataDir();
        writeStoryFiles(d, u"49ship"_s);
        for (const char *name : {"COL02", "COL03", "COL04", "COL05", "COL06", "COL07"})
            writeImage(d + u"/BMPS/49SHIP/"_s + QLatin1StringView(name) + u".BMP"_s, picture(300, 200, Qt::blue));
        writeImage(d + u"/BMPS/49SHIP/BIG.BMP"_s, picture(400, 400, Qt::red));
        writeImage(d + u"/BMPS/49SHIP/WIDE.BMP"_s, picture(600, 200, Qt::cyan));
        Scratch::write(d + u"/BMPS/49SHIP/BAD.BMP"_s, "BM not a picture");
        Scratch::write(d + u"/WAVS/CLICK.WAV"_s, "RIFF");
        Scratch::write(d + u"/WAVS/CHEER.WAV"_s, "RIFF");
    }
    void start()
    {
        inst.global.DataDirSetting = inst.dataDir();
        inst.write();
        shell = std::make_unique<Shell>(ProgramTraits::tula(), seams, inst.programDir(), QString(),
                                        [this](Shell &s) { return new frmTula(s, table(), memory); });
        installDialogs(*shell);
        shell->start();
        shell->splash()->TimerSplash_Timer();
        shell->frame()->Form_Activate();
    }
    frmTula &game() { return *static_cast<frmTula *>(shell->frame()->gameForm()); }
    void click(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton); }
    void goTo(int page)
    {
        game().PageNumber = int16_t(page);
        game().ShowPage();
    }
    void answer() { click(game().Label[size_t(game().Question.AnswerIndex)]); }
};

} // namespace vz::test
