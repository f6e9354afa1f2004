#include "TestEntries.h"
#include "ProjectFonts.h"

#include <QMetaMethod>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace {

std::map<std::string, tvmtest::TestEntry> &entries() {
    static std::map<std::string, tvmtest::TestEntry> registered;
    return registered;
}

std::string baseName(const char *file) {
    std::string name(file);
    if (const auto slash = name.find_last_of("/\\"); slash != std::string::npos) {
        name.erase(0, slash + 1);
    }
    if (const auto dot = name.rfind('.'); dot != std::string::npos) {
        name.erase(dot);
    }
    return name;
}

void listEntries(FILE *out) {
    for (const auto &[name, entry] : entries()) {
        std::fprintf(out, "  %s\n", name.c_str());
    }
}

} // namespace

bool tvmtest::registerTestEntry(const char *file, TestEntry entry) {
    const auto [at, added] = entries().emplace(baseName(file), entry);
    if (!added) {
        std::fprintf(stderr, "two test entries named %s\n", at->first.c_str());
        std::abort();
    }
    return true;
}

std::vector<char *> tvmtest::testArguments(const QObject &test, int argc, char *argv[]) {
    // A deque: what it holds never moves, so the pointers handed out stay.
    static std::deque<QByteArray> kept;
    std::vector<char *> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "-skipfunctions") != 0 || i + 1 >= argc) {
            args.push_back(argv[i]);
            continue;
        }
        const QList<QByteArray> skipped = QByteArray(argv[++i]).split(',');
        // A test function as Qt Test runs one: a private slot without
        // arguments that is neither a fixture step nor a data function.
        const QMetaObject &meta = *test.metaObject();
        for (int m = meta.methodOffset(); m < meta.methodCount(); ++m) {
            const QMetaMethod method = meta.method(m);
            const QByteArray name = method.name();
            if (method.methodType() != QMetaMethod::Slot ||
                method.access() != QMetaMethod::Private || method.parameterCount() != 0 ||
                name.endsWith("_data") || name == "initTestCase" || name == "cleanupTestCase" ||
                name == "init" || name == "cleanup" || skipped.contains(name))
                continue;
            args.push_back(kept.emplace_back(name).data());
        }
    }
    args.push_back(nullptr);
    return args;
}

// usage: <runner> [entry] [test arguments...]
// The entry may be left out when the executable holds only one.
int main(int argc, char *argv[]) {
    tvmtest::useProjectFonts();
    auto &registered = entries();
    if (argc >= 2) {
        if (const auto found = registered.find(argv[1]); found != registered.end()) {
            // The entry sees the program name followed by its own arguments.
            std::vector<char *> rest{argv[0]};
            rest.insert(rest.end(), argv + 2, argv + argc);
            rest.push_back(nullptr);
            return found->second(argc - 1, rest.data());
        }
    }
    if (registered.size() == 1) {
        return registered.begin()->second(argc, argv);
    }
    if (argc >= 2 && (std::strcmp(argv[1], "--list") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::printf("usage: %s <test> [arguments]\ntests:\n", argv[0]);
        listEntries(stdout);
        return 0;
    }
    std::fprintf(stderr, "usage: %s <test> [arguments]\n%s%s%stests:\n", argv[0],
                 argc >= 2 ? "no test named " : "", argc >= 2 ? argv[1] : "",
                 argc >= 2 ? "\n" : "");
    listEntries(stderr);
    return 2;
}
