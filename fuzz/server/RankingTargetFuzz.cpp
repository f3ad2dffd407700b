// A request target as a stranger may send it: the path that picks a route, the query that carries
// the token and the top list's parameters, and the same bytes read as a form body (the token
// refresh). What the parsers take must be what the routes may trust: a player key is plain
// alphanumerics of a bounded length, a parsed query names nothing twice, a taken top list asks for
// 1 to 5 entries, and percent-decoding undoes percent-encoding.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "server/http/UrlEncoding.h"
#include "server/ranking/DatabaseTarget.h"
#include "server/ranking/TopListQuery.h"
#include "server/store/TopWindow.h"

namespace {

bool IsAlphanumeric(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

void CheckParameters(const server::http::Parameters& parameters) {
    std::set<std::string> names;
    for (const auto& [name, value] : parameters)
        if (!names.insert(name).second) std::abort();
}

std::string EncodeEveryByte(std::string_view text) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string out;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        out += '%';
        out += HEX[byte >> 4];
        out += HEX[byte & 15];
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const server::DatabaseTarget target = server::ParseDatabaseTarget(text);
    if (target.kind == server::TargetKind::UserKey) {
        if (target.uid.empty() || target.uid.size() > server::MAX_UID_LENGTH) std::abort();
        for (char c : target.uid)
            if (!IsAlphanumeric(c)) std::abort();
    } else if (!target.uid.empty()) {
        std::abort();
    }
    // Whatever reaches the data routes names nodes by plain keys: no dot segment, no empty one, no
    // separator or other character hidden in an escape.
    if (target.kind == server::TargetKind::UserKey || target.kind == server::TargetKind::Ranking ||
        target.kind == server::TargetKind::OtherData) {
        const auto path = server::http::PercentDecode(text.substr(0, text.find('?')));
        if (!path || path->size() < 6 || path->front() != '/' || path->substr(path->size() - 5) != ".json")
            std::abort();
        const std::string keys = path->substr(1, path->size() - 6);
        if (keys.find("//") != std::string::npos ||
            (!keys.empty() && (keys.front() == '/' || keys.back() == '/')))
            std::abort();
        for (char c : keys)
            if (!IsAlphanumeric(c) && c != '-' && c != '_' && c != '/') std::abort();
    }
    if (target.queryError.empty()) {
        CheckParameters(target.parameters);
        server::http::Parameters query;
        for (const auto& parameter : target.parameters)
            if (parameter.first != "auth") query.push_back(parameter);
        const server::TopListQuery top = server::ParseTopListQuery(query);
        if (top.error.empty() != (top.limit >= 1 && top.limit <= server::TopWindow::CAPACITY)) std::abort();
    }

    const server::http::ParameterParse form = server::http::ParseParameters(text, true);
    if (form.error.empty()) CheckParameters(form.parameters);

    const auto decoded = server::http::PercentDecode(EncodeEveryByte(text));
    if (!decoded || *decoded != text) std::abort();
    const auto plain = server::http::PercentDecode(text);
    if (plain && plain->size() > text.size()) std::abort();
    return 0;
}
