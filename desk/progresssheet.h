#pragma once

#include "progressreport.h"
#include "readingtime.h"

#include <QDate>
#include <QRectF>
#include <QString>
#include <QStringList>

class QPainter;
class QPagedPaintDevice;

namespace vz {

// Progress sheets: a child's (their minutes, programs, weeks and sessions)
// or the class's (a row for each child and the class's weeks) on one page,
// followed, when the progress files hold records of the period, by a page
// of what the child or the class found hard. The same drawing goes to a
// PDF file and to a printer.
struct SheetRequest {
    ReadingReport report;
    QStringList children; // a page for each; none: the class sheet
    QString className;    // shown under the title; may be empty
    QDate printedOn;
    ProgressBook progress;
};

// Draws one sheet on a page of the given size in device units.
void paintChildSheet(QPainter &painter, const QRectF &page, const SheetRequest &request, const ChildReading &child);
void paintClassSheet(QPainter &painter, const QRectF &page, const SheetRequest &request);
// What a child (or the class: figures.child empty) found hard.
void paintHardSheet(QPainter &painter, const QRectF &page, const SheetRequest &request, const HardFigures &figures);

// Draws every page of the request on a device already set up (a PDF writer
// or a printer). False when a child asked for is not in the report.
bool paintSheets(QPagedPaintDevice &device, const SheetRequest &request, QString *problem = nullptr);

// Writes the sheets as an A4 PDF file. Needs a QGuiApplication.
bool writeSheetsPdf(const QString &fileName, const SheetRequest &request, QString *problem = nullptr);

} // namespace vz
