#pragma once

#include <QDate>
#include <QDialog>
#include <QStringList>

#include <functional>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vz {

// A boxed note over a page: problems in red, cautions in amber. Its text can
// be selected so a teacher can copy it into a message to IT.
enum class NoteKind { Problem, Caution };
QLabel *noteLabel(NoteKind kind, const QString &objectName, const QString &accessibleName, QWidget *parent);

// Asks for a child's name; OK is taken only when problem() finds nothing.
class NameDialog : public QDialog {
    Q_OBJECT

public:
    NameDialog(const QString &title, const QString &prompt, const QString &name,
               std::function<QString(const QString &)> problem, QWidget *parent);
    QString name() const;
    void accept() override;

private:
    std::function<QString(const QString &)> m_problem;
    QLineEdit *m_edit;
    QLabel *m_message;
};

// The teacher password: asked for (one field) or set (typed twice). As in
// the games, letters are typed as capitals and only letters and digits, 8
// at most, are taken.
class PasswordDialog : public QDialog {
    Q_OBJECT

public:
    enum class Kind { Ask, Set };
    PasswordDialog(Kind kind, QWidget *parent);
    QString password() const;
    void accept() override;

private:
    Kind m_kind;
    QLineEdit *m_first;
    QLineEdit *m_second = nullptr;
    QLabel *m_message;
};

// Whose progress sheet: the class, one child, or every child a page each.
class SheetDialog : public QDialog {
    Q_OBJECT

public:
    SheetDialog(const QString &title, const QString &action, const QStringList &children, QWidget *parent);
    // Empty: the class sheet.
    QStringList chosen() const;

private:
    QStringList m_children;
    QComboBox *m_whose;
};

// The day before which sessions are archived, and what that would move.
class ArchiveDialog : public QDialog {
    Q_OBJECT

public:
    // count: how many sessions of the log started before a day.
    ArchiveDialog(const QDate &suggested, const QString &logState, std::function<int(const QDate &)> count,
                  QWidget *parent);
    QDate before() const;

private:
    void update();
    std::function<int(const QDate &)> m_count;
    QDateEdit *m_date;
    QLabel *m_effect;
    QPushButton *m_ok;
};

} // namespace vz
