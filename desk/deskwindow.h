#pragma once

#include "classlist.h"
#include "installation.h"
#include "sharedfile.h"

#include <QDate>
#include <QMainWindow>

#include <functional>

class QLabel;
class QStackedWidget;
class QTabWidget;

namespace vz {

class ClassPage;
class HardPage;
class ReadingPage;

// The Teacher's Desk: the class page, the reading-time page and the page of
// what the children found hard, over one class folder, opened behind the
// teacher password. It reads the folder's files through the installation
// and writes them only through it, one writer at a time; a write that finds
// the folder busy waits and tries again.
class DeskWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit DeskWindow(
        LockWaiter &waiter, std::function<QDate()> today = [] { return QDate::currentDate(); },
        QWidget *parent = nullptr);
    ~DeskWindow() override;

    // Opens a class folder behind its password; false when it was not opened
    // (no class there, the password not given, or the settings unreadable).
    bool openFolder(const QString &folder);
    // Shows why no class folder is open, with the button to choose one.
    void showClosed(const QString &why);
    void chooseFolder();
    bool isOpen() const { return m_open; }
    // Whether this account may change the open class; when it may not, the
    // desk shows the class and its reading time and offers no change.
    bool mayChange() const { return m_open && m_refusal.isEmpty(); }

    Installation &installation() { return m_installation; }
    const ClassFiles &files() const { return m_files; }
    QDate today() const { return m_today(); }

    // Runs a write, waiting and trying again while another program holds the
    // folder; asks the teacher before giving up. Reloads the files after it.
    UpdateResult write(const QString &what, const std::function<UpdateResult()> &operation);
    void reload();

    void savePdf();
    void print();
    void exportCsv();
    void archive();

    ClassPage *classPage() const { return m_classPage; }
    ReadingPage *readingPage() const { return m_readingPage; }
    HardPage *hardPage() const { return m_hardPage; }

Q_SIGNALS:
    void filesChanged();

private:
    void buildMenus();
    void showFolderState();
    bool passwordGate();

    std::function<QDate()> m_today;
    Installation m_installation;
    ClassFiles m_files;
    bool m_open = false;
    QString m_refusal; // why this account may not change the class
    QStackedWidget *m_stack;
    QWidget *m_closedPage;
    QLabel *m_closedText;
    QTabWidget *m_tabs;
    QLabel *m_folderLabel;
    QLabel *m_readOnlyNote;
    ClassPage *m_classPage;
    ReadingPage *m_readingPage;
    HardPage *m_hardPage;
    QList<QAction *> m_folderActions;
    QAction *m_archiveAction = nullptr;
};

} // namespace vz
