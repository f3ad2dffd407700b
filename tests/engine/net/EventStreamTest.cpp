// Event streams end to end: the peer's bytes, split wherever TCP and chunking can split them, read
// through libcurl and the event-stream reader.
#include <gtest/gtest.h>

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

// Turns each callback into a text note, such as "put|1" for an event and "end" for the end, so a
// test can compare the whole sequence in one go. The handlers refer to the probe, which must
// outlive the call.
EventStreamHandlers Record(TransportProbe& probe) {
    EventStreamHandlers h;
    h.onOpen = [&probe] { probe.Note("open"); };
    h.onEvent = [&probe](const SseEvent& e) { probe.Event(e); };
    h.onEnd = [&probe](const HttpResponse& r) { probe.End(r); };
    return h;
}

HttpRequest StreamAt(const HttpTestPeer& peer) {
    HttpRequest r;
    r.url = peer.BaseUrl() + "/Ranking.json?orderBy=%22HighScore%22&limitToLast=5";
    return r;
}

// The name is in multi-byte characters on purpose: its first byte, 0xE3, is what AwkwardPieces
// looks for to cut inside a character.
const std::string PUT = R"({"path":"/","data":{"u1":{"HighScore":7,"Name":"デン"}}})";

// The same frames cut at the places that break naive readers: inside a field name, between CR and
// LF, inside a multi-byte character, between the two newlines that end a frame.
std::vector<std::string> AwkwardPieces() {
    // The first frame ends its lines with CR LF and the later ones with LF alone, both of which
    // the format allows. The line starting with a colon is a comment and must produce no event.
    const std::string all = "event: put\r\ndata: " + PUT +
                            "\r\n\r\n:comment\nevent: keep-alive\ndata: null\n\n" +
                            "event: patch\ndata: {\"path\":\"/u2\",\"data\":{\"HighScore\":1}}\n\n";
    std::vector<std::string> pieces;
    // Offsets into the text: 3 splits "eve" from "nt", 11 falls between the CR at 10 and the LF at
    // 11, and 12 comes right after that LF. The cut after 0xE3 parts the first byte of the
    // three-byte デ from the other two.
    const size_t cuts[] = {3, 11, 12, 40, 44, all.find('\xE3') + 1, all.find("\n\n:") + 1, all.size() - 1};
    size_t from = 0;
    for (size_t cut : cuts) {
        pieces.push_back(all.substr(from, cut - from));
        from = cut;
    }
    pieces.push_back(all.substr(from));
    return pieces;
}

// Built from PUT, so it must stay below it: globals in one file are initialised in the order they
// are written. "null" here is the literal text of the data line, not a missing value.
const std::vector<std::string> EXPECTED = {"open", "put|" + PUT, "keep-alive|null",
                                           "patch|{\"path\":\"/u2\",\"data\":{\"HighScore\":1}}"};

class EventStreamSplit : public testing::TestWithParam<bool> {};

TEST_P(EventStreamSplit, FramesSplitAnywhereArriveWhole) {
    const bool chunked = GetParam();
    HttpTestPeer peer([chunked](const PeerRequest&) {
        // Chunked replies wrap each piece in its own chunk, while the others send raw bytes on a
        // connection whose close would end the body. The short pause after each piece keeps them
        // from leaving as one block.
        PeerReply reply = PeerReply::EventStreamHead(chunked);
        for (const std::string& piece : AwkwardPieces())
            reply.Write(chunked ? PeerReply::Chunk(piece) : piece).Pause(5ms);
        return reply.Hold();
    });
    CurlTransport transport;
    TransportProbe probe;
    HttpCall call = transport.OpenEventStream(StreamAt(peer), Record(probe));
    ASSERT_TRUE(probe.WaitForNotes(EXPECTED.size()));
    EXPECT_EQ(probe.Notes(), EXPECTED);
    // The peer holds the stream open after its last piece, so no end may be reported yet.
    EXPECT_FALSE(probe.Ended());

    PeerRequest seen = peer.Requests().at(0);
    EXPECT_EQ(seen.method, "GET");
    // The transport adds this header itself, since StreamAt sets none.
    EXPECT_EQ(seen.Header("Accept"), "text/event-stream");
}

INSTANTIATE_TEST_SUITE_P(Bodies, EventStreamSplit, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "Chunked" : "CloseDelimited";
                         });

TEST(EventStream, FramesPushedLaterArriveAndTheServerClosingEndsIt) {
    HttpTestPeer peer([](const PeerRequest&) { return PeerReply::EventStreamHead(true).Hold(); });
    CurlTransport transport;
    TransportProbe probe;
    HttpCall call = transport.OpenEventStream(StreamAt(peer), Record(probe));
    // The stream has to be held before anything is pushed, because Push skips connections that are
    // still being answered.
    ASSERT_TRUE(peer.WaitForHeldStreams(1));
    peer.Push(PeerReply::Chunk("event: put\ndata: 1\n\n"));
    // Two notes are the open and the first event, which shows that a frame is delivered as it
    // comes and not saved up until the stream ends.
    ASSERT_TRUE(probe.WaitForNotes(2));
    // The zero-length chunk completes the body, which is why the close that follows counts as a
    // normal end with no error.
    peer.Push(PeerReply::Chunk("event: put\ndata: 2\n\n") + "0\r\n\r\n");
    peer.CloseStreams();
    ASSERT_TRUE(probe.WaitForEnd());
    EXPECT_EQ(probe.Notes(), (std::vector<std::string>{"open", "put|1", "put|2", "end"}));
    EXPECT_EQ(probe.Ended()->error, NetError::None);
    EXPECT_EQ(probe.Ended()->status, 200);
}

TEST(EventStream, APeerDyingMidFrameLosesOnlyThatFrame) {
    HttpTestPeer peer([](const PeerRequest&) {
        // The second frame stops inside its data line and never gets the blank line that would
        // release it, so it must be discarded and not delivered half read. No closing chunk is
        // sent either, which makes the end a drop.
        return PeerReply::EventStreamHead(true)
            .Write(PeerReply::Chunk("event: put\ndata: whole\n\nevent: put\ndata: {\"pa"))
            .Close();
    });
    CurlTransport transport;
    TransportProbe probe;
    HttpCall call = transport.OpenEventStream(StreamAt(peer), Record(probe));
    ASSERT_TRUE(probe.WaitForEnd());
    EXPECT_EQ(probe.Notes(), (std::vector<std::string>{"open", "put|whole", "end"}));
    EXPECT_EQ(probe.Ended()->error, NetError::Dropped) << probe.Ended()->errorText;
}

TEST(EventStream, ARefusalKeepsItsStatusAndReason) {
    HttpTestPeer peer(
        [](const PeerRequest&) { return PeerReply::Answer(401, R"({"error":"Auth token is expired"})"); });
    CurlTransport transport;
    TransportProbe probe;
    HttpCall call = transport.OpenEventStream(StreamAt(peer), Record(probe));
    ASSERT_TRUE(probe.WaitForEnd());
    // No "open" comes first: a refused stream reports just its end, with the body kept so that the
    // caller can read the reason.
    EXPECT_EQ(probe.Notes(), std::vector<std::string>{"end"});
    EXPECT_EQ(probe.Ended()->status, 401);
    EXPECT_EQ(probe.Ended()->body, R"({"error":"Auth token is expired"})");
}

TEST(EventStream, APlainAnswerIsNotAStream) {
    // The status is 200 but the content type is JSON, so success alone must not open the stream.
    HttpTestPeer peer([](const PeerRequest&) { return PeerReply::Answer(200, "{\"a\":1}"); });
    CurlTransport transport;
    TransportProbe probe;
    HttpCall call = transport.OpenEventStream(StreamAt(peer), Record(probe));
    ASSERT_TRUE(probe.WaitForEnd());
    EXPECT_EQ(probe.Notes(), std::vector<std::string>{"end"});  // never opened
    EXPECT_EQ(probe.Ended()->body, "{\"a\":1}");
}

TEST(EventStream, AnEndlessLineStopsTheStream) {
    HttpTestPeer peer([](const PeerRequest&) {
        PeerReply reply = PeerReply::EventStreamHead(true);
        // Twenty of these make 1,280 KiB in one data line with no newline, which a reader without
        // a limit would go on buffering.
        const std::string block(64 * 1024, 'x');
        reply.Write(PeerReply::Chunk("data: "));
        for (int i = 0; i < 20; ++i) reply.Write(PeerReply::Chunk(block));
        // The peer never ends the stream, so the Aborted result has to come from the reading side.
        return reply.Hold();
    });
    CurlTransport transport;
    TransportProbe probe;
    HttpCall call = transport.OpenEventStream(StreamAt(peer), Record(probe));
    ASSERT_TRUE(probe.WaitForEnd());
    EXPECT_EQ(probe.Ended()->error, NetError::Aborted);
    EXPECT_EQ(probe.Notes(), (std::vector<std::string>{"open", "end"}));
}

}  // namespace
}  // namespace engine
