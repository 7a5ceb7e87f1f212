#pragma once

#include "gameform.h"
#include "soundchannel.h"

#include <QMainWindow>
#include <QPointer>

#include <memory>

class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QAction;
class QLabel;

namespace vz {

class Shell;

// The frame window that fills the screen and hosts the game window.
class FrameWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit FrameWindow(Shell &shell);
    ~FrameWindow() override;

    void Form_Load();
    void Form_Activate();
    // The closing work: help and sounds closed, the session's log entry.
    // Runs once, whichever way the program is left.
    void Form_Unload();

    // The game window's second sound channel: MM_Word in Blendwise, MM_Yes
    // in Sentences.
    SoundChannel &MM_No() { return *m_no; }
    SoundChannel &wordChannel() { return *m_word; }

    GameForm *gameForm() const { return m_game; }
    void loadGameForm();
    // Puts another window (the settings editor, or a fresh game window) in
    // the place of the one shown; the old one closes.
    void showChildForm(GameForm *form);
    // The game window's menus replace the frame's while it is shown.
    void showMenusOf(GameForm *form);

    QAction *mnuExit;
    QAction *mnuHelpContents;
    QAction *mnuHelpSearch;
    QAction *mnuHelpAbout;
    QMdiArea *mdiArea() const { return m_mdi; }
    QSize clientPixels() const;

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildMenus();
    void place();
    void maximise();

    Shell &m_shell;
    QMdiArea *m_mdi;
    QLabel *m_picture1;
    std::unique_ptr<SoundChannel> m_no;
    std::unique_ptr<SoundChannel> m_word;
    QList<QMenu *> m_frameMenus;
    QPointer<GameForm> m_game;
    QPointer<QMdiSubWindow> m_gameWindow;
    bool m_loadedBefore = false;
    bool m_closed = false;
};

} // namespace vz
