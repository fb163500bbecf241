#pragma once
// A plain HTTP GET of one address, the reply's body handed over piece by piece as it
// arrives. Nothing is cached and no cookie is kept or sent; the proxy comes from the
// environment (http_proxy, no_proxy) as for every other program of the user. The request
// is bounded in time, so that a server that accepts and never answers cannot hold the
// caller (the update check runs on the host's user-interface thread).

#include <cstddef>
#include <functional>
#include <string>

namespace platform {

struct HttpGetOptions {
  std::string agent;                  // the User-Agent text
  long connect_timeout_seconds = 10;  // to reach the server
  long total_timeout_seconds = 30;    // for the whole request, reply included
};

enum class HttpGetResult {
  kDone,           // a reply came (of any status), or the sink stopped the transfer
  kCannotConnect,  // no address, no connection, or no reply within the time-outs
};

// Called for each piece of the body; false stops the transfer (the result is still kDone).
using HttpBodySink = std::function<bool(const char* data, size_t size)>;

HttpGetResult HttpGet(const std::string& url, const HttpGetOptions& options,
                      const HttpBodySink& sink);

}  // namespace platform
