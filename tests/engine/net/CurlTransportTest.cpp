/*
 * Runs CurlTransport against a scripted peer on the loopback address and checks what reaches the
 * wire, what comes back and how calls end. Handlers run on the transport's worker thread, so
 * results cross to the test thread through a TransportProbe or atomics, and tests wait on those
 * before checking. Handlers capture locals by reference, which works because dropping or
 * cancelling the HttpCall stops them. Later tests pin down that rule for cancelling, for timers
 * and for destroying the transport.
 */
#include "engine/net/CurlTransport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tests/engine/net/HttpTestPeer.h"
#include "tests/engine/net/TransportProbe.h"

namespace engine {
namespace {

using namespace std::chrono_literals;
using test::HttpTestPeer;
using test::PeerReply;
using test::PeerRequest;
using test::TransportProbe;

// Turns the asynchronous Send into a blocking call. The handle stays in a local until the wait is
// over, since dropping it would cancel the request. The wait uses EXPECT because gtest's ASSERT
// needs a void function; if no end comes, the caller gets a default HttpResponse and its own
// checks go on.
HttpResponse SendAndWait(HttpTransport& transport, HttpRequest request) {
    TransportProbe probe;
    HttpCall call = transport.Send(std::move(request), [&probe](const HttpResponse& r) { probe.End(r); });
    EXPECT_TRUE(probe.WaitForEnd());
    return probe.Ended().value_or(HttpResponse{});
}

// The base URL has no trailing slash, so the path must bring its own leading one.
HttpRequest Get(const HttpTestPeer& peer, std::string path) {
    HttpRequest r;
    r.url = peer.BaseUrl() + path;
    return r;
}

TEST(CurlTransport, SendsMethodHeadersAndBodyAndReadsTheWholeAnswer) {
    HttpTestPeer peer([](const PeerRequest&) { return PeerReply::Answer(200, R"({"ok":true})"); });
    CurlTransport transport;
    // The escaped %2B must reach the peer exactly as written; decoding or escaping it again would
    // change the query value.
    HttpRequest request = Get(peer, "/UserKey/u1.json?auth=t%2Bk");
    request.method = "PATCH";
    request.headers = {{"Content-Type", "application/json"}};
    request.body = R"({"Name":"a","HighScore":3})";

    HttpResponse r = SendAndWait(transport, request);
    EXPECT_TRUE(r.Ok());
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, R"({"ok":true})");
    EXPECT_EQ(r.Header("content-type"), "application/json");

    // Has to be an ASSERT, because the next line indexes the first request.
    ASSERT_EQ(peer.RequestCount(), 1u);
    PeerRequest seen = peer.Requests()[0];
    EXPECT_EQ(seen.method, "PATCH");
    EXPECT_EQ(seen.target, "/UserKey/u1.json?auth=t%2Bk");
    EXPECT_EQ(seen.Header("Content-Type"), "application/json");
    EXPECT_EQ(seen.body, request.body);
    // libcurl can add "Expect: 100-continue" to a request with a body, and this peer never sends
    // an interim 100. Header gives an empty string when the header is absent.
    EXPECT_EQ(seen.Header("Expect"), "");
}

TEST(CurlTransport, AnErrorStatusIsAnAnswerWithItsBody) {
    HttpTestPeer peer(
        [](const PeerRequest&) { return PeerReply::Answer(401, R"({"error":"Permission denied"})"); });
    CurlTransport transport;
    HttpResponse r = SendAndWait(transport, Get(peer, "/Ranking.json"));
    EXPECT_TRUE(r.Answered());
    EXPECT_FALSE(r.Ok());
    EXPECT_EQ(r.status, 401);
    EXPECT_EQ(r.body, R"({"error":"Permission denied"})");
}

TEST(CurlTransport, KeepAliveRequestsShareOneConnection) {
    HttpTestPeer peer([](const PeerRequest&) { return PeerReply::Answer(200, "null"); });
    CurlTransport transport;
    // Each request finishes before the next begins, and the peer's answer carries a length and
    // leaves the connection open, so one connection can serve all five.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(SendAndWait(transport, Get(peer, "/a")).status, 200);
    EXPECT_EQ(peer.Connections(), 1u);
}

TEST(CurlTransport, ManyCallsAtOnceAllFinish) {
    HttpTestPeer peer(
        [](const PeerRequest& r) { return PeerReply::Answer(200, r.Path().substr(1)).Pause(0ms); });
    CurlTransport transport;
    constexpr int N = 24;
    TransportProbe probe;
    std::vector<HttpCall> calls;
    // Each request asks for its own number and the peer echoes it from the path, "/7" giving "7",
    // so a lost, doubled or mixed-up answer shows in the notes.
    for (int i = 0; i < N; ++i)
        calls.push_back(transport.Send(Get(peer, "/" + std::to_string(i)),
                                       [&probe](const HttpResponse& r) { probe.Note(r.body); }));
    ASSERT_TRUE(probe.WaitForNotes(N));
    auto notes = probe.Notes();
    // Calls may finish in any order. Both lists are sorted as text, which puts "10" before "2" on
    // either side, so only the contents are compared.
    std::sort(notes.begin(), notes.end());
    std::vector<std::string> expected;
    for (int i = 0; i < N; ++i) expected.push_back(std::to_string(i));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(notes, expected);
}

// How a call fails when no whole answer comes.
struct FailureCase {
    // Becomes the last part of the generated test name, so it must be unique and made of
    // characters gtest accepts there.
    const char* name;
    // Runs on the peer's thread and scripts the reply that makes the call fail.
    std::function<PeerReply(const PeerRequest&)> answer;
    NetError error;
};

class CurlTransportFailures : public testing::TestWithParam<FailureCase> {};

TEST_P(CurlTransportFailures, EndsWithTheRightError) {
    HttpTestPeer peer(GetParam().answer);
    CurlTransport transport;
    HttpRequest request = Get(peer, "/x");
    // Short, so that the peer that never answers fails the call quickly.
    request.timeout = 300ms;
    // Sits between the cases: the 1000-byte answer goes over it, while the 50 bytes declared by
    // the cut-off answer fit, so that one fails for the lost connection and not for its size.
    request.maxBodyBytes = 64;
    const auto began = std::chrono::steady_clock::now();
    HttpResponse r = SendAndWait(transport, request);
    EXPECT_EQ(r.error, GetParam().error) << NetErrorName(r.error) << ": " << r.errorText;
    EXPECT_FALSE(r.errorText.empty());
    EXPECT_FALSE(r.Answered());
    // Holds for the cut-off answer too, where 8 bytes of body were sent: a failed call hands over
    // no partial body.
    EXPECT_TRUE(r.body.empty());
    EXPECT_LT(std::chrono::steady_clock::now() - began, 3s);
}

INSTANTIATE_TEST_SUITE_P(
    Calls, CurlTransportFailures,
    testing::Values(
        FailureCase{"NoAnswerInTime", [](const PeerRequest&) { return PeerReply().Hold(); },
                    NetError::Timeout},
        FailureCase{"AnswerTooLong",
                    [](const PeerRequest&) { return PeerReply::Answer(200, std::string(1000, 'x')); },
                    NetError::TooLarge},
        FailureCase{
            "ClosedMidBody",
            [](const PeerRequest&) {
                // Declares 50 bytes but sends 8 before closing, so the client can tell that the
                // body is incomplete.
                return PeerReply().Write("HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\n{\"half\":").Close();
            },
            NetError::Dropped},
        FailureCase{"ClosedBeforeAnything", [](const PeerRequest&) { return PeerReply().Close(); },
                    NetError::Dropped}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST(CurlTransport, ARefusedConnectionIsAConnectError) {
    std::string url;
    {
        // The peer takes a free port and gives it up at the end of this block, which leaves a URL
        // where nothing should be listening.
        HttpTestPeer gone(nullptr);
        url = gone.BaseUrl() + "/x";
    }
    CurlTransport transport;
    HttpRequest request;
    request.url = url;
    HttpResponse r = SendAndWait(transport, request);
    EXPECT_EQ(r.error, NetError::Connect) << r.errorText;
}

TEST(CurlTransport, RefusesWhatItWouldNotSendSafely) {
    CurlTransport transport;
    HttpRequest badHeader;
    // Expecting Other and not Connect shows that the request was turned down for what it contains,
    // before the address mattered.
    badHeader.url = "http://127.0.0.1:9/x";
    // A line break inside a value would end the header early and put a second one on the wire.
    badHeader.headers = {{"X-Token", "a\r\nX-Injected: 1"}};
    EXPECT_EQ(SendAndWait(transport, badHeader).error, NetError::Other);

    HttpRequest badMethod = badHeader;
    // Clears the bad header copied from the request above, so the method is the one thing left to
    // refuse.
    badMethod.headers.clear();
    badMethod.method = "GET /other HTTP/1.1\r\n";
    EXPECT_EQ(SendAndWait(transport, badMethod).error, NetError::Other);

    HttpRequest file;
    // libcurl itself can read file URLs, so the refusal depends on how the transport limits it.
    file.url = "file:///etc/hostname";
    EXPECT_EQ(SendAndWait(transport, file).error, NetError::Other);
}

TEST(CurlTransport, StreamsTheBodyPieceByPieceInOrder) {
    HttpTestPeer peer([](const PeerRequest&) {
        // The pauses give the chunks a chance to arrive in separate reads. The peer keeps the
        // connection open afterwards, so the zero-length chunk alone marks the end of the body.
        return PeerReply()
            .Write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nTransfer-Encoding: chunked\r\n\r\n")
            .Write(PeerReply::Chunk("one,"))
            .Pause(20ms)
            .Write(PeerReply::Chunk("two,"))
            .Pause(20ms)
            .Write(PeerReply::Chunk("three") + "0\r\n\r\n");
    });
    CurlTransport transport;
    TransportProbe probe;
    std::string body;
    HttpStreamHandlers handlers;
    handlers.onHead = [&](int status, const std::vector<HttpHeader>&) {
        probe.Note("head " + std::to_string(status));
    };
    handlers.onData = [&](std::string_view bytes) {
        body.append(bytes);  // only ever touched by the worker until the end is seen
        return true;
    };
    handlers.onEnd = [&](const HttpResponse& r) { probe.End(r); };
    HttpCall call = transport.Stream(Get(peer, "/s"), handlers);
    ASSERT_TRUE(probe.WaitForEnd());
    EXPECT_EQ(probe.Notes().front(), "head 200");
    EXPECT_EQ(body, "one,two,three");
    EXPECT_EQ(probe.Ended()->error, NetError::None);
    // The bytes went to onData, and the final response does not repeat them.
    EXPECT_TRUE(probe.Ended()->body.empty());
}

TEST(CurlTransport, AReaderCanStopAStream) {
    HttpTestPeer peer([](const PeerRequest&) {
        // Promises 100 bytes, sends 3 and then stays silent, so the call cannot complete normally
        // and the false from onData is what ends it.
        return PeerReply().Write("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nabc").Hold();
    });
    CurlTransport transport;
    TransportProbe probe;
    HttpStreamHandlers handlers;
    handlers.onData = [](std::string_view) { return false; };
    handlers.onEnd = [&](const HttpResponse& r) { probe.End(r); };
    HttpCall call = transport.Stream(Get(peer, "/s"), handlers);
    ASSERT_TRUE(probe.WaitForEnd());
    EXPECT_EQ(probe.Ended()->error, NetError::Aborted);
}

TEST(CurlTransport, AnIdleStreamEnds) {
    HttpTestPeer peer([](const PeerRequest&) { return PeerReply::EventStreamHead(true).Hold(); });
    CurlTransport transport;
    TransportProbe probe;
    HttpRequest request = Get(peer, "/s");
    // Zero must not end the call at once: the result below has to be Idle, after the idle limit,
    // and not Timeout.
    request.timeout = 0ms;
    request.idleTimeout = 150ms;
    HttpStreamHandlers handlers;
    handlers.onEnd = [&](const HttpResponse& r) { probe.End(r); };
    const auto began = std::chrono::steady_clock::now();
    HttpCall call = transport.Stream(request, handlers);
    ASSERT_TRUE(probe.WaitForEnd());
    const auto took = std::chrono::steady_clock::now() - began;
    EXPECT_EQ(probe.Ended()->error, NetError::Idle);
    // The lower bound shows that the silence was really waited out, and the upper one leaves room
    // for a slow machine.
    EXPECT_GE(took, 150ms);
    EXPECT_LT(took, 2s);
}

TEST(CurlTransport, NoHandlerRunsOnceCancelReturns) {
    HttpTestPeer peer([](const PeerRequest&) {
        return PeerReply()
            .Write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nTransfer-Encoding: chunked\r\n\r\n")
            .Hold();
    });
    CurlTransport transport;
    std::atomic<int> pieces{0};
    std::atomic<bool> ended{false};
    HttpStreamHandlers handlers;
    handlers.onData = [&](std::string_view) {
        ++pieces;
        return true;
    };
    handlers.onEnd = [&](const HttpResponse&) { ended = true; };
    HttpCall call = transport.Stream(Get(peer, "/s"), handlers);
    // Push reaches just the streams the peer already holds, so a chunk pushed before this point
    // could be lost.
    ASSERT_TRUE(peer.WaitForHeldStreams(1));
    peer.Push(PeerReply::Chunk("a"));
    ASSERT_TRUE(test::WaitUntil([&] { return pieces >= 1; }));
    call.Cancel();
    // Read after Cancel has returned, when no handler may run any more; the second chunk must
    // therefore leave the number as it is.
    const int before = pieces;
    EXPECT_FALSE(call.Active());
    peer.Push(PeerReply::Chunk("b"));
    // The peer sees the stream go away: the worker dropped it.
    EXPECT_TRUE(test::WaitUntil([&] { return peer.HeldStreams() == 0; }));
    EXPECT_EQ(pieces, before);
    EXPECT_FALSE(ended);
}

TEST(CurlTransport, AHandlerMayCancelItsOwnCall) {
    HttpTestPeer peer([](const PeerRequest&) {
        return PeerReply()
            .Write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nTransfer-Encoding: chunked\r\n\r\n")
            .Write(PeerReply::Chunk("a"))
            .Pause(20ms)
            .Write(PeerReply::Chunk("b"))
            .Hold();
    });
    CurlTransport transport;
    std::atomic<int> pieces{0};
    std::atomic<bool> ended{false};
    HttpCall call;
    std::mutex callMutex;  // the test thread assigns it while the worker may already read it
    HttpStreamHandlers handlers;
    handlers.onData = [&](std::string_view) {
        ++pieces;
        // Makes the worker wait until the test thread has stored the handle. Without it the first
        // piece could arrive while call is still empty, and the Cancel would miss the stream.
        std::lock_guard lock(callMutex);
        // Runs on the worker itself, so Cancel has to return here without waiting for the handler
        // it was called from.
        call.Cancel();
        // Returning true asks for more data, so what stops the second piece is the Cancel alone.
        return true;
    };
    handlers.onEnd = [&](const HttpResponse&) { ended = true; };
    {
        std::lock_guard lock(callMutex);
        call = transport.Stream(Get(peer, "/s"), handlers);
    }
    ASSERT_TRUE(test::WaitUntil([&] { return pieces >= 1; }));
    // The second chunk follows the first after 20 ms, so 100 ms is enough for it to show up if the
    // call were still alive.
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(pieces, 1);
    EXPECT_FALSE(ended);
}

TEST(CurlTransport, AfterRunsOnceNoSoonerThanItsDelay) {
    CurlTransport transport;
    TransportProbe probe;
    const auto began = std::chrono::steady_clock::now();
    // Atomic because the worker writes it and the test thread reads it.
    std::atomic<std::chrono::steady_clock::duration> ranAfter{};
    HttpCall timer = transport.After(120ms, [&] {
        ranAfter = std::chrono::steady_clock::now() - began;
        probe.Note("ran");
    });
    // Due at 60 ms, before the other timer's 120 ms, so if cancelling failed its note would
    // already be there when the wait below ends.
    HttpCall cancelled = transport.After(60ms, [&] { probe.Note("cancelled one ran"); });
    cancelled.Cancel();
    ASSERT_TRUE(probe.WaitForNotes(1));
    // Leaves time for a second run of the timer to show.
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(probe.Notes(), std::vector<std::string>{"ran"});
    EXPECT_GE(ranAfter.load(), 120ms);
    EXPECT_FALSE(timer.Active());
}

TEST(CurlTransport, NothingRunsAfterTheTransportIsGone) {
    HttpTestPeer peer([](const PeerRequest&) {
        return PeerReply().Pause(200ms).Write("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
    });
    std::atomic<int> ran{0};
    // Declared outside the block so that both handles outlive the transport.
    HttpCall request, timer;
    {
        CurlTransport transport;
        request = transport.Send(Get(peer, "/slow"), [&](const HttpResponse&) { ++ran; });
        timer = transport.After(2s, [&] { ++ran; });
        // Makes sure the request has reached the peer, so the transport is destroyed with a call
        // truly in flight and not merely queued.
        ASSERT_TRUE(peer.WaitForRequests(1));
    }
    // Goes past the 200 ms at which the peer would answer. The timer is not due until 2 s, so for
    // it the check is that tearing down the transport does not run pending timers early.
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(ran, 0);
    EXPECT_FALSE(request.Active());
    request.Cancel();  // safe with the transport gone
}

}  // namespace
}  // namespace engine
