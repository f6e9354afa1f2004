#pragma once

// Qt test files do not define main() themselves: each registers one entry
// under its file's base name (tst_dialogs.cpp registers "tst_dialogs"), so
// that the test files of a whole area can share one executable. The
// executable's main (TestEntries.cpp) runs the entry named by its first
// argument, or its only entry when it holds just one.
//
//   TVM_TEST_MAIN(DialogsTest)          // QApplication, as QTEST_MAIN
//   TVM_TEST_GUILESS_MAIN(ModelTest)    // QCoreApplication
//   TVM_TEST_ENTRY {                    // a main of one's own
//       QApplication app(argc, argv);
//       ...
//   }

#include <QtTest/qtest.h>

#include <vector>

namespace tvmtest {

using TestEntry = int (*)(int argc, char *argv[]);

// Registers an entry under the base name of the file given (__FILE__).
// Called while statics are initialised; returns true.
bool registerTestEntry(const char *file, TestEntry entry);

// The command line for QTest::qExec, with "-skipfunctions a,b" replaced by
// every test function of `test` but those: how a file's test functions left
// over when some were split off into CTest entries of their own run as one
// more entry (SPLIT in tvm_add_test). The texts live until the program ends.
std::vector<char *> testArguments(const QObject &test, int argc, char *argv[]);

} // namespace tvmtest

#define TVM_TEST_CONCAT_(a, b) a##b
#define TVM_TEST_CONCAT(a, b) TVM_TEST_CONCAT_(a, b)
#define TVM_TEST_ENTRY_(id)                                                                        \
    static int TVM_TEST_CONCAT(tvmTestEntry, id)(int argc, char *argv[]);                          \
    [[maybe_unused]] static const bool TVM_TEST_CONCAT(tvmTestEntryRegistered, id) =               \
        ::tvmtest::registerTestEntry(__FILE__, &TVM_TEST_CONCAT(tvmTestEntry, id));                \
    static int TVM_TEST_CONCAT(tvmTestEntry, id)(int argc, char *argv[])
#define TVM_TEST_ENTRY TVM_TEST_ENTRY_(__COUNTER__)

#define TVM_TEST_ENTRY_WRAPPER(TestObject, ...)                                                    \
    TVM_TEST_ENTRY {                                                                               \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();                         \
        __VA_ARGS__                                                                                \
        TestObject tc;                                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        std::vector<char *> args = ::tvmtest::testArguments(tc, argc, argv);                       \
        return QTest::qExec(&tc, int(args.size()) - 1, args.data());                               \
    }

#define TVM_TEST_MAIN(TestObject) TVM_TEST_ENTRY_WRAPPER(TestObject, QTEST_MAIN_SETUP())
#define TVM_TEST_GUILESS_MAIN(TestObject)                                                          \
    TVM_TEST_ENTRY_WRAPPER(TestObject, QTEST_QAPP_SETUP(QCoreApplication))
