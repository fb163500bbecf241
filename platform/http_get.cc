#include "platform/http_get.h"

#include <curl/curl.h>

#include <memory>

namespace platform {
namespace {

struct CurlDeleter {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct HeaderListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

struct Transfer {
  const HttpBodySink* sink;
  bool stopped = false;
};

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const size_t bytes = size * count;
  if (transfer->stopped) return 0;
  if (!(*transfer->sink)(data, bytes)) {
    transfer->stopped = true;
    return 0;  // curl ends the transfer with a write error
  }
  return bytes;
}

// curl's global set-up is not thread-safe on every build; do it once, first.
bool CurlReady() {
  static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  return ready;
}

}  // namespace

HttpGetResult HttpGet(const std::string& url, const HttpGetOptions& options,
                      const HttpBodySink& sink) {
  if (!CurlReady()) return HttpGetResult::kCannotConnect;
  std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
  if (curl == nullptr) return HttpGetResult::kCannotConnect;
  // Ask every cache on the way for a fresh reply.
  std::unique_ptr<curl_slist, HeaderListDeleter> header_list;
  for (const char* header : {"Cache-Control: no-cache", "Pragma: no-cache"}) {
    curl_slist* longer = curl_slist_append(header_list.get(), header);
    if (longer == nullptr) return HttpGetResult::kCannotConnect;
    (void)header_list.release();  // now the head of longer
    header_list.reset(longer);
  }

  Transfer transfer{&sink};
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http");
  curl_easy_setopt(c, CURLOPT_USERAGENT, options.agent.c_str());
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, header_list.get());
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, options.connect_timeout_seconds);
  curl_easy_setopt(c, CURLOPT_TIMEOUT, options.total_timeout_seconds);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &WriteBody);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
  const CURLcode code = curl_easy_perform(c);
  if (code == CURLE_OK || transfer.stopped) return HttpGetResult::kDone;
  return HttpGetResult::kCannotConnect;
}

}  // namespace platform
