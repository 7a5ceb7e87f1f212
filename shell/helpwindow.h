#pragma once

#include "helpfile.h"

#include <QWidget>

class QLineEdit;
class QListWidget;
class QTextBrowser;

namespace vz {

// Shows the help file: the contents, a search by the start of a key word,
// and a topic's text.
class HelpWindow : public QWidget {
    Q_OBJECT

public:
    HelpWindow(HelpFile file, const QString &programTitle, QWidget *parent = nullptr);

    void showIndex();
    void showPartialKeySearch(const QString &typed = QString());
    void showTopic(int index);

    QLineEdit *searchBox() const { return m_search; }
    QListWidget *list() const { return m_list; }
    QTextBrowser *text() const { return m_text; }
    bool searching() const { return m_searching; }

private:
    void fillContents();
    void fillKeys(const QString &typed);
    void choose(int row);

    HelpFile m_file;
    QLineEdit *m_search;
    QListWidget *m_list;
    QTextBrowser *m_text;
    bool m_searching = false;
};

} // namespace vz
