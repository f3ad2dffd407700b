/*
 * Turns the service's command-line arguments into an options object or a single error text.
 * ParseCommandLine walks the arguments once, and two local helpers fetch a flag's value and check
 * whole numbers against a range. Each branch leaves its outcome in one error string, and the first
 * non-empty one ends the parse. Requirements that span several flags are checked after the loop,
 * when the order of the flags no longer matters.
 */
#include "apps/rankd/RankdCommandLine.h"

#include <limits>

#include "apps/common/ParseNumber.h"
#include "server/http/CorsHandler.h"

namespace rankd {

// The defaults and value forms are written out by hand, so a change to an option's default or to a
// branch of ParseCommandLine has to be repeated here.
std::string HelpText() {
    return "usage: ricochet-rankd --port N --data DIR [options]\n"
           "\n"
           "  --port N                 listen on port N (0: any free port; the port is printed)\n"
           "  --data DIR               keep ranking.sqlite3 (and the signing secret) in DIR\n"
           "  --store URL              keep accounts and scores in the PostgreSQL database at URL\n"
           "                           (postgresql://user@host:port/db) shared by every instance\n"
           "                           given it, instead of DIR/ranking.sqlite3; --data is then\n"
           "                           needed only for a signing secret made on first start\n"
           "  --bind ADDRESS           listen on ADDRESS (default 127.0.0.1, loopback only)\n"
           "  --static DIR             also serve DIR's files on GET and HEAD (index.html for /), e.g.\n"
           "                           the built game page; FILE.gz goes to clients accepting gzip\n"
           "  --allow-origin ORIGIN    let pages of ORIGIN (https://host[:port]) call the service\n"
           "                           from elsewhere (CORS); repeat for several origins\n"
           "  --api-key K              accept only clients that send key=K (default: any key)\n"
           "  --secret-file F          sign tokens with the secret in F, mode 0600 (default DIR/secret,\n"
           "                           made on first start); give every instance the same file\n"
           "  --log-level debug|info   debug logs a line per request (default info)\n"
           "  --token-lifetime S       ID tokens expire after S seconds (default 3600)\n"
           "  --keep-alive-ms N        keep-alive frame period of live listeners (default 25000)\n"
           "  --idle-timeout-ms N      close connections idle for N ms (default 30000)\n"
           "  --io-threads N           threads serving connections (default: up to 4)\n"
           "  --signups-per-hour N     sign-ups allowed per address and hour (default 100)\n"
           "  --writes-per-minute N    writes allowed per user and minute (default 60)\n"
           "  --streams-per-address N  open live listeners allowed per address (default 64)\n"
           "  --help                   show this text and exit\n"
           "\n"
           "SIGTERM or SIGINT drains the requests in progress and exits with 0.\n";
}

// Returns either options with an empty error or no options with a message, never a half-filled
// set. A repeated flag overwrites its earlier value, except --allow-origin, which adds to a list.
ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    Options options;
    server::ServiceOptions& service = options.service;
    bool portGiven = false;
    size_t i = 0;
    // Returns an empty string on success. It advances the loop's own index, so the value is not
    // read again as a flag: for "--port 8080" at index 0 it moves to 1, and the loop goes on at 2.
    // The next argument is taken whatever it looks like, even if it starts with dashes.
    auto needValue = [&](const std::string& flag, std::string& value) -> std::string {
        if (i + 1 >= args.size()) return "missing value for " + flag;
        value = args[++i];
        return {};
    };
    // A whole number within [low, high] for flag, into out.
    auto number = [&](const std::string& flag, auto& out, long long low, long long high) -> std::string {
        std::string value;
        if (std::string error = needValue(flag, value); !error.empty()) return error;
        long long parsed = 0;
        // The range is checked while the number is still a long long, before it is narrowed to the
        // field's type. A port of 70000 is therefore refused, where a cast to 16 bits would have
        // turned it into 4464. On failure out keeps its old value.
        if (!cli::ParseNumber(value, parsed) || parsed < low || parsed > high) {
            return cli::BadValue(
                flag, value, "a whole number from " + std::to_string(low) + " to " + std::to_string(high));
        }
        // Since out is a reference, decltype gives a reference type, which has to be stripped to
        // name the type to cast to.
        out = static_cast<std::remove_reference_t<decltype(out)>>(parsed);
        return {};
    };
    // Caps the open-ended numbers at 2147483647, so that they fit a signed 32-bit field.
    constexpr long long BIG = std::numeric_limits<int32_t>::max();
    for (; i < args.size(); ++i) {
        const std::string& flag = args[i];
        std::string error;
        std::string value;
        if (flag == "--help" || flag == "-h") {
            // Parsing goes on after --help, so a bad flag later in the line is still reported as
            // an error.
            options.help = true;
        } else if (flag == "--port") {
            error = number(flag, service.port, 0, 65535);
            // Kept apart from the port itself because 0 is a valid choice, so the value can't tell
            // whether the flag was given.
            portGiven = true;
        } else if (flag == "--data") {
            // The assignment inside the condition keeps the error for the check at the loop's end
            // and stores the value only if there was one.
            if ((error = needValue(flag, value)).empty()) service.dataDir = value;
        } else if (flag == "--store") {
            if ((error = needValue(flag, value)).empty()) {
                if (server::IsPostgresUrl(value)) {
                    service.store = value;
                } else {
                    // The message leaves out the value, unlike the BadValue calls, because a store
                    // URL may hold a password and this text is printed.
                    error = "bad value for --store (expected a postgresql:// URL)";
                }
            }
        } else if (flag == "--bind") {
            error = needValue(flag, service.bind);
        } else if (flag == "--static") {
            if ((error = needValue(flag, value)).empty()) service.staticDir = value;
        } else if (flag == "--allow-origin") {
            if ((error = needValue(flag, value)).empty()) {
                if (const auto origin = server::http::CanonicalOrigin(value)) {
                    // Keeps the canonical form rather than the text as typed, so later comparisons
                    // have one spelling to deal with.
                    service.allowedOrigins.push_back(*origin);
                } else {
                    error = cli::BadValue(flag, value, "an origin such as https://game.example:8443");
                }
            }
        } else if (flag == "--api-key") {
            error = needValue(flag, service.apiKey);
        } else if (flag == "--secret-file") {
            if ((error = needValue(flag, value)).empty()) service.secretFile = value;
        } else if (flag == "--log-level") {
            if ((error = needValue(flag, value)).empty()) {
                if (value == "debug" || value == "info") {
                    options.debugLog = value == "debug";
                } else {
                    error = cli::BadValue(flag, value, "debug or info");
                }
            }
        } else if (flag == "--token-lifetime") {
            long long seconds = 0;
            error = number(flag, seconds, 1, BIG);
            // After a failed parse this stores 0 seconds, which has no effect because the error
            // below discards the options. The two millisecond flags work the same way.
            service.tokenLifetime = std::chrono::seconds(seconds);
        } else if (flag == "--keep-alive-ms") {
            long long ms = 0;
            error = number(flag, ms, 1, BIG);
            service.keepAlivePeriod = std::chrono::milliseconds(ms);
        } else if (flag == "--idle-timeout-ms") {
            long long ms = 0;
            error = number(flag, ms, 1, BIG);
            service.idleTimeout = std::chrono::milliseconds(ms);
        } else if (flag == "--io-threads") {
            error = number(flag, service.ioThreads, 1, 256);
        } else if (flag == "--signups-per-hour") {
            // The three limits from here on accept 0, while the durations and the thread count
            // start at 1.
            error = number(flag, service.signUpsPerHour, 0, BIG);
        } else if (flag == "--writes-per-minute") {
            error = number(flag, service.writesPerMinute, 0, BIG);
        } else if (flag == "--streams-per-address") {
            error = number(flag, service.streamsPerAddress, 0, BIG);
        } else {
            error = "unknown flag '" + flag + "' (see ricochet-rankd --help)";
        }
        // The one exit for errors from the branches above; a new branch only has to set error.
        if (!error.empty()) return {std::nullopt, error};
    }
    if (!options.help && !portGiven) return {std::nullopt, "missing --port N (see ricochet-rankd --help)"};
    // A data directory is needed for the ranking file or for the signing secret, so it can be left
    // out only when both live elsewhere. With --store alone the secret still needs it, and with
    // --secret-file alone the ranking does.
    const bool secretElsewhere = !service.store.empty() && !service.secretFile.empty();
    if (!options.help && service.dataDir.empty() && !secretElsewhere) {
        return {std::nullopt, "missing --data DIR (see ricochet-rankd --help)"};
    }
    return {options, {}};
}

}  // namespace rankd
