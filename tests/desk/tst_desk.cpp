/*
 * Tests the teacher's desk window by keys and mouse clicks on widgets found by object name. Each
 * test builds a Desk: a ClassFolder written to a scratch directory, then a DeskWindow with a
 * scripted waiter and a clock fixed at the fixture's day, shown and activated before openFolder
 * runs. Dialogs the desk opens modally are answered through whenModal, which must be armed before
 * the click that opens them, because that click returns only once the dialog closes. Results are
 * checked in the files on disk and in the widgets and report objects. cleanup rejects any dialog a
 * failed check left open and deletes whenModal timers that never fired.
 */
#include "account.h"
#include "classfolder.h"
#include "classpage.h"
#include "deskfixture.h"
#include "deskwindow.h"
#include "hardpage.h"
#include "readingpage.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSettings>
#include <QStackedBarSeries>
#include <QTabBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

using namespace vz;
using namespace vz::test;
using namespace Qt::Literals::StringLiterals;

// Each slot builds its own Desk. Only the settings path and organization name set in initTestCase
// carry over between tests.
class TestDesk : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void passwordGate_data();
    void passwordGate();
    void addChildByKeys();
    void nameThatCannotBeIsRefusedInTheDialog();
    void modeThreeGivesEachChildTheTeachersSettings();
    void renameKeepsTheChildsSettings();
    void removeSaysTheSessionsStay();
    void settingsChangesTouchOnlyTheirField_data();
    void settingsChangesTouchOnlyTheirField();
    void unreadableClassListIsNeverWritten();
    void installedDataFolderIsTheGames_data();
    void installedDataFolderIsTheGames();
    void periodTableAndChart();
    void childsSessionsUnderTheirRow();
    void csvExport();
    void archiveFromTheDesk();
    void busyFolderIsWaitedFor();
    void everyControlHasAName();
    void onlyTeachersChangeASharedClass_data();
    void onlyTeachersChangeASharedClass();
    void foundHardPage();
    void deletingAChildsRecords();
    void progressFileIsMadeForThePupils();
};

namespace {

// A chart's bars as text: "label: value value ..." for each set.
QStringList barsOf(QAbstractBarSeries *series)
{
    // One string per bar set, such as "Ann: 20 20 5". QString::number writes whole values without
    // a decimal part.
    QStringList bars;
    for (QBarSet *set : series->barSets()) {
        QStringList values;
        for (int i = 0; i < set->count(); ++i)
            values << QString::number(set->at(i));
        bars << set->label() + u": "_s + values.join(u' ');
    }
    return bars;
}

// Acts on the next modal window once it shows and has the focus, as the
// user would; a window already acted on is never acted on again. A window
// left open by a check that failed is closed, so the test goes on.
void whenModal(std::function<void(QWidget *)> act)
{
    // The timer is a direct child of qApp, so cleanup can find and delete it if no modal window
    // ever appears. It polls every 5 ms.
    auto *timer = new QTimer(qApp);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        QWidget *modal = QApplication::activeModalWidget();
        // The "handled" property keeps a window from being acted on twice, whether by a later tick
        // or by another armed timer.
        if (!modal || !modal->isVisible() || modal->property("handled").toBool())
            return;
        // Typing needs the window active and focused. Until it is, the window is activated and the
        // next tick tries again.
        if (!modal->isActiveWindow() || !modal->focusWidget()) {
            modal->activateWindow();
            return;
        }
        modal->setProperty("handled", true);
        // The timer stops before act runs, because act may arm another whenModal or open a nested
        // modal loop during this tick. deleteLater defers deletion until the running slot has
        // returned.
        timer->stop();
        timer->deleteLater();
        // The guarded pointer becomes null if act closes and deletes the dialog.
        const QPointer<QWidget> open(modal);
        act(modal);
        if (QTest::currentTestFailed() && open && open->isVisible())
            if (auto *dialog = qobject_cast<QDialog *>(open.data()))
                dialog->reject();
    });
    timer->start();
}

void type(QWidget *dialog, const QString &text)
{
    // A QVERIFY here leaves only this helper. The caller goes on and its later checks fail.
    QWidget *focus = dialog->focusWidget();
    QVERIFY(focus);
    for (QChar c : text) {
        // ASCII characters are sent as key clicks. Others, such as the ë of "Zoë", are sent as a
        // key event carrying only the text.
        if (c.unicode() < 128)
            QTest::keyClick(focus, char(c.unicode()));
        else // a key of a keyboard with accents
            QTest::sendKeyEvent(QTest::Click, focus, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

void press(QWidget *widget, Qt::Key key)
{
    // Keys go to the focused child when there is one, so Return and Escape reach the dialog's
    // default handling.
    QTest::keyClick(widget->focusWidget() ? widget->focusWidget() : widget, key);
}

template <class T>
T *named(QWidget *window, const QString &name)
{
    // A missing name ends the run with qFatal instead of dereferencing a null pointer later.
    T *w = window->findChild<T *>(name);
    if (!w)
        qFatal("no widget %s", qPrintable(name));
    return w;
}

void click(QWidget *window, const QString &name)
{
    QAbstractButton *button = named<QAbstractButton>(window, name);
    // A check box spans its column: it is clicked on its box, not in the middle.
    const bool box = qobject_cast<QCheckBox *>(button) || qobject_cast<QRadioButton *>(button);
    // The click lands 8 pixels from the left edge at half height for check boxes and radio
    // buttons. Other buttons are clicked in the middle.
    QTest::mouseClick(button, Qt::LeftButton, {}, box ? QPoint(8, button->height() / 2) : QPoint());
}

// From the class page to the reading-time page, by the keys on the tabs.
void showReadingPage(QWidget *window)
{
    // The tab bar is found by the object name Qt gives a QTabWidget's bar. Right moves from the
    // class tab to the next one.
    QTabBar *tabs = named<QTabBar>(window, u"qt_tabwidget_tabbar"_s);
    tabs->setFocus();
    QTest::keyClick(tabs, Qt::Key_Right);
    QVERIFY(named<QWidget>(window, u"readingPage"_s)->isVisible());
}

// The desk on a class folder, opened as a teacher would.
struct Desk {
    ClassFolder folder;
    ScriptedWaiter waiter;
    std::unique_ptr<DeskWindow> window;

    explicit Desk(const std::function<void(ClassFolder &)> &setUp = {})
    {
        // setUp changes the folder before it is written, so the desk reads the changed files when
        // it opens.
        if (setUp)
            setUp(folder);
        folder.write();
        // The clock always returns the fixture's Friday, so every period the desk computes is
        // fixed.
        window = std::make_unique<DeskWindow>(waiter, [] { return fixtureToday(); });
        window->show();
        window->activateWindow();
        // Only a warning: later checks on focus fail on their own if activation did not happen.
        if (!QTest::qWaitForWindowActive(window.get()))
            qWarning("the desk's window did not become active");
    }
    // Returns false when opening is refused, for example after the password dialog is cancelled.
    bool open() { return window->openFolder(folder.programDir()); }
    QWidget *w() const { return window.get(); }
};

// Answers the message box that shows with the given button, noting its text.
void answerMessage(QString &text, QMessageBox::StandardButton button = QMessageBox::Ok)
{
    // The text is captured by reference, and the caller's string must outlive the message box. It
    // does, because the click that opens the box blocks until it closes.
    whenModal([&text, button](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        QVERIFY(box);
        text = box->text();
        QTest::mouseClick(box->button(button), Qt::LeftButton);
    });
}

} // namespace

void TestDesk::initTestCase()
{
    // The directory is static so that it outlives every test. QSettings in user scope then writes
    // into it instead of the account's real settings.
    static QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    QCoreApplication::setOrganizationName(u"VZ Story Books tests"_s);
}

void TestDesk::cleanup()
{
    // A window that waited for an answer a failed check never gave.
    while (QWidget *modal = QApplication::activeModalWidget())
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else
            break;
    // Only direct children of qApp are looked at, which is where whenModal parents its timers.
    for (QTimer *timer : qApp->findChildren<QTimer *>(Qt::FindDirectChildrenOnly))
        timer->deleteLater();
}

void TestDesk::passwordGate_data()
{
    QTest::addColumn<QString>("stored");
    // Each entry is typed into its own password window, and an empty entry presses Escape.
    QTest::addColumn<QStringList>("tries"); // typed, one a window; "" cancels
    QTest::addColumn<bool>("opens");
    QTest::addColumn<int>("wrongTold");
    QTest::newRow("no password: no question") << QString() << QStringList() << true << 0;
    QTest::newRow("typed in small letters") << u"OWL42"_s << QStringList{u"owl42"_s} << true << 0;
    QTest::newRow("wrong, then right") << u"OWL42"_s << QStringList{u"OWL24"_s, u"OWL42"_s} << true << 1;
    QTest::newRow("wrong, then cancelled") << u"OWL42"_s << QStringList{u"CAT"_s, u""_s} << false << 1;
    // The row expects "o-w.l 4!2" to match OWL42, with the signs and space ignored and the letters
    // taken in either case.
    QTest::newRow("signs are not taken") << u"OWL42"_s << QStringList{u"o-w.l 4!2"_s} << true << 0;
}

void TestDesk::passwordGate()
{
    QFETCH(QString, stored);
    QFETCH(QStringList, tries);
    QFETCH(bool, opens);
    QFETCH(int, wrongTold);
    Desk desk([&](ClassFolder &f) { f.global.TeacherPassword = *scrambleText(stored, 8); });
    int told = 0;
    // Declared as a std::function so the lambda can re-arm itself with a later index.
    std::function<void(int)> answer = [&](int i) {
        whenModal([&, i](QWidget *w) {
            if (auto *box = qobject_cast<QMessageBox *>(w)) {
                QCOMPARE(box->text(), u"Wrong password."_s);
                ++told;
                // The message box used up the armed watcher, so the same index is armed again for
                // the password window that follows the box. It is armed before OK is clicked
                // because that click lets the next window open.
                answer(i);
                QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
                return;
            }
            QCOMPARE(w->objectName(), u"askPassword"_s);
            if (tries[i].isEmpty()) {
                press(w, Qt::Key_Escape);
                return;
            }
            // The next try is armed before typing because Return blocks inside the modal loops
            // that follow.
            if (i + 1 < tries.size())
                answer(i + 1);
            type(w, tries[i]);
            press(w, Qt::Key_Return);
        });
    };
    if (!tries.isEmpty())
        answer(0);
    // In "wrong, then cancelled", CAT brings one "Wrong password." box and the empty second try
    // cancels, so the folder stays closed and told is 1.
    QCOMPARE(desk.open(), opens);
    QCOMPARE(desk.window->isOpen(), opens);
    QCOMPARE(told, wrongTold);
    if (!opens)
        QVERIFY(named<QLabel>(desk.w(), u"closedText"_s)->text().contains(u"teacher password"_s));
}

void TestDesk::addChildByKeys()
{
    Desk desk;
    QVERIFY(desk.open());
    QListWidget *list = named<QListWidget>(desk.w(), u"children"_s);
    // The four names of fixtureClass, Teacher included.
    QCOMPARE(list->count(), 4);
    // Keyboard only: to the button, the name, Enter.
    whenModal([](QWidget *w) {
        QCOMPARE(w->objectName(), u"nameDialog"_s);
        type(w, u"Zo\u00eb"_s);
        press(w, Qt::Key_Return);
    });
    list->setFocus();
    // Tab must lead from the list straight to addChild. Space then presses it and returns once the
    // name dialog closes.
    QTest::keyClick(list, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), named<QWidget>(desk.w(), u"addChild"_s));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(desk.folder.file(u"USERS.VZ"_s), encodeUserList(fixtureClass() + QStringList{u"Zo\u00eb"_s}));
    // The decoded list starts with the count, which becomes "5" after Zoë is added.
    QCOMPARE(*decodeUserList(desk.folder.file(u"USERS.VZ"_s)),
             (QStringList{u"5"_s, u"Ann"_s, u"Bob"_s, u"Dan"_s, u"Teacher"_s, u"Zo\u00eb"_s}));
    QCOMPARE(list->count(), 5);
    QCOMPARE(list->currentItem()->text(), u"Zo\u00eb"_s);
    // Mode 0: nobody has settings of their own.
    QVERIFY(!QFile::exists(desk.folder.prog(u"ZOE.VZ"_s)));
}

void TestDesk::nameThatCannotBeIsRefusedInTheDialog()
{
    Desk desk;
    QVERIFY(desk.open());
    const QByteArray before = desk.folder.file(u"USERS.VZ"_s);
    QString problem;
    // "ANN" is refused even though only "Ann" is on the list. The dialog stays open with its
    // message shown, and Escape closes it.
    whenModal([&](QWidget *w) {
        type(w, u"ANN"_s);
        press(w, Qt::Key_Return);
        QLabel *message = named<QLabel>(w, u"message"_s);
        QVERIFY(message->isVisible());
        problem = message->text();
        press(w, Qt::Key_Escape);
    });
    click(desk.w(), u"addChild"_s);
    QCOMPARE(problem, u"'ANN' is on the list already."_s);
    // Nothing is written after a refused name.
    QCOMPARE(desk.folder.file(u"USERS.VZ"_s), before);
}

void TestDesk::modeThreeGivesEachChildTheTeachersSettings()
{
    Desk desk([](ClassFolder &f) { f.teacher.ProgramSlot[5].Story = u"49SHIP"_s; });
    QVERIFY(desk.open());
    const QByteArray globalBefore = desk.folder.file(u"GLOBSET.VZ"_s);
    QString told;
    // Armed before the click, because choosing mode 3 shows a message about the files it made.
    answerMessage(told);
    click(desk.w(), u"mode3"_s);
    // The children's files are named and the teacher is not given one, as the missing
    // TEACHER.VZ.VZ confirms.
    QVERIFY2(told.contains(u"ANN.VZ, BOB.VZ, DAN.VZ"_s), qPrintable(told));
    const QByteArray teacher = desk.folder.file(u"TEACHER.VZ"_s);
    for (const QString &file : {u"ANN.VZ"_s, u"BOB.VZ"_s, u"DAN.VZ"_s})
        QCOMPARE(desk.folder.file(file), teacher);
    QVERIFY(!QFile::exists(desk.folder.prog(u"TEACHER.VZ.VZ"_s)));
    const QByteArray globalAfter = desk.folder.file(u"GLOBSET.VZ"_s);
    QCOMPARE(decodeGlobalSettings(globalAfter)->UserMode, int16_t(3));
    // Apart from the two bytes at 54 and 55, which hold the user mode, GLOBSET.VZ must not change.
    QCOMPARE(globalAfter.left(54) + globalAfter.mid(56), globalBefore.left(54) + globalBefore.mid(56));

    // A child added now gets their file at once.
    whenModal([](QWidget *w) {
        type(w, u"Eve"_s);
        press(w, Qt::Key_Return);
    });
    click(desk.w(), u"addChild"_s);
    // In mode 3 a child added later gets a copy of TEACHER.VZ straight away.
    QCOMPARE(desk.folder.file(u"EVE.VZ"_s), teacher);
}

void TestDesk::renameKeepsTheChildsSettings()
{
    Desk desk([](ClassFolder &f) { f.global.UserMode = 3; });
    UserSettings bobs;
    // Bob's own settings differ from the teacher's default, so a copied file can be told apart.
    bobs.ProgramSlot[4].Story = u"53MUD"_s;
    Scratch::write(desk.folder.prog(u"BOB.VZ"_s), encodeUserSettings(bobs));
    QVERIFY(desk.open());
    QListWidget *list = named<QListWidget>(desk.w(), u"children"_s);
    list->setFocus();
    // Down moves from the first row, Ann, to Bob.
    QTest::keyClick(list, Qt::Key_Down); // Bob
    whenModal([](QWidget *w) {
        QLineEdit *name = named<QLineEdit>(w, u"name"_s);
        QCOMPARE(name->text(), u"Bob"_s);
        // selectAll makes the typed name replace "Bob" instead of adding to it.
        name->selectAll();
        type(w, u"Robert"_s);
        press(w, Qt::Key_Return);
    });
    click(desk.w(), u"renameChild"_s);
    QCOMPARE(desk.folder.file(u"USERS.VZ"_s),
             encodeUserList({u"Ann"_s, u"Robert"_s, u"Dan"_s, u"Teacher"_s})); // in Bob's place
    QCOMPARE(desk.folder.file(u"ROBERT.VZ"_s), encodeUserSettings(bobs));
    // Renaming copies the settings and leaves the old file in place.
    QCOMPARE(desk.folder.file(u"BOB.VZ"_s), encodeUserSettings(bobs)); // kept
}

void TestDesk::removeSaysTheSessionsStay()
{
    Desk desk;
    QVERIFY(desk.open());
    const QByteArray log = desk.folder.file(u"LOG.VZ"_s);
    QListWidget *list = named<QListWidget>(desk.w(), u"children"_s);
    // Row 0 is Ann.
    list->setCurrentRow(0); // Ann
    QString question;
    whenModal([&](QWidget *w) {
        question = qobject_cast<QMessageBox *>(w)->text();
        press(w, Qt::Key_Escape); // cancel first
    });
    click(desk.w(), u"removeChild"_s);
    // Ann has four sessions in the fixture log: 2, 4, 10 and 19 March.
    QVERIFY2(question.contains(u"Ann's 4 sessions stay in the reading log and its archives"_s), qPrintable(question));
    QCOMPARE(desk.folder.file(u"USERS.VZ"_s), encodeUserList(fixtureClass()));

    whenModal([](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        // The confirm button is found by its text, mnemonic ampersand included, because its role
        // is not known to the test.
        for (QAbstractButton *b : box->buttons())
            if (b->text() == u"&Remove Ann"_s)
                QTest::mouseClick(b, Qt::LeftButton);
    });
    click(desk.w(), u"removeChild"_s);
    QCOMPARE(desk.folder.file(u"USERS.VZ"_s), encodeUserList({u"Bob"_s, u"Dan"_s, u"Teacher"_s}));
    // Removing a child leaves LOG.VZ byte for byte as it was.
    QCOMPARE(desk.folder.file(u"LOG.VZ"_s), log);
    // Ann's reading is still in the reports, marked as no longer in the class.
    const ChildReading *ann = desk.window->readingPage()->report().child(u"Ann"_s);
    QVERIFY(ann);
    QVERIFY(!ann->onClassList);
    QCOMPARE(ann->sessions, 4);
}

void TestDesk::settingsChangesTouchOnlyTheirField_data()
{
    QTest::addColumn<QString>("control");
    // offset and size give the only bytes of GLOBSET.VZ the control may change: bytes 56 and 57
    // for tracking, 54 and 55 for the user mode, and 6 to 13 for the password.
    QTest::addColumn<QString>("typed"); // into the window it opens, if any
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("size");
    QTest::newRow("tracking off") << u"tracking"_s << QString() << 56 << 2;
    QTest::newRow("children sign in") << u"mode1"_s << QString() << 54 << 2;
    QTest::newRow("password set") << u"setPassword"_s << u"owl42"_s << 6 << 8;
}

void TestDesk::settingsChangesTouchOnlyTheirField()
{
    QFETCH(QString, control);
    QFETCH(QString, typed);
    QFETCH(int, offset);
    QFETCH(int, size);
    Desk desk;
    // Another program's bytes fill the rest of the record.
    QByteArray before = distinctiveBytes(313);
    // The fields the desk reads are then set: an empty scrambled password and tracking on as
    // little-endian 1.
    before.replace(6, 8, scrambleText(QString(), 8)->toLatin1());
    before.replace(56, 2, QByteArray("\x01\x00", 2)); // tracking on
    Scratch::write(desk.folder.prog(u"GLOBSET.VZ"_s), before);
    QVERIFY(desk.open());
    if (!typed.isEmpty())
        whenModal([&](QWidget *w) {
            QCOMPARE(w->objectName(), u"setPassword"_s);
            type(w, typed);
            // Tab moves to the second password field, where the password is typed again.
            press(w, Qt::Key_Tab);
            type(w, typed);
            press(w, Qt::Key_Return);
        });
    click(desk.w(), control);
    const QByteArray after = desk.folder.file(u"GLOBSET.VZ"_s);
    QCOMPARE(after.left(offset), before.left(offset));
    QCOMPARE(after.mid(offset + size), before.mid(offset + size));
    const GlobalSettings g = *decodeGlobalSettings(after);
    if (control == u"tracking")
        QCOMPARE(g.TrackingOn, int16_t(0));
    else if (control == u"mode1")
        QCOMPARE(g.UserMode, int16_t(1));
    else
        QCOMPARE(UnscrambleText(g.TeacherPassword, 8), u"OWL42"_s);
}

void TestDesk::installedDataFolderIsTheGames_data()
{
    QTest::addColumn<bool>("thisClass"); // the configuration names the class the desk opens
    QTest::newRow("the installed class") << true;
    QTest::newRow("another class") << false;
}

void TestDesk::installedDataFolderIsTheGames()
{
    // An installed class names no data folder: the games use the one the
    // configuration names, and the desk must not say they will ask for one.
    QFETCH(bool, thisClass);
    QTemporaryDir data, other;
    Desk desk;
    const QString conf = desk.folder.prog(u"test.conf"_s);
    // The configuration names either this class folder or another, plus an empty data folder.
    Scratch::write(conf, u"class-folder = %1\ndata-folder = %2\n"_s
                             .arg(thisClass ? desk.folder.programDir() : other.path(), data.path())
                             .toUtf8());
    qputenv("VZ_STORY_BOOKS_CONF", conf.toLocal8Bit());
    // The guard unsets the variable however the test ends, so later tests don't see this
    // configuration.
    const auto unset = qScopeGuard([] { qunsetenv("VZ_STORY_BOOKS_CONF"); });
    QVERIFY(desk.open());
    auto *folder = named<QLineEdit>(desk.w(), u"dataFolder"_s);
    // The class itself names no data folder, so the field stays empty and only its placeholder
    // changes.
    QCOMPARE(folder->text(), QString());
    click(desk.w(), u"checkData"_s);
    const QString findings = named<QPlainTextEdit>(desk.w(), u"findings"_s)->toPlainText();
    if (thisClass) {
        QCOMPARE(folder->placeholderText(), data.path());
        // The folder is empty: every file the games need is missing from it.
        QVERIFY2(findings.startsWith(u"Checked "_s) && findings.contains(u"Missing: DATA/"_s), qPrintable(findings));
    } else {
        QVERIFY(folder->placeholderText().contains(u"ask for it"_s));
        // For another class the games would ask for a folder, so the check has nothing to look at.
        QCOMPARE(findings, u"No data folder is chosen yet."_s);
    }
}

void TestDesk::unreadableClassListIsNeverWritten()
{
    Desk desk;
    // The class list file holds only "3".
    Scratch::write(desk.folder.prog(u"USERS.VZ"_s), "3");
    QVERIFY(desk.open());
    QLabel *problems = named<QLabel>(desk.w(), u"classProblems"_s);
    QVERIFY(problems->isVisible());
    QVERIFY2(problems->text().contains(QDir::toNativeSeparators(desk.folder.prog(u"USERS.VZ"_s)))
                 && problems->text().contains(u"damaged"_s),
             qPrintable(problems->text()));
    QVERIFY(!named<QPushButton>(desk.w(), u"addChild"_s)->isEnabled());
    QVERIFY(!named<QPushButton>(desk.w(), u"removeChild"_s)->isEnabled());
    // Opening a damaged list leaves its bytes untouched.
    QCOMPARE(desk.folder.file(u"USERS.VZ"_s), QByteArray("3"));
    // Nor by a change that reaches it another way.
    QCOMPARE(addChild(desk.window->installation(), u"Zoe"_s).result, UpdateResult::Failed);
    QCOMPARE(desk.folder.file(u"USERS.VZ"_s), QByteArray("3"));
}

void TestDesk::periodTableAndChart()
{
    Desk desk;
    QVERIFY(desk.open());
    showReadingPage(desk.w());
    ReadingPage *page = desk.window->readingPage();
    QComboBox *period = named<QComboBox>(desk.w(), u"period"_s);
    // The last four weeks reach back to Monday 23 February.
    QCOMPARE(named<QDateEdit>(desk.w(), u"from"_s)->date(), QDate(2026, 2, 23));
    QCOMPARE(named<QDateEdit>(desk.w(), u"to"_s)->date(), fixtureToday());
    period->setFocus();
    // Up moves to "last week", the Monday to Sunday before this week: 9 to 15 March.
    QTest::keyClick(period, Qt::Key_Up); // from the last four weeks to last week
    QCOMPARE(period->currentIndex(), int(ReadingPage::LastWeek));
    QCOMPARE(page->report().period.from, QDate(2026, 3, 9));
    QCOMPARE(page->report().period.to, QDate(2026, 3, 15));

    // End selects the last choice, the dates typed into the two fields.
    QTest::keyClick(period, Qt::Key_End); // dates chosen below
    QDateEdit *from = named<QDateEdit>(desk.w(), u"from"_s);
    from->setFocus();
    from->setSelectedSection(QDateTimeEdit::DaySection);
    QTest::keyClicks(from, u"2"_s);
    from->setSelectedSection(QDateTimeEdit::MonthSection);
    QTest::keyClicks(from, u"Mar"_s);
    // Tab commits the "from" date and must move the focus to "to".
    QTest::keyClick(from, Qt::Key_Tab);
    QDateEdit *to = named<QDateEdit>(desk.w(), u"to"_s);
    QCOMPARE(QApplication::focusWidget(), to);
    to->setSelectedSection(QDateTimeEdit::DaySection);
    QTest::keyClicks(to, u"20"_s);
    QTest::keyClick(to, Qt::Key_Tab);
    QCOMPARE(page->report().period.from, QDate(2026, 3, 2));
    QCOMPARE(page->report().period.to, QDate(2026, 3, 20));

    // What is shown: the table's rows and the chart's bars.
    QAbstractItemModel *model = named<QTreeView>(desk.w(), u"readingTable"_s)->model();
    QStringList headers, rows;
    for (int c = 0; c < model->columnCount(); ++c)
        headers << model->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(headers,
             (QStringList{u"Child"_s, u"Sessions"_s, u"Blendwise (min)"_s, u"Sentences (min)"_s, u"Minutes"_s}));
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < model->columnCount(); ++c)
            cells << model->index(r, c).data().toString();
        rows << cells.join(u'|');
    }
    // Ann: Blendwise 12 + 20 = 32 and Sentences 8 + 5 = 13, 45 in all. Bob: 30 and 15. Cat left
    // the class but keeps her 9 minutes, marked. Teacher gets no row. The class: 7 sessions, 32 +
    // 30 + 9 = 71 and 13 + 15 = 28, 99 in all.
    QCOMPARE(rows, (QStringList{u"Ann|4|32|13|45"_s, u"Bob|2|30|15|45"_s, u"Dan|0|0|0|0"_s,
                                u"Cat (not on the class list)|1|9|0|9"_s, u"The class|7|71|28|99"_s}));

    auto *series = qobject_cast<QBarSeries *>(page->chart()->series().value(0));
    QVERIFY(series);
    // Weekly bars for the weeks of 2, 9 and 16 March. Ann's first week is 12 + 8 = 20. Dan read
    // nothing and has no bar set.
    QCOMPARE(barsOf(series), (QStringList{u"Ann: 20 20 5"_s, u"Bob: 15 0 30"_s, u"Cat: 0 9 0"_s}));
    // The same figures in the table beside it.
    QTableWidget *table = named<QTableWidget>(desk.w(), u"chartTable"_s);
    QCOMPARE(table->rowCount(), 3);
    QCOMPARE(table->columnCount(), 4);
    // The table's rows are the weeks and its columns are Ann, Bob, Cat and a last column.
    QCOMPARE(table->verticalHeaderItem(1)->text(), u"Week of 9 Mar"_s);
    QCOMPARE(table->item(2, 1)->text(), u"30"_s);
    // That last column holds the week's sum: 5 + 30 + 0 = 35 for the week of 16 March.
    QCOMPARE(table->item(2, 3)->text(), u"35"_s);

    // One child's chart.
    QComboBox *who = named<QComboBox>(desk.w(), u"chartWho"_s);
    who->setFocus();
    // Down moves from the whole class to Ann, and both the chart and its table shrink to her
    // alone.
    QTest::keyClick(who, Qt::Key_Down); // Ann
    series = qobject_cast<QBarSeries *>(page->chart()->series().value(0));
    QCOMPARE(series->count(), 1);
    QCOMPARE(series->barSets()[0]->label(), u"Ann"_s);
    QCOMPARE(table->columnCount(), 1);
}

void TestDesk::childsSessionsUnderTheirRow()
{
    Desk desk;
    QVERIFY(desk.open());
    showReadingPage(desk.w());
    QTreeView *tree = named<QTreeView>(desk.w(), u"readingTable"_s);
    QAbstractItemModel *model = tree->model();
    const QModelIndex ann = model->index(0, 0);
    // Ann's four sessions in date order come first, then the line another program wrote under her
    // name.
    QCOMPARE(model->rowCount(ann), 5); // four sessions, then the line another program wrote
    QCOMPARE(model->index(0, 0, ann).data().toString(), u"Mon 2 March 2026, 10:05 am"_s);
    QCOMPARE(model->index(0, 2, ann).data().toString(), u"12"_s);
    // A Blendwise session leaves the Sentences cell empty.
    QCOMPARE(model->index(0, 3, ann).data().toString(), QString());
    QCOMPARE(model->index(2, 0, ann).data().toString(), u"Tue 10 March 2026, 9:00 am"_s);
    QCOMPARE(model->index(4, 0, ann).data().toString(), u"As written in the log: Certificate printed for Ann"_s);
    // Opened from the keyboard.
    tree->setFocus();
    tree->setCurrentIndex(ann);
    // Right on a collapsed row expands it.
    QTest::keyClick(tree, Qt::Key_Right);
    QVERIFY(tree->isExpanded(ann));
}

void TestDesk::csvExport()
{
    Desk desk;
    QVERIFY(desk.open());
    showReadingPage(desk.w());
    QComboBox *period = named<QComboBox>(desk.w(), u"period"_s);
    period->setFocus();
    // Home selects the first period.
    QTest::keyClick(period, Qt::Key_Home); // this week: Monday 16 to Friday 20 March
    const QString file = desk.folder.dir.path() + u"/week.csv"_s;
    whenModal([&](QWidget *w) {
        auto *dialog = qobject_cast<QFileDialog *>(w);
        QVERIFY(dialog);
        // "fileNameEdit" is the name edit in Qt's own file dialog, so the test relies on the
        // dialog not being the platform's native one.
        QLineEdit *name = dialog->findChild<QLineEdit *>(u"fileNameEdit"_s);
        name->selectAll();
        QTest::keyClicks(name, file);
        QTest::keyClick(name, Qt::Key_Return);
    });
    click(desk.w(), u"exportCsv"_s);
    // Only this week's rows are written, one per session plus the log line, with empty date,
    // start, program and minutes. Each line ends in CR LF.
    QCOMPARE(Scratch::read(file), QByteArray("\xEF\xBB\xBF"
                                             "Child,Date,Start,Program,Minutes,Log line\r\n"
                                             "Ann,2026-03-19,14:00,Sentences,5,\r\n"
                                             "Bob,2026-03-20,10:00,Blendwise,30,\r\n"
                                             "Ann,,,,,Certificate printed for Ann\r\n"));
}

void TestDesk::archiveFromTheDesk()
{
    Desk desk;
    QVERIFY(desk.open());
    showReadingPage(desk.w());
    QString effect, told;
    whenModal([&](QWidget *w) {
        QCOMPARE(w->objectName(), u"archiveDialog"_s);
        // A month back, from its first day: 1 February moves nothing.
        QCOMPARE(named<QDateEdit>(w, u"before"_s)->date(), QDate(2026, 2, 1));
        QVERIFY(!qobject_cast<QDialog *>(w)->findChild<QPushButton *>()->isEnabled()
                || named<QLabel>(w, u"effect"_s)->text().startsWith(u"No session"_s));
        // Before 9 March, three sessions qualify: Ann's on 2 and 4 March and Bob's on 3 March.
        named<QDateEdit>(w, u"before"_s)->setDate(QDate(2026, 3, 9));
        effect = named<QLabel>(w, u"effect"_s)->text();
        // Armed inside the dialog's action and before Return, so it catches the message shown once
        // the archive is written.
        answerMessage(told);
        press(w, Qt::Key_Return);
    });
    click(desk.w(), u"archive"_s);
    QCOMPARE(effect, u"3 of the log's sessions started before 9 March 2026 and will be archived."_s);
    QVERIFY2(told.startsWith(u"3 sessions moved to "_s), qPrintable(told));
    // The archive file is named after the chosen date.
    QVERIFY(QFile::exists(desk.folder.prog(u"LOG-BEFORE-2026-03-09.TXT"_s)));
    // Nothing disappears from the reports.
    named<QComboBox>(desk.w(), u"period"_s)->setCurrentIndex(ReadingPage::Everything);
    // All seven sessions still count, read back from the log and its archive together.
    QCOMPARE(desk.window->readingPage()->report().sessions, 7);
    QVERIFY(named<QLabel>(desk.w(), u"logState"_s)->text().contains(u"1 archive beside it holds older sessions"_s));
}

void TestDesk::busyFolderIsWaitedFor()
{
    Desk desk;
    QVERIFY(desk.open());
    // The lock is held in an optional so the pause hook can release it while the desk waits.
    std::optional<LockHeldByAnotherProgram> game(std::in_place, desk.folder.programDir());
    // Released while the desk waits its second time.
    desk.waiter.onPause = [&] {
        if (game && desk.waiter.now > 15000)
            game.reset();
    };
    whenModal([](QWidget *w) {
        type(w, u"Zoe"_s);
        press(w, Qt::Key_Return);
    });
    click(desk.w(), u"addChild"_s);
    QCOMPARE(desk.folder.file(u"USERS.VZ"_s), encodeUserList(fixtureClass() + QStringList{u"Zoe"_s}));

    // Held for good: the teacher is asked, and may stop.
    const LockHeldByAnotherProgram stays(desk.folder.programDir());
    desk.waiter.onPause = nullptr;
    QString asked;
    whenModal([&](QWidget *w) {
        type(w, u"Yan"_s);
        // Armed before Return, so the question the busy folder raises is caught and answered No.
        answerMessage(asked, QMessageBox::No);
        press(w, Qt::Key_Return);
    });
    click(desk.w(), u"addChild"_s);
    QVERIFY2(asked.contains(u"Nothing was changed"_s), qPrintable(asked));
    // Yan was not added, and the list still ends with Zoe.
    QCOMPARE(desk.folder.file(u"USERS.VZ"_s), encodeUserList(fixtureClass() + QStringList{u"Zoe"_s}));
}

void TestDesk::everyControlHasAName()
{
    Desk desk([](ClassFolder &f) { f.global.TeacherPassword = *scrambleText(u"OWL"_s, 8); });
    // The password window comes up during open, so it is answered before open is called.
    whenModal([](QWidget *w) {
        type(w, u"OWL"_s);
        press(w, Qt::Key_Return);
    });
    QVERIFY(desk.open());
    QStringList nameless;
    int controls = 0;
    const QList<QWidget *> widgets = desk.w()->findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        // Controls are buttons, line edits, combo boxes, item views, spin boxes (date edits among
        // them) and chart views.
        const bool control = qobject_cast<QAbstractButton *>(w) || qobject_cast<QLineEdit *>(w)
                             || qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractItemView *>(w)
                             || qobject_cast<QAbstractSpinBox *>(w) || w->inherits("QChartView");
        // Widgets are skipped if they take no focus, carry Qt's own "qt_" names, sit directly
        // inside an item view, or belong to a calendar popup.
        if (!control || w->focusPolicy() == Qt::NoFocus || w->objectName().startsWith(u"qt_"_s)
            || qobject_cast<QAbstractItemView *>(w->parentWidget()) || w->inherits("QCalendarWidget"))
            continue;
        ++controls;
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w);
        // A name made only of spaces counts as none.
        if (!a || a->text(QAccessible::Name).trimmed().isEmpty())
            nameless << QString::fromLatin1(w->metaObject()->className()) + u' ' + w->objectName();
    }
    QVERIFY2(nameless.isEmpty(), qPrintable(nameless.join(u", "_s)));
    // More than 25 controls shows that the widgets of pages not on show were looked at as well.
    QVERIFY(controls > 25); // both pages' controls were looked at
}

void TestDesk::onlyTeachersChangeASharedClass_data()
{
    QTest::addColumn<uid_t>("account");
    QTest::addColumn<QList<gid_t>>("groups");
    QTest::addColumn<mode_t>("settingsMode"); // GLOBSET.VZ's
    QTest::addColumn<bool>("mayChange");
    // The advice text is compared after %1 is replaced by the class folder.
    QTest::addColumn<QString>("advice"); // %1: the class folder
    QTest::newRow("a teacher") << kTeacher << QList<gid_t>{kTeachers} << ClassRights::settingsMode << true << QString();
    QTest::newRow("a pupil") << kPupil << QList<gid_t>{} << ClassRights::settingsMode << false
                             << u"sudo adduser %1 %2"_s.arg(kPupil).arg(kTeachers);
    // Even a teacher cannot change the class when the group may not write the settings file.
    QTest::newRow("a teacher, the settings closed to the group")
        << kTeacher << QList<gid_t>{kTeachers} << mode_t(0644) << false << u"sudo vzadmin rights %1 --fix"_s;
}

// A class folder set up for a computer's accounts, as 'vzadmin rights --fix'
// leaves it, opened by a teacher or a pupil.
void TestDesk::onlyTeachersChangeASharedClass()
{
    QFETCH(uid_t, account);
    QFETCH(QList<gid_t>, groups);
    QFETCH(mode_t, settingsMode);
    QFETCH(bool, mayChange);
    QFETCH(QString, advice);
    // Switching to another account needs root, so without root the test is skipped, not failed.
    if (!ActingAs::possible())
        QSKIP("acting as another account needs root");
    Desk desk;
    const QString dir = desk.folder.programDir();
    ::chmod(QFile::encodeName(desk.folder.dir.path()).constData(), 0755);
    // An empty result means the rights were applied without problems. The row's settings mode is
    // set after that.
    QVERIFY(applyClassRights(dir, kTeachers).isEmpty());
    ::chmod(QFile::encodeName(desk.folder.prog(u"GLOBSET.VZ"_s)).constData(), settingsMode);
    const QByteArray users = desk.folder.file(u"USERS.VZ"_s);

    // The identity is switched while `as` lives, so the desk opens and writes as that account.
    ActingAs as(account, account, groups);
    QVERIFY(desk.open());
    // The title carries the class folder's name, "prog".
    QCOMPARE(desk.window->windowTitle(), u"prog \u2014 Teacher's Desk"_s);
    QCOMPARE(desk.window->mayChange(), mayChange);
    QLabel *note = named<QLabel>(desk.w(), u"readOnlyNote"_s);
    QCOMPARE(note->isVisible(), !mayChange);
    for (const QString &control : {u"addChild"_s, u"renameChild"_s, u"removeChild"_s, u"mode1"_s, u"setPassword"_s,
                                   u"tracking"_s, u"chooseDataFolder"_s, u"archive"_s})
        QVERIFY2(named<QWidget>(desk.w(), control)->isEnabled() == mayChange, qPrintable(control));
    // Looking is for everybody: the reading time and its sheets.
    named<QComboBox>(desk.w(), u"period"_s)->setCurrentIndex(ReadingPage::Everything);
    QCOMPARE(desk.window->readingPage()->report().sessions, 7);
    QVERIFY(named<QWidget>(desk.w(), u"savePdf"_s)->isEnabled());
    if (!mayChange) {
        QVERIFY2(note->text().contains(QString(advice).replace(u"%1"_s, dir)), qPrintable(note->text()));
        return;
    }
    // The rights the desk saw are the rights the folder gives.
    whenModal([](QWidget *w) {
        type(w, u"Zoe"_s);
        press(w, Qt::Key_Return);
    });
    click(desk.w(), u"addChild"_s);
    QCOMPARE(desk.folder.file(u"USERS.VZ"_s), encodeUserList(fixtureClass() + QStringList{u"Zoe"_s}));
    // The file really changed, so the rights the desk judged from are the rights the folder gives.
    QVERIFY(users != desk.folder.file(u"USERS.VZ"_s));
}

namespace {

// From the class page to the page of what was found hard, by the keys.
HardPage *showHardPage(QWidget *window)
{
    // Two steps right: class, reading time, found hard.
    QTabBar *tabs = named<QTabBar>(window, u"qt_tabwidget_tabbar"_s);
    tabs->setFocus();
    QTest::keyClick(tabs, Qt::Key_Right);
    QTest::keyClick(tabs, Qt::Key_Right);
    auto *page = named<HardPage>(window, u"hardPage"_s);
    // Only a warning, since a pointer is returned. The caller checks that the page is visible.
    if (!page->isVisible())
        qWarning("the Found hard page is not shown");
    return page;
}

QStringList rowsOf(QTableWidget *table)
{
    QStringList rows;
    for (int r = 0; r < table->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < table->columnCount(); ++c)
            cells << (table->item(r, c) ? table->item(r, c)->text() : QString());
        rows << cells.join(u'|');
    }
    return rows;
}

} // namespace

void TestDesk::foundHardPage()
{
    Desk desk([](ClassFolder &f) { f.progress = fixtureProgress(); });
    QVERIFY(desk.open());
    HardPage *page = showHardPage(desk.w());
    QVERIFY(page->isVisible());
    // This school year, for the class.
    QCOMPARE(page->period().from, QDate(2025, 8, 1));
    // Seven records count; the loss row does not. Three were right at the first try: Ann's dock,
    // Bob's sentence and Ann's hot of 10 March, so 3 of 7 is 43%. The three starts that made no
    // word are Ann's one zot and Bob's two. The three wrong choices are Ann's pot and the hat
    // chosen by Ann and by Cat.
    QCOMPARE(named<QLabel>(desk.w(), u"hardSummary"_s)->text(),
             u"The class answered 7 questions from 1 August 2025 to 20 March 2026: 3 right at the first try (43%), 3 "
             "starts that made no word, 3 wrong choices. The games could not write 2 more."_s);
    const QString notes = named<QLabel>(desk.w(), u"hardProblems"_s)->text();
    // The "Certificate printed" line is counted as not a record.
    QVERIFY2(notes.contains(u"PROGRESS-2025-2026.CSV has 1 line that is not a record"_s), qPrintable(notes));
    QVERIFY2(notes.contains(u"could not write 2 records"_s), qPrintable(notes));
    // The ending ot was asked three times and zot was made three times.
    QCOMPARE(rowsOf(page->endingsTable()), QStringList{u"-ot|3|3|zot"_s});
    // "hot" was once confused with pot, among its three questions.
    QCOMPARE(rowsOf(page->wordsTable()), QStringList{u"hot|1|3|pot"_s});
    // The sentence ending was chosen wrongly twice, among the three sentence questions that
    // offered it, and both question beginnings are listed.
    QCOMPARE(rowsOf(page->sentencesTable()), QStringList{u"hat, said Meg.|2|3|Sam had a big \u00b7 Meg ran to the"_s});
    // Blendwise was right at the first try 2 of 4 times (50%), and Sentences 1 of 3 (33%).
    QCOMPARE(rowsOf(page->storiesTable()), (QStringList{u"49 Meg and the Big Ship|Blendwise|2|4|50%"_s,
                                                        u"49 Meg and the Big Ship|Sentences|1|3|33%"_s}));
    // The chart's bars and the table beside it: a week each, from the
    // first with a question (the summer holiday left out).
    auto *series = qobject_cast<QStackedBarSeries *>(page->chart()->series().value(0));
    QVERIFY(series);
    QCOMPARE(series->count(), 2);
    // Week of 2 March: Ann's dock and Bob's sentence were right, while two hot questions and Ann's
    // sentence followed a mistake. Week of 9 March: one right and Cat's mistake. The loss row of
    // 20 March adds nothing.
    QCOMPARE(barsOf(series), (QStringList{u"Right at the first try: 2 1 0"_s, u"After a mistake: 3 1 0"_s}));
    auto *months = qobject_cast<QCategoryAxis *>(page->chart()->axes(Qt::Horizontal).value(0));
    QVERIFY(months);
    QCOMPARE(months->categoriesLabels(), QStringList{u"Mar"_s});
    QCOMPARE(rowsOf(page->weeksTable()),
             (QStringList{u"2 Mar 2026|5|2|40%|5"_s, u"9 Mar 2026|2|1|50%|1"_s, u"16 Mar 2026|0|0|-|0"_s}));
    // Deleting is off while the whole class is shown.
    QVERIFY(!named<QPushButton>(desk.w(), u"deleteRecords"_s)->isEnabled()); // the class's

    // Ann, from the keyboard; then the last four weeks.
    QComboBox *who = named<QComboBox>(desk.w(), u"hardWho"_s);
    who->setFocus();
    QTest::keyClick(who, Qt::Key_Down);
    QCOMPARE(page->child(), u"Ann"_s);
    QComboBox *period = named<QComboBox>(desk.w(), u"hardPeriod"_s);
    period->setFocus();
    // Up from the school year gives the last four weeks, from 23 February.
    QTest::keyClick(period, Qt::Key_Up);
    QCOMPARE(page->period().from, QDate(2026, 2, 23));
    QVERIFY(
        named<QLabel>(desk.w(), u"hardSummary"_s)->text().startsWith(u"Ann answered 4 questions from 23 February"_s));
    QCOMPARE(rowsOf(page->sentencesTable()), QStringList{u"hat, said Meg.|1|1|Sam had a big"_s});
    QCOMPARE(page->weeksTable()->rowCount(), 3); // from 2 March
    QVERIFY(named<QPushButton>(desk.w(), u"deleteRecords"_s)->isEnabled());
    // Dan has read nothing.
    QTest::keyClick(who, Qt::Key_Down);
    QTest::keyClick(who, Qt::Key_Down);
    QCOMPARE(page->child(), u"Dan"_s);
    // With nothing to show, one row carries the message and the remaining cells are empty.
    QCOMPARE(rowsOf(page->endingsTable()), QStringList{u"No start made a non-word in this period.|||"_s});
    QVERIFY(!named<QPushButton>(desk.w(), u"deleteRecords"_s)->isEnabled());
}

void TestDesk::deletingAChildsRecords()
{
    Desk desk([](ClassFolder &f) { f.progress = fixtureProgress(); });
    QVERIFY(desk.open());
    HardPage *page = showHardPage(desk.w());
    // Index 0 is the whole class, and 1 is Ann.
    named<QComboBox>(desk.w(), u"hardWho"_s)->setCurrentIndex(1);
    QCOMPARE(page->child(), u"Ann"_s);
    // Asked first, with the count; "No" changes nothing.
    QString asked, told;
    answerMessage(asked, QMessageBox::No);
    click(desk.w(), u"deleteRecords"_s);
    QVERIFY2(asked.startsWith(u"Delete all 4 progress records of Ann? They are taken out of "
                              "PROGRESS-2025-2026.CSV for good."_s),
             qPrintable(asked));
    // Answering No leaves the file byte for byte as written.
    QCOMPARE(desk.folder.file(u"PROGRESS-2025-2026.CSV"_s), fixtureProgress());
    whenModal([&](QWidget *w) {
        // Armed inside the question's action before Yes is clicked, so it catches the message that
        // follows the deletion.
        answerMessage(told);
        QTest::mouseClick(qobject_cast<QMessageBox *>(w)->button(QMessageBox::Yes), Qt::LeftButton);
    });
    click(desk.w(), u"deleteRecords"_s);
    QCOMPARE(told, u"4 of Ann's records were deleted."_s);
    QCOMPARE(desk.folder.file(u"PROGRESS-2025-2026.CSV"_s), progressWithoutChild(fixtureProgress(), u"Ann"_s));
    // The line another program wrote naming Ann stays in the file.
    QVERIFY(desk.folder.file(u"PROGRESS-2025-2026.CSV"_s).contains("Certificate printed for Ann\r\n"));
    QCOMPARE(page->child(), u"Ann"_s);
    QCOMPARE(page->figures().questions, 0);
    QVERIFY(!named<QPushButton>(desk.w(), u"deleteRecords"_s)->isEnabled());
    // The log keeps her reading time.
    QCOMPARE(desk.folder.logOnDisk(), desk.folder.logText);

    // A child with nothing left but a line saying that records were lost:
    // that line names them too, and goes.
    Desk lost([](ClassFolder &f) {
        // Eve is not on the class list and has only a loss row, so she is found by her item data.
        f.progress = progressHeader()
                     + progressLossRow(QDateTime(QDate(2026, 3, 9), QTime(9, 0)), u"Eve"_s, BlendwiseProgram, 3);
    });
    QVERIFY(lost.open());
    page = showHardPage(lost.w());
    auto *who = named<QComboBox>(lost.w(), u"hardWho"_s);
    who->setCurrentIndex(who->findData(u"Eve"_s));
    QCOMPARE(page->child(), u"Eve"_s);
    whenModal([&](QWidget *w) {
        answerMessage(told);
        asked = qobject_cast<QMessageBox *>(w)->text();
        QTest::mouseClick(qobject_cast<QMessageBox *>(w)->button(QMessageBox::Yes), Qt::LeftButton);
    });
    click(lost.w(), u"deleteRecords"_s);
    QVERIFY2(asked.startsWith(u"Delete the lines saying that some of Eve's records could not be written? They are "_s),
             qPrintable(asked));
    QCOMPARE(told, u"The lines about Eve's records that could not be written were deleted."_s);
    // Deleting Eve's loss row leaves just the header.
    QCOMPARE(lost.folder.file(u"PROGRESS-2025-2026.CSV"_s), progressHeader());
}

void TestDesk::progressFileIsMadeForThePupils()
{
    Desk desk;
    QVERIFY(!QFile::exists(desk.folder.prog(u"PROGRESS-2025-2026.CSV"_s)));
    QVERIFY(desk.open());
    // Opening with tracking on creates this school year's file holding only the header.
    QCOMPARE(desk.folder.file(u"PROGRESS-2025-2026.CSV"_s), progressHeader());
    // And the next, so records go on from 1 August.
    QCOMPARE(desk.folder.file(u"PROGRESS-2026-2027.CSV"_s), progressHeader());
    QVERIFY(named<QLabel>(desk.w(), u"hardProblems"_s)->text().isEmpty());
    // With tracking off, opening creates neither file and the note says why.
    Desk off([](ClassFolder &f) { f.global.TrackingOn = 0; });
    QVERIFY(off.open());
    QVERIFY(!QFile::exists(off.folder.prog(u"PROGRESS-2025-2026.CSV"_s)));
    QVERIFY(!QFile::exists(off.folder.prog(u"PROGRESS-2026-2027.CSV"_s)));
    QVERIFY(named<QLabel>(off.w(), u"hardProblems"_s)->text().startsWith(u"Tracking is off"_s));
}

// Widgets are built, so a full QApplication is needed.
QTEST_MAIN(TestDesk)
#include "tst_desk.moc"
