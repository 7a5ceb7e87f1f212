/*
 * Parses two tab-separated question tables into lists that are searched by lower-cased stem. Both
 * parsers read their lines through forEachRow and carry on past a bad line, adding to the table an
 * error with the file name and line number. The word-start table holds page lines under story
 * lines. The sentence table holds up to four groups of at most four sentences under each story.
 */
#include "questiontables.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace vz {
namespace {

// Calls f(line number, fields) for each line that is not blank or a comment.
template <class F>
void forEachRow(const QString &tsv, F f)
{
    // Line numbers count every line from 1, blanks and comments included, so errors point at the
    // file's own lines.
    const QStringList lines = tsv.split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.trimmed().isEmpty() || line.startsWith(u'#'))
            continue;
        // split always gives at least one field, so f[0] exists for each call.
        f(i + 1, line.split(u'\t'));
    }
}

} // namespace

const WordStartRecord *WordStartEntry::record(int page) const
{
    // The record of page 2 is records[0]; page 1 and pages past the last record give nullptr.
    const int i = page - 2;
    return i >= 0 && i < int(records.size()) ? &records[size_t(i)] : nullptr;
}

const WordStartEntry *WordStartTable::find(const QString &stem) const
{
    // Only the search key is lowered; entries are compared as the file spelt them.
    const QString key = stem.toLower();
    for (const WordStartEntry &e : entries)
        if (e.stem == key)
            return &e;
    return nullptr;
}

WordStartTable parseWordStartTable(const QString &tsv, const QString &fileName)
{
    WordStartTable table;
    table.fileName = fileName;
    forEachRow(tsv, [&](int line, const QStringList &f) {
        const auto error = [&](const QString &message) { table.errors.append({fileName, line, message}); };
        if (f[0] == u"story") {
            bool ok = false;
            // value(2) is empty for a short line, so the count check fails instead of reading past
            // the end.
            const int k = f.value(2).toInt(&ok);
            if (f.size() != 3 || !ok)
                return error(u"a story line is: story, stem, page count"_s);
            table.entries.push_back({f[1], k, {}, line});
            return;
        }
        if (f[0] != u"page")
            return error(u"unknown line kind '%1'"_s.arg(f[0]));
        if (table.entries.empty())
            return error(u"a page before any story"_s);
        if (f.size() != 11)
            return error(u"a page line has 11 fields, not %1"_s.arg(f.size()));
        WordStartEntry &entry = table.entries.back();
        WordStartRecord r;
        bool ok = false;
        r.page = f[1].toInt(&ok);
        // Pages must run 2, 3, 4 and so on. A rejected page line leaves the count unchanged, so
        // the next page must repeat its number.
        if (!ok || r.page != int(entry.records.size()) + 2)
            return error(u"page %1 out of order"_s.arg(f[1]));
        r.word = f[2];
        for (int i = 0; i < 5; ++i)
            r.starts[size_t(i)] = f[3 + i];
        r.picture = f[8];
        r.part1 = f[9];
        r.part2 = f[10];
        r.line = line;
        entry.records.push_back(r);
    });
    // A story with page count 7 needs five page lines, and the error is reported on the story's
    // own line.
    for (const WordStartEntry &e : table.entries)
        if (int(e.records.size()) != e.pageCount - 2)
            table.errors.append(
                {fileName, e.line,
                 u"%1 has %2 question pages, not %3"_s.arg(e.stem).arg(e.records.size()).arg(e.pageCount - 2)});
    return table;
}

const SentenceBlock *SentenceTable::find(const QString &stem) const
{
    const QString key = stem.toLower();
    for (const SentenceBlock &b : blocks)
        if (b.stem == key)
            return &b;
    return nullptr;
}

SentenceTable parseSentenceTable(const QString &tsv, const QString &fileName)
{
    SentenceTable table;
    table.fileName = fileName;
    int group = 0;
    forEachRow(tsv, [&](int line, const QStringList &f) {
        const auto error = [&](const QString &message) { table.errors.append({fileName, line, message}); };
        if (f[0] == u"story") {
            if (f.size() != 2)
                return error(u"a story line is: story, stem"_s);
            table.blocks.push_back({f[1], {}});
            group = 0;
            return;
        }
        if (table.blocks.empty())
            return error(u"a line before any story"_s);
        if (f[0] == u"group") {
            // A non-numeric group reads as 0 and fails; groups must run 1 to 4 with none skipped.
            if (f.size() != 2 || f[1].toInt() != group + 1 || group >= 4)
                return error(u"groups go 1, 2, 3, 4"_s);
            group = f[1].toInt();
            return;
        }
        if (f[0] != u"sentence")
            return error(u"unknown line kind '%1'"_s.arg(f[0]));
        if (group == 0)
            return error(u"a sentence before any group"_s);
        if (f.size() != 4)
            return error(u"a sentence line is: sentence, start, end, picture"_s);
        std::vector<SentenceRow> &rows = table.blocks.back().slots[size_t(SentenceBlock::slotOfGroup(group))];
        // Checked before the push, so the fifth and any later sentence of a group is refused.
        if (rows.size() >= 4)
            return error(u"a group holds at most four sentences"_s);
        rows.push_back({f[1], f[2], f[3], line});
    });
    return table;
}

} // namespace vz
