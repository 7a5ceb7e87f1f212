/*
 * Draws the reading-time and found-hard sheets on a 595 by 842 point page with a QPainter. begin()
 * saves the painter, then scales it so that sheet fits the device page, and each paint function
 * ends by restoring that state. Sheet carries a y cursor that every section (header, tiles,
 * heading, weekChart, legend, table) draws at and then moves below itself, so the order of calls
 * is the order down the page. paintSheets checks the request, opens one painter and emits the
 * class sheet or one sheet per child, each perhaps followed by a found-hard page; writeSheetsPdf
 * sets up an A4 PDF writer for it.
 */
#include "progresssheet.h"

#include <QFile>
#include <QFontMetricsF>
#include <QLocale>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>
#include <map>

using namespace Qt::StringLiterals;

namespace vz {
namespace {

// The sheet is drawn in points on an A4 page (595 x 842); the painter is
// scaled to the device.
constexpr double PageWidth = 595.0;
constexpr double PageHeight = 842.0;
// Margin is the left, right and top inset, and also places the footer above the bottom edge.
constexpr double Margin = 48.0;

// Ink and Muted colour text, Rule the hairlines, Band the header background, and Bar both the
// kicker text and single-colour chart bars.
const QColor Ink(0x1f, 0x2a, 0x33);
const QColor Muted(0x5b, 0x67, 0x70);
const QColor Rule(0xd5, 0xdc, 0xe2);
const QColor Band(0xee, 0xf4, 0xf7);
const QColor Bar(0x2f, 0x6f, 0x8f);
// The found-hard chart's, as the desk shows it.
const QColor FirstTry(0x4f, 0x9a, 0x6b);
const QColor Later(0xe3, 0xb0, 0x6b);

// The size is a pixel size, so it goes through the painter's scale and reads as points of the
// sheet; the style hint lets Qt fall back to another sans serif if the named family is missing.
QFont font(int size, bool bold = false)
{
    QFont f(u"Liberation Sans"_s);
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(size);
    f.setBold(bold);
    return f;
}

// A fixed UK English locale keeps month names the same whatever the system locale is; the result
// is the day and a short month name.
QString shortDate(const QDate &day)
{
    return QLocale(QLocale::English, QLocale::UnitedKingdom).toString(day, u"d MMM"_s);
}

// An empty program label is shown as Other, as the reading page's table does.
QString programName(const QString &label)
{
    return label.isEmpty() ? u"Other"_s : label;
}

// Holds the painter by reference, so a Sheet must not outlive it; y is the top of the next section
// in sheet points.
struct Sheet {
    QPainter &p;
    double y = Margin;

    // The string is cut to the box width with an ellipsis and drawn on one line, centred
    // vertically; flags only chooses the horizontal alignment.
    void text(const QRectF &box, const QString &s, const QFont &f, const QColor &c, int flags = Qt::AlignLeft)
    {
        p.setFont(f);
        p.setPen(c);
        p.drawText(box, flags | Qt::AlignVCenter | Qt::TextSingleLine,
                   QFontMetricsF(f).elidedText(s, Qt::ElideRight, box.width()));
    }
    // By default it spans the text width between the margins; tables pass their own left and right
    // so the rule is only as wide as they are.
    void rule(double at, const QColor &c = Rule, double left = Margin, double right = PageWidth - Margin)
    {
        p.setPen(QPen(c, 0.75));
        p.drawLine(QPointF(left, at), QPointF(right, at));
    }

    // Drawn at fixed positions inside a 120-point band at the top, then y is set to 144, so this
    // must be the first section drawn.
    void header(const QString &kicker, const QString &title, const SheetRequest &r)
    {
        p.fillRect(QRectF(0, 0, PageWidth, 120), Band);
        text(QRectF(Margin, 30, PageWidth - 2 * Margin, 16), kicker.toUpper(), font(10, true), Bar);
        text(QRectF(Margin, 48, PageWidth - 2 * Margin, 34), title, font(26, true), Ink);
        QString sub = longDate(r.report.period.from) + u" to "_s + longDate(r.report.period.to);
        if (!r.className.isEmpty())
            sub += u"   \u00b7   "_s + r.className;
        text(QRectF(Margin, 86, PageWidth - 2 * Margin, 18), sub, font(11), Muted);
        y = 144;
    }

    // Each pair is (figure, caption). With four tiles each is (499 - 3 * 12) / 4 = 115.75 points
    // wide.
    void tiles(const std::vector<std::pair<QString, QString>> &figures)
    {
        const double gap = 12;
        const double w = (PageWidth - 2 * Margin - gap * double(figures.size() - 1)) / double(figures.size());
        for (size_t i = 0; i < figures.size(); ++i) {
            const QRectF box(Margin + double(i) * (w + gap), y, w, 64);
            p.setPen(QPen(Rule, 0.75));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(box, 6, 6);
            // The caption fills a strip from 8 to 30 points down the tile; the figure sits under
            // it from 26 to 56.
            text(box.adjusted(12, 8, -12, -34), figures[i].second, font(10), Muted);
            text(box.adjusted(12, 26, -12, -8), figures[i].first, font(22, true), Ink);
        }
        y += 64 + 26;
    }

    // left and width let paintHardSheet put a heading over each of two side-by-side tables.
    void heading(const QString &s, double left = Margin, double width = PageWidth - 2 * Margin)
    {
        text(QRectF(left, y, width, 18), s, font(13, true), Ink);
        y += 22;
    }

    // Bars of a figure per week, each labelled with its figure. Where
    // firstPart is given, that much of each bar is drawn from the bottom in
    // FirstTry and the rest in Later.
    void weekChart(const std::vector<QDate> &weeks, const std::vector<int> &figures, double height,
                   const std::vector<int> &firstPart = {})
    {
        // 28 points on the left hold the scale numbers and the last 20 points of height hold the
        // week labels.
        const QRectF area(Margin + 28, y, PageWidth - 2 * Margin - 28, height - 20);
        // At least 1, so the scale below never divides by zero when every figure is 0 or there are
        // none.
        const int most = std::max(1, figures.empty() ? 1 : *std::max_element(figures.begin(), figures.end()));
        // A round step for the scale: 5, 10, 20, 50, 100... minutes, and
        // from 1 for counts of questions.
        const double least = firstPart.empty() ? 5 : 1;
        double step = least;
        // Takes the first round step at or above least that needs at most four steps to reach the
        // largest figure. With most 37 and least 5: 5 gives 7.4 steps, 10 gives 3.7, so the step
        // is 10 and top is 40.
        for (const double round : {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000}) {
            if (round < least)
                continue;
            step = round;
            if (most / round <= 4)
                break;
        }
        const double top = std::ceil(most / step) * step;
        // The extra 0.5 makes sure the line at top is drawn even if adding steps drifts slightly.
        for (double v = 0; v <= top + 0.5; v += step) {
            const double at = area.bottom() - v / top * area.height();
            p.setPen(QPen(Rule, 0.5));
            p.drawLine(QPointF(area.left(), at), QPointF(area.right(), at));
            text(QRectF(Margin - 4, at - 7, 28, 14), QString::number(int(v)), font(8), Muted, Qt::AlignRight);
        }
        // At least one slot, so slot stays finite when there are no weeks.
        const size_t n = std::max<size_t>(1, weeks.size());
        const double slot = area.width() / double(n);
        // A bar takes 62% of its slot but never more than 34 points.
        const double barWidth = std::min(34.0, slot * 0.62);
        // Week labels thin out when there are many.
        const size_t every = std::max<size_t>(1, size_t(std::ceil(double(n) * 34.0 / area.width())));
        for (size_t i = 0; i < weeks.size(); ++i) {
            // A week with no figure draws as 0.
            const int v = i < figures.size() ? figures[i] : 0;
            const double h = v / top * area.height();
            const double x = area.left() + slot * double(i) + (slot - barWidth) / 2;
            if (firstPart.empty()) {
                p.fillRect(QRectF(x, area.bottom() - h, barWidth, h), Bar);
            } else {
                // The first-try part is drawn from the baseline; the Later part is stacked on it,
                // reaching the bar's full height h.
                const double first = (i < firstPart.size() ? firstPart[i] : 0) / top * area.height();
                p.fillRect(QRectF(x, area.bottom() - first, barWidth, first), FirstTry);
                p.fillRect(QRectF(x, area.bottom() - h, barWidth, h - first), Later);
            }
            // Numbers above bars are left out for zero weeks and when a slot is narrower than 18
            // points.
            if (v > 0 && slot >= 18)
                text(QRectF(x - 10, area.bottom() - h - 13, barWidth + 20, 12), QString::number(v), font(8, true), Ink,
                     Qt::AlignHCenter);
            if (i % every == 0)
                text(QRectF(area.left() + slot * double(i) - 10, area.bottom() + 4, slot + 20, 12), shortDate(weeks[i]),
                     font(8), Muted, Qt::AlignHCenter);
        }
        y += height + 14;
    }

    // A line of coloured squares and what they stand for.
    void legend(const std::vector<std::pair<QColor, QString>> &keys)
    {
        // Entries start level with the chart area; each takes a 9-point square and 5-point gap,
        // its label width plus 4, then 18 points before the next.
        double x = Margin + 28;
        for (const auto &[colour, label] : keys) {
            p.fillRect(QRectF(x, y + 3, 9, 9), colour);
            const double w = QFontMetricsF(font(9)).horizontalAdvance(label) + 4;
            text(QRectF(x + 14, y, w, 15), label, font(9), Muted);
            x += 14 + w + 18;
        }
        y += 20;
    }

    // A table: the first column takes what the others leave. Figures are
    // set right, text (the first column, and those textColumns names) left.
    void table(const QStringList &headers, const std::vector<QStringList> &rows, double rowHeight,
               const std::vector<double> &widths, const QStringList &tail = {}, double left = Margin,
               const std::vector<int> &textColumns = {})
    {
        double width = 0;
        for (double w : widths)
            width += w;
        // Draws one row at y and moves y down by rowHeight. Each row must have no more cells than
        // widths has entries; the font drops to 9 when rows are under 16 points.
        const auto rowAt = [&](const QStringList &cells, bool bold, const QColor &c) {
            double x = left;
            for (qsizetype i = 0; i < cells.size(); ++i) {
                const double w = widths[size_t(i)];
                const bool isText = i == 0
                                    || std::find(textColumns.begin(), textColumns.end(), int(i)) != textColumns.end();
                text(QRectF(x + 4, y, w - 8, rowHeight), cells[i], font(rowHeight >= 16 ? 10 : 9, bold), c,
                     isText ? Qt::AlignLeft : Qt::AlignRight);
                x += w;
            }
            y += rowHeight;
        };
        // The header is bold and muted and a rule follows; a tail row, when given, gets its own
        // rule and bold text; 10 points are left after the table.
        rowAt(headers, true, Muted);
        rule(y, Muted, left, left + width);
        for (size_t r = 0; r < rows.size(); ++r) {
            // The second, fourth and later rows are shaded before their text is drawn over them.
            if (r % 2 == 1)
                p.fillRect(QRectF(left, y, width, rowHeight), QColor(0xf6, 0xf8, 0xfa));
            rowAt(rows[r], false, Ink);
        }
        if (!tail.isEmpty()) {
            rule(y, Muted, left, left + width);
            rowAt(tail, true, Ink);
        }
        y += 10;
    }

    // Placed from the page bottom, so it does not depend on y.
    void footer(const SheetRequest &r)
    {
        rule(PageHeight - Margin + 8);
        text(QRectF(Margin, PageHeight - Margin + 12, PageWidth - 2 * Margin, 14),
             u"Teacher's Desk \u00b7 Blendwise and Sentences \u00b7 printed "_s + longDate(r.printedOn), font(8),
             Muted);
    }
};

// One scale factor for both directions keeps the sheet's proportions: an A4 page at 300 dpi is
// about 2480 by 3508 pixels, giving k near 4.17 either way. save() here is paired with restore()
// at the end of each paint function.
void begin(QPainter &painter, const QRectF &page)
{
    painter.save();
    painter.translate(page.topLeft());
    const double k = std::min(page.width() / PageWidth, page.height() / PageHeight);
    painter.scale(k, k);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(QRectF(0, 0, PageWidth, PageHeight), Qt::white);
}

// Counts weeks with more than zero minutes.
int weeksWithReading(const std::vector<int> &weeks)
{
    return int(std::count_if(weeks.begin(), weeks.end(), [](int m) { return m > 0; }));
}

} // namespace

void paintChildSheet(QPainter &painter, const QRectF &page, const SheetRequest &request, const ChildReading &child)
{
    begin(painter, page);
    Sheet s{painter};
    const ReadingReport &r = request.report;
    s.header(u"Reading time"_s, child.child, request);
    // Never below 1, so the average cannot divide by zero: 95 minutes over 4 weeks shows
    // lround(23.75) = 24 min.
    const int weeks = std::max<int>(1, int(r.weeks.size()));
    s.tiles({{QString::number(child.minutes), u"minutes of reading"_s},
             {QString::number(child.sessions), child.sessions == 1 ? u"session"_s : u"sessions"_s},
             {u"%1 min"_s.arg(std::lround(double(child.minutes) / weeks)), u"a week, on average"_s},
             {u"%1 of %2"_s.arg(weeksWithReading(child.weekMinutes)).arg(weeks), u"weeks with reading"_s}});

    s.heading(u"Minutes each week"_s);
    s.weekChart(r.weeks, child.weekMinutes, 170);

    s.heading(u"Minutes in each program"_s);
    std::vector<QStringList> programRows;
    // Rows follow the report's program order and leave out programs the child has no entry for.
    for (const QString &program : r.programs)
        if (child.programMinutes.count(program))
            programRows.push_back({programName(program), QString::number(child.programMinutes.at(program))});
    if (programRows.empty())
        programRows.push_back({u"No reading in this period"_s, QString()});
    const double width = PageWidth - 2 * Margin;
    // The minutes column is 120 points and the program name takes the other 379.
    s.table({u"Program"_s, u"Minutes"_s}, programRows, 18, {width - 120, 120});

    s.heading(u"Sessions"_s);
    // The latest first, as many as the page holds.
    const double rowHeight = 16;
    // The space between y and the footer area, keeping two rows' height back for the table's
    // header row and spare room.
    const double room = PageHeight - Margin - 24 - s.y - 2 * rowHeight;
    const int fits = std::max(0, int(room / rowHeight));
    std::vector<QStringList> rows;
    const int total = int(child.sessionList.size());
    // Walks sessionList from its last entry and stops once fits rows are taken.
    for (int i = total - 1; i >= 0 && int(rows.size()) < fits; --i) {
        const LoggedSession &session = child.sessionList[size_t(i)];
        QStringList programs;
        for (const ProgramMinutes &p : session.programs)
            programs << p.program;
        rows.push_back(
            {longDate(session.start.date()) + u",  "_s
                 + QLocale(QLocale::English, QLocale::UnitedKingdom).toString(session.start.time(), u"h:mm ap"_s),
             programs.join(u", "_s), QString::number(session.minutes)});
    }
    // When sessions were left out, the last row gives way to a count: 30 sessions with room for 20
    // keeps 19 and reports 30 - 19 = 11 earlier ones.
    if (total > int(rows.size()) && !rows.empty()) {
        rows.pop_back();
        rows.push_back({u"and %1 earlier sessions, in the desk's reading-time page"_s.arg(total - int(rows.size())),
                        QString(), QString()});
    }
    if (rows.empty())
        rows.push_back({u"No sessions in this period"_s, QString(), QString()});
    // Column widths 279, 140 and 80 points.
    s.table({u"Started"_s, u"Program"_s, u"Minutes"_s}, rows, rowHeight, {width - 220, 140, 80});
    s.footer(request);
    painter.restore();
}

void paintClassSheet(QPainter &painter, const QRectF &page, const SheetRequest &request)
{
    begin(painter, page);
    Sheet s{painter};
    const ReadingReport &r = request.report;
    s.header(u"Reading time"_s, u"The class"_s, request);
    // A reader is a child with at least one session.
    const int readers = int(
        std::count_if(r.children.begin(), r.children.end(), [](const ChildReading &c) { return c.sessions > 0; }));
    const int weeks = std::max<int>(1, int(r.weeks.size()));
    s.tiles(
        {{u"%1 of %2"_s.arg(readers).arg(r.children.size()), u"children who read"_s},
         {QString::number(r.minutes), u"minutes of reading"_s},
         {QString::number(r.sessions), u"sessions"_s},
         {u"%1 min"_s.arg(readers ? std::lround(double(r.minutes) / weeks / readers) : 0), u"a week, per reader"_s}});

    s.heading(u"The class's minutes each week"_s);
    std::vector<int> totals;
    for (size_t w = 0; w < r.weeks.size(); ++w)
        totals.push_back(r.weekTotal(w));
    s.weekChart(r.weeks, totals, 150);

    s.heading(u"Each child"_s);
    QStringList headers{u"Child"_s, u"Sessions"_s};
    for (const QString &program : r.programs)
        headers << programName(program);
    headers << u"Minutes"_s;
    const double width = PageWidth - 2 * Margin;
    // Figure columns share what is left after 150 points for names, at most 86 each. Three
    // programs give 5 figure columns of 69.8 and a 150-point name column; one program gives 4
    // columns of 86 and 155 for names.
    const double figure = std::min(86.0, (width - 150) / double(headers.size() - 1));
    std::vector<double> widths{width - figure * double(headers.size() - 1)};
    for (qsizetype i = 1; i < headers.size(); ++i)
        widths.push_back(figure);
    std::vector<QStringList> rows;
    // Summed while rows are built, for the class row at the bottom.
    std::map<QString, int> programTotals;
    for (const ChildReading &c : r.children) {
        QStringList row{c.onClassList ? c.child : c.child + u" (not on the class list)"_s, QString::number(c.sessions)};
        for (const QString &program : r.programs) {
            const int m = c.programMinutes.count(program) ? c.programMinutes.at(program) : 0;
            programTotals[program] += m;
            row << QString::number(m);
        }
        row << QString::number(c.minutes);
        rows.push_back(row);
    }
    QStringList tail{u"The class"_s, QString::number(r.sessions)};
    for (const QString &program : r.programs)
        tail << QString::number(programTotals[program]);
    tail << QString::number(r.minutes);
    // Every child on the one page: rows shrink for a large class.
    const double room = PageHeight - Margin - 24 - s.y - 2 * 18;
    const double rowHeight = std::clamp(room / std::max<double>(1, double(rows.size())), 9.0, 18.0);
    s.table(headers, rows, rowHeight, widths, tail);
    s.footer(request);
    painter.restore();
}

void paintHardSheet(QPainter &painter, const QRectF &page, const SheetRequest &request, const HardFigures &f)
{
    begin(painter, page);
    Sheet s{painter};
    // An empty child name means the figures are for the whole class.
    s.header(u"Found hard"_s, f.child.isEmpty() ? u"The class"_s : f.child, request);
    const int bad = f.badStarts, wrong = f.wrongChoices;
    s.tiles({{QString::number(f.questions), f.questions == 1 ? u"question answered"_s : u"questions answered"_s},
             {u"%1%"_s.arg(percent(f.firstTry, f.questions)), u"right at the first try"_s},
             {QString::number(bad), bad == 1 ? u"non-word made"_s : u"non-words made"_s},
             {QString::number(wrong), wrong == 1 ? u"wrong choice"_s : u"wrong choices"_s}});

    s.heading(u"Questions each week"_s);
    std::vector<QDate> weeks;
    std::vector<int> questions, firstTry;
    // The three lists are filled together, so the same index in each is the same week.
    for (const WeekFirstTry &w : weeksFromFirstQuestion(f.weeks)) {
        weeks.push_back(w.week);
        questions.push_back(w.questions);
        firstTry.push_back(w.firstTry);
    }
    // Passing firstTry stacks first-try answers in FirstTry under Later, and lets the scale start
    // from a step of 1.
    s.weekChart(weeks, questions, 110, firstTry);
    s.legend({{FirstTry, u"Right at the first try"_s}, {Later, u"After a mistake"_s}});

    const double width = PageWidth - 2 * Margin;
    const double gap = 16;
    // (499 - 16) / 2 = 241.5 points for each of the two tables.
    const double half = (width - gap) / 2;
    const auto listOf = [](const QStringList &details) { return details.join(u", "_s); };
    // A table of three columns (the last one text) under its title.
    struct Column {
        QString title;
        QStringList headers;
        std::vector<QStringList> rows;
        // The three columns' shares of a half width; the defaults sum to 1.
        std::vector<double> shares{0.34, 0.18, 0.48};
    };
    // Two tables side by side, each at most rows long; y ends below the longer.
    const auto pair = [&](Column leftColumn, Column rightColumn, size_t rows) {
        const double top = s.y;
        const auto draw = [&](double left, Column &c) {
            s.y = top;
            s.heading(c.title, left, half);
            // Keeps rows - 1 rows and adds a count line: 10 rows with a cap of 6 keeps 5 and shows
            // and 5 more.
            if (c.rows.size() > rows) {
                const size_t more = c.rows.size() - rows + 1;
                c.rows.resize(rows - 1);
                c.rows.push_back({u"and %1 more"_s.arg(more), QString(), QString()});
            }
            if (c.rows.empty())
                c.rows.push_back({u"Nothing in this period"_s, QString(), QString()});
            // No tail row, and column 2 (the details) is set left like text.
            s.table(c.headers, c.rows, 16, {half * c.shares[0], half * c.shares[1], half * c.shares[2]}, {}, left, {2});
            return s.y;
        };
        const double a = draw(Margin, leftColumn);
        const double b = draw(Margin + half + gap, rightColumn);
        // y ends 4 points below whichever table is longer.
        s.y = std::max(a, b) + 4;
    };
    std::vector<QStringList> endings, words, sentences, stories;
    for (const HardThing &t : f.endings)
        endings.push_back({u"-"_s + t.text, QString::number(t.times), listOf(t.details)});
    for (const HardThing &t : f.words)
        words.push_back({t.text, QString::number(t.times), listOf(t.details)});
    // Sentence starts have commas of their own.
    for (const HardThing &t : f.sentenceEndings)
        sentences.push_back({t.text, QString::number(t.times), t.details.join(u" \u00b7 "_s)});
    for (const StoryFirstTry &st : f.stories)
        stories.push_back({st.title, u"%1 of %2"_s.arg(st.firstTry).arg(st.questions), st.program});
    pair({u"Word endings that made non-words"_s, {u"Ending"_s, u"Times"_s, u"Non-words"_s}, endings},
         {u"Missing words chosen wrongly"_s, {u"Word"_s, u"Times"_s, u"Chosen instead"_s}, words}, 6);
    // Room after this pair's heading (22), header row (16) and gap (10); 200 points give 12 rows,
    // and the cap stays between 2 and 14.
    const double room = PageHeight - Margin - 24 - s.y - 22 - 16 - 10;
    const size_t rows = size_t(std::clamp(room / 16, 2.0, 14.0));
    pair({u"Sentence endings that fooled"_s,
          {u"Ending chosen"_s, u"Times"_s, u"For the start"_s},
          sentences,
          {0.38, 0.18, 0.44}},
         {u"First try, story by story"_s, {u"Story"_s, u"First try"_s, u"Game"_s}, stories, {0.44, 0.26, 0.3}}, rows);
    // A fixed line above the footer, only when some records were not written.
    if (f.notWritten > 0)
        s.text(
            QRectF(Margin, PageHeight - Margin - 16, width, 14),
            u"The games could not write %1 records of this period: they are not in these figures."_s.arg(f.notWritten),
            font(9), Muted);
    s.footer(request);
    painter.restore();
}

bool paintSheets(QPagedPaintDevice &device, const SheetRequest &request, QString *problem)
{
    // Every named child is checked before any page is drawn, so a bad name produces no output at
    // all.
    for (const QString &name : request.children)
        if (!request.report.child(name)) {
            if (problem)
                *problem = u"'%1' has no section in the log and is not on the class list."_s.arg(name);
            return false;
        }
    QPainter painter(&device);
    // The painter is inactive when it could not begin on the device.
    if (!painter.isActive()) {
        if (problem)
            *problem = u"The page could not be drawn."_s;
        return false;
    }
    // The page in device units; begin() scales the sheet to it.
    const QRectF page(0, 0, device.width(), device.height());
    // The page of what was found hard, when there is something to show.
    const auto hardPage = [&](const QString &child) {
        const HardFigures figures = hardFigures(request.progress, child, request.report.period);
        if (figures.questions == 0 && figures.notWritten == 0)
            return;
        device.newPage();
        paintHardSheet(painter, page, request, figures);
    };
    // No names means the class sheet and its found-hard page; the child loop then runs zero times.
    if (request.children.isEmpty()) {
        paintClassSheet(painter, page, request);
        hardPage({});
    }
    for (qsizetype i = 0; i < request.children.size(); ++i) {
        // The first child uses the device's current page; each later child starts a new one.
        if (i > 0)
            device.newPage();
        paintChildSheet(painter, page, request, *request.report.child(request.children[i]));
        hardPage(request.children[i]);
    }
    return true;
}

bool writeSheetsPdf(const QString &fileName, const SheetRequest &request, QString *problem)
{
    QFile file(fileName);
    // A failed open is reported with the file's own error text.
    if (!file.open(QIODevice::WriteOnly)) {
        if (problem)
            *problem = u"%1 cannot be written: %2."_s.arg(fileName, file.errorString());
        return false;
    }
    // Zero margins make the device rectangle the whole A4 sheet; at 300 dpi its size is in 300-dpi
    // pixels, which begin() scales to.
    QPdfWriter pdf(&file);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf.setResolution(300);
    pdf.setTitle(request.children.size() == 1 ? u"Reading time: "_s + request.children[0] : u"Reading time"_s);
    pdf.setCreator(u"Teacher's Desk"_s);
    // pdf is declared after file, so it is destroyed first and finishes the document before the
    // file closes.
    return paintSheets(pdf, request, problem);
}

} // namespace vz
