#pragma once

#include "frmnodata.h"
#include "frmtula.h"
#include "sentencequestion.h"
#include "shellfixture.h"

#include <QTest>
#include <QToolButton>

#include <deque>
#include <memory>

namespace vz::test {

inline const char kSentenceTable[] =
    "story\t49ship\n"
    "group\t1\n"
    "sentence\tMeg  ran  to  the  \tshop.\tCOL02\n"
    "sentence\tSam  had  a  big  \tred  bus.\tCOL03\n"
    "sentence\t\"Hop  on!\"  said  \tDad.\tCOL04\n"
    "group\t2\n"
    "sentence\tThe  cat  sat  on  \tthe  mat.\tCOL05\n"
    "sentence\tRex  dug  in  \tthe  mud.\tCOL06\n"
    "sentence\tGran  had  \ta  hat.\tCOL07\n"
    "group\t3\n"
    "sentence\tOne  \ta.\tBIG\n"
    "sentence\tTwo  \tb.\tWIDE\n"
    "sentence\tThree  \tc.\tBAD\n"
    "sentence\tFour  \td.\tCOL02\n"
    "group\t4\n"
    "sentence\tMeg  said,  \t\"It  is  a  very  long  ending  that  goes  on  and  on  and  on  and  on  "
    "and  on  and  on  and  on.\"\tCOL03\n"
    "sentence\tSam  said,  \t\"Hi!\"\tCOL04\n"
    "sentence\tA  \tb.\tCOL05\n"
    "sentence\tC  \td.\tCOL06\n";

inline const SentenceTable &table()
{
    static const SentenceTable t = parseSentenceTable(QString::fromUtf8(kSentenceTable));
    return t;
}

inline std::function<float()> script(std::deque<float> values)
{
    auto queue = std::make_shared<std::deque<float>>(std::move(values));
    return [queue] {
        if (queue->empty())
            return 0.0f;
        const float v = queue->front();
        queue->pop_front();
        return v;
    };
}

inline std::deque<float> noShuffle(std::deque<float> answerDraws)
{
    std::deque<float> d(18, 0.0f); // nine swaps of place 0 with itself
    d.insert(d.end(), answerDraws.begin(), answerDraws.end());
    return d;
}

// Sentences on a scratch installation whose data folder holds story 49.
struct TulaGame {
    Installation inst;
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
