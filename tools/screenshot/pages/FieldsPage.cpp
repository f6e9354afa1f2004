// A secret form's custom-field section (viewing, editing, in edit mode), or
// one of the field dialogs over the main navigator.
#include "FieldsPage.h"

#include "NavigatorStandIn.h"
#include "Shot.h"

#include "controls/StandardAppBar.h"
#include "forms/FormKey.h"
#include "forms/FormWidget.h"
#include "model/Detached.h"
#include "navigation/DialogRoute.h"
#include "navigation/RootNavigator.h"
#include "secret_forms/dialogs/ChooseFieldTypeDialog.h"
#include "secret_forms/dialogs/FileInfoDialog.h"
#include "secret_forms/dialogs/ImagePreviewDialog.h"
#include "secret_forms/dialogs/RenameFieldDialog.h"
#include "secret_forms/dialogs/TypeChooserOpeners.h"
#include "secret_forms/fields/SecretFormEditActions.h"
#include "secret_forms/fields/SecretFormState.h"
#include "secret_forms/fields/UserDataFields.h"

#include <QBuffer>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

struct GalleryRecord {
    UserData userData;
};

// A form of nothing but the custom fields, as every secret form ends.
class GalleryForm : public FormWidget<GalleryRecord>, public SecretFormState {
public:
    GalleryForm(FormKey *key, const GalleryRecord &record, bool readOnly)
        : FormWidget(options(key, readOnly), record, {}),
          SecretFormState(static_cast<FormWidgetState &>(*this)) {
        initUserData(record.userData);
        cellsLayout()->addWidget(
            getUserDataFields(Summary{}, QUuid::createUuid(), readOnly, record.userData, [] {}));
        if (!readOnly) {
            cellsLayout()->addSpacing(16);
            cellsLayout()->addWidget(getEditActions());
        }
        cellsLayout()->addStretch(1);
    }

protected:
    QCoro::Task<GalleryRecord> getFormDataType(FormData) override { co_return GalleryRecord{}; }

private:
    static Options options(FormKey *key, bool readOnly) {
        Options o;
        o.formKey = key;
        o.readOnly = readOnly;
        return o;
    }
};

SecretRow row(const QString &label, Secret secret) {
    SecretRow r;
    r.id = QStringLiteral("row");
    r.meta.label = label;
    r.secret = std::move(secret);
    return r;
}

GalleryRecord sample() {
    Secret_File file;
    file.name = QStringLiteral("passport-scan.png");
    file.mime = QStringLiteral("image/png");
    file.size = 482113;
    file.checksum = QByteArray(32, '\x5a');
    GalleryRecord record;
    record.userData.fields = {
        row(QStringLiteral("Recovery note"),
            Secret(
                Secret_Note{QStringLiteral("Kept in the drawer of the desk.\nSecond line."), {}})),
        row(QStringLiteral("Backup PIN"), Secret(Secret_Password{QStringLiteral("4921"), {}, {}})),
        row(QStringLiteral("Support page"),
            Secret(Secret_Link{QStringLiteral("https://support.example.com/help"), {}, {}, {}})),
        row(QStringLiteral("Scan"), Secret(file)),
    };
    return record;
}

FileMetaData sampleFile() {
    return FileMetaData{QStringLiteral("passport-scan.png"), QStringLiteral("image/png"), 482113,
                        QByteArray(32, '\x5a')};
}

QByteArray sampleImage() {
    QImage image(480, 320, QImage::Format_RGB32);
    image.fill(QColor(0x3970E9));
    QPainter painter(&image);
    painter.setBrush(QColor(0xF5F5F5));
    painter.drawEllipse(QPoint(240, 160), 100, 100);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

void openDialog(const QString &which, QWidget *window) {
    if (which == QLatin1String("field-type") || which == QLatin1String("field-label")) {
        detached(openFieldTypeDialog(window), QStringLiteral("field type"));
        if (which == QLatin1String("field-label"))
            QTimer::singleShot(200, [] {
                if (auto *chooser = RootNavigator::main()->findChild<ChooseFieldTypeDialog *>())
                    chooser->next();
            });
        return;
    }
    if (which == QLatin1String("rename-field")) {
        detached(
            openRenameFieldDialog(window, CustomField::newCustomField(QStringLiteral("Backup PIN"),
                                                                      FieldType::Password)),
            QStringLiteral("rename field"));
        return;
    }
    if (which == QLatin1String("file-info")) {
        detached(openFileInfo(sampleFile()), QStringLiteral("file info"));
        return;
    }
    if (which == QLatin1String("image"))
        detached(openFileImageDialog(sampleFile(), sampleImage()), QStringLiteral("image"));
}

QCoro::Task<void> takeFields(Shot &shot) {
    const QString show = shot.value(QStringLiteral("show"));
    NavigatorStandIn navigator(QStringLiteral("/launch"));
    FormKey key;
    const bool formShown = show == QLatin1String("view") || show == QLatin1String("edit") ||
                           show == QLatin1String("edit-mode");
    QWidget *window = shot.showWindow(
        [&](QWidget *) -> QWidget * {
            if (!formShown)
                return navigator.underAppBar(QStringLiteral("Login"));
            auto *page = new QWidget;
            auto *column = new QVBoxLayout(page);
            column->setContentsMargins(0, 0, 0, 0);
            column->setSpacing(0);
            column->addWidget(
                new StandardAppBar(new QLabel(QStringLiteral("Login")), std::nullopt, true));
            auto *form = new GalleryForm(&key, sample(), show == QLatin1String("view"));
            if (show == QLatin1String("edit-mode"))
                form->editModeChanged(true);
            auto *scroll = new QScrollArea;
            scroll->setWidgetResizable(true);
            auto *padded = new QWidget;
            auto *inset = new QVBoxLayout(padded);
            inset->setContentsMargins(16, 16, 16, 16);
            inset->addWidget(form);
            scroll->setWidget(padded);
            column->addWidget(scroll, 1);
            return page;
        },
        720);
    co_await Shot::settle(200);
    if (!formShown)
        openDialog(show, window);
    co_await Shot::settle(900);
    shot.finish(window);
}

} // namespace

Page fieldsPage() {
    return {"fields",
            "a secret form's custom fields, or one of the field dialogs",
            {{QStringLiteral("show"),
              QStringLiteral("view, edit, edit-mode, field-type, field-label, rename-field, "
                             "file-info or image"),
              QStringLiteral("what"), QStringLiteral("view")}},
            takeFields};
}
