#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>

class AppLocalizations;
class QVBoxLayout;

// A page's single choice of a delay: one row per value under the "Timeout"
// title, the current one checked. Choosing another value awaits its change
// and checks the new row; choosing the checked one does nothing. A current
// value that is not among the choices checks no row.
class DelayList : public QWidget {
    Q_OBJECT
public:
    struct Options {
        // The row keys: this followed by the value in decimal.
        QString keyPrefix{};
        QList<int64_t> values{};
        std::function<QString(const AppLocalizations &texts, int64_t value)> title{};
        std::function<int64_t()> current{};
        std::function<QCoro::Task<void>(int64_t value)> change{};
    };

    DelayList(const QString &sectionTitle, Options options, QWidget *parent = nullptr);

    // The value chosen last on this page, if any.
    std::optional<int64_t> lastChosen() const { return _lastChosen; }

signals:
    // A chosen value has been changed and the rows show it.
    void chosen(int64_t value);

private:
    void build();
    static QCoro::Task<void> choose(QPointer<DelayList> self, int64_t value);

    QString _sectionTitle;
    Options _options;
    QVBoxLayout *_column;
    QWidget *_section = nullptr;
    std::optional<int64_t> _lastChosen;
};
