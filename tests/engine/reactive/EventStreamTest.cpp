/*
 * Pins down how an EventStream delivers values and how it ends. Publish calls the current
 * subscribers in subscription order before it returns, Complete or Error ends the stream once, and
 * whoever subscribes after that hears only of the end. Most tests write each call into a list of
 * lines and compare the whole list, so wrong order, repeats and omissions all show up. The
 * returned handles are kept in variables so that the subscriptions stay active while the test
 * runs.
 */
#include "engine/reactive/EventStream.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace engine {
namespace {

using Lines = std::vector<std::string>;

TEST(EventStreamTest, DeliversToCurrentSubscribersOnlyInOrder) {
    EventStream<int> stream;
    Lines log;
    stream.Publish(1);  // nobody listens yet: lost
    auto a = stream.Subscribe([&](const int& v) { log.push_back("a" + std::to_string(v)); });
    stream.Publish(2);
    auto b = stream.Subscribe([&](const int& v) { log.push_back("b" + std::to_string(v)); });
    EXPECT_EQ(log, (Lines{"a2"})) << "a late subscriber receives nothing of the past";
    stream.Publish(3);
    EXPECT_EQ(log, (Lines{"a2", "a3", "b3"}));
}

TEST(EventStreamTest, NestedPublishIsDeliveredDepthFirst) {
    EventStream<int> stream;
    Lines log;
    auto a = stream.Subscribe([&](const int& v) {
        log.push_back("a" + std::to_string(v));
        // Publishing from inside a handler runs a whole inner round before the outer one goes on,
        // so b sees 2 before 1. The check for 1 stops the recursion.
        if (v == 1) stream.Publish(2);
    });
    auto b = stream.Subscribe([&](const int& v) { log.push_back("b" + std::to_string(v)); });
    stream.Publish(1);
    EXPECT_EQ(log, (Lines{"a1", "a2", "b2", "b1"}));
}

TEST(EventStreamTest, SubscribeAndCancelDuringDelivery) {
    EventStream<Unit> stream;
    Lines log;
    Subscription added, victim;
    auto a = stream.Subscribe([&](const Unit&) {
        log.push_back("a");
        // The subscriber added in the first round has to wait for the second. The Active check
        // keeps the second round from adding another.
        if (!added.Active()) added = stream.Subscribe([&](const Unit&) { log.push_back("added"); });
        // Cancelling takes effect within the running round: victim comes later in the order and is
        // never reached. In the second round there is nothing left to cancel.
        victim.Dispose();
    });
    victim = stream.Subscribe([&](const Unit&) { log.push_back("victim"); });
    stream.Publish(Unit{});
    stream.Publish(Unit{});
    EXPECT_EQ(log, (Lines{"a", "a", "added"}));
}

struct EndCase {
    const char* name;
    bool complete;
    std::string errorGiven;
    // The end handler gets an empty text for a normal completion, so an error given without text
    // arrives as "error" and stays distinguishable.
    std::string endSeen;
};
// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const EndCase& c, std::ostream* os) {
    *os << c.name;
}

class EventStreamEndTest : public testing::TestWithParam<EndCase> {};

TEST_P(EventStreamEndTest, EndsOnceAndReplaysOnlyTheEndToLateSubscribers) {
    const EndCase& c = GetParam();
    EventStream<int> stream;
    Lines log;
    auto s = stream.Subscribe([&](const int& v) { log.push_back("next" + std::to_string(v)); },
                              [&](const std::string& e) { log.push_back("end[" + e + "]"); });
    stream.Publish(1);
    if (c.complete) {
        stream.Complete();
    } else {
        stream.Error(c.errorGiven);
    }
    // The first end wins: the further ends and the value published after them must leave no trace
    // in the log.
    stream.Complete();
    stream.Error("again");
    stream.Publish(2);
    EXPECT_TRUE(stream.Ended());
    EXPECT_EQ(log, (Lines{"next1", "end[" + c.endSeen + "]"}));
    EXPECT_FALSE(s.Active());

    Lines late;
    // The end is replayed inside Subscribe itself, so the handle that comes back is already
    // inactive.
    auto l = stream.Subscribe([&](const int&) { late.push_back("next"); },
                              [&](const std::string& e) { late.push_back("end[" + e + "]"); });
    EXPECT_EQ(late, (Lines{"end[" + c.endSeen + "]"}));
    EXPECT_FALSE(l.Active());
}

INSTANTIATE_TEST_SUITE_P(Ends, EventStreamEndTest,
                         testing::Values(EndCase{"Complete", true, "", ""},
                                         EndCase{"Error", false, "boom", "boom"},
                                         EndCase{"EmptyError", false, "", "error"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EventStreamTest, CompletingInsideDeliveryStopsTheRestOfTheRound) {
    EventStream<int> stream;
    Lines log;
    auto a = stream.Subscribe([&](const int& v) {
        log.push_back("a" + std::to_string(v));
        // The stream ends while 1 is still being delivered, so b is told of the end but never gets
        // the value.
        stream.Complete();
    });
    auto b = stream.Subscribe([&](const int& v) { log.push_back("b" + std::to_string(v)); },
                              [&](const std::string&) { log.push_back("b end"); });
    stream.Publish(1);
    EXPECT_EQ(log, (Lines{"a1", "b end"})) << "nothing is delivered after the end";
}

TEST(EventStreamTest, OneHandleCancelsBothHandlers) {
    EventStream<int> stream;
    int next = 0, end = 0;
    auto s = stream.Subscribe([&](const int&) { ++next; }, [&](const std::string&) { ++end; });
    s.Dispose();
    stream.Publish(1);
    stream.Complete();
    EXPECT_EQ(next, 0);
    EXPECT_EQ(end, 0);
}

TEST(EventStreamTest, EndedStreamReleasesHandlers) {
    EventStream<int> stream;
    auto token = std::make_shared<int>(0);
    // The lambda's copy of the token raises the count to 2, which reveals whether the stream still
    // stores the handler. The handle s is still in scope when the count falls back to 1, so it is
    // the end of the stream that frees the handler.
    auto s = stream.Subscribe([token](const int&) {});
    EXPECT_EQ(token.use_count(), 2);
    stream.Complete();
    EXPECT_EQ(token.use_count(), 1);
}

TEST(EventStreamTest, MovedStreamKeepsSubscribersAndOutlivedHandleIsInert) {
    // Declared outside the block so that it outlives both streams.
    Subscription s;
    int seen = 0;
    {
        EventStream<int> original;
        s = original.Subscribe([&](const int& v) { seen += v; });
        // The subscriber list moves along, and the handle taken from the original now refers to
        // the new stream.
        EventStream<int> moved(std::move(original));
        moved.Publish(5);
        original.Publish(100);  // moved-from: nobody listens there
        EXPECT_EQ(seen, 5);
        EXPECT_TRUE(s.Active());
    }
    EXPECT_FALSE(s.Active());
    s.Dispose();
}

}  // namespace
}  // namespace engine
