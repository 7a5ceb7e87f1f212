/*
 * Checks PageLabel, PageButton, LineControl and FilledShape by grabbing them into images and
 * comparing pixels. Stage puts one widget in a green window and grabs it as RGB32. compareLooks
 * compares a page widget with a plain QLabel or QToolButton given the same setup, allowing a
 * little edge smoothing. redrawnAsMadeSo draws a widget, changes it, and compares it with a fresh
 * widget built with the change already made. The line and shape tests check every pixel against
 * one exact colour, and the last test checks that colours set on a label stay its own when the
 * window's colours change.
 */
#include "controls.h"

#include <QImage>
#include <QPainter>
#include <QTest>
#include <QToolButton>

#include <functional>

using namespace vz;
using namespace Qt::Literals::StringLiterals;

// Each _data slot fills the rows that QTest feeds, one at a time, to the slot of the same name
// without the suffix.
class TestControls : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pageLabelLooksLikeALabel_data();
    void pageLabelLooksLikeALabel();
    void pageLabelRedrawsWhatChanged_data();
    void pageLabelRedrawsWhatChanged();
    void pageButtonLooksLikeAButton_data();
    void pageButtonLooksLikeAButton();
    void pageButtonRedrawsWhatChanged_data();
    void pageButtonRedrawsWhatChanged();
    void levelLinesAreSharp_data();
    void levelLinesAreSharp();
    void thickLineRedrawsWhatChanged_data();
    void thickLineRedrawsWhatChanged();
    void filledShapeBorder();
    void coloursSetAreTheLabelsOwn();
};

namespace {

using Setup = std::function<void(QLabel *)>;
using ButtonSetup = std::function<void(QToolButton *)>;

// A window of its own colour holding one widget, drawn as the screen shows it.
template <typename W>
struct Stage {
    QWidget window;
    // Declared after window on purpose: members are built in declaration order, so window already
    // exists when the constructor's new W(&window) runs, and as the parent it deletes the widget.
    W *widget;
    Stage() : widget(new W(&window))
    {
        // The widget sits at 10,10 and is 400 by 140 in a 420 by 160 window, leaving a 10-pixel
        // ring of the window's green, which inked treats as empty.
        window.resize(420, 160);
        setColours(&window, Qt::black, QColor(0, 128, 0));
        widget->setGeometry(10, 10, 400, 140);
    }
    // Converting to RGB32 makes pixel() return opaque values that compare equal to qRgb results,
    // whatever format grab gives.
    QImage image() { return window.grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

// Each call builds a fresh Stage, so nothing from an earlier drawing carries over.
template <typename W>
QImage drawn(const std::function<void(W *)> &setUp)
{
    Stage<W> stage;
    setUp(stage.widget);
    return stage.image();
}

// Drawn once, changed, drawn again: as a widget made with the change, and
// not as before it.
template <typename W, typename Base>
void redrawnAsMadeSo(const std::function<void(Base *)> &first, const std::function<void(Base *)> &change)
{
    Stage<W> stage;
    first(stage.widget);
    const QImage before = stage.image();
    change(stage.widget);
    const QImage after = stage.image();
    // Without this check, a change that draws nothing new would pass the comparison below without
    // proving any repaint.
    QVERIFY(after != before);
    // The reference widget gets first and change before it is ever grabbed, so it shows what a
    // correct repaint must look like.
    QCOMPARE(after, drawn<W>([&](W *fresh) {
                 first(fresh);
                 change(fresh);
             }));
}

QImage label(const Setup &setUp, bool page)
{
    // The QLabel setup is called with a PageLabel, so PageLabel must convert to QLabel*; both
    // sides run the same setup.
    return page ? drawn<PageLabel>([&](PageLabel *l) { setUp(l); }) : drawn<QLabel>(setUp);
}

QImage button(const ButtonSetup &setUp, bool page)
{
    return page ? drawn<PageButton>([&](PageButton *b) { setUp(b); }) : drawn<QToolButton>(setUp);
}

// Where a picture differs from the window's plain green, as a box.
QRect inked(const QImage &image)
{
    // A default QRect is null, and uniting it with a pixel gives that pixel, so the box grows from
    // the first inked pixel; an all-green image returns a null rect.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(0, 128, 0))
                box |= QRect(x, y, 1, 1);
    return box;
}

// Two drawings that a child would see as the same: the same place and, but
// for the smoothing of an edge here and there, the same pixels.
void compareLooks(const QImage &made, const QImage &expected)
{
    // Size and inked box must match exactly, and only the pixels inside may vary.
    QCOMPARE(made.size(), expected.size());
    QCOMPARE(inked(made), inked(expected));
    int differing = 0, inkedPixels = 0;
    for (int y = 0; y < made.height(); ++y)
        for (int x = 0; x < made.width(); ++x) {
            const QRgb a = made.pixel(x, y), b = expected.pixel(x, y);
            // Only the expected image's non-green pixels count towards the tolerance.
            inkedPixels += b != qRgb(0, 128, 0);
            // A pixel counts as differing when any one channel is more than 48 apart; smaller gaps
            // from smoothed edges are ignored.
            const int most = std::max(
                {std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
            differing += most > 48;
        }
    // At most one percent of the inked pixels may differ, rounded down: 20000 inked pixels allow
    // 200, and fewer than 100 allow none.
    QVERIFY2(differing <= inkedPixels / 100, qPrintable(u"%1 of %2 pixels differ"_s.arg(differing).arg(inkedPixels)));
}

// Bold unless asked otherwise; the size is in pixels, so both widgets in a comparison get the same
// text height.
QFont arialPixels(int pixels, bool bold = true)
{
    QFont f(u"Arial"_s);
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

// An antialiased circle 40 pixels across, inset 4 on each side of a 48 by 48 transparent pixmap;
// the colour tells one picture from another.
QPixmap disc(QColor colour)
{
    QPixmap p(48, 48);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(colour);
    painter.drawEllipse(4, 4, 40, 40);
    return p;
}

} // namespace

void TestControls::pageLabelLooksLikeALabel_data()
{
    QTest::addColumn<Setup>("setUp");
    // Builds a setup from text, alignment, ink, background and pixel size, so most rows differ
    // only in these values.
    const auto text = [](QString t, Qt::Alignment a, QColor ink, QColor back, int px) -> Setup {
        return [=](QLabel *l) {
            l->setText(t);
            l->setAlignment(a);
            l->setFont(arialPixels(px));
            setColours(l, ink, back);
        };
    };
    QTest::newRow("a word centred, words a hundred pixels high")
        << text(u"ship"_s, Qt::AlignCenter, Qt::black, Qt::yellow, 100);
    QTest::newRow("an ending to the right")
        << text(u"ip"_s, Qt::AlignRight | Qt::AlignVCenter, Qt::black, Qt::yellow, 60);
    QTest::newRow("a start to the left") << text(u"sh"_s, Qt::AlignLeft | Qt::AlignVCenter, Qt::blue, Qt::white, 60);
    QTest::newRow("a sentence at the top, small")
        << text(u"Meg and Sam ran to the big red ship."_s, Qt::AlignLeft | Qt::AlignTop, Qt::magenta, Qt::white, 20);
    QTest::newRow("a sentence wrapped, drawn by the label itself") << Setup([](QLabel *l) {
        l->setText(u"Meg and Sam ran to the big red ship and got on it."_s);
        l->setWordWrap(true);
        l->setFont(arialPixels(40));
        setColours(l, Qt::black, Qt::white);
    });
    // No colours are set here, so this row draws the label with only the colours it takes from the
    // window.
    QTest::newRow("no background of its own") << Setup([](QLabel *l) {
        l->setText(u"Blendwise"_s);
        l->setFont(arialPixels(70));
        l->setAlignment(Qt::AlignCenter);
    });
    QTest::newRow("disabled") << Setup([](QLabel *l) {
        l->setText(u"Next"_s);
        l->setFont(arialPixels(30));
        setColours(l, Qt::black, Qt::lightGray);
        l->setEnabled(false);
    });
    QTest::newRow("rich text, drawn by the label itself") << Setup([](QLabel *l) {
        l->setText(u"<b>big</b> ship"_s);
        l->setFont(arialPixels(40, false));
        setColours(l, Qt::black, Qt::white);
    });
    QTest::newRow("a picture, drawn by the label itself") << Setup([](QLabel *l) {
        l->setPixmap(disc(Qt::red));
        setColours(l, Qt::black, Qt::white);
    });
    QTest::newRow("a frame, drawn by the label itself") << Setup([](QLabel *l) {
        l->setText(u"hen"_s);
        l->setFrameStyle(QFrame::Box | QFrame::Plain);
        l->setFont(arialPixels(40));
        setColours(l, Qt::black, Qt::white);
    });
}

void TestControls::pageLabelLooksLikeALabel()
{
    QFETCH(Setup, setUp);
    // The same setup runs on a PageLabel and on a plain QLabel, each in its own Stage.
    compareLooks(label(setUp, true), label(setUp, false));
}

void TestControls::pageLabelRedrawsWhatChanged_data()
{
    QTest::addColumn<Setup>("change");
    QTest::newRow("text") << Setup([](QLabel *l) { l->setText(u"shop"_s); });
    QTest::newRow("size of the words") << Setup([](QLabel *l) { l->setFont(arialPixels(50)); });
    QTest::newRow("face") << Setup([](QLabel *l) {
        QFont f(u"Liberation Serif"_s);
        f.setPixelSize(80);
        l->setFont(f);
    });
    QTest::newRow("size of the label") << Setup([](QLabel *l) { l->resize(300, 120); });
    QTest::newRow("colours") << Setup([](QLabel *l) { setColours(l, Qt::red, Qt::cyan); });
    QTest::newRow("alignment") << Setup([](QLabel *l) { l->setAlignment(Qt::AlignRight | Qt::AlignBottom); });
    QTest::newRow("text to none") << Setup([](QLabel *l) { l->clear(); });
    QTest::newRow("text to a picture") << Setup([](QLabel *l) { l->setPixmap(disc(Qt::blue)); });
}

void TestControls::pageLabelRedrawsWhatChanged()
{
    QFETCH(Setup, change);
    // Every row starts from this label, and its change is applied on top of it.
    const Setup first = [](QLabel *l) {
        l->setText(u"ship"_s);
        l->setFont(arialPixels(80));
        l->setAlignment(Qt::AlignCenter);
        setColours(l, Qt::black, Qt::yellow);
    };
    redrawnAsMadeSo<PageLabel>(first, change);
}

void TestControls::pageButtonLooksLikeAButton_data()
{
    QTest::addColumn<ButtonSetup>("setUp");
    // Common button setup; caption chooses text under the picture or the picture only, and the
    // text carries an ampersand mnemonic.
    const auto margin = [](bool caption) -> ButtonSetup {
        return [=](QToolButton *b) {
            b->resize(106, 140);
            setColours(b, Qt::black, Qt::lightGray);
            b->setIcon(QIcon(disc(Qt::green)));
            b->setIconSize(QSize(48, 48));
            b->setFont(arialPixels(14));
            b->setText(u"&Next"_s);
            b->setToolButtonStyle(caption ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
        };
    };
    QTest::newRow("picture only") << margin(false);
    QTest::newRow("picture and caption") << margin(true);
    // Held down and disabled start from the captioned setup, so only that one state differs
    // between rows.
    QTest::newRow("held down") << ButtonSetup([=](QToolButton *b) {
        margin(true)(b);
        b->setDown(true);
    });
    QTest::newRow("disabled") << ButtonSetup([=](QToolButton *b) {
        margin(true)(b);
        b->setEnabled(false);
    });
}

void TestControls::pageButtonLooksLikeAButton()
{
    QFETCH(ButtonSetup, setUp);
    compareLooks(button(setUp, true), button(setUp, false));
}

void TestControls::pageButtonRedrawsWhatChanged_data()
{
    QTest::addColumn<ButtonSetup>("change");
    QTest::newRow("picture") << ButtonSetup([](QToolButton *b) { b->setIcon(QIcon(disc(Qt::red))); });
    QTest::newRow("picture size") << ButtonSetup([](QToolButton *b) { b->setIconSize(QSize(32, 32)); });
    QTest::newRow("caption shown") << ButtonSetup(
        [](QToolButton *b) { b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon); });
    QTest::newRow("size") << ButtonSetup([](QToolButton *b) { b->resize(80, 200); });
    QTest::newRow("held down") << ButtonSetup([](QToolButton *b) { b->setDown(true); });
    QTest::newRow("disabled") << ButtonSetup([](QToolButton *b) { b->setEnabled(false); });
    QTest::newRow("colours") << ButtonSetup([](QToolButton *b) { setColours(b, Qt::white, Qt::darkBlue); });
}

void TestControls::pageButtonRedrawsWhatChanged()
{
    QFETCH(ButtonSetup, change);
    // The same start as the picture-only row of the looks test; each change row alters one thing
    // from here.
    const ButtonSetup first = [](QToolButton *b) {
        b->resize(106, 140);
        setColours(b, Qt::black, Qt::lightGray);
        b->setIcon(QIcon(disc(Qt::green)));
        b->setIconSize(QSize(48, 48));
        b->setFont(arialPixels(14));
        b->setText(u"&Next"_s);
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    };
    redrawnAsMadeSo<PageButton>(first, change);
}

void TestControls::levelLinesAreSharp_data()
{
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::newRow("the margin's upright line") << QPoint(30, 0) << QPoint(30, 120);
    QTest::newRow("the band's level line") << QPoint(10, 50) << QPoint(300, 50);
    // The same line with its ends swapped must draw the same pixels.
    QTest::newRow("drawn backwards") << QPoint(300, 50) << QPoint(10, 50);
}

void TestControls::levelLinesAreSharp()
{
    // One pixel wide, solid, from end to end and nowhere else.
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QWidget window;
    window.resize(320, 140);
    setColours(&window, Qt::black, Qt::white);
    auto *line = new LineControl(&window);
    line->setLine(from, to, 1);
    const QImage image = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // A QRect from two points includes both: (30,0) to (30,120) gives width 1 and height 121. From
    // (300,50) to (10,50) the width is negative, and normalized() swaps the edges so contains()
    // still works.
    const QRect expected = QRect(from, to).normalized();
    // Every pixel is checked: black inside the line's rectangle, white everywhere else, with no
    // smoothing allowed.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            QCOMPARE(image.pixel(x, y), expected.contains(x, y) ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
}

using LineSetup = std::function<void(LineControl *)>;

void TestControls::thickLineRedrawsWhatChanged_data()
{
    // The joins of the word starts: slanting, thick, and turned red or moved.
    QTest::addColumn<LineSetup>("change");
    // Each row changes one thing from first: the colour, a shift 20 pixels right, the same box
    // slanting the other way, or a thickness of 6.
    QTest::newRow("colour") << LineSetup([](LineControl *l) { l->setColour(Qt::red); });
    QTest::newRow("moved, the same size")
        << LineSetup([](LineControl *l) { l->setLine(QPoint(60, 30), QPoint(190, 110), 3); });
    QTest::newRow("other ends") << LineSetup([](LineControl *l) { l->setLine(QPoint(40, 110), QPoint(170, 30), 3); });
    QTest::newRow("thicker") << LineSetup([](LineControl *l) { l->setLine(QPoint(40, 30), QPoint(170, 110), 6); });
}

void TestControls::thickLineRedrawsWhatChanged()
{
    QFETCH(LineSetup, change);
    const LineSetup first = [](LineControl *l) {
        l->setColour(Qt::blue);
        l->setLine(QPoint(40, 30), QPoint(170, 110), 3);
    };
    redrawnAsMadeSo<LineControl>(first, change);
}

void TestControls::filledShapeBorder()
{
    QWidget window;
    window.resize(60, 40);
    setColours(&window, Qt::black, Qt::white);
    // The test expects the first colour to fill the inside and the second to draw a one-pixel
    // border.
    auto *shape = new FilledShape(Qt::yellow, Qt::blue, &window);
    shape->setGeometry(5, 5, 30, 20);
    const QImage image = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRect r(5, 5, 30, 20);
            // r covers x 5 to 34 and y 5 to 24; the adjusted rect covers x 6 to 33 and y 6 to 23,
            // so edge is the one-pixel ring between them.
            const bool edge = r.contains(x, y) && !r.adjusted(1, 1, -1, -1).contains(x, y);
            const QRgb want = !r.contains(x, y) ? qRgb(255, 255, 255) : edge ? qRgb(0, 0, 255) : qRgb(255, 255, 0);
            QCOMPARE(image.pixel(x, y), want);
        }
}

void TestControls::coloursSetAreTheLabelsOwn()
{
    // Colours that happen to be what the window gives a label are still the
    // label's: when the window flashes red, the label stays white.
    QWidget window;
    setColours(&window, Qt::black, Qt::white);
    auto *l = new QLabel(&window);
    // The label fills its own background, so its background colour is separate from the window's.
    l->setAutoFillBackground(true);
    setColours(l, Qt::black, Qt::white);
    setColours(&window, Qt::black, Qt::red);
    QCOMPARE(backgroundColour(l), QColor(Qt::white));
    // Second round: the label's colours are set again while the window is red, so they no longer
    // match the window's, and then the window turns blue.
    setColours(l, Qt::black, Qt::white);
    setColours(&window, Qt::black, Qt::blue);
    QCOMPARE(backgroundColour(l), QColor(Qt::white));
}

QTEST_MAIN(TestControls)
#include "tst_controls.moc"
