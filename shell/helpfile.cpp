/*
 * Reads the help text into topics and serves the help window. It finds keys by prefix and topics
 * by exact key, and turns a topic's body into HTML. Parsing goes line by line, and text always
 * goes to the last topic pushed.
 */
#include "helpfile.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vz {

std::optional<HelpFile> HelpFile::parse(const QString &text)
{
    HelpFile file;
    const QStringList lines = text.split(u'\n');
    for (QString line : lines) {
        // Files with CRLF line ends lose the carriage return, so prefixes and body lines match.
        if (line.endsWith(u'\r'))
            line.chop(1);
        // Comment lines are dropped anywhere, inside a topic body too.
        if (line.startsWith(u'#'))
            continue;
        if (line.startsWith(u"topic:"_s)) {
            file.topics.push_back({line.mid(6).trimmed(), {}, {}});
            continue;
        }
        if (file.topics.empty()) {
            // Blank lines before the first topic are allowed. Any other text there rejects the
            // whole file.
            if (!line.trimmed().isEmpty())
                return std::nullopt; // text before the first topic: not a help file
            continue;
        }
        HelpTopic &topic = file.topics.back();
        // A keys line counts only before any body text; after that it is body. Several such lines
        // add up, and empty pieces of "a,,b" are skipped.
        if (line.startsWith(u"keys:"_s) && topic.body.isEmpty()) {
            for (const QString &key : line.mid(5).split(u',', Qt::SkipEmptyParts))
                topic.keys << key.trimmed();
            continue;
        }
        topic.body += line + u'\n';
    }
    // Text with no topic line at all, such as an empty file, is rejected.
    if (file.topics.empty())
        return std::nullopt;
    for (HelpTopic &topic : file.topics) {
        topic.body = topic.body.trimmed();
        // The title is always a key too, unless some key already matches it in any case.
        if (!topic.keys.contains(topic.title, Qt::CaseInsensitive))
            topic.keys.prepend(topic.title);
    }
    return file;
}

QStringList HelpFile::keysStartingWith(const QString &partial) const
{
    QStringList keys;
    const QString typed = partial.trimmed();
    for (const HelpTopic &topic : topics)
        for (const QString &key : topic.keys)
            if (key.startsWith(typed, Qt::CaseInsensitive) && !keys.contains(key, Qt::CaseInsensitive))
                keys << key;
    std::sort(keys.begin(), keys.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return keys;
}

std::vector<int> HelpFile::topicsWithKey(const QString &key) const
{
    std::vector<int> found;
    for (int i = 0; i < int(topics.size()); ++i)
        if (topics[size_t(i)].keys.contains(key, Qt::CaseInsensitive))
            found.push_back(i);
    return found;
}

QString HelpFile::toHtml(const HelpTopic &topic)
{
    QString html = u"<h2>"_s + topic.title.toHtmlEscaped() + u"</h2>"_s;
    bool inList = false;
    QString paragraph;
    const auto flush = [&] {
        if (!paragraph.isEmpty())
            html += u"<p>"_s + paragraph.toHtmlEscaped() + u"</p>"_s;
        paragraph.clear();
    };
    // Lines join with spaces into a paragraph, and a blank line ends it. A "- " line opens a list
    // if none is open, and any other line closes it. For example, "a\nb\n\n- x\n- y\nc" gives <p>a
    // b</p><ul><li>x</li><li>y</li></ul><p>c</p>.
    for (const QString &line : topic.body.split(u'\n')) {
        if (line.startsWith(u"- "_s)) {
            flush();
            if (!inList)
                html += u"<ul>"_s;
            inList = true;
            html += u"<li>"_s + line.mid(2).toHtmlEscaped() + u"</li>"_s;
            continue;
        }
        if (inList) {
            html += u"</ul>"_s;
            inList = false;
        }
        if (line.trimmed().isEmpty())
            flush();
        else
            paragraph += (paragraph.isEmpty() ? QString() : u" "_s) + line.trimmed();
    }
    // The body's last paragraph and any open list are closed here.
    flush();
    if (inList)
        html += u"</ul>"_s;
    return html;
}

} // namespace vz
