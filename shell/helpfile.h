#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace vz {

// The help file, a text of ours:
//   topic: <title>
//   keys: <key>, <key>, ...
//   <paragraphs; a line starting with "- " is a point of a list>
// Lines starting with # are comments.
struct HelpTopic {
    QString title;
    QStringList keys;
    QString body; // the paragraphs as written
};

struct HelpFile {
    std::vector<HelpTopic> topics;

    static std::optional<HelpFile> parse(const QString &text);
    // Keys that start with the typed text, without regard to case, sorted.
    QStringList keysStartingWith(const QString &partial) const;
    // The topics that carry a key, in file order.
    std::vector<int> topicsWithKey(const QString &key) const;
    static QString toHtml(const HelpTopic &topic);
};

} // namespace vz
