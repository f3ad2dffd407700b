/*
 * Checks which calls CountingTransport counts as under way, by running real requests through the
 * CurlTransport it wraps against a peer on this machine. The peer delays "/slow" so that the count
 * can be read while a request is open. The count changes on the transport's side, so a test that
 * needs it to fall after a normal end polls, while one that cancels reads it straight away.
 */
#include "engine/net/CountingTransport.h"

#include <gtest/gtest.h>

#include <atomic>

#include "engine/net/CurlTransport.h"
#include "tests/engine/net/HttpTestPeer.h"
#include "tests/engine/net/TransportProbe.h"

namespace engine {
namespace {

using namespace std::chrono_literals;
using test::HttpTestPeer;
using test::PeerReply;
using test::PeerRequest;
using test::TransportProbe;
using test::WaitUntil;

// A peer that answers "/slow" only after a pause, and keeps "/stream" open as an event stream.
PeerReply Answer(const PeerRequest& request) {
    if (request.Path() == "/stream") return PeerReply::EventStreamHead(false).Hold();
    PeerReply reply;
    if (request.Path() == "/slow") reply.Pause(300ms);
    reply.Write(PeerReply::AnswerBytes(200, "{}"));
    return reply;
}

class CountingTransportTest : public ::testing::Test {
  protected:
    HttpRequest To(const std::string& path) const {
        HttpRequest r;
        r.url = peer.BaseUrl() + path;
        return r;
    }
    HttpTestPeer peer{Answer};
    CountingTransport transport{std::make_shared<CurlTransport>()};
};

TEST_F(CountingTransportTest, ARequestCountsUntilItsHandlerHasReturned) {
    std::atomic<int> seenInHandler{-1};
    TransportProbe probe;
    HttpCall call = transport.Send(To("/slow"), [&](const HttpResponse& r) {
        seenInHandler = transport.RequestsInFlight();
        probe.End(r);
    });
    EXPECT_EQ(transport.RequestsInFlight(), 1);
    ASSERT_TRUE(probe.WaitForEnd());
    EXPECT_EQ(seenInHandler, 1) << "still counted while its handler runs";
    // The probe is told from inside the handler, so WaitForEnd can return before the handler has;
    // the drop to 0 has to be polled for.
    EXPECT_TRUE(WaitUntil([&] { return transport.RequestsInFlight() == 0; }));
    // The request has already left the count, so this late Cancel must not take it off a second
    // time.
    call.Cancel();
    EXPECT_EQ(transport.RequestsInFlight(), 0) << "a call that ended leaves the count once";
}

TEST_F(CountingTransportTest, ACancelledRequestLeavesTheCountAtOnce) {
    HttpCall first = transport.Send(To("/slow"), [](const HttpResponse&) {});
    HttpCall second = transport.Send(To("/slow"), [](const HttpResponse&) {});
    EXPECT_EQ(transport.RequestsInFlight(), 2);
    first.Cancel();
    EXPECT_EQ(transport.RequestsInFlight(), 1);
    second = HttpCall();  // dropping the handle cancels too
    EXPECT_EQ(transport.RequestsInFlight(), 0);
}

TEST_F(CountingTransportTest, ByteStreamsCountButEventStreamsAndTimersDoNot) {
    TransportProbe streamed;
    HttpStreamHandlers handlers;
    handlers.onData = [](std::string_view) { return true; };
    handlers.onEnd = [&](const HttpResponse& r) { streamed.End(r); };
    HttpCall bytes = transport.Stream(To("/slow"), handlers);
    EXPECT_EQ(transport.RequestsInFlight(), 1);

    TransportProbe events;
    EventStreamHandlers listener;
    listener.onOpen = [&] { events.Note("open"); };
    HttpCall stream = transport.OpenEventStream(To("/stream"), listener);
    // Ten seconds is far longer than the test runs, so the timer is still pending at each check
    // below.
    HttpCall timer = transport.After(10s, [] {});
    // Waiting for the open proves that the event stream is live, so a count of 1 cannot merely
    // mean that it had not started.
    ASSERT_TRUE(events.WaitForNotes(1)) << "the event stream opened";
    EXPECT_EQ(transport.RequestsInFlight(), 1) << "only the byte stream is a request under way";

    ASSERT_TRUE(streamed.WaitForEnd());
    EXPECT_TRUE(WaitUntil([&] { return transport.RequestsInFlight() == 0; }));
}

}  // namespace
}  // namespace engine
