#pragma once

#include <QString>
#include <array>
#include <vector>

namespace vz {

struct CatalogueRow {
    QString stem;        // lower case
    QString title;       // "49 Meg and the Big Ship"
    QString illustrator; // may be empty
    QString authorLine;  // empty: the default author line
};

// The story catalogue built into the programs: 64 stories, then the eight
// cumulative word lists.
class Catalogue {
public:
    static const Catalogue &builtIn();
    static Catalogue parse(const QString &tsv);

    const std::vector<CatalogueRow> &rows() const { return m_rows; }
    const QString &defaultAuthorLine() const { return m_defaultAuthorLine; }
    const CatalogueRow *find(const QString &stem) const; // normalises first

private:
    std::vector<CatalogueRow> m_rows;
    QString m_defaultAuthorLine;
};

// Lower case, trimmed, and cut at the first ".".
QString normaliseStem(const QString &stem);

struct StoryLookup {
    QString title;                     // empty when the stem is unknown
    std::array<QString, 2> authorLine; // [0] author line, [1] illustrator
};
StoryLookup lookupStory(const QString &stem, const Catalogue &catalogue = Catalogue::builtIn());

// The story number of a stem or file name (its leading digits), 0 if none.
int storyNumber(const QString &name);

} // namespace vz
