/*
 * Tests the progress-file code end to end. It covers CSV quoting and parsing of single fields, the
 * exact header, record and loss rows written for a ProgressRecord, and how parseProgressRows sorts
 * each line of a file into a kind. It also covers taking one child's rows out, school-year file
 * names, and Installation's appends and rewrites in a scratch program folder. Two builders make
 * one fixed record per program, and most cases write, parse or compare those. The ProgressRecorder
 * cases check that records survive a busy lock or a full file, and that records dropped from its
 * queue come back as loss rows.
 */
#include "csv.h"
#include "installation.h"
#include "progressfile.h"
#include "progressrecorder.h"
#include "testseams.h"

#include <QTest>

using namespace vz;
using namespace vz::test;
using namespace Qt::Literals::StringLiterals;

// Lets ProgressRecord be a QTest data column, as recordsComeBackAsTheyWere_data uses it.
Q_DECLARE_METATYPE(vz::ProgressRecord)

// The progress file: CSV fields and rows, the records as the games write
// them and read back, rows the readers keep and count, a child's records
// taken out, the appends under the lock, and what the recorder does when
// an append fails.
class TestProgressFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each _data slot fills the rows that QTest runs the slot of the same name once for.
    void fieldsComeBackAsTheyWere_data();
    void fieldsComeBackAsTheyWere();
    void recordsComeBackAsTheyWere_data();
    void recordsComeBackAsTheyWere();
    void aRecordAsItIsWritten();
    void rowsOfAFile_data();
    void rowsOfAFile();
    void aChildsRecordsTakenOut();
    void oneFileForEachSchoolYear_data();
    void oneFileForEachSchoolYear();
    void appendsAddAtTheEnd();
    void appendThatCannotBeMade_data();
    void appendThatCannotBeMade();
    void lostWriteIsNotAddedTwice();
    void failedAppendKeepsTheRecords();
    void lostRecordsAreCountedInTheFile();
    void rewriteKeepsWhatOthersAdded();
};

namespace {

// The when of every built record; sentences() adds 90 seconds, which is why its row reads
// 13:08:39.
const QDateTime kWhen(QDate(2026, 3, 3), QTime(13, 7, 9));
// The name progressFileName gives for kWhen's school year, so recorder writes at kWhen land in
// this file.
const QString kFile = u"PROGRESS-2025-2026.CSV"_s;

// Has one NotAWord click and one WrongChoice click, which the row counts as 1 bad start and 1
// wrong choice (the ",1,1,41" in aRecordAsItIsWritten). Its last click chooses the answer, as a
// parsed record must. Child and seconds vary so that a test can make several distinct rows.
ProgressRecord blendwise(const QString &child = u"Ann"_s, int seconds = 41)
{
    ProgressRecord r;
    r.when = kWhen;
    r.child = child;
    r.program = BlendwiseProgram;
    r.story = u"49ship"_s;
    r.page = 2;
    r.question = u"ot"_s;
    r.answer = u"hot"_s;
    r.offered = {u"z"_s, u"d"_s, u"p"_s, u"h"_s};
    r.clicks = {{ProgressClick::Kind::Word, u"hot"_s},  {ProgressClick::Kind::NotAWord, u"zot"_s},
                {ProgressClick::Kind::Word, u"dot"_s},  {ProgressClick::Kind::Word, u"hot"_s},
                {ProgressClick::Kind::Word, u"pot"_s},  {ProgressClick::Kind::WrongChoice, u"dot"_s},
                {ProgressClick::Kind::Chosen, u"hot"_s}};
    r.seconds = seconds;
    return r;
}

// Built to need escaping: a child name with quotes and a comma, a question ending in a comma,
// non-ASCII quote marks, and an offered "=1+1" that is written with an apostrophe before it. Its
// two WrongChoice clicks and no NotAWord give ",,2": zero bad starts is written as an empty field.
ProgressRecord sentences()
{
    ProgressRecord r;
    r.when = kWhen.addSecs(90);
    r.child = u"Zoë \"Zed\", Jr"_s;
    r.program = SentencesProgram;
    r.story = u"49ship"_s;
    r.page = 5;
    r.question = u"Meg said,"_s;
    r.answer = u"\u201cIt is big.\u201d"_s;
    r.offered = {u"=1+1"_s, u"\u201cIt is big.\u201d"_s, u"hat, said Meg."_s};
    r.clicks = {{ProgressClick::Kind::WrongChoice, u"hat, said Meg."_s},
                {ProgressClick::Kind::WrongChoice, u"=1+1"_s},
                {ProgressClick::Kind::Chosen, u"\u201cIt is big.\u201d"_s}};
    r.seconds = 7;
    return r;
}

// The kind of each parsed row in file order, so a test can compare the shape of a whole file in
// one QCOMPARE.
QList<ProgressRow::Kind> kindsOf(const QByteArray &bytes)
{
    QList<ProgressRow::Kind> kinds;
    for (const ProgressRow &row : parseProgressRows(bytes))
        kinds << row.kind;
    return kinds;
}

// Only the rows parsed as Record; header, blank, loss and damaged rows are dropped.
std::vector<ProgressRecord> recordsIn(const QByteArray &bytes)
{
    std::vector<ProgressRecord> records;
    for (const ProgressRow &row : parseProgressRows(bytes))
        if (row.kind == ProgressRow::Kind::Record)
            records.push_back(row.record);
    return records;
}

// A program folder with its lock, as the games have it.
struct Folder : Scratch {
    // failedAppendKeepsTheRecords reads its now to see how long a busy lock was waited for.
    ScriptedWaiter waiter;
    // Declared after waiter, so waiter is constructed first and already exists when the
    // Installation is given it.
    Installation installation{programDir(), waiter};
    // Reads a file in the program folder; kFile unless another name is passed.
    QByteArray file(const QString &name = kFile) const { return read(prog(name)); }
};

} // namespace

// The rows show the rules. A comma, quote, edge space or line end makes the field quoted, with
// inner quotes doubled. A leading =, - or @ gets an apostrophe, which goes inside the quotes when
// the field is also quoted. A leading apostrophe is doubled only before such a character, so
// "'Tis" stays as it is.
void TestProgressFile::fieldsComeBackAsTheyWere_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("field"); // as the file holds it
    QTest::newRow("plain") << u"Ann"_s << u"Ann"_s;
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("comma") << u"hat, said Meg."_s << u"\"hat, said Meg.\""_s;
    QTest::newRow("quotes") << u"\"Hop on!\" said"_s << u"\"\"\"Hop on!\"\" said\""_s;
    QTest::newRow("not ASCII") << u"Zoë"_s << u"Zoë"_s;
    QTest::newRow("edge spaces") << u" Sam "_s << u"\" Sam \""_s;
    QTest::newRow("line end") << u"a\r\nb"_s << u"\"a\r\nb\""_s;
    QTest::newRow("a formula") << u"=HYPERLINK(1)"_s << u"'=HYPERLINK(1)"_s;
    QTest::newRow("a minus") << u"-ip"_s << u"'-ip"_s;
    QTest::newRow("an at, with a comma") << u"@a,b"_s << u"\"'@a,b\""_s;
    QTest::newRow("an apostrophe before a formula") << u"'=1"_s << u"''=1"_s;
    QTest::newRow("an apostrophe alone") << u"'Tis"_s << u"'Tis"_s;
}

// Checks the field alone, then round-trips it between two neighbours; a field that parsed wrong
// would shift them and change the count of 3.
void TestProgressFile::fieldsComeBackAsTheyWere()
{
    QFETCH(QString, text);
    QFETCH(QString, field);
    QCOMPARE(csvField(text), field);
    const QByteArray row = csvRow({u"x"_s, text, u"y"_s});
    // csvRow ends the row with CR LF, which chopped(2) takes off before parsing; QVERIFY fails the
    // case if no list comes back.
    const std::optional<QStringList> back = parseCsvRow(QString::fromUtf8(row.chopped(2)));
    QVERIFY(back);
    QCOMPARE(back->size(), 3);
    // The parsed middle field, passed through csvText, must give back the original text, including
    // the cases that gained an apostrophe.
    QCOMPARE(csvText((*back)[1]), text);
}

void TestProgressFile::recordsComeBackAsTheyWere_data()
{
    QTest::addColumn<ProgressRecord>("record");
    QTest::newRow("Blendwise: a bad start and a wrong word") << blendwise();
    QTest::newRow("Sentences: two wrong endings, a name with commas, quotes and an accent") << sentences();
    // Clicks with no NotAWord and no WrongChoice, so both counts are zero.
    ProgressRecord first = blendwise();
    first.clicks = {{ProgressClick::Kind::Word, u"hot"_s},
                    {ProgressClick::Kind::Word, u"dot"_s},
                    {ProgressClick::Kind::Word, u"pot"_s},
                    {ProgressClick::Kind::Chosen, u"hot"_s}};
    QTest::newRow("Blendwise: right at the first try") << first;
    ProgressRecord late = sentences();
    // The last second before the next school year's file, with 86400 seconds (a whole day), must
    // still round-trip.
    late.when = QDateTime(QDate(2026, 7, 31), QTime(23, 59, 59));
    late.seconds = 86400;
    QTest::newRow("Sentences: a day long, a school year's last second") << late;
}

void TestProgressFile::recordsComeBackAsTheyWere()
{
    QFETCH(ProgressRecord, record);
    // A one-record file: the header, then the row, each ending in CR LF.
    const QByteArray bytes = progressHeader() + progressRow(record);
    QVERIFY(bytes.endsWith("\r\n"));
    QCOMPARE(kindsOf(bytes), (QList{ProgressRow::Kind::Header, ProgressRow::Kind::Record}));
    const std::vector<ProgressRecord> back = recordsIn(bytes);
    QCOMPARE(back.size(), size_t(1));
    // Every field must match, clicks included.
    QVERIFY(back[0] == record);
}

void TestProgressFile::aRecordAsItIsWritten()
{
    QCOMPARE(progressHeader(), QByteArray("When,Child,Program,Story,Page,Question,Answer,Offered,Clicks,Bad starts,"
                                          "Wrong choices,Seconds\r\n"));
    // Offered and clicks are joined with " | ". In this Blendwise row a NotAWord click gets "(not
    // a word)", a WrongChoice click is "chose dot (wrong)" and the final click is "chose hot".
    QCOMPARE(progressRow(blendwise()),
             QByteArray("2026-03-03 13:07:09,Ann,Blendwise,49ship,2,ot,hot,z | d | p | h,"
                        "hot | zot (not a word) | dot | hot | pot | chose dot (wrong) | chose hot,1,1,41\r\n"));
    // In the Sentences row, clicks have no "chose": a wrong one is just "text (wrong)". The
    // apostrophe is added before "=1+1" only where it starts a field (Offered), not where it
    // follows other clicks.
    QCOMPARE(
        progressRow(sentences()),
        QByteArray("2026-03-03 13:08:39,\"Zoë \"\"Zed\"\", Jr\",Sentences,49ship,5,\"Meg said,\","
                   "\xE2\x80\x9CIt is big.\xE2\x80\x9D,\"'=1+1 | \xE2\x80\x9CIt is big.\xE2\x80\x9D | hat, said "
                   "Meg.\",\"hat, said Meg. (wrong) | =1+1 (wrong) | \xE2\x80\x9CIt is big.\xE2\x80\x9D\",,2,7\r\n"));
    // A loss row keeps when, child and program, puts the count as text in the Question column, and
    // leaves the other six fields empty.
    QCOMPARE(progressLossRow(kWhen, u"Ann"_s, BlendwiseProgram, 3),
             QByteArray("2026-03-03 13:07:09,Ann,Blendwise,,,records not written: 3,,,,,,\r\n"));
}

void TestProgressFile::rowsOfAFile_data()
{
    using Kind = ProgressRow::Kind;
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<Kind>>("kinds");
    const QByteArray header = progressHeader();
    const QByteArray row = progressRow(blendwise());
    QTest::newRow("header and a record") << header + row << QList{Kind::Header, Kind::Record};
    // LF-only line ends, the byte order mark the row name speaks of, and an empty line are all
    // still read, the empty line as Blank.
    QTest::newRow("lines ending in LF, a byte order mark, a blank line")
        << "\xEF\xBB\xBF" + header.chopped(2) + "\n\n" + row.chopped(2) + "\n"
        << QList{Kind::Header, Kind::Blank, Kind::Record};
    QTest::newRow("a loss row") << header + progressLossRow(kWhen, u"Ann"_s, SentencesProgram, 4)
                                << QList{Kind::Header, Kind::Loss};
    // A loss row must count at least one record; zero makes it Damaged.
    QTest::newRow("a loss of nothing") << header + progressLossRow(kWhen, u"Ann"_s, SentencesProgram, 0)
                                       << QList{Kind::Header, Kind::Damaged};
    // A line of free text is Damaged but does not stop the record after it from being read.
    QTest::newRow("a line another program wrote")
        << header + "Certificate printed for Ann\r\n" + row << QList{Kind::Header, Kind::Damaged, Kind::Record};
    QByteArray counts = row;
    // Bad starts changed from 1 to 0 no longer matches the single NotAWord click, so the row is
    // Damaged.
    counts.replace(",1,1,41", ",0,1,41");
    QTest::newRow("figures that are not the clicks'") << header + counts << QList{Kind::Header, Kind::Damaged};
    QByteArray program = row;
    program.replace("Blendwise", "Wordplay");
    QTest::newRow("a program these games are not") << header + program << QList{Kind::Header, Kind::Damaged};
    QByteArray date = row;
    // 30 February does not exist, so the when field fails and the row is Damaged.
    date.replace("2026-03-03", "2026-02-30");
    QTest::newRow("a day that is not") << header + date << QList{Kind::Header, Kind::Damaged};
    QByteArray answer = row;
    // The last click chooses hat while the answer is hot.
    answer.replace("chose hot,", "chose hat,");
    QTest::newRow("a last click that is not the answer") << header + answer << QList{Kind::Header, Kind::Damaged};
    // The quote never closes, so everything to the end of the file, the whole record after it
    // included, becomes one Unfinished row.
    QTest::newRow("a quote that does not close, to the end")
        << header + "2026-03-03,\"Ann\r\n" + row << QList{Kind::Header, Kind::Unfinished};
    QTest::newRow("half a line, cut short")
        << header + row + row.left(30) << QList{Kind::Header, Kind::Record, Kind::Unfinished};
    QTest::newRow("not UTF-8") << header + "2026-03-03 13:07:09,Zo\xEB,x\r\n" + row
                               << QList{Kind::Header, Kind::Damaged, Kind::Record};
    // A header later in the file is read as Header again, so joined files parse.
    QTest::newRow("the header again, files joined")
        << header + row + header + row << QList{Kind::Header, Kind::Record, Kind::Header, Kind::Record};
}

void TestProgressFile::rowsOfAFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QList<ProgressRow::Kind>, kinds);
    QCOMPARE(kindsOf(bytes), kinds);
    // Each row keeps its raw bytes, line end included; joining them must rebuild the input
    // exactly, damaged and unfinished lines too.
    QByteArray joined;
    for (const ProgressRow &row : parseProgressRows(bytes))
        joined += row.bytes;
    QCOMPARE(joined, bytes); // nothing is dropped
}

void TestProgressFile::aChildsRecordsTakenOut()
{
    // Names Ann but is not a record, so it is kept.
    const QByteArray damaged = "2026-03-03 13:07:09,Ann,Blendwise,torn\r\n";
    const QByteArray others = progressRow(blendwise(u"Bob"_s)) + damaged + progressRow(sentences());
    const QByteArray bytes = progressHeader() + progressRow(blendwise()) + others
                             + progressLossRow(kWhen, u"Ann"_s, BlendwiseProgram, 2)
                             + progressRow(blendwise(u"Ann"_s, 9)) + progressRow(blendwise(u"Anna"_s));
    // Starts at -1 so the test sees the function set it.
    int removed = -1;
    // Ann's two records and her loss row go. Bob's record, the damaged line, the Sentences record
    // and Anna's record stay; "Anna" is not matched as "Ann".
    QCOMPARE(progressWithoutChild(bytes, u"Ann"_s, &removed),
             progressHeader() + others + progressRow(blendwise(u"Anna"_s)));
    // 2, not 3: the removed loss row is not counted.
    QCOMPARE(removed, 2);
    // With no match, the bytes come back unchanged and the count is 0.
    QCOMPARE(progressWithoutChild(bytes, u"Dan"_s, &removed), bytes);
    QCOMPARE(removed, 0);
}

// A school year runs from 1 August to 31 July. 2026-07-31 falls in 2025-2026, and 2026-08-01
// starts 2026-2027. Each day also needs the following year's file made.
void TestProgressFile::oneFileForEachSchoolYear_data()
{
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("next"); // made ahead with it
    QTest::newRow("the last day of a school year")
        << QDate(2026, 7, 31) << u"PROGRESS-2025-2026.CSV"_s << u"PROGRESS-2026-2027.CSV"_s;
    QTest::newRow("the first day of the next")
        << QDate(2026, 8, 1) << u"PROGRESS-2026-2027.CSV"_s << u"PROGRESS-2027-2028.CSV"_s;
    QTest::newRow("new year's day") << QDate(2027, 1, 1) << u"PROGRESS-2026-2027.CSV"_s << u"PROGRESS-2027-2028.CSV"_s;
    QTest::newRow("a leap day") << QDate(2028, 2, 29) << u"PROGRESS-2027-2028.CSV"_s << u"PROGRESS-2028-2029.CSV"_s;
}

void TestProgressFile::oneFileForEachSchoolYear()
{
    QFETCH(QDate, day);
    QFETCH(QString, name);
    QFETCH(QString, next);
    QCOMPARE(progressFileName(day), name);
    QCOMPARE(progressFilesToMake(day), (QStringList{name, next}));
    // mid(9, 4) skips the 9 characters of "PROGRESS-" to read the first year: 2025 for
    // PROGRESS-2025-2026.CSV.
    QCOMPARE(progressFileYear(name), std::optional(name.mid(9, 4).toInt()));
    // Lower-case names are accepted.
    QCOMPARE(progressFileYear(name.toLower()), std::optional(name.mid(9, 4).toInt()));
    // Years that do not follow one another are rejected.
    QCOMPARE(progressFileYear(u"PROGRESS-2026-2028.CSV"_s), std::nullopt);
    // A name with anything after ".CSV" is rejected.
    QCOMPARE(progressFileYear(u"PROGRESS-2026-2027.CSV.~1.tmp"_s), std::nullopt);
}

void TestProgressFile::appendsAddAtTheEnd()
{
    Folder f;
    const QByteArray first = progressRow(blendwise());
    // The third argument is a row that may have been lost earlier; empty here.
    Installation::ProgressAppended a = f.installation.appendProgress(kFile, first, {});
    QCOMPARE(a.written, UpdateResult::Written);
    QCOMPARE(f.file(), progressHeader() + first); // made, with its header
    // A writer that died in the middle of a line: its half line is closed
    // first and stays a line of its own.
    Scratch::write(f.prog(kFile), f.file() + "2026-03-03 13:0");
    const QByteArray second = progressRow(sentences());
    a = f.installation.appendProgress(kFile, second, {});
    QCOMPARE(a.written, UpdateResult::Written);
    // The half line gets CR LF added and stays separate, so exactly 2 records are counted.
    QCOMPARE(f.file(), progressHeader() + first + "2026-03-03 13:0\r\n" + second);
    QCOMPARE(kindsOf(f.file()).count(ProgressRow::Kind::Record), 2);
    // Nothing to add leaves the file alone; a file made empty gets its header.
    QCOMPARE(f.installation.makeProgressFile(kFile), UpdateResult::Unchanged);
    Scratch::write(f.prog(kFile), {});
    QCOMPARE(f.installation.makeProgressFile(kFile), UpdateResult::Written);
    QCOMPARE(f.file(), progressHeader());
    // Only the file made here is listed.
    QCOMPARE(f.installation.progressFiles(), QStringList{kFile});
    // No lock file is left behind once the calls return.
    QVERIFY(!QFileInfo::exists(f.prog(u"LOG.VZ.lock"_s)));
}

void TestProgressFile::appendThatCannotBeMade_data()
{
    QTest::addColumn<QString>("why");
    // An int, so the UpdateResult can be compared as a number in the test function.
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("full");
    // Only at the limit is full set, and the result is Unchanged rather than Failed.
    QTest::newRow("the file at its limit") << u"full"_s << int(UpdateResult::Unchanged) << true;
    QTest::newRow("another program holds the lock") << u"lock"_s << int(UpdateResult::Busy) << false;
    QTest::newRow("the disk is full") << u"disk"_s << int(UpdateResult::Failed) << false;
    QTest::newRow("no file, and none may be made") << u"locked down"_s << int(UpdateResult::Failed) << false;
}

void TestProgressFile::appendThatCannotBeMade()
{
    QFETCH(QString, why);
    QFETCH(int, result);
    QFETCH(bool, full);
    Folder f;
    QByteArray before;
    // When locked down, no file is written beforehand, so before stays empty.
    if (why != u"locked down"_s) {
        before = progressHeader() + progressRow(blendwise());
        if (why == u"full"_s)
            before += QByteArray(MaxProgressFileBytes - before.size() - 10, 'x') + "\r\n";
        Scratch::write(f.prog(kFile), before);
    }
    // Each restriction is emplaced only for its own case and is lifted when reset or destroyed.
    std::optional<LockHeldByAnotherProgram> lock;
    std::optional<FileSizeLimit> disk;
    std::optional<LockedDownFolder> lockedDown;
    if (why == u"lock"_s)
        lock.emplace(f.programDir());
    if (why == u"disk"_s)
        disk.emplace(rlim_t(before.size() + 20));
    if (why == u"locked down"_s)
        lockedDown.emplace(f.programDir(), f.dir.path());
    const Installation::ProgressAppended a = f.installation.appendProgress(kFile, progressRow(sentences()), {},
                                                                           LockTiming{10000, 1000});
    // The folder restriction and size limit are lifted before the file is read back for the
    // checks.
    lockedDown.reset();
    disk.reset();
    QCOMPARE(int(a.written), result);
    QCOMPARE(a.full, full);
    QCOMPARE(f.file(), before); // not half a line
}

void TestProgressFile::lostWriteIsNotAddedTwice()
{
    Folder f;
    const QByteArray lost = progressRow(blendwise());
    const QByteArray next = progressRow(sentences());
    Scratch::write(f.prog(kFile), progressHeader() + lost + progressRow(blendwise(u"Bob"_s)));
    // lost is already in the file, even with Bob's row after it, so alreadyThere is set and only
    // next is appended.
    Installation::ProgressAppended a = f.installation.appendProgress(kFile, next, lost);
    QVERIFY(a.alreadyThere);
    QCOMPARE(f.file(), progressHeader() + lost + progressRow(blendwise(u"Bob"_s)) + next);
    // Not there: it goes in before the new rows.
    const QByteArray other = progressRow(blendwise(u"Cat"_s));
    // other is not in the file, so it is written before next; the file then ends with the earlier
    // next, other, and the new next.
    a = f.installation.appendProgress(kFile, next, other);
    QVERIFY(!a.alreadyThere);
    QVERIFY(f.file().endsWith(next + other + next));
}

void TestProgressFile::failedAppendKeepsTheRecords()
{
    Folder f;
    ProgressRecorder recorder(f.installation);
    recorder.add(blendwise());
    {
        const LockHeldByAnotherProgram busy(f.programDir());
        QCOMPARE(recorder.write(kWhen), UpdateResult::Busy);
        QVERIFY(f.waiter.now >= ProgressRecorder::WaitMs); // it waited that long, no longer
        QVERIFY(f.waiter.now < 2 * ProgressRecorder::WaitMs);
    }
    // The failed record stays queued, and no file was made.
    QCOMPARE(recorder.queued(), 1);
    QVERIFY(!QFileInfo::exists(f.prog(kFile)));
    recorder.add(sentences());
    // Both queued records are written, in the order they were added.
    QCOMPARE(recorder.write(kWhen), UpdateResult::Written);
    QCOMPARE(recorder.queued(), 0);
    QVERIFY(!recorder.pending());
    QCOMPARE(f.file(), progressHeader() + progressRow(blendwise()) + progressRow(sentences()));
    // A run across 1 August writes each record to its own school year.
    ProgressRecord august = blendwise();
    august.when = QDateTime(QDate(2026, 8, 1), QTime(0, 0, 5));
    recorder.add(august);
    QCOMPARE(recorder.write(august.when), UpdateResult::Written);
    // The new year's file holds only its header and the August record.
    QCOMPARE(f.file(u"PROGRESS-2026-2027.CSV"_s), progressHeader() + progressRow(august));
}

void TestProgressFile::lostRecordsAreCountedInTheFile()
{
    Folder f;
    ProgressRecorder recorder(f.installation);
    {
        // A day and more that could not be written: the oldest go.
        const LockHeldByAnotherProgram busy(f.programDir());
        // i goes from 0; odd i is Ann and even i is Bob, with seconds = i. The 3 oldest, i = 0
        // (Bob), 1 (Ann) and 2 (Bob), are dropped, giving Bob 2 lost and Ann 1 lost.
        for (int i = 0; i < ProgressRecorder::MaxQueued + 3; ++i)
            recorder.add(blendwise(i % 2 ? u"Ann"_s : u"Bob"_s, i));
        QCOMPARE(recorder.write(kWhen), UpdateResult::Busy);
    }
    QCOMPARE(recorder.lost(), 3);
    const QDateTime later = kWhen.addSecs(600);
    QCOMPARE(recorder.write(later), UpdateResult::Written);
    QCOMPARE(recorder.lost(), 0);
    const std::vector<ProgressRow> rows = parseProgressRows(f.file());
    // The header, one loss row per child, and the MaxQueued records kept.
    QCOMPARE(rows.size(), size_t(1 + 2 + ProgressRecorder::MaxQueued));
    // The counts come first, before the records that followed the lost ones.
    QCOMPARE(rows[1].kind, ProgressRow::Kind::Loss);
    QCOMPARE(rows[1].record.child, u"Bob"_s);
    QCOMPARE(rows[1].lost, 2);
    // A loss row carries the time of the write that records it, not the time of the lost records.
    QCOMPARE(rows[1].record.when, later);
    QCOMPARE(rows[2].record.child, u"Ann"_s);
    QCOMPARE(rows[2].lost, 1);
    // The first kept record is i = 3.
    QCOMPARE(rows[3].record.seconds, 3);

    // A file at its limit takes nothing: the records are counted lost.
    Scratch::write(f.prog(kFile), f.file() + QByteArray(MaxProgressFileBytes - f.file().size() - 4, 'x') + "\r\n");
    recorder.add(blendwise());
    QCOMPARE(recorder.write(later), UpdateResult::Unchanged);
    // A refused record is not kept for later; it moves from the queue to the lost count.
    QCOMPARE(recorder.queued(), 0);
    QCOMPARE(recorder.lost(), 1);
}

void TestProgressFile::rewriteKeepsWhatOthersAdded()
{
    Folder f;
    const QByteArray bytes = progressHeader() + progressRow(blendwise()) + "not a record\r\n"
                             + progressRow(blendwise(u"Bob"_s));
    Scratch::write(f.prog(kFile), bytes);
    const QByteArray added = progressRow(sentences());
    // The callback gets the bytes read under the lock and returns the new contents.
    const UpdateResult result = f.installation.changeProgressFile(kFile, [&](const QByteArray &before) {
        // Another program's append, waiting for the lock meanwhile, would
        // come after the rewrite; what was there when it was read is all.
        return std::optional(progressWithoutChild(before, u"Ann"_s));
    });
    QCOMPARE(result, UpdateResult::Written);
    // Ann's record is gone; the unreadable line and Bob's record are kept in place.
    QCOMPARE(f.file(), progressHeader() + "not a record\r\n" + progressRow(blendwise(u"Bob"_s)));
    // An append after the rewrite goes at the end of the rewritten file.
    QCOMPARE(f.installation.appendProgress(kFile, added, {}).written, UpdateResult::Written);
    QVERIFY(f.file().endsWith(added));
    // A file that is not a progress file is never rewritten as one.
    QCOMPARE(
        f.installation.changeProgressFile(u"LOG.VZ"_s, [](const QByteArray &) { return std::optional<QByteArray>(); }),
        UpdateResult::Failed);
}

// Runs the tests with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(TestProgressFile)
#include "tst_progressfile.moc"
