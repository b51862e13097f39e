// The currencies file: the shipped file loads, and each kind of authoring fault is reported with the
// file, the JSON path and what was expected.
#include "EconomyTestSupport.hpp"
#include "economy/EconomyLoader.hpp"

namespace {
using arena::CoinType;

// Loads the real data folder, so a bad edit to the shipped file fails here. A lookup by type must
// succeed for the four enumerators, and the list must hold nothing beyond them.
TEST(EconomyLoaderTest, ShippedCurrenciesHoldTheFourCurrencies) {
    const arena::EconomyData economy = arena::LoadEconomyData(ARENA_SOURCE_DIR "/data");
    ASSERT_EQ(economy.currencies.size(), 4u);
    // The set drops repeats, so a final size of 4 shows that no two currencies share a cryptoKey.
    std::set<std::string> prefixes;
    for (CoinType type : {CoinType::Yellow, CoinType::Red, CoinType::Blue, CoinType::Green}) {
        const arena::CurrencyDefinition* c = economy.Find(type);
        // An ASSERT is needed because the next lines dereference c. The streamed number tells
        // which type was not found.
        ASSERT_NE(c, nullptr) << static_cast<int>(type);
        EXPECT_FALSE(c->name.empty());
        EXPECT_FALSE(c->property.icon.empty());
        prefixes.insert(c->property.cryptoKey);
        EXPECT_EQ(c->startingBalance, 0) << "a new installation starts every balance at 0";
    }
    EXPECT_EQ(prefixes.size(), 4u);
}

// Builds one entry by pasting the prefix into JSON text without escaping, so a quote or backslash
// in it would break the parse. The entry has no startingBalance, which means the NegativeStart
// case adds that member instead of changing it.
engine::Json Currency(int type, const std::string& prefix) {
    return engine::Json::parse(R"({"type":)" + std::to_string(type) +
                               R"(,"name":"N","property":{"id":1,"cryptoKey":")" + prefix +
                               R"(","icon":"i","Color":[1.0,1.0,1.0,1.0]}})");
}

// The starting point that the broken cases edit. Entry i has type i + 1 and its own letter as
// prefix, so currencies[2] is type 3 with "c". Keep this order, because the edits and the expected
// paths address entries by index.
engine::Json ValidDocument() {
    engine::Json doc;
    doc["currencies"] = {Currency(1, "a"), Currency(2, "b"), Currency(3, "c"), Currency(4, "d")};
    return doc;
}

// One authoring fault. The edit should spoil a single thing in an otherwise valid document; with
// two faults, the path reported would depend on the order of the loader's checks.
struct BrokenCase {
    const char* name;
    std::function<void(engine::Json&)> edit;
    const char* path;
    const char* expected;  // a fragment of the expectation
};

class EconomyLoaderBrokenTest : public ::testing::TestWithParam<BrokenCase> {};

// Each case builds a fresh document, so one edit cannot leak into the next. The path must match
// exactly, while the expectation only has to contain the fragment, which leaves its remaining
// wording free to change.
TEST_P(EconomyLoaderBrokenTest, ReportsFilePathAndExpectation) {
    engine::Json doc = ValidDocument();
    GetParam().edit(doc);
    try {
        arena::ParseEconomyData(doc, "currencies.json");
        // Reached only when parsing returned normally. An exception of another type passes the
        // handler below, and the test framework reports it as a failure.
        FAIL() << "accepted a broken document";
    } catch (const engine::DataError& e) {
        EXPECT_EQ(e.file(), "currencies.json");
        EXPECT_EQ(e.path(), GetParam().path);
        EXPECT_NE(e.expected().find(GetParam().expected), std::string::npos) << e.what();
    }
}

// The case name becomes part of the test name, so it must be unique and made of letters and
// digits. For a clash between two entries the later one is blamed: TypeTwice gives entry 3 the
// type of entry 0 and expects the path of entry 3.
INSTANTIATE_TEST_SUITE_P(
    Faults, EconomyLoaderBrokenTest,
    ::testing::Values(
        BrokenCase{"NoList", [](engine::Json& d) { d.erase("currencies"); }, "$.currencies", "member"},
        BrokenCase{"MissingCurrency", [](engine::Json& d) { d["currencies"].erase(3); }, "$.currencies",
                   "four currencies"},
        BrokenCase{"TypeTwice", [](engine::Json& d) { d["currencies"][3]["type"] = 1; },
                   "$.currencies[3].type", "not listed before"},
        BrokenCase{"TypeZero", [](engine::Json& d) { d["currencies"][0]["type"] = 0; },
                   "$.currencies[0].type", "from 1 to 4"},
        BrokenCase{"SharedPrefix", [](engine::Json& d) { d["currencies"][2]["property"]["cryptoKey"] = "a"; },
                   "$.currencies[2].property.cryptoKey", "no other currency"},
        BrokenCase{"EmptyPrefix", [](engine::Json& d) { d["currencies"][1]["property"]["cryptoKey"] = ""; },
                   "$.currencies[1].property.cryptoKey", "non-empty"},
        BrokenCase{"DigitInPrefix",
                   [](engine::Json& d) { d["currencies"][1]["property"]["cryptoKey"] = "b7"; },
                   "$.currencies[1].property.cryptoKey", "letters"},
        BrokenCase{"NoIcon", [](engine::Json& d) { d["currencies"][0]["property"]["icon"] = ""; },
                   "$.currencies[0].property.icon", "icon"},
        BrokenCase{"ShortColour",
                   [](engine::Json& d) {
                       // Two numbers where four are needed. The fault lies in the length, so the
                       // path names the array itself, whereas ColourOutOfRange names the single
                       // element Color[2].
                       d["currencies"][0]["property"]["Color"] = {1.0, 1.0};
                   },
                   "$.currencies[0].property.Color", "four numbers"},
        BrokenCase{"ColourOutOfRange",
                   [](engine::Json& d) { d["currencies"][0]["property"]["Color"][2] = 2.5; },
                   "$.currencies[0].property.Color[2]", "from 0 to 1"},
        BrokenCase{"NegativeStart", [](engine::Json& d) { d["currencies"][0]["startingBalance"] = -1; },
                   "$.currencies[0].startingBalance", "from 0"},
        BrokenCase{"EmptyName", [](engine::Json& d) { d["currencies"][0]["name"] = ""; },
                   "$.currencies[0].name", "display name"}),
    [](const ::testing::TestParamInfo<BrokenCase>& info) { return info.param.name; });

// A file that cannot be read is reported with the same exception type as bad content, so a caller
// can handle both in one place.
TEST(EconomyLoaderTest, MissingFileIsADataError) {
    EXPECT_THROW(arena::LoadEconomyData("/nonexistent-folder"), engine::DataError);
}

}  // namespace
