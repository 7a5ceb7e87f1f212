/*
 * Converts progress records to and from CSV rows. progressRow and progressLossRow build rows
 * through csvRow, and parseProgressRows cuts a whole file into header, record, loss, blank,
 * damaged and unfinished rows, keeping each row's exact bytes. Parsing checks each record against
 * the same rules that writing follows: items on one line with no list separator, clicks in the
 * program's own notation, and counts that equal the clicks'. progressWithoutChild uses the parser
 * to drop one child's rows, leaving every other byte as read.
 */
#include "progressfile.h"

#include "csv.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>

namespace vz {
namespace {

const QString ListSeparator = QStringLiteral(" | ");
const QString NotAWordMark = QStringLiteral(" (not a word)");
const QString WrongMark = QStringLiteral(" (wrong)");
const QString ChosePrefix = QStringLiteral("chose ");
const QString WhenFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
// A row with any other field count parses as Damaged.
constexpr int Columns = 12;

const QStringList &headerFields()
{
    // Written as the first row and matched field for field when parsing, so a changed header reads
    // as Damaged.
    static const QStringList fields{
        QStringLiteral("When"),       QStringLiteral("Child"),         QStringLiteral("Program"),
        QStringLiteral("Story"),      QStringLiteral("Page"),          QStringLiteral("Question"),
        QStringLiteral("Answer"),     QStringLiteral("Offered"),       QStringLiteral("Clicks"),
        QStringLiteral("Bad starts"), QStringLiteral("Wrong choices"), QStringLiteral("Seconds")};
    return fields;
}

// An item of a list: one line, and never the list's separator.
QString item(const QString &text)
{
    // simplified joins lines and collapses runs of whitespace, and '|' becomes '/', so an item can
    // never contain " | " and split gives back the same items.
    QString s = text.simplified();
    s.replace(u'|', u'/');
    return s;
}

QString joined(const QStringList &items)
{
    QStringList out;
    for (const QString &i : items)
        out << item(i);
    return out.join(ListSeparator);
}

QStringList split(const QString &field)
{
    // An empty field gives no items rather than one empty item.
    return field.isEmpty() ? QStringList() : field.split(ListSeparator);
}

QString clickText(const QString &program, const ProgressClick &click)
{
    const QString text = item(click.text);
    const bool blendwise = program == BlendwiseProgram;
    switch (click.kind) {
    case ProgressClick::Kind::Word: return text;
    case ProgressClick::Kind::NotAWord: return text + NotAWordMark;
    case ProgressClick::Kind::WrongChoice: return (blendwise ? ChosePrefix + text : text) + WrongMark;
    case ProgressClick::Kind::Chosen: return blendwise ? ChosePrefix + text : text;
    }
    return text;
}

// In Blendwise, "chose dip (wrong)" is WrongChoice, "chose ship" is Chosen, "zzip (not a word)" is
// NotAWord and a plain "ship" is Word. In Sentences every click is Chosen unless it ends in "
// (wrong)". Text left empty once its marks are taken off is no click.
std::optional<ProgressClick> parseClick(const QString &program, QString text)
{
    ProgressClick click;
    if (program == BlendwiseProgram) {
        if (text.startsWith(ChosePrefix)) {
            text = text.mid(ChosePrefix.size());
            click.kind = ProgressClick::Kind::Chosen;
            if (text.endsWith(WrongMark)) {
                text.chop(WrongMark.size());
                click.kind = ProgressClick::Kind::WrongChoice;
            }
        } else if (text.endsWith(NotAWordMark)) {
            text.chop(NotAWordMark.size());
            click.kind = ProgressClick::Kind::NotAWord;
        }
    } else {
        click.kind = ProgressClick::Kind::Chosen;
        if (text.endsWith(WrongMark)) {
            text.chop(WrongMark.size());
            click.kind = ProgressClick::Kind::WrongChoice;
        }
    }
    if (text.isEmpty())
        return std::nullopt;
    click.text = text;
    return click;
}

std::optional<int> number(const QString &field, int most)
{
    bool ok = false;
    const int n = field.toInt(&ok);
    // The round trip through QString::number rejects any spelling but the plain one: "007", "+7"
    // and " 7" all fail.
    if (!ok || n < 0 || n > most || field != QString::number(n))
        return std::nullopt;
    return n;
}

std::optional<QDateTime> whenOf(const QString &field)
{
    const QDateTime when = QDateTime::fromString(field, WhenFormat);
    return when.isValid() ? std::optional(when) : std::nullopt;
}

bool isProgram(const QString &name)
{
    return name == BlendwiseProgram || name == SentencesProgram;
}

// A record row's fields as a record, or nothing when they do not make one:
// the figures must be the clicks' own, and the last click the answer.
std::optional<ProgressRecord> recordOf(const QStringList &f)
{
    ProgressRecord r;
    const std::optional<QDateTime> when = whenOf(f[0]);
    const std::optional<int> page = number(f[4], 999);
    const std::optional<int> wrong = number(f[10], 100000);
    const std::optional<int> seconds = number(f[11], 86400);
    if (!when || !page || *page == 0 || !wrong || !seconds || f[1].isEmpty() || !isProgram(f[2]) || f[3].isEmpty()
        || f[5].isEmpty() || f[6].isEmpty())
        return std::nullopt;
    r.when = *when;
    r.child = f[1];
    r.program = f[2];
    r.story = f[3];
    r.page = *page;
    r.question = f[5];
    r.answer = f[6];
    r.offered = split(f[7]);
    r.seconds = *seconds;
    for (const QString &text : split(f[8])) {
        const std::optional<ProgressClick> click = parseClick(r.program, text);
        if (!click)
            return std::nullopt;
        r.clicks.push_back(*click);
    }
    const bool blendwise = r.program == BlendwiseProgram;
    // Sentences has no bad starts, so its column must be empty, and it counts as 0.
    const std::optional<int> bad = blendwise ? number(f[9], 100000) : std::optional(0);
    // For the clicks "ship | zzip (not a word) | chose dip (wrong) | chose ship", Bad starts must
    // read 1 and Wrong choices must read 1.
    if (!bad || (!blendwise && !f[9].isEmpty()) || *bad != r.badStarts() || *wrong != r.wrongChoices())
        return std::nullopt;
    // One answer, the last click, and the record's own.
    if (r.clicks.empty() || r.count(ProgressClick::Kind::Chosen) != 1
        || r.clicks.back().kind != ProgressClick::Kind::Chosen || r.clicks.back().text != item(r.answer))
        return std::nullopt;
    return r;
}

} // namespace

int ProgressRecord::count(ProgressClick::Kind kind) const
{
    return int(std::count_if(clicks.begin(), clicks.end(), [kind](const ProgressClick &c) { return c.kind == kind; }));
}

QString progressFileName(const QDate &day)
{
    // August starts a school year: 2026-08-01 gives first 2026 and so PROGRESS-2026-2027.CSV, and
    // 2027-07-31 still gives 2026.
    const int first = day.month() >= 8 ? day.year() : day.year() - 1;
    return QStringLiteral("PROGRESS-%1-%2.CSV").arg(first).arg(first + 1);
}

QStringList progressFilesToMake(const QDate &today)
{
    return {progressFileName(today), progressFileName(today.addYears(1))};
}

std::optional<int> progressFileYear(const QString &fileName)
{
    static const QRegularExpression name(QStringLiteral("^PROGRESS-(\\d{4})-(\\d{4})\\.CSV$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = name.match(fileName);
    // The name matches in any case, and the second year must follow the first:
    // "PROGRESS-2026-2028.CSV" gives nothing.
    if (!m.hasMatch() || m.captured(2).toInt() != m.captured(1).toInt() + 1)
        return std::nullopt;
    return m.captured(1).toInt();
}

QByteArray progressHeader()
{
    return csvRow(headerFields());
}

QByteArray progressRow(const ProgressRecord &r)
{
    QStringList clicks;
    for (const ProgressClick &c : r.clicks)
        clicks << clickText(r.program, c);
    const bool blendwise = r.program == BlendwiseProgram;
    // The question, answer and offered items go through item and the child through simplified;
    // Sentences leaves Bad starts empty, as recordOf requires.
    return csvRow({r.when.toString(WhenFormat), r.child.simplified(), r.program, r.story, QString::number(r.page),
                   item(r.question), item(r.answer), joined(r.offered), clicks.join(ListSeparator),
                   blendwise ? QString::number(r.badStarts()) : QString(), QString::number(r.wrongChoices()),
                   QString::number(r.seconds)});
}

QByteArray progressLossRow(const QDateTime &when, const QString &child, const QString &program, int lost)
{
    // Starts as twelve empty fields and fills only time, child, program and Question, leaving
    // Story and Page empty as the parser's loss test needs.
    QStringList fields(Columns);
    fields[0] = when.toString(WhenFormat);
    fields[1] = child.simplified();
    fields[2] = program;
    fields[5] = QStringLiteral("records not written: %1").arg(lost);
    return csvRow(fields);
}

std::vector<ProgressRow> parseProgressRows(QByteArrayView bytes)
{
    static const QRegularExpression loss(QStringLiteral("^records not written: (\\d{1,9})$"));
    std::vector<ProgressRow> rows;
    qsizetype at = 0;
    while (at < bytes.size()) {
        ProgressRow row;
        const qsizetype end = csvRowEnd(bytes, at);
        // A row's bytes run to the offset csvRowEnd returns, line end included, or to the end of
        // the input when it returns a negative value; advancing at by their size keeps the rows
        // end to end.
        row.bytes = bytes.sliced(at, (end < 0 ? bytes.size() : end) - at).toByteArray();
        at += row.bytes.size();
        if (end < 0) {
            row.kind = ProgressRow::Kind::Unfinished;
            rows.push_back(std::move(row));
            break;
        }
        // The last byte is the line end, and a '\r' before it is dropped too, so LF and CRLF files
        // read alike.
        QByteArrayView line = QByteArrayView(row.bytes).chopped(1);
        if (line.endsWith('\r'))
            line.chop(1);
        // A spreadsheet that saved the file may have put a byte order mark first.
        if (rows.empty() && line.startsWith("\xEF\xBB\xBF"))
            line = line.sliced(3);
        // A fresh stateless decoder is used for each row: invalid UTF-8 leaves fields empty and
        // the row Damaged without affecting the rows after it.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = utf8(line);
        std::optional<QStringList> fields;
        if (!utf8.hasError())
            fields = parseCsvRow(text);
        if (fields)
            for (QString &f : *fields)
                f = csvText(f);
        // Blank is judged on the raw line before the field count is checked, so an empty line is
        // never Damaged.
        if (line.isEmpty()) {
            row.kind = ProgressRow::Kind::Blank;
        } else if (!fields || fields->size() != Columns) {
            row.kind = ProgressRow::Kind::Damaged;
        } else if (*fields == headerFields()) {
            row.kind = ProgressRow::Kind::Header;
        } else if (const QRegularExpressionMatch m = loss.match((*fields)[5]);
                   m.hasMatch() && (*fields)[3].isEmpty() && (*fields)[4].isEmpty()) {
            // A row matched here never reaches recordOf: with a bad time, an empty child, an
            // unknown program or a count of 0 it stays Damaged.
            const std::optional<QDateTime> when = whenOf((*fields)[0]);
            const int lost = m.captured(1).toInt();
            if (when && !(*fields)[1].isEmpty() && isProgram((*fields)[2]) && lost > 0) {
                row.kind = ProgressRow::Kind::Loss;
                row.record.when = *when;
                row.record.child = (*fields)[1];
                row.record.program = (*fields)[2];
                row.lost = lost;
            }
        } else if (std::optional<ProgressRecord> record = recordOf(*fields)) {
            row.kind = ProgressRow::Kind::Record;
            row.record = std::move(*record);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

QByteArray progressWithoutChild(QByteArrayView bytes, const QString &child, int *removed)
{
    QByteArray kept;
    kept.reserve(bytes.size());
    int n = 0;
    for (const ProgressRow &row : parseProgressRows(bytes)) {
        // Only Record and Loss rows carry a child, and its name must match exactly as parsed;
        // header, blank, damaged and unfinished bytes are always kept.
        const bool theirs = (row.kind == ProgressRow::Kind::Record || row.kind == ProgressRow::Kind::Loss)
                            && row.record.child == child;
        if (!theirs)
            kept += row.bytes;
        else if (row.kind == ProgressRow::Kind::Record)
            ++n;
    }
    // removed counts records only; the child's loss rows are dropped without being counted.
    if (removed)
        *removed = n;
    return kept;
}

} // namespace vz
