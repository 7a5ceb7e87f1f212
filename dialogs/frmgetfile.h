#pragma once

#include <QDialog>
#include <QStringList>

class QListWidget;
class QToolButton;

namespace vz {

class Shell;

// Lists the stories of the data folder by their titles and lets the user
// pick one. Request and answer pass through MessageChannel and ChooserPath.
class frmGetfile : public QDialog {
    Q_OBJECT

public:
    explicit frmGetfile(Shell &shell, QWidget *parent = nullptr);

    void Form_Load();
    void accept() override; // the tick, a double-click, ENTER in the list
    void reject() override; // the cross, ESC

    QListWidget *list;
    QToolButton *cmdYes;
    QToolButton *cmdNo;
    QStringList StoryFiles;
    int lowest = 0;
    int highest = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Shell &m_shell;
};

// The story chooser as both games call it: the chosen story data file, or
// nothing.
QString chooseStoryWindow(Shell &shell);

} // namespace vz
