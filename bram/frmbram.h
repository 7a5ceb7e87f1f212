#pragma once

#include "common.h"
#include "contenttable.h"
#include "controls.h"
#include "gameform.h"
#include "scaling.h"
#include "texts.h"

#include <QStringList>
#include <array>

class QAction;
class QMenu;
class QToolButton;

namespace vz {

// The word-start game: join starts to an ending to make three words, then
// pick the word missing from a sentence of the story.
class frmBram : public GameForm {
    Q_OBJECT

public:
    frmBram(Shell &shell, const WordStartTable &table);

    void Form_Load() override;
    QList<QMenu *> menus() const override;

    void LayoutPage();
    void ShowPage();
    void LoadQuestion();
    void ReadStoryFile();
    void cmdStart_Click();
    void cmdNext_Click();
    void cmdNewBook_Click();
    void mnuFileOpen_Click();
    void mnuSettings_Click();
    void lblstart_Click(int i);
    void lblleft_Click(int i);
    // Opens a story by its data file name, as the chooser returns it.
    void openStory(const QString &fileName);

    int speakingMode() const; // 0 all words, 2 the final word, 4 none
    bool storiesLocked() const;

    // Page and question state.
    int16_t PageNumber = 1;
    int16_t PageCount = 10;
    bool Resizing = false;
    TwipRect QuestionPicture;
    QString CorrectWord;
    std::array<QString, 5> Onsets;
    QString PictureName;
    QString BadStart;
    int16_t WordsMade = 0;
    int16_t QuoteState = 0;
    BlankedSentence Blank;
    StoryPages Pages;

    // Controls.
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
    std::array<ClickLabel *, 4> lblstart;
    std::array<LineControl *, 4> Linejoin;
    QLabel *lblend;
    std::array<ClickLabel *, 4> lblleft;
    std::array<ClickLabel *, 4> lblright;
    std::array<QLabel *, 2> lblsentence;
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

private:
    void buildControls();
    void buildMenus();
    bool tryStartUp();
    void playWord(const QString &word);
    void playClick();
    void pause();
    void showFirstPagePicture();
    void showQuestionPicture();
    void loadDib();
    bool picframeStretches() const;
    void placeTwips(QWidget *w, double left, double top, double width, double height);
    QFont arial(bool bold) const;
    QStringList sentenceCaptions() const;

    const WordStartTable &m_table;
    QMenu *m_file;
    QMenu *m_settings;
    QMenu *m_help;
};

} // namespace vz
