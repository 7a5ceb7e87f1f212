#pragma once

#include "progressreport.h"

#include <QWidget>

class QChart;
class QChartView;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace vz {

class DeskWindow;

// Found hard: from the progress files, for a child or the class and a
// period, the word endings and missing words that went wrong most often,
// the sentence endings that fooled them, first-try success by story, and
// week by week the questions right at the first try and the rest, in a
// chart with the same figures in a table beside it. A child's records can
// be deleted from here.
class HardPage : public QWidget {
    Q_OBJECT

public:
    enum Preset { ThisWeek, LastFourWeeks, SchoolYear, Everything };

    HardPage(DeskWindow &desk, QWidget *parent);

    const HardFigures &figures() const { return m_figures; }
    Period period() const { return m_period; }
    QString child() const; // empty: the class

    QTableWidget *endingsTable() const { return m_endings; }
    QTableWidget *wordsTable() const { return m_words; }
    QTableWidget *sentencesTable() const { return m_sentences; }
    QTableWidget *storiesTable() const { return m_stories; }
    QTableWidget *weeksTable() const { return m_weeks; }
    QChart *chart() const;

    // Asks, naming the count, and deletes the chosen child's records.
    void deleteChildRecords();

private:
    void refresh();
    void fill();
    void fillChart();

    DeskWindow &m_desk;
    ProgressBook m_book;
    HardFigures m_figures;
    std::vector<WeekFirstTry> m_shownWeeks;
    Period m_period;
    QComboBox *m_who;
    QComboBox *m_preset;
    QLabel *m_problems;
    QLabel *m_summary;
    QPushButton *m_delete;
    QTableWidget *m_endings;
    QTableWidget *m_words;
    QTableWidget *m_sentences;
    QTableWidget *m_stories;
    QChartView *m_chartView;
    QTableWidget *m_weeks;
    bool m_filling = false;
};

} // namespace vz
