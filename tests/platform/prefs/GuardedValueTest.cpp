// Guarded in-memory values and the tamper detector: plain reads of every kind, independent copies, and
// an edit of the stored bits reported exactly once.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <thread>

#include "platform/core/Log.hpp"
#include "platform/prefs/Guarded.hpp"
#include "platform/prefs/TamperDetector.hpp"

namespace {
using engine::GuardedBool;
using engine::GuardedFloat;
using engine::GuardedInt;
using engine::GuardedString;
using engine::TamperDetector;

// Collects reports in reports_, so tests of ordinary use can assert that there were none and tests
// of edits can count them. TearDown removes the handler because it captures this fixture.
class GuardedValueTest : public ::testing::Test {
protected:
    void SetUp() override {
        TamperDetector::SetHandler([this](const std::string& reason) { reports_.push_back(reason); });
    }
    void TearDown() override { TamperDetector::SetHandler({}); }
    std::vector<std::string> reports_;
};

TEST_F(GuardedValueTest, IntsReadBackAsAssigned) {
    // Covers zero, both signs and both ends of the int range.
    for (int v : {0, 1, -1, 42, INT_MIN, INT_MAX, 0x12345678}) {
        SCOPED_TRACE(v);
        GuardedInt g = v;
        EXPECT_EQ(g.Get(), v);
        EXPECT_EQ(static_cast<int>(g), v);
        // Goes through assignment where the line above the first read used construction, so both
        // ways of storing a value are covered.
        g = v ^ 0x5A5A;
        EXPECT_EQ(int(g), v ^ 0x5A5A);
    }
    GuardedInt balance = 100;
    balance += 25;
    balance -= 5;
    // 100 + 25 - 5 = 120. The comparison also exercises the implicit conversion to int.
    EXPECT_EQ(balance, 120);
    EXPECT_EQ(balance + 1, 121);
    EXPECT_TRUE(reports_.empty());
}

// Compares bytes instead of values, because 0.0f == -0.0f holds and a lost sign would go
// unnoticed. NaN is tested apart with isnan, since it is unequal even to itself.
TEST_F(GuardedValueTest, FloatsReadBackBitForBit) {
    for (float v : {0.0f, -0.0f, 1.5f, -3.25e-7f, std::numeric_limits<float>::max(),
                    std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(v);
        GuardedFloat g = v;
        const float got = g;
        EXPECT_EQ(std::memcmp(&got, &v, sizeof v), 0);
    }
    GuardedFloat nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(std::isnan(nan.Get()));
    GuardedFloat speed = 2.0f;
    speed += 0.5f;
    // 2.0, 0.5 and 2.5 are exact in binary, so an exact comparison is right here.
    EXPECT_EQ(speed.Get(), 2.5f);
    EXPECT_TRUE(reports_.empty());
}

TEST_F(GuardedValueTest, BoolsAndStringsReadBackAsAssigned) {
    GuardedBool flag;
    // A default-constructed flag reads as false and must not count as edited.
    EXPECT_FALSE(flag);
    flag = true;
    EXPECT_TRUE(flag.Get());
    EXPECT_TRUE(flag ? true : false);

    // The third string gets an explicit length of 3, since construction from a literal alone would
    // stop at the embedded zero byte. The others cover no characters at all and a long text.
    for (const std::string& v :
         {std::string(), std::string("00"), std::string("a\0b", 3), std::string(5000, 'q')}) {
        GuardedString g = v;
        EXPECT_EQ(g.Get(), v);
        EXPECT_EQ(std::string(g), v);
        EXPECT_EQ(g.Size(), v.size());
        EXPECT_TRUE(g == v);
    }
    GuardedString id = "07";
    EXPECT_TRUE(id == "07");
    EXPECT_FALSE(id == "08");
    id = std::string("08");
    // Equality between two guarded strings goes by their text, even though they are separate
    // objects.
    EXPECT_TRUE(id == GuardedString("08"));
    EXPECT_TRUE(reports_.empty());
}

TEST_F(GuardedValueTest, CopiesAreIndependentAndMasksDiffer) {
    GuardedInt a = 500;
    GuardedInt b = a;
    b = 1;
    // Writing to the copy must leave the source at 500 and must not make it look edited.
    EXPECT_EQ(a, 500);
    EXPECT_EQ(b, 1);
    GuardedString s = "skin";
    GuardedString t = s;
    t = "other";
    EXPECT_EQ(s.Get(), "skin");

    // The same value in two places is stored differently, and never as the plain bytes.
    const int plain = 0x13572468;
    GuardedInt x = plain, y = plain;
    // Compares the whole objects: both hold the same int, yet their bytes must differ.
    EXPECT_NE(std::memcmp(&x, &y, sizeof x), 0);
    const auto* bytes = reinterpret_cast<const unsigned char*>(&x);
    // Slides a window the size of an int over every byte offset, so the plain value is found even
    // if unaligned. The bound keeps the last window inside the object: for a 12-byte object and a
    // 4-byte int, i would run from 0 to 8.
    for (size_t i = 0; i + sizeof plain <= sizeof x; ++i)
        EXPECT_NE(std::memcmp(bytes + i, &plain, sizeof plain), 0);
}

// Each case builds a value, edits its stored bits and reads it, through Get, a conversion or both.
// Detection happens on reading, so a case without a read would prove nothing. The kind must appear
// in the report text, which ties the message to the guarded type.
TEST_F(GuardedValueTest, MemoryEditsAreReportedOnceByEveryKind) {
    const struct {
        const char* kind;
        std::function<void()> run;
    } cases[] = {
        {"GuardedInt",
         [] {
             GuardedInt v = 250;
             v.SimulateMemoryEditForTesting(0x10000);
             (void)v.Get();
             (void)v.Get();  // the edit is reported once, not on every read
         }},
        {"GuardedInt",
         [] {
             GuardedInt v = -1;
             v.SimulateMemoryEditForTesting(0xFFFFFFFFu);
             (void)static_cast<int>(v);
         }},
        {"GuardedFloat",
         [] {
             GuardedFloat v = 1.0f;
             v.SimulateMemoryEditForTesting(0x80000000u);
             (void)static_cast<float>(v);
             (void)v.Get();
         }},
        {"GuardedBool",
         [] {
             GuardedBool v = false;
             v.SimulateMemoryEditForTesting(1);
             (void)v.Get();
         }},
        {"GuardedBool",
         [] {
             GuardedBool v = true;
             v.SimulateMemoryEditForTesting(2);
             (void)static_cast<bool>(v);
         }},
        {"GuardedString",
         [] {
             GuardedString v = "1000";
             v.SimulateMemoryEditForTesting(0x01);
             (void)v.Get();
             (void)v.Get();
         }},
        {"GuardedString",
         [] {
             // Even a string without characters must notice an edit.
             GuardedString v;
             v.SimulateMemoryEditForTesting(0x40);
             (void)std::string(v);
         }},
    };
    for (const auto& c : cases) {
        // Starts each case from zero, so the count of one belongs to this case alone.
        reports_.clear();
        c.run();
        ASSERT_EQ(reports_.size(), 1u) << c.kind;
        EXPECT_NE(reports_[0].find(c.kind), std::string::npos) << reports_[0];
    }
}

// Copying must not launder an edit into a valid value. The copy reads as something other than 10,
// and copying and reading together give one report.
TEST_F(GuardedValueTest, ACopyOfAnEditedValueIsReportedToo) {
    GuardedInt v = 10;
    v.SimulateMemoryEditForTesting();
    GuardedInt copy = v;
    EXPECT_NE(copy.Get(), 10);
    EXPECT_EQ(reports_.size(), 1u);
    copy = 20;  // assigning seals a fresh value
    EXPECT_EQ(copy, 20);
    EXPECT_EQ(reports_.size(), 1u);
}

// Runs without the fixture, so it removes any handler itself. The sink is silenced and emptied
// first, so that the newest entry can be only this report, and is put back at the end.
TEST(TamperDetector, WithoutHandlerLogsAnError) {
    engine::LogSink& sink = engine::LogSink::Current();
    sink.SetEcho(false);
    sink.Clear();
    TamperDetector::SetHandler({});
    TamperDetector::Report("coins edited");
    // Fatal when the log is empty, because back() on an empty container is undefined.
    ASSERT_FALSE(sink.Entries().empty());
    EXPECT_EQ(sink.Entries().back().level, engine::LogLevel::Error);
    EXPECT_TRUE(sink.Contains("coins edited"));
    sink.SetEcho(true);
    sink.Clear();
}

TEST(TamperDetector, HandlersArePerThreadAndNotReentered) {
    std::vector<std::string> seen;
    // The handler refers to the local vector, so it has to be removed before the test returns.
    TamperDetector::SetHandler([&](const std::string& reason) {
        seen.push_back(reason);
        TamperDetector::Report("nested " + reason);  // logged instead of recursing
    });
    engine::LogSink::Current().SetEcho(false);
    engine::LogSink::Current().Clear();
    TamperDetector::Report("first");
    // The handler reports again while it is running. That inner report goes to the log, so the
    // vector holds just the outer one.
    EXPECT_EQ(seen, std::vector<std::string>{"first"});
    EXPECT_TRUE(engine::LogSink::Current().Contains("nested first"));

    bool otherThreadLogged = false;
    // The new thread has set no handler, so its report falls back to the log. The log is queried
    // on that same thread, and the flag is read after join(), which makes the plain bool free of a
    // data race.
    std::thread other([&] {
        engine::LogSink::Current().SetEcho(false);
        TamperDetector::Report("elsewhere");
        otherThreadLogged = engine::LogSink::Current().Contains("elsewhere");
    });
    other.join();
    EXPECT_TRUE(otherThreadLogged);
    EXPECT_EQ(seen.size(), 1u);  // this thread's handler did not see the other thread's report
    TamperDetector::SetHandler({});
    engine::LogSink::Current().SetEcho(true);
    engine::LogSink::Current().Clear();
}

}  // namespace
