#pragma once

#include "progresssheet.h"
#include "readingtime.h"

#include <QWidget>

#include <optional>

class QChart;
class QChartView;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QStandardItemModel;
class QTableWidget;
class QTreeView;

namespace vz {

class DeskWindow;

// Reading time: for a chosen period, a row for each child with their
// sessions and minutes in each program (their sessions under it), and a
// chart of minutes per week with the same figures in a table beside it.
class ReadingPage : public QWidget {
    Q_OBJECT

public:
    enum Preset { ThisWeek, LastWeek, LastFourWeeks, ThisMonth, Everything, Chosen };

    ReadingPage(DeskWindow &desk, QWidget *parent);

    const ReadingReport &report() const { return m_report; }
    // The period of the report; nothing when everything is shown.
    std::optional<Period> period() const;
    QStringList children() const; // the report's rows
    SheetRequest sheetRequest(const QStringList &children) const;
    QString logState() const; // how full the log is, in words

    QTreeView *table() const { return m_tree; }
    QChart *chart() const;
    QTableWidget *chartTable() const { return m_chartTable; }

private:
    void refresh();
    void presetChosen(int preset);
    void fillTable();
    void fillChart();

    DeskWindow &m_desk;
    ReadingReport m_report;
    QComboBox *m_preset;
    QDateEdit *m_from;
    QDateEdit *m_to;
    QLabel *m_problems;
    QLabel *m_logState;
    QPushButton *m_archive;
    QTreeView *m_tree;
    QStandardItemModel *m_model;
    QComboBox *m_chartWho;
    QChartView *m_chartView;
    QTableWidget *m_chartTable;
    bool m_settingDates = false;
};

} // namespace vz
