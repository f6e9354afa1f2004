#pragma once

#include <QCommandLineParser>
#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class ApplicationStart;
class DeviceAuth;
class QMenu;
class QWidget;
class TolvenMarrisca;
class User;

// The options every page shares.
struct ShotOptions {
    QString out;
    int width = 1200;
    std::optional<int> height;
    QString theme;
    QString language;
    // The object name of the control given the keyboard focus before the
    // picture; empty for none.
    QString focus;
};

// What the pages share: the window, the theme and language, the real
// application with a signed-up account, and saving the picture.
class Shot {
public:
    Shot(ShotOptions options, const QCommandLineParser &parser);
    ~Shot();

    // The page's own options, by name.
    QString value(const QString &option) const { return _parser.value(option); }
    QStringList values(const QString &option) const { return _parser.values(option); }
    bool isSet(const QString &option) const { return _parser.isSet(option); }

    int width() const { return _options.width; }
    // --height when given, else the page's own.
    int height(int pageDefault) const { return _options.height.value_or(pageDefault); }
    // The given theme and language, empty when none was given: the
    // application pages then keep the application's own.
    const QString &givenTheme() const { return _options.theme; }
    const QString &givenLanguage() const { return _options.language; }
    // Those the widget pages use: the default theme and English unless given.
    QString theme() const;
    QString language() const;
    // Whether the sample texts of a widget page are in Arabic.
    bool arabic() const { return language() == QLatin1String("ar"); }

    // Applies the given theme, if any (the application pages, once the
    // account has applied its own).
    void applyGivenTheme() const;

    // A window of the page's widgets in the theme (applied first) and the
    // language, shown at the width and at `height` or --height; 0 fits the
    // content to the width.
    QWidget *showWindow(const std::function<QWidget *(QWidget *)> &build, int height);
    // For the pages that draw with the core library (the QR code, generated
    // passwords): loads it, or says why not and goes on without it.
    static QCoro::Task<void> loadCoreLibrary();
    // Waits for what draws late, fits the window's height to its content
    // again (unless --height) and saves it.
    QCoro::Task<void> finishFitted(QWidget *window, int wait);

    // The real start-up in the documents folder the environment gives (the
    // script points HOME at a fresh one), with the language preference set;
    // answers once the window shows.
    // device: the device sign-in services in place of the platform's.
    QCoro::Task<TolvenMarrisca *> startApplication(DeviceAuth *device = nullptr);
    // Signs a new account up in the started application.
    static QCoro::Task<User *> signUp(const QString &name);

    // Lets queued navigation, layout and painting settle.
    static QCoro::Task<void> settle(int milliseconds = 300);

    // Saves the picture of the window (its --focus control focused from the
    // keyboard first), with the menu (or else the shared
    // menu shown, if any) painted where it stands, and ends the process:
    // the picture is all a run is for, and the ordinary teardown has
    // nothing to add to it.
    [[noreturn]] void finish(QWidget *window, QMenu *menu = nullptr) const;

private:
    ShotOptions _options;
    const QCommandLineParser &_parser;
    std::unique_ptr<QWidget> _window;
    std::unique_ptr<ApplicationStart> _start;
};
