/*
 * Qt Test suite for the art tool. initTestCase writes tiny SVG drawings and a poses.txt into a
 * temporary folder, then loads three SpriteLibrary objects: the fixtures, the real sprite folder,
 * and the real drawings plus a plain white backdrop. The later slots depend on those libraries and
 * on m_dir. The slots parse and check draw lines and compose images, measuring the non-white
 * pixels to prove placement, flipping, base backdrops, poses and looks to the pixel. Others check
 * library and pose-table errors, match the sprite list file against the drawn sprites, and run
 * story reading, composeStory down to BMP headers, and the command-line program.
 */
#include "composer.h"
#include "drawline.h"
#include "posetable.h"
#include "spritelibrary.h"
#include "storysource.h"

#include <QDir>
#include <QtEndian>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace vz;
using namespace vz::art;
using namespace Qt::Literals::StringLiterals;

namespace {

// A failed open records a test failure and returns from this helper only; the calling slot goes
// on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    f.write(bytes);
}

// Bounding box of the pixels that differ from the plain white backdrop.
QRect changedPixels(const QImage &img)
{
    // A default QRect is null and uniting with it yields the other rect, so the first differing
    // pixel starts the box; an all-white image gives a null box. The mask ignores alpha.
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xffffff) != 0xffffff)
                box = box.united(QRect(x, y, 1, 1));
    return box;
}

// A plain backdrop, a two-coloured block (left red, right blue) and a tiny
// rigged figure, so placement can be measured to the pixel.
const QByteArray plainSvg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"640\" height=\"480\" viewBox=\"0 0 640 "
                            "480\" data-kind=\"backdrop\"><rect width=\"640\" height=\"480\" fill=\"#ffffff\"/></svg>";
// 40 x 60 px drawn from a 20 x 30 viewBox, so each half is 20 px wide; placed at 300 300 it covers
// x 280-320 and y 240-300, red left, blue right.
const QByteArray blockSvg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"60\" viewBox=\"0 0 20 "
                            "30\"><rect x=\"0\" y=\"0\" width=\"10\" height=\"30\" fill=\"#ff0000\"/><rect x=\"10\" "
                            "y=\"0\" width=\"10\" height=\"30\" fill=\"#0000ff\"/></svg>";
// Green body at x 5-15; the arm turns about (15, 10) and reaches to x 45; the flag starts hidden
// and only a pose or look shows it.
const QByteArray postSvg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"100\" viewBox=\"0 0 20 100\" data-rig=\"post\">\n"
    "  <rect x=\"5\" y=\"0\" width=\"10\" height=\"100\" fill=\"#00aa00\"/>\n"
    "  <g data-part=\"arm\" data-pivot=\"15 10\"><rect x=\"15\" y=\"8\" width=\"30\" height=\"4\" "
    "fill=\"#000000\"/></g>\n"
    "  <g data-part=\"flag\" display=\"none\"><rect x=\"0\" y=\"0\" width=\"5\" height=\"5\" fill=\"#ff00ff\"/></g>\n"
    "</svg>";
// Each line is rig, pose, then steps joined by ';'; rows whose pose starts with '+' are the looks
// that post+lit and post:up+bare use below.
const QByteArray postPoses = "post stand arm 0\npost up arm -90 ; show flag\npost hop lift 30\npost lie tilt 90\n"
                             "post +lit show flag\npost +bare hide flag\n";
// An overlay drawn only in the top third of its 40 x 60 box, placed by its box.
const QByteArray veilSvg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"60\" viewBox=\"0 0 40 60\" "
                           "data-anchor=\"box\"><rect width=\"40\" height=\"20\" fill=\"#00ff00\"/></svg>";
// A cyan backdrop, and a variant of it that adds one black square.
const QByteArray tintedSvg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"640\" height=\"480\" viewBox=\"0 0 640 "
                             "480\" data-kind=\"backdrop\"><rect width=\"640\" height=\"480\" fill=\"#00ffff\"/></svg>";
// data-base names tinted, so composing this draws the cyan base first and then the black square at
// 100-120 on both axes.
const QByteArray tintedDotSvg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"640\" height=\"480\" viewBox=\"0 0 "
                                "640 480\" data-kind=\"backdrop\" data-base=\"tinted\"><rect x=\"100\" y=\"100\" "
                                "width=\"20\" height=\"20\" fill=\"#000000\"/></svg>";

// White 640 x 480 backdrop with an optional data-base attribute for the load-error rows; an empty
// base leaves the attribute out.
QByteArray backdropSvg(const QByteArray &base)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"640\" height=\"480\" viewBox=\"0 0 640 480\" "
           "data-kind=\"backdrop\""
           + (base.isEmpty() ? QByteArray() : " data-base=\"" + base + '"')
           + "><rect width=\"640\" height=\"480\" fill=\"#ffffff\"/></svg>";
}

} // namespace

class TestVzart : public QObject {
    Q_OBJECT

private:
    // Every fixture folder, story and output folder lives under this directory, which is removed
    // when the test object is destroyed.
    QTemporaryDir m_dir;
    QString m_fixtures;
    QString m_mixed; // the real drawings plus the plain backdrop
    SpriteLibrary m_fixtureLib;
    SpriteLibrary m_realLib;
    // Lets real figures stand on the plain white backdrop, so changedPixels finds exactly what
    // they draw.
    SpriteLibrary m_mixedLib;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_fixtures = m_dir.filePath(u"fixtures"_s);
        m_mixed = m_dir.filePath(u"mixed"_s);
        QVERIFY(QDir().mkpath(m_fixtures));
        QVERIFY(QDir().mkpath(m_mixed));
        writeFile(m_fixtures + u"/plain.svg"_s, plainSvg);
        writeFile(m_fixtures + u"/block.svg"_s, blockSvg);
        writeFile(m_fixtures + u"/post.svg"_s, postSvg);
        writeFile(m_fixtures + u"/poses.txt"_s, postPoses);
        writeFile(m_fixtures + u"/veil.svg"_s, veilSvg);
        writeFile(m_fixtures + u"/tinted.svg"_s, tintedSvg);
        writeFile(m_fixtures + u"/tinted-dot.svg"_s, tintedDotSvg);

        const QDir real(QStringLiteral(VZART_SPRITES_DIR));
        // plain.svg is written after the copy, and writeFile truncates, so it replaces any
        // plain.svg copied from the real folder.
        for (const QString &f : real.entryList(QDir::Files))
            QVERIFY(QFile::copy(real.filePath(f), m_mixed + u'/' + f));
        writeFile(m_mixed + u"/plain.svg"_s, plainSvg);

        // One error list is shared by the three loads, so a failure message shows all diagnostics
        // gathered so far.
        QList<Diagnostic> errors;
        QVERIFY2(m_fixtureLib.load(m_fixtures, &errors), qPrintable(toString(errors)));
        QVERIFY2(m_realLib.load(QStringLiteral(VZART_SPRITES_DIR), &errors), qPrintable(toString(errors)));
        QVERIFY2(m_mixedLib.load(m_mixed, &errors), qPrintable(toString(errors)));
    }

    // Passing rows describe only the last item; failing rows give the token the parser must blame
    // and quote in its message.
    void parseDrawLine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("backdrop");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("last"); // "name|pose|x|y|scale|flip[|look+look]" of the last item
        QTest::addColumn<QString>("badToken");

        QTest::newRow("backdrop alone") << u"garden"_s << true << u"garden"_s << 0 << QString() << QString();
        // dad has no scale or flip, so the expected defaults are scale 1 and no flip.
        QTest::newRow("pose and defaults") << u"harbour ; ship 430 380 1.1 ; dad:point 320 450"_s << true
                                           << u"harbour"_s << 2 << u"dad|point|320|450|1|0"_s << QString();
        QTest::newRow("scale and flip") << u"park ; meg:run 100.5 400 0.8 flip"_s << true << u"park"_s << 1
                                        << u"meg|run|100.5|400|0.8|1"_s << QString();
        QTest::newRow("flip without scale")
            << u"park ; mr-tod 100 400 flip"_s << true << u"park"_s << 1 << u"mr-tod||100|400|1|1"_s << QString();
        QTest::newRow("pose and looks") << u"park ; meg:sit+muddy+grin 10 20"_s << true << u"park"_s << 1
                                        << u"meg|sit|10|20|1|0|muddy+grin"_s << QString();
        QTest::newRow("look without a pose")
            << u"park ; rex+wet 10 20 flip"_s << true << u"park"_s << 1 << u"rex||10|20|1|1|wet"_s << QString();
        QTest::newRow("tight semicolons, extra spaces")
            << u"  park;meg   -20  400 ;sam 5 6  "_s << true << u"park"_s << 2 << u"sam||5|6|1|0"_s << QString();

        // A blank line fails with no bad token; the remaining rows each name the token at fault.
        QTest::newRow("empty") << u"   "_s << false << QString() << 0 << QString() << QString();
        QTest::newRow("backdrop with a place")
            << u"garden 10 20 ; meg 1 2"_s << false << QString() << 0 << QString() << u"garden 10 20"_s;
        QTest::newRow("missing y") << u"park ; meg 100"_s << false << QString() << 0 << QString() << u"meg 100"_s;
        QTest::newRow("word for x") << u"park ; meg x1 400"_s << false << QString() << 0 << QString() << u"x1"_s;
        // Exponent notation is refused as a number even though it denotes one.
        QTest::newRow("exponent is no number")
            << u"park ; meg 1e3 400"_s << false << QString() << 0 << QString() << u"1e3"_s;
        QTest::newRow("pose after the numbers")
            << u"park ; fish 160 420 1.2 swim"_s << false << QString() << 0 << QString() << u"swim"_s;
        // Zero and 20 are both refused as scales, with the scale text itself as the bad token.
        QTest::newRow("zero scale") << u"park ; meg 100 400 0"_s << false << QString() << 0 << QString() << u"0"_s;
        QTest::newRow("huge scale") << u"park ; meg 100 400 20"_s << false << QString() << 0 << QString() << u"20"_s;
        QTest::newRow("extra after flip")
            << u"park ; meg 100 400 1 flip 2"_s << false << QString() << 0 << QString() << u"2"_s;
        QTest::newRow("flip twice") << u"park ; meg 100 400 flip flip"_s << false << QString() << 0 << QString()
                                    << u"flip"_s;
        // An empty item between semicolons and a trailing semicolon both blame ";".
        QTest::newRow("empty item") << u"park ; ; meg 1 2"_s << false << QString() << 0 << QString() << u";"_s;
        QTest::newRow("trailing semicolon") << u"park ; meg 1 2 ;"_s << false << QString() << 0 << QString() << u";"_s;
        QTest::newRow("empty pose") << u"park ; meg: 1 2"_s << false << QString() << 0 << QString() << u"meg:"_s;
        QTest::newRow("capital name") << u"park ; Meg 1 2"_s << false << QString() << 0 << QString() << u"Meg"_s;
        QTest::newRow("empty look") << u"park ; meg+ 1 2"_s << false << QString() << 0 << QString() << u"meg+"_s;
        QTest::newRow("look before the pose")
            << u"park ; meg+wet:sit 1 2"_s << false << QString() << 0 << QString() << u"meg+wet:sit"_s;
    }

    void parseDrawLine()
    {
        QFETCH(QString, line);
        QFETCH(bool, ok);
        QFETCH(QString, backdrop);
        QFETCH(int, count);
        QFETCH(QString, last);
        QFETCH(QString, badToken);

        // Qualified with :: because this slot has the same name; unqualified, the call would
        // resolve to the member.
        const DrawLineResult r = ::parseDrawLine(line);
        QCOMPARE(r.ok, ok);
        if (!ok) {
            QVERIFY(!r.error.isEmpty());
            QCOMPARE(r.badToken, badToken);
            if (!badToken.isEmpty())
                QVERIFY2(r.error.contains(badToken), qPrintable(r.error));
            return;
        }
        QCOMPARE(r.line.backdrop, backdrop);
        QCOMPARE(r.line.items.size(), count);
        if (count == 0)
            return;
        // want.value(6) is empty when the row lists no looks, matching an item whose looks join to
        // "".
        const QStringList want = last.split(u'|');
        const DrawItem &d = r.line.items.last();
        QCOMPARE(d.name, want.at(0));
        QCOMPARE(d.pose, want.at(1));
        QCOMPARE(d.x, want.at(2).toDouble());
        QCOMPARE(d.y, want.at(3).toDouble());
        QCOMPARE(d.scale, want.at(4).toDouble());
        QCOMPARE(d.flip, want.at(5) == u"1"_s);
        QCOMPARE(d.looks.join(u'+'), want.value(6));
    }

    // A failing row must produce exactly one error, and that error must quote the mention in
    // double quotes.
    void checkDrawLine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("mention"); // empty: the line is fine

        QTest::newRow("good") << u"harbour ; ship 430 380 1.1 ; meg 170 440 ; dad:point 320 450"_s << QString();
        QTest::newRow("animal pose") << u"pond ; duck:swim 300 380 ; frog:jump 200 440"_s << QString();
        QTest::newRow("unknown sprite") << u"park ; megg 100 400"_s << u"megg"_s;
        QTest::newRow("unknown pose") << u"park ; meg:dance 100 400"_s << u"dance"_s;
        QTest::newRow("person pose on an animal") << u"park ; rex:wave 100 400"_s << u"wave"_s;
        QTest::newRow("pose on a thing") << u"park ; ship:run 100 400"_s << u"ship"_s;
        QTest::newRow("backdrop as sprite") << u"park ; garden 100 400"_s << u"garden"_s;
        QTest::newRow("sprite as backdrop") << u"meg ; sam 100 400"_s << u"meg"_s;
        QTest::newRow("unknown backdrop") << u"moon ; sam 100 400"_s << u"moon"_s;
        QTest::newRow("looks") << u"park ; meg:run+muddy+grin 100 400 ; rex:sit+wet 200 400"_s << QString();
        QTest::newRow("unknown look") << u"park ; meg+dirty 100 400"_s << u"+dirty"_s;
        QTest::newRow("look on a thing") << u"park ; ship+wet 100 400"_s << u"+wet"_s;
        QTest::newRow("look the figure lacks") << u"park ; kit+jam 100 400"_s << u"+jam"_s;
    }

    void checkDrawLine()
    {
        QFETCH(QString, line);
        QFETCH(QString, mention);
        const DrawLineResult parsed = ::parseDrawLine(line);
        QVERIFY(parsed.ok);
        // Checked against the real sprite set, so names such as park, meg and harbour must exist
        // there.
        const QStringList errors = art::checkDrawLine(m_realLib, parsed.line);
        if (mention.isEmpty()) {
            QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        } else {
            QCOMPARE(errors.size(), 1);
            QVERIFY2(errors.first().contains(u'"' + mention + u'"'), qPrintable(errors.first()));
        }
    }

    void composePlacesSprite_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<double>("scale");

        QTest::newRow("middle") << 320.0 << 240.0 << 1.0;
        QTest::newRow("double size") << 200.0 << 420.0 << 2.0;
        QTest::newRow("small") << 500.0 << 100.0 << 0.5;
        QTest::newRow("odd place") << 101.0 << 333.0 << 1.5;
    }

    // Worked example, "double size": the 40 x 60 block at scale 2 with bottom centre at 200 420
    // covers x 160-240 and y 300-420.
    void composePlacesSprite()
    {
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(double, scale);
        QStringList errors;
        const QImage img = composeDrawText(m_fixtureLib, u"plain ; block %1 %2 %3"_s.arg(x).arg(y).arg(scale), &errors);
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        QCOMPARE(img.size(), QSize(640, 480));
        const QRect box = changedPixels(img);
        // 40 x 60 at scale 1, bottom centre on x y; a pixel of slack for rounding.
        QVERIFY2(qAbs(box.left() - (x - 20 * scale)) <= 1, qPrintable(u"left %1"_s.arg(box.left())));
        QVERIFY2(qAbs(box.right() + 1 - (x + 20 * scale)) <= 1, qPrintable(u"right %1"_s.arg(box.right())));
        // bottom() is the last changed row, so +1 gives the edge that must sit on y.
        QVERIFY2(qAbs(box.bottom() + 1 - y) <= 1, qPrintable(u"bottom %1"_s.arg(box.bottom())));
        QVERIFY2(qAbs(box.top() - (y - 60 * scale)) <= 1, qPrintable(u"top %1"_s.arg(box.top())));
    }

    void overlayKeepsItsBox_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<bool>("flip");
        QTest::newRow("as drawn") << 1.0 << false;
        QTest::newRow("double, flipped") << 2.0 << true;
        QTest::newRow("half") << 0.5 << false;
    }

    // An overlay is placed by the bottom centre of its box, however little of
    // the box it draws in; the lowest-point rule would drop it to y.
    void overlayKeepsItsBox()
    {
        QFETCH(double, scale);
        QFETCH(bool, flip);
        QStringList errors;
        const QImage img = composeDrawText(
            m_fixtureLib, u"plain ; veil 320 400 %1%2"_s.arg(scale).arg(flip ? u" flip"_s : QString()), &errors);
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        const QRect box = changedPixels(img);
        QVERIFY2(qAbs(box.left() - (320 - 20 * scale)) <= 1, qPrintable(u"left %1"_s.arg(box.left())));
        QVERIFY2(qAbs(box.right() + 1 - (320 + 20 * scale)) <= 1, qPrintable(u"right %1"_s.arg(box.right())));
        QVERIFY2(qAbs(box.top() - (400 - 60 * scale)) <= 1, qPrintable(u"top %1"_s.arg(box.top())));
        QVERIFY2(qAbs(box.bottom() + 1 - (400 - 40 * scale)) <= 1, qPrintable(u"bottom %1"_s.arg(box.bottom())));
    }

    // (110, 110) lies inside the variant's square and (300, 300) shows the cyan base; the block at
    // 500 300 covers x 480-520 and y 240-300, so (490, 270) is in its red half.
    void variantBackdropDrawsOverItsBase()
    {
        QStringList errors;
        const QImage img = composeDrawText(m_fixtureLib, u"tinted-dot ; block 500 300"_s, &errors);
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        QCOMPARE(img.pixelColor(110, 110), QColor(Qt::black));
        QCOMPARE(img.pixelColor(300, 300), QColor(Qt::cyan));
        QCOMPARE(img.pixelColor(490, 270), QColor(Qt::red));
    }

    // Each row lists the files of a folder that must fail to load, plus a phrase the diagnostics
    // must contain.
    void libraryLoadErrors_data()
    {
        QTest::addColumn<QStringList>("files"); // "name.svg=content" or "poses.txt=content"
        QTest::addColumn<QString>("mention");
        const auto svg = [](const QString &name, const QByteArray &text) {
            return name + u'=' + QString::fromUtf8(text);
        };
        QTest::newRow("base missing") << QStringList{svg(u"a.svg"_s, backdropSvg("nope"))}
                                      << u"/a.svg: data-base \"nope\""_s;
        QTest::newRow("base is a thing") << QStringList{svg(u"a.svg"_s, backdropSvg("block")),
                                                        svg(u"block.svg"_s, blockSvg)}
                                         << u"\"block\""_s;
        QTest::newRow("bases in a circle")
            << QStringList{svg(u"a.svg"_s, backdropSvg("b")), svg(u"b.svg"_s, backdropSvg("a"))} << u"circle"_s;
        // Adds data-base to a thing, which only a backdrop may carry.
        QByteArray baseOnThing = blockSvg;
        baseOnThing.replace("<svg ", "<svg data-base=\"plain\" ");
        QTest::newRow("base on a thing") << QStringList{svg(u"block.svg"_s, baseOnThing)} << u"only a backdrop"_s;
        QByteArray boxOnBackdrop = backdropSvg({});
        boxOnBackdrop.replace("<svg ", "<svg data-anchor=\"box\" ");
        QTest::newRow("box anchor on a backdrop") << QStringList{svg(u"a.svg"_s, boxOnBackdrop)} << u"only a thing"_s;
        QTest::newRow("look shows a missing part")
            << QStringList{svg(u"post.svg"_s, postSvg), u"poses.txt=post stand arm 0\npost +hat show cap"_s}
            << u"\"cap\""_s;
        QTest::newRow("poses.txt names its line")
            << QStringList{svg(u"post.svg"_s, postSvg), u"poses.txt=post stand arm 0\n# a comment\npost up arm ten"_s}
            << u"/poses.txt:3: bad number \"ten\""_s;
    }

    void libraryLoadErrors()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, mention);
        const QString dir = m_dir.filePath(u"load-"_s
                                           + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-'));
        QVERIFY(QDir().mkpath(dir));
        for (const QString &f : files)
            writeFile(dir + u'/' + f.section(u'=', 0, 0), f.section(u'=', 1).toUtf8());
        SpriteLibrary lib;
        QList<Diagnostic> errors;
        QVERIFY(!lib.load(dir, &errors));
        QVERIFY2(toString(errors).contains(mention), qPrintable(toString(errors)));
    }

    void flipMirrorsAboutX_data()
    {
        QTest::addColumn<bool>("flip");
        QTest::newRow("as drawn") << false;
        QTest::newRow("flipped") << true;
    }

    // Worked numbers: the block at 300 300 has its red half around x 290 and its blue half around
    // x 310, and flipping swaps them. The post at 300 400 keeps its body at x 295-305 either way.
    // Its arm runs right to x 335 at y 308-312 and, flipped, runs left to x 265, so the arm is
    // tested at 315 and 285 on row 310.
    void flipMirrorsAboutX()
    {
        QFETCH(bool, flip);
        QStringList errors;
        const QImage img = composeDrawText(
            m_fixtureLib, flip ? u"plain ; block 300 300 1 flip"_s : u"plain ; block 300 300"_s, &errors);
        QVERIFY(errors.isEmpty());
        const QColor left = img.pixelColor(290, 270);
        const QColor right = img.pixelColor(310, 270);
        QCOMPARE(left, flip ? QColor(Qt::blue) : QColor(Qt::red));
        QCOMPARE(right, flip ? QColor(Qt::red) : QColor(Qt::blue));
        // Flipping keeps the bottom centre where it was, even for a sprite
        // that reaches out to one side: the post's arm swaps sides, its body stays.
        const QImage post = composeDrawText(
            m_fixtureLib, flip ? u"plain ; post 300 400 1 flip"_s : u"plain ; post 300 400"_s, &errors);
        QVERIFY(errors.isEmpty());
        QCOMPARE(post.pixelColor(296, 350), QColor(0x00, 0xaa, 0x00));
        QCOMPARE(post.pixelColor(303, 350), QColor(0x00, 0xaa, 0x00));
        QCOMPARE(post.pixelColor(flip ? 306 : 293, 350), QColor(Qt::white));
        QCOMPARE(post.pixelColor(flip ? 285 : 315, 310), QColor(Qt::black));
        QCOMPARE(post.pixelColor(flip ? 315 : 285, 310), QColor(Qt::white));
    }

    // Both sprites cover (300, 250); green there means the later post was painted over the block.
    void laterSpritesDrawOver()
    {
        QStringList errors;
        const QImage img = composeDrawText(m_fixtureLib, u"plain ; block 300 300 ; post 300 300"_s, &errors);
        QVERIFY(errors.isEmpty());
        QCOMPARE(img.pixelColor(300, 250), QColor(0x00, 0xaa, 0x00));
    }

    // Worked example for "arm up, flag shown": the arm turned -90 about (15, 10) rises to y -20,
    // so the top is 400 - 100 - 20 = 280. The flag at x 0-5 moves the left edge to 310. The lowest
    // point is still the body's foot, so the bottom stays at 400.
    void poseMovesParts_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QRect>("expected"); // changed pixels, with 2 px of slack

        // post: 20 x 100 with a 30 px arm pointing right from (15, 10); the
        // lying post turns clockwise, so its arm hangs down under it
        QTest::newRow("rest") << u"post 320 400"_s << QRect(315, 300, 40, 100);
        QTest::newRow("arm up, flag shown") << u"post:up 320 400"_s << QRect(310, 280, 17, 120);
        QTest::newRow("lifted keeps a shadow") << u"post:hop 320 400"_s << QRect(314, 270, 41, 130);
        QTest::newRow("lying, centred on x") << u"post:lie 320 400"_s << QRect(270, 360, 100, 40);
        // a look shows or hides parts over any pose, and the last word wins
        QTest::newRow("look shows a part") << u"post+lit 320 400"_s << QRect(310, 300, 45, 100);
        // bare hides the flag that up shows, so the left edge returns to the body at 315.
        QTest::newRow("look hides what the pose shows") << u"post:up+bare 320 400"_s << QRect(315, 280, 12, 120);
        // bare then lit: the later look shows the flag again, giving the same box as up alone.
        QTest::newRow("later look wins") << u"post:up+bare+lit 320 400"_s << QRect(310, 280, 17, 120);
    }

    void poseMovesParts()
    {
        QFETCH(QString, item);
        QFETCH(QRect, expected);
        QStringList errors;
        const QImage img = composeDrawText(m_fixtureLib, u"plain ; "_s + item, &errors);
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        const QRect box = changedPixels(img);
        const auto near = [](int a, int b) { return qAbs(a - b) <= 2; };
        QVERIFY2(near(box.left(), expected.left()) && near(box.right(), expected.right())
                     && near(box.top(), expected.top()) && near(box.bottom(), expected.bottom()),
                 qPrintable(u"got %1,%2 %3x%4"_s.arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height())));
    }

    // The block at 900 would cover x 880-920, wholly off the 640 px canvas; compose returns a null
    // image and one error quoting the item.
    void offCanvasIsAnError()
    {
        QStringList errors;
        const QImage img = composeDrawText(m_fixtureLib, u"plain ; block 900 300"_s, &errors);
        QVERIFY(img.isNull());
        QCOMPARE(errors.size(), 1);
        QVERIFY(errors.first().contains(u"block 900 300"_s));
    }

    void poseTableErrors_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("mention");
        QTest::newRow("turn without angle") << u"person stand arm"_s << 1 << u"arm"_s;
        QTest::newRow("bad angle") << u"person stand arm ten"_s << 1 << u"ten"_s;
        QTest::newRow("pose given twice") << u"person stand arm 1\nperson stand arm 2"_s << 2 << u"twice"_s;
        QTest::newRow("from a missing row") << u"tod run from person"_s << 1 << u"from person"_s;
        QTest::newRow("look that turns a part") << u"person +wet arm 10"_s << 1 << u"+wet"_s;
        QTest::newRow("look that lifts") << u"# looks\n\nperson +up show cap ; lift 5"_s << 3 << u"+up"_s;
    }

    void poseTableErrors()
    {
        QFETCH(QString, text);
        QFETCH(int, line);
        QFETCH(QString, mention);
        PoseTable t;
        Diagnostic error;
        QVERIFY(!t.parse(text, u"poses.txt"_s, &error));
        QCOMPARE(error.file, u"poses.txt"_s);
        QCOMPARE(error.line, line);
        QVERIFY2(error.message.contains(mention), qPrintable(error.toString()));
    }

    // tod's row copies person's run (arm 40, leg 10, show joy), then sets leg to 0 and adds hide
    // stick; show keeps joy. find(name, rig, pose) falls back to the rig's row for a name without
    // its own.
    void poseTableFromCopiesThenChanges()
    {
        PoseTable t;
        Diagnostic error;
        QVERIFY(t.parse(u"person run arm 40 ; leg 10 ; show joy\ntod run from person ; leg 0 ; hide stick\n"_s,
                        u"poses.txt"_s, &error));
        const Pose *p = t.find(u"tod"_s, u"person"_s, u"run"_s);
        QVERIFY(p);
        QCOMPARE(p->angles.value(u"arm"_s), 40.0);
        QCOMPARE(p->angles.value(u"leg"_s), 0.0);
        QCOMPARE(p->show, QStringList{u"joy"_s});
        QCOMPARE(p->hide, QStringList{u"stick"_s});
        // Sam has no row of his own and takes the rig's.
        QCOMPARE(t.find(u"sam"_s, u"person"_s, u"run"_s)->angles.value(u"leg"_s), 10.0);
    }

    // Every name and pose the stories may use is drawn, of the right kind;
    // wanted.txt holds only names still to draw.
    void listedSpritesAreDrawn()
    {
        // Headings starting "## " set the expected kind: Backdrops, People or Animals, and
        // anything else is a thing. They may also carry "poses:" and "looks:" lists, which run up
        // to the next ';' and which every name below must have.
        QFile list(QStringLiteral(VZART_SPRITES_LIST));
        QVERIFY(list.open(QIODevice::ReadOnly));
        SpriteKind section = SpriteKind::Thing;
        QStringList sectionPoses;
        QStringList sectionLooks;
        int checked = 0;
        QStringList listed;
        for (const QString &raw : QString::fromUtf8(list.readAll()).split(u'\n')) {
            const QString line = raw.trimmed();
            if (line.startsWith(u"## "_s)) {
                section = line.contains(u"Backdrops"_s)                                 ? SpriteKind::Backdrop
                          : (line.contains(u"People"_s) || line.contains(u"Animals"_s)) ? SpriteKind::Figure
                                                                                        : SpriteKind::Thing;
                const qsizetype at = line.indexOf(u"poses:"_s);
                // mid(at + 6) skips the six characters of "poses:"; a heading with "poses: run sit
                // ; x" yields run and sit.
                sectionPoses = at < 0 ? QStringList()
                                      : line.mid(at + 6).section(u';', 0, 0).split(u' ', Qt::SkipEmptyParts);
                const qsizetype lookAt = line.indexOf(u"looks:"_s);
                sectionLooks = lookAt < 0 ? QStringList()
                                          : line.mid(lookAt + 6).section(u';', 0, 0).split(u' ', Qt::SkipEmptyParts);
                continue;
            }
            if (line.isEmpty() || line.startsWith(u'#'))
                continue;
            // The first word of an entry line is the sprite name; the rest of the line is ignored.
            const QString name = line.section(u' ', 0, 0);
            listed.append(name);
            const SpriteInfo *info = m_realLib.find(name);
            QVERIFY2(info, qPrintable(u"%1 is listed but not drawn"_s.arg(name)));
            QVERIFY2(info->kind == section, qPrintable(u"%1 is drawn as the wrong kind"_s.arg(name)));
            for (const QString &pose : sectionPoses)
                QVERIFY2(m_realLib.poses(name).contains(pose), qPrintable(u"%1 lacks pose %2"_s.arg(name, pose)));
            for (const QString &look : sectionLooks)
                QVERIFY2(m_realLib.looks(name).contains(look), qPrintable(u"%1 lacks look %2"_s.arg(name, look)));
            ++checked;
        }
        // More than 40 entries must be checked, so an empty or misread list cannot pass by
        // checking nothing.
        QVERIFY(checked > 40);

        // wanted.txt beside the list is optional; each name in it must be neither listed nor drawn
        // yet.
        QFile wanted(QFileInfo(list).dir().filePath(u"wanted.txt"_s));
        if (wanted.open(QIODevice::ReadOnly)) {
            for (const QString &raw : QString::fromUtf8(wanted.readAll()).split(u'\n')) {
                const QString name = raw.trimmed().section(u' ', 0, 0);
                if (name.isEmpty() || name.startsWith(u'#'))
                    continue;
                QVERIFY2(!listed.contains(name), qPrintable(u"wanted %1 is already in sprites.txt"_s.arg(name)));
                QVERIFY2(!m_realLib.find(name),
                         qPrintable(u"wanted %1 is drawn: list it in sprites.txt instead"_s.arg(name)));
            }
        }
    }

    // One row per figure pose and one per look laid over stand; a name whose poses and looks lists
    // are empty adds no rows.
    void figurePoses_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("pose");
        QTest::addColumn<QString>("look");
        for (const QString &name : m_realLib.names()) {
            for (const QString &pose : m_realLib.poses(name))
                QTest::newRow(qPrintable(name + u':' + pose)) << name << pose << QString();
            for (const QString &look : m_realLib.looks(name))
                QTest::newRow(qPrintable(name + u'+' + look)) << name << u"stand"_s << look;
        }
    }

    // Each pose and each look draws something, differs from the rest pose,
    // and stands on the ground unless it is a jump.
    void figurePoses()
    {
        QFETCH(QString, name);
        QFETCH(QString, pose);
        QFETCH(QString, look);
        const RenderedSprite s = m_realLib.render(name, pose, 1.0, look.isEmpty() ? QStringList() : QStringList{look});
        QVERIFY(!s.image.isNull());
        // The lowest row holding a pixel at least half opaque, so faint edge pixels do not count.
        int lowest = -1;
        for (int y = 0; y < s.image.height(); ++y)
            for (int x = 0; x < s.image.width(); ++x)
                if (qAlpha(s.image.pixel(x, y)) >= 128)
                    lowest = y;
        // 0 means the drawing stands on the anchor; a lifted figure, one with a shadow, must
        // instead clear the ground by at least 5 px.
        const double gap = s.anchor.y() - (lowest + 1);
        if (s.shadowWidth > 0)
            QVERIFY2(gap >= 5, qPrintable(u"only %1 px off the ground"_s.arg(gap)));
        else
            QVERIFY2(qAbs(gap) < 0.5, qPrintable(u"%1 px off the ground"_s.arg(gap)));

        if (pose != u"stand"_s || !look.isEmpty()) {
            const RenderedSprite rest = m_realLib.render(name, u"stand"_s, 1.0);
            // Whole images are compared, so a pose or look that changes nothing fails.
            QVERIFY2(rest.image != s.image, "looks the same as stand");
        }
    }

    // Only person-rigged figures; each pose once with no look and once with each look.
    void oneFaceShows_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("pose");
        QTest::addColumn<QString>("look");
        for (const QString &name : m_realLib.names()) {
            if (m_realLib.find(name)->rig != u"person"_s)
                continue;
            for (const QString &pose : m_realLib.poses(name))
                for (const QString &look : QStringList{QString()} + m_realLib.looks(name))
                    QTest::newRow(qPrintable(name + u':' + pose + (look.isEmpty() ? QString() : u'+' + look)))
                        << name << pose << look;
        }
    }

    // Poses swap faces and face looks (grin) replace them: whatever the
    // mix, a person shows exactly one face.
    void oneFaceShows()
    {
        QFETCH(QString, name);
        QFETCH(QString, pose);
        QFETCH(QString, look);
        const QString svg = QString::fromUtf8(
            m_realLib.posedSvg(name, pose, look.isEmpty() ? QStringList() : QStringList{look}));
        // Matches each opening <g> tag whose data-part starts with "face"; a group counts as shown
        // unless its own tag has display="none".
        static const QRegularExpression faceRe(u"<g\\s[^>]*data-part=\"(face[^\"]*)\"[^>]*>"_s);
        QStringList shown;
        for (auto it = faceRe.globalMatch(svg); it.hasNext();) {
            const auto m = it.next();
            if (!m.captured().contains(u"display=\"none\""_s))
                shown.append(m.captured(1));
        }
        QVERIFY2(shown.size() == 1, qPrintable(u"faces shown: "_s + shown.join(u' ')));
    }

    // The tool reads stories with the content's reader: the picture side of
    // each block, and mistakes with their lines.
    void storySourceForPictures()
    {
        const QString text = u"# a story\nstem: 99test\ntitle: A Test\n\n"
                             "page: 1\npicture: COL01\ntext: A  Test\ndraw: park ; meg 100 400\n\n"
                             "page: 2\npicture: COL04b\nscene: two\ndraw: park ; sam 100 400\n\n"
                             "picture: COL09\n# the picture of a question\ndraw: garden\n\n"
                             "page: 3\ntext: The  end.\n\n"
                             "page: 4\npicture: COL05\ntext: no draw line yet\n\n"
                             "draw: park\n"_s;
        const StorySource s = parseStorySource(text, u"99test.txt"_s);
        QCOMPARE(s.stem, u"99test"_s);
        QCOMPARE(s.title, u"A Test"_s);
        QCOMPARE(s.blocks.size(), size_t(5));
        QCOMPARE(s.blocks[0].name, u"COL01"_s);
        QCOMPARE(s.blocks[0].page, 1);
        QCOMPARE(s.blocks[0].drawLine, 8);
        QCOMPARE(s.blocks[1].name, u"COL04b"_s);
        QCOMPARE(s.blocks[1].draw, u"park ; sam 100 400"_s);
        QCOMPARE(s.blocks[2].page, 0);
        QCOMPARE(s.blocks[2].draw, u"garden"_s);
        QVERIFY(s.blocks[3].name.isEmpty());
        QVERIFY(!s.blocks[4].hasDraw());
        QCOMPARE(s.blocks[4].pictureLine, 23);
        QCOMPARE(toString(s.errors), u"99test.txt:19: page 3 has no picture\n"
                                     "99test.txt:23: picture COL05: no draw line\n"
                                     "99test.txt:26: \"draw\" outside a page or picture block"_s);
    }

    // Mistakes in the story file come out of compose with their lines, and
    // the pictures without mistakes are still written.
    void composeStoryReportsStoryMistakes_data()
    {
        // Errors are given as "line: message" and prefixed with the story path below; written
        // lists the BMP names expected in the output folder.
        QTest::addColumn<QString>("story");
        QTest::addColumn<QStringList>("errors"); // "line: message"
        QTest::addColumn<QStringList>("written");
        const QString col01 = u"page: 1\npicture: COL01\ndraw: plain ; block 320 400\n"_s;
        QTest::newRow("comments, in a block too")
            << u"# the title page\nstem: 04c\n\npage: 1\n  # its picture\npicture: COL01\n# drawn\n"
               "draw: plain ; block 320 400\n"_s
            << QStringList() << QStringList{u"COL01.BMP"_s};
        QTest::newRow("an unknown key") << u"stem: 04c\ncolour: red\n\n"_s + col01
                                        << QStringList{u"2: unknown key \"colour\""_s} << QStringList{u"COL01.BMP"_s};
        // "Picture" is not taken as picture, so page 1 reports no picture and only COL02 is
        // written.
        QTest::newRow("a key in capitals")
            << u"page: 1\nPicture: COL01\ndraw: plain ; block 320 400\n\n"
               "page: 2\npicture: COL02\ndraw: plain ; block 320 400\n"_s
            << QStringList{u"1: page 1 has no picture"_s, u"2: unknown key \"Picture\""_s}
            << QStringList{u"COL02.BMP"_s};
        QTest::newRow("a line of words") << u"page: 1\npicture: COL01\nMeg  ran.\ndraw: plain ; block 320 400\n"_s
                                         << QStringList{u"3: a line is \"key: value\""_s}
                                         << QStringList{u"COL01.BMP"_s};
        QTest::newRow("a block without a picture")
            << col01 + u"\npage: 2\ntext: The  end.\ndraw: plain\n"_s << QStringList{u"5: page 2 has no picture"_s}
            << QStringList{u"COL01.BMP"_s};
        QTest::newRow("a draw line on its own")
            << col01 + u"\ndraw: plain ; block 100 100\n"_s
            << QStringList{u"5: \"draw\" outside a page or picture block"_s} << QStringList{u"COL01.BMP"_s};
    }

    void composeStoryReportsStoryMistakes()
    {
        QFETCH(QString, story);
        QFETCH(QStringList, errors);
        QFETCH(QStringList, written);
        const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-');
        // The file and the output folder are named after the data tag, so rows never share output.
        const QString path = m_dir.filePath(u"04-%1.txt"_s.arg(tag));
        writeFile(path, story.toUtf8());
        const QString out = m_dir.filePath(u"out-04-"_s + tag);
        // In composeStoryWritesBmps, COL01 comes out at this 360 x 270 size while COL04B keeps 640
        // x 480.
        const StoryComposeReport report = composeStory(m_fixtureLib, path, out, QSize(360, 270));
        QStringList expected;
        for (const QString &e : errors)
            expected << path + u':' + e;
        QCOMPARE(toString(report.errors), expected.join(u'\n'));
        QCOMPARE(QDir(out).entryList(QDir::Files), written);
    }

    void composeStoryWritesBmps()
    {
        const QString story = m_dir.filePath(u"01good.txt"_s);
        writeFile(story, "stem: 01good\n\npage: 1\npicture: COL01\ndraw: plain ; block 320 400\n\n"
                         "page: 2\npicture: COL04b\ndraw: plain ; block 100 200 ; post 500 450\n\n"
                         "page: 3\npicture: COL01\ndraw: plain ; block 320 400\n");
        const QString out = m_dir.filePath(u"out-good"_s);
        const StoryComposeReport report = composeStory(m_fixtureLib, story, out, QSize(360, 270));
        QVERIFY2(report.errors.isEmpty(), qPrintable(toString(report.errors)));
        // COL01 is asked for twice with the same draw line and written once; the COL04b name is
        // written upper-cased.
        QCOMPARE(QDir(out).entryList(QDir::Files), (QStringList{u"COL01.BMP"_s, u"COL04B.BMP"_s}));

        for (const auto &[file, size] :
             {std::pair{u"COL01.BMP"_s, QSize(360, 270)}, std::pair{u"COL04B.BMP"_s, QSize(640, 480)}}) {
            QFile f(QDir(out).filePath(file));
            QVERIFY(f.open(QIODevice::ReadOnly));
            // The BMP header holds the width at byte 18, the height at byte 22 (the sign can mark
            // row order, hence qAbs) and the bits per pixel at byte 28.
            const QByteArray head = f.read(30);
            QCOMPARE(head.left(2), QByteArray("BM"));
            QCOMPARE(qFromLittleEndian<qint32>(head.constData() + 18), size.width());
            QCOMPARE(qAbs(qFromLittleEndian<qint32>(head.constData() + 22)), size.height());
            QCOMPARE(qFromLittleEndian<quint16>(head.constData() + 28), quint16(24));
        }
        const QImage small = QImage(QDir(out).filePath(u"COL04B.BMP"_s));
        // The block at 100 200 covers x 80-120 and y 140-200 at full size, so (90, 170) is in its
        // red half.
        QCOMPARE(small.pixelColor(90, 170), QColor(Qt::red));
        // The title picture is the whole canvas scaled down, not a crop.
        const QImage title = QImage(QDir(out).filePath(u"COL01.BMP"_s));
        // 360 / 640 = 0.5625; canvas point (310, 370) lies in the red half of the block at 320 400
        // and maps to about (174, 208) in the smaller image.
        QVERIFY(title.pixelColor(qRound(310 * 0.5625), qRound(370 * 0.5625)).red() > 200);
    }

    void composeStoryReportsErrors()
    {
        const QString story = m_dir.filePath(u"02bad.txt"_s);
        writeFile(story, "stem: 02bad\n\npage: 1\npicture: COL01\ndraw: plain ; block 320 400\n\n"
                         "page: 2\npicture: COL02\ndraw: plain ; blok 100 200\n\n"
                         "page: 3\npicture: COL03\ndraw: plain ; block 100 200 big\n\n"
                         "page: 4\npicture: COL01\ndraw: plain ; block 300 400\n");
        const QString out = m_dir.filePath(u"out-bad"_s);
        const StoryComposeReport report = composeStory(m_fixtureLib, story, out, QSize(360, 270));
        QCOMPARE(report.errors.size(), 3);
        const QString first = report.errors.at(0).toString();
        QVERIFY2(first.startsWith(story + u":17: picture COL01: drawn differently on line 5"_s), qPrintable(first));
        const QString second = report.errors.at(1).toString();
        QVERIFY2(second.startsWith(story + u":9: picture COL02"_s) && second.contains(u"\"blok\""_s),
                 qPrintable(second));
        const QString third = report.errors.at(2).toString();
        QVERIFY2(third.startsWith(story + u":13: picture COL03"_s) && third.contains(u"\"big\""_s), qPrintable(third));
        // The good picture is still written; the bad ones leave nothing behind.
        QCOMPARE(QDir(out).entryList(QDir::Files), QStringList{u"COL01.BMP"_s});
    }

    // meg has no dance pose in the real set, so the program must exit with code 1 and print the
    // story path, the picture and the quoted pose on stderr; the wait allows 60 s.
    void commandLineFailsLoudly()
    {
        const QString story = m_dir.filePath(u"03cli.txt"_s);
        writeFile(story, "page: 1\npicture: COL01\ndraw: plain ; meg:dance 320 400\n");
        QProcess p;
        p.start(QStringLiteral(VZART_EXE),
                {u"compose"_s, u"--sprites"_s, m_mixed, u"--story"_s, story, u"--out"_s, m_dir.filePath(u"out-cli"_s)});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 1);
        const QString err = QString::fromUtf8(p.readAllStandardError());
        QVERIFY2(err.contains(story) && err.contains(u"COL01"_s) && err.contains(u"\"dance\""_s), qPrintable(err));
    }

    // Each half of the canvas is measured alone. meg's feet must be within 1 px of 440 and her
    // height within 8 px of 150, with her centre within 10 px of x 200. For the seated dad only
    // the bottom edge is checked.
    void realCastStandsWhereAsked()
    {
        QStringList errors;
        const QImage img = composeDrawText(m_mixedLib, u"plain ; meg 200 440 ; dad:sit 450 400 0.8"_s, &errors);
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        const QRect meg = changedPixels(img.copy(0, 0, 320, 480));
        QVERIFY2(qAbs(meg.bottom() + 1 - 440) <= 1, qPrintable(u"meg's feet at %1"_s.arg(meg.bottom() + 1)));
        QVERIFY2(qAbs(meg.height() - 150) <= 8, qPrintable(u"meg is %1 tall"_s.arg(meg.height())));
        QVERIFY(qAbs(meg.center().x() - 200) <= 10);
        const QRect dad = changedPixels(img.copy(320, 0, 320, 480));
        QVERIFY2(qAbs(dad.bottom() + 1 - 400) <= 1, qPrintable(u"dad sits at %1"_s.arg(dad.bottom() + 1)));
    }
};

QTEST_MAIN(TestVzart)
#include "tst_vzart.moc"
