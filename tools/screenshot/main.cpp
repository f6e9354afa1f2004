// Takes a picture of one page of the interface and saves it as a PNG:
//
//   tvm_screenshot --page NAME --out shot.png [--width 1200] [--height H]
//                  [--theme default|dark|light] [--language CODE] [--focus NAME]
//                  [page options]
//
// --list names the pages; --page NAME --help shows that page's options.
// --focus gives the control of that object name (or the one it stands for)
// the keyboard focus as Tab would, its focus ring shown, before the picture.
// Run it under a virtual X server in a fresh home folder (tools/screenshots.sh).

#include "Page.h"
#include "ProjectFonts.h"
#include "Shot.h"

#include "model/Detached.h"
#include "model/GuardedApplication.h"
#include "root/ApplicationStart.h"

#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

const Page *findPage(const QString &name) {
    for (const Page &page : pages())
        if (name == QLatin1String(page.name))
            return &page;
    return nullptr;
}

void listPages(FILE *to) {
    for (const Page &page : pages())
        std::fprintf(to, "%-14s %s\n", page.name, page.about);
}

} // namespace

int main(int argc, char *argv[]) {
    tvmtest::useProjectFonts();
    GuardedApplication app(argc, argv);
    ApplicationStart::nameApplication();
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Saves a picture of one page of the interface. With --page NAME, --help also "
        "shows that page's own options."));
    parser.addHelpOption();
    const QCommandLineOption page(QStringLiteral("page"), QStringLiteral("what to show (--list)"),
                                  QStringLiteral("name"), QStringLiteral("app"));
    const QCommandLineOption list(QStringLiteral("list"), QStringLiteral("name the pages"));
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("PNG file to write"),
                                 QStringLiteral("file"));
    const QCommandLineOption width(QStringLiteral("width"), QStringLiteral("window width"),
                                   QStringLiteral("pixels"), QStringLiteral("1200"));
    const QCommandLineOption height(QStringLiteral("height"),
                                    QStringLiteral("window height (each page has its own)"),
                                    QStringLiteral("pixels"));
    const QCommandLineOption theme(QStringLiteral("theme"),
                                   QStringLiteral("default, dark or light"), QStringLiteral("id"));
    const QCommandLineOption language(QStringLiteral("language"),
                                      QStringLiteral("interface language"), QStringLiteral("code"));
    const QCommandLineOption focus(
        QStringLiteral("focus"), QStringLiteral("give the control of that name the keyboard focus"),
        QStringLiteral("name"));
    parser.addOptions({page, list, out, width, height, theme, language, focus});
    // A first look for the page: its own options are not known yet.
    parser.parse(app.arguments());
    if (parser.isSet(list)) {
        listPages(stdout);
        return 0;
    }
    const Page *chosen = findPage(parser.value(page));
    if (!chosen) {
        std::fprintf(stderr, "no page \"%s\"; the pages are:\n", qPrintable(parser.value(page)));
        listPages(stderr);
        return 2;
    }
    parser.addOptions(chosen->options);
    parser.process(app);
    if (!parser.isSet(out)) {
        std::fprintf(stderr, "--out is required\n");
        return 2;
    }
    ShotOptions options{parser.value(out),   parser.value(width).toInt(), std::nullopt,
                        parser.value(theme), parser.value(language),      parser.value(focus)};
    if (parser.isSet(height))
        options.height = parser.value(height).toInt();
    Shot shot(std::move(options), parser);
    QTimer::singleShot(
        0, &app, [chosen, &shot] { detached(chosen->take(shot), QStringLiteral("screenshot")); });
    // A page that never gets to its picture must not hold a batch of them up.
    QTimer::singleShot(std::chrono::minutes(2), &app, [] {
        std::fprintf(stderr, "no picture after two minutes\n");
        std::fflush(stderr);
        std::_Exit(1);
    });
    return app.exec();
}
