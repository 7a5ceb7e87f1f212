/*
 * Tests for the content check, which runs named rules over a ContentSet of word-start questions,
 * sentence groups and story sources. initTestCase loads the rule lists, the spelling lists and the
 * transcribed sound dictionary into one CheckContext shared by every test, and loads the shipped
 * content into m_content. Small inline tables are built by contentOf, and each is expected to be
 * refused by exactly one named rule, at an expected file and line. Further tests check the rule
 * files' own parsing, how Sounds compares spoken forms, and the decoding judgement for single
 * words.
 */
#include "contentcheck.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTest>

using namespace vz;
using namespace Qt::StringLiterals;

// The content check: the shipped stories and tables pass every rule, and
// each rule refuses a small table that breaks it.
class TestContentCheck : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void ruleListsAreWellFormed();
    void ruleListMistakesNameTheirLine_data();
    void ruleListMistakesNameTheirLine();
    void soundsAlike_data();
    void soundsAlike();
    void decodingAtThisLevel_data();
    void decodingAtThisLevel();
    void eachRuleRefusesATableThatBreaksIt_data();
    void eachRuleRefusesATableThatBreaksIt();
    void theContentPassesEveryRule_data();
    void theContentPassesEveryRule();

private:
    // Transcriber shared by the tests; m_context.sounds points at it, so it lives as long as the
    // test object.
    Sounds m_sounds;
    // Rule lists, spelling sets and sound dictionary, filled once in initTestCase and passed to
    // every check.
    CheckContext m_context;
    // The shipped tables and stories, checked rule by rule in theContentPassesEveryRule.
    ContentSet m_content;
};

namespace {

// An unreadable file yields an empty string, which the table parsers then report as errors.
QString readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// A small content set that passes every rule: four questions whose wrong
// starts begin with eight different letters, one sentence group, one story.
const QStringList kQuestions{
    u"page\t2\thot\th\tp\tsl\tthr\tdr\tCOL02\tIt  was  a  hot  day.\t"_s,
    u"page\t3\tfish\tf\td\tw\tn\th\tCOL03\tMeg  and  Sam  saw\tlots  of  fish."_s,
    u"page\t4\thid\th\tl\tk\tw\tz\tCOL04\tMeg  ran  and  hid\tby  Dad."_s,
    u"page\t5\tsmell\tsm\tb\tsh\tl\tr\tCOL05\tIt  had  a  smell\tof  fish  and  chips."_s,
};
const QString kSentences = u"story\t90fix\ngroup\t1\n"
                           "sentence\tIt  was  a  hot  \tday.\tCOL02\n"
                           "sentence\t\"Hop  on,  Meg!\"  \the  said.\tCOL03\n"_s;
const QString kStory =
    u"stem: 90fix\ntitle: Hot\n\n"
    "page: 1\npicture: COL01\ntext: Hot\ndraw: street\n\n"
    "page: 2\npicture: COL02\ntext: It  was  a  hot  day.  \"Come  and  see  the  ship,\"  said  Dad.\ndraw: street\n\n"
    "page: 3\npicture: COL03\ntext: The  end.\ndraw: street\n"_s;

ContentSet contentOf(const QStringList &questions, const QString &sentences, const QString &story)
{
    ContentSet c;
    c.wordStart = parseWordStartTable(u"story\t90fix\t%1\n"_s.arg(questions.size() + 2) + questions.join(u'\n'));
    c.sentences = parseSentenceTable(sentences);
    c.stories.push_back(parseStorySource(story, u"90fix.txt"_s));
    return c;
}

} // namespace

void TestContentCheck::initTestCase()
{
    // Both word lists must exist, or the whole test case is skipped rather than failed.
    for (const QString &path : {QStringLiteral(VZ_WORD_LIST), QStringLiteral(VZ_BIG_WORD_LIST)})
        if (!QFile::exists(path))
            QSKIP(qPrintable(u"No %1: install wbritish and wbritish-large (./test does)."_s.arg(path)));
    // Sound comparisons need espeak-ng on the PATH and the word list's transcriptions built
    // beforehand.
    if (QStandardPaths::findExecutable(u"espeak-ng"_s).isEmpty() || !QFile::exists(QStringLiteral(VZ_WORD_LIST_SOUNDS)))
        QSKIP("No espeak-ng or no transcribed word list: install espeak-ng and build again (./test does).");

    m_context.rules = loadContentRules(QStringLiteral(VZ_CONTENT_DIR "/rules"));
    QString error;
    m_context.spellings = loadSpellings({QStringLiteral(VZ_WORD_LIST), QStringLiteral(VZ_BIG_WORD_LIST)}, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // The error string is reused; a failure of loadSpellings has already stopped the test above.
    m_context.dictionary = SoundDictionary::fromFiles(QStringLiteral(VZ_WORD_LIST), QStringLiteral(VZ_WORD_LIST_SOUNDS),
                                                      &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    m_context.sounds = &m_sounds;

    const QString dir = QStringLiteral(VZ_CONTENT_DIR);
    m_content.wordStart = parseWordStartTable(readFile(dir + u"/wordstart.tsv"_s), dir + u"/wordstart.tsv"_s);
    m_content.sentences = parseSentenceTable(readFile(dir + u"/sentences.tsv"_s), dir + u"/sentences.tsv"_s);
    QVERIFY2(m_content.wordStart.errors.isEmpty(), qPrintable(toString(m_content.wordStart.errors)));
    QVERIFY2(m_content.sentences.errors.isEmpty(), qPrintable(toString(m_content.sentences.errors)));
    // Stories are read in name order; each must parse cleanly before any rule runs over it.
    for (const QString &name : QDir(dir + u"/stories"_s).entryList({u"*.txt"_s}, QDir::Files, QDir::Name)) {
        m_content.stories.push_back(readStorySource(dir + u"/stories/"_s + name));
        QVERIFY2(m_content.stories.back().errors.isEmpty(), qPrintable(toString(m_content.stories.back().errors)));
    }
    // The shipped content holds this many story files; a new or missing file changes the count.
    QCOMPARE(m_content.stories.size(), size_t(16));
}

void TestContentCheck::ruleListsAreWellFormed()
{
    QVERIFY2(m_context.rules.errors.isEmpty(), qPrintable(toString(m_context.rules.errors)));
    // Empty deny or rime lists would let their rules pass everything.
    QVERIFY(!m_context.rules.deny.isEmpty() && !m_context.rules.ambiguousRimes.isEmpty());
    // The grapheme list speaks the check's phonemes only, or it could never match.
    const QSet<QString> known{u"a"_s,  u"E"_s,  u"I"_s,  u"0"_s,  u"V"_s,  u"U"_s,  u"@"_s,  u"i:"_s, u"u:"_s,
                              u"A:"_s, u"O:"_s, u"3:"_s, u"eI"_s, u"aI"_s, u"OI"_s, u"oU"_s, u"aU"_s, u"i@"_s,
                              u"e@"_s, u"p"_s,  u"b"_s,  u"t"_s,  u"d"_s,  u"k"_s,  u"g"_s,  u"f"_s,  u"v"_s,
                              u"T"_s,  u"D"_s,  u"s"_s,  u"z"_s,  u"S"_s,  u"Z"_s,  u"tS"_s, u"dZ"_s, u"h"_s,
                              u"m"_s,  u"n"_s,  u"N"_s,  u"l"_s,  u"r"_s,  u"j"_s,  u"w"_s};
    for (const Grapheme &g : m_context.rules.graphemes)
        for (const QStringList &sound : g.sounds)
            for (const QString &p : sound)
                QVERIFY2(known.contains(p), qPrintable(u"%1: '%2'"_s.arg(g.letters, p)));
    // The tricky words are a short list of common exception words, not a
    // way round the decoding rule.
    QVERIFY2(m_context.rules.tricky.size() <= 80, "the tricky-word list stays short");
}

void TestContentCheck::ruleListMistakesNameTheirLine_data()
{
    QTest::addColumn<QString>("deny");
    QTest::addColumn<QString>("rimes");
    QTest::addColumn<QString>("graphemes");
    QTest::addColumn<QString>("error");
    const QString deny = u"# word\treason\npoo\tpotty word\n"_s;
    const QString rimes = u"own\tdown, blown\n"_s;
    const QString graphemes = u"a\ta\tcat\n"_s;
    QTest::newRow("well formed") << deny << rimes << graphemes << QString();
    QTest::newRow("a deny line without its reason")
        << deny + u"\nburp\n"_s << rimes << graphemes << u"deny.tsv:4: 'burp' is not 'word<TAB>reason'"_s;
    // The tab between the ending and its words is replaced by two spaces, so the line on 2 after
    // the comment fails its format.
    QTest::newRow("a rime line with spaces for the tab")
        << deny << u"# two sounds\now  down, blown\n"_s << graphemes
        << u"rimes.tsv:2: 'ow  down, blown' is not 'ending<TAB>words'"_s;
    // Capitals in a grapheme make the line fail the format check.
    QTest::newRow("a grapheme in capitals") << deny << rimes << graphemes + u"SH\tS\tship\n"_s
                                            << u"graphemes.tsv:2: 'SH\tS\tship' is not "
                                               "'grapheme<TAB>sounds<TAB>examples'"_s;
}

void TestContentCheck::ruleListMistakesNameTheirLine()
{
    QFETCH(QString, deny);
    QFETCH(QString, rimes);
    QFETCH(QString, graphemes);
    QFETCH(QString, error);
    // The second argument is fixed, so only the three varied lists can produce errors. The
    // expected text holds one error, or none.
    QCOMPARE(toString(parseContentRules(deny, u"the a\n"_s, rimes, graphemes).errors), error);
}

void TestContentCheck::soundsAlike_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("alike");
    QTest::newRow("vue, view") << "vue"
                               << "view" << true;
    QTest::newRow("plee, plea") << "plee"
                                << "plea" << true;
    QTest::newRow("jent, gent") << "jent"
                                << "gent" << true;
    QTest::newRow("dain, Dane") << "dain"
                                << "Dane" << true;
    QTest::newRow("gest, jest") << "gest"
                                << "jest" << true;
    QTest::newRow("jone, Joan") << "jone"
                                << "Joan" << true;
    QTest::newRow("stress and length: park, parc") << "park"
                                                   << "parc" << true;
    QTest::newRow("paw, pour (no r)") << "paw"
                                      << "pour" << true;
    QTest::newRow("vot, fot differ in voice") << "vot"
                                              << "fot" << false;
    QTest::newRow("zot, zit differ in vowel") << "zot"
                                              << "zit" << false;
    QTest::newRow("blan, bran") << "blan"
                                << "bran" << false;
}

void TestContentCheck::soundsAlike()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, alike);
    // Both words are transcribed together before their spoken forms are compared.
    QVERIFY2(m_sounds.prepare({a, b}), qPrintable(m_sounds.error()));
    // Alike means identical transcriptions, so park and parc must come out the same. The failure
    // message shows both forms.
    QVERIFY2((m_sounds.of(a) == m_sounds.of(b)) == alike, qPrintable(m_sounds.of(a) + u" / "_s + m_sounds.of(b)));
}

void TestContentCheck::decodingAtThisLevel_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("decodable");
    // What a reviewer found too hard for this level, and words that are fine.
    for (const char *hard : {"water", "squash", "school", "fields", "knees", "grey", "budge", "want", "again", "open",
                             "table", "find", "fence", "scratch", "little", "said"})
        QTest::newRow(hard) << QString::fromLatin1(hard) << false;
    // Words expected to pass decoding at this level, including a capitalised one.
    for (const char *fine : {"bucket", "shake", "night", "jumped", "lifted", "hopping", "frogs", "muddy", "boxes",
                             "garden", "after", "path", "Whoosh", "flower", "crisp", "sleep", "spoon", "three"})
        QTest::newRow(fine) << QString::fromLatin1(fine) << true;
}

void TestContentCheck::decodingAtThisLevel()
{
    QFETCH(QString, word);
    QFETCH(bool, decodable);
    QVERIFY2(m_sounds.prepare({word}), qPrintable(m_sounds.error()));
    // Judged from the spelling, its transcription and the rule grapheme list together.
    QVERIFY2(vz::decodable(word, m_sounds.of(word), m_context.rules.graphemes) == decodable,
             qPrintable(m_sounds.of(word)));
}

void TestContentCheck::eachRuleRefusesATableThatBreaksIt_data()
{
    QTest::addColumn<QStringList>("questions");
    QTest::addColumn<QString>("sentences");
    QTest::addColumn<QString>("story");
    // Each refused case names one rule; the check must report that rule and no other.
    QTest::addColumn<QString>("rule"); // the one rule that refuses it; empty: none
    QTest::addColumn<QString>("at");   // where its findings are: "file:line", or the file for a whole table
    // Copies the passing questions with question i replaced, so every case breaks one thing.
    auto with = [](int i, const QString &line) {
        QStringList q = kQuestions;
        q[i] = line;
        return q;
    };
    QTest::newRow("all rules pass") << kQuestions << kSentences << kStory << QString() << QString();
    QTest::newRow("a digraph among single letters and blends")
        << with(0, u"page\t2\thot\th\tp\tsl\tthr\tch\tCOL02\tIt  was  a  hot  day.\t"_s) << kSentences << kStory
        << u"start-kind"_s << u"wordstart.tsv:2"_s;
    QTest::newRow("t begins two of eight wrong starts")
        << with(1, u"page\t3\tfish\tf\td\tw\tt\th\tCOL03\tMeg  and  Sam  saw\tlots  of  fish."_s) << kSentences
        << kStory << u"start-spread"_s << u"wordstart.tsv"_s;
    QTest::newRow("v and z begin two of eight wrong starts")
        << with(0, u"page\t2\thot\th\tp\tsl\tv\tdr\tCOL02\tIt  was  a  hot  day.\t"_s) << kSentences << kStory
        << u"start-spread"_s << u"wordstart.tsv"_s;
    QTest::newRow("an ending that sounds two ways (down, blown)")
        << with(3, u"page\t5\tdown\td\tg\tcl\tpl\tk\tCOL05\tRex  ran  up  and\tdown  the  garden."_s) << kSentences
        << kStory << u"rime"_s << u"wordstart.tsv:5"_s;
    QTest::newRow("a wrong start that makes a word (yell)")
        << with(3, u"page\t5\tsmell\tsm\tb\tsh\tl\ty\tCOL05\tIt  had  a  smell\tof  fish  and  chips."_s) << kSentences
        << kStory << u"non-word"_s << u"wordstart.tsv:5"_s;
    QTest::newRow("a wrong start that sounds like a word (plee, plea)")
        << with(3, u"page\t5\tsee\ts\tb\ttr\tpl\tsqu\tCOL05\tMeg  ran  out  to  see.\t"_s) << kSentences << kStory
        << u"non-word"_s << u"wordstart.tsv:5"_s;
    QTest::newRow("a right start that makes a denied word (wee)")
        << with(3, u"page\t5\tsee\ts\tw\ttr\tsqu\tbl\tCOL05\tMeg  ran  out  to  see.\t"_s) << kSentences << kStory
        << u"deny"_s << u"wordstart.tsv:5"_s;
    QStringList fiveHots = kQuestions;
    // Adds four more hot questions on pages 6 to 9, since size()+2 is read before each append.
    // That makes five hot questions, and the header count becomes 10.
    for (const char *bad : {"f\tgl", "shr\tbr", "fl\tspl", "dr\tthr"})
        fiveHots << u"page\t%1\thot\th\tp\tsl\t%2\tCOL02\tIt  was  a  hot  day.\t"_s.arg(fiveHots.size() + 2)
                        .arg(QString::fromLatin1(bad));
    QTest::newRow("the same missing word five times")
        << fiveHots << kSentences << kStory << u"repeats"_s << u"wordstart.tsv"_s;
    QString longPage = kStory;
    // The longer text on page 2 counts 18 words.
    longPage.replace(u"said  Dad."_s, u"said  Dad.  Then  they  ran  to  the  ship."_s);
    QTest::newRow("eighteen words on a page")
        << kQuestions << kSentences << longPage << u"page-length"_s << u"90fix.txt:11"_s;
    QString water = kStory;
    water.replace(u"hot  day."_s, u"hot  day  by  the  water."_s);
    QTest::newRow("a word a beginner cannot decode (water)")
        << kQuestions << kSentences << water << u"decoding"_s << u"90fix.txt:11"_s;
    QString unclosed = kSentences;
    unclosed.replace(u"\"Hop  on,  Meg!\"  \the  said."_s, u"\"Hop  on,  Meg!  \the  said."_s);
    QTest::newRow("a sentence whose quotation never closes")
        << kQuestions << unclosed << kStory << u"quotes"_s << u"sentences.tsv:4"_s;
}

void TestContentCheck::eachRuleRefusesATableThatBreaksIt()
{
    QFETCH(QStringList, questions);
    QFETCH(QString, sentences);
    QFETCH(QString, story);
    QFETCH(QString, rule);
    QFETCH(QString, at);
    const ContentSet c = contentOf(questions, sentences, story);
    // Each table must parse cleanly, so any refusal comes from a rule and not from the parser.
    QVERIFY(c.wordStart.errors.isEmpty() && c.sentences.errors.isEmpty() && c.stories[0].errors.isEmpty());
    QSet<QString> refusedBy;
    for (const Finding &f : checkContent(c, m_context)) {
        const QString text = f.diagnostic.toString();
        // Every finding is printed with its rule, which helps when a case gets the wrong rule.
        qInfo("%s [%s]", qPrintable(text), qPrintable(f.rule));
        // Every finding must sit at the expected place, and a finding from another rule fails here
        // as well as below.
        QVERIFY2(text.startsWith(at + u": "_s), qPrintable(text));
        refusedBy.insert(f.rule);
    }
    QCOMPARE(refusedBy, rule.isEmpty() ? QSet<QString>() : QSet<QString>{rule});
}

void TestContentCheck::theContentPassesEveryRule_data()
{
    QTest::addColumn<int>("rule");
    // One data row per registered rule, named by its id, so each rule reports separately.
    for (int i = 0; i < contentRules().size(); ++i)
        QTest::newRow(qPrintable(contentRules()[i].id)) << i;
}

void TestContentCheck::theContentPassesEveryRule()
{
    QFETCH(int, rule);
    // Runs one rule directly on the shipped content, without checkContent.
    const QList<Finding> findings = contentRules()[rule].check(m_content, m_context);
    for (const Finding &f : findings)
        qWarning("%s", qPrintable(f.diagnostic.toString()));
    QVERIFY2(findings.isEmpty(), qPrintable(u"%1 findings"_s.arg(findings.size())));
}

QTEST_GUILESS_MAIN(TestContentCheck)
#include "tst_contentcheck.moc"
