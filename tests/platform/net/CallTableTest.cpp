// Remote-call dispatch: arity, types and sizes are checked before a handler runs.
#include <gtest/gtest.h>

#include <ostream>

#include "platform/net/CallNames.hpp"
#include "platform/net/CallTable.hpp"

namespace engine::net {
namespace {

// Checks which remote calls a table passes on to its handler, and how a list of call names is
// numbered. Each Case row registers one handler for a float, an int and a string of at most 4
// bytes, dispatches its arguments, then compares the result, the number of handler runs and the
// refusal text. The other tests cover signatures built from letters, registering a name twice, and
// the ids and digest of a name list. Tests share no state, so they can run in any order.
struct Case {
    const char* name;
    Values args;
    DispatchResult expected;
    const char* why;  // part of the refusal reason
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of Case.
// Without it a failing row is printed as raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class SignatureCheck : public ::testing::TestWithParam<Case> {};

TEST_P(SignatureCheck, DispatchesOnlyFittingArguments) {
    const Case& c = GetParam();
    CallTable<int&> table;
    int calls = 0;
    Values seen;
    table.On("NetworkSpecial", Signature{{ValueType::Float}, {ValueType::Int}, {ValueType::String, 4}},
             [&](int& counter, const Values& a) {
                 ++counter;
                 seen = a;
             });
    std::string why;
    // The unregistered name is used only when a row has no arguments and also expects
    // UnknownMethod. A row with no arguments that expects BadArguments would still reach the
    // registered signature.
    EXPECT_EQ(table.Dispatch(
                  c.args.empty() && c.expected == DispatchResult::UnknownMethod ? "Other" : "NetworkSpecial",
                  c.args, calls, &why),
              c.expected);
    // Counting the runs catches a handler that was called although the result says refused.
    EXPECT_EQ(calls, c.expected == DispatchResult::Handled ? 1 : 0);
    if (c.expected == DispatchResult::Handled) {
        EXPECT_EQ(seen, c.args);
    }
    EXPECT_NE(why.find(c.why), std::string::npos) << why;
}

INSTANTIATE_TEST_SUITE_P(
    Table, SignatureCheck,
    ::testing::Values(
        Case{"Fits", {Value(1.5f), Value(3), Value("abcd")}, DispatchResult::Handled, ""},
        Case{"TooFew", {Value(1.5f), Value(3)}, DispatchResult::BadArguments, "expected 3 arguments, got 2"},
        Case{"TooMany",
             {Value(1.5f), Value(3), Value("a"), Value(1)},
             DispatchResult::BadArguments,
             "expected 3 arguments, got 4"},
        Case{"IntStandsInForFloat", {Value(1), Value(3), Value("a")}, DispatchResult::Handled, ""},
        Case{"StringForFloat",
             {Value("1"), Value(3), Value("a")},
             DispatchResult::BadArguments,
             "argument 1 should be float, is string"},
        Case{"FloatForInt",
             {Value(1.0f), Value(3.0f), Value("a")},
             DispatchResult::BadArguments,
             "argument 2 should be int, is float"},
        Case{"BoolForString",
             {Value(1.0f), Value(3), Value(true)},
             DispatchResult::BadArguments,
             "argument 3 should be string, is bool"},
        Case{"StringTooLong",
             {Value(1.0f), Value(3), Value("abcde")},
             DispatchResult::BadArguments,
             "5 bytes, at most 4"},
        Case{"UnknownMethod", {}, DispatchResult::UnknownMethod, "unknown method"}),
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(Signature, FromLettersMatchesTheLetterKinds) {
    const Signature s = Signature::FromLetters("bifsyv", 8);
    EXPECT_EQ(s.Arity(), 6u);
    EXPECT_EQ(s.Check({Value(true), Value(1), Value(1.0f), Value("s"), Value(Bytes{1}), Value(Vec3{})}), "");
    // Only the string differs from the list accepted above: 13 bytes against the limit of 8 given
    // to FromLetters.
    EXPECT_NE(
        s.Check({Value(true), Value(1), Value(1.0f), Value("longer than 8"), Value(Bytes{1}), Value(Vec3{})}),
        "");
}

TEST(CallTable, ReplacingAHandlerKeepsOnlyTheNewOne) {
    CallTable<> table;
    int first = 0, second = 0;
    table.On("A", {}, [&](const Values&) { ++first; });
    table.On("A", {}, [&](const Values&) { ++second; });
    EXPECT_EQ(table.Dispatch("A", {}), DispatchResult::Handled);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST(CallNames, NumbersNamesInOrderAndDigestsTheWholeList) {
    // Ids are positions counted from 1, which leaves 0 to mean "not in the list". The last two
    // entries still take up positions 4 and 5, so Size is 5 although neither id gives a name.
    const CallNames names{"Flip", "OnFlipNetwork", "Death", "Flip", ""};
    EXPECT_EQ(names.Id("Flip"), 1u);
    EXPECT_EQ(names.Id("OnFlipNetwork"), 2u);
    EXPECT_EQ(names.Id("Death"), 3u);
    EXPECT_EQ(names.Id("Poke"), 0u) << "a name outside the list travels by name";
    EXPECT_EQ(names.Id(""), 0u);
    EXPECT_EQ(names.Name(2), "OnFlipNetwork");
    for (std::uint32_t id : {0u, 4u, 5u, 6u, 1000u, 0xffffffffu})
        EXPECT_TRUE(names.Name(id).empty()) << id << ": a repeated, empty or missing entry names nothing";
    EXPECT_EQ(names.Size(), 5u);

    // Any difference in the list, its order included, changes the digest; a copy keeps it.
    const CallNames base{"A", "B", "C"};
    // The list AB, C has the same letters in the same order as A, B, C, so its digest differs only
    // if the digest also covers where a name ends.
    for (const CallNames& other : {CallNames{"B", "A", "C"}, CallNames{"A", "B"}, CallNames{"A", "B", "C", "D"},
                                   CallNames{"AB", "C"}, CallNames{"A", "B", "c"}, CallNames{}})
        EXPECT_NE(other.Digest(), base.Digest());
    const CallNames copy = base;
    EXPECT_EQ(copy.Digest(), CallNames({"A", "B", "C"}).Digest());
    EXPECT_EQ(copy.Name(3), "C");
    EXPECT_EQ(CallNames().Digest(), CallNames({}).Digest());
}

}  // namespace
}  // namespace engine::net
