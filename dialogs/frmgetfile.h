#pragma once

#include "requests.h"

#include <QDialog>
#include <QStringList>

#include <optional>

class QListWidget;
class QToolButton;

namespace vz {

class Shell;

// Lists the stories of the data folder in a range by their titles and lets
// the user pick one.
class frmGetfile : public QDialog {
    Q_OBJECT

public:
    frmGetfile(Shell &shell, StoryRange range, QWidget *parent = nullptr);

    void Form_Load();
    void accept() override; // the tick, a double-click, ENTER in the list
    void reject() override; // the cross, ESC

    QListWidget *list;
    QToolButton *cmdYes;
    QToolButton *cmdNo;
    QStringList StoryFiles;
    StoryRange range;
    // The story data file chosen, once the window is closed.
    const std::optional<QString> &chosen() const { return m_chosen; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Shell &m_shell;
    std::optional<QString> m_chosen;
};

// The story chooser as both games call it: the chosen story data file of
// the data folder, or nothing.
std::optional<QString> chooseStoryWindow(Shell &shell, StoryRange range);

} // namespace vz
