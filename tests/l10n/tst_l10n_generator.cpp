// The generator turns good message data into sources and stops the build on bad data.

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "TestEntries.h"

namespace tst_l10n_generator {

using namespace Qt::StringLiterals;

namespace {

struct GeneratorRun {
    int exitCode = -1;
    QString errors;
};

GeneratorRun runGenerator(const QString &messages, const QString &output) {
    QProcess generator;
    generator.start(QStringLiteral(TVM_PYTHON),
                    {QStringLiteral(TVM_L10N_GENERATOR), QStringLiteral("--messages"), messages,
                     QStringLiteral("--output"), output});
    if (!generator.waitForFinished(60000))
        return {};
    return {generator.exitCode(), QString::fromUtf8(generator.readAllStandardError())};
}

// Copies a message folder into `target`, replacing the German texts named in `german`
// and, when `written` is set, taking that language off the pending list.
bool copyMessages(const QString &source, const QString &target, const QJsonObject &german,
                  const QString &written = {}) {
    const QDir from(source);
    for (const QString &name : from.entryList({QStringLiteral("*.json")}, QDir::Files)) {
        QFile::remove(target + u'/' + name);
        if (!QFile::copy(from.filePath(name), target + u'/' + name))
            return false;
    }
    const auto rewrite = [&](const QString &name, auto change) {
        QFile file(target + u'/' + name);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        QJsonObject data = QJsonDocument::fromJson(file.readAll()).object();
        file.close();
        change(data);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        return file.write(QJsonDocument(data).toJson()) > 0;
    };
    if (!written.isEmpty()) {
        const bool ok = rewrite(QStringLiteral("languages.json"), [&](QJsonObject &data) {
            QJsonArray pending = data.value(u"pending"_s).toArray();
            for (qsizetype i = pending.size() - 1; i >= 0; --i) {
                if (pending.at(i).toString() == written)
                    pending.removeAt(i);
            }
            data.insert(u"pending"_s, pending);
        });
        if (!ok)
            return false;
        QFile::remove(target + u"/de.json"_s);
        if (!QFile::copy(target + u"/en.json"_s, target + u"/de.json"_s))
            return false;
        // The German file starts as the English texts, templates included.
        if (!rewrite(QStringLiteral("de.json"), [&](QJsonObject &data) {
                for (auto it = data.begin(); it != data.end(); ++it) {
                    if (it.value().isObject())
                        it.value() = it.value().toObject().value(u"text"_s);
                }
            }))
            return false;
    }
    return rewrite(QStringLiteral("de.json"), [&](QJsonObject &data) {
        for (auto it = german.begin(); it != german.end(); ++it)
            data.insert(it.key(), it.value());
    });
}

} // namespace

class TstL10nGenerator : public QObject {
    Q_OBJECT

private slots:
    void run_data();
    void run();
    void badGermanText_data();
    void badGermanText();
    void referenceFixesTheOrder_data();
    void referenceFixesTheOrder();
};

void TstL10nGenerator::run_data() {
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("expectedError");

    QTest::newRow("complete data") << "valid" << QString();
    QTest::newRow("missing key") << "missing-key"
                                 << "missing key \"save\"";
    QTest::newRow("empty text") << "empty-text"
                                << "\"save\": empty text";
    QTest::newRow("parameter set differs from the reference")
        << "mismatched-parameter"
        << "\"secretMoved\": the parameters {folder} differ";
    QTest::newRow("parameters whose order is fixed, reordered")
        << "reordered-parameters"
        << "\"transferRetry\": the parameters must stand in the order";
}

void TstL10nGenerator::run() {
    QFETCH(QString, fixture);
    QFETCH(QString, expectedError);

    QTemporaryDir output;
    QVERIFY(output.isValid());
    const GeneratorRun generator =
        runGenerator(tvmtest::dataPath(QStringLiteral("l10n/") + fixture), output.path());
    const QString &errors = generator.errors;

    if (expectedError.isEmpty()) {
        QCOMPARE(generator.exitCode, 0);
        QVERIFY2(errors.isEmpty(), qPrintable(errors));
        // The written language holds its own text with its parameters by position; the
        // pending one is built on the reference texts.
        QFile german(output.filePath(QStringLiteral("AppLocalizationsDe.cpp")));
        QVERIFY(german.open(QIODevice::ReadOnly));
        const QByteArray source = german.readAll();
        QVERIFY(source.contains(R"({u"Speichern", 9})"));
        QVERIFY(source.contains(R"({u"Geheimnis nach {0} verschoben", 29})"));
        QFile french(output.filePath(QStringLiteral("AppLocalizationsFr.cpp")));
        QVERIFY(french.open(QIODevice::ReadOnly));
        QVERIFY(french.readAll().contains("AppLocalizations(appLocalizationsEnTexts)"));
        return;
    }
    QCOMPARE_NE(generator.exitCode, 0);
    QVERIFY2(errors.contains(expectedError), qPrintable(errors));
    // A failed run leaves nothing behind for the build to compile.
    QVERIFY(QDir(output.path()).isEmpty());
}

// A text is one line of visible characters, and a template names each parameter once.
void TstL10nGenerator::badGermanText_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expectedError");

    QTest::newRow("tab") << "save" << u"Spei\tchern"_s
                         << "de \"save\": the text holds the invisible character U+0009";
    QTest::newRow("line break") << "save" << u"Spei\nchern"_s
                                << "de \"save\": the text holds the invisible character U+000A";
    QTest::newRow("no-break space")
        << "secretMoved" << u"Geheimnis nach\u00a0{folderName} verschoben"_s
        << "de \"secretMoved\": the text holds the invisible character U+00A0";
    QTest::newRow("direction mark") << "save" << u"Speichern\u200f"_s
                                    << "de \"save\": the text holds the invisible character U+200F";
    QTest::newRow("parameter used twice")
        << "secretMoved" << u"{folderName}: Geheimnis nach {folderName} verschoben"_s
        << "\"secretMoved\": the parameter {folderName} is used twice";
}

void TstL10nGenerator::badGermanText() {
    QFETCH(QString, key);
    QFETCH(QString, text);
    QFETCH(QString, expectedError);

    QTemporaryDir messages;
    QTemporaryDir output;
    QVERIFY(messages.isValid() && output.isValid());
    QVERIFY(copyMessages(tvmtest::dataPath(u"l10n/valid"_s), messages.path(), {{key, text}}));
    const GeneratorRun generator = runGenerator(messages.path(), output.path());
    QCOMPARE_NE(generator.exitCode, 0);
    QVERIFY2(generator.errors.contains(expectedError), qPrintable(generator.errors));

    // The same text with its ellipsis character and dashes is accepted.
    QVERIFY(copyMessages(tvmtest::dataPath(u"l10n/valid"_s), messages.path(),
                         {{u"save"_s, u"Speichern \u2013 jetzt\u2026"_s}}));
    QCOMPARE(runGenerator(messages.path(), output.path()).exitCode, 0);
}

// In the real reference, every template with more than one parameter keeps its order in
// every language, except the two transfer titles that some languages reorder.
void TstL10nGenerator::referenceFixesTheOrder_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("reordered");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("applicationVersion") << "applicationVersion"
                                        << "{buildNumber} ({version})" << false;
    QTest::newRow("auditLogDataSecret") << "auditLogDataSecret"
                                        << "secret = {secretId}, folder = {folderId}" << false;
    QTest::newRow("deleteFileUrl") << "deleteFileUrl"
                                   << "{server}: {fileName}" << false;
    QTest::newRow("downloadFileUrl") << "downloadFileUrl"
                                     << "{server}: {fileName}" << false;
    QTest::newRow("moveFileUrl") << "moveFileUrl"
                                 << "{server}: {fileName} {destination}" << false;
    QTest::newRow("uploadFileUrl") << "uploadFileUrl"
                                   << "{server}: {fileName}" << false;
    QTest::newRow("filesUsageSize") << "filesUsageSize"
                                    << "{size}, {count}" << false;
    QTest::newRow("logFilesDetail") << "logFilesDetail"
                                    << "{size} {count}" << false;
    QTest::newRow("transferRetry") << "transferRetry"
                                   << "{maximum} / {attempt}" << false;
    QTest::newRow("signupLegalLinks")
        << "signupLegalLinks"
        << R"(<a href="{termsUrl}">t</a> <a href="{privacyUrl}">p</a> <a href="{acceptableUseUrl}">a</a>)"
        << false;
    QTest::newRow("downloadFileUrlBytes") << "downloadFileUrlBytes"
                                          << "{server} {fileName} ({size})" << true;
    QTest::newRow("uploadFileUrlBytes") << "uploadFileUrlBytes"
                                        << "{server} ({size}) {fileName}" << true;
}

void TstL10nGenerator::referenceFixesTheOrder() {
    QFETCH(QString, key);
    QFETCH(QString, reordered);
    QFETCH(bool, accepted);

    QTemporaryDir messages;
    QTemporaryDir output;
    QVERIFY(messages.isValid() && output.isValid());
    QVERIFY(copyMessages(QStringLiteral(TVM_L10N_MESSAGES), messages.path(), {{key, reordered}},
                         u"de"_s));
    const GeneratorRun generator = runGenerator(messages.path(), output.path());
    if (accepted) {
        QVERIFY2(generator.exitCode == 0, qPrintable(generator.errors));
        return;
    }
    QCOMPARE_NE(generator.exitCode, 0);
    QVERIFY2(
        generator.errors.contains(u'"' + key + u"\": the parameters must stand in the order"_s),
        qPrintable(generator.errors));
}

TVM_TEST_GUILESS_MAIN(TstL10nGenerator)

} // namespace tst_l10n_generator
#include "tst_l10n_generator.moc"
