#pragma once
// Where database calls get the token that proves who is asking. Main thread only.
#include <functional>
#include <string>
#include <string_view>

namespace game {

struct IdTokenResult {
    std::string token;  // empty on failure
    std::string error;  // why, fit for the log

    bool Ok() const { return !token.empty(); }
};

class IdTokenSource {
  public:
    virtual ~IdTokenSource() = default;
    // A token fresh enough to use: done runs at once when the one at hand is, otherwise once a
    // renewal has answered; always on the main thread. Not called when the source is destroyed first.
    virtual void GetIdToken(std::function<void(const IdTokenResult&)> done) = 0;
    // The service refused this token (a 401, a revoked stream): renew it before its next use.
    virtual void TokenRejected(std::string_view token) = 0;
};

}  // namespace game
