#pragma once

#include <QWidget>

#include <optional>

class QVBoxLayout;

// The error screen at "/error": the last uncaught error kept by the model,
// a look at the report, and sending it. Control keys: "error-report",
// "error-report:message", "error-report:show", "error-report:send",
// "error-report:none", "error-report:sent", "error-report:not-sent".
class ErrorReport : public QWidget {
    Q_OBJECT
public:
    static constexpr int maxContentWidth = 720;

    explicit ErrorReport(QWidget *parent = nullptr);

    bool includeLogs() const { return _includeLogs; }

private:
    void rebuild();
    void showReport();
    void send();

    QWidget *_content = nullptr;
    QVBoxLayout *_column;
    bool _sending = false;
    bool _sent = false;
    std::optional<QString> _sendError;
    bool _includeLogs = true;
};
