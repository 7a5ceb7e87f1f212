/*
 * A command-line tool that loads a folder of sprites and then runs one of three commands. compose
 * turns a story file into pictures in an output folder, scene draws one draw line into a single
 * image file, and sheet saves a contact sheet of the library's sprites. run checks the options,
 * loads the library and only then branches on the command. Mistakes in the command line return 2
 * with the help text, and failures while loading, drawing or writing return 1. main picks the
 * offscreen platform before the application object exists.
 */
#include "composer.h"
#include "contactsheet.h"
#include "spritelibrary.h"

#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTextStream>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace vz::art {
namespace {

QTextStream &err()
{
    // One stream over stderr is kept for the whole run, so every message goes through the same
    // buffer; usage flushes it before the program returns.
    static QTextStream s(stderr);
    return s;
}

int usage(const QCommandLineParser &parser, const QString &why)
{
    // The reason comes first, then the full help text, so the user sees both what went wrong and
    // the accepted forms.
    err() << "vzart: " << why << "\n\n" << parser.helpText();
    err().flush();
    // The exit code 2 is kept for command-line mistakes, apart from 1, which run returns when
    // loading, drawing or writing fails.
    return 2;
}

bool parseSize(const QString &text, QSize *size)
{
    // Only exact "WxH" text with decimal digits matches; "640 x 480" or "640X480" fail at this
    // point.
    static const QRegularExpression re(u"^(\\d+)x(\\d+)$"_s);
    const auto m = re.match(text);
    if (!m.hasMatch())
        return false;
    *size = QSize(m.captured(1).toInt(), m.captured(2).toInt());
    // For example, "640x480" gives 640 by 480 and true, while "0x480" or "5000x10" fail here.
    // Digits too long for an int make toInt return 0, which also fails. The size is written before
    // this test, so callers use it only when the result is true.
    return size->width() > 0 && size->height() > 0 && size->width() <= 4096 && size->height() <= 4096;
}

int run(const QGuiApplication &app)
{

    // Options are checked in order: one command, a known command, --sprites and --out, and then
    // what that command needs.
    QCommandLineParser parser;
    parser.setApplicationDescription(u"Composes story pictures from scene lines.\n\n"
                                     "Commands:\n"
                                     "  compose --sprites DIR --story FILE.txt --out OUTDIR [--title-size 360x270]\n"
                                     "  scene --sprites DIR --draw \"LINE\" --out FILE.png [--size WxH]\n"
                                     "  sheet --sprites DIR --out FILE.png [--only NAME,NAME]"_s);
    parser.addHelpOption();
    parser.addPositionalArgument(u"command"_s, u"compose, scene or sheet"_s);
    const QCommandLineOption spritesOpt(u"sprites"_s, u"Folder of the SVG sprites and poses.txt."_s, u"dir"_s);
    const QCommandLineOption storyOpt(u"story"_s, u"Story file."_s, u"file"_s);
    const QCommandLineOption outOpt(u"out"_s, u"Output folder or file."_s, u"path"_s);
    // The default means the value is never empty, so a missing --title-size still passes
    // parseSize.
    const QCommandLineOption titleOpt(u"title-size"_s, u"Size of the page-1 picture."_s, u"WxH"_s, u"360x270"_s);
    const QCommandLineOption drawOpt(u"draw"_s, u"A draw line."_s, u"line"_s);
    const QCommandLineOption sizeOpt(u"size"_s, u"Size of the scene picture."_s, u"WxH"_s, u"640x480"_s);
    const QCommandLineOption onlyOpt(u"only"_s, u"Comma-separated sprite names for the sheet."_s, u"names"_s);
    parser.addOptions({spritesOpt, storyOpt, outOpt, titleOpt, drawOpt, sizeOpt, onlyOpt});
    // process answers --help and unknown options by itself and ends the program.
    parser.process(app);

    const QStringList args = parser.positionalArguments();
    if (args.size() != 1)
        return usage(parser, u"give one command"_s);
    const QString command = args.first();
    if (command != u"compose"_s && command != u"scene"_s && command != u"sheet"_s)
        return usage(parser, u"unknown command \"%1\""_s.arg(command));
    if (!parser.isSet(spritesOpt) || !parser.isSet(outOpt))
        return usage(parser, u"--sprites and --out are needed"_s);

    SpriteLibrary library;
    QList<Diagnostic> loadErrors;
    // Every load diagnostic is printed before returning 1, so no command runs on a library that
    // failed to load.
    if (!library.load(parser.value(spritesOpt), &loadErrors)) {
        for (const Diagnostic &e : loadErrors)
            err() << e.toString() << '\n';
        return 1;
    }

    if (command == u"compose"_s) {
        QSize titleSize;
        if (!parser.isSet(storyOpt))
            return usage(parser, u"compose needs --story"_s);
        if (!parseSize(parser.value(titleOpt), &titleSize))
            return usage(parser, u"bad --title-size \"%1\""_s.arg(parser.value(titleOpt)));
        const StoryComposeReport report = composeStory(library, parser.value(storyOpt), parser.value(outOpt),
                                                       titleSize);
        for (const Diagnostic &e : report.errors)
            err() << e.toString() << '\n';
        QTextStream(stdout) << report.written.size() << " pictures written to " << parser.value(outOpt) << '\n';
        // The count is printed even when there were errors. The exit code is 1 when any diagnostic
        // was reported, even though some pictures may already be written.
        return report.errors.isEmpty() ? 0 : 1;
    }

    if (command == u"scene"_s) {
        QSize size;
        if (!parser.isSet(drawOpt))
            return usage(parser, u"scene needs --draw"_s);
        if (!parseSize(parser.value(sizeOpt), &size))
            return usage(parser, u"bad --size \"%1\""_s.arg(parser.value(sizeOpt)));
        QStringList errors;
        // Errors are printed even when a picture came back; only a null canvas stops the command.
        const QImage canvas = composeDrawText(library, parser.value(drawOpt), &errors);
        for (const QString &e : errors)
            err() << "draw line: " << e << '\n';
        if (canvas.isNull())
            return 1;
        // The canvas is scaled only when its size differs. IgnoreAspectRatio stretches, so a
        // 640x480 canvas asked for as 640x360 is squashed, not cropped.
        const QImage out = size == canvas.size() ? canvas
                                                 : canvas.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (!out.save(parser.value(outOpt))) {
            err() << "cannot write " << parser.value(outOpt) << '\n';
            return 1;
        }
        return 0;
    }

    // Only the sheet command gets here. "a,,b" gives two names, and an unset --only gives an empty
    // list.
    const QStringList only = parser.value(onlyOpt).split(u',', Qt::SkipEmptyParts);
    // Every name is checked before anything is drawn, so a misspelt name fails with exit 1 and
    // does not quietly yield a sheet without that sprite.
    for (const QString &name : only) {
        if (!library.find(name)) {
            err() << "unknown sprite \"" << name << "\" in --only\n";
            return 1;
        }
    }
    if (!contactSheet(library, only).save(parser.value(outOpt))) {
        err() << "cannot write " << parser.value(outOpt) << '\n';
        return 1;
    }
    return 0;
}

} // namespace
} // namespace vz::art

int main(int argc, char **argv)
{
    // A command-line tool: draw without a display unless told otherwise.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform plugin is chosen when this object is built, so the environment variable has to
    // be set before this line.
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"vzart"_s);
    return vz::art::run(app);
}
