/*
 * Parses the tab-separated story catalogue into rows and a default author line, and answers
 * lookups by normalised stem. builtIn parses the embedded text once and keeps it for the whole
 * run. lookupStory fills a title and two author lines from a row, falling back to the default
 * author line.
 */
#include "catalogue.h"

#include "ansi.h"

#include <QStringList>
#include "catalogue_tsv.h" // generated from catalogue.tsv

namespace vz {

Catalogue Catalogue::parse(const QString &tsv)
{
    Catalogue c;
    const QStringList lines = tsv.split(u'\n');
    for (QString line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList f = line.split(u'\t');
        // A "default" row sets only the default author line, from its third column, and never
        // becomes a story row.
        if (f[0] == u"default") {
            c.m_defaultAuthorLine = f.value(2);
            continue;
        }
        c.m_rows.push_back({f[0], f.value(1), f.value(2), f.value(3)});
    }
    return c;
}

const Catalogue &Catalogue::builtIn()
{
    static const Catalogue catalogue = parse(QString::fromUtf8(kCatalogueTsv));
    return catalogue;
}

QString normaliseStem(const QString &stem)
{
    QString s = trimSpaces(stem.toLower());
    const qsizetype dot = s.indexOf(u'.');
    if (dot >= 0)
        s.truncate(dot);
    return s;
}

const CatalogueRow *Catalogue::find(const QString &stem) const
{
    const QString key = normaliseStem(stem);
    // Rows are searched in file order, so with duplicate stems the first one wins.
    for (const CatalogueRow &row : m_rows)
        if (row.stem == key)
            return &row;
    return nullptr;
}

StoryLookup lookupStory(const QString &stem, const Catalogue &catalogue)
{
    StoryLookup result;
    result.authorLine[0] = catalogue.defaultAuthorLine();
    if (const CatalogueRow *row = catalogue.find(stem)) {
        result.title = row->title;
        result.authorLine[1] = row->illustrator;
        if (!row->authorLine.isEmpty())
            result.authorLine[0] = row->authorLine;
    }
    return result;
}

int storyNumber(const QString &name)
{
    int n = 0;
    for (QChar c : name) {
        // Only ASCII digits count, since every other Unicode digit has a code above '9': "12a"
        // gives 12.
        if (!c.isDigit() || c.unicode() > '9')
            break;
        n = n * 10 + (c.unicode() - '0');
        // Reading stops once the value passes 100000, so "1234567" gives 123456 and the value
        // cannot overflow.
        if (n > 100000)
            break;
    }
    return n;
}

} // namespace vz
