#pragma once

#include "classlist.h"
#include "deskfolder.h"

#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace vz {

class DeskWindow;

// The class: its children, how they sign in, the teacher password, the
// tracking switch and the data folder. Every change is written at once.
class ClassPage : public QWidget {
    Q_OBJECT

public:
    ClassPage(DeskWindow &desk, QWidget *parent);

    void addChild();
    void renameChild();
    void removeChild();
    void setPassword();
    void clearPassword();
    void chooseDataFolder();
    void checkDataFolder();

    QListWidget *children() const { return m_children; }

private:
    void refresh();
    void report(const QString &title, const ClassChange &change, const QString &done);

    DeskWindow &m_desk;
    QLabel *m_problems;
    QListWidget *m_children;
    QPushButton *m_add;
    QPushButton *m_rename;
    QPushButton *m_remove;
    QButtonGroup *m_modes;
    QLabel *m_passwordState;
    QPushButton *m_setPassword;
    QPushButton *m_clearPassword;
    QCheckBox *m_tracking;
    QLabel *m_dataNote;
    QLineEdit *m_dataFolder;
    ConfiguredData m_configuredData;
    QPushButton *m_chooseData;
    QPushButton *m_check;
    QPlainTextEdit *m_findings;
    bool m_refreshing = false;
};

} // namespace vz
