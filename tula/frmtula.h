#pragma once

#include "sentencequestion.h"
#include "storyform.h"

#include <QHash>

#include <array>

namespace vz {

// The sentence game: read the start of a sentence from the story and click
// the ending that belongs to it.
class frmTula : public StoryForm {
    Q_OBJECT

public:
    frmTula(Shell &shell, const SentenceTable &table, SentenceMemory &memory);

    void LayoutPage() override { LayoutSentencePage(); }
    void ShowPage() override;
    void LayoutSentencePage();
    void Label_Click(int index);

    // The smallest ending font the fit goes down to, in points.
    static constexpr int MinFitSize = 10;

    SentenceQuestion Question;
    int FitSize = 24;

    std::array<ClickLabel *, 4> Label;
    QLabel *lblq;

protected:
    bool prepareSounds() override;
    void hideQuestion() override;

private:
    void placeEnding(int i);
    int quoteWidth() const;
    int measuredWidth(const QString &text);
    void PlayNoAgain();
    void showQuestionPicture();

    const SentenceTable &m_table;
    SentenceMemory &m_memory;
    QFont m_measureFont;          // the window's face at the ending size
    QHash<QString, int> m_widths; // text widths measured, by font and text
};

} // namespace vz
