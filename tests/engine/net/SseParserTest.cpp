/*
 * Tests how SseParser turns a byte stream, cut into pieces at awkward places, into server-sent
 * events. A table pairs the pieces of a stream with the events expected from them; one
 * parameterised test feeds the pieces as written, and another joins them and feeds single bytes.
 * Parse makes a fresh parser on each call, so no state carries over between cases. The last three
 * tests drive a parser directly, because the retry value, the size limit and the failed state do
 * not show in the list of events.
 */
#include "engine/net/SseParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

struct Seen {
    std::string type;
    std::string data;
    std::string id;
    bool operator==(const Seen&) const = default;
};

void PrintTo(const Seen& s, std::ostream* os) {
    *os << "{" << s.type << ", \"" << s.data << "\", id " << s.id << "}";
}

// One parser takes the pieces in order, so what one piece leaves unfinished is completed by the
// next. Feed's result is dropped here: a parser that stopped early would show only as missing
// events.
std::vector<Seen> Parse(const std::vector<std::string>& pieces) {
    SseParser parser;
    std::vector<Seen> seen;
    for (const std::string& piece : pieces)
        parser.Feed(piece, [&](const SseEvent& e) { seen.push_back({e.type, e.data, e.lastEventId}); });
    return seen;
}

struct SseCase {
    const char* name;
    std::vector<std::string> pieces;
    std::vector<Seen> events;
};

class SseParserCases : public testing::TestWithParam<SseCase> {};

TEST_P(SseParserCases, GivesTheEventsABrowserWould) {
    EXPECT_EQ(Parse(GetParam().pieces), GetParam().events);
}

// Whatever the pieces, the bytes one at a time read the same: no state may be lost at a boundary.
TEST_P(SseParserCases, ReadsTheSameFedOneByteAtATime) {
    std::string all;
    for (const std::string& piece : GetParam().pieces) all += piece;
    std::vector<std::string> bytes;
    // Each string holds one byte, so CR LF pairs, the byte order mark and UTF-8 characters are cut
    // in the middle too.
    for (char c : all) bytes.emplace_back(1, c);
    EXPECT_EQ(Parse(bytes), GetParam().events);
}

// The value has colons of its own, so only the first colon of a line may end the field name.
const std::string PUT = R"({"path":"/","data":{"a":{"HighScore":3}}})";

// In CrLfLineEnds, a CR LF read as two line ends would put a blank line after "event: put" and x
// would arrive as a plain message. Only one space after the colon is dropped, so "data:  three"
// keeps one. A blank line resets the type even when no event was sent, which is why y is a
// message. A lone EF byte stays part of the field name, so that line is an unknown field and x is
// lost. An id field without a value clears the id.
INSTANTIATE_TEST_SUITE_P(
    Frames, SseParserCases,
    testing::Values(
        SseCase{"NamedEventWithLf", {"event: put\ndata: " + PUT + "\n\n"}, {{"put", PUT, ""}}},
        SseCase{"CrLfLineEnds", {"event: put\r\ndata: x\r\n\r\n"}, {{"put", "x", ""}}},
        SseCase{"CrOnlyLineEnds", {"event: put\rdata: x\r\r"}, {{"put", "x", ""}}},
        SseCase{"CrLfSplitBetweenReadsCountsOnce",
                {"data: a\r", "\n", "\r", "\ndata: b\r\n\r\n"},
                {{"message", "a", ""}, {"message", "b", ""}}},
        SseCase{"CommentsAreSkipped", {":hello\n: keep-alive\ndata: x\n\n:bye\n\n"}, {{"message", "x", ""}}},
        SseCase{"MultiLineDataJoinedWithNewline",
                {"data: one\ndata:two\ndata:  three\n\n"},
                {{"message", "one\ntwo\n three", ""}}},
        SseCase{"TypeWithoutNameIsMessage", {"data: x\n\n"}, {{"message", "x", ""}}},
        SseCase{"EventWithoutDataIsNotSent", {"event: put\n\ndata: y\n\n"}, {{"message", "y", ""}}},
        SseCase{"BareDataFieldSendsEmptyData", {"data\n\n"}, {{"message", "", ""}}},
        SseCase{"UnknownFieldsIgnored", {"foo: bar\nevent: patch\nbaz\ndata: z\n\n"}, {{"patch", "z", ""}}},
        SseCase{"IdCarriesOverToLaterEvents",
                {"id: 7\ndata: a\n\ndata: b\n\nid\ndata: c\n\n"},
                {{"message", "a", "7"}, {"message", "b", "7"}, {"message", "c", ""}}},
        SseCase{"ByteOrderMarkSkipped",
                {"\xEF\xBB\xBF"
                 "data: x\n\n"},
                {{"message", "x", ""}}},
        SseCase{"ByteOrderMarkSplit",
                {"\xEF", "\xBB",
                 "\xBF"
                 "data: x\n\n"},
                {{"message", "x", ""}}},
        SseCase{"NotAByteOrderMarkIsText",
                {"\xEF"
                 "data: x\n\ndata: y\n\n"},
                {{"message", "y", ""}}},
        SseCase{
            "FrameCutOffAtTheEndIsNotSent", {"data: a\n\nevent: put\ndata: half"}, {{"message", "a", ""}}},
        SseCase{"SplitInsideFieldNameAndValue",
                {"ev", "ent: pu", "t\nda", "ta: {\"path\":", "\"/\"}\n", "\n"},
                {{"put", R"({"path":"/"})", ""}}},
        SseCase{"Utf8SplitInsideACharacter",
                {"data: \xE3\x83", "\x87\xE3\x83\xBC\n\n"},
                {{"message", "\xE3\x83\x87\xE3\x83\xBC", ""}}},
        SseCase{"KeepAliveAndCancel",
                {"event: keep-alive\ndata: null\n\nevent: cancel\ndata: \"Permission denied\"\n\n"},
                {{"keep-alive", "null", ""}, {"cancel", "\"Permission denied\"", ""}}}),
    [](const testing::TestParamInfo<SseCase>& info) { return std::string(info.param.name); });

// "12a" is refused as a whole, not cut to 12, so 1500 stays. Neither frame has data, so no event
// is due and an empty handler will do.
TEST(SseParser, RetryKeepsOnlyDigits) {
    SseParser parser;
    parser.Feed("retry: 1500\n\nretry: 12a\n\n", {});
    EXPECT_EQ(parser.Retry(), 1500);
}

// "data: short" is 11 bytes and fits in 16. The next line is 22 bytes and fails before its line
// end has arrived, so an endless line cannot pile up. The failure is final: the well-formed frame
// after it is refused as well.
TEST(SseParser, ALineOverTheLimitStopsTheStream) {
    SseParser parser(16);
    std::vector<std::string> data;
    auto keep = [&](const SseEvent& e) { data.push_back(e.data); };
    EXPECT_TRUE(parser.Feed("data: short\n\n", keep));
    EXPECT_FALSE(parser.Feed("data: 0123456789abcdef", keep));
    EXPECT_FALSE(parser.Feed("\n\ndata: more\n\n", keep));
    EXPECT_TRUE(parser.Failed());
    EXPECT_EQ(data, std::vector<std::string>{"short"});
}

// Each line fits by itself at 13 bytes or fewer, but the joined data would be 7 + 1 + 7 + 1 + 1 =
// 17 bytes, over the limit of 16.
TEST(SseParser, DataGrownOverTheLimitByManyLinesStopsTheStream) {
    SseParser parser(16);
    int events = 0;
    EXPECT_FALSE(
        parser.Feed("data: 0123456\ndata: 0123456\ndata: x\n\n", [&](const SseEvent&) { ++events; }));
    EXPECT_EQ(events, 0);
}

}  // namespace
}  // namespace engine
