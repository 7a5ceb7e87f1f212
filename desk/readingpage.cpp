/*
 * Shows the class reading log for a chosen period: period controls, a tree with a row per child
 * and their sessions under it, a weekly bar chart with a table of the same figures, and how full
 * the log is. presetChosen turns the period choice into from and to dates and calls refresh, which
 * reads the desk's files, rebuilds m_report with readingReport, then refills the tree, the chart
 * chooser and the chart. m_settingDates is set while the page itself changes dates or refills the
 * chooser, so the signals that causes do not start a second refresh. Buttons call DeskWindow
 * slots, which read the page through period, children and sheetRequest.
 */
#include "readingpage.h"

#include "classlist.h"
#include "deskdialogs.h"
#include "deskwindow.h"
#include "files.h"
#include "tracklog.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QTreeView>
#include <QValueAxis>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vz {
namespace {

// A fixed UK English locale keeps dates and numbers independent of the system locale.
QLocale english()
{
    return QLocale(QLocale::English, QLocale::UnitedKingdom);
}

// Items are read-only; figures are set right.
QStandardItem *cell(const QString &text, bool figure = false)
{
    auto *item = new QStandardItem(text);
    item->setEditable(false);
    if (figure)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

// Empty program names show as Other, as on the printed sheets.
QString programHeader(const QString &program)
{
    return program.isEmpty() ? u"Other"_s : program;
}

// Colours cycle by child index, so the ninth child shown reuses the first colour.
const QColor SeriesColours[] = {QColor(0x2f, 0x6f, 0x8f), QColor(0xd9, 0x8c, 0x3f), QColor(0x4f, 0x9a, 0x6b),
                                QColor(0x8a, 0x5a, 0x9e), QColor(0xc0, 0x4e, 0x5a), QColor(0x5d, 0x8f, 0xc9),
                                QColor(0x9c, 0x8a, 0x3a), QColor(0x3f, 0x9c, 0x9c)};

} // namespace

ReadingPage::ReadingPage(DeskWindow &desk, QWidget *parent) : QWidget(parent), m_desk(desk)
{
    setObjectName(u"readingPage"_s);
    auto *page = new QVBoxLayout(this);

    auto *controls = new QHBoxLayout;
    m_preset = new QComboBox(this);
    m_preset->setObjectName(u"period"_s);
    m_preset->setAccessibleName(u"Period"_s);
    // presetChosen and period() read the current index as the constants ThisWeek through Chosen,
    // so this order has to follow them.
    m_preset->addItems({u"This week"_s, u"Last week"_s, u"The last four weeks"_s, u"This month"_s,
                        u"Everything in the log"_s, u"Dates chosen below"_s});
    auto *presetLabel = new QLabel(u"&Period:"_s, this);
    presetLabel->setBuddy(m_preset);
    m_from = new QDateEdit(this);
    m_from->setObjectName(u"from"_s);
    m_from->setAccessibleName(u"From"_s);
    m_to = new QDateEdit(this);
    m_to->setObjectName(u"to"_s);
    m_to->setAccessibleName(u"To"_s);
    for (QDateEdit *edit : {m_from, m_to}) {
        edit->setDisplayFormat(u"d MMM yyyy"_s);
        edit->setCalendarPopup(true);
    }
    auto *fromLabel = new QLabel(u"Fro&m:"_s, this);
    fromLabel->setBuddy(m_from);
    auto *toLabel = new QLabel(u"&To:"_s, this);
    toLabel->setBuddy(m_to);
    controls->addWidget(presetLabel);
    controls->addWidget(m_preset);
    controls->addSpacing(12);
    controls->addWidget(fromLabel);
    controls->addWidget(m_from);
    controls->addWidget(toLabel);
    controls->addWidget(m_to);
    controls->addStretch();
    // Each button calls a DeskWindow slot directly; the page itself does not handle the click.
    const auto action = [&](const QString &text, const QString &name, const QString &accessible, auto slot) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setAccessibleName(accessible);
        connect(b, &QPushButton::clicked, &desk, slot);
        controls->addWidget(b);
    };
    action(u"Save &sheet\u2026"_s, u"savePdf"_s, u"Save a progress sheet as PDF"_s, &DeskWindow::savePdf);
    action(u"Pri&nt\u2026"_s, u"print"_s, u"Print a progress sheet"_s, &DeskWindow::print);
    action(u"&Export CSV\u2026"_s, u"exportCsv"_s, u"Export the sessions as CSV"_s, &DeskWindow::exportCsv);
    page->addLayout(controls);

    m_problems = noteLabel(NoteKind::Problem, u"readingProblems"_s, u"Problems with the reading log"_s, this);
    page->addWidget(m_problems);

    auto *split = new QSplitter(Qt::Vertical, this);
    m_tree = new QTreeView(split);
    m_tree->setObjectName(u"readingTable"_s);
    m_tree->setAccessibleName(u"Reading time of each child"_s);
    m_tree->setAccessibleDescription(u"A row for each child; open a row to see the child's sessions."_s);
    m_tree->setAlternatingRowColors(true);
    m_tree->setUniformRowHeights(true);
    m_model = new QStandardItemModel(this);
    m_tree->setModel(m_model);

    auto *chartRow = new QWidget(split);
    auto *chartLayout = new QHBoxLayout(chartRow);
    chartLayout->setContentsMargins(0, 0, 0, 0);
    auto *chartSide = new QVBoxLayout;
    auto *whoRow = new QHBoxLayout;
    m_chartWho = new QComboBox(chartRow);
    m_chartWho->setObjectName(u"chartWho"_s);
    m_chartWho->setAccessibleName(u"Children in the chart"_s);
    auto *whoLabel = new QLabel(u"C&hart of:"_s, chartRow);
    whoLabel->setBuddy(m_chartWho);
    whoRow->addWidget(whoLabel);
    whoRow->addWidget(m_chartWho);
    whoRow->addStretch();
    chartSide->addLayout(whoRow);
    // This first chart is replaced each time fillChart runs.
    m_chartView = new QChartView(new QChart, chartRow);
    m_chartView->setObjectName(u"chart"_s);
    m_chartView->setAccessibleName(u"Chart of minutes each week"_s);
    m_chartView->setAccessibleDescription(u"The table beside the chart holds the same figures."_s);
    m_chartView->setRenderHint(QPainter::Antialiasing);
    m_chartView->setMinimumHeight(260);
    chartSide->addWidget(m_chartView, 1);
    chartLayout->addLayout(chartSide, 3);
    // A read-only table beside the chart with the chart's figures.
    m_chartTable = new QTableWidget(chartRow);
    m_chartTable->setObjectName(u"chartTable"_s);
    m_chartTable->setAccessibleName(u"Minutes each week, as a table"_s);
    m_chartTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_chartTable->verticalHeader()->setDefaultSectionSize(24);
    chartLayout->addWidget(m_chartTable, 2);
    split->addWidget(m_tree);
    split->addWidget(chartRow);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);
    page->addWidget(split, 1);

    m_logState = new QLabel(this);
    m_logState->setObjectName(u"logState"_s);
    m_logState->setWordWrap(true);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_logState, 1);
    m_archive = new QPushButton(u"&Archive old sessions\u2026"_s, this);
    m_archive->setObjectName(u"archive"_s);
    m_archive->setAccessibleName(u"Archive old sessions"_s);
    connect(m_archive, &QPushButton::clicked, &desk, &DeskWindow::archive);
    bottom->addWidget(m_archive);
    page->addLayout(bottom);

    // Set before the signal is connected, so it does not run presetChosen; dates and figures are
    // filled when filesChanged runs it.
    m_preset->setCurrentIndex(LastFourWeeks);
    connect(m_preset, &QComboBox::currentIndexChanged, this, &ReadingPage::presetChosen);
    for (QDateEdit *edit : {m_from, m_to})
        connect(edit, &QDateEdit::dateChanged, this, [this] {
            if (m_settingDates)
                return;
            m_settingDates = true;
            m_preset->setCurrentIndex(Chosen);
            m_settingDates = false;
            refresh();
        });
    // Ignored while refresh refills the chooser; refresh draws the chart itself afterwards.
    connect(m_chartWho, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_settingDates)
            fillChart();
    });
    // Recomputes the period too, since Everything depends on what the log holds.
    connect(&desk, &DeskWindow::filesChanged, this, [this] { presetChosen(m_preset->currentIndex()); });
}

// Chosen, or any other index, keeps the dates already shown.
void ReadingPage::presetChosen(int preset)
{
    if (m_settingDates)
        return;
    const QDate today = m_desk.today();
    const QDate monday = weekStart(today);
    Period p{m_from->date(), m_to->date()};
    switch (preset) {
    case ThisWeek: p = {monday, today}; break;
    // Last week runs from the Monday before this week's Monday through the Sunday just gone.
    case LastWeek: p = {monday.addDays(-7), monday.addDays(-1)}; break;
    // From the Monday three weeks before this one through today: this week and the three before
    // it.
    case LastFourWeeks: p = {monday.addDays(-21), today}; break;
    case ThisMonth: p = {QDate(today.year(), today.month(), 1), today}; break;
    case Everything: p = wholeLog(m_desk.files().classLog(), today); break;
    default: break;
    }
    // Set while both dates change, so their dateChanged handlers do not switch the preset to
    // Chosen.
    m_settingDates = true;
    m_from->setDate(p.from);
    m_to->setDate(p.to);
    m_settingDates = false;
    refresh();
}

// No period when Everything is chosen; otherwise the dates shown.
std::optional<Period> ReadingPage::period() const
{
    if (m_preset->currentIndex() == Everything)
        return std::nullopt;
    return Period{m_from->date(), m_to->date()};
}

QStringList ReadingPage::children() const
{
    QStringList names;
    for (const ChildReading &c : m_report.children)
        names << c.child;
    return names;
}

// The fields follow SheetRequest's order: report, children, class name (the last part of the
// installation folder's path), print date and the progress book.
SheetRequest ReadingPage::sheetRequest(const QStringList &children) const
{
    return {m_report, children, QFileInfo(m_desk.installation().folder()).fileName(), m_desk.today(),
            m_desk.files().progressBook()};
}

// Reports why the log could not be read, or its session count and fill level; the percentage is an
// integer division, so 1499 bytes of 10000 shows 14%.
QString ReadingPage::logState() const
{
    const ClassFiles &files = m_desk.files();
    if (!files.log)
        return readProblem(files.log, u"reading log"_s);
    const qsizetype bytes = files.log->size() + 2;
    int sessions = 0;
    // Only pieces of kind Entry count as sessions.
    for (const LogPiece &piece : parseLogText(*files.log))
        sessions += piece.kind == LogPiece::Kind::Entry ? 1 : 0;
    const QLocale l = english();
    QString text = u"The log holds %1 sessions and is %2% full (%3 of %4 bytes)."_s.arg(
        l.toString(sessions), QString::number(bytes * 100 / MaxLogFileBytes), l.toString(bytes),
        l.toString(MaxLogFileBytes));
    if (files.log->size() > NearlyFullLogText)
        text += u" The games are warning that it is nearly full: archive old sessions."_s;
    // One archive holds; two or more archives hold.
    if (!files.archives.empty())
        text += u" %1 archive%2 beside it hold%3 older sessions."_s.arg(
            QString::number(files.archives.size()), files.archives.size() == 1 ? QString() : u"s"_s,
            files.archives.size() == 1 ? u"s"_s : QString());
    return text;
}

QChart *ReadingPage::chart() const
{
    return m_chartView->chart();
}

// Read problems for the log, archives and class list go to one note, hidden when there are none;
// the archive button follows mayChange.
void ReadingPage::refresh()
{
    const ClassFiles &files = m_desk.files();
    QStringList problems;
    if (!files.log)
        problems << readProblem(files.log, u"reading log"_s)
                        + u" The desk shows what it could read and will not change the log."_s;
    for (const Read<QByteArray> &archive : files.archives)
        if (!archive)
            problems << readProblem(archive, u"log archive"_s);
    if (!files.users)
        problems << readProblem(files.users, u"class list"_s);
    m_problems->setText(problems.join(u'\n'));
    m_problems->setVisible(!problems.isEmpty());
    m_logState->setText(logState());
    m_archive->setEnabled(m_desk.mayChange());

    // With no class list read, the report is built against an empty one.
    const QStringList classList = files.users ? *files.users : QStringList();
    // The date edits are used even for Everything, since presetChosen filled them from wholeLog.
    m_report = readingReport(files.classLog(), classList, {m_from->date(), m_to->date()});
    fillTable();

    // The chosen name is kept and looked up again in the rebuilt list; a name no longer there
    // gives findText -1, which falls back to Every child. The flag stops fillChart running on each
    // change along the way.
    m_settingDates = true;
    const QString who = m_chartWho->currentText();
    m_chartWho->clear();
    m_chartWho->addItem(u"Every child"_s);
    for (const ChildReading &c : m_report.children)
        if (c.sessions > 0)
            m_chartWho->addItem(c.child);
    m_chartWho->setCurrentIndex(std::max(0, m_chartWho->findText(who)));
    m_settingDates = false;
    fillChart();
}

void ReadingPage::fillTable()
{
    // Clears rows and headers; columns are Child, Sessions, one per program and Minutes.
    m_model->clear();
    QStringList headers{u"Child"_s, u"Sessions"_s};
    for (const QString &program : m_report.programs)
        headers << programHeader(program) + u" (min)"_s;
    headers << u"Minutes"_s;
    m_model->setHorizontalHeaderLabels(headers);
    const QLocale l = english();
    for (const ChildReading &c : m_report.children) {
        QList<QStandardItem *> row{cell(c.onClassList ? c.child : c.child + u" (not on the class list)"_s),
                                   cell(QString::number(c.sessions), true)};
        for (const QString &program : m_report.programs)
            row << cell(QString::number(c.programMinutes.count(program) ? c.programMinutes.at(program) : 0), true);
        row << cell(QString::number(c.minutes), true);
        // The name without the not-on-class-list suffix is kept in UserRole.
        row[0]->setData(c.child, Qt::UserRole);
        for (const LoggedSession &s : c.sessionList) {
            QList<QStandardItem *> session{cell(l.toString(s.start.date(), u"ddd d MMMM yyyy"_s) + u", "_s
                                                + l.toString(s.start.time(), u"h:mm ap"_s)),
                                           cell(QString())};
            // A session's minutes are summed over its entries for each program, blank when the
            // program is absent; a session with no programs shows its total under the empty-named
            // program, Other.
            for (const QString &program : m_report.programs) {
                int minutes = 0;
                bool shown = false;
                for (const ProgramMinutes &p : s.programs)
                    if (p.program == program) {
                        minutes += p.minutes;
                        shown = true;
                    }
                if (s.programs.empty() && program.isEmpty()) {
                    minutes = s.minutes;
                    shown = true;
                }
                session << cell(shown ? QString::number(minutes) : QString(), true);
            }
            session << cell(QString::number(s.minutes), true);
            session[0]->setToolTip(u"From "_s + nativePath(s.source));
            row[0]->appendRow(session);
        }
        // Unreadable lines become one-cell rows under the child.
        for (const QString &line : c.unread) {
            auto *item = cell(u"As written in the log: "_s + line);
            item->setToolTip(u"A line the desk could not read as a session, shown as it is."_s);
            row[0]->appendRow(item);
        }
        m_model->appendRow(row);
        // Runs after appendRow so row[0] has an index; rows without a second cell span every
        // column, so their text is not cut to the first.
        for (int i = 0; i < row[0]->rowCount(); ++i)
            if (row[0]->child(i, 1) == nullptr)
                m_tree->setFirstColumnSpanned(i, row[0]->index(), true);
    }
    // Lines outside every child's section are gathered under one spanned row before the class
    // total.
    if (!m_report.unread.isEmpty()) {
        auto *other = cell(u"Lines outside every child's section (%1)"_s.arg(m_report.unread.size()));
        for (const QString &line : m_report.unread)
            other->appendRow(cell(line));
        m_model->appendRow(other);
        m_tree->setFirstColumnSpanned(m_model->rowCount() - 1, QModelIndex(), true);
        for (int i = 0; i < other->rowCount(); ++i)
            m_tree->setFirstColumnSpanned(i, other->index(), true);
    }
    QList<QStandardItem *> total{cell(u"The class"_s), cell(QString::number(m_report.sessions), true)};
    std::map<QString, int> programTotals;
    // Program totals come from each child's programMinutes map.
    for (const ChildReading &c : m_report.children)
        for (const auto &[program, minutes] : c.programMinutes)
            programTotals[program] += minutes;
    for (const QString &program : m_report.programs)
        total << cell(QString::number(programTotals[program]), true);
    total << cell(QString::number(m_report.minutes), true);
    for (QStandardItem *item : total) {
        QFont f = item->font();
        f.setBold(true);
        item->setFont(f);
    }
    m_model->appendRow(total);
    // The name column takes spare width; the others fit their contents.
    m_tree->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_tree->header()->setStretchLastSection(false);
    for (int c = 1; c < m_model->columnCount(); ++c)
        m_tree->header()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
}

void ReadingPage::fillChart()
{
    std::vector<const ChildReading *> shown;
    // Index 0 (Every child) or no selection shows every child with sessions; otherwise only the
    // child whose name is chosen.
    for (const ChildReading &c : m_report.children)
        if (c.sessions > 0 && (m_chartWho->currentIndex() <= 0 || m_chartWho->currentText() == c.child))
            shown.push_back(&c);

    auto *chart = new QChart;
    chart->setTitle(u"Minutes each week"_s);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setAlignment(Qt::AlignRight);
    chart->setMargins(QMargins(4, 4, 4, 4));
    auto *series = new QBarSeries;
    QStringList weeks;
    for (const QDate &w : m_report.weeks)
        weeks << english().toString(w, u"d MMM"_s);
    int most = 0;
    for (size_t i = 0; i < shown.size(); ++i) {
        auto *set = new QBarSet(shown[i]->child);
        set->setColor(SeriesColours[i % std::size(SeriesColours)]);
        set->setBorderColor(Qt::transparent);
        for (int m : shown[i]->weekMinutes) {
            set->append(m);
            most = std::max(most, m);
        }
        series->append(set);
    }
    chart->addSeries(series);
    auto *x = new QBarCategoryAxis;
    x->append(weeks);
    x->setTitleText(u"Week starting"_s);
    auto *y = new QValueAxis;
    // The maximum is rounded up to a multiple of 10, at least 10: 43 gives 50, before
    // applyNiceNumbers adjusts it.
    y->setRange(0, std::max(10, (most + 9) / 10 * 10));
    y->setLabelFormat(u"%d"_s);
    y->setTitleText(u"Minutes"_s);
    y->applyNiceNumbers();
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(x);
    series->attachAxis(y);
    chart->legend()->setVisible(!shown.empty());
    // The old chart is deleted only after the view holds the new one.
    QChart *old = m_chartView->chart();
    m_chartView->setChart(chart);
    delete old;

    // The same figures for screen readers: a row for each week.
    m_chartTable->clear();
    m_chartTable->setRowCount(int(m_report.weeks.size()));
    // A sum column is added only when more than one child is shown.
    const bool total = shown.size() > 1;
    m_chartTable->setColumnCount(int(shown.size()) + (total ? 1 : 0));
    QStringList headers;
    for (const ChildReading *c : shown)
        headers << c->child;
    if (total)
        headers << u"All"_s;
    m_chartTable->setHorizontalHeaderLabels(headers);
    QStringList rows;
    for (size_t w = 0; w < m_report.weeks.size(); ++w) {
        rows << u"Week of "_s + english().toString(m_report.weeks[w], u"d MMM"_s);
        int sum = 0;
        for (size_t c = 0; c < shown.size(); ++c) {
            const int m = shown[c]->weekMinutes[w];
            sum += m;
            auto *item = new QTableWidgetItem(QString::number(m));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_chartTable->setItem(int(w), int(c), item);
        }
        if (total) {
            auto *item = new QTableWidgetItem(QString::number(sum));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_chartTable->setItem(int(w), int(shown.size()), item);
        }
    }
    // Each row is named for its week, so a screen reader reads the week with the figures.
    m_chartTable->setVerticalHeaderLabels(rows);
    m_chartTable->resizeColumnsToContents();
}

} // namespace vz
