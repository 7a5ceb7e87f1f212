/*
 * Builds a scratch installation holding story 49 with its pictures and sounds, starts the game
 * shell on it through scripted seams, and gives tests short ways to read and click the word
 * starts, rows and Next button. BramGame owns the installation, the seams and the shell together.
 * makeData or writeStory must run before start. The helpers that go through game() need start to
 * have run first, because they cast the shell's current game form. startBlendwise and solvePage
 * are for callers that use the built-in question table instead of the fixture's own.
 */
#pragma once

#include "builtin.h"
#include "framewindow.h"
#include "frmbram.h"
#include "frmnodata.h"
#include "paths.h"
#include "questiontables.h"
#include "shellfixture.h"
#include "storydatafile.h"

#include <QDir>
#include <QCoreApplication>
#include <QLabel>
#include <QTest>
#include <QToolButton>

namespace vz::test {

// The table is tab-separated. The story row gives the stem and a page count of 8. Each page row
// gives its number, the answer word, five starts, a picture name and two sentence lines. makeData
// writes a square picture for BIG, a wide one for WIDE, and a file that cannot be read as a
// picture for BAD.
inline const char kTable[] = "story\t49ship\t8\n"
                             "page\t2\thot\th\tp\td\tv\tz\tCOL02\tIt  was  a  hot  day.\t\n"
                             "page\t3\tdock\td\tr\ts\tv\tz\tBIG\tMeg  and  Sam  ran\tto  the  dock.\n"
                             "page\t4\tShip\tSh\tCh\tWh\tBl\tFr\tWIDE\t\"A  big  Ship!\"\tsaid  Sam.\n"
                             "page\t5\that\th\tc\tm\tv\tz\tBAD\tThe  hat  is  on  the\tthat  mat.\n"
                             "page\t6\tsun\ts\tb\tr\tz\tv\tCOL02\tThey  sat  in  the  sun.\t\n"
                             "page\t7\tfun\tf\tb\tr\tz\tv\tCOL02\tIt  was  fun.\t\n";

// Blendwise on a scratch installation whose data folder holds story 49.
struct BramGame {
    ScratchInstallation inst;
    ScriptedShellSeams seams;
    WordStartTable table = parseWordStartTable(QString::fromUtf8(kTable));
    std::unique_ptr<Shell> shell;
    // Object names of the dialogs shown modally, recorded in the order they appear.
    QStringList modals;
    // Called with the no-data window each time one is shown modally, before its result is
    // returned, so a test can press that window's buttons.
    std::function<void(frmNoData &)> onNoData;
    QString signInAs; // the name the sign-in gives, when users sign in

    QString data(const QString &name) const { return inst.data(name); }

    void writeStory(const QString &stem) { writeStoryFiles(inst.dataDir(), stem); }
    void makeData()
    {
        writeStory(u"49ship"_s);
        // The sizes give the picture-fitting test one square shape (400 x 400) and one wide shape
        // (600 x 200). BAD.BMP starts like a bitmap but holds no picture.
        writeImage(data(u"BMPS/49SHIP/COL02.BMP"_s), picture(300, 200, Qt::blue));
        writeImage(data(u"BMPS/49SHIP/BIG.BMP"_s), picture(400, 400, Qt::red));
        writeImage(data(u"BMPS/49SHIP/WIDE.BMP"_s), picture(600, 200, Qt::cyan));
        Scratch::write(data(u"BMPS/49SHIP/BAD.BMP"_s), "BM not a picture at all");
        // The speaking test compares only the sound paths that are opened, so these files carry
        // just a tag.
        Scratch::write(data(u"WAVS/CLICK.WAV"_s), "RIFF");
        Scratch::write(data(u"WAVS/RHYMES/HOT.WAV"_s), "RIFF");
        Scratch::write(data(u"WAVS/WDS/DOT.WAV"_s), "RIFF");
    }
    void start(const QString &dataDir = {})
    {
        // With no argument, the settings point at the scratch data folder. The recovery tests pass
        // a folder that does not exist.
        inst.global.DataDirSetting = dataDir.isEmpty() ? inst.dataDir() : dataDir;
        inst.write();
        // Installed before the shell is built, so dialogs shown during start-up are recorded too.
        // Returning d.result() keeps whatever the dialog's own handlers set.
        seams.onModal = [this](QDialog &d) {
            modals << d.objectName();
            if (auto *noData = qobject_cast<frmNoData *>(&d); noData && onNoData)
                onNoData(*noData);
            return d.result();
        };
        shell = std::make_unique<Shell>(ProgramTraits::bram(), seams, inst.programDir(), QString(),
                                        [this](Shell &s) { return new frmBram(s, table); });
        installDialogs(*shell);
        // Set only when a name is given; tests that don't sign in keep the shell's default.
        if (!signInAs.isEmpty())
            shell->signIn = [this](Shell &s) { s.common.setUserName(signInAs); };
        shell->start();
        // The splash timer is fired by hand and the frame is activated, so start returns with the
        // title page showing.
        shell->splash()->TimerSplash_Timer();
        shell->frame()->Form_Activate();
    }
    // Valid only after start. The static_cast relies on the frame's game form being the frmBram
    // built by the factory in start.
    frmBram &game() { return *static_cast<frmBram *>(shell->frame()->gameForm()); }
    QStringList starts()
    {
        QStringList s;
        for (QLabel *l : game().lblstart)
            s << l->text();
        return s;
    }
    // Returns -1 when no start shows the text. makeWords indexes with the result directly, so
    // callers must name starts that are on screen.
    int indexOfStart(const QString &text)
    {
        for (int i = 0; i < 4; ++i)
            if (game().lblstart[i]->text() == text)
                return i;
        return -1;
    }
    void click(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton); }
    void makeWords(const QStringList &starts)
    {
        for (const QString &s : starts)
            click(game().lblstart[indexOfStart(s)]);
    }
    // Searches only the three rows. Returns -1 when no row was made from that start.
    int rowOf(const QString &start)
    {
        for (int i = 0; i < 3; ++i)
            if (game().lblleft[i]->text() == start)
                return i;
        return -1;
    }
    void next() { click(game().cmdNext); }
};

// Blendwise with its built-in questions on a program folder whose settings
// name the data folder, started to its title page as the benchmarks and the
// share test use it; with a size, in a window of that size.
inline std::unique_ptr<Shell> startBlendwise(ScriptedShellSeams &seams, const QString &programDir, QSize size = {})
{
    seams.onModal = [](QDialog &d) { return d.result(); };
    auto shell = std::make_unique<Shell>(ProgramTraits::bram(), seams, programDir, QString(),
                                         [](Shell &s) { return new frmBram(s, builtInWordStartTable()); });
    installDialogs(*shell);
    shell->start();
    shell->splash()->TimerSplash_Timer();
    shell->frame()->Form_Activate();
    if (size.isValid()) {
        shell->frame()->setWindowState(Qt::WindowNoState);
        shell->frame()->setGeometry(QRect(QPoint(0, 0), size));
        QCoreApplication::processEvents();
    }
    return shell;
}

inline frmBram &blendwiseGame(Shell &shell)
{
    return *static_cast<frmBram *>(shell.frame()->gameForm());
}

// Makes the page's three words and chooses the missing one, as a child who
// knows them would.
inline void solvePage(frmBram &game)
{
    // Clicks every visible start except the bad one. Then clicks the visible row whose start plus
    // the shared ending spells the answer.
    for (ClickLabel *start : game.lblstart)
        if (start->isVisible() && start->text() != game.Round.BadStart)
            QTest::mouseClick(start, Qt::LeftButton);
    for (ClickLabel *left : game.lblleft)
        if (left->isVisible() && left->text() + game.lblend->text() == game.Round.CorrectWord)
            QTest::mouseClick(left, Qt::LeftButton);
}

} // namespace vz::test
