// The generator turns good message data into sources and stops the build on bad data.

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TstL10nGenerator : public QObject {
    Q_OBJECT

private slots:
    void run_data();
    void run();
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
    QProcess generator;
    generator.start(QStringLiteral(TVM_PYTHON),
                    {QStringLiteral(TVM_L10N_GENERATOR), QStringLiteral("--messages"),
                     tvmtest::dataPath(QStringLiteral("l10n/") + fixture),
                     QStringLiteral("--output"), output.path()});
    QVERIFY(generator.waitForFinished(60000));
    const QString errors = QString::fromUtf8(generator.readAllStandardError());

    if (expectedError.isEmpty()) {
        QCOMPARE(generator.exitCode(), 0);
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
    QCOMPARE_NE(generator.exitCode(), 0);
    QVERIFY2(errors.contains(expectedError), qPrintable(errors));
    // A failed run leaves nothing behind for the build to compile.
    QVERIFY(QDir(output.path()).isEmpty());
}

QTEST_GUILESS_MAIN(TstL10nGenerator)
#include "tst_l10n_generator.moc"
