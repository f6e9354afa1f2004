#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class AppIconButton;
class FormCell;
class FormKey;
class QLineEdit;
class SearchFilterButton;
class User;

// The query row of the search bar: the filter button and the query cell
// with its clear button. Every change of the input's text or selection
// writes the text into the user's search query and runs onChanged with it
// at once (no delay, no minimum length). The filter button opens the filter
// sheet; each filter chosen there becomes the results' filter first and
// then runs onFilterChanged.
// Control keys: "search:query-field", "search:query-input",
// "search:clear-query", "search:query-filter".
class SearchQueryInput : public QWidget {
    Q_OBJECT
public:
    struct Options {
        std::function<void(const QString &)> onChanged;
        std::function<void()> onFilterChanged;
        QString initialText;
        // The field takes the focus when it first shows.
        bool autofocus = true;
    };

    SearchQueryInput(User &user, Options options, QWidget *parent = nullptr);
    ~SearchQueryInput() override;

    // The form key the query cell carries, one for the whole program.
    static FormKey &searchFormKey();

    QLineEdit *field() const { return _field; }
    // The text that decides the clear button: empty until the input first
    // changes, whatever text it started with.
    const QString &currentText() const { return _currentText; }

    // Fills the title area of the app bar it stands in.
    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Down or Enter in the field: the focus goes to the results shown beside
    // it, on their current row (the first when none); false when none show.
    bool enterResults();
    // The text or the selection changed (one call per change, however many
    // signals the line edit sends for it).
    void controllerChanged();
    void clear();
    void openFilters();
    void setCurrentText(const QString &text);

    struct Snapshot {
        QString text;
        int cursor = 0;
        int selectionStart = -1;
        int selectionLength = 0;
        bool operator==(const Snapshot &) const = default;
    };
    Snapshot snapshot() const;

    QPointer<User> _user;
    Options _options;
    QLineEdit *_field = nullptr;
    FormCell *_cell = nullptr;
    AppIconButton *_clear = nullptr;
    SearchFilterButton *_filter = nullptr;
    Snapshot _seen;
    QString _currentText;
};
