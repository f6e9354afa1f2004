#pragma once

#include <QUrl>
#include <QWidget>

class ReleaseNotesView;

// The release notes of an update in a small dialog with its OK button.
class ReleaseNotesDialog : public QWidget {
    Q_OBJECT
public:
    ReleaseNotesDialog(QUrl url, QString version, QWidget *parent = nullptr);

    ReleaseNotesView *view() const { return _view; }

private:
    ReleaseNotesView *_view;
};
