/*
 * Checks whom an ObservableValue notifies and when, and how long the Subscription handles it gives
 * out stay in force. Subscribe greets the new handler at once with the current value; after that
 * SetValue calls the handlers in subscription order, provided the value really changed. Several
 * tests clear their log after subscribing so that the greetings do not mix with the deliveries
 * they compare. The harder cases subscribe, cancel or set again in the middle of a round, or move
 * or destroy the value while handles to it exist.
 */
#include "engine/reactive/ObservableValue.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace engine {
namespace {

using Lines = std::vector<std::string>;

// Every delivery as "name:value", in the order it happened.
struct Recorder {
    Lines log;
    // The returned handler keeps a pointer to this recorder, so the recorder must stay where it is
    // for as long as the handler can be called.
    auto Handler(std::string name) {
        return [this, name](const int& v) { log.push_back(name + ":" + std::to_string(v)); };
    }
};

TEST(ObservableValueTest, NotifiesOnlyRealChangesInSubscriptionOrder) {
    ObservableValue<int> value(1);
    Recorder r;
    auto a = value.Subscribe(r.Handler("a"));
    auto b = value.Subscribe(r.Handler("b"));
    r.log.clear();

    value.SetValue(1);
    EXPECT_TRUE(r.log.empty()) << "setting the same value must notify nobody";

    value.SetValue(2);
    value.SetValue(2);
    value.SetValue(3);
    EXPECT_EQ(r.log, (Lines{"a:2", "b:2", "a:3", "b:3"}));
    EXPECT_EQ(value.Value(), 3);
}

TEST(ObservableValueTest, NewSubscriberGetsCurrentValueOnceAtSubscription) {
    ObservableValue<int> value(7);
    value.SetValue(8);
    Recorder r;
    auto s = value.Subscribe(r.Handler("late"));
    EXPECT_EQ(r.log, (Lines{"late:8"}));
    value.SetValue(9);
    EXPECT_EQ(r.log, (Lines{"late:8", "late:9"}));
}

TEST(ObservableValueTest, ChangeMadeInTheGreetingStillReachesTheNewSubscriber) {
    ObservableValue<int> value(0);
    Lines log;
    auto s = value.Subscribe([&](const int& v) {
        log.push_back("s:" + std::to_string(v));
        // Sets the value again while the greeting is still running. The handler must not be left
        // with the outdated 0, and the check for 0 ends the recursion.
        if (v == 0) value.SetValue(5);
    });
    EXPECT_EQ(log, (Lines{"s:0", "s:5"}));
}

TEST(ObservableValueTest, NestedSetIsDeliveredDepthFirst) {
    ObservableValue<int> value(0);
    Recorder r;
    auto a = value.Subscribe([&](const int& v) {
        r.log.push_back("a:" + std::to_string(v));
        if (v == 1) value.SetValue(2);
    });
    auto b = value.Subscribe(r.Handler("b"));
    auto c = value.Subscribe(r.Handler("c"));
    r.log.clear();

    value.SetValue(1);
    // The nested change reaches everyone before the outer round carries on with the older value.
    EXPECT_EQ(r.log, (Lines{"a:1", "a:2", "b:2", "c:2", "b:1", "c:1"}));
    // The last delivery to b and c was the older 1 although the value is 2, so with nested sets
    // the last value delivered need not be the current one.
    EXPECT_EQ(value.Value(), 2);
}

TEST(ObservableValueTest, SubscriberAddedDuringNotificationIsGreetedButSkipsThatRound) {
    ObservableValue<int> value(0);
    Recorder r;
    // Lives outside the handler, because a handle local to it would cancel the subscription as
    // soon as the handler returned.
    Subscription added;
    auto a = value.Subscribe([&](const int& v) {
        r.log.push_back("a:" + std::to_string(v));
        if (v == 1) added = value.Subscribe(r.Handler("new"));
    });
    auto b = value.Subscribe(r.Handler("b"));
    r.log.clear();

    value.SetValue(1);
    // The greeting comes in the middle of a's call and already carries 1, so a second delivery in
    // the same round would be a duplicate. From the next round on the newcomer stands behind b.
    EXPECT_EQ(r.log, (Lines{"a:1", "new:1", "b:1"}));
    r.log.clear();
    value.SetValue(2);
    EXPECT_EQ(r.log, (Lines{"a:2", "b:2", "new:2"}));
}

TEST(ObservableValueTest, SubscriberCancelledDuringNotificationIsNeverCalledAgain) {
    ObservableValue<int> value(0);
    Recorder r;
    Subscription b;
    Subscription self;
    auto a = value.Subscribe([&](const int& v) {
        r.log.push_back("a:" + std::to_string(v));
        // During a's own greeting b is still an empty handle and this does nothing; it takes
        // effect in the first round after that.
        b.Dispose();  // cancels a later subscriber of this very round
    });
    b = value.Subscribe(r.Handler("b"));
    // The greeting runs before the assignment to self, so the Dispose inside it finds an empty
    // handle. That is why self still gets 1 and is gone before 2.
    self = value.Subscribe([&](const int& v) {
        r.log.push_back("self:" + std::to_string(v));
        self.Dispose();  // cancels itself while it runs
    });
    auto c = value.Subscribe(r.Handler("c"));
    r.log.clear();

    value.SetValue(1);
    value.SetValue(2);
    EXPECT_EQ(r.log, (Lines{"a:1", "self:1", "c:1", "a:2", "c:2"}));
    // Only a and c are left.
    EXPECT_EQ(value.SubscriberCount(), 2u);
}

TEST(ObservableValueTest, DroppingTheHandleCancels) {
    ObservableValue<int> value(0);
    int calls = 0;
    {
        auto s = value.Subscribe([&](const int&) { ++calls; });
        EXPECT_TRUE(s.Active());
    }
    value.SetValue(1);
    EXPECT_EQ(calls, 1) << "only the greeting";
    EXPECT_EQ(value.SubscriberCount(), 0u);
}

TEST(ObservableValueTest, SubscriptionOutlivingItsValueIsInert) {
    Subscription s;
    {
        ObservableValue<int> value(0);
        s = value.Subscribe([](const int&) {});
        EXPECT_TRUE(s.Active());
    }
    EXPECT_FALSE(s.Active());
    s.Dispose();  // must not touch the freed value
    EXPECT_FALSE(s.Active());
}

TEST(ObservableValueTest, ValueDestroyedByItsOwnSubscriberFinishesTheRoundSafely) {
    auto value = std::make_unique<ObservableValue<int>>(0);
    Lines log;
    auto a = value->Subscribe([&](const int& v) {
        log.push_back("a:" + std::to_string(v));
        // Destroys the value while its own SetValue is still on the stack. The handler that is
        // running and the rest of the round have to stay alive without it, as b still receives 1.
        if (v == 1) value.reset();
    });
    auto b = value->Subscribe([&](const int& v) { log.push_back("b:" + std::to_string(v)); });
    log.clear();
    value->SetValue(1);
    EXPECT_EQ(log, (Lines{"a:1", "b:1"}));
    EXPECT_FALSE(a.Active());
}

TEST(ObservableValueTest, MovedValueKeepsItsSubscribers) {
    ObservableValue<std::string> original("x");
    std::vector<std::string> seen;
    auto s = original.Subscribe([&](const std::string& v) { seen.push_back(v); });

    // The subscription follows the move, so the handle s now belongs to the new value.
    ObservableValue<std::string> moved(std::move(original));
    moved.SetValue("y");
    EXPECT_EQ(seen, (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(moved.SubscriberCount(), 1u);

    // The moved-from value is empty but usable.
    original.SetValue("z");
    auto other = original.Subscribe([&](const std::string& v) { seen.push_back("o" + v); });
    EXPECT_EQ(seen.back(), "oz");
    // The two values no longer share a list: the subscription just made on the original does not
    // count here.
    EXPECT_EQ(moved.SubscriberCount(), 1u);
}

TEST(SubscriptionTest, MoveTransfersOwnershipAndAssignmentCancelsTheOldOne) {
    ObservableValue<int> value(0);
    int first = 0, second = 0;
    Subscription a = value.Subscribe([&](const int&) { ++first; });
    Subscription b = std::move(a);
    EXPECT_FALSE(a.Active());
    EXPECT_TRUE(b.Active());
    a.Dispose();  // a moved-from handle cancels nothing
    value.SetValue(1);
    // One call from the greeting and one from the change to 1.
    EXPECT_EQ(first, 2);

    // The right side runs first, so the new handler is greeted with 1 before the assignment
    // cancels the old one. The change to 2 then raises second to 2 and leaves first at 2.
    b = value.Subscribe([&](const int&) { ++second; });  // the first subscription ends here
    value.SetValue(2);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 2);
    EXPECT_EQ(value.SubscriberCount(), 1u);
}

TEST(SubscriptionTest, HandlerWhoseCapturesCancelOnDestructionIsReleasedSafely) {
    // A handler that owns another subscription to the same value: releasing the first handler
    // cancels the second from inside the list's own clean-up.
    ObservableValue<int> value(0);
    int inner = 0;
    auto owned = std::make_shared<Subscription>(value.Subscribe([&](const int&) { ++inner; }));
    Subscription outer = value.Subscribe([owned](const int&) {});
    // From here on the handler stored for outer holds the last reference to the inner
    // subscription.
    owned.reset();
    EXPECT_EQ(value.SubscriberCount(), 2u);
    outer.Dispose();
    // One Dispose takes the count from 2 to 0, because freeing the outer handler destroys the
    // inner handle too.
    EXPECT_EQ(value.SubscriberCount(), 0u);
    value.SetValue(1);
    EXPECT_EQ(inner, 1) << "only the greeting";
}

}  // namespace
}  // namespace engine
