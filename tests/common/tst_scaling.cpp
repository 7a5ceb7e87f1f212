/*
 * Tests the scaling helpers that map a layout designed in twips onto the real window. They cover
 * per-axis and picture scale factors for a client size, the rule for an acceptable frame shape and
 * its correction, when pictures stretch and which button pictures are used, where the page and
 * question pictures go, and how twip rectangles round to pixels. Each slot runs once per row of
 * its _data slot, comparing a helper's result with worked numbers.
 */
#include "scaling.h"

#include <QTest>

using namespace vz;
using namespace Qt::Literals::StringLiterals;

// Lets TwipRect be a QTest data column.
Q_DECLARE_METATYPE(vz::TwipRect)

class TestScaling : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void scaleFactors_data();
    void scaleFactors();
    void frameShape_data();
    void frameShape();
    void stretchingAndButtons_data();
    void stretchingAndButtons();
    void pagePicture_data();
    void pagePicture();
    void questionPicture_data();
    void questionPicture();
    void twipsToPixels_data();
    void twipsToPixels();
};

void TestScaling::scaleFactors_data()
{
    // The client width and height in twips.
    QTest::addColumn<float>("w");
    QTest::addColumn<float>("h");
    QTest::addColumn<float>("sx");
    QTest::addColumn<float>("sy");
    QTest::addColumn<float>("sp");
    QTest::newRow("the design size") << 9600.0f << 6630.0f << 1.0f << 1.0f << 1.0f;
    // 9650 / 9600 is about 1.005, within 1% of 1, so it snaps to 1. 9700 / 9600 is about 1.010, so
    // that row keeps its factor.
    QTest::newRow("within 1% snaps to 1") << 9650.0f << 6630.0f << 1.0f << 1.0f << 1.0f;
    QTest::newRow("just outside 1%") << 9700.0f << 6630.0f << 9700.0f / 9600.0f << 1.0f << 1.0f;
    // In every row, sp equals the smaller of sx and sy, so widening the window alone leaves
    // pictures at 1.
    QTest::newRow("wide: picture follows the height") << 19200.0f << 6630.0f << 2.0f << 1.0f << 1.0f;
    // 28800 / 9600 gives sx = 3, while the height gives 15000 / 6630 for both sy and sp.
    QTest::newRow("1920 x 1080 at 15 twips")
        << 28800.0f << 15000.0f << 3.0f << 15000.0f / 6630.0f << 15000.0f / 6630.0f;
    QTest::newRow("small") << 4800.0f << 3315.0f << 0.5f << 0.5f << 0.5f;
}

void TestScaling::scaleFactors()
{
    QFETCH(float, w);
    QFETCH(float, h);
    QFETCH(float, sx);
    QFETCH(float, sy);
    QFETCH(float, sp);
    const std::array<float, 3> f = ScaleFactorsFor(w, h);
    QCOMPARE(f[0], sx);
    QCOMPARE(f[1], sy);
    QCOMPARE(f[2], sp);
}

void TestScaling::frameShape_data()
{
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("nw");
    QTest::addColumn<int>("nh");
    QTest::newRow("4:3 exactly") << 640 << 480 << true << 0 << 0;
    QTest::newRow("near enough to 4:3") << 800 << 610 << true << 0 << 0;
    // Too wide keeps the height: 500 * 4 / 3 = 666.67, given as 666.
    QTest::newRow("800 x 500 is too wide") << 800 << 500 << false << 666 << 500;
    // Too tall keeps the width: 640 * 3 / 4 = 480.
    QTest::newRow("too tall keeps the width") << 640 << 700 << false << 640 << 480;
    // Below the minimum, the size becomes 320 x 240, even when the shape is already 4:3.
    QTest::newRow("200 x 150 is too small") << 200 << 150 << false << 320 << 240;
    QTest::newRow("4:3 but too small") << 300 << 225 << false << 320 << 240;
}

void TestScaling::frameShape()
{
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(bool, accepted);
    QFETCH(int, nw);
    QFETCH(int, nh);
    const FrameShape shape = frameShapeRule(int16_t(w), int16_t(h));
    QCOMPARE(shape.accepted, accepted);
    if (!accepted) {
        QCOMPARE(int(shape.width), nw);
        QCOMPARE(int(shape.height), nh);
        QVERIFY(frameShapeRule(shape.width, shape.height).accepted); // the move's resize passes
    }
}

void TestScaling::stretchingAndButtons_data()
{
    QTest::addColumn<float>("twipsPerPixel");
    QTest::addColumn<float>("sp");
    QTest::addColumn<bool>("stretch");
    QTest::addColumn<bool>("large");
    QTest::newRow("normal fonts, design size") << 15.0f << 1.0f << false << true;
    // 12 twips a pixel, rather than 15, makes pictures stretch even at factor 1.
    QTest::newRow("large fonts, all factors 1") << 12.0f << 1.0f << true << true;
    QTest::newRow("scaled up") << 15.0f << 1.5f << true << true;
    // 0.75 is the lowest picture factor that still uses the large buttons.
    QTest::newRow("0.75 keeps the large pictures") << 15.0f << 0.75f << true << true;
    QTest::newRow("0.74 takes the small ones") << 15.0f << 0.74f << true << false;
}

void TestScaling::stretchingAndButtons()
{
    QFETCH(float, twipsPerPixel);
    QFETCH(float, sp);
    QFETCH(bool, stretch);
    QFETCH(bool, large);
    QCOMPARE(picturesStretch(twipsPerPixel, sp), stretch);
    QCOMPARE(useLargeButtons(sp), large);
}

void TestScaling::pagePicture_data()
{
    QTest::addColumn<float>("sx");
    QTest::addColumn<float>("sy");
    QTest::addColumn<bool>("title");
    QTest::addColumn<TwipRect>("rect");
    // The story picture as placed in the data file: 2100, 1500, 5400 x 4050.
    QTest::newRow("design scale") << 1.0f << 1.0f << true << TwipRect{2100, 1500, 5400, 4050};
    // The left edge 2100 doubles to 4200, and the title page moves it 2700 further to centre it.
    // The size stays 5400 x 4050 because the picture factor is 1.
    QTest::newRow("wide screen, title page: centred")
        << 2.0f << 1.0f << true << TwipRect{4200 + 2700, 1500, 5400, 4050};
    // The end page only scales the left edge.
    QTest::newRow("wide screen, end page: not centred") << 2.0f << 1.0f << false << TwipRect{4200, 1500, 5400, 4050};
    // Only the top scales: 1500 becomes 3000.
    QTest::newRow("tall screen") << 1.0f << 2.0f << true << TwipRect{2100, 3000, 5400, 4050};
}

void TestScaling::pagePicture()
{
    QFETCH(float, sx);
    QFETCH(float, sy);
    QFETCH(bool, title);
    QFETCH(TwipRect, rect);
    // The third factor is the smaller one, matching sp in scaleFactors.
    const std::array<float, 3> f{sx, sy, std::min(sx, sy)};
    QCOMPARE(pagePictureRect(2100, 1500, 5400, 4050, f, title), rect);
}

void TestScaling::questionPicture_data()
{
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<TwipRect>("rect");
    // Scaled down to 5100 high, keeping the square shape.
    QTest::newRow("6000 x 6000 fits 5100 high") << 6000 << 6000 << TwipRect{1110, 1500, 5100, 5100};
    // Fits as it is but is moved left from 1110 to 660.
    QTest::newRow("9000 x 3000 is centred") << 9000 << 3000 << TwipRect{660, 1500, 9000, 3000};
    // 640 x 480 pixels at 15 twips a pixel is 9600 x 7200 twips. Fitting 5100 high gives a width
    // of 9600 * 5100 / 7200 = 6800.
    QTest::newRow("640 x 480 pixels") << 9600 << 7200 << TwipRect{1110, 1500, 6800, 5100};
    QTest::newRow("small stays put") << 3000 << 2000 << TwipRect{1110, 1500, 3000, 2000};
}

void TestScaling::questionPicture()
{
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(TwipRect, rect);
    QCOMPARE(fitQuestionPicture(w, h), rect);
}

void TestScaling::twipsToPixels_data()
{
    QTest::addColumn<double>("fx");
    QTest::addColumn<double>("fy");
    QTest::addColumn<double>("twipsPerPixel");
    QTest::addColumn<QRect>("twips"); // left, top, width, height
    QTest::addColumn<QRect>("pixels");
    // Divides by 15: 1110 gives 74, 2100 gives 140, 900 gives 60 and 660 gives 44.
    QTest::newRow("the design, 15 twips a pixel")
        << 1.0 << 1.0 << 15.0 << QRect(1110, 2100, 900, 660) << QRect(74, 140, 60, 44);
    // x and width use 2, y and height use 1.5: 1110 * 2 / 15 = 148 and 2100 * 1.5 / 15 = 210.
    QTest::newRow("each axis by its factor")
        << 2.0 << 1.5 << 15.0 << QRect(1110, 2100, 900, 660) << QRect(148, 210, 120, 66);
    // 1110 / 12 = 92.5, which rounds up to 93; the other values divide exactly.
    QTest::newRow("large fonts: 12 twips a pixel")
        << 1.0 << 1.0 << 12.0 << QRect(1110, 2100, 900, 660) << QRect(93, 175, 75, 55);
    // 0.6 of 705 twips is 28.2 pixels: the edges round, and the next control
    // starts where this one ends.
    QTest::newRow("edges round, not sizes") << 0.6 << 0.6 << 15.0 << QRect(0, 0, 705, 1665) << QRect(0, 0, 28, 67);
    // The left edge is 705 * 0.6 / 15 = 28.2, giving 28, and the right edge 56.4 gives 56, so the
    // width is 28. The top edge 66.6 gives 67 and the bottom edge 133.2 gives 133, so the height
    // is 66.
    QTest::newRow("a neighbour meets it") << 0.6 << 0.6 << 15.0 << QRect(705, 1665, 705, 1665) << QRect(28, 67, 28, 66);
    // 0.5 becomes 1 and 1.5 becomes 2. The right edge 1.5 gives 2 and the bottom edge 2.5 gives 3,
    // so width and height are each 1.
    QTest::newRow("halves away from zero") << 1.0 << 1.0 << 10.0 << QRect(5, 15, 10, 10) << QRect(1, 2, 1, 1);
    QTest::newRow("nothing wide stays nothing") << 3.0 << 3.0 << 15.0 << QRect(100, 100, 0, 0) << QRect(20, 20, 0, 0);
}

void TestScaling::twipsToPixels()
{
    QFETCH(double, fx);
    QFETCH(double, fy);
    QFETCH(double, twipsPerPixel);
    QFETCH(QRect, twips);
    QFETCH(QRect, pixels);
    // The same twips per pixel is passed for both axes.
    const TwipScale scale(fx, fy, twipsPerPixel, twipsPerPixel);
    // All three forms, separate values, a TwipRect and a point, must agree.
    QCOMPARE(scale.rect(twips.x(), twips.y(), twips.width(), twips.height()), pixels);
    QCOMPARE(scale.rect(TwipRect{twips.x(), twips.y(), twips.width(), twips.height()}), pixels);
    QCOMPARE(scale.point(twips.x(), twips.y()), pixels.topLeft());
}

QTEST_GUILESS_MAIN(TestScaling)
#include "tst_scaling.moc"
