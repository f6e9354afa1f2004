/*
 * Takes a page from its window to the saved file. Widget pages get a window from showWindow, while
 * the application page starts the real program with startApplication and can then sign accounts
 * up. Either way the run ends in finish, which grabs the window, writes the file and exits with a
 * status. The waits in between go through settle, which hands control back to the event loop so
 * that queued work can run.
 */
#include "Shot.h"

#include "controls/AppMenu.h"
#include "ffi/CoreLib.h"
#include "icons/AppTheme.h"
#include "l10n/AppLocalizationsScope.h"
#include "model/AppModel.h"
#include "model/build/PackageData.h"
#include "model/preferences/GlobalPreferences.h"
#include "model/preferences/LanguagePreference.h"
#include "navigation/AppContext.h"
#include "root/ApplicationStart.h"
#include "root/TolvenMarrisca.h"

#include <QApplication>
#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>
#include <cstdlib>

Shot::Shot(ShotOptions options, const QCommandLineParser &parser)
    : _options(std::move(options)), _parser(parser) {}

Shot::~Shot() = default;

QString Shot::theme() const {
    return _options.theme.isEmpty() ? QStringLiteral("default") : _options.theme;
}

QString Shot::language() const {
    return _options.language.isEmpty() ? QStringLiteral("en") : _options.language;
}

void Shot::applyGivenTheme() const {
    if (!_options.theme.isEmpty())
        AppTheme::apply(_options.theme, _options.theme == QLatin1String("dark"));
}

QWidget *Shot::showWindow(const std::function<QWidget *(QWidget *)> &build, int pageHeight) {
    // The started application has named the package already.
    if (!PackageData::instance().isInitialized())
        PackageData::instance().initialize();
    AppTheme::apply(theme(), theme() == QLatin1String("dark"));
    // The Shot owns this window and callers only borrow the pointer; a second call would destroy
    // the first window.
    _window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(_window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new AppLocalizationsScope(language(), build));
    const int shown = height(pageHeight);
    QWidget *window = _window.get();
    // With a height of 0 the real one is not known yet, so a window 1200 wide opens at 1200 by 400
    // and is measured below.
    window->resize(_options.width, shown > 0 ? shown : 400);
    window->show();
    if (shown <= 0) {
        // heightForWidth gives -1 when the layout's height does not depend on its width; the size
        // hint is used then.
        const int fitted = window->heightForWidth(_options.width);
        window->resize(_options.width, fitted > 0 ? fitted : window->sizeHint().height());
    }
    return window;
}

QCoro::Task<void> Shot::loadCoreLibrary() {
    QFuture<void> loaded = CoreLib::init();
    try {
        co_await loaded;
        // Rethrows an exception stored in the future, so a failed load reaches the catch and the
        // page carries on.
        loaded.waitForFinished();
    } catch (const std::exception &e) {
        qWarning("The core library did not start: %s", e.what());
    }
}

QCoro::Task<void> Shot::finishFitted(QWidget *window, int wait) {
    co_await settle(wait);
    // A height given with --height is kept, even if content that arrived late no longer fits it.
    if (!_options.height) {
        window->resize(window->width(), window->sizeHint().height());
        co_await settle(200);
    }
    finish(window);
}

QCoro::Task<TolvenMarrisca *> Shot::startApplication(DeviceAuth *device) {
    _start = std::make_unique<ApplicationStart>();
    _start->setDeviceAuth(device);
    bool shown = false;
    // Connected before begin, so that a signal sent during begin is not missed.
    QObject::connect(_start.get(), &ApplicationStart::shown, _start.get(),
                     [&shown] { shown = true; });
    _start->begin({});
    // This loop has no limit of its own; the two-minute timer in main ends a run whose window
    // never shows.
    while (!shown)
        co_await settle(50);
    co_await settle();
    if (!_options.language.isEmpty())
        AppContext::model().globalPreferences().language().setLanguagePreference(_options.language);
    co_return _start->window();
}

QCoro::Task<User *> Shot::signUp(const QString &name) {
    const SignInResponse response = co_await AppContext::model().signUp(
        name, QStringLiteral("correct horse battery staple"), false);
    Q_UNUSED(response)
    co_return AppContext::user();
}

QCoro::Task<void> Shot::settle(int milliseconds) {
    co_await QCoro::sleepFor(std::chrono::milliseconds(milliseconds));
}

namespace {

// Gives the named control the focus as Tab would and presses a key that
// types nothing, so that the focus shows as it does to a person at the
// keyboard; then lets the ring and any scrolling settle. False when no
// visible control has the name.
bool focusFromKeyboard(QWidget *window, const QString &name) {
    QWidget *control = nullptr;
    // Several widgets may carry the same name, for instance on hidden pages; the first visible one
    // is taken.
    for (QWidget *candidate : window->findChildren<QWidget *>(name))
        if (candidate->isVisible()) {
            control = candidate;
            break;
        }
    if (!control)
        return false;
    QApplication::setActiveWindow(window);
    control->setFocus(Qt::TabFocusReason);
    // A control can pass its focus on to another widget, so the key goes to whichever widget holds
    // the focus now, or to the control if none does.
    QWidget *focused = QApplication::focusWidget() ? QApplication::focusWidget() : control;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier);
    QApplication::sendEvent(focused, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
    QApplication::sendEvent(focused, &release);
    // finish is not a coroutine and cannot await settle, so a nested event loop does the waiting
    // here.
    QEventLoop settling;
    QTimer::singleShot(300, &settling, &QEventLoop::quit);
    settling.exec();
    return true;
}

} // namespace

void Shot::finish(QWidget *window, QMenu *menu) const {
    if (!_options.focus.isEmpty() && !focusFromKeyboard(window, _options.focus)) {
        std::fprintf(stderr, "no control named %s is shown\n", qPrintable(_options.focus));
        // _Exit does not promise to flush open streams, so the message is flushed first.
        std::fflush(stderr);
        std::_Exit(1);
    }
    if (!menu)
        menu = AppMenu::shownMenu();
    QPixmap picture = window->grab();
    if (menu && menu->isVisible()) {
        // A menu is a window of its own.
        QPainter painter(&picture);
        // The menu's position is in screen coordinates: with the window at (100, 50) and the menu
        // at (400, 250), it is painted at (300, 200). Whatever reaches beyond the window is cut
        // off.
        painter.drawPixmap(window->mapFromGlobal(menu->pos()), menu->grab());
    }
    // The image format follows from the file name's suffix.
    const bool saved = picture.save(_options.out);
    // Only a started application has a location to report; for widget pages the message ends after
    // the file name.
    const QString where = _start ? AppContext::location() : QString();
    std::fprintf(stderr, "%s %s%s%s\n", saved ? "saved" : "could not save",
                 qPrintable(_options.out), where.isEmpty() ? "" : " at ", qPrintable(where));
    std::fflush(stderr);
    // The status tells a calling script whether the file was written.
    std::_Exit(saved ? 0 : 1);
}
