/*
 * Picks one of two handlers by method and target and moves the answer callback into it, so that
 * handler alone replies: a path the files lack is not retried on the API.
 */
#include "server/ranking/SiteRouter.h"

#include "server/ranking/DatabaseTarget.h"

namespace server {

namespace bhttp = boost::beast::http;

SiteRouter::SiteRouter(http::HttpHandler& api, http::HttpHandler& files) : _api(api), _files(files) {}

void SiteRouter::Handle(http::Request& request, const std::string& remoteAddress, Answer answer) {
    const bool read = request.method() == bhttp::verb::get || request.method() == bhttp::verb::head;
    http::HttpHandler& handler = read && !IsApiTarget(request.target()) ? _files : _api;
    handler.Handle(request, remoteAddress, std::move(answer));
}

}  // namespace server
