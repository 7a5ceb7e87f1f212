#pragma once

#include "questiontables.h"
#include "storyform.h"
#include "wordstartround.h"

#include <array>

namespace vz {

// The word-start game's window: it shows the page's WordStartRound, which
// holds the rules (join starts to an ending to make three words, then pick
// the word missing from a sentence of the story), and answers its clicks.
class frmBram : public StoryForm {
    Q_OBJECT

public:
    frmBram(Shell &shell, const WordStartTable &table);

    void LayoutPage() override;
    void ShowPage() override;
    void LoadQuestion();
    void lblstart_Click(int i);
    void lblleft_Click(int i);

    int speakingMode() const; // 0 all words, 2 the final word, 4 none

    WordStartRound Round;

    std::array<ClickLabel *, 4> lblstart;
    std::array<LineControl *, 4> Linejoin;
    QLabel *lblend;
    std::array<ClickLabel *, 4> lblleft;
    std::array<ClickLabel *, 4> lblright;
    std::array<QLabel *, 2> lblsentence;

protected:
    bool prepareSounds() override;
    void hideQuestion() override;

private:
    void playWord(const QString &word);
    void playClick();
    void showQuestionPicture();

    const WordStartTable &m_table;
};

} // namespace vz
