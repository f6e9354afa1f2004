// The search index inside the core: the query, the list loads with the
// codec both sides use, one change, and building the index at sign-in.
#include "BenchAccount.h"
#include "BenchDocuments.h"

#include "ffi/codec/ValueCodec.h"
#include "search/IndexedFields.h"
#include "search/SearchIndex.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sodium.h>

#include <map>

namespace {

using tvmcore::SearchIndex;

// A person's vault in 50 folders, with the fields the search matches.
std::vector<SearchIndex::Indexed> documentsOf(size_t count) {
    std::vector<QUuid> folders(50);
    for (QUuid &folder : folders)
        folder = QUuid::createUuid();
    std::vector<SearchIndex::Indexed> documents;
    documents.reserve(count);
    for (const benchdata::VaultSecret &secret : benchdata::generateVault(count, folders.size())) {
        const Secret content = benchdata::contentOf(secret);
        const benchdata::Generated &generated = secret.generated;
        documents.push_back(SearchIndex::Indexed{
            .document = SearchIndex::documentOf(folders.at(generated.folder), QUuid::createUuid(),
                                                generated.meta, &content),
            .fields = tvmcore::IndexedFields::of(content)});
    }
    return documents;
}

SearchIndex &indexOf(size_t count) {
    static std::map<size_t, std::unique_ptr<SearchIndex>> indexes;
    std::unique_ptr<SearchIndex> &index = indexes[count];
    if (!index) {
        index = std::make_unique<SearchIndex>();
        index->load(documentsOf(count));
    }
    return *index;
}

// What call 101 does past decoding its arguments: the query, then the
// answer written out.
void queryMap(benchmark::State &state, const char *text, QueryFilter filter) {
    SearchIndex &index = indexOf(size_t(state.range(0)));
    const QString query = QString::fromUtf8(text);
    size_t found = 0;
    for (auto _ : state) {
        const tvmcore::DocumentList documents = index.query(query, filter);
        WireWriter out;
        documents.write(out);
        benchmark::DoNotOptimize(out.bytes().constData());
        found = documents.size();
    }
    state.counters["found"] = double(found);
}

void queryOnly(benchmark::State &state, const char *text) {
    SearchIndex &index = indexOf(size_t(state.range(0)));
    const QString query = QString::fromUtf8(text);
    for (auto _ : state)
        benchmark::DoNotOptimize(index.query(query, {}).size());
}

// Call 91 for a whole list, and the application decoding the answer.
void loadDocuments(benchmark::State &state) {
    SearchIndex &index = indexOf(size_t(state.range(0)));
    const std::vector<DocumentView> views{DocumentView_All{}};
    for (auto _ : state) {
        WireWriter out;
        index.documents(views, std::nullopt).write(out);
        const QByteArray bytes = out.bytes();
        WireReader in(bytes);
        benchmark::DoNotOptimize(tvm::wire::read<std::vector<Document>>(in).size());
    }
}

// A secret renamed, as every change reaches the index.
void changeOne(benchmark::State &state) {
    SearchIndex &index = indexOf(size_t(state.range(0)));
    Document document = index.query(QStringLiteral("mail"), {}).decode().front();
    const Document original = document;
    document.meta.label = QStringLiteral("zz ") + document.meta.label;
    for (auto _ : state) {
        index.put(document);
        index.put(original);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 2);
}

// The first query after a change lays the scan text out again.
void queryAfterChange(benchmark::State &state) {
    SearchIndex &index = indexOf(size_t(state.range(0)));
    Document document = index.query(QStringLiteral("mail"), {}).decode().front();
    const QString label = document.meta.label;
    bool renamed = false;
    for (auto _ : state) {
        renamed = !renamed;
        document.meta.label = renamed ? QStringLiteral("zz ") + label : label;
        index.put(document);
        WireWriter out;
        index.query(QStringLiteral("mail"), {}).write(out);
        benchmark::DoNotOptimize(out.bytes().constData());
    }
}

void buildAtSignIn(benchmark::State &state) {
    QTemporaryDir documents;
    const auto session = benchdata::seededVault(documents.path(), size_t(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(SearchIndex::build(*session)->size());
    session->signOut();
}

template <typename B> void sizes(B *bench) {
    bench->Arg(10000)
        ->Arg(100000)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
}

} // namespace

int main(int argc, char **argv) {
    qputenv("TVM_KDF_PROFILE", "test");
    if (sodium_init() < 0)
        return 1;
    sizes(benchmark::RegisterBenchmark("queryMap/one_word", queryMap, "mail", QueryFilter{}));
    sizes(benchmark::RegisterBenchmark("queryMap/two_words", queryMap, "bank ta", QueryFilter{}));
    sizes(benchmark::RegisterBenchmark("queryMap/one_letter", queryMap, "a", QueryFilter{}));
    sizes(benchmark::RegisterBenchmark("queryMap/user_name", queryMap, "alice12", QueryFilter{}));
    sizes(benchmark::RegisterBenchmark("queryMap/website", queryMap, "bank.tax", QueryFilter{}));
    sizes(benchmark::RegisterBenchmark("queryMap/accented", queryMap, "Müll", QueryFilter{}));
    sizes(benchmark::RegisterBenchmark("queryMap/word_and_chips", queryMap, "mail",
                                       QueryFilter{.tags = {QStringLiteral("mail")},
                                                   .folders = {},
                                                   .types = {SecretType::account}}));
    sizes(benchmark::RegisterBenchmark("query_without_encoding/one_word", queryOnly, "mail"));
    sizes(benchmark::RegisterBenchmark("loadDocuments_encode_decode/all", loadDocuments));
    sizes(benchmark::RegisterBenchmark("change_one_secret", changeOne));
    sizes(benchmark::RegisterBenchmark("queryMap_after_a_change/one_word", queryAfterChange));
    benchmark::RegisterBenchmark("build_index_at_sign_in", buildAtSignIn)
        ->Arg(10000)
        ->Arg(100000)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3)
        ->Repetitions(3)
        ->ReportAggregatesOnly(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
