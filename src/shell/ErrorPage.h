#pragma once

#include <QWidget>

// A not-found condition shown inside the application's frame: the dashboard
// with the title and no back button over the body, padded, in a centred
// column at most 480 wide that scrolls; signed in on a narrow window it has
// the modal drawer. Control keys: "error-page", "error-page:title".
class ErrorPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int maxBodyWidth = 480;

    // Takes ownership of `body`.
    ErrorPage(QWidget *body, const QString &title, QWidget *parent = nullptr);
};

// The error page with a warning alert of `detail` in an ErrorBody.
QWidget *errorPage(const QString &title, const QString &detail, QWidget *parent);
