/*
 * Help viewer with a search box and a list beside the topic text. The list holds either the topic
 * titles or the keys starting with the typed text, and m_searching records which. Choosing a row
 * then shows that topic, or the first topic carrying the chosen key. Typing refills the keys.
 * Return, a change of row, or activating an item all lead to choose.
 */
#include "helpwindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vz {

HelpWindow::HelpWindow(HelpFile file, const QString &programTitle, QWidget *parent)
    : QWidget(parent, Qt::Window), m_file(std::move(file))
{
    setObjectName(u"HelpWindow"_s);
    setWindowTitle(programTitle + u" Help"_s);
    m_search = new QLineEdit(this);
    m_search->setObjectName(u"helpSearch"_s);
    m_search->setPlaceholderText(u"Type the start of a word to look for"_s);
    m_list = new QListWidget(this);
    m_list->setObjectName(u"helpList"_s);
    m_text = new QTextBrowser(this);
    m_text->setObjectName(u"helpText"_s);
    m_text->setOpenLinks(false);

    auto *left = new QVBoxLayout;
    left->addWidget(m_search);
    left->addWidget(m_list);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addWidget(m_text, 2);
    resize(760, 520);

    connect(m_search, &QLineEdit::textEdited, this, [this](const QString &typed) { showPartialKeySearch(typed); });
    connect(m_search, &QLineEdit::returnPressed, this,
            [this] { choose(m_list->currentRow() < 0 ? 0 : m_list->currentRow()); });
    connect(m_list, &QListWidget::currentRowChanged, this, &HelpWindow::choose);
    connect(m_list, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) { choose(m_list->row(item)); });
}

void HelpWindow::fillContents()
{
    m_searching = false;
    // The blocker keeps clear and refill from emitting currentRowChanged, which would call choose
    // on a half-filled list.
    const QSignalBlocker block(m_list);
    m_list->clear();
    for (const HelpTopic &topic : m_file.topics)
        m_list->addItem(topic.title);
}

void HelpWindow::fillKeys(const QString &typed)
{
    m_searching = true;
    const QSignalBlocker block(m_list);
    m_list->clear();
    m_list->addItems(m_file.keysStartingWith(typed));
}

void HelpWindow::showIndex()
{
    m_search->clear();
    fillContents();
    // The contents open on the first topic.
    showTopic(0);
    show();
    raise();
    activateWindow();
}

void HelpWindow::showPartialKeySearch(const QString &typed)
{
    // Setting the text does not emit textEdited, so this cannot loop back through the signal.
    if (m_search->text() != typed)
        m_search->setText(typed);
    fillKeys(typed);
    // After a clear the row is -1, so this unblocked change emits currentRowChanged and shows the
    // first match's topic.
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
    show();
    raise();
    activateWindow();
    m_search->setFocus();
}

void HelpWindow::showTopic(int index)
{
    if (index < 0 || index >= int(m_file.topics.size()))
        return;
    m_text->setHtml(HelpFile::toHtml(m_file.topics[size_t(index)]));
}

void HelpWindow::choose(int row)
{
    if (row < 0 || row >= m_list->count())
        return;
    if (!m_searching) {
        showTopic(row);
        return;
    }
    // A key may belong to several topics; the first in file order is shown.
    const std::vector<int> topics = m_file.topicsWithKey(m_list->item(row)->text());
    if (!topics.empty())
        showTopic(topics.front());
}

} // namespace vz
