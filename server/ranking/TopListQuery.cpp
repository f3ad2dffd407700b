/*
 * Accepts a single form of query and turns everything else into an error text. The checks run in a
 * fixed order, so a request with several mistakes gets the message of the first: unknown
 * parameter, missing orderBy, its quotes, its field, then the limit.
 */
#include "server/ranking/TopListQuery.h"

#include <charconv>

#include "server/store/TopWindow.h"

namespace server {

TopListQuery ParseTopListQuery(const http::Parameters& parameters) {
    TopListQuery query;
    // Null means the parameter was not given, which is not the same as an empty value; of a
    // repeated parameter the last one counts.
    const std::string* orderBy = nullptr;
    const std::string* limit = nullptr;
    for (const auto& [name, value] : parameters) {
        if (name == "orderBy") {
            orderBy = &value;
        } else if (name == "limitToLast") {
            limit = &value;
        } else {
            query.error = "Unsupported query parameter: " + name;
            return query;
        }
    }
    if (orderBy == nullptr) {
        query.error = limit
                          ? ORDER_BY_REQUIRED
                          : "Ranking can only be read with orderBy=\"HighScore\" and limitToLast from 1 to 5";
        return query;
    }
    // The size test keeps a lone quote from passing as both the opening and the closing one.
    if (orderBy->size() < 2 || orderBy->front() != '"' || orderBy->back() != '"') {
        query.error = "orderBy must be a valid JSON encoded path";
        return query;
    }
    if (*orderBy != "\"HighScore\"") {
        query.error =
            "Index not defined, add \".indexOn\": " + *orderBy + ", for path \"/Ranking\", to the rules";
        return query;
    }
    const std::string rangeError =
        "limitToLast must be an integer from 1 to " + std::to_string(TopWindow::CAPACITY);
    if (limit == nullptr) {
        query.error = rangeError;
        return query;
    }
    size_t value = 0;
    const auto [end, ec] = std::from_chars(limit->data(), limit->data() + limit->size(), value);
    // from_chars stops at the first non-digit, so end must also reach the end of the text: "3"
    // passes, "3x", "+3" and an empty value do not.
    if (ec != std::errc() || end != limit->data() + limit->size() || value < 1 ||
        value > TopWindow::CAPACITY) {
        query.error = rangeError;
        return query;
    }
    query.limit = value;
    return query;
}

}  // namespace server
