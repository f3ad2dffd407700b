#pragma once
// One port for the whole game: the ranking API, and beside it the game page's files when a folder
// is served. The API keeps every request in its namespace (IsApiTarget) and every method but GET
// and HEAD; the files get the GET and HEAD of all other paths, so no file can shadow a route.
#include "server/http/HttpHandler.h"

namespace server {

class SiteRouter final : public http::HttpHandler {
  public:
    // Both outlive the router.
    SiteRouter(http::HttpHandler& api, http::HttpHandler& files);

    void Handle(http::Request& request, const std::string& remoteAddress, Answer answer) override;

  private:
    http::HttpHandler& _api;
    http::HttpHandler& _files;
};

}  // namespace server
