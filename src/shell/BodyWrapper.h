#pragma once

#include <QWidget>

#include <functional>

class FileDropLayout;

// The body every page layout shares: an optional app bar above the content,
// the content in a scroll view keyed "page-scroll" unless it scrolls itself,
// and all of it inside the file drop zone.
class BodyWrapper : public QWidget {
    Q_OBJECT
public:
    struct Options {
        // Replaces the standard app bar.
        QWidget *appBar = nullptr;
        bool bodyScrollsItself = false;
        bool showAppBar = false;
        bool showBack = false;
        std::function<void()> onBack;
        QWidget *title = nullptr;
    };

    BodyWrapper(QWidget *child, Options options, QWidget *parent = nullptr);

    FileDropLayout *dropZone() const { return _drop; }
    // The app bar shown above the content; null without one.
    QWidget *appBar() const { return _appBar; }

private:
    FileDropLayout *_drop;
    QWidget *_appBar = nullptr;
};
