#pragma once

#include "commonmodule.h"
#include "controls.h"
#include "gameform.h"
#include "scaling.h"
#include "soundchannel.h"

#include <QImage>
#include <QStringList>

class QAction;
class QMenu;
class QToolButton;

namespace vz {

// What the two games share: the story's pages, the margin buttons, the
// title and end pages, opening a story and finding the data at start-up.
// Each game adds its question page.
class StoryForm : public GameForm {
    Q_OBJECT

public:
    explicit StoryForm(Shell &shell);

    // Window load: the start-up story, asking for the data until it is there.
    void Form_Load() override;
    QList<QMenu *> menus() const override;

    virtual void LayoutPage() = 0;
    virtual void ShowPage() = 0;

    bool ReadStoryFile(); // false after a fatal error
    void cmdStart_Click();
    void cmdNext_Click();
    void cmdNewBook_Click();
    void mnuFileOpen_Click();
    void mnuSettings_Click();
    // Opens a story by its data file name, as the chooser returns it.
    void openStory(const QString &fileName);

    // This program's slot of the user settings.
    const ProgramSlot &slot() const;
    bool storiesLocked() const;

    int16_t PageNumber = 1;
    int16_t PageCount = 10;
    bool Resizing = false;
    TwipRect QuestionPicture;
    StoryPages Pages;

    QToolButton *cmdStart;
    QToolButton *cmdNext;
    QToolButton *cmdNewBook;
    FilledShape *shpmargin;
    LineControl *linmargin;
    LineControl *Line1;
    FilledShape *Shape1;
    QLabel *lblinstr;
    QLabel *lblCredits;
    QLabel *lblTitle;
    QLabel *Picframe;
    QLabel *DIBholder;
    QStringList filebox; // the story data files of the data folder, by name

    QAction *mnuFileOpen;
    QAction *mnuExit;
    QAction *mnuSettings;
    QAction *mnuHelpContents;
    QAction *mnuHelpSearch;
    QAction *mnuHelpAbout;

protected:
    void relayout() override;
    // Prepares the sound channels at load; false when a step failed.
    virtual bool prepareSounds() = 0;
    // What a page turn hides before the next page is shown.
    virtual void hideQuestion() = 0;

    // The title and end pages: the story's first-page picture.
    bool showFirstPagePicture(); // false after a fatal error
    // The title page's lines and buttons; credits is where the program's
    // name stands.
    void showTitlePage(const TwipRect &credits);
    // The end page's line and buttons.
    void showEndPage();
    // A question's picture from the story's folder, asking for it while it
    // is missing; a null image when the file is there but cannot be read.
    QImage loadStoryPicture(const QString &name);
    bool picframeStretches() const;
    // Waits a second, holding input, or until the clock passes guard.
    void pause(float seconds, float guard);
    // Opens a sound on a channel (a missing file leaves it silent).
    static void openSound(SoundChannel &channel, const QString &file);
    void raiseMargin();
    // A question page is shown: the time it takes starts.
    void questionShown();
    // The question was answered: with tracking on, its record (the page's
    // fields filled in here) is queued for the progress file.
    void questionAnswered(ProgressRecord record);
    // After a page is shown: writes what the questions answered left queued.
    void writeProgressWhenShown();
    // The picture in its last place, the margin with its buttons, and the
    // band that starts at bandTop (the question's frame).
    void layOutFrame(int bandTop);

private:
    bool tryStartUp();
    bool loadDib();

    QMenu *m_file;
    QMenu *m_settings;
    QMenu *m_help;
    QString m_storyPicturePath;
    QImage m_storyPicture;
    QPixmap m_storyPictureShown; // scaled to its place
    float m_questionShownAt = 0;
};

} // namespace vz
