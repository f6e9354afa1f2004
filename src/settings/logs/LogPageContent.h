#pragma once

#include <QWidget>

#include <exception>

class QVBoxLayout;

// The part of a log page that its loads fill: one view at a time, replaced
// when a load ends; a failed load shows its error view at the top.
class LogPageContent : public QWidget {
    Q_OBJECT
public:
    explicit LogPageContent(QWidget *parent = nullptr);

    QWidget *view() const { return _view; }
    // Replaces the view; nothing shows for none.
    void setView(QWidget *view);
    // The load's failure under the page's heading, keyed for automation.
    void setError(std::exception_ptr failure, const QString &heading, const QString &key);

private:
    QVBoxLayout *_layout;
    QWidget *_view = nullptr;
};
