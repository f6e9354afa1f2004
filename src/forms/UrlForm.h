#pragma once

#include "forms/CellDecoration.h"
#include "forms/FormWidget.h"

#include <QStringList>

class UrlFormCell;

struct UrlFormState {
    QString url;
};

// Asks for one address (a pairing link, a server, a service), with the host's
// own check of the address run at submission.
class UrlForm : public FormWidget<UrlFormState> {
    Q_OBJECT
public:
    using UrlValidator = std::function<QCoro::Task<std::optional<QString>>(QString url)>;

    struct UrlOptions {
        std::optional<QString> label;
        QStringList schemes{QStringLiteral("https:"), QStringLiteral("http:")};
        std::optional<CellDecoration> cellDecoration;
        UrlValidator urlValidator;
    };

    UrlForm(Options options, UrlOptions urlOptions, std::optional<UrlFormState> initialValue,
            SubmitHandler onSubmit, QWidget *parent = nullptr);

    UrlFormCell *cell() const { return _cell; }
    Validators getStateValidators() override;

protected:
    QCoro::Task<UrlFormState> getFormDataType(FormData data) override;

private:
    UrlOptions _urlOptions;
    UrlFormCell *_cell;
};

using UrlFormHandler = UrlForm;
