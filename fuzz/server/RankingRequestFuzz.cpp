// A whole HTTP request as a stranger's bytes, read as the service's connections read it (the same
// header and body limits) and handed to the ranking's routes over a real SQLite store in a folder
// of the fuzz run's own. The placeholders @TOKEN@, @OTHER@, @EXPIRED@ and @FORGED@ become ID tokens
// (of the player, of another player, out of date, signed with another secret), and @REFRESH@ the
// player's refresh token, so that inputs get past the rules as well as into them.
//
// Every request is answered exactly once; an error answer is a JSON object with an "error" text;
// the store never fails; a write succeeds only on the token's own player key, and a stream opens
// only for a read of the top list.
#include <spdlog/spdlog.h>
#include <atomic>
#include <boost/asio/buffer.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <future>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "fuzz/TempFolder.h"
#include "server/auth/Sha256.h"
#include "server/auth/TokenSigner.h"
#include "server/ranking/DatabaseTarget.h"
#include "server/ranking/RankingApi.h"
#include "server/ranking/ScoreBody.h"
#include "server/ranking/WindowFeed.h"
#include "server/store/SqliteStore.h"

namespace {

namespace bhttp = boost::beast::http;

constexpr const char* SECRET = "a-fuzzing-secret-of-thirty-two-bytes";
constexpr const char* PLAYER = "fuzzPlayer0123456789abcdefgh";
constexpr const char* REFRESH_TOKEN = "fuzzRefreshToken0123456789abcdefghijklmnopq";
constexpr size_t BODY_LIMIT = 4096;  // the service's own limits
constexpr size_t HEADER_LIMIT = 8192;

struct Service {
    Service() : signer(SECRET), stranger("another-secret-of-thirty-two-bytes!!"), store(fuzz::TempFolder()) {
        std::string error;
        if (!store.Open(&error)) std::abort();
        feed = std::make_unique<server::WindowFeed>(store.Window());
        server::WindowFeed* f = feed.get();
        store.SetWindowObserver([f](const server::TopWindow& window) { f->Publish(window); });
        server::ApiOptions options;
        options.apiKey = "fuzz-key";
        // The rate limits would soon refuse everything; their own tests cover them.
        options.signUpsPerHour = 1e12;
        options.writesPerMinute = 1e12;
        api = std::make_unique<server::RankingApi>(options, signer, store, *feed);

        std::promise<server::StoreStatus> made;
        store.CreateAccount({PLAYER, server::Sha256Hex(REFRESH_TOKEN)},
                            [&made](server::StoreStatus status) { made.set_value(status); });
        if (made.get_future().get() != server::StoreStatus::Ok) std::abort();

        const auto now = std::chrono::system_clock::now();
        token = signer.Issue(PLAYER, now, std::chrono::hours(24));
        other = signer.Issue("someoneElse", now, std::chrono::hours(24));
        expired = signer.Issue(PLAYER, now - std::chrono::hours(2), std::chrono::hours(1));
        forged = stranger.Issue(PLAYER, now, std::chrono::hours(24));
    }

    server::TokenSigner signer;
    server::TokenSigner stranger;
    server::SqliteStore store;
    std::unique_ptr<server::WindowFeed> feed;
    std::unique_ptr<server::RankingApi> api;
    std::string token, other, expired, forged;
};

Service* service = nullptr;

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

bool IsErrorBody(const std::string& body) {
    const nlohmann::json json = nlohmann::json::parse(body, nullptr, false);
    return json.is_object() && json.size() == 1 && json.contains("error") && json["error"].is_string();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    spdlog::set_level(spdlog::level::off);
    fuzz::TempFolder();  // made first, so that it is removed after the store is closed
    service = new Service();
    std::atexit([] {
        service->store.Close();
        delete service;
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    ReplaceAll(bytes, "@TOKEN@", service->token);
    ReplaceAll(bytes, "@OTHER@", service->other);
    ReplaceAll(bytes, "@EXPIRED@", service->expired);
    ReplaceAll(bytes, "@FORGED@", service->forged);
    ReplaceAll(bytes, "@REFRESH@", REFRESH_TOKEN);

    bhttp::request_parser<bhttp::string_body> parser;
    parser.eager(true);
    parser.body_limit(BODY_LIMIT);
    parser.header_limit(HEADER_LIMIT);
    boost::beast::error_code ec;
    size_t at = 0;
    while (!ec && !parser.is_done() && at < bytes.size()) {
        const size_t used = parser.put(boost::asio::buffer(bytes.data() + at, bytes.size() - at), ec);
        if (used == 0) break;
        at += used;
    }
    if (ec == bhttp::error::need_more) ec = {};
    if (ec || !parser.is_done()) return 0;
    server::http::Request request = parser.release();

    const server::DatabaseTarget target = server::ParseDatabaseTarget(request.target());
    const std::string body = request.body();
    const bhttp::verb method = request.method();

    auto answered = std::make_shared<std::atomic<int>>(0);
    auto promise = std::make_shared<std::promise<server::http::Reply>>();
    std::future<server::http::Reply> future = promise->get_future();
    service->api->Handle(request, "192.0.2.7", [answered, promise](server::http::Reply reply) {
        if (answered->fetch_add(1) != 0) std::abort();  // a second answer to one request
        promise->set_value(std::move(reply));
    });
    if (future.wait_for(std::chrono::seconds(5)) != std::future_status::ready) std::abort();
    server::http::Reply reply = future.get();

    const unsigned status = reply.response.result_int();
    const std::string& answer = reply.response.body();
    switch (status) {
        case 200:
            break;
        case 400:
        case 401:
        case 404:
        case 429:
            if (!IsErrorBody(answer) || reply.stream) std::abort();
            return 0;
        default:
            std::abort();  // 503 and anything else: the store is there and healthy
    }
    if (reply.stream) {
        if (target.kind != server::TargetKind::Ranking || method != bhttp::verb::get ||
            reply.response[bhttp::field::content_type] != "text/event-stream")
            std::abort();
        return 0;  // not opened: the feed's own tests cover the frames
    }
    const nlohmann::json json = nlohmann::json::parse(answer, nullptr, false);
    if (json.is_discarded()) std::abort();
    switch (target.kind) {
        case server::TargetKind::UserKey:
            if (method != bhttp::verb::patch || target.uid != PLAYER ||
                answer != server::ParseScoreBody(body).stored)
                std::abort();
            break;
        case server::TargetKind::Ranking:
            if (method != bhttp::verb::get || !(json.is_null() || json.is_object())) std::abort();
            break;
        case server::TargetKind::SignUp:
        case server::TargetKind::Token:
            if (method != bhttp::verb::post || !json.is_object()) std::abort();
            break;
        default:
            std::abort();  // nothing else is ever served
    }
    return 0;
}
