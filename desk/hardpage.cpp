/*
 * Builds the found-hard page. A child or the whole class and a period are chosen, and hardFigures
 * works out the figures for that pair from the progress book. Four tables, a weekly table and a
 * stacked bar chart show them. refresh runs on each filesChanged from the desk: it takes a fresh
 * progress book, rebuilds the child list keeping the choice, gathers notes about the progress
 * files and calls fill. The combo boxes call fill directly, skipped while m_filling is set during
 * refresh's rebuild. A deletion goes through the desk's write, whose reload brings refresh round
 * again.
 */
#include "hardpage.h"

#include "classlist.h"
#include "deskdialogs.h"
#include "deskwindow.h"
#include "files.h"

#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QStackedBarSeries>
#include <QTableWidget>
#include <QValueAxis>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vz {
namespace {

// A fixed English locale for numbers and month names, so the figures and labels do not follow the
// system's locale.
QLocale english()
{
    return QLocale(QLocale::English, QLocale::UnitedKingdom);
}

// Makes a read-only table with whole-row selection, no row numbers, left-aligned headers and the
// last column stretched.
QTableWidget *table(const QString &name, const QString &accessible, const QStringList &headers, QWidget *parent)
{
    auto *t = new QTableWidget(0, int(headers.size()), parent);
    t->setObjectName(name);
    t->setAccessibleName(accessible);
    t->setHorizontalHeaderLabels(headers);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setAlternatingRowColors(true);
    t->verticalHeader()->hide();
    t->verticalHeader()->setDefaultSectionSize(24);
    t->horizontalHeader()->setStretchLastSection(true);
    t->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return t;
}

// Figures are right-aligned; text keeps the default alignment.
QTableWidgetItem *cell(const QString &text, bool figure = false)
{
    auto *item = new QTableWidgetItem(text);
    if (figure)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

// Columns as wide as their contents, and the last one to the table's edge:
// resizing to contents leaves the last column narrow until the stretch is
// set afresh.
void fitColumns(QTableWidget *t)
{
    t->resizeColumnsToContents();
    t->horizontalHeader()->setStretchLastSection(false);
    t->horizontalHeader()->setStretchLastSection(true);
}

// Rows of text and figures; a line saying so when there are none.
void setRows(QTableWidget *t, const std::vector<QStringList> &rows, const QString &none)
{
    // The old rows go in both cases below.
    t->clearContents();
    t->setRowCount(0);
    // With no rows, one item spans every column. The span stays until a later fill with rows
    // clears it.
    if (rows.empty()) {
        t->setRowCount(1);
        t->setItem(0, 0, cell(none));
        t->setSpan(0, 0, 1, t->columnCount());
        return;
    }
    // Clears a span left by an earlier empty fill, which would otherwise cover the other cells of
    // row 0.
    t->clearSpans();
    t->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r)
        for (int c = 0; c < int(rows[size_t(r)].size()) && c < t->columnCount(); ++c) {
            // Fields past the column count are dropped, and a short row leaves its last cells
            // empty.
            const QString &text = rows[size_t(r)][c];
            bool number = false;
            text.toInt(&number);
            // A cell is right-aligned only when its whole text parses as an int and it is not in
            // the first column, so "12" under Times is, but "33%" or "-ing" are not.
            t->setItem(r, c, cell(text, number && c > 0));
        }
    fitColumns(t);
}

// Wraps a table in a titled group box with small margins.
QGroupBox *box(const QString &title, QTableWidget *t, QWidget *parent)
{
    auto *b = new QGroupBox(title, parent);
    auto *layout = new QVBoxLayout(b);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(t);
    return b;
}

// Only the last part of the path, in the platform's separators.
QString fileName(const QString &path)
{
    return QFileInfo(nativePath(path)).fileName();
}

} // namespace

// The page keeps the desk by reference and reads files, today and the installation through it.
HardPage::HardPage(DeskWindow &desk, QWidget *parent) : QWidget(parent), m_desk(desk)
{
    setObjectName(u"hardPage"_s);
    auto *page = new QVBoxLayout(this);

    auto *controls = new QHBoxLayout;
    m_who = new QComboBox(this);
    m_who->setObjectName(u"hardWho"_s);
    m_who->setAccessibleName(u"Whose figures"_s);
    m_who->setMinimumContentsLength(14);
    auto *whoLabel = new QLabel(u"&Who:"_s, this);
    whoLabel->setBuddy(m_who);
    m_preset = new QComboBox(this);
    m_preset->setObjectName(u"hardPeriod"_s);
    m_preset->setAccessibleName(u"Period"_s);
    // The order must match the ThisWeek, LastFourWeeks and SchoolYear indices that fill switches
    // on; the fourth item falls to its default.
    m_preset->addItems({u"This week"_s, u"The last four weeks"_s, u"This school year"_s, u"Everything recorded"_s});
    auto *presetLabel = new QLabel(u"&Period:"_s, this);
    presetLabel->setBuddy(m_preset);
    m_delete = new QPushButton(u"De&lete this child's records\u2026"_s, this);
    m_delete->setObjectName(u"deleteRecords"_s);
    m_delete->setAccessibleName(u"Delete the chosen child's progress records"_s);
    controls->addWidget(whoLabel);
    controls->addWidget(m_who);
    controls->addSpacing(12);
    controls->addWidget(presetLabel);
    controls->addWidget(m_preset);
    controls->addStretch();
    controls->addWidget(m_delete);
    page->addLayout(controls);

    m_problems = noteLabel(NoteKind::Caution, u"hardProblems"_s, u"About the progress files"_s, this);
    page->addWidget(m_problems);

    m_summary = new QLabel(this);
    m_summary->setObjectName(u"hardSummary"_s);
    m_summary->setWordWrap(true);
    m_summary->setAccessibleName(u"Summary"_s);
    m_summary->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    page->addWidget(m_summary);

    auto *split = new QSplitter(Qt::Vertical, this);
    auto *grid = new QWidget(split);
    auto *gridLayout = new QGridLayout(grid);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    m_endings = table(u"hardEndings"_s, u"Word endings where a start made no word"_s,
                      {u"Ending"_s, u"Times"_s, u"Asked"_s, u"Non-words made"_s}, grid);
    m_words = table(u"hardWords"_s, u"Missing words chosen wrongly"_s,
                    {u"Word"_s, u"Times"_s, u"Asked"_s, u"Chosen instead"_s}, grid);
    m_sentences = table(u"hardSentences"_s, u"Sentence endings that fooled"_s,
                        {u"Ending chosen"_s, u"Times"_s, u"Offered"_s, u"For the start"_s}, grid);
    m_stories = table(u"hardStories"_s, u"Right at the first try, by story"_s,
                      {u"Story"_s, u"Game"_s, u"First try"_s, u"Questions"_s, u"Share"_s}, grid);
    gridLayout->addWidget(box(u"Blendwise: word endings where a start made no word"_s, m_endings, grid), 0, 0);
    gridLayout->addWidget(box(u"Blendwise: missing words chosen wrongly"_s, m_words, grid), 0, 1);
    gridLayout->addWidget(box(u"Sentences: endings that fooled"_s, m_sentences, grid), 1, 0);
    gridLayout->addWidget(box(u"Right at the first try, by story"_s, m_stories, grid), 1, 1);

    auto *chartRow = new QWidget(split);
    auto *chartLayout = new QHBoxLayout(chartRow);
    chartLayout->setContentsMargins(0, 0, 0, 0);
    // Starts with an empty chart; each fillChart swaps in a new one.
    m_chartView = new QChartView(new QChart, chartRow);
    m_chartView->setObjectName(u"hardChart"_s);
    m_chartView->setAccessibleName(u"Chart of questions each week, right at the first try and after a mistake"_s);
    m_chartView->setAccessibleDescription(u"The table beside the chart holds the same figures."_s);
    m_chartView->setRenderHint(QPainter::Antialiasing);
    m_chartView->setMinimumHeight(220);
    chartLayout->addWidget(m_chartView, 2);
    m_weeks = table(u"hardWeeks"_s, u"Questions each week, as a table"_s,
                    {u"Week of"_s, u"Questions"_s, u"First try"_s, u"Share"_s, u"Mistakes"_s}, chartRow);
    chartLayout->addWidget(m_weeks, 1);
    split->addWidget(grid);
    split->addWidget(chartRow);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    page->addWidget(split, 1);

    // Set before the signals are connected, so choosing the default runs no fill; the first
    // figures come with refresh.
    m_preset->setCurrentIndex(SchoolYear);
    connect(m_preset, &QComboBox::currentIndexChanged, this, [this] {
        // Skipped while refresh rebuilds the list, which would otherwise fill once for each item
        // added.
        if (!m_filling)
            fill();
    });
    connect(m_who, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            fill();
    });
    connect(m_delete, &QPushButton::clicked, this, &HardPage::deleteChildRecords);
    // Every reload of the desk's files rebuilds the page.
    connect(&desk, &DeskWindow::filesChanged, this, &HardPage::refresh);
}

// Index 0 is "The class", returned as an empty string; the other items carry the child's name as
// data.
QString HardPage::child() const
{
    return m_who->currentIndex() <= 0 ? QString() : m_who->currentData().toString();
}

QChart *HardPage::chart() const
{
    return m_chartView->chart();
}

void HardPage::refresh()
{
    const ClassFiles &files = m_desk.files();
    // A fresh book for each refresh, used by fill and the deletion until the next one.
    m_book = files.progressBook();

    // The children of the class list first, then any other name recorded.
    m_filling = true;
    // Read before the list is cleared, so the same child is picked again. When the name is gone,
    // findData gives -1 and the max falls back to index 0, the class.
    const QString chosen = child();
    m_who->clear();
    m_who->addItem(u"The class"_s);
    QStringList names = files.users ? *files.users : QStringList();
    // The teacher is never offered, in any case of letters, such as "TEACHER".
    names.removeIf([](const QString &n) { return n.compare(u"Teacher"_s, Qt::CaseInsensitive) == 0; });
    // Names in the progress book that are not on the class list are added after it, so their
    // records can still be seen and deleted.
    for (const QString &n : m_book.children())
        if (!names.contains(n))
            names << n;
    for (const QString &n : std::as_const(names))
        m_who->addItem(n, n);
    m_who->setCurrentIndex(std::max(0, m_who->findData(chosen)));
    m_filling = false;

    QStringList notes;
    // A progress file that could not be read gets its own note.
    for (const Read<QByteArray> &file : files.progress)
        if (!file)
            notes << readProblem(file, u"progress file"_s) + u" Its records are not in these figures."_s;
    for (const ProgressFileState &state : m_book.files) {
        const QString name = fileName(state.source);
        // For example, 1 damaged line reads "has 1 line that is not a record. It is kept as it
        // is", and 3 read "3 lines that are not a record. They are kept as they are".
        if (state.damaged > 0)
            notes << u"%1 has %2 line%3 that %4 not a record. %5 kept as they %6, and left out of the figures."_s.arg(
                name, QString::number(state.damaged), state.damaged == 1 ? QString() : u"s"_s,
                state.damaged == 1 ? u"is"_s : u"are"_s, state.damaged == 1 ? u"It is"_s : u"They are"_s,
                state.damaged == 1 ? u"is"_s : u"are"_s);
        if (state.unfinished > 0)
            notes << u"The last line of %1 has no end: a game may be writing it, or was stopped halfway."_s.arg(name);
        if (state.notWritten > 0)
            notes << u"The games could not write %1 record%2 to %3 (the file could not be written at the time). "
                     "Records a game still held when it was closed cannot be counted."_s.arg(
                         QString::number(state.notWritten), state.notWritten == 1 ? QString() : u"s"_s, name);
        // The share is integer arithmetic, so it rounds down.
        if (state.bytes >= NearlyFullProgressBytes)
            notes << u"%1 is %2% full: when it is full the games keep no more records this school year. Delete the "
                     "records of children who have left."_s.arg(
                         name, QString::number(state.bytes * 100 / MaxProgressFileBytes));
    }
    // Only said when the settings were read.
    if (files.global && files.global->TrackingOn != 1)
        notes << u"Tracking is off (on the class page): the games keep no records."_s;
    // The no-records note only appears when there are no progress files and nothing else to say.
    if (m_book.files.empty() && notes.isEmpty())
        notes << u"There are no progress records yet. With tracking on, each game records every question a child "
                 "answers in a progress file beside the log, one for each school year."_s;
    // One note per line; the label is hidden when there are none.
    m_problems->setText(notes.join(u'\n'));
    m_problems->setVisible(!notes.isEmpty());
    fill();
}

void HardPage::fill()
{
    const QDate today = m_desk.today();
    const QDate monday = weekStart(today);
    // A school year starts on 1 August: a day in August or later counts from this year's August,
    // and a day in March counts from the August before.
    const QDate yearStart(today.month() >= 8 ? today.year() : today.year() - 1, 8, 1);
    switch (m_preset->currentIndex()) {
    case ThisWeek: m_period = {monday, today}; break;
    // This week plus the three before it: the Monday 21 days back.
    case LastFourWeeks: m_period = {monday.addDays(-21), today}; break;
    case SchoolYear: m_period = {yearStart, today}; break;
    default: m_period = wholeProgress(m_book, today); break;
    }
    const QString who = child();
    // Kept in m_figures alongside m_period, so the figures shown can be read back from the page.
    m_figures = hardFigures(m_book, who, m_period);
    const HardFigures &f = m_figures;
    const QLocale l = english();

    const QString name = who.isEmpty() ? u"The class"_s : who;
    QString summary;
    if (f.questions == 0) {
        summary = u"%1 answered no questions from %2 to %3."_s.arg(name, longDate(m_period.from),
                                                                   longDate(m_period.to));
    } else {
        // The first arg call fills %1 to %10, leaving %11, the lowest placeholder left, for the
        // second call.
        summary = u"%1 answered %2 question%3 from %4 to %5: %6 right at the first try (%7%), %8 start%9 that "
                  "made no word, %10 wrong choice%11."_s
                      .arg(name, l.toString(f.questions), f.questions == 1 ? QString() : u"s"_s,
                           longDate(m_period.from), longDate(m_period.to), l.toString(f.firstTry),
                           QString::number(percent(f.firstTry, f.questions)), l.toString(f.badStarts),
                           f.badStarts == 1 ? QString() : u"s"_s, l.toString(f.wrongChoices))
                      .arg(f.wrongChoices == 1 ? QString() : u"s"_s);
    }
    // Added even when no questions were answered.
    if (f.notWritten > 0)
        summary += u" The games could not write %1 more."_s.arg(f.notWritten);
    m_summary->setText(summary);
    // Enabled only for a chosen child who has records or lines about lost records.
    m_delete->setEnabled(!who.isEmpty() && (m_book.recordsOf(who) > 0 || m_book.notWritten(who) > 0));
    m_delete->setText(who.isEmpty() ? u"De&lete a child's records\u2026"_s : u"De&lete %1's records\u2026"_s.arg(who));

    const auto list = [](const QStringList &items) { return items.join(u", "_s); };
    std::vector<QStringList> rows;
    for (const HardThing &t : f.endings)
        rows.push_back({u"-"_s + t.text, QString::number(t.times), QString::number(t.questions), list(t.details)});
    setRows(m_endings, rows, u"No start made a non-word in this period."_s);
    rows.clear();
    for (const HardThing &t : f.words)
        rows.push_back({t.text, QString::number(t.times), QString::number(t.questions), list(t.details)});
    setRows(m_words, rows, u"No missing word was chosen wrongly in this period."_s);
    rows.clear();
    // Sentence starts have commas of their own.
    for (const HardThing &t : f.sentenceEndings)
        rows.push_back({t.text, QString::number(t.times), QString::number(t.questions), t.details.join(u" \u00b7 "_s)});
    setRows(m_sentences, rows, u"No sentence ending fooled anyone in this period."_s);
    rows.clear();
    // Each story's share of questions right at the first try, as a whole percentage.
    for (const StoryFirstTry &s : f.stories)
        rows.push_back({s.title, s.program, QString::number(s.firstTry), QString::number(s.questions),
                        QString::number(percent(s.firstTry, s.questions)) + u'%'});
    setRows(m_stories, rows, u"No questions answered in this period."_s);

    m_shownWeeks = weeksFromFirstQuestion(f.weeks);
    // With no weeks, setRows writes the spanning note and the loop below does nothing. Otherwise
    // the table is cleared and sized here, and the loop writes every cell.
    if (m_shownWeeks.empty()) {
        setRows(m_weeks, {}, u"No questions answered in this period."_s);
    } else {
        m_weeks->clearContents();
        m_weeks->clearSpans();
        m_weeks->setRowCount(int(m_shownWeeks.size()));
    }
    for (int r = 0; r < int(m_shownWeeks.size()); ++r) {
        const WeekFirstTry &w = m_shownWeeks[size_t(r)];
        m_weeks->setItem(r, 0, cell(l.toString(w.week, u"d MMM yyyy"_s)));
        m_weeks->setItem(r, 1, cell(QString::number(w.questions), true));
        m_weeks->setItem(r, 2, cell(QString::number(w.firstTry), true));
        // A week with no questions shows "-" for its share.
        m_weeks->setItem(r, 3,
                         cell(w.questions ? QString::number(percent(w.firstTry, w.questions)) + u'%' : u"-"_s, true));
        m_weeks->setItem(r, 4, cell(QString::number(w.mistakes), true));
    }
    // Runs in both cases, since the week rows bypass setRows and its fitting.
    fitColumns(m_weeks);
    // The chart is drawn from m_shownWeeks, the same weeks as the table.
    fillChart();
}

void HardPage::fillChart()
{
    // Each week's questions: those right at the first try, then the rest.
    auto *chart = new QChart;
    chart->setTitle(u"Questions each week"_s);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setMargins(QMargins(4, 4, 4, 4));
    chart->legend()->setAlignment(Qt::AlignBottom);
    auto *series = new QStackedBarSeries;
    auto *first = new QBarSet(u"Right at the first try"_s);
    first->setColor(QColor(0x4f, 0x9a, 0x6b));
    auto *later = new QBarSet(u"After a mistake"_s);
    later->setColor(QColor(0xe3, 0xb0, 0x6b));
    int most = 0;
    for (const WeekFirstTry &w : m_shownWeeks) {
        first->append(w.firstTry);
        // The rest of the week's questions, so the two bars stack to the week's total.
        later->append(w.questions - w.firstTry);
        most = std::max(most, w.questions);
    }
    for (QBarSet *set : {first, later}) {
        set->setBorderColor(Qt::transparent);
        series->append(set);
    }
    chart->addSeries(series);
    // The weeks named by their month: a school year's dates would not fit
    // under the bars (the table beside has each week's date).
    auto *x = new QCategoryAxis;
    x->setLabelsPosition(QCategoryAxis::AxisLabelsPositionCenter);
    // Bar i sits on the value i, so -0.5 to n - 0.5 centres every bar; three weeks give -0.5 to
    // 2.5. With no weeks the max keeps the range at -0.5 to 0.5.
    x->setRange(-0.5, std::max<double>(0.5, double(m_shownWeeks.size()) - 0.5));
    // A month's last week ends its range; past a year the months repeat,
    // and are named with the year.
    std::vector<std::pair<QDate, double>> ends;
    // A month's category ends half a step after its last week. Weeks in Sep, Sep and Oct give ends
    // at 1.5 for Sep and 2.5 for Oct.
    for (size_t i = 0; i < m_shownWeeks.size(); ++i)
        if (i + 1 == m_shownWeeks.size() || m_shownWeeks[i + 1].week.month() != m_shownWeeks[i].week.month())
            ends.push_back({m_shownWeeks[i].week, double(i) + 0.5});
    QStringList months;
    for (const auto &[week, end] : ends)
        months << english().toString(week, u"MMM"_s);
    // removeDuplicates returns the count removed, so any month named twice makes every label carry
    // its year.
    const bool years = months.removeDuplicates() > 0;
    for (const auto &[week, end] : ends)
        x->append(english().toString(week, years ? u"MMM yyyy"_s : u"MMM"_s), end);
    x->setTitleText(u"Weeks, by month"_s);
    auto *y = new QValueAxis;
    // The top is rounded up to the next ten and is at least 10: a most of 23 gives 30, and 0 gives
    // 10. applyNiceNumbers may then adjust it.
    y->setRange(0, std::max(10, (most + 9) / 10 * 10));
    y->setLabelFormat(u"%d"_s);
    y->setTitleText(u"Questions"_s);
    y->applyNiceNumbers();
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(x);
    series->attachAxis(y);
    // setChart releases the previous chart without deleting it, so it is deleted here after the
    // swap.
    QChart *old = m_chartView->chart();
    m_chartView->setChart(chart);
    delete old;
}

void HardPage::deleteChildRecords()
{
    const QString who = child();
    // Nothing happens for the whole class.
    if (who.isEmpty())
        return;
    const int records = m_book.recordsOf(who);
    QStringList files;
    // The files with something in them: the next school year's, made ahead,
    // is empty.
    for (const ProgressFileState &state : m_book.files)
        if (state.records + state.notWritten + state.damaged > 0)
            files << fileName(state.source);
    // A child may have no records left, only lines saying some were lost.
    const QString what = records == 0   ? u"the lines saying that some of %1's records could not be written"_s.arg(who)
                         : records == 1 ? u"the one progress record of %1"_s.arg(who)
                                        : u"all %1 progress records of %2"_s.arg(records).arg(who);
    // "It is" or "They are" follows the record count, which is 1 or more than 1 here.
    const QString question =
        u"Delete %1? %2 taken out of %3 for good.\n\n%4's reading time in the log stays, and so do lines of "
        "the files that the desk cannot read."_s.arg(what, records == 1 ? u"It is"_s : u"They are"_s,
                                                     files.join(u", "_s), who);
    if (QMessageBox::question(this, u"Delete %1's records"_s.arg(who), question) != QMessageBox::Yes)
        return;
    ProgressDeletion deletion;
    // write may call this several times; deletion is captured by reference and holds the last
    // attempt.
    m_desk.write(u"the deletion of %1's records"_s.arg(who), [&] {
        deletion = deleteChildProgress(m_desk.installation(), who);
        return deletion.result;
    });
    // Files that could not be rewritten are reported whatever the result. Otherwise success is
    // only reported for Written, and removed being 0 means only the lines about lost records went.
    if (!deletion.notChanged.isEmpty())
        QMessageBox::warning(
            this, u"Delete %1's records"_s.arg(who),
            u"%1 could not be rewritten, so %2's records are still in %3."_s.arg(
                deletion.notChanged.join(u", "_s), who, deletion.notChanged.size() == 1 ? u"it"_s : u"them"_s));
    else if (deletion.result == UpdateResult::Written)
        QMessageBox::information(
            this, u"Delete %1's records"_s.arg(who),
            deletion.removed == 0
                ? u"The lines about %1's records that could not be written were deleted."_s.arg(who)
                : u"%1 of %2's records %3 deleted."_s.arg(QString::number(deletion.removed), who,
                                                          deletion.removed == 1 ? u"was"_s : u"were"_s));
}

} // namespace vz
