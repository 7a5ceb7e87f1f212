#pragma once

#include "pictureclip.h"
#include "scaling.h"

#include <QList>
#include <QWidget>

class QMenu;
class QToolButton;

namespace vz {

class Shell;

// The base of the game windows: the window the frame loads at its first
// activation. It keeps the frame 4:3, keeps the scale factors current and
// re-lays itself out on every resize.
class GameForm : public QWidget {
    Q_OBJECT

public:
    explicit GameForm(Shell &shell, QWidget *parent = nullptr);

    // Called by the frame right after it created the window.
    virtual void Form_Load();
    // The menus that replace the frame's while this window is shown.
    virtual QList<QMenu *> menus() const { return {}; }

    // Design twips to pixels with the current scale factors.
    // Design twips to pixels of this window, through the scale factors.
    TwipScale scale() const;
    int x(double twips) const;
    int y(double twips) const;
    // Places a control by its design rectangle; fonts grow with the picture factor.
    void placeTwips(QWidget *w, double left, double top, double width, double height);
    void placeTwips(QWidget *w, const TwipRect &r);
    QFont arial(double points, bool bold) const;

    // The margin buttons take the large pictures with their captions (and
    // so their keyboard shortcuts) above a picture factor of 0.74, the
    // small pictures without captions otherwise.
    void setButtonPictures(QToolButton *next, QToolButton *start, QToolButton *book);

    const PictureClip PicClipBig{QStringLiteral(":/shell/buttons-large.svg"), 5};
    const PictureClip PicClipSmall{QStringLiteral(":/shell/buttons-small.svg"), 5};

protected:
    void resizeEvent(QResizeEvent *event) override;
    // Places every control for the current scale; then the page in view is
    // shown again without drawing a new question.
    virtual void relayout() {}

    Shell &m_shell;
};

// A window with nothing in it, for a program whose game window is not built.
class EmptyGameForm : public GameForm {
    Q_OBJECT

public:
    using GameForm::GameForm;
    void Form_Load() override;
};

} // namespace vz
